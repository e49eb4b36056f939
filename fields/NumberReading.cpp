#include "fields/NumberReading.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace brindlemoor {
namespace {

// Walks the text with blanks, tabs and line feeds skipped wherever they stand.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // The next character that counts, or '\0' at the end.
    char peek() {
        while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    void advance() { ++pos_; }

  private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

    std::string_view text_;
    std::size_t pos_ = 0;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int digitValue(char c, int radix) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < radix ? value : -1;
}

// "&H" and "&O" forms, as classic BASIC reads them: a value that fits in 16
// bits is a 16-bit two's complement number (&HFFFF is -1, &H8000 is -32768),
// one that fits in 32 bits a 32-bit one (&HFFFFFFFF is -1, &H10000 is 65536).
// Where BASIC would stop with an overflow, we read the digits' full unsigned
// value instead, which the limits then bring back into range. Reading stops
// at the first character that is not a digit of the radix; no digits read 0.
double readRadix(Scanner& in, int radix) {
    std::uint64_t exact = 0;
    bool overflow = false;
    double approximate = 0;
    for (int digit; (digit = digitValue(in.peek(), radix)) >= 0; in.advance()) {
        approximate = approximate * radix + digit;
        if (exact > (std::numeric_limits<std::uint64_t>::max() - digit) / radix) overflow = true;
        exact = exact * radix + static_cast<std::uint64_t>(digit);
    }
    if (overflow || exact > 0xFFFFFFFFu) return approximate;
    if (exact > 0xFFFFu) return static_cast<std::int32_t>(static_cast<std::uint32_t>(exact));
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(exact));
}

// More significant digits than any double or halfway point between two has;
// beyond them only the decimal point and whether a dropped digit was nonzero
// matter.
constexpr std::size_t kMaxDigits = 800;
// Exponents beyond this overflow or underflow any double anyway.
constexpr long kExponentLimit = 1'000'000;
// The exponent as written is read this far, beyond the count of leading
// zeros any text can hold, so it can still make up for them
// ("0.000...1E10000000"), and far from where the scale could overflow.
constexpr long kExponentReadLimit = std::numeric_limits<long>::max() / 100;

double readDecimal(Scanner& in) {
    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-') {
        negative = in.peek() == '-';
        in.advance();
    }

    // Significant digits as an integer; scale is the power of ten it's worth.
    std::string digits;
    long scale = 0;
    bool anyDigit = false;
    bool seenPoint = false;
    bool droppedNonZero = false;
    for (char c = in.peek();; c = in.peek()) {
        if (isDigit(c)) {
            anyDigit = true;
            if (digits.empty() && c == '0') {
                if (seenPoint) --scale;  // leading zero after the point
            } else if (digits.size() < kMaxDigits) {
                digits.push_back(c);
                if (seenPoint) --scale;
            } else {
                if (!seenPoint) ++scale;  // integer digit beyond the precision kept
                droppedNonZero = droppedNonZero || c != '0';
            }
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        in.advance();
    }
    if (!anyDigit) return 0;
    // A nonzero digit past those kept puts the value above what the kept
    // digits say, maybe past a halfway point between two doubles; one more
    // digit 1 below the kept ones keeps the rounding on the right side.
    if (droppedNonZero) {
        digits.push_back('1');
        --scale;
    }

    const char marker = in.peek();
    if (marker == 'E' || marker == 'e' || marker == 'D' || marker == 'd') {
        in.advance();
        bool negativeExponent = false;
        if (in.peek() == '+' || in.peek() == '-') {
            negativeExponent = in.peek() == '-';
            in.advance();
        }
        long exponent = 0;
        for (; isDigit(in.peek()); in.advance()) {
            if (exponent < kExponentReadLimit) exponent = exponent * 10 + (in.peek() - '0');
        }
        scale += negativeExponent ? -exponent : exponent;
    }
    if (digits.empty()) return 0;  // only zeros

    if (scale > kExponentLimit) scale = kExponentLimit;
    if (scale < -kExponentLimit) scale = -kExponentLimit;
    const std::string number = digits + "e" + std::to_string(scale);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: the magnitude's order decides.
        const bool huge = static_cast<long>(digits.size()) + scale > 0;
        value = huge ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

}  // namespace

double ReadNumber(std::string_view text) {
    Scanner in(text);
    if (in.peek() == '&') {
        in.advance();
        const char kind = in.peek();
        in.advance();
        if (kind == 'H' || kind == 'h') return readRadix(in, 16);
        if (kind == 'O' || kind == 'o') return readRadix(in, 8);
        return 0;
    }
    const double value = readDecimal(in);
    return value == 0 ? 0.0 : value;  // no "-0"
}

}  // namespace brindlemoor
