#include "host/front_end.h"

#include <unistd.h>

#include <iostream>
#include <string>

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

// Neither a window nor the terminal: the program runs, but nobody sees it, which the person
// who started it should know.
std::unique_ptr<FrontEnd> openAutomatic(pc::Machine& machine, const FrontEndInfo& info) {
    std::string noWindow;
    std::string noTerminal;
    if (auto window = openIfAvailable([&] { return openWindowHost(machine, info); }, noWindow)) {
        return window;
    }
    if (auto terminal =
            openIfAvailable([&] { return openTerminalHost(machine, info); }, noTerminal)) {
        return terminal;
    }
    // The reasons may quote the system or the display server's variables: made printable.
    std::cerr << info.programName
              << ": nothing here can show the screen (no window: " << printable(noWindow)
              << "; no terminal: " << printable(noTerminal) << "), so it runs unseen" << std::endl;
    return openHeadlessHost(machine);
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
                                       const FrontEndInfo& info) {
    switch (choice) {
        case VideoChoice::automatic:
            return openAutomatic(machine, info);
        case VideoChoice::window:
            return openOrSayWhy("open a window", [&] { return openWindowHost(machine, info); });
        case VideoChoice::terminal:
            return openOrSayWhy("use the terminal",
                                [&] { return openTerminalHost(machine, info); });
        case VideoChoice::none:
            break;
    }
    return openHeadlessHost(machine);
}

void noteKeysFromRedirectedInput(const FrontEndInfo& info, std::string_view shownIn) {
    if (::isatty(STDIN_FILENO) == 1) return;
    std::cerr << info.programName
              << ": keys are read from standard input, which is redirected, not from the "
              << shownIn << std::endl;
}

}  // namespace host
