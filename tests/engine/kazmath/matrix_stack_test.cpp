/*
 * Checks a growable stack of 4x4 matrices, first through the km_mat4_stack_* calls and then
 * through the kmGL* functions, which keep one stack each for model-view, projection and texture.
 * The direct tests own their stack and pair initialize with release. The kmGL* tests share
 * process-wide state, so their fixture frees it around each test, and the first call that needs
 * the stacks, a pop excepted, sets up all three with one identity each. Results are read back
 * through topOf and the depth functions. Death tests match the assertion text that misuse prints.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kazmath/GL/mat4stack.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"

namespace {

kmMat4 translation(float x, float y, float z) {
    kmMat4 m;
    kmMat4Translation(&m, x, y, z);
    return m;
}

kmMat4 filled(float value) {
    kmMat4 m;
    for (float& v : m.mat) {
        v = value;
    }
    return m;
}

// The 16 floats lie in a row, so the diagonal is at 0, 5, 10 and 15, the multiples of 5. The
// comparison is exact, which suits an identity that was stored or uncovered by a pop, not one
// reached through rounding arithmetic.
bool isIdentity(const kmMat4& m) {
    for (int i = 0; i < 16; ++i) {
        if (m.mat[i] != ((i % 5 == 0) ? 1.0f : 0.0f)) {
            return false;
        }
    }
    return true;
}

// The -1 fill makes a kmGLGetMatrix call that writes nothing visible, instead of returning
// indeterminate values. Reading also sets up a torn-down module, so a depth of -1 must be checked
// before calling this.
kmMat4 topOf(kmGLEnum mode) {
    kmMat4 m = filled(-1);
    kmGLGetMatrix(mode, &m);
    return m;
}

// The module state is process-wide: every test starts and ends with it torn down.
class MatrixStackTest : public testing::Test {
protected:
    // kmGLFreeAll has to accept a module that is already torn down, because the TearDown of one
    // test is followed by the SetUp of the next.
    void SetUp() override { kmGLFreeAll(); }
    void TearDown() override { kmGLFreeAll(); }
};

} // namespace

// ---- km_mat4_stack ----

TEST(Mat4Stack, InitialisePushPopRelease) {
    km_mat4_stack stack;
    km_mat4_stack_initialize(&stack);
    EXPECT_EQ(stack.capacity, 30);
    EXPECT_EQ(stack.item_count, 0);
    EXPECT_EQ(stack.top, nullptr);
    ASSERT_NE(stack.stack, nullptr);

    const kmMat4 a = translation(1, 0, 0);
    const kmMat4 b = translation(2, 0, 0);
    km_mat4_stack_push(&stack, &a);
    km_mat4_stack_push(&stack, &b);
    EXPECT_EQ(stack.item_count, 2);
    // top points into the storage itself, at index item_count - 1, and is not a separate copy.
    EXPECT_EQ(stack.top, &stack.stack[1]);
    EXPECT_EQ(stack.top->mat[12], 2.0f);

    km_mat4_stack_pop(&stack);
    EXPECT_EQ(stack.item_count, 1);
    EXPECT_EQ(stack.top, &stack.stack[0]);
    EXPECT_EQ(stack.top->mat[12], 1.0f);

    // Emptying the stack leaves no top to point at.
    km_mat4_stack_pop(&stack);
    EXPECT_EQ(stack.item_count, 0);
    EXPECT_EQ(stack.top, nullptr);

    km_mat4_stack_release(&stack);
    EXPECT_EQ(stack.capacity, 0);
    EXPECT_EQ(stack.item_count, 0);
    EXPECT_EQ(stack.top, nullptr);
    EXPECT_EQ(stack.stack, nullptr);
}

TEST(Mat4Stack, GrowsByFiftyWhenTheLastSlotIsTaken) {
    km_mat4_stack stack;
    km_mat4_stack_initialize(&stack);
    for (int i = 0; i < 29; ++i) {
        const kmMat4 m = translation(float(i), 0, 0);
        km_mat4_stack_push(&stack, &m);
    }
    EXPECT_EQ(stack.capacity, 30);
    EXPECT_EQ(stack.item_count, 29);

    const kmMat4 thirtieth = translation(29, 0, 0);
    // The push that takes the last slot triggers the growth, not the one after it: the 30th push
    // makes 30 + 50 = 80. Larger storage may lie at a new address, so top must be derived from it
    // again; comparing with &stack.stack[29] catches a pointer left in the old block.
    km_mat4_stack_push(&stack, &thirtieth);
    EXPECT_EQ(stack.capacity, 80);
    EXPECT_EQ(stack.item_count, 30);
    EXPECT_EQ(stack.top, &stack.stack[29]);
    EXPECT_EQ(stack.top->mat[12], 29.0f);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(stack.stack[i].mat[12], float(i)) << i;
    }

    // Fifty more pushes bring the count to 80. The last of them fills the storage again, so the
    // capacity ends at 80 + 50 = 130.
    for (int i = 30; i < 80; ++i) {
        const kmMat4 m = translation(float(i), 0, 0);
        km_mat4_stack_push(&stack, &m);
    }
    EXPECT_EQ(stack.capacity, 130);
    EXPECT_EQ(stack.item_count, 80);

    // Popping never shrinks the storage, and every level comes back intact.
    for (int i = 79; i >= 0; --i) {
        ASSERT_EQ(stack.top->mat[12], float(i));
        km_mat4_stack_pop(&stack);
    }
    EXPECT_EQ(stack.capacity, 130);
    EXPECT_EQ(stack.top, nullptr);
    km_mat4_stack_release(&stack);
}

TEST(Mat4StackDeathTest, PopOfAnEmptyStackStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    km_mat4_stack stack;
    km_mat4_stack_initialize(&stack);
    const kmMat4 m = translation(1, 2, 3);
    km_mat4_stack_push(&stack, &m);
    km_mat4_stack_pop(&stack);
    // The fatal pop runs in a child process, so the parent's stack is still valid and must be
    // released below. The pattern accepts any line number but pins the file path and the message.
    EXPECT_DEATH(km_mat4_stack_pop(&stack),
                 "Assertion failed: \\(item_count\\), function km_mat4_stack_pop, file "
                 "engine/kazmath/src/GL/mat4stack\\.cpp, line [0-9]+\\. Cannot pop an "
                 "empty stack");
    km_mat4_stack_release(&stack);
}

// ---- GL-style module ----

TEST_F(MatrixStackTest, FirstPushSetsUpAllStacks) {
    EXPECT_EQ(kmGLCurrentStackDepth(), -1);
    kmGLPushMatrix();
    // Set-up gives each stack one identity, then the push adds a copy to the current one. That
    // makes 2 for model-view, the default mode, and 1 for the others.
    EXPECT_EQ(kmGLCurrentStackDepth(), 2);
    EXPECT_TRUE(isIdentity(topOf(KM_GL_MODELVIEW)));
    EXPECT_TRUE(isIdentity(topOf(KM_GL_PROJECTION)));
    EXPECT_TRUE(isIdentity(topOf(KM_GL_TEXTURE)));
    kmGLMatrixMode(KM_GL_PROJECTION);
    EXPECT_EQ(kmGLCurrentStackDepth(), 1);
    kmGLMatrixMode(KM_GL_TEXTURE);
    EXPECT_EQ(kmGLCurrentStackDepth(), 1);
}

// kmGLPushMatrix is absent because it ends at depth 2 and is covered above. The lambdas capture
// nothing, which lets them convert to plain function pointers.
TEST_F(MatrixStackTest, EveryOperationButPopSetsUp) {
    void (*const operations[])() = {
        [] { kmGLLoadIdentity(); },
        [] { kmGLMatrixMode(KM_GL_PROJECTION); },
        [] {
            kmMat4 m = translation(1, 2, 3);
            kmGLLoadMatrix(&m);
        },
        [] {
            kmMat4 m = translation(1, 2, 3);
            kmGLMultMatrix(&m);
        },
        [] { kmGLTranslatef(1, 2, 3); },
        [] { kmGLRotatef(30, 0, 0, 1); },
        [] { kmGLScalef(2, 2, 2); },
        [] {
            kmMat4 m;
            kmGLGetMatrix(KM_GL_MODELVIEW, &m);
        },
    };
    for (auto operation : operations) {
        // Without a teardown on each round, only the first operation would meet a module that is
        // not set up.
        kmGLFreeAll();
        ASSERT_EQ(kmGLCurrentStackDepth(), -1);
        operation();
        EXPECT_EQ(kmGLCurrentStackDepth(), 1);
    }
}

TEST_F(MatrixStackTest, FreeAllThenLoadIdentityRebuilds) {
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLTranslatef(5, 0, 0);
    kmGLPushMatrix();
    kmGLFreeAll();
    EXPECT_EQ(kmGLCurrentStackDepth(), -1);

    kmGLLoadIdentity();
    // Model-view is current again and every stack holds a single identity.
    EXPECT_EQ(kmGLCurrentStackDepth(), 1);
    // No mode is chosen after the rebuild, so this translation landing in model-view shows that
    // kmGLFreeAll dropped the projection mode too.
    kmGLTranslatef(1, 0, 0);
    EXPECT_EQ(topOf(KM_GL_MODELVIEW).mat[12], 1.0f);
    EXPECT_TRUE(isIdentity(topOf(KM_GL_PROJECTION)));
    EXPECT_TRUE(isIdentity(topOf(KM_GL_TEXTURE)));
}

TEST_F(MatrixStackTest, GetMatrixReadsTheStackOfTheGivenMode) {
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0, 640, 0, 960, -1024, 1024);
    kmGLLoadMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLTranslatef(3, 4, 0);

    const kmMat4 projection = topOf(KM_GL_PROJECTION);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(projection.mat[i], ortho.mat[i]) << i;
    }
    EXPECT_EQ(topOf(KM_GL_MODELVIEW).mat[13], 4.0f);
    EXPECT_TRUE(isIdentity(topOf(KM_GL_TEXTURE)));

    // For a mode it does not know, kmGLGetMatrix leaves the output alone, so the 5s must survive.
    const kmGLEnum unknown[] = {0x1703, 0, 0x16FF};
    for (kmGLEnum mode : unknown) {
        kmMat4 out = filled(5);
        kmGLGetMatrix(mode, &out);
        for (float v : out.mat) {
            EXPECT_EQ(v, 5.0f);
        }
    }
}

TEST_F(MatrixStackTest, OperationsMultiplyOnTheRight) {
    // top = T × S × R: a point is rotated, then scaled, then translated.
    kmGLTranslatef(10, 20, 30);
    kmGLScalef(2, 3, 4);
    kmGLRotatef(90, 0, 0, 1);
    const kmMat4 top = topOf(KM_GL_MODELVIEW);
    kmVec3 p;
    kmVec3Fill(&p, 1, 0, 1);
    // The engine's 90 degrees falls slightly short of a quarter turn: x is about 2.6e-5 after the
    // rotation and 5.3e-5 after the scale by 2, which the 1e-4 tolerance below allows.
    kmVec3TransformCoord(&p, &p, &top);
    // (1, 0, 1) -> rotate -> (~0, 1, 1) -> scale -> (~0, 3, 4) -> translate -> (10, 23, 34)
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 23, 1e-4);
    EXPECT_NEAR(p.z, 34, 1e-4);

    kmMat4 m = translation(1, 1, 1);
    kmGLLoadIdentity();
    kmGLScalef(2, 2, 2);
    kmGLMultMatrix(&m);
    EXPECT_EQ(topOf(KM_GL_MODELVIEW).mat[12], 2.0f); // S × T scales the translation
}

TEST_F(MatrixStackTest, RotateUsesTheEngineDegreeFactor) {
    kmGLRotatef(90, 0, 0, 1);
    const kmMat4 m = topOf(KM_GL_MODELVIEW);
    // The factor is a shortened pi / 180, so 90 degrees becomes about 1.57077 instead of 1.570796.
    // The 1e-7 tolerance is tight enough to fail if a more exact factor replaced it.
    const double r = 90 * double(0.017453f);
    EXPECT_NEAR(m.mat[0], std::cos(r), 1e-7);
    EXPECT_NEAR(m.mat[1], std::sin(r), 1e-7);
    EXPECT_NEAR(m.mat[4], -std::sin(r), 1e-7);
    EXPECT_NEAR(m.mat[5], std::cos(r), 1e-7);
    EXPECT_NE(m.mat[0], 0.0f); // only approximately a quarter turn
    EXPECT_EQ(m.mat[10], 1.0f);
    EXPECT_EQ(m.mat[15], 1.0f);
}

TEST_F(MatrixStackTest, PushAndPopRestoreEveryLevel) {
    kmGLMatrixMode(KM_GL_MODELVIEW);
    // Each push copies the top, so the translations add up: after round i the top has x = i and
    // the depth is i + 1, counting the identity from set-up. The peak of 101 goes past the growth
    // points at 30 and 80.
    for (int i = 1; i <= 100; ++i) {
        kmGLPushMatrix();
        kmGLTranslatef(1, 0, 0);
        ASSERT_EQ(kmGLCurrentStackDepth(), i + 1);
    }
    EXPECT_EQ(topOf(KM_GL_MODELVIEW).mat[12], 100.0f);
    for (int i = 99; i >= 0; --i) {
        kmGLPopMatrix();
        ASSERT_EQ(topOf(KM_GL_MODELVIEW).mat[12], float(i));
    }
    EXPECT_EQ(kmGLCurrentStackDepth(), 1);
    // The other stacks were never touched.
    EXPECT_TRUE(isIdentity(topOf(KM_GL_PROJECTION)));
}

TEST_F(MatrixStackTest, PoppingTheLastMatrixEmptiesTheStack) {
    kmGLLoadIdentity();
    kmGLPopMatrix();
    // 0 means set up but popped empty, as opposed to -1 for not set up.
    EXPECT_EQ(kmGLCurrentStackDepth(), 0);
    // Pushing onto the emptied stack is the one thing that needs no top; setting it up again brings one back.
    kmGLFreeAll();
    kmGLPushMatrix();
    EXPECT_EQ(kmGLCurrentStackDepth(), 2);
}

TEST_F(MatrixStackTest, ModeSwitchKeepsEachStack) {
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    // The scale changes only the pushed copy, so the later pop must uncover the identity below it,
    // even after a detour through the texture stack.
    kmGLScalef(2, 2, 2);
    kmGLMatrixMode(KM_GL_TEXTURE);
    kmGLTranslatef(0, 0, 9);
    kmGLMatrixMode(KM_GL_PROJECTION);
    EXPECT_EQ(kmGLCurrentStackDepth(), 2);
    kmGLPopMatrix();
    EXPECT_TRUE(isIdentity(topOf(KM_GL_PROJECTION)));
    EXPECT_EQ(topOf(KM_GL_TEXTURE).mat[14], 9.0f);
    EXPECT_TRUE(isIdentity(topOf(KM_GL_MODELVIEW)));
}

TEST_F(MatrixStackTest, NullMatricesAreIgnored) {
    // Before set-up nothing is set up by them.
    kmGLLoadMatrix(nullptr);
    kmGLMultMatrix(nullptr);
    kmGLGetMatrix(KM_GL_MODELVIEW, nullptr);
    EXPECT_EQ(kmGLCurrentStackDepth(), -1);

    kmGLTranslatef(1, 2, 3);
    kmGLLoadMatrix(nullptr);
    kmGLMultMatrix(nullptr);
    kmGLGetMatrix(KM_GL_MODELVIEW, nullptr);
    const kmMat4 top = topOf(KM_GL_MODELVIEW);
    const kmMat4 expected = translation(1, 2, 3);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(top.mat[i], expected.mat[i]) << i;
    }
    EXPECT_EQ(kmGLCurrentStackDepth(), 1);
}

TEST_F(MatrixStackTest, StackDepthOfEachMode) {
    // -1 covers two cases: a module that is not set up, and an unknown mode even while the stacks
    // exist.
    EXPECT_EQ(kmGLStackDepth(KM_GL_PROJECTION), -1);
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLPushMatrix();
    EXPECT_EQ(kmGLStackDepth(KM_GL_PROJECTION), 3);
    EXPECT_EQ(kmGLStackDepth(KM_GL_MODELVIEW), 1);
    EXPECT_EQ(kmGLStackDepth(KM_GL_TEXTURE), 1);
    EXPECT_EQ(kmGLStackDepth(0x1703), -1);
    kmGLMatrixMode(KM_GL_TEXTURE);
    kmGLPopMatrix();
    EXPECT_EQ(kmGLStackDepth(KM_GL_TEXTURE), 0);
    kmGLFreeAll();
    EXPECT_EQ(kmGLStackDepth(KM_GL_MODELVIEW), -1);
}

// ---- assertions ----

class MatrixStackDeathTest : public MatrixStackTest {
protected:
    // The threadsafe style starts the test binary again for a death check and replays the test up
    // to it, so the flag must be set before the first check is reached.
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        MatrixStackTest::SetUp();
    }
};

TEST_F(MatrixStackDeathTest, PopBeforeSetUpStops) {
    EXPECT_DEATH(kmGLPopMatrix(),
                 "Assertion failed: \\(initialized\\), function kmGLPopMatrix, file "
                 "engine/kazmath/src/GL/matrix\\.cpp, line [0-9]+\\. Cannot Pop empty matrix "
                 "stack");
}

TEST_F(MatrixStackDeathTest, InvalidModeStops) {
    EXPECT_DEATH(kmGLMatrixMode(0x1703),
                 "function kmGLMatrixMode, file engine/kazmath/src/GL/matrix\\.cpp, line "
                 "[0-9]+\\. Invalid matrix mode specified");
}

// The module is still set up here, so kmGLPopMatrix passes its own assertion and the stop comes
// from km_mat4_stack_pop instead.
TEST_F(MatrixStackDeathTest, PopOfAnEmptiedStackStops) {
    kmGLLoadIdentity();
    kmGLPopMatrix();
    EXPECT_DEATH(kmGLPopMatrix(), "function km_mat4_stack_pop, .*Cannot pop an empty stack");
}

TEST_F(MatrixStackDeathTest, UseOfAnEmptiedStackStops) {
    kmGLLoadIdentity();
    kmGLPopMatrix();
    const char* expected =
        "file engine/kazmath/src/GL/matrix\\.cpp, line [0-9]+\\. The matrix stack is empty";
    // Each statement dies in its own child, so the parent's stack stays empty for the next check.
    EXPECT_DEATH(kmGLTranslatef(1, 0, 0), expected);
    EXPECT_DEATH(kmGLPushMatrix(), expected);
    // kmGLLoadIdentity sets up a torn-down module but does not refill an emptied stack, as it
    // needs a top to overwrite.
    EXPECT_DEATH(kmGLLoadIdentity(), expected);
    EXPECT_DEATH(
        {
            kmMat4 m;
            kmGLGetMatrix(KM_GL_MODELVIEW, &m);
        },
        expected);
}
