#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fields/NumberReading.h"
#include "fields/ValueRule.h"

namespace brindlemoor {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Reading {
    std::string text;
    double value;
};

void PrintTo(const Reading& r, std::ostream* out) {
    *out << '"' << r.text << '"';
}

class ReadNumberTest : public ::testing::TestWithParam<Reading> {};

TEST_P(ReadNumberTest, ReadsLikeClassicBasic) {
    const double value = ReadNumber(GetParam().text);
    EXPECT_FALSE(std::isnan(value));
    if (std::isfinite(GetParam().value)) {
        EXPECT_DOUBLE_EQ(value, GetParam().value) << '"' << GetParam().text << '"';
    } else {
        // Exactly: EXPECT_DOUBLE_EQ takes the largest double for infinity.
        EXPECT_EQ(value, GetParam().value) << '"' << GetParam().text << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadNumberTest,
    ::testing::Values(
        // No number at the start reads as 0.
        Reading{"", 0}, Reading{"abc", 0}, Reading{"-", 0}, Reading{".", 0}, Reading{"+", 0},
        Reading{"NaN", 0}, Reading{"Infinity", 0}, Reading{"-0", 0}, Reading{"e5", 0},
        // Plain numbers, signs, a period as the point whatever the locale.
        Reading{"255", 255}, Reading{"+3", 3}, Reading{"-5", -5}, Reading{"12.5", 12.5},
        Reading{".5", 0.5}, Reading{"00012", 12}, Reading{"-0.4", -0.4},
        // Blanks, tabs and line feeds are skipped wherever they stand.
        Reading{"7 7", 77}, Reading{"  -5", -5}, Reading{"\t1\n2", 12}, Reading{"1 . 5", 1.5},
        Reading{"- 5", -5}, Reading{"1 E 2", 100},
        // Reading stops at the first character that can't continue the number.
        Reading{"2,5", 2}, Reading{"1.2.3", 1.2}, Reading{"5abc", 5}, Reading{"3\r4", 3},
        Reading{"1e", 1}, Reading{"1e+", 1}, Reading{"12-3", 12},
        // Exponents, E or D in either case.
        Reading{"1E2", 100}, Reading{"1e-2", 0.01}, Reading{"1D3", 1000}, Reading{"1d+3", 1000},
        Reading{"1D308", 1e308}, Reading{"2.5E-1", 0.25},
        // Beyond a double's range: infinities, or zero when too small.
        Reading{"1E400", kInf}, Reading{"-1E400", -kInf}, Reading{"1E-400", 0},
        Reading{"1E99999999999999999999", kInf}, Reading{"0.0000E99999999", 0},
        // Hexadecimal and octal: 16-bit, then 32-bit two's complement, then the
        // full unsigned value where BASIC would overflow.
        Reading{"&HFF", 255}, Reading{"&hff", 255}, Reading{"&H7FFF", 32767},
        Reading{"&H8000", -32768}, Reading{"&HFFFF", -1}, Reading{"&H10000", 65536},
        Reading{"&HFFFFFFFF", -1}, Reading{"&H7FFFFFFF", 2147483647},
        Reading{"&HFFFFFFFFFFFF", 281474976710655.0}, Reading{"&H1G", 1}, Reading{" & H 1 0", 16},
        Reading{"&O17", 15}, Reading{"&o777", 511}, Reading{"&O177777", -1}, Reading{"&O8", 0},
        Reading{"&H", 0}, Reading{"&O", 0}, Reading{"&", 0}, Reading{"&X12", 0},
        Reading{"-&H10", 0}));

// Builds "prefix" + count x fill + "suffix" (GCC 12 warns falsely on the
// plain operator+ chain).
std::string repeated(const char* prefix, std::size_t count, char fill, const char* suffix = "") {
    std::string text(prefix);
    text.append(count, fill);
    text.append(suffix);
    return text;
}

TEST(ReadNumber, HugeTextsHaveADefinedValue) {
    const std::string digits(1'000'000, '9');
    EXPECT_EQ(ReadNumber(digits), kInf);
    EXPECT_EQ(ReadNumber(repeated("0.", 1'000'000, '0', "1")), 0);
    EXPECT_DOUBLE_EQ(ReadNumber(repeated("1", 300, '0')), 1e300);
    EXPECT_EQ(ReadNumber(repeated("", 10'000, ' ', "42")), 42);
    EXPECT_EQ(ReadNumber(std::string(10'000, ' ')), 0);
    EXPECT_EQ(ReadNumber(repeated("&H", 100'000, 'F')), kInf);
}

TEST(ReadNumber, KeepsTheDigitsThatMatterInLongNumbers) {
    // 2147483 followed by many zeros and a fraction: still just above the maximum.
    EXPECT_GT(ReadNumber("2147483.000001"), 2147483);
    EXPECT_EQ(ReadNumber(repeated("9999.", 2000, '0')), 9999);
    EXPECT_DOUBLE_EQ(ReadNumber(repeated("0.", 900, '0', "5E905")), 5e4);
}

// Long numbers whose value depends on digits far down the text: far too long
// to write out, and built in the test itself, not when the tests are listed,
// so that each of the executable's runs doesn't pay for megabytes of text.
struct LongReading {
    const char* label;
    // The text: head, then `zeros` zeros, then tail.
    const char* head;
    std::size_t zeros;
    const char* tail;
    std::optional<double> value;  // strtod's reading of the text when not given
    bool exact = true;            // or within four ulps
    // What a field with maximum 9999 gets, where the row says.
    std::optional<std::int32_t> roundedAt9999 = std::nullopt;

    std::string text() const { return repeated(head, zeros, '0', tail); }
};

void PrintTo(const LongReading& r, std::ostream* out) {
    *out << r.label << " (" << std::strlen(r.head) + r.zeros + std::strlen(r.tail)
         << " characters)";
}

// The value exactly halfway between 12.5 and the next double up: a correctly
// rounded reading takes it down to 12.5 (the even one), and anything the
// least bit above it up to the next double.
constexpr const char* kExactlyHalfway = "12.50000000000000088817841970012523233890533447265625";

const LongReading kLongReadings[] = {
    {"HalfwayFarDownRoundsToEven", kExactlyHalfway, 900, "", 12.5, true, 12},
    // The difference reaches the field: the text is above twelve and a half.
    {"ADigitFarBeyondThePrecisionDecides", kExactlyHalfway, 900, "1", std::nullopt, true, 13},
    // The same with the tail among the integer digits.
    {"ADigitFarDownAmongIntegerDigitsDecides", "9007199254740993", 900, "1", std::nullopt},
    // 0.(ten million zeros)1 times 10 to the 10000100th is 1E99.
    {"AnExponentMakesUpForLeadingZeros", "0.", 10'000'000, "1E10000100", 1e99, false},
    {"OneExponentDigitMoreIsInfinite", "0.", 10'000'000, "1E100001000",
     std::numeric_limits<double>::infinity()},
};

class ReadNumberLongTextTest : public ::testing::TestWithParam<LongReading> {};

TEST_P(ReadNumberLongTextTest, EveryDigitCounts) {
    const LongReading& r = GetParam();
    const std::string text = r.text();
    const double value = ReadNumber(text);
    const double expected = r.value.value_or(std::strtod(text.c_str(), nullptr));
    if (r.exact) {
        EXPECT_EQ(value, expected);
    } else {
        EXPECT_DOUBLE_EQ(value, expected);
    }
    if (r.roundedAt9999) {
        EXPECT_EQ(RoundToField(value, 9999), *r.roundedAt9999);
        // Above twelve and a half exactly when it rounds up.
        EXPECT_EQ(value > 12.5, *r.roundedAt9999 == 13);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadNumberLongTextTest, ::testing::ValuesIn(kLongReadings),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace brindlemoor
