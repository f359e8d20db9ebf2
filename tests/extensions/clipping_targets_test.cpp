// Every kind of clipping cuts the same box whether drawn straight to the window, through a grid that leaves
// the picture as it is, through a page turn half way, or into a render texture, at two window sizes over a
// 640 x 960 design.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "actions/CCActionGrid3D.h"
#include "draw_nodes/CCDrawNode.h"
#include "extensions/scroll_views/CCScrollView.h"
#include "extensions/widgets/Layout.h"
#include "extensions/widgets/widget_test_support.h"
#include "layers_scenes/CCLayerColor.h"
#include "layers_scenes/CCTransitionPageTurn.h"
#include "misc_nodes/CCClippingNode.h"
#include "misc_nodes/CCRenderTexture.h"
#include "support/runtime_test_support.h"
#include "support/sprite_test_support.h"

using namespace engine;
using namespace engine::ui;
using spritetest::kBlue;
using spritetest::kRed;
using spritetest::RGBA;

namespace {

constexpr float kDesignW = 640;
constexpr float kDesignH = 960;
// The clip box in design points; the red square is twice its size around it. Both lie in the window's
// bottom-left 320 x 480 points, which the 320 x 480 test surface shows of a 640 x 960 window.
const CCRect kBox(60, 300, 100, 100);
const CCRect kSquare(10, 250, 200, 200);

// A red square filling kSquare, given in the space of a node whose origin is at `origin` in the world.
CCLayerColor* redSquare(const CCPoint& origin) {
    CCLayerColor* red = CCLayerColor::create(ccc4(255, 0, 0, 255), kSquare.size.width, kSquare.size.height);
    red->setPosition(ccp(kSquare.origin.x - origin.x, kSquare.origin.y - origin.y));
    return red;
}

CCNode* clippingNode() {
    CCDrawNode* stencil = CCDrawNode::create();
    CCPoint corners[4] = {ccp(kBox.getMinX(), kBox.getMinY()), ccp(kBox.getMaxX(), kBox.getMinY()),
                          ccp(kBox.getMaxX(), kBox.getMaxY()), ccp(kBox.getMinX(), kBox.getMaxY())};
    const ccColor4F white = ccc4f(1, 1, 1, 1);
    stencil->drawPolygon(corners, 4, white, 0, white);
    CCClippingNode* clip = CCClippingNode::create(stencil);
    clip->addChild(redSquare(CCPointZero));
    return clip;
}

CCNode* layout(int type) {
    Layout* clip = widgettest::box<Layout>("clip", kBox.origin.x, kBox.origin.y, kBox.size.width,
                                           kBox.size.height, false);
    clip->setClippingType(type);
    clip->setClippingEnabled(true);
    clip->addNode(redSquare(kBox.origin));
    return clip;
}

CCNode* scrollView() {
    CCLayer* container = CCLayer::create();
    container->setContentSize(kBox.size);
    container->addChild(redSquare(kBox.origin));
    extension::CCScrollView* view = extension::CCScrollView::create(kBox.size, container);
    view->setPosition(kBox.origin);
    view->setTouchEnabled(false);
    return view;
}

struct Kind {
    const char* name;
    std::function<CCNode*()> make;
};

// What the clipped square should look like: a red box, nothing clipped, drawn through the same target.
CCNode* plainBox() {
    CCLayerColor* red = CCLayerColor::create(ccc4(255, 0, 0, 255), kBox.size.width, kBox.size.height);
    red->setPosition(kBox.origin);
    return red;
}

const Kind kKinds[] = {
    {"clipping node", clippingNode},
    {"stencil layout", [] { return layout(LAYOUT_CLIPPING_STENCIL); }},
    {"scissor layout", [] { return layout(LAYOUT_CLIPPING_SCISSOR); }},
    {"scroll view", scrollView},
};

enum class Target { Screen, Waves, Shaky, PageTurn, RenderTexture };

struct Case {
    Target target;
    int windowW;
    int windowH;
    std::string name;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ClippingTargetsTest : public spritetest::SpriteSceneTest, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        clock.set(1000, 0);
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        view->setFrameSize(static_cast<float>(GetParam().windowW), static_cast<float>(GetParam().windowH));
        view->setDesignResolutionSize(kDesignW, kDesignH, kResolutionShowAll);
        frame();
    }
    void TearDown() override {
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        view->updateFrameSizeFromView();
        view->setDesignResolutionSize(test::kGLTestWidth, test::kGLTestHeight, kResolutionExactFit);
        SpriteSceneTest::TearDown();
    }

    void step() {
        clock.advance(100000);
        frame();
    }

    // A scene of the blue background with the node drawn as the case's target asks; returns the pixels of
    // the frame that shows it.
    std::vector<RGBA> draw(const std::function<CCNode*()>& make, const std::string& name) {
        CCScene* shown = CCScene::create();
        shown->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255)));
        CCNode* host = CCNode::create();
        host->addChild(make());
        shown->addChild(host);
        CCRenderTexture* texture = nullptr;
        switch (GetParam().target) {
        case Target::Waves:
            host->runAction(CCWaves3D::create(100, CCSize(8, 12), 2, 0));
            break;
        case Target::Shaky:
            host->runAction(CCShaky3D::create(100, CCSize(8, 12), 0, false));
            break;
        case Target::RenderTexture:
            // The plain form: no depth-stencil format asked for.
            texture = CCRenderTexture::create(static_cast<int>(kDesignW), static_cast<int>(kDesignH));
            EXPECT_NE(texture, nullptr);
            if (!texture) {
                return {};
            }
            texture->setPosition(ccp(kDesignW / 2, kDesignH / 2));
            shown->addChild(texture);
            host->setVisible(false);
            break;
        default:
            break;
        }
        director->replaceScene(shown);
        step();
        step();
        if (texture) {
            host->setVisible(true);
            texture->beginWithClear(0, 0, 0, 0);
            host->visit();
            texture->endToLua();
            host->setVisible(false);
        }
        if (GetParam().target == Target::PageTurn) {
            director->replaceScene(CCTransitionPageTurn::create(1.0f, CCScene::create(), false));
            for (int i = 0; i < 7; ++i) {
                step();
            }
        } else {
            step();
        }
        saveFrame("clipping_" + GetParam().name + "_" + name);
        std::vector<RGBA> pixels;
        for (int y = 0; y < test::kGLTestHeight; ++y) {
            for (int x = 0; x < test::kGLTestWidth; ++x) {
                pixels.push_back(at(x, y));
            }
        }
        // A page turn runs out before the next scene.
        for (int i = 0; GetParam().target == Target::PageTurn && i < 8; ++i) {
            step();
        }
        return pixels;
    }

    engine_test::ManualClock clock;
};

TEST_P(ClippingTargetsTest, EachKindCutsWhatAnUnclippedBoxCovers) {
    const std::vector<RGBA> expected = draw(plainBox, "box");
    ASSERT_EQ(expected.size(), static_cast<size_t>(test::kGLTestWidth * test::kGLTestHeight));
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const std::vector<RGBA> seen = draw(kind.make, kind.name);
        ASSERT_EQ(seen.size(), expected.size());
        // The stencil shapes are drawn with an antialiased rim half a pixel wide, which may take one more
        // pixel along an edge (two, once the page's curl filters it): only pixels away from the expected
        // picture's edges must match.
        const int w = test::kGLTestWidth;
        const int h = test::kGLTestHeight;
        const auto nearEdge = [&](int x, int y) {
            const bool red = expected[static_cast<size_t>(y) * w + x] == kRed;
            for (int j = std::max(0, y - 2); j <= std::min(h - 1, y + 2); ++j) {
                for (int i = std::max(0, x - 2); i <= std::min(w - 1, x + 2); ++i) {
                    if ((expected[static_cast<size_t>(j) * w + i] == kRed) != red) {
                        return true;
                    }
                }
            }
            return false;
        };
        int differing = 0;
        int firstX = 0;
        int firstY = 0;
        for (int y = h; y-- > 0;) {
            for (int x = w; x-- > 0;) {
                if (seen[static_cast<size_t>(y) * w + x] != expected[static_cast<size_t>(y) * w + x] &&
                    !nearEdge(x, y)) {
                    ++differing;
                    firstX = x;
                    firstY = y;
                }
            }
        }
        EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << "): "
                                << testing::PrintToString(seen[static_cast<size_t>(firstY) * w + firstX])
                                << " for "
                                << testing::PrintToString(expected[static_cast<size_t>(firstY) * w + firstX]);
        const auto atPoint = [&](float x, float y) {
            const float scale = GetParam().windowW / kDesignW;
            return seen[static_cast<size_t>(y * scale) * test::kGLTestWidth + static_cast<size_t>(x * scale)];
        };
        // Inside the box, kept clear of its edges for the page's curl and the grid's filtering.
        const float cx = kBox.getMidX();
        const float cy = kBox.getMidY();
        EXPECT_EQ(atPoint(cx, cy), kRed);
        EXPECT_EQ(atPoint(kBox.getMinX() + 20, kBox.getMinY() + 20), kRed);
        EXPECT_EQ(atPoint(kBox.getMaxX() - 20, kBox.getMaxY() - 20), kRed);
        // The square around the box, and well away from both: background, never white or green.
        EXPECT_EQ(atPoint(kBox.getMinX() - 25, cy), kBlue);
        EXPECT_EQ(atPoint(kBox.getMaxX() + 25, cy), kBlue);
        EXPECT_EQ(atPoint(cx, kBox.getMinY() - 25), kBlue);
        EXPECT_EQ(atPoint(cx, kBox.getMaxY() + 25), kBlue);
        EXPECT_EQ(atPoint(40, 150), kBlue);
        EXPECT_EQ(atPoint(240, 440), kBlue);
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
}

std::vector<Case> cases() {
    const struct {
        Target target;
        const char* name;
    } targets[] = {{Target::Screen, "screen"},
                   {Target::Waves, "waves"},
                   {Target::Shaky, "shaky"},
                   {Target::PageTurn, "page_turn"},
                   {Target::RenderTexture, "render_texture"}};
    std::vector<Case> out;
    for (const auto& t : targets) {
        out.push_back({t.target, 640, 960, std::string(t.name) + "_640x960"});
        out.push_back({t.target, 320, 480, std::string(t.name) + "_320x480"});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Targets, ClippingTargetsTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
