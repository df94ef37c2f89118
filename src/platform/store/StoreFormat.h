#pragma once
// StoreFormat: turns the store's entries into the text of store.dat and back.
//
// The file is plain text so a developer can read it, and self-checking so a damaged or truncated
// file is never half-loaded:
//
//     wrinklefree-store 1 bytes=<body length> crc32=<8 hex digits>
//     float musicVolume=0x3f400000 0.75
//     int unlockItem_1_4=7
//
// The header line gives the format version, the exact byte length of everything after it (the body)
// and the CRC-32 of the body; a file that is cut at any byte fails one of the three. Body lines are
// sorted by key (byte order), one key per line, each ending in '\n'. An int is written in decimal;
// a float as the hex of its IEEE-754 bits (the value that is loaded, bit for bit) followed by its
// shortest round-trip decimal for humans. Loading only accepts the exact text serialize() writes, so
// two equal stores always give byte-identical files. Any thread (pure functions).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::storeFormat {

inline constexpr int version = 1;

enum class ValueType : std::uint8_t { Int, Float };

/// One stored value: the int's two's-complement bits or the float's IEEE bits.
struct Value {
    ValueType type = ValueType::Int;
    std::uint32_t bits = 0;
    bool operator==(const Value&) const = default;
};

using Entries = std::map<std::string, Value, std::less<>>;

/// Why `key` may not be stored (empty, non-printable byte, '='), or nullopt when it is fine.
std::optional<std::string> keyProblem(std::string_view key);

/// `key` made safe for a log line: printable bytes as they are, others as \xNN, long keys cut short.
std::string displayKey(std::string_view key);

/// The value as a developer reads it: an int in decimal, a float in shortest round-trip decimal.
std::string renderValue(const Value& value);

/// The complete file text for `entries` (whose keys must all be valid).
std::string serialize(const Entries& entries);

/// Reads a whole file's text into `out`. False, with a short reason in `whyNot` and `out` left
/// empty, when the text is not exactly what serialize() would have written (damage, truncation,
/// other version).
bool parse(std::string_view text, Entries& out, std::string& whyNot);

} // namespace platform::storeFormat
