// openWindowHost: the window front end from its module, loaded the first time it is asked for.

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/display_servers.h"
#include "host/front_end.h"
#include "host/window/window_module.h"

namespace host {

namespace {

using OpenWindowHost = decltype(&feruOpenWindowHost);

// Where the build put the module, and where the install puts it: FERU_WINDOW_MODULE, relative
// to the folder of the running program.
std::filesystem::path windowModulePath() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / FERU_WINDOW_MODULE;
}

// Loaded once and kept until the process ends: the window's code runs for as long as the
// window lives, and SDL is not made to be unloaded.
OpenWindowHost loadWindowModule() {
    static const OpenWindowHost open = [] {
        std::filesystem::path path;
        try {
            path = windowModulePath();
        } catch (const std::filesystem::filesystem_error& error) {
            throw FrontEndUnavailable(std::string("its module cannot be found: ") + error.what());
        }
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            throw FrontEndUnavailable(std::string("its module cannot be loaded: ") + ::dlerror());
        }
        void* entry = ::dlsym(module, windowModuleEntry);
        if (entry == nullptr) {
            throw FrontEndUnavailable(std::string("its module has no entry: ") + ::dlerror());
        }
        return reinterpret_cast<OpenWindowHost>(entry);
    }();
    return open;
}

}  // namespace

std::unique_ptr<FrontEnd> openWindowHost(pc::Machine& machine, const FrontEndInfo& info) {
    // Without a display server the window's libraries are never loaded.
    namedDisplayServers();
    return std::unique_ptr<FrontEnd>(loadWindowModule()(machine, info));
}

}  // namespace host
