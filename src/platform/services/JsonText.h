#pragma once
// JsonText: the little JSON writing the analytics log needs: strings with proper escaping
// and numbers JSON can hold. Any thread.
//
// Strings: quote, backslash and control characters are escaped; bytes that are not valid
// UTF-8 become U+FFFD, so every line written is valid JSON whatever the game passed in.
// Numbers: the shortest text that reads back as the same float; NaN and infinities, which
// JSON has no words for, are written as null.

#include <string>
#include <string_view>

namespace platform {

class JsonText {
public:
    static void appendString(std::string& out, std::string_view text);
    static void appendNumber(std::string& out, float value);
    static void appendNumber(std::string& out, double value);
    static void appendNumber(std::string& out, long long value);
};

} // namespace platform
