/*
 * Turns a sorted map of entries into self-checking text and back. serialize() builds the body
 * first and then puts a header with its length and checksum in front; parse() tests header, length
 * and checksum before it reads the first entry. Both directions share header() and appendLine():
 * the reader renders again what it understood and compares that with the input, so a change to
 * either function also changes which files load. No state is kept between calls.
 */
#include "platform/store/StoreFormat.h"

#include "platform/store/Crc32.h"

#include <bit>
#include <charconv>
#include <cstdio>

namespace platform::storeFormat {

namespace {
// Each prefix ends in its space, so the text right after it is the next field and the parser can
// cut by size().
constexpr std::string_view magic = "wrinklefree-store ";
constexpr std::string_view intPrefix = "int ";
constexpr std::string_view floatPrefix = "float ";

// Keys longer than this are shortened in log lines only; the store keeps them whole.
constexpr std::size_t displayKeyLimit = 80;

// The padding to eight digits matters: 0x1f gives "0000001f", and parseLine() takes exactly eight
// characters. The ninth byte of the buffer is snprintf's terminator.
std::string hex8(std::uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return std::string(buf, 8);
}

std::string header(std::size_t bodyBytes, std::uint32_t crc) {
    return std::string(magic) + std::to_string(version) + " bytes=" + std::to_string(bodyBytes) +
           " crc32=" + hex8(crc) + "\n";
}

// Writes one entry with its '\n', for example "int a=-1". parseLine() uses the same function as
// its reference for what a valid line looks like.
void appendLine(std::string& out, const std::string& key, const Value& value) {
    if (value.type == ValueType::Int) {
        out += intPrefix;
        out += key;
        out += '=';
        out += renderValue(value);
    } else {
        out += floatPrefix;
        out += key;
        out += "=0x";
        out += hex8(value.bits);
        out += ' ';
        out += renderValue(value);
    }
    out += '\n';
}

// Whole-string unsigned decimal or hex, no sign, no leading '+'. Canonical form is checked later by
// re-rendering, so leading zeros are caught there.
template <typename T>
bool parseNumber(std::string_view text, T& out, int base = 10) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out, base);
    // from_chars stops at the first character it cannot use, so success also needs ptr at the end:
    // "12x" yields 12 but is refused. A number too large for T fails through ec.
    return ec == std::errc() && ptr == end;
}

// Expects the line without its '\n'. On failure `key` and `value` may already be overwritten, so
// the caller must not use them.
bool parseLine(std::string_view line, std::string& key, Value& value, std::string& whyNot) {
    std::string_view rest;
    if (line.starts_with(intPrefix)) {
        value.type = ValueType::Int;
        rest = line.substr(intPrefix.size());
    } else if (line.starts_with(floatPrefix)) {
        value.type = ValueType::Float;
        rest = line.substr(floatPrefix.size());
    } else {
        whyNot = "unknown entry type";
        return false;
    }
    // The first '=' is the separator, because keyProblem() bars that character from keys.
    const std::size_t eq = rest.find('=');
    if (eq == std::string_view::npos) {
        whyNot = "entry without '='";
        return false;
    }
    key.assign(rest.substr(0, eq));
    if (auto problem = keyProblem(key)) {
        whyNot = "bad key: " + *problem;
        return false;
    }
    std::string_view text = rest.substr(eq + 1);
    if (value.type == ValueType::Int) {
        // For this signed type from_chars takes a leading minus, and a value outside int32 is
        // refused as out of range.
        std::int32_t v = 0;
        if (!parseNumber(text, v)) {
            whyNot = "bad int value";
            return false;
        }
        value.bits = std::bit_cast<std::uint32_t>(v);
    } else {
        // "0x" + 8 hex digits; the decimal after them is only for humans and is checked below.
        if (text.size() < 10 || !text.starts_with("0x") || !parseNumber(text.substr(2, 8), value.bits, 16)) {
            whyNot = "bad float bits";
            return false;
        }
    }
    // Rendering the parsed entry again catches what the number parser lets through: "int a=007"
    // reads as 7, renders as "int a=7" and is refused. Uppercase hex digits or a decimal that does
    // not match the float bits fail the same way. The '\n' is dropped because `line` comes without
    // one.
    std::string canonical;
    appendLine(canonical, key, value);
    canonical.pop_back();
    if (canonical != line) {
        whyNot = "entry not in the form this game writes";
        return false;
    }
    return true;
}
} // namespace

std::optional<std::string> keyProblem(std::string_view key) {
    if (key.empty()) return std::string("key is empty");
    for (std::size_t i = 0; i < key.size(); ++i) {
        // Without the cast, a byte above 0x7F could be negative where char is signed, and would be
        // printed sign-extended in the message.
        const auto c = static_cast<unsigned char>(key[i]);
        if (c < 0x20 || c > 0x7E) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "byte 0x%02x at position %zu is not printable ASCII (0x20..0x7e)", c, i);
            return std::string(buf);
        }
        if (c == '=')
            return "'=' at position " + std::to_string(i) + " is not allowed in a key (it separates key and value)";
    }
    return std::nullopt;
}

// Backslash and quote are escaped too, so the result can stand between quotes and a \xNN in it is
// never the key's own text. The limit counts key bytes, not output characters; a 100-byte key ends
// in "...(100 bytes)".
std::string displayKey(std::string_view key) {
    std::string out;
    const std::size_t shown = key.size() > displayKeyLimit ? displayKeyLimit : key.size();
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        if (c >= 0x20 && c <= 0x7E && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    if (shown < key.size()) out += "...(" + std::to_string(key.size()) + " bytes)";
    return out;
}

// to_chars ignores the locale and writes no terminator, hence the string built from buf to r.ptr.
// The buffer has room for the longest int32 (11 characters) and the shortest form of a float, so
// r.ec is not tested.
std::string renderValue(const Value& value) {
    char buf[64];
    std::to_chars_result r{};
    if (value.type == ValueType::Int) {
        r = std::to_chars(buf, buf + sizeof buf, std::bit_cast<std::int32_t>(value.bits));
    } else {
        r = std::to_chars(buf, buf + sizeof buf, std::bit_cast<float>(value.bits));
    }
    return std::string(buf, r.ptr);
}

// The body has to be complete before the header, which needs its size and checksum. The map
// supplies the key order that parseInto() demands; an empty map still gives a header, with
// bytes=0.
std::string serialize(const Entries& entries) {
    std::string body;
    for (const auto& [key, value] : entries) appendLine(body, key, value);
    return header(body.size(), crc32(body)) + body;
}

namespace {
// Fills `out` as it goes and may return false with entries in it; parse() clears them.
bool parseInto(std::string_view text, Entries& out, std::string& whyNot) {
    if (text.empty()) {
        whyNot = "file is empty";
        return false;
    }
    if (!text.starts_with(magic)) {
        whyNot = "not a store file (no 'wrinklefree-store' header)";
        return false;
    }
    const std::size_t headerEnd = text.find('\n');
    if (headerEnd == std::string_view::npos) {
        whyNot = "header line is incomplete";
        return false;
    }
    const std::string_view head = text.substr(0, headerEnd);
    const std::string_view body = text.substr(headerEnd + 1);

    // wrinklefree-store <version> bytes=<n> crc32=<hex8>
    std::string_view fields = head.substr(magic.size());
    const std::size_t sp1 = fields.find(' ');
    int fileVersion = 0;
    if (sp1 == std::string_view::npos || !parseNumber(fields.substr(0, sp1), fileVersion)) {
        whyNot = "bad header line";
        return false;
    }
    // Tested before the remaining fields, so a file of another version gets this message instead
    // of "bad header line".
    if (fileVersion != version) {
        whyNot = "unsupported format version " + std::to_string(fileVersion) + " (this build reads " +
                 std::to_string(version) + ")";
        return false;
    }
    fields.remove_prefix(sp1 + 1);
    const std::size_t sp2 = fields.find(' ');
    std::size_t bodyBytes = 0;
    std::uint32_t crc = 0;
    // The order of these tests guards the cuts: once "bytes=" (6 characters) is known to be there,
    // the space at sp2 lies behind it and sp2 - 6 cannot wrap. Rendering the header again refuses
    // variants such as "bytes=010"; the compared text includes the '\n' because header() writes
    // it.
    if (sp2 == std::string_view::npos || !fields.starts_with("bytes=") ||
        !parseNumber(fields.substr(6, sp2 - 6), bodyBytes) || !fields.substr(sp2 + 1).starts_with("crc32=") ||
        !parseNumber(fields.substr(sp2 + 7), crc, 16) || header(bodyBytes, crc) != text.substr(0, headerEnd + 1)) {
        whyNot = "bad header line";
        return false;
    }
    if (body.size() != bodyBytes) {
        whyNot = "length mismatch (header says " + std::to_string(bodyBytes) + " body bytes, file has " +
                 std::to_string(body.size()) + "; truncated?)";
        return false;
    }
    if (crc32(body) != crc) {
        whyNot = "checksum mismatch";
        return false;
    }

    std::size_t pos = 0;
    int lineNumber = 1;
    std::string key;
    while (pos < body.size()) {
        ++lineNumber;
        const std::size_t nl = body.find('\n', pos);
        if (nl == std::string_view::npos) {
            whyNot = "line " + std::to_string(lineNumber) + " has no line end";
            return false;
        }
        Value value;
        if (!parseLine(body.substr(pos, nl - pos), key, value, whyNot)) {
            whyNot = "line " + std::to_string(lineNumber) + ": " + whyNot;
            return false;
        }
        // Each key must be strictly greater than the last one stored, which rules out repeats as
        // well as disorder.
        if (!out.empty() && !(out.rbegin()->first < key)) {
            whyNot = "line " + std::to_string(lineNumber) + ": keys out of order or repeated";
            return false;
        }
        // The key is known to sort last, so the hint makes the insertion constant time.
        out.emplace_hint(out.end(), key, value);
        pos = nl + 1;
    }
    return true;
}
} // namespace

bool parse(std::string_view text, Entries& out, std::string& whyNot) {
    out.clear();
    if (parseInto(text, out, whyNot)) return true;
    // Never half a file: the lines before the bad one are not a state that was ever saved.
    out.clear();
    return false;
}

} // namespace platform::storeFormat
