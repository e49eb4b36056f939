// Any text read as a number: never NaN, blanks don't matter, and the decimal
// form agrees exactly with the C library's correctly rounded conversion.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fields/NumberReading.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string withoutBlanks(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (!isBlank(c)) out.push_back(c);
    }
    return out;
}

// The longest prefix of the form sign, digits, point, digits, exponent, cut
// out the slow and obvious way and converted by strtod. D is BASIC's double
// exponent and means E; an exponent marker without digits is not part of it.
double referenceDecimal(const std::string& s) {
    std::size_t i = 0;
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
    bool anyDigit = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            anyDigit = true;
            number += s[i];
        } else if (s[i] == '.' && !point) {
            point = true;
            number += '.';
        } else {
            break;
        }
    }
    if (!anyDigit) return 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::string exponent = "e";
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
        const std::size_t firstDigit = j;
        while (j < s.size() && isDigit(s[j])) exponent += s[j++];
        if (j > firstDigit) number += exponent;
    }
    const double value = std::strtod(number.c_str(), nullptr);
    return value == 0 ? 0.0 : value;
}

int radixDigit(char c, int radix) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < radix ? value : -1;
}

// &H and &O: 16-bit, then 32-bit two's complement, beyond that the plain
// (approximate) magnitude.
void checkRadix(const std::string& s, double value) {
    if (s.size() < 2 || !(s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        if (value != 0) std::abort();
        return;
    }
    const int radix = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
    std::uint64_t exact = 0;
    bool large = false;
    for (std::size_t i = 2; i < s.size() && radixDigit(s[i], radix) >= 0; ++i) {
        if (exact > 0xFFFFFFFFu) large = true;
        if (!large)
            exact = exact * static_cast<std::uint64_t>(radix) +
                    static_cast<std::uint64_t>(radixDigit(s[i], radix));
    }
    if (large || exact > 0xFFFFFFFFu) {
        if (!(value > 4294967295.0)) std::abort();
    } else if (exact > 0xFFFFu) {
        if (value != static_cast<std::int32_t>(static_cast<std::uint32_t>(exact))) std::abort();
    } else if (value != static_cast<std::int16_t>(static_cast<std::uint16_t>(exact))) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = brindlemoor::ReadNumber(text);
    if (std::isnan(value)) std::abort();
    if (value == 0 && std::signbit(value)) std::abort();  // no "-0"

    // Blanks, tabs and line feeds are skipped wherever they stand.
    const std::string compact = withoutBlanks(text);
    if (brindlemoor::ReadNumber(compact) != value) std::abort();

    if (!compact.empty() && compact[0] == '&') {
        checkRadix(compact, value);
    } else {
        const double expected = referenceDecimal(compact);
        if (value != expected) {
            std::fprintf(stderr, "read %.17g, strtod gives %.17g\n", value, expected);
            std::abort();
        }
    }
    return 0;
}
