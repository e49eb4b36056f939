/*
 * Turns a field's integer value into the text its box shows.
 */
#include "fields/DisplayText.h"

namespace brindlemoor {

std::string DisplayText(std::int64_t value) {
    return std::to_string(value);
}

}  // namespace brindlemoor
