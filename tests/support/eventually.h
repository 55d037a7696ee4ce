#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

// Long enough for the slowest host, sanitizers and a loaded machine included; only a test
// that would otherwise hang ever waits it out.
inline constexpr std::chrono::seconds patience{60};

// Whether the condition comes true within the patience, checked every millisecond.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds deadline = patience) {
    const auto giveUp = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testsupport
