/*
 * Checks the container widget: its background colour and image, the clipping of its children, the
 * parameters it hands to them and the moment it places them. Most tests build boxes at known
 * corners, run a frame and read pixels close to each expected edge, so an error of a few pixels
 * shows. Placement and drawing both happen during the frame, so a change has to be followed by
 * frame() before pixels or placed positions are read. The clipping tests also look at the OpenGL
 * state, which has to be off again after the visit.
 */
#include <gtest/gtest.h>

#include <string>

#include "cocoa/CCArray.h"
#include "draw_nodes/CCDrawNode.h"
#include "extensions/widgets/Layout.h"
#include "extensions/widgets/LayoutParameter.h"
#include "layers_scenes/CCLayerGradient.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/sprite_test_support.h"
#include "extensions/widgets/widget_test_support.h"

using namespace engine;
using namespace engine::ui;
using spritetest::kBlue;
using spritetest::kClear;
using spritetest::kGreen;
using spritetest::kRed;
using spritetest::RGBA;
using widgettest::box;

namespace {

// Reaches the layout's stencil node, which has no accessor of its own.
class ProbeLayout : public Layout {
public:
    static ProbeLayout* create() { return createInitialised<ProbeLayout>(); }
    CCDrawNode* stencil() const { return m_pClippingStencil; }
};

// A solid panel of the given colour, its bottom-left corner at (x, y) in its parent.
Layout* panel(float x, float y, float width, float height, const ccColor3B& color) {
    Layout* layout = box<Layout>("panel", x, y, width, height, false);
    layout->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    layout->setBackGroundColor(color);
    return layout;
}

// How many of the layout's node children are colour layers, and how many of those are gradients.
std::pair<int, int> colourLayers(Layout* layout) {
    std::pair<int, int> counts{0, 0};
    CCObject* object = nullptr;
    // The qualified call reaches the node's own children, where the colour layers are, instead of
    // the list that the widget class gives out.
    CCARRAY_FOREACH(layout->CCNode::getChildren(), object) {
        if (dynamic_cast<CCLayerColor*>(object)) {
            ++counts.first;
        }
        // A gradient layer is a colour layer too and counts in both numbers, so this is no else
        // branch: one gradient gives (1, 1), one solid layer (1, 0).
        if (dynamic_cast<CCLayerGradient*>(object)) {
            ++counts.second;
        }
    }
    return counts;
}

class LayoutTest : public spritetest::SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        frame(); // the scene runs from the first frame on
    }
};

TEST_F(LayoutTest, ANewLayout) {
    Layout* layout = Layout::create();
    EXPECT_FLOAT_EQ(layout->getAnchorPoint().x, 0);
    EXPECT_FLOAT_EQ(layout->getAnchorPoint().y, 0);
    EXPECT_TRUE(layout->getSize().equals(CCSizeZero));
    EXPECT_FALSE(layout->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(layout->getWidgetType(), WidgetTypeContainer);
    EXPECT_EQ(layout->getBackGroundColorType(), LAYOUT_COLOR_NONE);
    EXPECT_FLOAT_EQ(layout->getBackGroundColorVector().x, 0);
    // The default vector points down, so a gradient runs from its start colour at the top to its
    // end colour at the bottom.
    EXPECT_FLOAT_EQ(layout->getBackGroundColorVector().y, -1);
    EXPECT_FALSE(layout->isClippingEnabled());
    EXPECT_EQ(layout->getClippingType(), LAYOUT_CLIPPING_STENCIL);
    EXPECT_EQ(layout->getLayoutType(), LAYOUT_ABSOLUTE);
    EXPECT_EQ(layout->getDescription(), "Layout");
}

TEST_F(LayoutTest, ColourTypesKeepAtMostOneLayerThatFillsTheBox) {
    Layout* layout = panel(20, 30, 60, 40, ccc3(255, 0, 0));
    EXPECT_EQ(colourLayers(layout), std::make_pair(1, 0));
    // Changing the type replaces the layer. If the old one stayed, the first count would be 2.
    layout->setBackGroundColorType(LAYOUT_COLOR_GRADIENT);
    EXPECT_EQ(colourLayers(layout), std::make_pair(1, 1));
    layout->setBackGroundColorType(LAYOUT_COLOR_NONE);
    EXPECT_EQ(colourLayers(layout), std::make_pair(0, 0));

    // Solid, resized after the layer was made: the layer follows the box.
    layout->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    layout->setSize(CCSize(100, 50));
    scene->addChild(layout);
    // A gradient from blue at the top to green at the bottom.
    Layout* gradient = box<Layout>("gradient", 200, 100, 50, 100, false);
    gradient->setBackGroundColorType(LAYOUT_COLOR_GRADIENT);
    gradient->setBackGroundColor(ccc3(0, 0, 255), ccc3(0, 255, 0));
    scene->addChild(gradient);
    frame();
    // After the resize the layer covers 20..120 by 30..80. The probes lie inside two opposite
    // corners and just beyond the right and top edges.
    EXPECT_EQ(at(21, 31), kRed);
    EXPECT_EQ(at(118, 78), kRed);
    EXPECT_EQ(at(122, 50), kClear);
    EXPECT_EQ(at(50, 82), kClear);
    // Near the ends the colours are already slightly mixed: about 1.5 of 100 rows below the top,
    // green has reached roughly 4 of 255, so a tolerance of 8 is allowed.
    EXPECT_TRUE(engine::test::colorNear(at(225, 198), kBlue, 8));
    EXPECT_TRUE(engine::test::colorNear(at(225, 101), kGreen, 8));
    EXPECT_EQ(at(255, 150), kClear);
}

TEST_F(LayoutTest, TheStencilLivesExactlyWhileStencilClippingIsOn) {
    ProbeLayout* layout = ProbeLayout::create();
    layout->setClippingEnabled(true);
    ASSERT_NE(layout->stencil(), nullptr);
    layout->setClippingType(LAYOUT_CLIPPING_SCISSOR);
    // Changing the type leaves clipping switched on and only gives up the stencil, which the
    // scissor does not need; changing back makes a new one.
    EXPECT_TRUE(layout->isClippingEnabled());
    EXPECT_EQ(layout->stencil(), nullptr);
    layout->setClippingType(LAYOUT_CLIPPING_STENCIL);
    EXPECT_NE(layout->stencil(), nullptr);
    layout->setClippingEnabled(false);
    EXPECT_EQ(layout->stencil(), nullptr);
    // Switching the type while clipping is off makes no stencil.
    layout->setClippingType(LAYOUT_CLIPPING_SCISSOR);
    layout->setClippingType(LAYOUT_CLIPPING_STENCIL);
    EXPECT_EQ(layout->stencil(), nullptr);
}

TEST_F(LayoutTest, ChildrenGetTheParameterTheLayoutTypeNeeds) {
    Layout* layout = Layout::create();
    Widget* loose = Widget::create();
    layout->addChild(loose);
    EXPECT_EQ(loose->getLayoutParameter(LAYOUT_PARAMETER_LINEAR), nullptr);
    EXPECT_EQ(loose->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE), nullptr);

    // Children that are already present get the parameter when the type changes, later ones when
    // they are added. The loop below expects the same defaults from both.
    layout->setLayoutType(LAYOUT_RELATIVE);
    Widget* added = Widget::create();
    layout->addChild(added);
    for (Widget* w : {loose, added}) {
        auto* relative =
            dynamic_cast<RelativeLayoutParameter*>(w->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
        ASSERT_NE(relative, nullptr);
        EXPECT_EQ(relative->getAlign(), RELATIVE_ALIGN_NONE);
        EXPECT_STREQ(relative->getRelativeName(), "");
        EXPECT_STREQ(relative->getRelativeToWidgetName(), "");
    }

    // A parameter the child brings stays.
    LinearLayoutParameter* own = LinearLayoutParameter::create();
    own->setGravity(LINEAR_GRAVITY_RIGHT);
    Widget* linear = Widget::create();
    linear->setLayoutParameter(own);
    layout->setLayoutType(LAYOUT_LINEAR_HORIZONTAL);
    layout->addChild(linear);
    // The same object has to come back. A fresh default in its place would lose the gravity set by
    // the caller.
    EXPECT_EQ(linear->getLayoutParameter(LAYOUT_PARAMETER_LINEAR), own);
    // A child can hold one parameter per kind, so the earlier child gains a linear one as well
    // when the type changes.
    EXPECT_NE(loose->getLayoutParameter(LAYOUT_PARAMETER_LINEAR), nullptr);
    // Plain nodes are left alone.
    layout->addChild(CCNode::create());
}

TEST_F(LayoutTest, ChildrenArePlacedLazilyAtTheNextVisit) {
    Layout* column = box<Layout>("column", 0, 0, 100, 300, false);
    column->setLayoutType(LAYOUT_LINEAR_VERTICAL);
    Widget* a = box("a", 0, 0, 50, 100, false);
    Widget* b = box("b", 0, 0, 50, 100, false);
    column->addChild(a);
    column->addChild(b);
    scene->addChild(column);
    // Adding children only marks the layout for placement; they stay at 0 until the frame visits
    // it.
    EXPECT_FLOAT_EQ(b->getPosition().y, 0);
    frame();
    // The children are 100 high and anchored at their centres, so they land at 300 - 50 and 200 -
    // 50.
    EXPECT_FLOAT_EQ(a->getPosition().y, 250);
    EXPECT_FLOAT_EQ(b->getPosition().y, 150);

    // A child's size or parameter change waits for a request.
    a->setSize(CCSize(50, 50));
    static_cast<LayoutParameter*>(b->getLayoutParameter(LAYOUT_PARAMETER_LINEAR))
        ->setMargin(Margin(0, 7, 0, 0));
    frame();
    // The old places remain, although the new size and margin are already stored.
    EXPECT_FLOAT_EQ(a->getPosition().y, 250);
    EXPECT_FLOAT_EQ(b->getPosition().y, 150);
    column->requestDoLayout();
    frame();
    // The first child is now 50 high: 300 - 25 = 275. The second starts at 250 and loses the top
    // margin 7 and half its height 50: 193.
    EXPECT_FLOAT_EQ(a->getPosition().y, 275);
    EXPECT_FLOAT_EQ(b->getPosition().y, 193);

    // Removing a child, or a new size of the layout, places them again.
    column->removeChild(a);
    frame();
    // The remaining child moves up to the top of the column, 300 - 7 - 50 = 243, and its margin
    // still counts. With the layout 100 lower, it follows by the same amount.
    EXPECT_FLOAT_EQ(b->getPosition().y, 243);
    column->setSize(CCSize(100, 200));
    frame();
    EXPECT_FLOAT_EQ(b->getPosition().y, 143);
}

TEST_F(LayoutTest, ClippingShowsALargerChildOnlyInsideTheBox) {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    // Stencil clipping depends on these bits, and a missing stencil buffer would otherwise show up
    // as misleading pixel failures.
    ASSERT_EQ(bits, 8) << "the headless surface has no 8-bit stencil";

    // Centred on (100, 100) by its anchor: the box spans 75..125 on both axes for both kinds of clipping.
    for (int type : {LAYOUT_CLIPPING_STENCIL, LAYOUT_CLIPPING_SCISSOR}) {
        SCOPED_TRACE(type);
        Layout* clip = box<Layout>("clip", 100, 100, 50, 50, false);
        clip->setAnchorPoint(ccp(0.5f, 0.5f));
        clip->setClippingType(type);
        clip->setClippingEnabled(true);
        // The child starts at 75 - 100 = -25 and reaches 275 on both axes, so every probe would be
        // red without clipping.
        clip->addChild(panel(-100, -100, 300, 300, ccc3(255, 0, 0)));
        scene->addChild(clip);
        frame();
        // The pixels of the finished frame stay readable after this. Removing the layout here
        // gives the second kind of clipping an empty scene.
        scene->removeChild(clip);
        EXPECT_EQ(at(100, 100), kRed);
        EXPECT_EQ(at(76, 76), kRed);
        EXPECT_EQ(at(123, 123), kRed);
        EXPECT_EQ(at(73, 100), kClear);
        EXPECT_EQ(at(127, 100), kClear);
        EXPECT_EQ(at(100, 127), kClear);
        EXPECT_EQ(at(60, 60), kClear);
        // A test left enabled would go on clipping whatever is drawn after the layout.
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
}

TEST_F(LayoutTest, StencilsNestedBeyondTheBitsDrawTheInnermostUnclipped) {
    // Eight layouts share one 200 x 200 box at (50, 50); the ninth is 20 x 20 with a 300 x 300 child.
    Layout* outer = box<Layout>("level0", 50, 50, 200, 200, false);
    outer->setClippingEnabled(true);
    scene->addChild(outer);
    Layout* parent = outer;
    for (int level = 1; level < 9; ++level) {
        // With level0 this makes nine nested stencils. One bit per level fits eight of them into
        // the buffer, and the ninth, the small one, finds none left.
        Layout* layout = box<Layout>("level", 0, 0, level < 8 ? 200 : 20, level < 8 ? 200 : 20, false);
        layout->setClippingEnabled(true);
        parent->addChild(layout);
        parent = layout;
    }
    parent->addChild(panel(0, 0, 300, 300, ccc3(255, 0, 0)));

    testing::internal::CaptureStdout();
    // The second frame meets the same nesting again, which is what makes the check for a single
    // warning meaningful.
    frame();
    frame();
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string warning = "Nesting more than 8 stencils is not supported.";
    ASSERT_NE(log.find(warning), std::string::npos) << log;
    EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos) << "warned more than once";

    // The ninth box covers only 50..70, so red at 100 shows that its clipping was skipped. The
    // outer eight still cut the child, which reaches 350, at their common edge 250.
    EXPECT_EQ(at(100, 100), kRed); // outside the ninth box
    EXPECT_EQ(at(245, 245), kRed); // still inside the outer eight
    EXPECT_EQ(at(255, 100), kClear);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(LayoutTest, AScissorLayoutInsideAnotherIsCutToItsBox) {
    // outer spans 50..250 by 100..200; inner starts below it, at (70, 50), 100 x 100.
    Layout* outer = panel(50, 100, 200, 100, ccc3(0, 0, 255));
    outer->setClippingType(LAYOUT_CLIPPING_SCISSOR);
    outer->setClippingEnabled(true);
    Layout* inner = box<Layout>("inner", 20, -50, 100, 100, false);
    inner->setClippingType(LAYOUT_CLIPPING_SCISSOR);
    inner->setClippingEnabled(true);
    inner->addChild(panel(-20, -20, 300, 300, ccc3(255, 0, 0)));
    outer->addChild(inner);
    // A later child of outer, right of inner: cut by outer's box, not by inner's.
    outer->addChild(panel(140, 10, 50, 80, ccc3(0, 255, 0)));
    scene->addChild(outer);
    frame();

    const CCRect& rect = inner->computeClippingRect();
    // The inner box covers 70..170 by 50..150 in the scene. Its lower half lies below the outer
    // box, so the cut starts at y 100 and is 50 high.
    EXPECT_FLOAT_EQ(rect.origin.x, 70);
    EXPECT_FLOAT_EQ(rect.origin.y, 100);
    EXPECT_FLOAT_EQ(rect.size.width, 100);
    EXPECT_FLOAT_EQ(rect.size.height, 50);
    EXPECT_EQ(at(100, 120), kRed);
    EXPECT_EQ(at(100, 148), kRed);
    // Just above the inner box, at y 152, the outer background shows again, and below y 100
    // nothing is drawn.
    EXPECT_EQ(at(100, 152), kBlue);
    EXPECT_EQ(at(100, 80), kClear);
    EXPECT_EQ(at(60, 120), kBlue);
    // This panel covers 190..240 by 110..190 and is drawn after the inner layout. It appears only
    // if the outer rectangle is put back once the inner visit is over.
    EXPECT_EQ(at(210, 150), kGreen);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(LayoutTest, BackgroundImagesAsSpriteOrStretchedNinePatch) {
    // 30 x 30: a red frame 10 wide around a green middle.
    spritetest::Picture picture(30, 30, kRed);
    picture.fill(10, 10, 10, 10, kGreen);
    write("frame.png", spritetest::png(picture));

    Layout* layout = box<Layout>("framed", 50, 50, 100, 100, false);
    // An empty name sets no image, so the texture size stays zero.
    layout->setBackGroundImage("");
    EXPECT_TRUE(layout->getBackGroundImageTextureSize().equals(CCSizeZero));
    layout->setBackGroundImage("frame.png");
    EXPECT_TRUE(layout->getBackGroundImageTextureSize().equals(CCSize(30, 30)));
    scene->addChild(layout);
    frame();
    EXPECT_EQ(at(100, 100), kGreen); // centred at its natural size: 85..115
    EXPECT_EQ(at(88, 100), kRed);
    EXPECT_EQ(at(80, 100), kClear);

    // The same file again as a nine-patch stretched over the box, its frame kept 10 wide.
    layout->setBackGroundImageCapInsets(CCRect(10, 10, 10, 10));
    layout->setBackGroundImageScale9Enabled(true);
    // In this mode the reported size is that of the stretched patch, not the 30 x 30 of the file.
    EXPECT_TRUE(layout->getBackGroundImageTextureSize().equals(CCSize(100, 100)));
    frame();
    EXPECT_EQ(at(55, 100), kRed);
    // The box covers 50..150, so the border takes 50..60 and 140..150 and everything between is
    // green.
    EXPECT_EQ(at(70, 100), kGreen);
    EXPECT_EQ(at(130, 130), kGreen);
    EXPECT_EQ(at(145, 100), kRed);
    EXPECT_EQ(at(100, 145), kRed);
    // It follows the layout's size.
    layout->setSize(CCSize(60, 60));
    frame();
    // The box now ends at 110 with its border over 100..110; x 95 is still in the middle and x 115
    // is outside.
    EXPECT_EQ(at(105, 80), kRed);
    EXPECT_EQ(at(95, 80), kGreen);
    EXPECT_EQ(at(115, 80), kClear);

    // A sprite frame by name.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        CCSpriteFrame::create("frame.png", CCRect(10, 10, 10, 10)), "middle");
    layout->setBackGroundImageScale9Enabled(false);
    layout->setBackGroundImage("middle", UI_TEX_TYPE_PLIST);
    EXPECT_TRUE(layout->getBackGroundImageTextureSize().equals(CCSize(10, 10)));
    frame();
    // The frame is drawn at its natural 10 x 10 about the new centre (80, 80), over 75..85, so x
    // 74 stays empty.
    EXPECT_EQ(at(80, 80), kGreen);
    EXPECT_EQ(at(74, 80), kClear);

    layout->removeBackGroundImage();
    EXPECT_TRUE(layout->getBackGroundImageTextureSize().equals(CCSizeZero));
    frame();
    EXPECT_EQ(at(80, 80), kClear);
}

TEST_F(LayoutTest, CloneCopiesBackgroundPlacementAndClipping) {
    Layout* model = box<Layout>("model", 0, 0, 80, 60, false);
    model->setBackGroundImageScale9Enabled(true);
    model->setBackGroundImageCapInsets(CCRect(1, 2, 3, 4));
    model->setBackGroundColorType(LAYOUT_COLOR_GRADIENT);
    // One colour sets the plain background and two set the ends of the gradient. They are stored
    // apart, so the second call does not overwrite the first, and the copy must carry all three.
    model->setBackGroundColor(ccc3(1, 2, 3));
    model->setBackGroundColor(ccc3(4, 5, 6), ccc3(7, 8, 9));
    model->setBackGroundColorOpacity(100);
    model->setBackGroundColorVector(ccp(1, 0));
    // Type, clipping and colour vector all differ from what a new layout has, so a value that was
    // not copied shows up as a default.
    model->setLayoutType(LAYOUT_RELATIVE);
    model->setClippingType(LAYOUT_CLIPPING_SCISSOR);
    model->setClippingEnabled(true);
    model->setBackGroundImageOpacity(50);

    auto* copy = dynamic_cast<Layout*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isBackGroundImageScale9Enabled());
    EXPECT_TRUE(copy->getBackGroundImageCapInsets().equals(CCRect(1, 2, 3, 4)));
    EXPECT_EQ(copy->getBackGroundColorType(), LAYOUT_COLOR_GRADIENT);
    EXPECT_EQ(colourLayers(copy), std::make_pair(1, 1));
    EXPECT_TRUE(ccc3BEqual(copy->getBackGroundColor(), ccc3(1, 2, 3)));
    EXPECT_TRUE(ccc3BEqual(copy->getBackGroundStartColor(), ccc3(4, 5, 6)));
    EXPECT_TRUE(ccc3BEqual(copy->getBackGroundEndColor(), ccc3(7, 8, 9)));
    EXPECT_EQ(copy->getBackGroundColorOpacity(), 100);
    EXPECT_FLOAT_EQ(copy->getBackGroundColorVector().x, 1);
    EXPECT_EQ(copy->getLayoutType(), LAYOUT_RELATIVE);
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_EQ(copy->getClippingType(), LAYOUT_CLIPPING_SCISSOR);
    // The image's own colour and opacity stay the copy's.
    EXPECT_EQ(copy->getBackGroundImageOpacity(), 255);
}

} // namespace
