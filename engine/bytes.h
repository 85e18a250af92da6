// Little-endian fields of the simulator's and the season's binary files,
// read and written byte by byte so that no host's byte order or alignment
// enters the files.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

inline std::uint32_t GetU32LE(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::int32_t GetI32LE(const unsigned char* p) {
  return static_cast<std::int32_t>(GetU32LE(p));
}
inline void PutU32LE(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}
inline void PutI32LE(unsigned char* p, std::int32_t v) {
  PutU32LE(p, static_cast<std::uint32_t>(v));
}

// Appends a little-endian 32-bit value to a byte string (for building files).
inline void AppendI32LE(std::string& out, std::int32_t v) {
  unsigned char b[4];
  PutI32LE(b, v);
  out.append(reinterpret_cast<const char*>(b), 4);
}

}  // namespace engine
