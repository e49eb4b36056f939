#pragma once

#include <string_view>

namespace brindlemoor {

// Reads the number at the start of a box's text the way classic BASIC's Val
// does: blanks, tabs and line feeds are skipped wherever they stand; optional
// sign; digits with at most one "." (whatever the locale); a comma or any
// other character ends the number; exponent E or D in either case; "&H" hex
// and "&O" octal. No number at the start reads as 0. The result is never NaN;
// a value beyond the range of a double reads as +/- infinity and one too small
// to represent as 0.
double ReadNumber(std::string_view text);

}  // namespace brindlemoor
