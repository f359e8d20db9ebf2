/*
 * Takes the renderer nodes out of each kind of widget and then keeps using the widget. A table of
 * cases gives a way to build each kind and a set of calls that belong to it; one loop adds the
 * widget to the group, draws it, detaches its renderers, runs the kind's own calls and then those
 * common to all widgets, draws again and removes it. Few values are compared: a case passes mainly
 * by getting through every call and frame without a crash.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "extensions/widgets/Button.h"
#include "extensions/widgets/CheckBox.h"
#include "extensions/widgets/ImageView.h"
#include "extensions/widgets/Label.h"
#include "extensions/widgets/LabelAtlas.h"
#include "extensions/widgets/LabelBMFont.h"
#include "extensions/widgets/LoadingBar.h"
#include "extensions/widgets/Slider.h"
#include "extensions/widgets/TextField.h"
#include "extensions/widgets/leaf_test_support.h"

using namespace engine;
using namespace engine::ui;
using spritetest::kGreen;
using spritetest::kRed;

namespace {

// A script can reach a widget's own renderers (getVirtualRenderer, getChildren) and take them out of
// the widget; the widget must go on working with them (drawing only what it still holds), never with
// freed memory.
class DetachedRendererTest : public leaftest::LeafTest {
protected:
    // One kind of widget: name labels its failures, make builds and fills it, and use makes the
    // calls peculiar to it once its renderers are gone. use casts to the concrete type without a
    // check, so it must match what make returns.
    struct Case {
        const char* name;
        std::function<Widget*()> make;
        std::function<void(Widget*)> use;
    };

    // Takes out of the widget each renderer a script reaches (getVirtualRenderer in every state),
    // by removeChild on the widget or removeFromParent on the renderer; the widget was their only
    // other owner.
    static void detachRenderers(Widget* widget) {
        const bool viaParent[] = {true, false, true};
        // The passes take the normal renderer through the widget, the highlighted one through the
        // node itself, and the disabled one through the widget again, so both ways of removal are
        // covered.
        for (int i = 0; i < 3; ++i) {
            widget->setBright(i != 2);
            widget->setBrightStyle(i == 1 ? BRIGHT_HIGHLIGHT : BRIGHT_NORMAL);
            CCNode* renderer = widget->getVirtualRenderer();
            // A widget may have no renderer for a state, may be its own renderer, or may give the
            // same node in several states. In the last case the first pass has already taken it
            // out, its parent is no longer the widget, and the later passes skip it.
            if (!renderer || renderer == widget || renderer->getParent() != widget) {
                continue;
            }
            if (viaParent[i]) {
                widget->removeChild(renderer, true);
            } else {
                renderer->removeFromParentAndCleanup(true);
            }
        }
        // The last pass leaves the widget disabled, so the normal state is put back before the
        // calls that follow.
        widget->setBright(true);
        widget->setBrightStyle(BRIGHT_NORMAL);
    }

    // Makes the calls that every widget accepts and that can reach its renderers: size, colour,
    // opacity, flips, anchor and state. The results of the getters are dropped, since the point is
    // that the calls can be made at all.
    static void useAsAnyWidget(Widget* widget) {
        widget->setSize(CCSize(30, 20));
        // The flag goes both ways, so the widget fits its renderers once to the size just set and
        // once to their own.
        widget->ignoreContentAdaptWithSize(false);
        widget->ignoreContentAdaptWithSize(true);
        widget->setColor(ccc3(10, 20, 30));
        widget->setOpacity(100);
        widget->setFlipX(true);
        widget->setFlipY(true);
        widget->setAnchorPoint(ccp(0, 1));
        widget->setBright(false);
        widget->setBright(true);
        widget->setBrightStyle(BRIGHT_HIGHLIGHT);
        widget->getContentSize();
        widget->getVirtualRenderer();
        // Cloning reads the widget's settings back after all the changes above, with its renderers
        // already detached.
        Widget* copy = widget->clone();
        ASSERT_NE(copy, nullptr);
    }
};

TEST_F(DetachedRendererTest, WidgetsWorkOnAfterAScriptTakesTheirRenderersOut) {
    // The cases keep plain pointers into these two strings, and their lambdas capture r and g by
    // reference, so the strings must live until the loop is done.
    const std::string red = image("red.png", 8, 8, kRed);
    const std::string green = image("green.png", 8, 8, kGreen);
    const char* r = red.c_str();
    const char* g = green.c_str();
    const std::vector<Case> cases = {
        {"button",
         [&] {
             Button* b = Button::create();
             b->loadTextures(r, g, r);
             b->setTitleText("go");
             return b;
         },
         [&](Widget* w) {
             Button* b = static_cast<Button*>(w);
             // The images are swapped against those given in make, so each load brings in a
             // different file from the one before. The other kinds with images do the same.
             b->loadTextures(g, r, g);
             // Switching nine-slice mode on and off replaces the renderers each time, so the
             // widget has to drop nodes that are no longer its children and add new ones.
             b->setScale9Enabled(true);
             b->setCapInsets(CCRect(1, 1, 2, 2));
             b->setScale9Enabled(false);
             b->setTitleText("again");
             b->setTitleColor(ccc3(1, 2, 3));
             b->setTitleFontSize(20);
         }},
        {"check box",
         [&] {
             CheckBox* c = CheckBox::create();
             c->loadTextures(r, g, r, g, r);
             return c;
         },
         [&](Widget* w) {
             CheckBox* c = static_cast<CheckBox*>(w);
             c->loadTextures(g, r, g, r, g);
             // A new box is unselected and a repeated state does nothing, so true comes first:
             // both calls then really change the cross.
             c->setSelectedState(true);
             c->setSelectedState(false);
         }},
        {"image view",
         [&] {
             ImageView* i = ImageView::create();
             i->loadTexture(r);
             return i;
         },
         [&](Widget* w) {
             ImageView* i = static_cast<ImageView*>(w);
             i->loadTexture(g);
             // The rectangle lies within the 8 x 8 image, as do the insets below.
             i->setTextureRect(CCRect(0, 0, 4, 4));
             i->setScale9Enabled(true);
             i->setCapInsets(CCRect(1, 1, 2, 2));
             i->setScale9Enabled(false);
         }},
        {"label",
         [&] {
             Label* l = Label::create();
             l->setText("abc");
             return l;
         },
         [&](Widget* w) {
             Label* l = static_cast<Label*>(w);
             // Each of these calls changes something the text is laid out from, while the node
             // that showed the old text is out of the widget.
             l->setText("longer text");
             l->setFontSize(30);
             l->setTextAreaSize(CCSize(40, 40));
             l->setTextHorizontalAlignment(kCCTextAlignmentCenter);
         }},
        {"character map", [&] { return LabelAtlas::create(); },
         [&](Widget* w) { static_cast<LabelAtlas*>(w)->setStringValue("123"); }},
        {"bitmap-font label", [&] { return LabelBMFont::create(); },
         [&](Widget* w) { static_cast<LabelBMFont*>(w)->setText("abc"); }},
        {"loading bar",
         [&] {
             LoadingBar* b = LoadingBar::create();
             b->loadTexture(r);
             return b;
         },
         [&](Widget* w) {
             LoadingBar* b = static_cast<LoadingBar*>(w);
             b->loadTexture(g);
             b->setPercent(40);
             b->setDirection(1);
             b->setScale9Enabled(true);
             b->setCapInsets(CCRect(1, 1, 2, 2));
             b->setScale9Enabled(false);
         }},
        {"slider",
         [&] {
             Slider* s = Slider::create();
             s->loadBarTexture(r);
             s->loadProgressBarTexture(g);
             s->loadSlidBallTextures(g, r, g);
             return s;
         },
         [&](Widget* w) {
             Slider* s = static_cast<Slider*>(w);
             // The bar, the progress bar and the three ball images are all loaded anew before the
             // percentage moves the ball and nine-slice mode changes the bars.
             s->loadBarTexture(g);
             s->loadProgressBarTexture(r);
             s->loadSlidBallTextures(r, g, r);
             s->setPercent(70);
             s->setScale9Enabled(true);
             s->setCapInsets(CCRect(1, 1, 2, 2));
             s->setScale9Enabled(false);
         }},
        {"text field",
         [&] {
             TextField* t = TextField::create();
             t->setPlaceHolder("name");
             return t;
         },
         [&](Widget* w) {
             TextField* t = static_cast<TextField*>(w);
             // The field showed its placeholder until now, so this changes it over to real text,
             // which the password setting then has to mask.
             t->setText("typed");
             t->setFontSize(18);
             t->setPasswordEnabled(true);
             t->setTextAreaSize(CCSize(50, 20));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Widget* widget = c.make();
        group->addWidget(widget);
        widget->setPosition(ccp(100, 100));
        // A first frame draws the widget whole, so the renderers have been in use before they are
        // taken out.
        frame();
        detachRenderers(widget);
        // The kind's own calls run first, straight after the detaching; the common ones then meet
        // whatever renderers those calls left behind.
        c.use(widget);
        useAsAnyWidget(widget);
        frame();
        // And it goes without touching what it let go of.
        group->removeWidget(widget);
        frame();
    }
}

} // namespace
