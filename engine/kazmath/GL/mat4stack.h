#ifndef KAZMATH_GL_MAT4STACK_H
#define KAZMATH_GL_MAT4STACK_H

#include "kazmath/mat4.h"

// A growable stack of matrices. It always keeps at least one free slot and never shrinks.
struct km_mat4_stack {
    int capacity;   // matrices the storage holds
    int item_count; // matrices on the stack
    kmMat4* top;    // topmost matrix; null while the stack is empty
    kmMat4* stack;  // malloc'd storage of capacity matrices
};

void km_mat4_stack_initialize(km_mat4_stack* stack);
void km_mat4_stack_push(km_mat4_stack* stack, const kmMat4* item);
// Popping an empty stack is a programming error and stops the program.
void km_mat4_stack_pop(km_mat4_stack* stack);
void km_mat4_stack_release(km_mat4_stack* stack);

#endif
