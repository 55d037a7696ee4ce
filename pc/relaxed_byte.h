#pragma once

#include <atomic>
#include <cstdint>

namespace pc {

// A byte of memory that the program's thread writes while a front end reads it: each access is
// atomic with relaxed ordering, so that a torn frame can happen and a data race cannot.
// std::atomic_ref where the standard library has it; else (emscripten's) the compiler's atomic
// builtins, which are what it is made of.
inline std::uint8_t loadRelaxed(std::uint8_t& byte) {
#if defined(__cpp_lib_atomic_ref)
    return std::atomic_ref<std::uint8_t>(byte).load(std::memory_order_relaxed);
#else
    return __atomic_load_n(&byte, __ATOMIC_RELAXED);
#endif
}

inline void storeRelaxed(std::uint8_t& byte, std::uint8_t value) {
#if defined(__cpp_lib_atomic_ref)
    std::atomic_ref<std::uint8_t>(byte).store(value, std::memory_order_relaxed);
#else
    __atomic_store_n(&byte, value, __ATOMIC_RELAXED);
#endif
}

}  // namespace pc
