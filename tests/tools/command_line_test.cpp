/*
 * Checks how the argument list of relief-tiles becomes a request, a help text or a usage error,
 * without carrying out a command. The arguments go through parse() into a variant of requests; two
 * helpers narrow it to an import request or a help text, and the other tests ask for the
 * alternative themselves. Imports, misuse and help are tables, where a row holds the arguments
 * beside what must come of them and its name becomes part of the test's name. Misuse is expected
 * as an exception, help as an ordinary request.
 */
#include "tools/relief_tiles/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tools/relief_tiles/tool_error.h"

namespace {

using relief::CheckRequest;
using relief::FetchRequest;
using relief::GeoBounds;
using relief::HelpRequest;
using relief::ImportRequest;
using relief::LatitudeNumbers;
using relief::LongitudeNumbers;
using relief::Overwrite;
using relief::parseCommandLine;
using relief::Request;
using relief::SampleRequest;
using relief::UsageError;

// Takes a vector so that a test can write the arguments as a braced list of literals, beginning
// with the command and without the program's name. A UsageError passes straight through to the
// caller, which the misuse test relies on.
Request parse(const std::vector<std::string_view>& arguments) {
    return parseCommandLine(arguments);
}

// Narrows the result to an import. A failed expectation does not leave the function, as the fatal
// ASSERT macros work only where nothing is returned.
ImportRequest parseImport(const std::vector<std::string_view>& arguments) {
    const Request request = parse(arguments);
    EXPECT_TRUE(std::holds_alternative<ImportRequest>(request));
    // The alternative is asked for again because the expectation above lets the code go on, and
    // std::get on another alternative would throw. The default request then stands in, so the
    // caller's comparisons still run.
    return std::holds_alternative<ImportRequest>(request) ? std::get<ImportRequest>(request)
                                                          : ImportRequest{};
}

// Works as parseImport does, for help. When the result is no help, the empty text also fails the
// caller's check of how the text begins.
std::string helpText(const std::vector<std::string_view>& arguments) {
    const Request request = parse(arguments);
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(request));
    return std::holds_alternative<HelpRequest>(request) ? std::get<HelpRequest>(request).text : "";
}

// A row of the import table. The views in it point at string literals, so they stay valid however
// long the row is kept.
struct ImportCase {
    // Ends up in the test's name, so it must be unique within the table and hold nothing but
    // letters, digits and underscores.
    const char* name;
    std::vector<std::string_view> arguments;
    // A whole request rather than just the fields the arguments set, so that the row also checks
    // what is left alone when an option is absent.
    ImportRequest expected;
};

class ImportArguments : public testing::TestWithParam<ImportCase> {};

// Compares field by field, so that a failure names the field that differs. A field added to
// ImportRequest goes unchecked until it gets a line here.
TEST_P(ImportArguments, FillTheRequest) {
    const ImportCase& c = GetParam();
    const ImportRequest request = parseImport(c.arguments);
    EXPECT_EQ(request.sources, c.expected.sources);
    EXPECT_EQ(request.directory, c.expected.directory);
    // Fatal, unlike its neighbours: the edges below are read through both optionals, and reading
    // an empty one is undefined. When both are empty the edges are skipped.
    ASSERT_EQ(request.area.has_value(), c.expected.area.has_value());
    if (request.area) {
        // The edges are compared exactly, with no tolerance. That holds for the values in the
        // table, as whole numbers and fractions such as 46.5 and 8.25 have an exact binary form;
        // an edge such as 0.1 would depend on how both sides round it.
        EXPECT_EQ(request.area->south, c.expected.area->south);
        EXPECT_EQ(request.area->west, c.expected.area->west);
        EXPECT_EQ(request.area->north, c.expected.area->north);
        EXPECT_EQ(request.area->east, c.expected.area->east);
    }
    EXPECT_EQ(request.overwrite, c.expected.overwrite);
    EXPECT_EQ(request.band, c.expected.band);
    EXPECT_EQ(request.naming.longitudes, c.expected.naming.longitudes);
    EXPECT_EQ(request.naming.latitudes, c.expected.naming.latitudes);
    EXPECT_EQ(request.threads, c.expected.threads);
    EXPECT_EQ(request.rawVrt, c.expected.rawVrt);
}

// Builds the expected request of a row. Every row imports into "out", so that is set here; what is
// not set keeps the default that ImportRequest itself gives, and changing a default there changes
// the expectation with it.
ImportRequest imported(std::vector<std::string> sources, std::optional<GeoBounds> area = {}) {
    ImportRequest request;
    request.sources = std::move(sources);
    request.directory = "out";
    request.area = area;
    return request;
}

// The counterpart of the row "every_option", to be changed together with it. Band 2 and threads 3
// differ from each other, so that a mix-up of the two would show.
ImportRequest everyOption() {
    ImportRequest request = imported({"a.tif", "b.tif"});
    request.overwrite = Overwrite::replace;
    request.band = 2;
    request.naming = {LongitudeNumbers::east, LatitudeNumbers::fromSouthPole};
    request.threads = 3;
    request.rawVrt = relief::RawVrt::allow;
    return request;
}

// The rows mix "--name value" with "--name=value", and sources before, between and after options;
// in "every_option" b.tif stands among the options and still comes second. "signed_named" expects
// the same request as "defaults", which makes signed numbers the default both ways. Edges run
// south, west, north, east. "whole_globe" spans 180 - -180 = 360 degrees, the widest area allowed,
// and "across_the_antimeridian" keeps 190 as given instead of turning it into -170.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, ImportArguments,
    testing::Values(
        ImportCase{"defaults", {"import", "a.tif", "--dir", "out"}, imported({"a.tif"})},
        ImportCase{
            "every_option",
            {"import", "a.tif", "--dir=out", "--force", "--band", "2", "--longitudes", "east",
             "b.tif", "--latitudes=from-south-pole", "--threads", "3", "--allow-raw-vrt"},
            everyOption()},
        ImportCase{
            "signed_named",
            {"import", "a.tif", "--dir", "out", "--longitudes", "signed", "--latitudes", "signed"},
            imported({"a.tif"})},
        // A negative number after an option is its value, not an option of its own.
        ImportCase{"negative_area",
                   {"import", "--area", "-10,-80,0,-70", "a.tif", "--dir", "out"},
                   imported({"a.tif"}, GeoBounds{-10, -80, 0, -70})},
        ImportCase{"negative_area_joined",
                   {"import", "a.tif", "--area=-10,-80,0,-70", "--dir", "out"},
                   imported({"a.tif"}, GeoBounds{-10, -80, 0, -70})},
        ImportCase{"fractional_area",
                   {"import", "a.tif", "--dir", "out", "--area", "46.5,8.25,47,9"},
                   imported({"a.tif"}, GeoBounds{46.5, 8.25, 47, 9})},
        ImportCase{"whole_globe",
                   {"import", "a.tif", "--dir", "out", "--area", "-90,-180,90,180"},
                   imported({"a.tif"}, GeoBounds{-90, -180, 90, 180})},
        ImportCase{"round_the_globe_eastward",
                   {"import", "a.tif", "--dir", "out", "--area", "-1,0,1,360"},
                   imported({"a.tif"}, GeoBounds{-1, 0, 1, 360})},
        ImportCase{"across_the_antimeridian",
                   {"import", "a.tif", "--dir", "out", "--area", "0,170,1,190"},
                   imported({"a.tif"}, GeoBounds{0, 170, 1, 190})},
        // Only one command is taken: a second command's name is a SOURCE.
        ImportCase{
            "command_name_as_source", {"import", "check", "--dir", "out"}, imported({"check"})},
        // After "--" every argument is a SOURCE, whatever it looks like.
        ImportCase{"dashed_sources_after_the_mark",
                   {"import", "a.tif", "--dir", "out", "--", "-b.tif", "--help"},
                   imported({"a.tif", "-b.tif", "--help"})},
        ImportCase{"only_sources_after_the_mark",
                   {"import", "--dir", "out", "--", "a.tif"},
                   imported({"a.tif"})}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers the two commands with few options, each also with a name that begins with a dash after
// "--". The checks of the alternative are fatal because std::get would throw on another one.
TEST(CommandLine, CheckAndSampleRequests) {
    const Request check = parse({"check", "--strict", "a.30S", "b.30S"});
    ASSERT_TRUE(std::holds_alternative<CheckRequest>(check));
    // The files must come in the order given, without the option that stood before them.
    EXPECT_EQ(std::get<CheckRequest>(check).files,
              (std::vector<std::filesystem::path>{"a.30S", "b.30S"}));
    EXPECT_TRUE(std::get<CheckRequest>(check).strict);
    // Without --strict the flag must be off; the request above alone would not tell a flag that is
    // always on from one that is read.
    const Request lenient = parse({"check", "a.30S"});
    ASSERT_TRUE(std::holds_alternative<CheckRequest>(lenient));
    EXPECT_FALSE(std::get<CheckRequest>(lenient).strict);
    const Request sample = parse({"sample", "tiles"});
    ASSERT_TRUE(std::holds_alternative<SampleRequest>(sample));
    EXPECT_EQ(std::get<SampleRequest>(sample).directory, "tiles");
    // The option before the mark still counts as an option, so just "-a.30S" is left as a file.
    const Request dashedFile = parse({"check", "--strict", "--", "-a.30S"});
    ASSERT_TRUE(std::holds_alternative<CheckRequest>(dashedFile));
    EXPECT_EQ(std::get<CheckRequest>(dashedFile).files,
              (std::vector<std::filesystem::path>{"-a.30S"}));
    const Request dashedDirectory = parse({"sample", "--", "-tiles"});
    ASSERT_TRUE(std::holds_alternative<SampleRequest>(dashedDirectory));
    EXPECT_EQ(std::get<SampleRequest>(dashedDirectory).directory, "-tiles");
}

// A row of the misuse table: arguments that must be refused, and the exact complaint.
struct MisuseCase {
    const char* name;
    std::vector<std::string_view> arguments;
    // The whole message, compared letter for letter, so rewording one in the tool means changing
    // its rows here too.
    const char* message;
    // The command whose usage follows; empty for the tool's.
    const char* command;
};

class Misuse : public testing::TestWithParam<MisuseCase> {};

// Passes only when parsing throws a UsageError. An exception of another type is not caught here,
// and GoogleTest reports it as a failure.
TEST_P(Misuse, IsOneLineAndNamesTheUsage) {
    const MisuseCase& c = GetParam();
    try {
        parse(c.arguments);
        // Reached when nothing was thrown. It records a fatal failure and returns from the test,
        // so it does not end up in the handler below.
        FAIL() << "no usage error";
    } catch (const UsageError& error) {
        // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(error.what(), c.message);
        // Checked apart from the message because complaints about a value, such as "--band takes a
        // whole number of 1 or more", do not name the command they belong to.
        EXPECT_EQ(error.command(), c.command);
    }
}

// Each row is meant to have one thing wrong, so that the message expected does not hang on which
// check comes first. "area_no_width" has WEST and EAST both 1, so equal edges are refused as well
// as reversed ones. "area_more_than_round" has both edges within -180 and 360, but 180.5 - -180 =
// 360.5 is more than a full round. "threads_negative" shows that -2 is taken as the value and then
// refused for its size, whereas --force after --dir is not taken as a value at all.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Misuse,
    testing::Values(
        MisuseCase{"no_command", {}, "no command given: import, fetch, check or sample", ""},
        MisuseCase{"unknown_command", {"bogus", "x"}, "unknown command \"bogus\"", ""},
        MisuseCase{"tool_option", {"--foo"}, "unknown option \"--foo\"", ""},
        MisuseCase{"tool_option_before_a_command",
                   {"-x", "import", "a.tif", "--dir", "out"},
                   "unknown option \"-x\"",
                   ""},
        MisuseCase{"unknown_option",
                   {"import", "a.tif", "--foo", "--dir", "out"},
                   "import: unknown option \"--foo\"",
                   "import"},
        MisuseCase{"no_source", {"import", "--dir", "out"}, "import: no SOURCE given", "import"},
        MisuseCase{"no_directory", {"import", "a.tif"}, "import: no --dir DIR given", "import"},
        MisuseCase{"directory_without_value",
                   {"import", "a.tif", "--dir"},
                   "import: --dir needs a value (DIR)",
                   "import"},
        // An option where the value belongs is no value.
        MisuseCase{"directory_before_an_option",
                   {"import", "a.tif", "--dir", "--force"},
                   "import: --dir needs a value (DIR)",
                   "import"},
        MisuseCase{"directory_empty",
                   {"import", "a.tif", "--dir", ""},
                   "import: --dir needs a value (DIR)",
                   "import"},
        MisuseCase{"directory_twice",
                   {"import", "a.tif", "--dir", "out", "--dir=other"},
                   "import: --dir given more than once",
                   "import"},
        MisuseCase{"area_without_value",
                   {"import", "a.tif", "--dir", "out", "--area"},
                   "import: --area needs a value (SOUTH,WEST,NORTH,EAST)",
                   "import"},
        MisuseCase{"flag_with_value",
                   {"import", "a.tif", "--dir", "out", "--force=no"},
                   "import: --force takes no value",
                   "import"},
        MisuseCase{"area_three_edges",
                   {"import", "a.tif", "--dir", "out", "--area", "1,2,3"},
                   "--area takes SOUTH,WEST,NORTH,EAST",
                   "import"},
        MisuseCase{"area_five_edges",
                   {"import", "a.tif", "--dir", "out", "--area", "1,2,3,4,5"},
                   "--area takes SOUTH,WEST,NORTH,EAST",
                   "import"},
        MisuseCase{"area_not_a_number",
                   {"import", "a.tif", "--dir", "out", "--area", "1,x,3,4"},
                   "--area: not a number of degrees: \"x\"",
                   "import"},
        MisuseCase{"area_empty_edge",
                   {"import", "a.tif", "--dir", "out", "--area", "1,,3,4"},
                   "--area: not a number of degrees: \"\"",
                   "import"},
        MisuseCase{"area_infinite",
                   {"import", "a.tif", "--dir", "out", "--area", "0,0,1,inf"},
                   "--area: not a number of degrees: \"inf\"",
                   "import"},
        MisuseCase{"area_upside_down",
                   {"import", "a.tif", "--dir", "out", "--area", "2,0,1,1"},
                   "--area: SOUTH must be below NORTH and WEST below EAST",
                   "import"},
        MisuseCase{"area_no_width",
                   {"import", "a.tif", "--dir", "out", "--area", "0,1,1,1"},
                   "--area: SOUTH must be below NORTH and WEST below EAST",
                   "import"},
        MisuseCase{"area_past_the_south_pole",
                   {"import", "a.tif", "--dir", "out", "--area=-90.5,0,1,1"},
                   "--area: SOUTH and NORTH must lie within -90 and 90",
                   "import"},
        MisuseCase{"area_past_the_north_pole",
                   {"import", "a.tif", "--dir", "out", "--area", "0,0,91,1"},
                   "--area: SOUTH and NORTH must lie within -90 and 90",
                   "import"},
        MisuseCase{"area_too_far_west",
                   {"import", "a.tif", "--dir", "out", "--area", "0,-181,1,1"},
                   "--area: WEST and EAST must lie within -180 and 360",
                   "import"},
        MisuseCase{"area_too_far_east",
                   {"import", "a.tif", "--dir", "out", "--area", "0,0,1,360.5"},
                   "--area: WEST and EAST must lie within -180 and 360",
                   "import"},
        MisuseCase{"area_more_than_round",
                   {"import", "a.tif", "--dir", "out", "--area", "0,-180,1,180.5"},
                   "--area: EAST must lie at most 360 degrees east of WEST",
                   "import"},
        MisuseCase{"dir_empty_after_equals",
                   {"import", "--dir=", "a.tif"},
                   "import: --dir needs a value (DIR)",
                   "import"},
        MisuseCase{"band_zero",
                   {"import", "a.tif", "--dir", "out", "--band", "0"},
                   "--band takes a whole number of 1 or more, not \"0\"",
                   "import"},
        MisuseCase{"band_fraction",
                   {"import", "a.tif", "--dir", "out", "--band", "1.5"},
                   "--band takes a whole number of 1 or more, not \"1.5\"",
                   "import"},
        MisuseCase{"band_beyond_int",
                   {"import", "a.tif", "--dir", "out", "--band", "99999999999"},
                   "--band takes a whole number of 1 or more, not \"99999999999\"",
                   "import"},
        MisuseCase{"threads_negative",
                   {"import", "a.tif", "--dir", "out", "--threads", "-2"},
                   "--threads takes a whole number of 1 or more, not \"-2\"",
                   "import"},
        MisuseCase{"threads_word",
                   {"import", "a.tif", "--dir", "out", "--threads=many"},
                   "--threads takes a whole number of 1 or more, not \"many\"",
                   "import"},
        MisuseCase{"longitudes_unknown",
                   {"import", "a.tif", "--dir", "out", "--longitudes", "west"},
                   "--longitudes takes signed or east, not \"west\"",
                   "import"},
        MisuseCase{"latitudes_unknown",
                   {"import", "a.tif", "--dir", "out", "--latitudes", "east"},
                   "--latitudes takes signed or from-south-pole, not \"east\"",
                   "import"},
        MisuseCase{"fetch_without_area",
                   {"fetch", "--dir", "out"},
                   "fetch: no --area SOUTH,WEST,NORTH,EAST given",
                   "fetch"},
        MisuseCase{"fetch_without_directory",
                   {"fetch", "--area", "46,8,48,11"},
                   "fetch: no --dir DIR given",
                   "fetch"},
        MisuseCase{"fetch_with_a_source",
                   {"fetch", "a.tif", "--area", "46,8,48,11", "--dir", "out"},
                   "fetch: unexpected argument \"a.tif\"",
                   "fetch"},
        MisuseCase{"fetch_from_without_value",
                   {"fetch", "--area", "46,8,48,11", "--dir", "out", "--from="},
                   "fetch: --from needs a value (URL)",
                   "fetch"},
        // Only http:// and https://: no local file, nor another of GDAL's file systems.
        MisuseCase{"fetch_from_a_file",
                   {"fetch", "--area", "46,8,48,11", "--dir", "out", "--from", "file:///etc"},
                   "--from takes an http:// or https:// address",
                   "fetch"},
        MisuseCase{"fetch_from_a_virtual_file_system",
                   {"fetch", "--area", "46,8,48,11", "--dir", "out", "--from", "/vsizip/a.zip"},
                   "--from takes an http:// or https:// address",
                   "fetch"},
        MisuseCase{"fetch_from_with_a_query",
                   {"fetch", "--area", "46,8,48,11", "--dir", "out", "--from", "http://h/b?x=/"},
                   "--from: an address without a query or a fragment (? or #)",
                   "fetch"},
        MisuseCase{"fetch_from_without_host",
                   {"fetch", "--area", "46,8,48,11", "--dir", "out", "--from", "https:///b"},
                   "--from: the address names no host",
                   "fetch"},
        MisuseCase{"fetch_area_off_the_globe",
                   {"fetch", "--area", "46,8,98,11", "--dir", "out"},
                   "--area: SOUTH and NORTH must lie within -90 and 90",
                   "fetch"},
        MisuseCase{"check_without_file", {"check", "--strict"}, "check: no FILE given", "check"},
        MisuseCase{"check_unknown_option",
                   {"check", "--lenient", "a.30S"},
                   "check: unknown option \"--lenient\"",
                   "check"},
        MisuseCase{"strict_with_value",
                   {"check", "--strict=yes", "a.30S"},
                   "check: --strict takes no value",
                   "check"},
        MisuseCase{"sample_without_directory", {"sample"}, "sample takes one DIR", "sample"},
        MisuseCase{
            "sample_two_directories", {"sample", "a", "b"}, "sample takes one DIR", "sample"}),
    [](const auto& info) { return std::string(info.param.name); });

// The options whose lines the help of each command has, each with a description beside it.
struct HelpCase {
    // Becomes part of the test's name, under the same limits as in the other tables.
    const char* name;
    // Must not be empty, as the test reads the first argument to tell which command's help to
    // expect.
    std::vector<std::string_view> arguments;
    // Each is the beginning of a help line after its two blanks of indent, spelled as the help
    // prints it, placeholder included: "--dir DIR", not "--dir".
    std::vector<std::string> lines;
};

class Help : public testing::TestWithParam<HelpCase> {};

// Checks the layout as well as the content: the usage line comes first, each part stands on a line
// of its own with a description, and no line is too wide for a terminal of 80 columns.
TEST_P(Help, ListsEveryPartWithinEightyColumns) {
    const HelpCase& c = GetParam();
    const std::string text = helpText(c.arguments);
    // A first argument that begins with a dash means that no command was named, so the tool's own
    // help is expected. {"check", "-h"} must begin with "usage: relief-tiles check", while
    // {"--help"} need only begin with "usage: relief-tiles ".
    const std::string command =
        c.arguments.front().starts_with('-') ? "" : std::string(c.arguments.front());
    EXPECT_TRUE(text.starts_with("usage: relief-tiles " + command)) << text;
    // Each name with its description after blanks, or on the next line when the name is long.
    for (const std::string& line : c.lines) {
        // The line break and two blanks tie the name to the start of an indented line, so that the
        // same words within a usage line or a description do not count.
        const std::size_t at = text.find("\n  " + line);
        // Fatal because the position is used in the sums below, which mean nothing when the name
        // was not found.
        ASSERT_NE(at, std::string::npos) << line << " in\n" << text;
        // The 3 is the length of the line break and two blanks. With the match at 200, "--force"
        // begins at 203 and its 7 characters end before 210, where the search for the description
        // starts.
        const std::size_t description = text.find_first_not_of(" \n", at + 3 + line.size());
        // Strictly greater, so at least one blank or line break must follow the name. A name that
        // merely begins a longer one, as "--dir" would begin "--directory", fails here.
        EXPECT_GT(description, at + 3 + line.size()) << line << " in\n" << text;
        // A dash here would be the next option's name, which means that this one has no
        // description of its own.
        EXPECT_NE(text[description], '-') << line << " in\n" << text;
    }
    std::istringstream lines(text);
    // The width is counted without the line break, and exactly 80 still passes. The count is in
    // bytes, so a character beyond ASCII would count more than once.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// A new option needs its name added to the command's row, since the test looks only for the names
// listed and does not notice others. In "import_amiss" the -h stands where the value of --dir
// belongs and still asks for help, although --bogus and a band of "x" would each be misuse on
// their own.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Help,
    testing::Values(
        HelpCase{"tool", {"--help"}, {"-h,--help", "import", "fetch", "check", "sample"}},
        HelpCase{"tool_short", {"-h"}, {"-h,--help", "import", "fetch", "check", "sample"}},
        HelpCase{"import",
                 {"import", "--help"},
                 {"SOURCE...", "-h,--help", "--dir DIR", "--area SOUTH,WEST,NORTH,EAST", "--force",
                  "--band N", "--longitudes signed|east", "--latitudes signed|from-south-pole",
                  "--threads N", "--allow-raw-vrt"}},
        HelpCase{"fetch",
                 {"fetch", "--help"},
                 {"-h,--help", "--area SOUTH,WEST,NORTH,EAST", "--dir DIR", "--from URL", "--force",
                  "--longitudes signed|east"}},
        HelpCase{"check", {"check", "-h"}, {"FILE...", "-h,--help", "--strict"}},
        HelpCase{"sample", {"sample", "--help"}, {"DIR", "-h,--help"}},
        // Help is asked for, so whatever else is wrong does not matter.
        HelpCase{
            "import_amiss", {"import", "--bogus", "--dir", "-h", "--band", "x"}, {"--dir DIR"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads a fetch with options and one with only the required --area and --dir, so that both the
// values given and the defaults are checked.
TEST(CommandLine, FetchRequest) {
    const Request request = parse({"fetch", "--area", "46,8,48,11", "--dir", "alps", "--force",
                                   "--longitudes", "east", "--from", "https://h/a b/"});
    ASSERT_TRUE(std::holds_alternative<FetchRequest>(request));
    // Refers into the variant above, so it is valid only as long as that request is.
    const FetchRequest& fetch = std::get<FetchRequest>(request);
    // South and east are the first and last of the four edges and differ from the others, so a
    // shifted or reversed order would show.
    EXPECT_EQ(fetch.area.south, 46.0);
    EXPECT_EQ(fetch.area.east, 11.0);
    EXPECT_EQ(fetch.directory, "alps");
    EXPECT_EQ(fetch.overwrite, Overwrite::replace);
    EXPECT_EQ(fetch.naming.longitudes, LongitudeNumbers::east);
    // The address comes back tidied: the blank in "a b" is encoded as %20 and the slash at the end
    // is dropped.
    EXPECT_EQ(fetch.from, "https://h/a%20b");
    // Without --from the request names the public Copernicus bucket, with no slash at the end, and
    // without --force existing files are not to be replaced.
    const Request byDefault = parse({"fetch", "--area", "46,8,48,11", "--dir", "alps"});
    ASSERT_TRUE(std::holds_alternative<FetchRequest>(byDefault));
    EXPECT_EQ(std::get<FetchRequest>(byDefault).from,
              "https://copernicus-dem-90m.s3.amazonaws.com");
    EXPECT_EQ(std::get<FetchRequest>(byDefault).overwrite, Overwrite::refuse);
}

// The usage text called for directly rather than through a request: with no argument it covers all
// four commands, with a command's name that one alone.
TEST(CommandLine, UsageIsTheCommandsOrTheTools) {
    const std::string tool = relief::usage();
    for (const char* command :
         {"import SOURCE...", "fetch --area", "check [--strict] FILE...", "sample DIR"}) {
        // Looks for the tool's name together with the start of the command's synopsis, so a mere
        // mention of the command elsewhere is not enough.
        EXPECT_NE(tool.find("relief-tiles " + std::string(command)), std::string::npos) << tool;
    }
    const std::string check = relief::usage("check");
    EXPECT_TRUE(check.starts_with("usage: relief-tiles check [--strict] FILE...\n")) << check;
    // Another command's name must not turn up, which would mean that the tool's text had been
    // mixed in.
    EXPECT_EQ(check.find("import"), std::string::npos) << check;
}

}  // namespace
