/*
 * Small option objects are parsed from text and run through the shared widget reader, first the
 * general pass and then the colour pass, and the widget is checked afterwards. The cases cover
 * absent keys, null values and numbers outside the int range, for plain widgets and for layouts,
 * whose default anchor differs. The last test checks how the object factory hands out the reader.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>

#include "cocoa/CCAutoreleasePool.h"
#include "extensions/readers/WidgetReader.h"
#include "extensions/widgets/Layout.h"
#include "extensions/widgets/ObjectFactory.h"

using namespace engine;
using namespace engine::extension;
using engine::ui::Widget;

namespace {

class WidgetReaderTest : public ::testing::Test {
protected:
    // Each test gets a pool of its own, so the widgets it creates are let go when the test ends
    // and their pointers must not be used after that.
    void SetUp() override { CCPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }

    // Both passes, as a class reader runs them.
    static void read(Widget* widget, const char* json) {
        // The document lives only for this call, while the tests look at the widget after it has
        // gone.
        rapidjson::Document doc;
        doc.Parse(json);
        // A failed ASSERT leaves only this helper. After bad JSON the calling test runs on with a
        // widget that got no options.
        ASSERT_FALSE(doc.HasParseError()) << json;
        WidgetReader::getInstance()->applyWidgetOptions(widget, doc);
        WidgetReader::getInstance()->applyColorOptions(widget, doc);
    }
};

TEST_F(WidgetReaderTest, EmptyOptionsGiveTheDefaults) {
    Widget* widget = Widget::create();
    // The widget is first moved away from its defaults, so the checks can tell a value the reader
    // resets from one it leaves alone.
    widget->setScale(2.0f);
    widget->setRotation(30.0f);
    widget->setTag(9);
    widget->setPosition(CCPoint(5, 5));
    widget->setColor(ccc3(1, 2, 3));
    widget->setOpacity(100);
    widget->setFlipX(true);
    widget->setName("before");
    // Without an "ignoreSize" key the flag must stay as it was, whatever a new widget starts with.
    const bool ignoring = widget->isIgnoreContentAdaptWithSize();
    read(widget, "{}");

    EXPECT_EQ(widget->getSizeType(), 0);
    EXPECT_EQ(widget->getPositionType(), 0);
    // The tag of 9 is overwritten: for the tag, unlike the scale, an absent key means 0.
    EXPECT_EQ(widget->getTag(), 0);
    EXPECT_EQ(widget->getActionTag(), 0);
    EXPECT_FALSE(widget->isTouchEnabled());
    EXPECT_STREQ(widget->getName(), "default");
    EXPECT_FLOAT_EQ(widget->getPositionX(), 0.0f);
    EXPECT_EQ(widget->getZOrder(), 0);
    EXPECT_EQ(widget->isIgnoreContentAdaptWithSize(), ignoring);
    // Scale and rotation only when present; the colour pass always.
    EXPECT_FLOAT_EQ(widget->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(widget->getRotation(), 30.0f);
    // Opacity behaves like the scale: with no key, the value set before stays.
    EXPECT_EQ(widget->getOpacity(), 100);
    const ccColor3B c = widget->getColor();
    // The sum reaches 765 only if all three channels are 255, so one comparison covers white.
    EXPECT_EQ(c.r + c.g + c.b, 3 * 255);
    EXPECT_FLOAT_EQ(widget->getAnchorPoint().x, 0.5f);
    EXPECT_FALSE(widget->isFlipX());

    ui::Layout* layout = ui::Layout::create();
    read(layout, "{}");
    EXPECT_FLOAT_EQ(layout->getAnchorPoint().x, 0.0f);
    EXPECT_FLOAT_EQ(layout->getAnchorPoint().y, 0.0f);
}

TEST_F(WidgetReaderTest, PresentKeysAndNullsCountAsGiven) {
    // An absent channel becomes 255, but a null one counts as given and becomes 0. 300 does not
    // fit in a byte and keeps its low eight bits: 300 - 256 = 44.
    const struct {
        const char* json;
        ccColor3B color;
    } colours[] = {
        {R"({"colorG":10})", {255, 10, 255}},
        {R"({"colorR":null})", {0, 255, 255}},
        {R"({"colorR":300,"colorG":1,"colorB":2})", {44, 1, 2}},
    };
    for (const auto& c : colours) {
        Widget* widget = Widget::create();
        read(widget, c.json);
        EXPECT_EQ(widget->getColor().r, c.color.r) << c.json;
        EXPECT_EQ(widget->getColor().g, c.color.g) << c.json;
        EXPECT_EQ(widget->getColor().b, c.color.b) << c.json;
    }

    ui::Layout* layout = ui::Layout::create();
    // Only one half of the anchor is given, so the other takes the layout's default of 0. The
    // nulls read as 0 and false, which gives a scale of 0 and a hidden layout, where absent keys
    // would have left the scale alone.
    read(layout, R"({"anchorPointX":1,"scaleX":null,"visible":null,"opacity":511,"ignoreSize":false,
        "name":"n","tag":4,"actiontag":6,"touchAble":true,"x":1,"y":2,"ZOrder":3,"flipY":true})");
    EXPECT_FLOAT_EQ(layout->getAnchorPoint().x, 1.0f);
    EXPECT_FLOAT_EQ(layout->getAnchorPoint().y, 0.0f);
    EXPECT_FLOAT_EQ(layout->getScaleX(), 0.0f);
    EXPECT_FALSE(layout->isVisible());
    // 511 is 0x1FF, and its low byte is 255.
    EXPECT_EQ(layout->getOpacity(), 255);
    EXPECT_FALSE(layout->isIgnoreContentAdaptWithSize());
    EXPECT_STREQ(layout->getName(), "n");
    EXPECT_EQ(layout->getTag(), 4);
    EXPECT_EQ(layout->getActionTag(), 6);
    EXPECT_TRUE(layout->isTouchEnabled());
    EXPECT_FLOAT_EQ(layout->getPositionY(), 2.0f);
    EXPECT_EQ(layout->getZOrder(), 3);
    EXPECT_TRUE(layout->isFlipY());
}

// Integer keys at and past the ends of the int range: integers keep their low 32 bits, numbers with an
// exponent hold at the ends, and the channels take their low byte of that.
TEST_F(WidgetReaderTest, IntegerKeysAtTheEndsOfTheIntRange) {
    const struct {
        const char* text;
        // The value an int key must end up with. 4294967295 has all 32 low bits set and so reads
        // as -1, while 1e30 is held at the highest int. The largest finite double in the last row
        // still parses and is held there too.
        int held;
    } values[] = {{"0", 0},
                  {"-1", -1},
                  {"2147483647", 2147483647},
                  {"-2147483648", -2147483647 - 1},
                  {"2147483648", -2147483647 - 1},
                  {"-2147483649", 2147483647},
                  {"4294967295", -1},
                  {"4294967296", 0},
                  {"1e30", 2147483647},
                  {"-1e30", -2147483647 - 1},
                  {"1.7976931348623157e308", 2147483647}};
    for (const auto& v : values) {
        const std::string t = v.text;
        Widget* widget = Widget::create();
        // One number is fed to seven keys at once, five read as whole ints and two cut to a byte.
        read(widget, ("{\"tag\":" + t + ",\"actiontag\":" + t + ",\"ZOrder\":" + t + ",\"sizeType\":" + t +
                      ",\"positionType\":" + t + ",\"opacity\":" + t + ",\"colorR\":" + t + "}")
                         .c_str());
        EXPECT_EQ(widget->getTag(), v.held) << t;
        EXPECT_EQ(widget->getActionTag(), v.held) << t;
        EXPECT_EQ(widget->getZOrder(), v.held) << t;
        // Size and position types are stored as read, even when they match no known type.
        EXPECT_EQ(widget->getSizeType(), v.held) << t;
        EXPECT_EQ(widget->getPositionType(), v.held) << t;
        // The byte is taken after the int conversion: 1e30 is first held at 2147483647, whose low
        // byte is 255, and the lowest int gives 0.
        EXPECT_EQ(widget->getOpacity(), static_cast<GLubyte>(v.held)) << t;
        EXPECT_EQ(widget->getColor().r, static_cast<GLubyte>(v.held)) << t;
    }
}

// Despite the name of the call, repeated requests return the same reader object, so a caller must
// not treat the result as its own.
TEST_F(WidgetReaderTest, TheFactoryHandsOutTheSharedReader) {
    ObjectFactory* factory = ObjectFactory::sharedFactory();
    WidgetReaderProtocol* first = factory->newWidgetReader("WidgetReader");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, factory->newWidgetReader("WidgetReader"));
    EXPECT_EQ(first, static_cast<WidgetReaderProtocol*>(WidgetReader::getInstance()));
    // Readers and widgets do not stand in for each other: the name of a reader makes no widget,
    // and the name of a widget gives no reader.
    EXPECT_EQ(factory->newWidget("WidgetReader"), nullptr);
    EXPECT_EQ(factory->newWidgetReader("Layout"), nullptr);
}

} // namespace
