#include "tools/relief_tiles/command_help.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "tools/relief_tiles/command_line.h"

namespace relief {

namespace {

// Each command's synopsis, wrapped at 80 columns beneath "usage: ".
constexpr std::string_view importSynopsis =
    "relief-tiles import SOURCE... --dir DIR [--area SOUTH,WEST,NORTH,EAST]\n"
    "           [--force] [--band N] [--longitudes signed|east]\n"
    "           [--latitudes signed|from-south-pole] [--threads N]\n"
    "           [--allow-raw-vrt]\n";
constexpr std::string_view fetchSynopsis =
    "relief-tiles fetch --area SOUTH,WEST,NORTH,EAST --dir DIR [--from URL]\n"
    "           [--force] [--longitudes signed|east]\n";
constexpr std::string_view checkSynopsis = "relief-tiles check [--strict] FILE...\n";
constexpr std::string_view sampleSynopsis = "relief-tiles sample DIR\n";
constexpr std::string_view usageLead = "usage: ";
constexpr std::string_view nextLead = "       ";

// The width of the column of names, past which an option's line goes on beneath it.
constexpr std::size_t nameColumn = 30;

// The synopsis of the command, or of them all with the way to their help when COMMAND names
// none of them.
std::string synopsis(std::string_view command) {
    std::string text(usageLead);
    if (command == "import") return text.append(importSynopsis);
    if (command == "fetch") return text.append(fetchSynopsis);
    if (command == "check") return text.append(checkSynopsis);
    if (command == "sample") return text.append(sampleSynopsis);
    return text.append(importSynopsis)
        .append(nextLead)
        .append(fetchSynopsis)
        .append(nextLead)
        .append(checkSynopsis)
        .append(nextLead)
        .append(sampleSynopsis)
        .append(nextLead)
        .append("relief-tiles [COMMAND] --help\n");
}

// CLI11's layout with the tool's own synopsis, and each value shown by the name the synopsis
// gives it rather than by its C++ type.
class HelpFormatter : public CLI::Formatter {
  public:
    HelpFormatter() {
        column_width(nameColumn);
        label("Positionals", "Arguments");
    }

    std::string make_help(const CLI::App* app, std::string,
                          CLI::AppFormatMode mode) const override {
        const std::string command = app->get_parent() == nullptr ? "" : app->get_name();
        // A command's own account of itself is its footer, its description being the summary
        // in the tool's list of commands.
        const std::string& about = command.empty() ? app->get_description() : app->get_footer();
        return synopsis(command) + '\n' + about + '\n' + make_positionals(app) +
               make_groups(app, mode) + make_subcommands(app, mode);
    }

    std::string make_option_name(const CLI::Option* option, bool positional) const override {
        if (!positional) return CLI::Formatter::make_option_name(option, positional);
        const bool several = option->get_expected_max() >= CLI::detail::expected_max_vector_size;
        return option->get_name() + (several ? "..." : "");
    }

    std::string make_option_opts(const CLI::Option* option) const override {
        const std::string& value = option->get_option_text();
        return value.empty() ? value : " " + value;
    }
};

}  // namespace

void useHelpFormat(CLI::App& tool) {
    const auto formatter = std::make_shared<HelpFormatter>();
    tool.formatter(formatter);
    for (CLI::App* command : tool.get_subcommands({})) command->formatter(formatter);
}

std::string usage(std::string_view command) {
    const bool known =
        command == "import" || command == "fetch" || command == "check" || command == "sample";
    if (!known) return synopsis("");
    return synopsis(command) + "(relief-tiles " + std::string(command) + " --help tells more)\n";
}

}  // namespace relief
