#pragma once

#include <functional>

namespace pc {
class Machine;
}

namespace console {

// The steps of the program's end that are DOS's and its starter's: the files closed, the key
// prompt after a fatal error, the moment the end sequence begins told to whoever started the
// program, and the return to the system.
class ProgramEnd {
  public:
    ProgramEnd(pc::Machine& machine, std::function<void()> endSequenceBegins);

    void closeFiles();
    void keyPrompt();
    void tellEndSequence() const;
    [[noreturn]] void returnToSystem(int exitStatus);

  private:
    void waitTicks(int ticks);

    pc::Machine& machine_;
    std::function<void()> endSequenceBegins_;
};

}  // namespace console
