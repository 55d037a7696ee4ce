#pragma once

#include <functional>

namespace host {

// Exit status of a run cut off from outside, ended neither by the user nor by the program: the
// display server that showed it lost.
constexpr int cutOffStatus = 1;

// The rest of a run's normal end, for a front end that learns inside a library's call that
// must not return that the run cannot go on (Xlib's handler of a lost connection): the machine
// switched off, the program's and the timer's threads waited for, lastWords said (what the
// front end still owes: the final text screen, why it ends), the snapshot written, and the
// process ended with cutOffStatus, or the snapshot's failure status. It touches nothing of the
// front end's, so that whatever the front end's libraries hold at that moment cannot stop it.
// Called on the front end's thread.
class RunCutOff {
  public:
    virtual ~RunCutOff() = default;
    [[noreturn]] virtual void endNow(const std::function<void()>& lastWords) = 0;
};

}  // namespace host
