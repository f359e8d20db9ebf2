#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cocoa/CCWeakPtr.h"

using namespace engine;

namespace {

struct Target {
    CCWeakSlots& weakSlots() { return slots; }
    CCWeakSlots slots;
};

// Many pointers on one target, let go of from the head, the tail and the middle of its list, moved
// to another target, copied and reassigned: when the target goes, exactly those still on it read null.
TEST(WeakPtrTest, TheTargetNullsExactlyThePointersStillOnIt) {
    auto first = std::make_unique<Target>();
    Target second;
    std::vector<std::unique_ptr<CCWeakPtr<Target>>> ptrs;
    for (int i = 0; i < 9; ++i)
        ptrs.push_back(std::make_unique<CCWeakPtr<Target>>(first.get()));
    ptrs[0].reset();                  // the oldest: the list's tail
    ptrs[8]->reset(nullptr);          // the newest: its head
    ptrs[4] = nullptr;                // the middle, destroyed
    *ptrs[2] = &second;               // moved
    *ptrs[6] = *ptrs[2];              // copied from another target's pointer
    *ptrs[3] = first.get();           // the same target again: no second link
    CCWeakPtr<Target> copy(*ptrs[5]); // a copy joins the list
    CCWeakPtr<Target> chained;
    chained = *ptrs[1] = first.get();
    first.reset();
    for (int i : {1, 3, 5, 7})
        EXPECT_EQ(ptrs[i]->get(), nullptr) << i;
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(chained.get(), nullptr);
    EXPECT_EQ(ptrs[8]->get(), nullptr);
    EXPECT_EQ(ptrs[2]->get(), &second);
    EXPECT_EQ(ptrs[6]->get(), &second);
    // Pointers that outlive their target, or let go of it, leave the other target's list whole.
    ptrs.clear();
    CCWeakPtr<Target> late(&second);
    EXPECT_EQ(late.get(), &second);
}

} // namespace
