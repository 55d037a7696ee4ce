// A page sends its program no signals: Stop on the page ends it as a closed window does.

#include "host/ending_signal_watch.h"

namespace host {

class EndingSignalWatch::Watcher {};

EndingSignalWatch::EndingSignalWatch(std::function<void()>) {}

EndingSignalWatch::~EndingSignalWatch() = default;

std::optional<int> EndingSignalWatch::caught() const {
    return std::nullopt;
}

}  // namespace host
