/*
 * Checks what a widget keeps and derives without touches: defaults, sizes and positions, child
 * lists, looks, drawing and cloning. Percent values are resolved against the parent, so several
 * tests first put a widget under a parent in the running scene and then resize that parent. Swatch
 * supplies a visible renderer and a log of its looks, which the base widget lacks, so that pixels
 * and state changes can be compared. Sizes given through box() take effect because it turns off
 * the ignore flag first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cocoa/CCArray.h"
#include "extensions/widgets/Layout.h"
#include "extensions/widgets/LayoutParameter.h"
#include "layers_scenes/CCLayerColor.h"
#include "support/sprite_test_support.h"
#include "extensions/widgets/widget_test_support.h"

using namespace engine;
using namespace engine::ui;
using spritetest::kClear;
using spritetest::RGBA;
using widgettest::box;
using widgettest::Log;

namespace {

// The float comparison tolerates a few units of rounding, which the percent results need: 40 / 400
// is not exactly 0.1.
void expectSize(const CCSize& s, float w, float h) {
    EXPECT_FLOAT_EQ(s.width, w);
    EXPECT_FLOAT_EQ(s.height, h);
}

void expectPoint(const CCPoint& p, float x, float y) {
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}

// A leaf widget whose renderer is a colour layer filling its box, and which logs its look hooks.
class Swatch : public Widget {
public:
    static Swatch* create() { return createInitialised<Swatch>(); }
    CCLayerColor* renderer = nullptr;
    Log looks;

protected:
    // The renderer goes in through CCNode::addChild, so it is a child at node level but does not
    // appear in the widget's own child list. The counts in the tests below depend on that.
    void createRenderers() override {
        renderer = CCLayerColor::create(ccc4(255, 255, 255, 255));
        CCNode::addChild(renderer);
    }
    void handleSizeChanged() override {
        Widget::handleSizeChanged();
        renderer->setContentSize(m_size);
        // A colour layer draws from its bottom-left corner, while this widget's origin is its
        // anchor point. For a 20 x 20 box anchored at 0.5 the layer goes to (-10, -10) and covers
        // -10..10 both ways. The renderer must already exist when the size changes.
        renderer->setPosition(ccp(-m_size.width * getAnchorPoint().x, -m_size.height * getAnchorPoint().y));
    }
    void applyColorToRenderers() override { pushColorToRenderer(renderer); }
    void applyOpacityToRenderers() override { pushOpacityToRenderer(renderer); }
    void showNormalState() override { looks.push_back("normal"); }
    void showPressedState() override { looks.push_back("pressed"); }
    void showDisabledState() override { looks.push_back("disabled"); }
    // Gives clone() an object of the same class to fill; without it a cloned Swatch would not come
    // back as a Swatch.
    Widget* newCloneInstance() override { return create(); }
};

class WidgetTest : public spritetest::SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        frame(); // the scene runs from the first frame on
    }
    // A running parent of its own size at the scene's origin.
    Widget* runningParent(float width, float height) {
        Widget* parent = box("parent", 0, 0, width, height, false);
        scene->addChild(parent);
        return parent;
    }
};

TEST_F(WidgetTest, ANewWidget) {
    Widget* w = Widget::create();
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->isBright());
    EXPECT_FALSE(w->isTouchEnabled());
    EXPECT_FALSE(w->isFocused());
    EXPECT_EQ(w->getBrightStyle(), BRIGHT_NORMAL);
    EXPECT_STREQ(w->getName(), "default");
    EXPECT_EQ(w->getActionTag(), 0);
    EXPECT_EQ(w->getWidgetType(), WidgetTypeWidget);
    EXPECT_TRUE(ccc3BEqual(w->getColor(), ccWHITE));
    EXPECT_EQ(w->getOpacity(), 255);
    expectPoint(w->getAnchorPoint(), 0.5f, 0.5f);
    // With this flag on, a size that is set is only held in reserve, as a later test shows.
    EXPECT_TRUE(w->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(w->getChildrenCount(), 0u);
    EXPECT_EQ(w->getDescription(), "Widget");
    EXPECT_EQ(Layout::create()->getWidgetType(), WidgetTypeContainer);
}

TEST_F(WidgetTest, SizePercentWaitsForTheParentAndFollowsIt) {
    Widget* w = box("w", 0, 0, 0, 0);
    w->setSizeType(SIZE_PERCENT);
    w->setSizePercent(ccp(0.5f, 0.5f));
    expectSize(w->getSize(), 0, 0);
    Widget* parent = box("parent", 0, 0, 200, 100);
    parent->addChild(w);
    // A parent alone is not enough: neither widget is running yet, so the percent stays
    // unresolved.
    expectSize(w->getSize(), 0, 0);

    scene->addChild(parent);
    // Entering the running scene resolves it: half of 200 x 100 is 100 x 50, and the custom size
    // follows.
    expectSize(w->getSize(), 100, 50);
    expectSize(w->getCustomSize(), 100, 50);

    // Running: the percent applies at once, and the parent's size changes reach the child.
    w->setSizePercent(ccp(0.25f, 1.0f));
    // 200 * 0.25 = 50 and 100 * 1.0 = 100.
    expectSize(w->getSize(), 50, 100);
    parent->setSize(CCSize(400, 40));
    expectSize(w->getSize(), 100, 40);

    // Absolute sizes keep their percent up to date, 0 against a side of zero.
    w->setSizeType(SIZE_ABSOLUTE);
    w->setSize(CCSize(40, 20));
    // The calculation now runs the other way: 40 / 400 = 0.1 and 20 / 40 = 0.5.
    expectPoint(w->getSizePercent(), 0.1f, 0.5f);
    parent->setSize(CCSize(0, 80));
    // The parent's width of 0 gives 0 instead of a division by zero, and the height gives 20 / 80
    // = 0.25. The absolute size itself does not change.
    expectPoint(w->getSizePercent(), 0.0f, 0.25f);
    expectSize(w->getSize(), 40, 20);
}

TEST_F(WidgetTest, IgnoringTheSizeKeepsTheCustomSizeInReserve) {
    Widget* w = Widget::create();
    w->setSize(CCSize(30, 20));
    // The new size went to the custom size only; turning the flag off below brings it into use.
    expectSize(w->getSize(), 0, 0);
    expectSize(w->getCustomSize(), 30, 20);
    w->ignoreContentAdaptWithSize(false);
    expectSize(w->getSize(), 30, 20);
    w->ignoreContentAdaptWithSize(true);
    expectSize(w->getSize(), 30, 20); // the base's content size is its size

    // Under a plain node the node's content size is the parent size.
    Widget* child = box("child", 0, 0, 0, 0);
    child->setSizeType(SIZE_PERCENT);
    child->setSizePercent(ccp(0.5f, 0.25f));
    scene->addChild(child);
    const CCSize win = director->getWinSize();
    expectSize(child->getSize(), win.width / 2, win.height / 4);

    // A widget without a parent has nothing to measure against and keeps its size.
    child->removeFromParent();
    child->updateSizeAndPosition();
    expectSize(child->getSize(), win.width / 2, win.height / 4);
}

TEST_F(WidgetTest, PositionPercentFollowsThePositionUnderAWidgetParent) {
    Widget* parent = runningParent(0, 100);
    Widget* w = box("w", 0, 0, 10, 10);
    parent->addChild(w);
    w->setPosition(ccp(30, 40));
    // The parent's width is 0, and one zero side is enough to make both percents 0, although 40 /
    // 100 would give 0.4 for y.
    expectPoint(w->getPositionPercent(), 0, 0);

    parent->setSize(CCSize(200, 100));
    w->setPosition(ccp(50, 25));
    expectPoint(w->getPositionPercent(), 0.25f, 0.25f);
    w->setPositionPercent(ccp(0.5f, 0.5f));
    // Setting the percent moves a running widget at once, even though its position type is still
    // absolute: half of 200 x 100.
    expectPoint(w->getPosition(), 100, 50);

    w->setPositionType(POSITION_PERCENT);
    parent->setSize(CCSize(400, 300));
    // With the percent type the parent's resize moves the widget too: half of 400 x 300. Its 10 x
    // 10 box is centred there, so left is 200 - 5 and top is 150 + 5.
    expectPoint(w->getPosition(), 200, 150);
    EXPECT_FLOAT_EQ(w->getLeftInParent(), 195);
    EXPECT_FLOAT_EQ(w->getTopInParent(), 155);

    // Not running: only stored.
    Widget* idle = box("idle", 0, 0, 10, 10);
    idle->setPositionPercent(ccp(0.5f, 0.5f));
    expectPoint(idle->getPosition(), 0, 0);
}

TEST_F(WidgetTest, WidgetChildrenAndPlainNodesAreKeptApart) {
    Swatch* w = Swatch::create();
    Widget* a = Widget::create();
    Widget* b = Widget::create();
    CCNode* plain = CCNode::create();
    CCNode* scripted = CCNode::create();
    a->setTag(1);
    // The same tag as a, so the lookups below succeed only if widgets and plain nodes are searched
    // separately.
    plain->setTag(1);
    scripted->setTag(2);
    w->addChild(a);
    w->addChild(b, 0, 7);
    w->addNode(plain);
    w->addChild(scripted); // not a widget: node level only
    ASSERT_EQ(w->getChildrenCount(), 2u);
    EXPECT_EQ(w->getChildren()->objectAtIndex(1), b);
    // The qualified call bypasses the widget's own count and gives all children at node level.
    EXPECT_EQ(w->CCNode::getChildrenCount(), 5u); // renderer, a, b, plain, scripted
    EXPECT_EQ(w->getChildByTag(1), a);
    EXPECT_EQ(w->getChildByTag(2), nullptr);
    EXPECT_EQ(w->getNodeByTag(1), plain);
    EXPECT_EQ(scripted->getParent(), w);

    a->setName("first");
    EXPECT_EQ(w->getChildByName("first"), a);
    EXPECT_EQ(w->getChildByName("nobody"), nullptr);

    w->removeChildByTag(7, true);
    EXPECT_EQ(w->getChildrenCount(), 1u);
    EXPECT_EQ(b->getParent(), nullptr);

    w->addChild(b);
    w->removeAllChildren();
    EXPECT_EQ(w->getChildrenCount(), 0u);
    // Only a and b went; the renderer and both plain nodes remain.
    EXPECT_EQ(w->CCNode::getChildrenCount(), 3u);
    EXPECT_EQ(w->renderer->getParent(), w);
    EXPECT_EQ(plain->getParent(), w);

    w->removeNodeByTag(1);
    EXPECT_EQ(plain->getParent(), nullptr);
    // This is empty although scripted is still attached: a plain node passed to addChild is not
    // listed among the nodes, unlike one passed to addNode.
    EXPECT_EQ(w->getNodes()->count(), 0u);
}

TEST_F(WidgetTest, WidgetChildrenAreSortedLikeNodesWhenReordered) {
    Widget* w = Widget::create();
    Widget* kids[3];
    for (Widget*& k : kids) {
        k = Widget::create();
        w->addChild(k);
    }
    kids[0]->setZOrder(2);
    kids[2]->setZOrder(-1);
    // The orders are now 2, 0 and -1. No frame is drawn here, so the sort is called directly, and
    // it must rearrange the widget list as well as the node list.
    w->sortAllChildren();
    CCArray* list = w->getChildren();
    EXPECT_EQ(list->objectAtIndex(0), kids[2]);
    EXPECT_EQ(list->objectAtIndex(1), kids[1]);
    EXPECT_EQ(list->objectAtIndex(2), kids[0]);
}

TEST_F(WidgetTest, BrightAndFocusChooseTheLook) {
    Swatch* w = Swatch::create();
    // Creation already shows the normal look once, so the log is cleared before the calls under
    // test.
    EXPECT_EQ(w->looks, (Log{"normal"}));
    w->looks.clear();
    w->setFocused(true);
    w->setFocused(true);
    w->setFocused(false);
    w->setBrightStyle(BRIGHT_NORMAL);
    w->setBright(false);
    w->setFocused(true);
    EXPECT_EQ(w->getBrightStyle(), BRIGHT_NORMAL) << "not bright: the style stays";
    w->setBright(true);
    // The repeated setFocused(true) and the unchanged style log nothing. Focusing while not bright
    // shows the disabled look again, and turning bright on returns to normal although the widget
    // is still focused.
    EXPECT_EQ(w->looks, (Log{"pressed", "normal", "disabled", "disabled", "normal"}));
}

TEST_F(WidgetTest, DisabledWidgetsAreNotDrawnAndColourReachesTheRenderer) {
    Widget* panel = box("panel", 100, 100, 100, 100, false);
    Swatch* swatch = box<Swatch>("swatch", 0, 0, 20, 20, false);
    swatch->setColor(ccc3(255, 0, 0));
    panel->addChild(swatch);
    scene->addChild(panel);
    frame();
    // The swatch is centred on the panel's anchor point and covers 90..110. 115 is outside it but
    // inside the panel, which draws nothing of its own.
    EXPECT_EQ(at(100, 100), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(at(115, 100), kClear);

    panel->setEnabled(false);
    // Disabling the panel reaches its children, and enabling it again must bring them back for the
    // later pixels to appear.
    EXPECT_FALSE(swatch->isEnabled());
    frame();
    EXPECT_EQ(at(100, 100), kClear);

    panel->setEnabled(true);
    swatch->setOpacity(0);
    frame();
    EXPECT_EQ(at(100, 100), kClear);
    swatch->setOpacity(255);
    swatch->setColor(ccc3(0, 0, 255));
    frame();
    EXPECT_EQ(at(100, 100), (RGBA{0, 0, 255, 255}));

    // Containers only store the values.
    Layout* layout = Layout::create();
    layout->setColor(ccc3(1, 2, 3));
    layout->setFlipX(true);
    EXPECT_TRUE(ccc3BEqual(layout->getColor(), ccc3(1, 2, 3)));
    EXPECT_TRUE(layout->isFlipX());
}

TEST_F(WidgetTest, CloneCopiesTheWidgetTreeButNotThePlainNodes) {
    Layout* model = box<Layout>("model", 30, 40, 80, 60);
    model->setClippingEnabled(true);
    model->setTag(5);
    model->setActionTag(9);
    model->setAnchorPoint(ccp(0.25f, 0.75f));
    model->setScaleX(2);
    model->setRotationX(10);
    model->setRotationY(20);
    model->setFlipY(true);
    model->setColor(ccc3(10, 20, 30));
    model->setOpacity(40);
    model->setSizeType(SIZE_PERCENT);
    model->setSizePercent(ccp(0.5f, 0.5f));
    // Parameters are stored by type, so the relative, linear and plain ones set here exist side by
    // side, and the clone must carry all three.
    RelativeLayoutParameter* parameter = RelativeLayoutParameter::create();
    parameter->setRelativeName("anchor");
    parameter->setRelativeToWidgetName("target");
    parameter->setAlign(RELATIVE_LOCATION_BELOW_CENTER);
    parameter->setMargin(Margin(1, 2, 3, 4));
    // Placed is working state of a layout pass, not a setting; the copy is expected to start with
    // it false.
    parameter->setPlaced(true);
    model->setLayoutParameter(parameter);
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    linear->setGravity(LINEAR_GRAVITY_CENTER_VERTICAL);
    linear->setMargin(Margin(5, 6, 7, 8));
    model->setLayoutParameter(linear);
    model->setLayoutParameter(LayoutParameter::create());
    Swatch* first = box<Swatch>("first", 0, 0, 10, 10);
    // A second level, so that copying only the direct children would be noticed.
    first->addChild(box("grandchild", 0, 0, 5, 5));
    model->addChild(first);
    model->addChild(box("second", 0, 0, 10, 10));
    model->addNode(CCNode::create());

    Widget* copy = model->clone();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(dynamic_cast<Layout*>(copy), nullptr);
    EXPECT_TRUE(static_cast<Layout*>(copy)->isClippingEnabled());
    EXPECT_STREQ(copy->getName(), "model");
    EXPECT_EQ(copy->getTag(), 5);
    EXPECT_EQ(copy->getActionTag(), 9);
    EXPECT_TRUE(copy->isTouchEnabled());
    EXPECT_FALSE(copy->isIgnoreContentAdaptWithSize());
    // The percent of 0.5 is copied but not applied, since the copy has no parent; the size stays
    // the 80 x 60 set on the model.
    expectSize(copy->getSize(), 80, 60);
    EXPECT_EQ(copy->getSizeType(), SIZE_PERCENT);
    expectPoint(copy->getSizePercent(), 0.5f, 0.5f);
    expectPoint(copy->getPosition(), 30, 40);
    expectPoint(copy->getAnchorPoint(), 0.25f, 0.75f);
    EXPECT_FLOAT_EQ(copy->getScaleX(), 2);
    EXPECT_FLOAT_EQ(copy->getRotationX(), 10);
    EXPECT_FLOAT_EQ(copy->getRotationY(), 20);
    EXPECT_TRUE(copy->isFlipY());
    EXPECT_TRUE(ccc3BEqual(copy->getColor(), ccc3(10, 20, 30)));
    EXPECT_EQ(copy->getOpacity(), 40);

    auto* copiedParameter =
        dynamic_cast<RelativeLayoutParameter*>(copy->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
    ASSERT_NE(copiedParameter, nullptr);
    // The copy must own a separate parameter object, or a change to one widget's layout would also
    // alter the other's.
    EXPECT_NE(copiedParameter, parameter);
    EXPECT_STREQ(copiedParameter->getRelativeName(), "anchor");
    EXPECT_STREQ(copiedParameter->getRelativeToWidgetName(), "target");
    EXPECT_EQ(copiedParameter->getAlign(), RELATIVE_LOCATION_BELOW_CENTER);
    EXPECT_FLOAT_EQ(copiedParameter->getMargin().bottom, 4);
    EXPECT_FALSE(copiedParameter->isPlaced());
    ASSERT_NE(copy->getLayoutParameter(LAYOUT_PARAMETER_NONE), nullptr);
    auto* copiedLinear =
        dynamic_cast<LinearLayoutParameter*>(copy->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
    ASSERT_NE(copiedLinear, nullptr);
    EXPECT_NE(copiedLinear, linear);
    EXPECT_EQ(copiedLinear->getGravity(), LINEAR_GRAVITY_CENTER_VERTICAL);
    const Margin& m = copiedLinear->getMargin();
    // The order is left, top, right, bottom. The extra parentheses keep the commas inside the
    // braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<float>{m.left, m.top, m.right, m.bottom}), (std::vector<float>{5, 6, 7, 8}));

    ASSERT_EQ(copy->getChildrenCount(), 2u);
    auto* firstCopy = dynamic_cast<Swatch*>(copy->getChildren()->objectAtIndex(0));
    ASSERT_NE(firstCopy, nullptr);
    EXPECT_NE(firstCopy, first);
    EXPECT_STREQ(firstCopy->getName(), "first");
    EXPECT_EQ(firstCopy->getChildByName("grandchild")->getParent(), firstCopy);
    EXPECT_STREQ(static_cast<Widget*>(copy->getChildren()->objectAtIndex(1))->getName(), "second");
    EXPECT_EQ(copy->getNodes()->count(), 0u);
    // The copy has its own renderer, and only that, besides its widget children.
    EXPECT_NE(firstCopy->renderer, first->renderer);
    // Two means the new renderer plus the cloned grandchild; copying the model's renderer as well
    // would make three.
    EXPECT_EQ(firstCopy->CCNode::getChildrenCount(), 2u);
    // Just the two cloned widgets: the plain node added to the model was left behind.
    EXPECT_EQ(copy->CCNode::getChildrenCount(), 2u);
}

} // namespace
