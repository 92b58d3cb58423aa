#pragma once
// The OA windows place their controls in twips, as their layouts were drawn.
#include "platform/screenunits.h"

namespace oa_files {
inline int px(double twips) { return platform::twipsToPixelsX(twips); }
inline int py(double twips) { return platform::twipsToPixelsY(twips); }
} // namespace oa_files
