#include "tools/relief_tiles/tile_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>

namespace relief {

namespace {

constexpr std::string_view tileSuffix = ".30S";
constexpr std::string_view temporarySuffix = ".tmp";
// The longest tile name: two 16-bit numbers with their signs, two zeros and the suffix.
constexpr std::size_t longestTileName = 6 + 8 + tileSuffix.size();
// The digits of a process number or an attempt at most.
constexpr std::size_t longestNumber = 10;

bool tileNameShape(std::string_view name) {
    if (name.size() <= tileSuffix.size() || name.size() > longestTileName ||
        !name.ends_with(tileSuffix)) {
        return false;
    }
    name.remove_suffix(tileSuffix.size());
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

// A whole number of digits only (no sign, no blanks) up to INT_MAX.
std::optional<int> plainNumber(std::string_view text) {
    if (text.empty() || text.size() > longestNumber ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// The text after the last dot of TEXT, which keeps what comes before it.
std::string_view lastPart(std::string_view& text) {
    const std::size_t dot = text.rfind('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view part = text.substr(dot + 1);
    text = text.substr(0, dot);
    return part;
}

// Whether a process of that number runs on this machine: the kernel finds it, whether or not
// we may signal it. The number is of this machine's processes only; see the README.
bool alive(pid_t process) {
    return ::kill(process, 0) == 0 || errno == EPERM;
}

class DirectoryReader {
  public:
    explicit DirectoryReader(const std::filesystem::path& path) {
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0) return;
        stream_ = ::fdopendir(descriptor);
        if (stream_ == nullptr) ::close(descriptor);
    }
    DirectoryReader(const DirectoryReader&) = delete;
    DirectoryReader& operator=(const DirectoryReader&) = delete;
    ~DirectoryReader() {
        if (stream_ != nullptr) ::closedir(stream_);
    }
    // The next entry's name, or nothing at the end.
    const char* next() {
        if (stream_ == nullptr) return nullptr;
        const dirent* entry = ::readdir(stream_);
        return entry != nullptr ? entry->d_name : nullptr;
    }
    int descriptor() const { return ::dirfd(stream_); }

  private:
    DIR* stream_ = nullptr;
};

}  // namespace

std::string temporaryTileName(std::string_view tile, pid_t process, int attempt) {
    return "." + std::string(tile) + "." + std::to_string(process) + "." + std::to_string(attempt) +
           std::string(temporarySuffix);
}

std::optional<pid_t> temporaryTileWriter(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(temporarySuffix)) return std::nullopt;
    name.remove_prefix(1);
    name.remove_suffix(temporarySuffix.size());
    const std::optional<int> attempt = plainNumber(lastPart(name));
    const std::optional<int> process = plainNumber(lastPart(name));
    if (!attempt || !process || *process <= 0 || !tileNameShape(name)) return std::nullopt;
    return static_cast<pid_t>(*process);
}

std::size_t removeStaleTemporaries(const std::filesystem::path& directory) {
    DirectoryReader reader(directory);
    std::size_t removed = 0;
    while (const char* name = reader.next()) {
        const std::optional<pid_t> writer = temporaryTileWriter(name);
        if (!writer || alive(*writer)) continue;
        // By name in the directory read, the name itself looked at and not what it links to.
        struct stat status {};
        if (::fstatat(reader.descriptor(), name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode)) {
            continue;
        }
        if (::unlinkat(reader.descriptor(), name, 0) == 0) ++removed;
    }
    return removed;
}

}  // namespace relief
