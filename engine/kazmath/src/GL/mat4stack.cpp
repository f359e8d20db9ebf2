#include "kazmath/GL/mat4stack.h"

#include "platform/CCPlatformMacros.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kInitialCapacity = 30;
constexpr int kIncrement = 50;

kmMat4* allocateMatrices(int count) {
    kmMat4* storage = static_cast<kmMat4*>(std::malloc(sizeof(kmMat4) * static_cast<size_t>(count)));
    CCAssert(storage, "Out of memory for the matrix stack");
    return storage;
}

} // namespace

void km_mat4_stack_initialize(km_mat4_stack* stack) {
    stack->stack = allocateMatrices(kInitialCapacity);
    stack->capacity = kInitialCapacity;
    stack->item_count = 0;
    stack->top = nullptr;
}

void km_mat4_stack_push(km_mat4_stack* stack, const kmMat4* item) {
    stack->top = &stack->stack[stack->item_count];
    kmMat4Assign(stack->top, item);
    stack->item_count++;

    // Grow as soon as the last slot is taken, so that a free slot is always there.
    if (stack->item_count >= stack->capacity) {
        const int oldCapacity = stack->capacity;
        kmMat4* grown = allocateMatrices(oldCapacity + kIncrement);
        std::memcpy(grown, stack->stack, sizeof(kmMat4) * static_cast<size_t>(oldCapacity));
        std::free(stack->stack);
        stack->stack = grown;
        stack->capacity = oldCapacity + kIncrement;
        stack->top = &stack->stack[stack->item_count - 1];
    }
}

void km_mat4_stack_pop(km_mat4_stack* stack) {
    const int item_count = stack->item_count;
    CCAssert(item_count, "Cannot pop an empty stack");
    stack->item_count--;
    // An emptied stack has no top: pointing before the storage would hand out a wild pointer.
    stack->top = stack->item_count > 0 ? &stack->stack[stack->item_count - 1] : nullptr;
}

void km_mat4_stack_release(km_mat4_stack* stack) {
    std::free(stack->stack);
    stack->stack = nullptr;
    stack->top = nullptr;
    stack->item_count = 0;
    stack->capacity = 0;
}
