#include "pc/dos/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "pc/dos/dos_errors.h"
#include "pc/memory_bus.h"

namespace pc {

namespace {

constexpr char driveLetter = 'C';

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return upper(x) == upper(y); });
}

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

std::string joined(const std::string& directory, std::string_view name) {
    if (directory.empty()) return std::string(name);
    if (directory.back() == '/') return directory + std::string(name);
    return directory + "/" + std::string(name);
}

// The entry of the directory whose name equals the part without regard to case; of several,
// the first in byte order, so that the choice does not depend on the directory's order.
std::optional<std::string> findIgnoringCase(const std::string& directory, std::string_view part) {
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(
        ::opendir(directory.empty() ? "." : directory.c_str()), ::closedir);
    if (!listing) return std::nullopt;
    std::optional<std::string> found;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name(entry->d_name);
        if (sameIgnoringCase(name, part) && (!found || name < *found)) found = std::string(name);
    }
    return found;
}

// The host name of one part in the directory: as written when it exists, else its match.
std::optional<std::string> lookUp(const std::string& directory, std::string_view part) {
    if (part == "." || part == "..") return std::string(part);
    if (exists(joined(directory, part))) return std::string(part);
    return findIgnoringCase(directory, part);
}

// Takes a drive C: off the front; another drive does not exist.
std::string_view withoutDrive(std::string_view name) {
    if (name.size() < 2 || name[1] != ':') return name;
    if (upper(name[0]) != driveLetter) fail(DosError::pathNotFound);
    return name.substr(2);
}

}  // namespace

std::string readAsciiz(const MemoryBus& memory, Linear address) {
    std::string name;
    for (std::size_t i = 0; i < maxPathBytes; ++i) {
        const char c = static_cast<char>(memory.read8(address + static_cast<Linear>(i)));
        if (c == '\0') return name;
        name.push_back(c);
    }
    fail(DosError::pathNotFound);
}

std::string hostPath(std::string_view dosName) {
    std::string_view rest = withoutDrive(dosName);
    if (rest.empty()) fail(DosError::fileNotFound);
    std::string path;
    if (isSeparator(rest.front())) {
        path = "/";
        rest.remove_prefix(1);
    }
    for (;;) {
        const auto end = std::find_if(rest.begin(), rest.end(), isSeparator);
        const std::string_view part = rest.substr(0, static_cast<std::size_t>(end - rest.begin()));
        const bool last = end == rest.end();
        if (part.empty()) fail(last ? DosError::fileNotFound : DosError::pathNotFound);
        const std::optional<std::string> found = lookUp(path, part);
        if (last) return joined(path, found ? *found : part);
        if (!found) fail(DosError::pathNotFound);
        path = joined(path, *found);
        rest.remove_prefix(part.size() + 1);
    }
}

}  // namespace pc
