#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "fields/FieldTable.h"

namespace brindlemoor::testing {

struct HostileText {
    const char* label;
    std::function<std::string()> make;
    // A megabyte is pasted into one box of each kind only: every paste is
    // read a few times over, and the tests also run unoptimised under the
    // sanitizers.
    bool megabyte = false;
};

// One box of each maximum and encoding, and a stat with its second copy.
constexpr Box kOneBoxOfEachKind[] = {Box::txtLevel, Box::txtExpP, Box::txtHPR, Box::txtIQ};

inline std::vector<Box> boxesFor(const HostileText& text) {
    if (text.megabyte) return {std::begin(kOneBoxOfEachKind), std::end(kOneBoxOfEachKind)};
    std::vector<Box> all;
    for (const FieldRow& row : fieldTable()) all.push_back(row.box);
    return all;
}

inline void PrintTo(const HostileText& h, std::ostream* out) {
    *out << h.label;
}

inline std::string repeated(std::size_t count, char c, const std::string& tail = "") {
    std::string text(count, c);
    return text + tail;
}

constexpr std::size_t kMegabyte = 1 << 20;
// Long enough for every long-text path of the number reading (hundreds of
// significant digits, thousands of leading zeros).
constexpr std::size_t kLong = 64 << 10;

// The texts, from the worst a paste can bring to the classic troublemakers.
inline const HostileText kHostileTexts[] = {
    {"MegabyteOfDigits", [] { return repeated(kMegabyte, '9'); }, true},
    {"MegabyteOfDigitsBroughtBackByItsExponent",
     [] { return repeated(kMegabyte, '1', "E-1048570"); }, true},
    {"LongRunOfZerosThenOne", [] { return "0." + repeated(kLong, '0', "1"); }},
    {"LongRunOfMinusSigns", [] { return repeated(kLong, '-'); }},
    {"LongRunOfHexDigits", [] { return "&H" + repeated(kLong, 'F'); }},
    {"LongRunOfBlanksAroundADigit",
     [] { return repeated(kLong, ' ', "7") + repeated(kLong, '\t'); }},
    {"TenThousandBlanks", [] { return repeated(10'000, ' '); }},
    {"OverflowingExponent", [] { return std::string("1E400"); }},
    {"NegativeOverflowingExponent", [] { return std::string("-1E400"); }},
    {"LongHex", [] { return std::string("&HFFFFFFFFFFFF"); }},
    {"OctalPrefixAlone", [] { return std::string("&O"); }},
    {"HexPrefixAlone", [] { return std::string("&H"); }},
    {"NaN", [] { return std::string("NaN"); }},
    {"Infinity", [] { return std::string("Infinity"); }},
    {"DoubleExponent", [] { return std::string("1D308"); }},
    {"LonePoint", [] { return std::string("."); }},
    {"LoneMinus", [] { return std::string("-"); }},
    {"NulBytes",
     [] {
         return std::string(
             "1\0"
             "2",
             3);
     }},
    {"FullWidthDigits", [] { return std::string("\xEF\xBC\x91\xEF\xBC\x92"); }},
    {"ControlCharacters", [] { return std::string("\r\n\x1B[2J5"); }},
    {"HugeNegativeHex", [] { return std::string("-&HFFFFFFFF"); }},
    {"JustBelowHalf", [] { return "254.4" + repeated(1000, '9'); }},
};

}  // namespace brindlemoor::testing
