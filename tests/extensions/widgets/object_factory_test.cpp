/*
 * Checks two lookups: making objects from registered class names, and finding widgets in a tree.
 * The first half registers small classes and maker functions in a table during static
 * initialisation, then asks the shared factory for widgets, components and readers, expecting null
 * when the object made is of the wrong kind. The second half builds one small widget tree for each
 * test and searches it by tag, name, action tag and relative name. Several values in that tree are
 * repeated so that the search order shows.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "extensions/readers/WidgetReaderProtocol.h"
#include "extensions/widgets/LayoutParameter.h"
#include "extensions/widgets/ObjectFactory.h"
#include "extensions/widgets/UIHelper.h"
#include "extensions/widgets/Widget.h"
#include "cocoa/CCString.h"
#include "support/component/CCComponent.h"
#include "support/scene_test_support.h"

using namespace engine;
using namespace engine::ui;
using engine::extension::ObjectFactory;
using engine::extension::ObjectFactoryEntry;

namespace {

// The description is what tells the tests, holding just a Widget pointer, which registered class
// was made.
class Labelled : public Widget {
public:
    static CCObject* make() { return createInitialised<Labelled>(); }
    std::string getDescription() const override { return "Label"; }
};

class Pressable : public Widget {
public:
    static CCObject* make() { return createInitialised<Pressable>(); }
    std::string getDescription() const override { return "Button"; }
};

CCObject* makeComponent() {
    return CCComponent::create();
}

// Neither a widget, a component nor a reader, so each typed request for it must give null although
// the name is registered. It is autoreleased, so the caller does not own it.
CCObject* makePlainObject() {
    CCObject* object = new CCObject();
    object->autorelease();
    return object;
}

// One shared instance, made on the first request and kept for the rest of the run. The factory
// deals in CCObject pointers, so reaching the second base takes a cross cast at run time.
class ProbeReader : public CCObject, public engine::extension::WidgetReaderProtocol {
public:
    static CCObject* instance() {
        static ProbeReader* reader = new ProbeReader();
        return reader;
    }
    void applyWidgetOptions(Widget*, const rapidjson::Value&) override {}
};

CCObject* firstMade() {
    return CCString::create("first");
}

// Differs from firstMade only in its text, which shows which of two makers under one name was
// used.
CCObject* secondMade() {
    return CCString::create("second");
}

// Registered before main, the way every widget, reader and component class registers.
const ObjectFactoryEntry kEntries[] = {
    {"Label", &Labelled::make},     {"Button", &Pressable::make},     {"CCComRender", &makeComponent},
    {"CCComAudio", &makeComponent}, {"NotAReader", &makePlainObject}, {"ProbeReader", &ProbeReader::instance},
    {"FactoryProbe", &firstMade},
};

class ObjectFactoryTest : public scene_test::SceneTest {};

// Turns a null widget into text, so refusals can sit in the same table as successes.
std::string descriptionOf(Widget* w) {
    return w ? w->getDescription() : "(null)";
}

TEST_F(ObjectFactoryTest, MakesWidgetsByClassAndOldEditorNames) {
    ObjectFactory* factory = ObjectFactory::sharedFactory();
    // Registering a taken name again has no effect: the maker from the table above still answers.
    ObjectFactoryEntry again("FactoryProbe", &secondMade);
    EXPECT_STREQ(static_cast<CCString*>(factory->newObject("FactoryProbe"))->getCString(), "first");

    struct Case {
        const char* name;
        const char* made;
    };
    // Old names lead to the current classes: Panel gives a Layout, and TextArea and TextButton end
    // at the descriptions Label and Button. NotAReader can be made but is no widget, so it comes
    // back as null like an unknown name.
    const Case cases[] = {{"Panel", "Layout"},      {"Layout", "Layout"}, {"TextArea", "Label"},
                          {"TextButton", "Button"}, {"Widget", "(null)"}, {"Nothing", "(null)"},
                          {"NotAReader", "(null)"}};
    for (const Case& c : cases) {
        EXPECT_EQ(descriptionOf(factory->newWidget(c.name)), c.made) << c.name;
    }
    EXPECT_EQ(factory->newObject(""), nullptr);
}

TEST_F(ObjectFactoryTest, MakesComponentsAndReadersByName) {
    ObjectFactory* factory = ObjectFactory::sharedFactory();
    // typeid on the dereferenced pointer gives the type of the object itself, not of the pointer.
    // The reference stays valid after the object is gone.
    const std::type_info& render = typeid(*factory->newObject("CCComRender"));
    for (const char* name :
         {"CCSprite", "CCTMXTiledMap", "CCParticleSystemQuad", "CCArmature", "GUIComponent"}) {
        CCComponent* component = factory->newComponent(name);
        // Has to stop the test, since the component is dereferenced on the next line.
        ASSERT_NE(component, nullptr) << name;
        EXPECT_EQ(typeid(*component), render) << name;
    }
    EXPECT_NE(factory->newComponent("CCBackgroundAudio"), nullptr);
    EXPECT_EQ(factory->newComponent("CCScene"), nullptr);
    EXPECT_EQ(factory->newComponent("NotAReader"), nullptr);

    // Registered, but the object made does not implement the reader protocol; the next name is not
    // registered at all.
    EXPECT_EQ(factory->newWidgetReader("NotAReader"), nullptr);
    EXPECT_EQ(factory->newWidgetReader("Nothing"), nullptr);
    auto* reader = factory->newWidgetReader("ProbeReader");
    EXPECT_NE(reader, nullptr);
    // The cast must lead to the same shared reader each time, not to a fresh one.
    EXPECT_EQ(reader, factory->newWidgetReader("ProbeReader"));
}

// root(tag 1, "default") -> a("a", action 3) -> a1("default", tag 2)
//                        -> b("b", tag 2, action 3, relative name "rb") -> b1 (relative name "deep")
class UIHelperTest : public scene_test::SceneTest {
protected:
    // The order of the addChild calls matters: a comes before b, so a pre-order walk visits root,
    // a, a1, b, b1. Tag 2, action tag 3 and the name default each occur twice to make that order
    // visible.
    void SetUp() override {
        SceneTest::SetUp();
        root = Widget::create();
        root->setTag(1);
        a = named("a", 0, 3);
        a1 = named("default", 2, 0);
        b = named("b", 2, 3);
        b1 = named("b1", 0, 0);
        root->addChild(a);
        a->addChild(a1);
        root->addChild(b);
        b->addChild(b1);
        relative(b, "rb");
        relative(b1, "deep");
    }
    static Widget* named(const char* name, int tag, int actionTag) {
        Widget* w = Widget::create();
        w->setName(name);
        w->setTag(tag);
        w->setActionTag(actionTag);
        return w;
    }
    // The relative name is kept in the layout parameter, not in the widget, so a widget without
    // such a parameter has none to find.
    static void relative(Widget* w, const char* name) {
        RelativeLayoutParameter* p = RelativeLayoutParameter::create();
        p->setRelativeName(name);
        w->setLayoutParameter(p);
    }

    Widget* root = nullptr;
    Widget* a = nullptr;
    Widget* a1 = nullptr;
    Widget* b = nullptr;
    Widget* b1 = nullptr;
};

TEST_F(UIHelperTest, SearchesArePreOrderAndTheFirstMatchWins) {
    EXPECT_EQ(UIHelper::seekWidgetByTag(root, 1), root);
    EXPECT_EQ(UIHelper::seekWidgetByTag(root, 2), a1) << "an earlier sibling's child shadows a later sibling";
    EXPECT_EQ(UIHelper::seekWidgetByTag(b, 2), b);
    // The starting widget is tested too, and root still has its default name, so it wins over a1.
    EXPECT_EQ(UIHelper::seekWidgetByName(root, "default"), root);
    EXPECT_EQ(UIHelper::seekWidgetByName(a, "default"), a1);
    EXPECT_EQ(UIHelper::seekWidgetByName(root, "b1"), b1);
    EXPECT_EQ(UIHelper::seekActionWidgetByActionTag(root, 3), a);
    EXPECT_EQ(UIHelper::seekWidgetByTag(root, 99), nullptr);
    EXPECT_EQ(UIHelper::seekWidgetByName(nullptr, "a"), nullptr);
    EXPECT_EQ(UIHelper::seekWidgetByName(root, nullptr), nullptr);

    EXPECT_EQ(UIHelper::seekWidgetByRelativeName(root, "rb"), b);
    // The name sits on b1, a grandchild of root. Started from b, the same search finds it.
    EXPECT_EQ(UIHelper::seekWidgetByRelativeName(root, "deep"), nullptr) << "direct children only";
    EXPECT_EQ(UIHelper::seekWidgetByRelativeName(b, "deep"), b1);
    EXPECT_EQ(UIHelper::seekWidgetByRelativeName(nullptr, "rb"), nullptr);
}

} // namespace
