#include "ui/platform/FontConfigWarmUp.h"

// Windows draws text without fontconfig, and its font list comes from the
// system when Qt first asks: there is no configuration to load ahead.

namespace brindlemoor {

FontConfigWarmUp::FontConfigWarmUp() = default;

FontConfigWarmUp::~FontConfigWarmUp() = default;

void FontConfigWarmUp::wait() {}

}  // namespace brindlemoor
