#include "host/run.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "host/command_line.h"
#include "host/front_end_unavailable.h"
#include "host/session.h"
#include "host/settings.h"
#include "host/standard_descriptors.h"

namespace host {

namespace {

// A setting is wrong: the program does not start.
constexpr int settingErrorStatus = 2;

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
    try {
        options.settings = readSettings([](const char* name) { return std::getenv(name); });
    } catch (const SettingError& error) {
        std::cerr << programName << ": " << error.what() << std::endl;
        return settingErrorStatus;
    }
    options.dos = dosOptions(argc, argv);
    try {
        return runSession(options, program);
    } catch (const FrontEndUnavailable& error) {
        // Nothing has run yet: the program does not start.
        std::cerr << programName << ": FERU_VIDEO=" << videoName(options.settings.video) << ": "
                  << error.what() << std::endl;
        return settingErrorStatus;
    } catch (const std::exception& error) {
        std::cerr << programName << ": internal error: " << error.what() << std::endl;
        return internalErrorStatus;
    }
}

}  // namespace host
