/*
 * Generates random texts for the value-rule tests from a caller's 64-bit Mersenne Twister engine,
 * so one seed replays the same texts. randomText picks one of twelve kinds with equal chance and
 * builds it from helpers for digit strings in base 10, 8 or 16, numbers spread around a field's
 * range, and inserted blanks. Every draw, including the choice of kind, goes through uniform, so
 * the order of calls fixes the output for a seed.
 */
#include "tests/fields/RandomText.h"

#include <array>

namespace brindlemoor::testing {

// Both bounds are inclusive, as std::uniform_int_distribution makes them; low must not exceed
// high.
std::int64_t uniform(Engine& engine, std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(engine);
}

namespace {

// Uses the first radix characters of the table, so 8 gives 0 to 7 and 16 adds upper-case A to F;
// radix must lie in 1 to 16.
char randomDigit(Engine& engine, int radix = 10) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return kDigits[uniform(engine, 0, radix - 1)];
}

std::string digits(Engine& engine, std::int64_t count, int radix = 10) {
    std::string text;
    for (std::int64_t i = 0; i < count; ++i) text.push_back(randomDigit(engine, radix));
    return text;
}

// A number near the field's range: inside, just outside, or far off.
std::string nearRange(Engine& engine, std::int32_t maximum) {
    // Worked in 64 bits so a maximum near the int32 limit doesn't overflow. For maximum 9999 the
    // span is 20000, giving -20000 to 20000, about a quarter of them inside the field's range.
    const std::int64_t span = std::int64_t{maximum} * 2 + 2;
    return std::to_string(uniform(engine, -span, span));
}

std::string withBlanks(Engine& engine, std::string text) {
    static constexpr char kBlanks[] = {' ', '\t', '\n'};
    const std::int64_t count = uniform(engine, 1, 4);
    for (std::int64_t i = 0; i < count; ++i) {
        // The position runs up to the size inclusive, so a blank can land at either end as well as
        // between characters.
        const auto at = static_cast<std::size_t>(uniform(engine, 0, std::int64_t(text.size())));
        text.insert(at, 1, kBlanks[uniform(engine, 0, 2)]);
    }
    return text;
}

}  // namespace

std::string randomText(Engine& engine, std::int32_t maximum) {
    static const std::array<const char*, 16> kTroublemakers{"1E400",    "-1E400", "&HFFFFFFFFFFFF",
                                                            "&O",       "&H",     "NaN",
                                                            "Infinity", "1D308",  ".",
                                                            "-",        "+",      "",
                                                            "-0",       "&HFFFF", "1e-400",
                                                            "2,5"};
    // Cases 0 to 10 each build one kind; the default takes 11 and returns the empty text.
    switch (uniform(engine, 0, 11)) {
        case 0:
            return std::to_string(uniform(engine, 0, maximum));
        case 1:
            return nearRange(engine, maximum);
        case 2: {  // a fraction, often exactly one half
            const std::string whole = std::to_string(uniform(engine, -5, maximum + 5));
            const std::string fraction =
                uniform(engine, 0, 1) == 0 ? "5" : digits(engine, uniform(engine, 1, 20));
            return whole + "." + fraction;
        }
        case 3: {  // exponent, E or D in either case
            static constexpr char kMarks[] = {'E', 'e', 'D', 'd'};
            std::string text = digits(engine, uniform(engine, 1, 4));
            text += kMarks[uniform(engine, 0, 3)];
            if (uniform(engine, 0, 1) == 0) text += uniform(engine, 0, 1) == 0 ? "-" : "+";
            // Zero to four exponent digits, so texts such as "12E" or "3d-" come up.
            return text + digits(engine, uniform(engine, 0, 4));
        }
        case 4: {  // &H or &O with any number of digits
            const bool hex = uniform(engine, 0, 1) == 0;
            return std::string(hex ? "&H" : "&O") +
                   digits(engine, uniform(engine, 0, 20), hex ? 16 : 8);
        }
        case 5:
            return kTroublemakers[static_cast<std::size_t>(uniform(engine, 0, 15))];
        case 6: {  // a long run of digits, maybe signed, maybe with a point
            std::string text = digits(engine, uniform(engine, 20, 2000));
            if (uniform(engine, 0, 2) == 0) text.insert(0, "-");
            if (uniform(engine, 0, 2) == 0)
                text.insert(static_cast<std::size_t>(uniform(engine, 0, 20)), ".");
            return text;
        }
        case 7:
            return withBlanks(engine, nearRange(engine, maximum));
        case 8: {  // any printable characters
            std::string text;
            for (std::int64_t n = uniform(engine, 1, 12); n > 0; --n)
                text.push_back(static_cast<char>(uniform(engine, 32, 126)));
            return text;
        }
        case 9: {  // a number with something after it
            static const std::array<const char*, 5> kTails{"abc", ",5", " x", "..1", "-3"};
            return nearRange(engine, maximum) +
                   kTails[static_cast<std::size_t>(uniform(engine, 0, 4))];
        }
        case 10:
            return std::string(static_cast<std::size_t>(uniform(engine, 1, 50)), ' ');
        default:
            return "";
    }
}

}  // namespace brindlemoor::testing
