#ifndef KAZMATH_GL_MATRIX_H
#define KAZMATH_GL_MATRIX_H

#include "kazmath/mat4.h"

// Fixed-function-style matrix stacks of the renderer (main thread only). Every call but kmGLPopMatrix and
// kmGLFreeAll first sets the three stacks up when needed, each holding an identity, model-view current.

typedef unsigned int kmGLEnum;

#define KM_GL_MODELVIEW 0x1700
#define KM_GL_PROJECTION 0x1701
#define KM_GL_TEXTURE 0x1702

// Releases the three stacks; the next call sets them up again.
void kmGLFreeAll(void);
void kmGLPushMatrix(void);
void kmGLPopMatrix(void);
void kmGLMatrixMode(kmGLEnum mode);
void kmGLLoadIdentity(void);
// A null matrix is ignored (nothing is set up or changed); likewise for kmGLMultMatrix and a null pOut of
// kmGLGetMatrix.
void kmGLLoadMatrix(const kmMat4* pIn);
// top = top × pIn.
void kmGLMultMatrix(const kmMat4* pIn);
void kmGLTranslatef(float x, float y, float z);
// Angle in degrees about the axis (x, y, z).
void kmGLRotatef(float angle, float x, float y, float z);
void kmGLScalef(float x, float y, float z);
// Copies the top of the given mode's stack (not necessarily the current one); an unknown mode leaves pOut as
// it is.
void kmGLGetMatrix(kmGLEnum mode, kmMat4* pOut);

// Number of matrices on the current stack, or -1 before the stacks are set up. Lets callers that must never
// stop the program (script bindings) check before a pop or a use of an emptied stack.
int kmGLCurrentStackDepth(void);
// The same for the stack of the given mode; -1 also for an unknown mode.
int kmGLStackDepth(kmGLEnum mode);

#endif
