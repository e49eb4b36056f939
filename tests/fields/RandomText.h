#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace brindlemoor::testing {

using Engine = std::mt19937_64;

// Texts a user might type or paste into a box: plain and out-of-range
// numbers, halves, exponents, &H and &O forms, blanks in odd places, trailing
// junk, long runs of digits and the classic troublemakers ("NaN", "1E400").
std::string randomText(Engine& engine, std::int32_t maximum);

// A uniformly chosen integer in [low, high].
std::int64_t uniform(Engine& engine, std::int64_t low, std::int64_t high);

}  // namespace brindlemoor::testing
