#pragma once

namespace CLI {
class App;
}

namespace relief {

// Gives the tool's command line, and each of the commands added to it, the help that --help
// prints: the usage, what the tool or the command does, and a line for each argument, option and
// command.
void useHelpFormat(CLI::App& tool);

}  // namespace relief
