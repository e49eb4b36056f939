// Long numbers whose value depends on digits far down the text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "fields/NumberReading.h"
#include "fields/ValueRule.h"

namespace brindlemoor {
namespace {

// The value exactly halfway between 12.5 and the next double up: a correctly
// rounded reading takes it down to 12.5 (the even one), and anything the
// least bit above it up to the next double.
const std::string kHalfwayAbove12_5 = "12.50000000000000088817841970012523233890533447265625";

TEST(ReadNumberLongText, ADigitFarBeyondThePrecisionStillDecidesTheRounding) {
    const std::string exactlyHalfway = kHalfwayAbove12_5 + std::string(900, '0');
    const std::string justAbove = exactlyHalfway + "1";
    EXPECT_EQ(ReadNumber(exactlyHalfway), 12.5);
    EXPECT_EQ(ReadNumber(justAbove), std::strtod(justAbove.c_str(), nullptr));
    EXPECT_GT(ReadNumber(justAbove), 12.5);
    // The difference reaches the field: the text is above twelve and a half.
    EXPECT_EQ(RoundToField(ReadNumber(justAbove), 9999), 13);
    EXPECT_EQ(RoundToField(ReadNumber(exactlyHalfway), 9999), 12);

    // The same with the tail among the integer digits.
    const std::string bigHalfway = "9007199254740993" + std::string(900, '0');
    EXPECT_EQ(ReadNumber(bigHalfway + "1"), std::strtod((bigHalfway + "1").c_str(), nullptr));
}

TEST(ReadNumberLongText, AnExponentMakesUpForAnyNumberOfLeadingZeros) {
    // 0.(ten million zeros)1 times 10 to the 10000100th is 1E99.
    std::string text = "0.";
    text.append(10'000'000, '0');
    text += "1E10000100";
    EXPECT_DOUBLE_EQ(ReadNumber(text), 1e99);
    EXPECT_EQ(ReadNumber(text + "0"), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace brindlemoor
