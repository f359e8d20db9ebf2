#ifndef ENGINE_SUPPORT_TRANSFORMUTILS_H
#define ENGINE_SUPPORT_TRANSFORMUTILS_H

#include "cocoa/CCAffineTransform.h"

namespace engine {

// Writes the 2D transform as a column-major 4x4 GL matrix (z passes through unchanged).
void CGAffineToGL(const CCAffineTransform* t, float* m);

} // namespace engine

#endif
