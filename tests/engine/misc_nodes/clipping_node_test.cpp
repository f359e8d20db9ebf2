#include <gtest/gtest.h>

#include <string>

#include "draw_nodes/CCDrawNode.h"
#include "support/sprite_test_support.h"
#include "misc_nodes/CCClippingNode.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace spritetest;

namespace {

// A filled rectangle of one colour from (x, y) to (x + w, y + h), as a draw node.
CCDrawNode* rect(float x, float y, unsigned int w, unsigned int h, const ccColor4F& c = ccc4f(1, 0, 0, 1)) {
    CCDrawNode* node = CCDrawNode::create();
    node->drawRect(w, h, 0, c);
    node->setPosition(x, y);
    return node;
}

struct StencilGLState {
    GLboolean enabled;
    GLint func, ref, valueMask, writeMask, fail, depthFail, depthPass;
    GLboolean depthWrite;

    static StencilGLState now() {
        StencilGLState s{};
        s.enabled = glIsEnabled(GL_STENCIL_TEST);
        glGetIntegerv(GL_STENCIL_FUNC, &s.func);
        glGetIntegerv(GL_STENCIL_REF, &s.ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.valueMask);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &s.writeMask);
        glGetIntegerv(GL_STENCIL_FAIL, &s.fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.depthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.depthPass);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthWrite);
        return s;
    }
    bool operator==(const StencilGLState& o) const {
        return enabled == o.enabled && func == o.func && ref == o.ref && valueMask == o.valueMask &&
               writeMask == o.writeMask && fail == o.fail && depthFail == o.depthFail &&
               depthPass == o.depthPass && depthWrite == o.depthWrite;
    }
};

class ClippingNodeTest : public SpriteSceneTest {};

TEST_F(ClippingNodeTest, ClipsContentToTheStencilOrOutsideItWhenInverted) {
    // Stencil: the square (100, 100)-(200, 200) in the clipping node's space; content: the whole window.
    CCClippingNode* clip = CCClippingNode::create(rect(50, 50, 100, 100));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(CCClippingNode::stencilBits(), 8);
    EXPECT_EQ(clip->getAlphaThreshold(), 1.0f);
    EXPECT_FALSE(clip->isInverted());
    clip->setPosition(50, 50);
    clip->addChild(rect(-50, -50, 320, 480));
    scene->addChild(clip);

    frame();
    EXPECT_EQ(at(150, 150), kRed);
    EXPECT_EQ(at(105, 195), kRed);
    EXPECT_EQ(at(95, 150), kClear);
    EXPECT_EQ(at(150, 205), kClear);
    EXPECT_EQ(at(10, 10), kClear);
    EXPECT_EQ(CCClippingNode::currentLayer(), -1);

    clip->setInverted(true);
    frame();
    EXPECT_EQ(at(150, 150), kClear);
    EXPECT_EQ(at(95, 150), kRed);
    EXPECT_EQ(at(10, 10), kRed);
    EXPECT_EQ(at(310, 470), kRed);

    // An invisible stencil counts as none: nothing, or everything when inverted.
    clip->getStencil()->setVisible(false);
    frame();
    EXPECT_EQ(at(150, 150), kRed);
    EXPECT_EQ(at(10, 10), kRed);
    clip->setInverted(false);
    frame();
    EXPECT_EQ(at(150, 150), kClear);
    EXPECT_EQ(at(10, 10), kClear);
}

TEST_F(ClippingNodeTest, InvertedUnderAMovedAndScaledParentStillCoversTheWholeWindow) {
    // The layer bit must be reset over the whole window, not over the window moved by the ancestors.
    CCNode* parent = CCNode::create();
    parent->setPosition(100, 200);
    parent->setScale(0.5f);
    CCClippingNode* clip = CCClippingNode::create(rect(0, 0, 100, 100));
    clip->setInverted(true);
    clip->addChild(rect(-200, -400, 640, 960));
    parent->addChild(clip);
    scene->addChild(parent);

    frame();
    EXPECT_EQ(at(125, 225), kClear); // inside the stencil: (100, 200)-(150, 250) on screen
    EXPECT_EQ(at(160, 225), kRed);
    EXPECT_EQ(at(50, 100), kRed);  // left of and below the parent's origin
    EXPECT_EQ(at(310, 470), kRed); // beyond the window size from the parent's origin
}

TEST_F(ClippingNodeTest, WithoutAStencilDrawsNothingOrEverythingInverted) {
    CCClippingNode* clip = CCClippingNode::create();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getStencil(), nullptr);
    clip->addChild(rect(0, 0, 320, 480));
    scene->addChild(clip); // entering with no stencil must not touch it
    frame();
    EXPECT_EQ(at(160, 240), kClear);
    clip->setInverted(true);
    frame();
    EXPECT_EQ(at(160, 240), kRed);
    clip->removeFromParent();
}

TEST_F(ClippingNodeTest, EightLevelsClipAndANinthDrawsInsideThemUnclipped) {
    // Level i's stencil starts at x = 10 * (i + 1); only the innermost level holds content.
    CCNode* parent = scene;
    CCClippingNode* levels[9];
    for (int i = 0; i < 9; ++i) {
        levels[i] = CCClippingNode::create(rect(10.0f * (i + 1), 0, 320, 480));
        parent->addChild(levels[i]);
        parent = levels[i];
    }
    CCDrawNode* content = rect(0, 0, 320, 480);
    levels[8]->addChild(content);

    frame();
    EXPECT_EQ(at(75, 240), kClear);
    EXPECT_EQ(at(85, 240), kRed); // the ninth stencil starts at 90, but the ninth level cannot clip
    EXPECT_EQ(at(300, 240), kRed);

    // With eight levels, the eighth does clip.
    content->retain();
    content->removeFromParent();
    levels[8]->removeFromParent();
    levels[7]->addChild(content);
    content->release();
    frame();
    EXPECT_EQ(at(75, 240), kClear);
    EXPECT_EQ(at(85, 240), kRed);
    levels[7]->setStencil(rect(100, 0, 320, 480));
    frame();
    EXPECT_EQ(at(85, 240), kClear);
    EXPECT_EQ(at(95, 240), kClear);
    EXPECT_EQ(at(105, 240), kRed);
    EXPECT_EQ(CCClippingNode::currentLayer(), -1);
}

TEST_F(ClippingNodeTest, AlphaThresholdOpensOnlyTheMoreOpaqueTexels) {
    // Left half alpha 64 (0.25), right half alpha 192 (0.75), 16 x 16 scaled up 8 times.
    Picture picture(16, 16, RGBA{255, 255, 255, 192});
    picture.fill(0, 0, 8, 16, RGBA{255, 255, 255, 64});
    CCSprite* stencil = CCSprite::create(write("halves.png", png(picture)).c_str());
    ASSERT_NE(stencil, nullptr);
    stencil->setAnchorPoint(CCPoint(0, 0));
    stencil->setScale(8);
    stencil->setPosition(100, 100); // covers (100, 100)-(228, 228), the halves split at x = 164
    CCClippingNode* clip = CCClippingNode::create(stencil);
    clip->addChild(rect(0, 0, 320, 480, ccc4f(0, 1, 0, 1)));
    scene->addChild(clip);

    // Threshold 1: every drawn pixel of the stencil counts, however transparent.
    frame();
    EXPECT_EQ(at(120, 160), kGreen);
    EXPECT_EQ(at(200, 160), kGreen);
    EXPECT_EQ(at(90, 160), kClear);

    clip->setAlphaThreshold(0.5f);
    frame();
    EXPECT_EQ(at(120, 160), kClear);
    EXPECT_EQ(at(200, 160), kGreen);
    EXPECT_EQ(stencil->getShaderProgram(),
              CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest));

    clip->setAlphaThreshold(0.8f);
    frame();
    EXPECT_EQ(at(200, 160), kClear);
}

TEST_F(ClippingNodeTest, VisitLeavesTheStencilStateAsItFoundIt) {
    CCClippingNode* clip = CCClippingNode::create(rect(0, 0, 50, 50));
    clip->addChild(rect(0, 0, 100, 100));
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "stencil test on" : "stencil test off");
        if (enabled) {
            glEnable(GL_STENCIL_TEST);
        } else {
            glDisable(GL_STENCIL_TEST);
        }
        glStencilFunc(GL_LEQUAL, 3, 0x0F);
        glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
        glStencilMask(0xF0);
        glDepthMask(GL_TRUE);
        const StencilGLState before = StencilGLState::now();
        clip->visit();
        EXPECT_TRUE(StencilGLState::now() == before);
        EXPECT_EQ(CCClippingNode::currentLayer(), -1);
    }
    glDisable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0xFF);
}

TEST_F(ClippingNodeTest, TheStencilEntersAndExitsWithTheNodeAndStaysAliveWhenSetAgain) {
    frame(); // the scene starts running at the first frame
    CCNode* stencil = CCNode::create();
    stencil->retain();
    CCClippingNode* clip = CCClippingNode::create(stencil);
    EXPECT_EQ(stencil->retainCount(), 3u); // ours, the pool's, the clipping node's
    clip->setStencil(stencil);
    clip->setStencil(stencil);
    EXPECT_EQ(stencil->retainCount(), 3u);
    EXPECT_EQ(clip->getStencil(), stencil);

    scene->addChild(clip);
    EXPECT_TRUE(stencil->isRunning());
    EXPECT_EQ(stencil->getParent(), nullptr);
    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());

    clip->setStencil(nullptr);
    EXPECT_EQ(clip->getStencil(), nullptr);
    EXPECT_EQ(stencil->retainCount(), 2u);
    stencil->release();
}

} // namespace
