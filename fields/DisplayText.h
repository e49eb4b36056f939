#pragma once

#include <cstdint>
#include <string>

namespace brindlemoor {

// Plain decimal, no blanks or grouping, "-" for negatives: "0", "255", "-1".
std::string DisplayText(std::int64_t value);

}  // namespace brindlemoor
