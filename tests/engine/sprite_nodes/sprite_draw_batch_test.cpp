#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "effects/CCGrid.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes/CCLayer.h"
#include "layers_scenes/CCLayerColor.h"
#include "misc_nodes/CCClippingNode.h"
#include "misc_nodes/CCRenderTexture.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteDrawBatch.h"
#include "support/particle_test_support.h"
#include "support/sprite_test_support.h"
#include "textures/CCTextureCache.h"

using namespace engine;
using namespace spritetest;

namespace {

constexpr int W = engine::test::kGLTestWidth;
constexpr int H = engine::test::kGLTestHeight;

// A sprite that draws itself: a subclass's own draw must run where and when it always did.
class CountingSprite : public CCSprite {
public:
    static CountingSprite* create(const char* file) {
        CountingSprite* sprite = new CountingSprite();
        sprite->initWithFile(file);
        sprite->autorelease();
        return sprite;
    }
    void draw() override {
        ++draws;
        CCSprite::draw();
    }
    int draws = 0;
};

class SpriteDrawBatchTest : public SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        write("a.png", png(quadrants(32, 32)));
        // Soft-edged and partly transparent, so that blending shows in every pixel it covers.
        Picture disc(24, 24, kNone);
        for (unsigned int y = 0; y < 24; ++y) {
            for (unsigned int x = 0; x < 24; ++x) {
                const float d = std::hypot(x - 11.5f, y - 11.5f) / 12.0f;
                const unsigned char a = d >= 1 ? 0 : static_cast<unsigned char>(230 * (1 - d * d));
                disc.at(x, y) =
                    RGBA{static_cast<unsigned char>(x * 10), 200, static_cast<unsigned char>(y * 10), a};
            }
        }
        write("b.png", png(disc));
        // Frames are compared drawn from the same state: nothing moves between them.
        director->pause();
    }

    void TearDown() override {
        CCSpriteDrawBatch::setEnabled(true);
        SpriteSceneTest::TearDown();
    }

    // The whole frame, with sprite runs drawn together or each sprite on its own; counts the draw calls.
    std::vector<RGBA> wholeFrame(bool batched, unsigned int* draws) {
        CCSpriteDrawBatch::setEnabled(batched);
        *draws = frame();
        std::vector<RGBA> pixels;
        pixels.reserve(static_cast<size_t>(W) * H);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                pixels.push_back(at(x, y));
            }
        }
        return pixels;
    }

    // Draws the scene both ways and expects the same pixels and fewer draw calls batched.
    void expectSameFrameBothWays(const char* name) {
        unsigned int batchedDraws = 0;
        unsigned int separateDraws = 0;
        // A render texture shows what it drew the frame before: one frame first, so that each frame compared
        // shows what the other one drew.
        wholeFrame(false, &separateDraws);
        const std::vector<RGBA> batched = wholeFrame(true, &batchedDraws);
        saveFrame(std::string(name) + "_batched");
        const std::vector<RGBA> separate = wholeFrame(false, &separateDraws);
        saveFrame(std::string(name) + "_separate");
        int differing = 0;
        int firstX = -1, firstY = -1;
        int drawn = 0;
        for (size_t i = 0; i < batched.size(); ++i) {
            drawn += separate[i] != kClear;
            if (batched[i] != separate[i]) {
                if (differing++ == 0) {
                    firstX = static_cast<int>(i % W);
                    firstY = static_cast<int>(i / W);
                }
            }
        }
        EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << ")";
        EXPECT_GT(drawn, W * H / 4) << "the scene covers a good part of the window";
        EXPECT_LT(batchedDraws, separateDraws);
    }

    CCSprite* sprite(const char* file, float x, float y, float rotation = 0, float scale = 1) {
        CCSprite* s = CCSprite::create(file);
        s->setPosition(ccp(x, y));
        s->setRotation(rotation);
        s->setScale(scale);
        return s;
    }

    // Sprites of both textures in several transforms, blend functions and z orders, with labels, colour
    // layers, a sprite with a child, a clipping node, a render texture, a grid, a batch node, a particle
    // system, a sprite with another program and a subclass drawing itself among them.
    void buildMixedScene() {
        CCLayer* layer = CCLayer::create();
        scene->addChild(layer);
        for (int i = 0; i < 12; ++i) {
            const float x = 20.0f + (i % 6) * 50.0f;
            const float y = 30.0f + (i / 6) * 40.0f;
            CCSprite* s = sprite(i % 3 == 2 ? "b.png" : "a.png", x, y, i * 17.5f, 0.8f + i * 0.07f);
            s->setSkewX(i == 4 ? 12.0f : 0.0f);
            s->setFlipX(i == 5);
            s->setOpacity(i == 7 ? 128 : 255);
            if (i == 8) {
                s->setColor(ccc3(255, 128, 40));
            }
            if (i == 9) {
                s->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE});
            }
            if (i == 10) {
                s->setBlendFunc(ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
            }
            // z orders out of arrival order, some behind the layer's own draw.
            layer->addChild(s, (i * 7) % 5 - 2);
        }
        CCLabelTTF* label = CCLabelTTF::create("Batch", "DejaVu Sans", 20);
        label->setPosition(ccp(60, 40));
        layer->addChild(label, 0);
        CCLayerColor* tint = CCLayerColor::create(ccc4(40, 80, 200, 120), 120, 60);
        tint->setPosition(ccp(100, 20));
        // Children behind the layer's own colour and in front of it.
        tint->addChild(sprite("a.png", 20, 20, 10), -1);
        tint->addChild(sprite("a.png", 45, 30, 20), -1);
        tint->addChild(sprite("a.png", 80, 30), 1);
        layer->addChild(tint, 1);
        layer->addChild(sprite("a.png", 150, 50, 45), 1);

        // A sprite with children is drawn on its own; its children make a run of their own.
        CCSprite* parent = sprite("a.png", 260, 130, -20);
        parent->addChild(sprite("a.png", 0, 0, 10));
        parent->addChild(sprite("a.png", 30, 5, 20));
        parent->addChild(sprite("b.png", 10, 30), -1);
        layer->addChild(parent, 2);

        // Clipped: a rotated square stencil over a run of sprites.
        CCClippingNode* clip = CCClippingNode::create(sprite("a.png", 80, 200, 30, 2.5f));
        for (int i = 0; i < 5; ++i) {
            clip->addChild(
                sprite(i % 2 ? "b.png" : "a.png", 40.0f + i * 18, 190.0f + i * 6, i * 33.0f, 1.4f));
        }
        layer->addChild(clip, 3);

        // Drawn into a render texture each frame, then shown rotated.
        CCRenderTexture* target = CCRenderTexture::create(96, 64);
        target->setAutoDraw(true);
        target->setClearFlags(GL_COLOR_BUFFER_BIT);
        target->setClearColor(ccc4f(0.2f, 0.1f, 0.0f, 1.0f));
        CCLayer* inner = CCLayer::create();
        for (int i = 0; i < 6; ++i) {
            inner->addChild(sprite(i % 2 ? "b.png" : "a.png", 10.0f + i * 15, 20.0f + i * 5, i * 25.0f));
        }
        target->addChild(inner);
        target->setPosition(ccp(230, 230));
        target->setRotation(15);
        layer->addChild(target, 3);

        // A node under an active grid, and a batch node.
        CCNode* gridded = CCNode::create();
        gridded->setContentSize(CCSize(W, H));
        for (int i = 0; i < 4; ++i) {
            gridded->addChild(sprite("a.png", 40.0f + i * 30, 300.0f, i * 40.0f));
        }
        CCGrid3D* grid = CCGrid3D::create(CCSize(4, 4));
        grid->setActive(true);
        gridded->setGrid(grid);
        layer->addChild(gridded, 4);
        CCSpriteBatchNode* batch = CCSpriteBatchNode::create("a.png");
        for (int i = 0; i < 4; ++i) {
            CCSprite* s = CCSprite::createWithTexture(batch->getTexture());
            s->setPosition(ccp(180.0f + i * 30, 320.0f));
            s->setRotation(i * 20.0f);
            batch->addChild(s);
        }
        layer->addChild(batch, 4);
        layer->addChild(sprite("a.png", 200, 330, 5), 4);

        CCParticleSystemQuad* particles = new CCParticleSystemQuad();
        ASSERT_TRUE(particles->initWithTotalParticles(40));
        particles->autorelease();
        particletest::steady(particles, 100, 14, ccc4f(1, 0.5f, 0.2f, 0.8f));
        particles->setTexture(CCTextureCache::sharedTextureCache()->addImage("b.png"));
        particles->setPosition(ccp(60, 380));
        particles->setPosVar(ccp(40, 30));
        particles->update(0.03f);
        layer->addChild(particles, 5);

        // Another program, and a subclass that draws itself, between sprites of the same texture.
        layer->addChild(sprite("a.png", 130, 400, 10), 5);
        CCSprite* alphaTested = sprite("b.png", 160, 400);
        alphaTested->setShaderProgram(
            CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest));
        layer->addChild(alphaTested, 5);
        layer->addChild(sprite("b.png", 190, 400, 20), 5);
        CountingSprite* own = CountingSprite::create("a.png");
        own->setPosition(ccp(210, 410));
        layer->addChild(own, 5);
        layer->addChild(sprite("a.png", 230, 400, 30), 5);
        layer->addChild(sprite("a.png", 250, 420, 60), 5);
        m_counting = own;
    }

    CountingSprite* m_counting = nullptr;
};

TEST_F(SpriteDrawBatchTest, MixedSceneDrawsTheSamePixelsBatchedOrNot) {
    buildMixedScene();
    expectSameFrameBothWays("mixed_2d");
    EXPECT_EQ(m_counting->draws, 3) << "the subclass drew itself in every frame";
}

TEST_F(SpriteDrawBatchTest, MixedSceneUnderThePerspectiveProjection) {
    director->setProjection(kCCDirectorProjection3D);
    buildMixedScene();
    expectSameFrameBothWays("mixed_3d");
}

TEST_F(SpriteDrawBatchTest, ManyTurnedScaledSpritesDrawTheSamePixelsUnderEitherProjection) {
    std::srand(7);
    auto uniform = [](float low, float high) {
        return low + (high - low) * static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
    };
    CCLayer* layer = CCLayer::create();
    layer->setPosition(ccp(3.25f, -1.5f));
    layer->setScale(1.03f);
    scene->addChild(layer);
    for (int i = 0; i < 600; ++i) {
        CCSprite* s = sprite(i % 5 == 0 ? "b.png" : "a.png", uniform(0, W), uniform(0, H), uniform(0, 360),
                             uniform(0.2f, 1.6f));
        s->setScaleX(s->getScaleX() * uniform(0.5f, 1.5f));
        layer->addChild(s);
    }
    for (ccDirectorProjection projection : {kCCDirectorProjection2D, kCCDirectorProjection3D}) {
        SCOPED_TRACE(projection == kCCDirectorProjection2D ? "2D" : "3D");
        director->setProjection(projection);
        expectSameFrameBothWays(projection == kCCDirectorProjection2D ? "many_2d" : "many_3d");
    }
}

TEST_F(SpriteDrawBatchTest, DrawCallsCountTheRunsActuallyDrawn) {
    struct Case {
        const char* name;
        std::vector<const char*> children; // "a", "b", "a+" (additive), "a^" (with a child), "label"
        unsigned int batched;
        unsigned int separate;
    };
    const std::vector<Case> cases = {
        {"one texture", {"a", "a", "a", "a", "a", "a"}, 1, 6},
        {"texture changes", {"a", "a", "b", "b", "a"}, 3, 5},
        {"blend function changes", {"a", "a+", "a+", "a"}, 3, 4},
        {"a sprite with a child", {"a", "a", "a^", "a", "a"}, 4, 6},
        {"a label between", {"a", "a", "label", "a"}, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildrenWithCleanup(true);
        CCLayer* layer = CCLayer::create();
        scene->addChild(layer);
        float x = 20;
        for (const std::string kind : c.children) {
            CCNode* child = nullptr;
            if (kind == "label") {
                child = CCLabelTTF::create("x", "DejaVu Sans", 16);
            } else {
                CCSprite* s = CCSprite::create(kind[0] == 'b' ? "b.png" : "a.png");
                if (kind == "a+") {
                    s->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE});
                }
                if (kind == "a^") {
                    s->addChild(CCSprite::create("b.png"));
                }
                child = s;
            }
            child->setPosition(ccp(x, 100));
            layer->addChild(child);
            x += 40;
        }
        unsigned int batched = 0;
        unsigned int separate = 0;
        const std::vector<RGBA> one = wholeFrame(true, &batched);
        const std::vector<RGBA> other = wholeFrame(false, &separate);
        EXPECT_EQ(batched, c.batched);
        EXPECT_EQ(separate, c.separate);
        EXPECT_TRUE(one == other);
    }
}

} // namespace
