#pragma once
#include <string>

#include "tools/artgen/output.h"

namespace artgen {

// Renders bitmap fonts 1-6 into dat/art/font/ and returns their FONT lines.
std::string WriteFonts(Output& out);

}  // namespace artgen
