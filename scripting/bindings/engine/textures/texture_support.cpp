/*
 * Checks the positions and counts a script passes to a texture atlas's quad operations before the
 * engine gets them. Each wrapper reads the atlas's capacity or quad count afresh, calls require
 * with the stack position of the argument to blame, and forwards the call only when every check
 * has passed, so a refused call leaves the atlas as it was. The values are unsigned, so ranges are
 * tested by subtracting from a bound already checked rather than by adding, which could wrap.
 */
#include "bindings/engine/textures/texture_support.h"

using engine::CCTextureAtlas;
using engine::ccV3F_C4B_T2F_Quad;

namespace {

// Raises the range error at argument narg unless ok.
void require(lua_State* L, bool ok, int narg, const char* name) {
    if (!ok)
        toluafix_indexError(L, narg, name);
}

} // namespace

void toluafix_CCTextureAtlas_updateQuad(CCTextureAtlas* self, lua_State* L, ccV3F_C4B_T2F_Quad* quad,
                                        unsigned int index) {
    // The bound is the capacity, not the quad count: with capacity 8 and 3 quads in use, index 7
    // passes and 8 raises.
    require(L, index < self->getCapacity(), 3, "updateQuad");
    self->updateQuad(quad, index);
}

void toluafix_CCTextureAtlas_insertQuad(CCTextureAtlas* self, lua_State* L, ccV3F_C4B_T2F_Quad* quad,
                                        unsigned int index) {
    // A full atlas has no room for one more, wherever it goes.
    require(L, index < self->getCapacity() && self->getTotalQuads() < self->getCapacity(), 3, "insertQuad");
    self->insertQuad(quad, index);
}

void toluafix_CCTextureAtlas_insertQuadFromIndex(CCTextureAtlas* self, lua_State* L, unsigned int from,
                                                 unsigned int to) {
    const unsigned int total = self->getTotalQuads();
    // Both positions must name quads in use; with a count of 0 no index passes.
    require(L, from < total, 2, "insertQuadFromIndex");
    require(L, to < total, 3, "insertQuadFromIndex");
    self->insertQuadFromIndex(from, to);
}

void toluafix_CCTextureAtlas_removeQuadAtIndex(CCTextureAtlas* self, lua_State* L, unsigned int index) {
    require(L, index < self->getTotalQuads(), 2, "removeQuadAtIndex");
    self->removeQuadAtIndex(index);
}

void toluafix_CCTextureAtlas_drawNumberOfQuads(CCTextureAtlas* self, lua_State* L, unsigned int n) {
    // A count, not an index, so the full capacity is allowed.
    require(L, n <= self->getCapacity(), 2, "drawNumberOfQuads");
    self->drawNumberOfQuads(n);
}

void toluafix_CCTextureAtlas_drawNumberOfQuads(CCTextureAtlas* self, lua_State* L, unsigned int n,
                                               unsigned int start) {
    const unsigned int capacity = self->getCapacity();
    // Tested before the range checks, so a zero count with a start beyond the capacity returns
    // quietly instead of raising.
    if (n == 0)
        return; // draws nothing, from wherever
    require(L, start <= capacity, 3, "drawNumberOfQuads");
    // The check on start keeps this subtraction from wrapping: with capacity 10 and start 8, n may
    // be 1 or 2.
    require(L, n <= capacity - start, 2, "drawNumberOfQuads");
    self->drawNumberOfQuads(n, start);
}

void toluafix_CCTextureAtlas_increaseTotalQuadsWith(CCTextureAtlas* self, lua_State* L, unsigned int amount) {
    // The difference is the number of free slots; it relies on the quad count not exceeding the
    // capacity.
    require(L, amount <= self->getCapacity() - self->getTotalQuads(), 2, "increaseTotalQuadsWith");
    self->increaseTotalQuadsWith(amount);
}

void toluafix_CCTextureAtlas_moveQuadsFromIndex(CCTextureAtlas* self, lua_State* L, unsigned int oldIndex,
                                                unsigned int amount, unsigned int newIndex) {
    const unsigned int total = self->getTotalQuads();
    // Comes first because the next two checks subtract amount from total: with 10 quads and amount
    // 3, both indices may reach 7.
    require(L, amount <= total, 3, "moveQuadsFromIndex");
    require(L, oldIndex <= total - amount, 2, "moveQuadsFromIndex");
    require(L, newIndex <= total - amount, 4, "moveQuadsFromIndex");
    self->moveQuadsFromIndex(oldIndex, amount, newIndex);
}

void toluafix_CCTextureAtlas_moveQuadsFromIndex(CCTextureAtlas* self, lua_State* L, unsigned int index,
                                                unsigned int newIndex) {
    const unsigned int total = self->getTotalQuads();
    const unsigned int capacity = self->getCapacity();
    require(L, index <= total, 2, "moveQuadsFromIndex");
    // The block is everything from index to the last quad, and it may land past the current count:
    // with 6 quads, index 4 and capacity 10, two quads move and newIndex may reach 8. The left
    // test guards the subtraction on the right.
    require(L, newIndex <= capacity && total - index <= capacity - newIndex, 3, "moveQuadsFromIndex");
    self->moveQuadsFromIndex(index, newIndex);
}

void toluafix_CCTextureAtlas_fillWithEmptyQuadsFromIndex(CCTextureAtlas* self, lua_State* L,
                                                         unsigned int index, unsigned int amount) {
    const unsigned int capacity = self->getCapacity();
    // An index equal to the capacity passes, but then only an amount of 0 does.
    require(L, index <= capacity, 2, "fillWithEmptyQuadsFromIndex");
    require(L, amount <= capacity - index, 3, "fillWithEmptyQuadsFromIndex");
    self->fillWithEmptyQuadsFromIndex(index, amount);
}
