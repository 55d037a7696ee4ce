#include "host/front_end.h"

#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>

#include "host/display_servers.h"
#include "host/interrupt_key.h"
#include "host/printable_text.h"

namespace host {

namespace {

// A front end of the automatic choice, or null with the reason noted.
template <typename Open>
std::unique_ptr<FrontEnd> openIfAvailable(Open open, std::string& reason) {
    try {
        return open();
    } catch (const FrontEndUnavailable& unavailable) {
        reason = unavailable.what();
        return nullptr;
    }
}

bool displayServerNamed() {
    try {
        return !namedDisplayServers().empty();
    } catch (const FrontEndUnavailable&) {
        return false;
    }
}

void watchEndingSignals(pc::Machine& machine, std::optional<EndingSignalWatch>& endingSignals) {
    endingSignals.emplace([&machine] { machine.interrupts().powerOff(); });
}

// The signals watched before the window's libraries start; where it does not open, they are
// given back before anything else is tried, and one that came meanwhile ends the process as
// it would have without the watch: nothing has run yet.
std::unique_ptr<FrontEnd> openWatchedWindow(pc::Machine& machine, const FrontEndInfo& info,
                                            std::optional<EndingSignalWatch>& endingSignals) {
    watchEndingSignals(machine, endingSignals);
    try {
        return openWindowHost(machine, info);
    } catch (...) {
        const std::optional<int> signal = endingSignals->caught();
        endingSignals.reset();
        if (signal) ::raise(*signal);
        throw;
    }
}

std::unique_ptr<FrontEnd> openUnseen(pc::Machine& machine,
                                     std::optional<EndingSignalWatch>& endingSignals) {
    watchEndingSignals(machine, endingSignals);
    return openHeadlessHost(machine);
}

// A display server named that gives no window, or neither a window nor the terminal: the
// person who started the program should know why it shows where it does, or nowhere. The
// reasons may quote the system or the display server's variables: made printable. (A line
// written once the terminal is taken over comes out after it is given back.)
std::unique_ptr<FrontEnd> openAutomatic(pc::Machine& machine, const FrontEndInfo& info,
                                        std::optional<EndingSignalWatch>& endingSignals) {
    std::string noWindow;
    std::string noTerminal;
    if (auto window = openIfAvailable(
            [&] { return openWatchedWindow(machine, info, endingSignals); }, noWindow)) {
        return window;
    }
    if (auto terminal =
            openIfAvailable([&] { return openTerminalHost(machine, info); }, noTerminal)) {
        if (displayServerNamed()) {
            std::cerr << info.programName << ": no window (" << printable(noWindow)
                      << "), so the screen is shown on the terminal" << std::endl;
        }
        return terminal;
    }
    std::cerr << info.programName
              << ": nothing here can show the screen (no window: " << printable(noWindow)
              << "; no terminal: " << printable(noTerminal) << "), so it runs unseen"
              << (typedInterruptReachesProcess() ? "; Ctrl-C ends it" : "") << std::endl;
    return openUnseen(machine, endingSignals);
}

// A front end asked for by name: why it cannot be had, in a sentence of its own.
template <typename Open>
std::unique_ptr<FrontEnd> openOrSayWhy(std::string_view what, Open open) {
    try {
        return open();
    } catch (const FrontEndUnavailable& reason) {
        throw FrontEndUnavailable("cannot " + std::string(what) + ": " + reason.what());
    }
}

}  // namespace

std::unique_ptr<FrontEnd> openFrontEnd(VideoChoice choice, pc::Machine& machine,
                                       const FrontEndInfo& info,
                                       std::optional<EndingSignalWatch>& endingSignals) {
    switch (choice) {
        case VideoChoice::automatic:
            return openAutomatic(machine, info, endingSignals);
        case VideoChoice::window:
            return openOrSayWhy("open a window",
                                [&] { return openWatchedWindow(machine, info, endingSignals); });
        case VideoChoice::terminal:
            return openOrSayWhy("use the terminal",
                                [&] { return openTerminalHost(machine, info); });
        case VideoChoice::none:
            break;
    }
    return openUnseen(machine, endingSignals);
}

std::optional<std::string> redirectedKeysNotice(const FrontEndInfo& info,
                                                std::string_view shownIn) {
    if (::isatty(STDIN_FILENO) == 1) return std::nullopt;
    return info.programName +
           ": keys are read from standard input, which is redirected, not from the " +
           std::string(shownIn);
}

void noteKeysFromRedirectedInput(const FrontEndInfo& info, std::string_view shownIn) {
    if (const std::optional<std::string> notice = redirectedKeysNotice(info, shownIn)) {
        std::cerr << *notice << std::endl;
    }
}

}  // namespace host
