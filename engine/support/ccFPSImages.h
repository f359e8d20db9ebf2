#ifndef ENGINE_SUPPORT_CCFPSIMAGES_H
#define ENGINE_SUPPORT_CCFPSIMAGES_H

namespace engine {

// The statistics digits: a 256 x 32 RGBA PNG with 12 x 32 cells for ".", "/", "0" .. "9" from x = 0,
// white on transparent. Made by tools/fps_images/make_fps_images.py.
extern const unsigned char cc_fps_images_png[];
extern const unsigned int ccFpsImagesLength;

} // namespace engine

#endif
