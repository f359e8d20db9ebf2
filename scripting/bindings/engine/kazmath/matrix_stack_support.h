#ifndef SCRIPTING_BINDINGS_ENGINE_KAZMATH_MATRIX_STACK_SUPPORT_H
#define SCRIPTING_BINDINGS_ENGINE_KAZMATH_MATRIX_STACK_SUPPORT_H

// The matrix-stack calls as scripts make them. For native callers the matrix library stops the program
// on a pop of an empty stack, an unknown mode or the use of a stack emptied by pops; a script cannot be
// allowed to do that, so such calls do nothing here. A stack that is not set up yet (depth -1) is set
// up by the call as usual.

#include "kazmath/GL/matrix.h"

inline bool toluafix_kmGLCurrentStackUsable() {
    return kmGLCurrentStackDepth() != 0;
}

inline void toluafix_kmGLPushMatrix(void) {
    if (toluafix_kmGLCurrentStackUsable())
        kmGLPushMatrix();
}

inline void toluafix_kmGLPopMatrix(void) {
    if (kmGLCurrentStackDepth() > 0)
        kmGLPopMatrix();
}

inline void toluafix_kmGLMatrixMode(kmGLEnum mode) {
    if (mode == KM_GL_MODELVIEW || mode == KM_GL_PROJECTION || mode == KM_GL_TEXTURE)
        kmGLMatrixMode(mode);
}

inline void toluafix_kmGLLoadIdentity(void) {
    if (toluafix_kmGLCurrentStackUsable())
        kmGLLoadIdentity();
}

inline void toluafix_kmGLLoadMatrix(const kmMat4* pIn) {
    if (toluafix_kmGLCurrentStackUsable())
        kmGLLoadMatrix(pIn);
}

inline void toluafix_kmGLMultMatrix(const kmMat4* pIn) {
    if (toluafix_kmGLCurrentStackUsable())
        kmGLMultMatrix(pIn);
}

inline void toluafix_kmGLTranslatef(float x, float y, float z) {
    if (toluafix_kmGLCurrentStackUsable())
        kmGLTranslatef(x, y, z);
}

inline void toluafix_kmGLRotatef(float angle, float x, float y, float z) {
    if (toluafix_kmGLCurrentStackUsable())
        kmGLRotatef(angle, x, y, z);
}

inline void toluafix_kmGLScalef(float x, float y, float z) {
    if (toluafix_kmGLCurrentStackUsable())
        kmGLScalef(x, y, z);
}

inline void toluafix_kmGLGetMatrix(kmGLEnum mode, kmMat4* pOut) {
    if (kmGLStackDepth(mode) != 0)
        kmGLGetMatrix(mode, pOut);
}

#endif
