#ifndef ENGINE_SPRITE_NODES_CCSPRITEDRAWBATCH_H
#define ENGINE_SPRITE_NODES_CCSPRITEDRAWBATCH_H

#include "ccTypes.h"
#include "platform/CCGL.h"

namespace engine {

class CCGLProgram;
class CCNode;
class CCSprite;

// Draws runs of plain sprites that are siblings as one draw call. A node's children loop asks whether a child
// may join (a CCSprite itself, not a subclass, with no children, no active grid, a texture and the standard
// sprite program); while such a child is visited its draw only records its quad, and the loop flushes the
// run before anything else of its own is visited or drawn and when it ends. Between two joining children
// nothing but their own visits runs, so no other draw, state change, uniform or read can come in between and
// the picture stays as if each had drawn itself. Quads are taken to clip space on the CPU, with the product
// of the projection and model-view matrices each sprite's own draw would have used, and drawn with identity
// matrices; a new texture, program or blend function starts a new run. Main thread only.
class CCSpriteDrawBatch {
public:
    // On by default; off, every sprite draws itself (the tests draw frames both ways).
    static void setEnabled(bool enabled);
    static bool isEnabled();

    // Whether the child, about to be visited by its parent's children loop, may leave its draw to the run.
    static bool canJoin(CCNode* child);
    // Visits a child that canJoin accepted, its draw recording its quad.
    static void visitJoining(CCNode* child);
    // Draws the recorded run, if any.
    static void flush() {
        if (s_pendingQuads != 0) {
            drawPending();
        }
    }

    // From CCSprite::draw: whether the sprite being drawn records its quad instead of drawing.
    static bool isRecording() { return s_recording; }
    // Records the quad (node space) under the current matrices.
    static void record(const ccV3F_C4B_T2F_Quad& quad, GLuint texture, CCGLProgram* program,
                       const ccBlendFunc& blend);

private:
    static void drawPending();

    static bool s_recording;
    static unsigned int s_pendingQuads;
};

} // namespace engine

#endif
