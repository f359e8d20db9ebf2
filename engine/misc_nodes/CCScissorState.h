#ifndef ENGINE_MISC_NODES_CCSCISSORSTATE_H
#define ENGINE_MISC_NODES_CCSCISSORSTATE_H

#include "cocoa/CCGeometry.h"
#include "platform/CCGL.h"

namespace engine {

// The scissor test and box a scissor-clipping visit changes, read before it and put back after it.
class CCScissorState {
public:
    // Scissors to the rectangle given in the current model-view space, mapped to framebuffer pixels through
    // the model-view, projection and viewport in force (so it holds inside grids and render textures at
    // any window size), and kept inside a box already in force.
    static CCScissorState clipTo(const CCRect& rectInNodeSpace);
    void restore() const;

    // The rectangle's bounds in pixels of the bound framebuffer: x, y, width, height.
    static void boxInFramebuffer(const CCRect& rectInNodeSpace, GLint box[4]);

private:
    GLboolean m_bEnabled = GL_FALSE;
    GLint m_box[4] = {0, 0, 0, 0};
};

} // namespace engine

#endif
