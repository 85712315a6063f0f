// Test support: running out of memory on purpose, to see a program's end
// when an allocation cannot be met.
#pragma once

#include <cstddef>
#include <string>

// kHugeRequestReachesNewHandler is false under the address sanitizer, whose
// allocator reports a request it can never meet itself instead of failing it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kHugeRequestReachesNewHandler = false;
#else
inline constexpr bool kHugeRequestReachesNewHandler = true;
#endif

// AskForMoreMemoryThanAnyMachineHas makes a string reserve 2^62 bytes, which
// fails and calls the new-handler in place.
inline void AskForMoreMemoryThanAnyMachineHas() {
  std::string s;
  s.reserve(static_cast<std::size_t>(1) << 62);
}
