#include "tools/relief_tiles/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tools/relief_tiles/command_help.h"
#include "tools/relief_tiles/command_values.h"
#include "tools/relief_tiles/fetch_address.h"
#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

// What CLI11 leaves in a flag's results when the flag is given without a value.
constexpr std::string_view flagGiven = "true";

// An option of COMMAND that takes a value. CLI11 lets it take none, and be given more than
// once, so that both faults are worded here. It takes the next argument as the value unless that
// looks like an option, which a negative number such as -10,-80,0,-70 does not.
class ValueOption {
  public:
    ValueOption(CLI::App& command, const std::string& name, const std::string& value,
                const std::string& description)
        : command_(command.get_name()),
          name_(name),
          value_(value),
          option_(command.add_option(name, description)
                      ->expected(0, 1)
                      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                      ->option_text(value)) {}

    // The value, none when the option was not given.
    std::optional<std::string> value() const {
        const std::vector<std::string>& given = option_->results();
        if (given.empty()) return std::nullopt;
        if (given.size() > 1) throw UsageError(command_ + ": " + name_ + " given more than once");
        if (given.front().empty()) throw missingValue();
        return given.front();
    }

    // "--dir=" with nothing after it: CLI11 would take the next argument as its value.
    void refuseEmpty(std::string_view argument) const {
        if (argument.size() == name_.size() + 1 && argument.starts_with(name_) &&
            argument.back() == '=') {
            throw missingValue();
        }
    }

  private:
    UsageError missingValue() const {
        return UsageError(command_ + ": " + name_ + " needs a value (" + value_ + ")", command_);
    }

    std::string command_;
    std::string name_;
    std::string value_;
    const CLI::Option* option_;
};

// An option of COMMAND that takes no value; CLI11 would take "--force=no" as a value.
class Flag {
  public:
    Flag(CLI::App& command, const std::string& name, const std::string& description)
        : command_(command.get_name()),
          name_(name),
          option_(command.add_flag(name, description)
                      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)) {}

    bool given() const {
        const std::vector<std::string>& given = option_->results();
        if (std::any_of(given.begin(), given.end(), [](const auto& v) { return v != flagGiven; })) {
            throw UsageError(command_ + ": " + name_ + " takes no value");
        }
        return !given.empty();
    }

  private:
    std::string command_;
    std::string name_;
    const CLI::Option* option_;
};

// A command: SUMMARY in the tool's list of commands, ABOUT at the head of the command's help.
CLI::App& addCommand(CLI::App& tool, const std::string& name, const std::string& summary,
                     const std::string& about) {
    CLI::App& command = *tool.add_subcommand(name, summary);
    command.group("Commands");
    command.footer(about);
    command.set_help_flag("-h,--help", "Prints this help");
    return command;
}

// The tool's command line: its commands, their arguments and options, and what each took. Each
// line of help stays within 80 columns.
class CommandLine {
  public:
    CommandLine()
        : tool_(
              "Imports elevation rasters into the viewers' tile files, checks tile files, and\n"
              "writes the sample block.",
              "relief-tiles"),
          import_(addCommand(
              tool_, "import", "Imports rasters into tile files",
              "Imports rasters into tile files, a tile for each degree that holds one of its\n"
              "120 x 120 cell centres inside them, resampled onto the tiles' grid.")),
          directory_(import_, "--dir", "DIR", "The folder the tiles are written into (needed)"),
          area_(import_, "--area", "SOUTH,WEST,NORTH,EAST",
                "Only what lies within these edges, in degrees"),
          force_(import_, "--force", "Replaces existing tiles (else only empty ones)"),
          band_(import_, "--band", "N", "The band imported, from 1 (else the first)"),
          longitudes_(import_, "--longitudes", "signed|east",
                      "Longitudes in tile names: -180 to 179 (signed,\n"
                      "the default) or 0 to 359 (east)"),
          latitudes_(import_, "--latitudes", "signed|from-south-pole",
                     "Latitudes in tile names: -90 to 89 (signed, the\n"
                     "default) or 0 to 179 (from-south-pole)"),
          threads_(import_, "--threads", "N", "Threads that resample and write (else one a core)"),
          allowRawVrt_(import_, "--allow-raw-vrt",
                       "Lets a VRT read files directly (raw bands): only\nfor a VRT you trust"),
          fetch_(addCommand(
              tool_, "fetch", "Makes an area's tiles from Copernicus GLO-90 files",
              "Makes the tiles of an area straight from the Copernicus GLO-90 DEM's files,\n"
              "reading over HTTP only the parts of them needed; a degree without a file (all\n"
              "sea) becomes a tile of 0.")),
          fetchArea_(fetch_, "--area", "SOUTH,WEST,NORTH,EAST",
                     "The area's edges, in degrees (needed)"),
          fetchDirectory_(fetch_, "--dir", "DIR", "The folder the tiles are written into (needed)"),
          from_(fetch_, "--from", "URL",
                "The http:// or https:// address of the data set's\nfiles (else the GLO-90 "
                "bucket's)"),
          fetchForce_(fetch_, "--force", "Replaces existing tiles (else only empty ones)"),
          fetchLongitudes_(fetch_, "--longitudes", "signed|east",
                           "Longitudes in tile names: -180 to 179 (signed,\n"
                           "the default) or 0 to 359 (east)"),
          check_(addCommand(
              tool_, "check", "Reports tile files as the viewer reads them",
              "Reports tile files as the viewer reads them. Status 1 when a field would stop\n"
              "the viewer or a file cannot be read.")),
          strict_(check_, "--strict",
                  "Also fails a file that is not a whole tile:\n14400 fields of 5 bytes"),
          sample_(addCommand(
              tool_, "sample", "Writes the synthetic sample block",
              "Writes the synthetic sample block: sixteen tiles, latitudes 30 to 33 by\n"
              "longitudes 88 to 91, the same on every run; tiles already there are replaced.")) {
        tool_.set_help_flag("-h,--help", "Prints this help; after a command, that command's");
        // A second command's name after the first is one of the first command's arguments.
        tool_.require_subcommand(0, 1);
        import_.add_option("SOURCE", sources_, "A raster that GDAL opens; several make one mosaic");
        check_.add_option("FILE", files_, "A tile file");
        // One DIR, so that a second is left over.
        sampleDirectory_ = sample_.add_option("DIR", "The folder the sample is written into");
        useHelpFormat(tool_);
    }

    Request parse(std::span<const std::string_view> arguments) {
        // What follows "--" are the command's arguments, whatever they look like. CLI11 ends a
        // command at its "--" once it needs no more arguments, so they are taken here.
        const auto mark = std::find(arguments.begin(), arguments.end(), "--");
        if (mark != arguments.end()) marked_.assign(mark + 1, arguments.end());
        const bool importing = !arguments.empty() && arguments.front() == "import";
        const bool fetching = !arguments.empty() && arguments.front() == "fetch";
        for (auto argument = arguments.begin(); argument != mark; ++argument) {
            if (importing) {
                for (const ValueOption* option :
                     {&directory_, &area_, &band_, &longitudes_, &latitudes_, &threads_}) {
                    option->refuseEmpty(*argument);
                }
            }
            if (fetching) {
                for (const ValueOption* option :
                     {&fetchArea_, &fetchDirectory_, &from_, &fetchLongitudes_}) {
                    option->refuseEmpty(*argument);
                }
            }
        }
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(std::make_reverse_iterator(mark), arguments.rend());
        try {
            tool_.parse(reversed);
        } catch (const CLI::CallForHelp&) {
            // The help of the command given, or the tool's.
            return HelpRequest{tool_.help()};
        } catch (const CLI::ExtrasError&) {
            throw unexpectedArgument(arguments);
        } catch (const CLI::ParseError& error) {
            throw UsageError(error.what(), commandName());
        }
        if (tool_.get_subcommands().empty()) {
            throw UsageError("no command given: import, fetch, check or sample");
        }
        try {
            if (import_.parsed()) return importRequest();
            if (fetch_.parsed()) return fetchRequest();
            if (check_.parsed()) return checkRequest();
            return sampleRequest();
        } catch (const UsageError& error) {
            // The command's usage follows what is wrong with its arguments.
            throw UsageError(error.what(), commandName());
        }
    }

  private:
    std::string commandName() const {
        const std::vector<CLI::App*> given = tool_.get_subcommands();
        return given.empty() ? std::string() : given.front()->get_name();
    }

    // The first argument that nothing took: the command's own, or the tool's when it comes
    // before the command (after the command's "--", CLI11 leaves it to the tool as well).
    UsageError unexpectedArgument(std::span<const std::string_view> arguments) const {
        const std::string command = commandName();
        for (const CLI::App* given : tool_.get_subcommands()) {
            for (const std::string& argument : given->remaining()) {
                return commandArgument(command, argument);
            }
        }
        const std::string argument = tool_.remaining().front();
        const auto at = [&](std::string_view a) {
            return std::find(arguments.begin(), arguments.end(), a);
        };
        if (!command.empty() && at(command) < at(argument)) {
            return commandArgument(command, argument);
        }
        if (argument.starts_with('-')) return UsageError("unknown option \"" + argument + "\"");
        return UsageError("unknown command \"" + argument + "\"");
    }

    static UsageError commandArgument(const std::string& command, const std::string& argument) {
        if (argument.starts_with('-')) {
            return UsageError(command + ": unknown option \"" + argument + "\"", command);
        }
        // Only sample takes a number of arguments that can be exceeded.
        if (command == "sample") return UsageError("sample takes one DIR", command);
        return UsageError(command + ": unexpected argument \"" + argument + "\"", command);
    }

    ImportRequest importRequest() const {
        // Options given without a value, or twice, before what is missing, before bad values.
        const std::optional<std::string> directory = directory_.value();
        const std::optional<std::string> area = area_.value();
        const bool force = force_.given();
        const std::optional<std::string> band = band_.value();
        const std::optional<std::string> longitudes = longitudes_.value();
        const std::optional<std::string> latitudes = latitudes_.value();
        const std::optional<std::string> threads = threads_.value();
        const bool allowRawVrt = allowRawVrt_.given();
        if (sources_.empty() && marked_.empty()) throw UsageError("import: no SOURCE given");
        if (!directory) throw UsageError("import: no --dir DIR given");
        ImportRequest request;
        request.sources = withMarked(sources_);
        request.directory = *directory;
        if (area) request.area = parseArea(*area);
        request.overwrite = force ? Overwrite::replace : Overwrite::refuse;
        if (band) request.band = parseCount("--band", *band);
        if (longitudes) request.naming.longitudes = parseLongitudes(*longitudes);
        if (latitudes) request.naming.latitudes = parseLatitudes(*latitudes);
        if (threads) request.threads = static_cast<unsigned>(parseCount("--threads", *threads));
        request.rawVrt = allowRawVrt ? RawVrt::allow : RawVrt::refuse;
        return request;
    }

    FetchRequest fetchRequest() const {
        const std::optional<std::string> area = fetchArea_.value();
        const std::optional<std::string> directory = fetchDirectory_.value();
        const std::optional<std::string> from = from_.value();
        const bool force = fetchForce_.given();
        const std::optional<std::string> longitudes = fetchLongitudes_.value();
        if (!marked_.empty()) throw commandArgument("fetch", marked_.front());
        if (!area) throw UsageError("fetch: no --area SOUTH,WEST,NORTH,EAST given");
        if (!directory) throw UsageError("fetch: no --dir DIR given");
        FetchRequest request;
        request.area = parseArea(*area);
        request.directory = *directory;
        request.from = checkedBaseAddress(from.value_or(request.from));
        request.overwrite = force ? Overwrite::replace : Overwrite::refuse;
        if (longitudes) request.naming.longitudes = parseLongitudes(*longitudes);
        return request;
    }

    CheckRequest checkRequest() const {
        const bool strict = strict_.given();
        const std::vector<std::string> files = withMarked(files_);
        if (files.empty()) throw UsageError("check: no FILE given");
        return CheckRequest{{files.begin(), files.end()}, strict};
    }

    SampleRequest sampleRequest() const {
        std::vector<std::string> given;
        if (sampleDirectory_->count() > 0) given.push_back(sampleDirectory_->as<std::string>());
        const std::vector<std::string> directories = withMarked(given);
        if (directories.size() != 1) throw UsageError("sample takes one DIR");
        return SampleRequest{directories.front()};
    }

    std::vector<std::string> withMarked(std::vector<std::string> arguments) const {
        arguments.insert(arguments.end(), marked_.begin(), marked_.end());
        return arguments;
    }

    CLI::App tool_;
    CLI::App& import_;
    ValueOption directory_;
    ValueOption area_;
    Flag force_;
    ValueOption band_;
    ValueOption longitudes_;
    ValueOption latitudes_;
    ValueOption threads_;
    Flag allowRawVrt_;
    CLI::App& fetch_;
    ValueOption fetchArea_;
    ValueOption fetchDirectory_;
    ValueOption from_;
    Flag fetchForce_;
    ValueOption fetchLongitudes_;
    CLI::App& check_;
    Flag strict_;
    CLI::App& sample_;
    std::vector<std::string> sources_;
    std::vector<std::string> files_;
    const CLI::Option* sampleDirectory_ = nullptr;
    // The arguments after "--".
    std::vector<std::string> marked_;
};

}  // namespace

Request parseCommandLine(std::span<const std::string_view> arguments) {
    return CommandLine().parse(arguments);
}

}  // namespace relief
