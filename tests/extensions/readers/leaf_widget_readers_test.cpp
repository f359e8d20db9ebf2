/*
 * Loads layouts of one root panel with leaf widgets in both JSON formats and checks the texts,
 * colours, sizes and images the widgets end up with. layout and node put the JSON together as
 * text, load writes and reads it, and child fetches a widget of the expected class from the root.
 * Which image was loaded is told by the widget's content size, since competing pictures differ in
 * width. A width of 0 means no image was loaded.
 */
#include <gtest/gtest.h>

#include <string>

#include "cocoa/CCArray.h"
#include "extensions/readers/GUIReader.h"
#include "extensions/widgets/Button.h"
#include "extensions/widgets/CheckBox.h"
#include "extensions/widgets/Label.h"
#include "extensions/widgets/LabelAtlas.h"
#include "extensions/widgets/LabelBMFont.h"
#include "extensions/widgets/Layout.h"
#include "extensions/widgets/UIHelper.h"
#include "extensions/readers/layout_test_support.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTextureCache.h"

using namespace engine;
using namespace engine::extension;
using engine::ui::Widget;

namespace {

// A layout of one root panel holding the given child nodes, in format 0300 or (version "") 0250.
std::string layout(const std::string& children, const std::string& version = "1.2.0.0") {
    // An empty version leaves the key out altogether, which makes the reader take the older
    // format. Several children are passed as one text, joined with commas by the caller.
    return std::string("{") + (version.empty() ? "" : R"("version":")" + version + R"(",)") +
           R"("designWidth":480,"designHeight":320,"widgetTree":{"classname":"Panel","children":[)" +
           children + "]}}";
}

// The options are pasted in as they are, so they must be a complete JSON object with its braces.
std::string node(const std::string& className, const std::string& options) {
    return R"({"classname":")" + className + R"(","options":)" + options + "}";
}

template <class W> W* child(Widget* root, unsigned int index = 0) {
    // A failed load, a missing child and a widget of another class all end in a null pointer,
    // which a test can assert on.
    if (!root || !root->getChildren() || root->getChildrenCount() <= index) {
        return nullptr;
    }
    return dynamic_cast<W*>(static_cast<Widget*>(root->getChildren()->objectAtIndex(index)));
}

class LeafReaderTest : public layouttest::LayoutGLTest {};

TEST_F(LeafReaderTest, Format0250ButtonAndItsDefaults) {
    Widget* root = load("old.json",
                        layout(node("TextButton", R"({"x":5,"y":6,"colorR":300,"text":"OK","fontSize":20})") +
                                   R"(,{"classname":"ListView"})",
                               ""));
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->getAnchorPoint().x, 0.0f);
    ASSERT_EQ(root->getChildrenCount(), 1u);
    auto* button = child<ui::Button>(root);
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->getPositionX(), 5.0f);
    EXPECT_FLOAT_EQ(button->getPositionY(), 6.0f);
    // The colour channel is one byte, so 300 becomes 300 - 256 = 44. The green channel was not
    // given and stays at 255.
    EXPECT_EQ(button->getColor().r, 44);
    EXPECT_EQ(button->getColor().g, 255);
    // The root's anchor is moved to 0, while a leaf keeps the middle as its anchor.
    EXPECT_FLOAT_EQ(button->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(button->getTitleText(), "OK");
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 20.0f);
    EXPECT_EQ(button->getTitleColor().b, 255);
}

TEST_F(LeafReaderTest, ImagesComeFromTheLayoutsFolderOrTheFrameCache) {
    // Every source of "btn.png" has its own width: 8 in the layout's folder, 4 in the resource
    // folder, 5 outside it and 3 for the cached frame. A width of 5 would mean that a name had led
    // out of the resource folder.
    image("ui/btn.png", 8, 6);
    image("btn.png", 4, 2);
    res->writeOutside("btn.png", spritetest::png(spritetest::Picture(5, 5, spritetest::kRed)));
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(res->res("btn.png").c_str());
    ASSERT_NE(texture, nullptr);
    // The frame carries the same name as the files, so the resource type alone decides between
    // them.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 3, 1)), "btn.png");

    const struct {
        const char* file;
        const char* reference;
        float width; // of the loaded normal image
    } cases[] = {
        {"ui/main.json", R"({"resourceType":0,"path":"btn.png"})", 8.0f},
        {"main.json", R"({"resourceType":0,"path":"btn.png"})", 4.0f},
        {"ui/main.json", R"({"resourceType":1,"path":"btn.png"})", 3.0f},
        {"ui/main.json", R"({"resourceType":0,"path":"../btn.png"})", 4.0f},
        // Refused names and unknown types load nothing.
        {"ui/main.json", R"({"resourceType":0,"path":"../../btn.png"})", 0.0f},
        {"ui/main.json", R"({"resourceType":0,"path":"/etc/btn.png"})", 0.0f},
        {"ui/main.json", R"({"resourceType":2,"path":"btn.png"})", 0.0f},
        {"ui/main.json", R"({"resourceType":0,"path":""})", 0.0f},
    };
    for (const auto& c : cases) {
        Widget* root =
            load(c.file, layout(node("Button", std::string(R"({"normalData":)") + c.reference + "}")));
        auto* button = child<ui::Button>(root);
        // A refused image does not cost the widget: the button is still built, just without a
        // picture.
        ASSERT_NE(button, nullptr) << c.reference;
        EXPECT_FLOAT_EQ(button->getContentSize().width, c.width) << c.file << " " << c.reference;
    }

    // The older format: plain names in the folder, or frame names with "useMergedTexture".
    Widget* root =
        load("ui/old.json", layout(node("Button", R"({"normal":"btn.png"})") + "," +
                                       node("Button", R"({"normal":"btn.png","useMergedTexture":true})") +
                                       "," + node("Button", R"({"normal":"../btn.png"})") + "," +
                                       node("Button", R"({"normal":"../../btn.png"})"),
                                   ""));
    // The four buttons repeat the cases above in the older format: own folder, cached frame, one
    // step up into the resource folder, and two steps up, which is refused.
    EXPECT_FLOAT_EQ(child<ui::Button>(root, 0)->getContentSize().width, 8.0f);
    EXPECT_FLOAT_EQ(child<ui::Button>(root, 1)->getContentSize().width, 3.0f);
    EXPECT_FLOAT_EQ(child<ui::Button>(root, 2)->getContentSize().width, 4.0f);
    EXPECT_FLOAT_EQ(child<ui::Button>(root, 3)->getContentSize().width, 0.0f);
}

TEST_F(LeafReaderTest, ButtonKeysOfFormat0300) {
    Widget* root =
        load("b.json", layout(node("Button", R"({"textColorB":0,"capInsetsX":3,"scale9Width":90,
        "scale9Height":40,"width":20,"height":10,"ignoreSize":false,"fontSize":20,"text":null,"fontName":null})") +
                              "," + node("Button", R"({"scale9Enable":true,"scale9Width":90,"scale9Height":40,
        "ignoreSize":false,"capInsetsX":3,"text":"Go"})")));
    // Without "scale9Enable" the scale9 size and the cap insets are ignored, so the plain width of
    // 20 holds and the inset stays 0. Of the title colour the file sets blue alone; red and green
    // keep 255.
    auto* plain = child<ui::Button>(root, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getTitleColor().r, 255);
    EXPECT_EQ(plain->getTitleColor().g, 255);
    EXPECT_EQ(plain->getTitleColor().b, 0);
    EXPECT_FLOAT_EQ(plain->getTitleFontSize(), 20.0f);
    EXPECT_EQ(plain->getTitleText(), "");
    EXPECT_FLOAT_EQ(plain->getSize().width, 20.0f);
    EXPECT_FLOAT_EQ(plain->getCapInsetNormalRenderer().origin.x, 0.0f);

    // The same keys take effect once scale9 is on: the size comes from "scale9Width" and the inset
    // of 3 reaches the renderer.
    auto* nine = child<ui::Button>(root, 1);
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(nine->isScale9Enabled());
    EXPECT_FLOAT_EQ(nine->getSize().width, 90.0f);
    EXPECT_FLOAT_EQ(nine->getCapInsetNormalRenderer().origin.x, 3.0f);
    EXPECT_EQ(nine->getTitleText(), "Go");
}

TEST_F(LeafReaderTest, NullTextsNeverReachTheWidgets) {
    // The nodes carry the keys of both formats, such as "fileName" and "fileNameData", so the same
    // text meets a null in either reader.
    for (const std::string version : {"", "1.2.0.0"}) {
        Widget* root = load(
            "n.json",
            layout(node("Label", R"({"text":null,"fontName":null,"hAlignment":7,"vAlignment":1})") + "," +
                       node("TextArea", R"({"text":"hi","hAlignment":2})") + "," +
                       node("LabelBMFont", R"({"text":null,"fileName":null,"fileNameData":{"path":null}})") +
                       "," + node("LabelAtlas", R"({"stringValue":null,"charMapFile":"m.png","itemWidth":1,
            "itemHeight":1,"startCharMap":null,"charMapFileData":{"path":null}})"),
                   version));
        ASSERT_NE(root, nullptr) << version;
        // A null text or file name must not drop the widget, so all four have to be there.
        ASSERT_EQ(root->getChildrenCount(), 4u) << version;
        auto* label = child<ui::Label>(root, 0);
        EXPECT_STREQ(label->getStringValue(), "") << version;
        // The 7 is no known alignment and falls back to left; the valid values 1 and 2 below and
        // above it give centre and right.
        EXPECT_EQ(label->getTextHorizontalAlignment(), kCCTextAlignmentLeft) << version;
        EXPECT_EQ(label->getTextVerticalAlignment(), kCCVerticalTextAlignmentCenter) << version;
        EXPECT_STREQ(child<ui::Label>(root, 1)->getStringValue(), "hi");
        EXPECT_EQ(child<ui::Label>(root, 1)->getTextHorizontalAlignment(), kCCTextAlignmentRight);
    }
}

TEST_F(LeafReaderTest, LabelAtlasItemSizesAndMissingKeys) {
    // The picture's 60 x 20 pixels hold two items of 30 x 20.
    res->write("digits.png", spritetest::png(spritetest::Picture(60, 20, spritetest::kWhite)));
    // The scale belongs to the shared director, so it has to be put back before the second layout
    // is loaded.
    CCDirector::sharedDirector()->setContentScaleFactor(2.0f);
    const std::string complete =
        R"("stringValue":"00","charMapFile":"digits.png","startCharMap":"0","itemHeight":20,)";
    Widget* root = load(
        "a.json",
        layout(node("LabelAtlas", "{" + complete + R"("itemWidth":30})") + "," +
                   node("LabelAtlas", "{" + complete + R"("itemWidth":31})") + "," +
                   node("LabelAtlas",
                        R"({"stringValue":"00","charMapFile":"digits.png","itemWidth":30,"itemHeight":20})"),
               ""));
    ASSERT_NE(root, nullptr);
    // Item sizes over the content scale, cut toward zero: 15 x 10 points a character either way.
    EXPECT_FLOAT_EQ(child<ui::LabelAtlas>(root, 0)->getContentSize().width, 30.0f);
    // 31 / 2 is 15.5 and is cut to 15, so two characters take 30 points; without the cut they
    // would take 31.
    EXPECT_FLOAT_EQ(child<ui::LabelAtlas>(root, 1)->getContentSize().width, 30.0f);
    // The third atlas lacks "startCharMap", and with a key missing its text is not set at all.
    EXPECT_STREQ(child<ui::LabelAtlas>(root, 2)->getStringValue(), "");
    CCDirector::sharedDirector()->setContentScaleFactor(1.0f);

    // Format 0300 takes the picture from "charMapFileData", so the "x" in the older key does no
    // harm. At scale 1 three characters of 6 points make 18.
    root = load("b.json", layout(node("LabelAtlas", R"({"stringValue":"000","charMapFile":"x","itemWidth":6,
        "itemHeight":10,"startCharMap":"0","charMapFileData":{"resourceType":0,"path":"digits.png"}})")));
    EXPECT_FLOAT_EQ(child<ui::LabelAtlas>(root)->getContentSize().width, 18.0f);
}

TEST_F(LeafReaderTest, CheckBoxImagesComeFromTheirOwnReferences) {
    image("box.png", 5, 5);
    image("cross.png", 7, 7);
    // The box reference has no "resourceType" and is still read as a file. The disabled cross
    // names a frame that is not in the cache, which must not keep the check box from being built.
    Widget* root = load("c.json", layout(node("CheckBox", R"({"backGroundBoxData":{"path":"box.png"},
        "frontCrossData":{"path":"cross.png"},"frontCrossDisabledData":{"resourceType":1,"path":"nope.png"}})")));
    auto* box = child<ui::CheckBox>(root);
    ASSERT_NE(box, nullptr);
    // The size follows the box picture of 5, not the larger cross of 7.
    EXPECT_FLOAT_EQ(box->getContentSize().width, 5.0f);
}

} // namespace
