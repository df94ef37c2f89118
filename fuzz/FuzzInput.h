#pragma once
// Helpers shared by the fuzz targets: a store file made whole around a fuzzed body, so the
// fuzzer's inputs reach the line parser instead of stopping at the checksum.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/store/Crc32.h"
#include "platform/store/StoreFormat.h"

namespace fuzzinput {

/// `body` under a header whose length and checksum match it.
inline std::string withValidHeader(std::string_view body) {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", platform::crc32(body));
    return "wrinklefree-store " + std::to_string(platform::storeFormat::version) +
           " bytes=" + std::to_string(body.size()) + " crc32=" + crc + "\n" + std::string(body);
}

/// Stops the run with a message: the fuzzer keeps the input that got here.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace fuzzinput
