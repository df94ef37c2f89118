/*
 * Appends JSON strings and numbers to a caller's buffer, leaving what is already there. Strings
 * are walked byte by byte: ASCII is escaped where JSON demands it, and the rest goes through a
 * strict UTF-8 check that decides between copying and replacing.
 */
#include "platform/services/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

/// Length of the valid UTF-8 sequence starting at `i`, or 0 when it is not one.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length;
    std::uint32_t code;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0; // continuation byte, overlong lead or beyond U+10FFFF
    }
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 2, then 130, then 8364, which is
        // U+20AC.
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) return 0; // overlong, surrogate
    if (length == 4 && (code < 0x10000 || code > 0x10FFFF)) return 0;
    return length;
}

template <class T>
void appendChars(std::string& out, T value) {
    // Ample for the shortest form of a double or a 64-bit integer, so the result's error code is
    // not examined.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace

void JsonText::appendString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8Length(text, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD"; // U+FFFD
                // Skipping one byte only lets decoding resume at the next valid character: E2 82
                // followed by 'A' gives two replacements and keeps the 'A'.
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xF]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
        ++i;
    }
    out.push_back('"');
}

// Floats have their own overload because widening first would print 0.1f as 0.10000000149011612.
void JsonText::appendNumber(std::string& out, float value) {
    if (!std::isfinite(value))
        out += "null";
    else
        appendChars(out, value);
}

void JsonText::appendNumber(std::string& out, double value) {
    if (!std::isfinite(value))
        out += "null";
    else
        appendChars(out, value);
}

void JsonText::appendNumber(std::string& out, long long value) { appendChars(out, value); }

} // namespace platform
