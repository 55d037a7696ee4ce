#include "host/run.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "host/command_line.h"
#include "host/front_end_unavailable.h"
#include "host/printable_text.h"
#include "host/session.h"
#include "host/settings.h"
#include "host/snapshot/replaced_files.h"
#include "host/standard_descriptors.h"

namespace host {

namespace {

// A setting is wrong: the program does not start.
constexpr int settingErrorStatus = 2;

Environment processEnvironment() {
    std::size_t count = 0;
    while (environ[count] != nullptr) ++count;
    return Environment(environ, count);
}

}  // namespace

int run(std::string_view programName, int argc, char** argv, Program program) {
    try {
        openMissingStandardDescriptors();
    } catch (const std::exception& error) {
        std::cerr << programName << ": " << error.what() << std::endl;
        return internalErrorStatus;
    }
    ignoreBrokenPipes();
    SessionOptions options;
    options.programName = std::string(programName);
    if (const auto warning = unknownSettingsWarning(processEnvironment())) {
        std::cerr << programName << ": " << *warning << std::endl;
    }
    try {
        options.settings = readSettings([](const char* name) { return std::getenv(name); });
        // A recording that could not be written at the end is refused before the run.
        if (options.settings.recordPath) checkReplaceable(*options.settings.recordPath);
    } catch (const FileWriteError& error) {
        std::cerr << programName << ": " << setting::record << ": " << error.what() << std::endl;
        return settingErrorStatus;
    } catch (const SettingError& error) {
        std::cerr << programName << ": " << error.what() << std::endl;
        return settingErrorStatus;
    }
    options.dos = dosOptions(argc, argv);
    try {
        return runSession(options, program);
    } catch (const FrontEndUnavailable& error) {
        // Nothing has run yet: the program does not start.
        // The reason may quote the system or a display server's variables: made printable.
        std::cerr << programName << ": " << setting::video << "="
                  << videoName(options.settings.video) << ": " << printable(error.what())
                  << std::endl;
        return settingErrorStatus;
    } catch (const std::exception& error) {
        reportInternalError(programName, error.what());
        return internalErrorStatus;
    }
}

}  // namespace host
