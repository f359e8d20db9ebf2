#ifndef ENGINE_SPRITE_NODES_CCSPRITEDRAWBATCH_H
#define ENGINE_SPRITE_NODES_CCSPRITEDRAWBATCH_H

#include "ccTypes.h"
#include "platform/CCGL.h"

namespace engine {

class CCGLProgram;
struct CCAffineTransform;

// Draws runs of plain sprites that are siblings as one draw call. A node's children loop hands each child
// that is a CCSprite itself (not a subclass) to CCSprite::visitIntoDrawBatch, which joins the run when the
// sprite has no children, grid or camera, a texture and the standard sprite program; the loop flushes the run
// before anything else of its own is visited or drawn and when it ends. Between two joining siblings nothing
// but their own visits runs, so no other draw, state change, uniform or read can come in between and the
// picture stays as if each had drawn itself. Each quad is taken to clip space on the CPU with the same
// products, in the same order, as the sprite's own visit and draw (and the vertex shader) would make, and the
// run is drawn with identity matrices; a new texture, program or blend function starts a new run. Main
// thread only.
class CCSpriteDrawBatch {
public:
    // On by default; off, every sprite draws itself (the tests draw frames both ways).
    static void setEnabled(bool enabled);
    static bool isEnabled() { return s_enabled; }

    // Draws the recorded run, if any.
    static void flush() {
        if (s_pendingQuads != 0) {
            drawPending();
        }
    }

    // Records a sprite's quad (node space) under the current matrices and its transform to its parent.
    static void record(const ccV3F_C4B_T2F_Quad& quad, const CCAffineTransform& toParent, float vertexZ,
                       GLuint texture, CCGLProgram* program, const ccBlendFunc& blend);

    // Forgets the buffer objects, deleting them when the context is still there.
    static void purge(bool deleteBuffers);

private:
    static void drawPending();

    static bool s_enabled;
    static unsigned int s_pendingQuads;
};

} // namespace engine

#endif
