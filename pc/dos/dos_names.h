#pragma once

#include <string>
#include <string_view>

#include "pc/linear_address.h"

namespace pc {

class MemoryBus;

// The longest path that DOS takes, its terminating NUL included.
constexpr std::size_t maxPathBytes = 128;

// The ASCIIZ name at an address in the machine's memory.
std::string readAsciiz(const MemoryBus& memory, Linear address);

// A DOS name turned into the host path it stands for: drive C: is the host's file system, its
// current directory the process's. '\' and '/' both separate; each part is looked up as written
// and, when no entry has exactly that name, found among the directory's entries without regard
// to case, as DOS matches names. A last part that matches nothing stays as written, which is
// the name a file is created with. A directory part that matches nothing is path not found.
std::string hostPath(std::string_view dosName);

}  // namespace pc
