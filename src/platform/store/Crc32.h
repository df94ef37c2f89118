#pragma once
// Crc32: the checksum that lets the store notice a damaged or truncated file.
//
// Standard CRC-32 (IEEE 802.3, reflected, as in zlib and `crc32` tools), so a developer can check a
// store file by hand. Any thread (pure function).

#include <cstdint>
#include <string_view>

namespace platform {

/// CRC-32 of `bytes`; crc32("123456789") == 0xCBF43926. Any thread.
std::uint32_t crc32(std::string_view bytes);

} // namespace platform
