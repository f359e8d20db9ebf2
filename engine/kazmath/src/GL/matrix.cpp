/*
 * Applies matrix operations in place to the top of whichever of three stacks the current-stack
 * pointer selects. Pushing duplicates that top so that a later pop brings back the earlier matrix,
 * while transforms multiply into it from the right. Reading a matrix or a depth by mode picks its
 * stack directly and leaves the selection alone. The stacks, the pointer and the set-up flag are
 * globals without locking, so every caller shares one selection.
 */
#include "kazmath/GL/matrix.h"

#include "kazmath/GL/mat4stack.h"
#include "kazmath/vec3.h"
#include "platform/CCPlatformMacros.h"

namespace {

km_mat4_stack modelview_matrix_stack;
km_mat4_stack projection_matrix_stack;
km_mat4_stack texture_matrix_stack;
km_mat4_stack* current_stack = nullptr;
bool initialized = false;

void lazyInitialize() {
    if (initialized) {
        return;
    }
    kmMat4 identity;
    kmMat4Identity(&identity);

    km_mat4_stack_initialize(&modelview_matrix_stack);
    km_mat4_stack_initialize(&projection_matrix_stack);
    km_mat4_stack_initialize(&texture_matrix_stack);

    current_stack = &modelview_matrix_stack;
    initialized = true;

    // With this first matrix the depth starts at 1, so a load or multiply finds a top at once. If
    // it is popped as well, set-up does not run again and even a push fails in topOf, until
    // kmGLFreeAll resets the flag.
    km_mat4_stack_push(&modelview_matrix_stack, &identity);
    km_mat4_stack_push(&projection_matrix_stack, &identity);
    km_mat4_stack_push(&texture_matrix_stack, &identity);
}

km_mat4_stack* stackForMode(kmGLEnum mode) {
    switch (mode) {
    case KM_GL_MODELVIEW:
        return &modelview_matrix_stack;
    case KM_GL_PROJECTION:
        return &projection_matrix_stack;
    case KM_GL_TEXTURE:
        return &texture_matrix_stack;
    default:
        return nullptr;
    }
}

kmMat4* topOf(km_mat4_stack* stack) {
    kmMat4* top = stack->top;
    CCAssert(top, "The matrix stack is empty");
    return top;
}

} // namespace

// Also works before set-up or twice in a row: the global stacks start zeroed, a release nulls
// their storage, and free accepts null. The selected mode is lost.
void kmGLFreeAll(void) {
    km_mat4_stack_release(&modelview_matrix_stack);
    km_mat4_stack_release(&projection_matrix_stack);
    km_mat4_stack_release(&texture_matrix_stack);
    initialized = false;
    current_stack = nullptr;
}

void kmGLPushMatrix(void) {
    lazyInitialize();
    // Copied first: the push may move the storage the top lives in.
    const kmMat4 top = *topOf(current_stack);
    km_mat4_stack_push(current_stack, &top);
}

void kmGLPopMatrix(void) {
    CCAssert(initialized, "Cannot Pop empty matrix stack");
    km_mat4_stack_pop(current_stack);
}

void kmGLMatrixMode(kmGLEnum mode) {
    lazyInitialize();
    km_mat4_stack* stack = stackForMode(mode);
    CCAssert(stack, "Invalid matrix mode specified");
    current_stack = stack;
}

void kmGLLoadIdentity(void) {
    lazyInitialize();
    kmMat4Identity(topOf(current_stack));
}

void kmGLLoadMatrix(const kmMat4* pIn) {
    if (pIn == nullptr) {
        return;
    }
    lazyInitialize();
    kmMat4Assign(topOf(current_stack), pIn);
}

void kmGLMultMatrix(const kmMat4* pIn) {
    if (pIn == nullptr) {
        return;
    }
    lazyInitialize();
    kmMat4* top = topOf(current_stack);
    kmMat4Multiply(top, top, pIn);
}

// The newest transform reaches a vertex first. After kmGLScalef(2, 2, 2) and then
// kmGLTranslatef(3, 0, 0) on an identity, the origin moves to x = 3 and is then doubled to x = 6.
void kmGLTranslatef(float x, float y, float z) {
    lazyInitialize();
    kmMat4 translation;
    kmMat4Translation(&translation, x, y, z);
    kmMat4* top = topOf(current_stack);
    kmMat4Multiply(top, top, &translation);
}

void kmGLRotatef(float angle, float x, float y, float z) {
    lazyInitialize();
    kmVec3 axis;
    kmVec3Fill(&axis, x, y, z);
    kmMat4 rotation;
    kmMat4RotationAxisAngle(&rotation, &axis, kmDegreesToRadians(angle));
    kmMat4* top = topOf(current_stack);
    kmMat4Multiply(top, top, &rotation);
}

void kmGLScalef(float x, float y, float z) {
    lazyInitialize();
    kmMat4 scaling;
    kmMat4Scaling(&scaling, x, y, z);
    kmMat4* top = topOf(current_stack);
    kmMat4Multiply(top, top, &scaling);
}

void kmGLGetMatrix(kmGLEnum mode, kmMat4* pOut) {
    if (pOut == nullptr) {
        return;
    }
    lazyInitialize();
    km_mat4_stack* stack = stackForMode(mode);
    if (stack == nullptr) {
        return;
    }
    kmMat4Assign(pOut, topOf(stack));
}

int kmGLCurrentStackDepth(void) {
    return initialized ? current_stack->item_count : -1;
}

int kmGLStackDepth(kmGLEnum mode) {
    km_mat4_stack* stack = stackForMode(mode);
    // The flag has to be tested too, because stackForMode returns the address of a global even
    // before set-up, when its count of 0 would look like an emptied stack.
    return initialized && stack != nullptr ? stack->item_count : -1;
}
