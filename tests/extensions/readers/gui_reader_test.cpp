/*
 * Checks how the layout reader turns version texts into numbers, keeps design sizes by file name,
 * builds widget trees from JSON files and reports what it can't read. Most cases write a small
 * file through the fixture's load, which reads it with the shared reader, and then look at the
 * returned root, the stored size and the captured output. The sizes and the current folder live in
 * the reader itself, so the fixture's purge after each test keeps one case from seeing another's.
 * A null root stands for a file that gave no widgets.
 */
#include <gtest/gtest.h>

#include <string>

#include "cocoa/CCArray.h"
#include "extensions/readers/ActionManager.h"
#include "extensions/readers/GUIReader.h"
#include "extensions/widgets/Layout.h"
#include "extensions/readers/layout_test_support.h"

using namespace engine;
using namespace engine::extension;
using engine::ui::Widget;

namespace {

class GUIReaderTest : public layouttest::LayoutFileTest {};

// The engine log shares standard output; the reader's own message is the last line.
std::string lastLine(const std::string& out) {
    const size_t end = out.size() > 0 && out.back() == '\n' ? out.size() - 1 : out.size();
    // The search starts before the closing newline, or that newline itself would be found. For
    // "a\nb\n" end is 3, the search from 2 finds 1, and the result is "b\n", newline included.
    const size_t start = out.rfind('\n', end == 0 ? 0 : end - 1);
    return out.substr(start == std::string::npos ? 0 : start + 1);
}

TEST_F(GUIReaderTest, VersionRule) {
    GUIReader* reader = GUIReader::shareReader();
    const struct {
        const char* text;
        int version;
    } cases[] = {
        {"1.2.0.0", 1200},
        {"0.2.4.9", 249},
        {"0.2.5.0", 250},
        {"1.0.0", 0},
        {"10.0.0", 0},
        {"1.2.3.4.5", 1234},
        {"a.b.c.d", 0},
        {"1.2.345", 4684},
        {" 1.-2.0.0", 800},
        {"", 0},
        // Long digit runs saturate instead of overflowing.
        {"99999999999999999999.0.0.0", 2147483647},
        {"-99999999999999999999.0.0.0", -2147483647 - 1},
        {"0.0.0.99999999999999", 2147483647},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reader->getVersionInteger(c.text), c.version) << c.text;
    }
    EXPECT_EQ(reader->getVersionInteger(nullptr), 0);
}

TEST_F(GUIReaderTest, DesignSizesRoundTripThroughTheirText) {
    GUIReader* reader = GUIReader::shareReader();
    reader->storeFileDesignSize("a.json", CCSize(480.5f, 320.0f));
    CCSize size = reader->getFileDesignSize("a.json");
    EXPECT_FLOAT_EQ(size.width, 480.5f);
    EXPECT_FLOAT_EQ(size.height, 320.0f);

    // Kept as "{%f,%f}": six decimals.
    reader->storeFileDesignSize("a.json", CCSize(0.1234567f, 2.0f));
    EXPECT_FLOAT_EQ(reader->getFileDesignSize("a.json").width, 0.123457f);

    size = reader->getFileDesignSize("unknown.json");
    EXPECT_EQ(size.width, 0.0f);
    EXPECT_EQ(size.height, 0.0f);

    // The sizes go with the shared reader, so the pointer taken above must not be used after this;
    // shareReader hands out a fresh one.
    GUIReader::purge();
    EXPECT_EQ(GUIReader::shareReader()->getFileDesignSize("a.json").width, 0.0f);
}

TEST_F(GUIReaderTest, UnreadableFilesPrintTheirNameAndGiveNull) {
    resources->write("empty.json", "");
    // The explicit length keeps the leading zero byte in the file; built from a plain C string,
    // the text would be empty and repeat the case before it.
    resources->write("zero.json", std::string("\0{}", 3));
    for (const char* name : {"missing.json", "empty.json", "zero.json"}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(GUIReader::shareReader()->widgetFromJsonFile(name), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("read json file[") + name + "] error!\n");
    }
}

TEST_F(GUIReaderTest, OddDocumentsReadAsEmptyAndStoreTheWindowSize) {
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const std::string deepTree = [] {
        std::string node = R"({"classname":"Panel"})";
        // Each round adds an object and an array, so the panels end up about 400 JSON levels deep.
        // The file does give a 10 x 10 design size, so finding the window size stored instead
        // shows that the whole document was dropped, not just its tree.
        for (int i = 0; i < 200; ++i) {
            node = R"({"classname":"Panel","children":[)" + node + "]}";
        }
        return R"({"designWidth":10,"designHeight":10,"widgetTree":)" + node + "}";
    }();
    // The last text needs its length of 25 spelled out: 17 characters of object, the zero byte and
    // 7 of garbage. Its object parses but has no design height, which is an error too.
    const std::string files[] = {"[1,2]", "7", "{\"version\":", "{]", deep, deepTree,
                                 // a zero byte ends the text: what follows is never read
                                 std::string("{\"designWidth\":5}\0garbage", 25)};
    int index = 0;
    for (const std::string& text : files) {
        const std::string name = "odd" + std::to_string(index++) + ".json";
        testing::internal::CaptureStdout();
        EXPECT_EQ(load(name, text), nullptr) << text.substr(0, 40);
        EXPECT_EQ(lastLine(testing::internal::GetCapturedStdout()), "Read design size error!\n") << name;
        const CCSize size = GUIReader::shareReader()->getFileDesignSize(name.c_str());
        // 640 x 960 is the size of the fixture's view, the fallback when a file gives no usable
        // design size.
        EXPECT_FLOAT_EQ(size.width, 640.0f) << name;
        EXPECT_FLOAT_EQ(size.height, 960.0f) << name;
    }
}

TEST_F(GUIReaderTest, RootTakesTheDesignSizeOnlyWhenItHasNone) {
    // The root's options carry no width or height, which leaves it without a size of its own, so
    // the design size steps in. Of the three children, the first alone can be built.
    Widget* root = load("ui/main.json", R"({"designWidth":480,"designHeight":320,
        "widgetTree":{"classname":"Panel","options":{"x":3,"ignoreSize":false},"children":[
            {"classname":"Panel","options":{"width":10,"height":20,"name":"inner"}},
            {"classname":"ListView","children":[{"classname":"Panel"}]},
            {"options":{}}]}})");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(dynamic_cast<ui::Layout*>(root), nullptr);
    EXPECT_FLOAT_EQ(root->getSize().width, 480.0f);
    EXPECT_FLOAT_EQ(root->getSize().height, 320.0f);
    EXPECT_FLOAT_EQ(root->getAnchorPoint().x, 0.0f);
    EXPECT_FLOAT_EQ(root->getPositionX(), 3.0f);
    // "ListView" is no class of this format and a node without a class gives nothing.
    ASSERT_EQ(root->getChildrenCount(), 1u);
    EXPECT_STREQ(static_cast<Widget*>(root->getChildren()->objectAtIndex(0))->getName(), "inner");
    // The reader remembers the folder of the file it read, closing slash included.
    EXPECT_NE(GUIReader::shareReader()->getFilePath().find("/res/ui/"), std::string::npos);

    // A zero design width is an error, yet the root still gets (0, height).
    testing::internal::CaptureStdout();
    root = load("flat.json", R"({"designWidth":0,"designHeight":50,
        "widgetTree":{"classname":"Panel","options":{"ignoreSize":false}}})");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Read design size error!\n");
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->getSize().width, 0.0f);
    EXPECT_FLOAT_EQ(root->getSize().height, 50.0f);
    // The size kept for the file and the size given to the root part ways here: the window's 640
    // against 0.
    EXPECT_FLOAT_EQ(GUIReader::shareReader()->getFileDesignSize("flat.json").width, 640.0f);
}

TEST_F(GUIReaderTest, AnotherInstanceKeepsItsFolderButStoresSizesOnTheSharedOne) {
    resources->write("deep/own.json",
                     R"({"designWidth":7,"designHeight":8,"widgetTree":{"classname":"Panel"}})");
    // Created with new, so the test holds the reference and must release it at the end.
    GUIReader* own = new GUIReader();
    ASSERT_NE(own->widgetFromJsonFile("deep/own.json"), nullptr);
    EXPECT_NE(own->getFilePath().find("/res/deep/"), std::string::npos);
    EXPECT_EQ(GUIReader::shareReader()->getFilePath(), "");
    // Whichever instance reads, the size is stored on the shared reader, so asking the reading
    // instance gives the zero size of an unknown file.
    EXPECT_FLOAT_EQ(GUIReader::shareReader()->getFileDesignSize("deep/own.json").width, 7.0f);
    EXPECT_EQ(own->getFileDesignSize("deep/own.json").width, 0.0f);
    own->release();
}

TEST_F(GUIReaderTest, Format0300RefusesNamesThatAreNoWidgets) {
    // "DragPanel" is only known to the older format; a reader's class name makes no widget.
    for (const char* className : {"DragPanel", "WidgetReader", "CCComRender", "Nothing"}) {
        // This version counts as 1200 and selects format 0300.
        const std::string text = std::string(R"({"version":"1.2.0.0","designWidth":1,"designHeight":1,
            "widgetTree":{"classname":")") +
                                 className + R"("}})";
        EXPECT_EQ(load("f.json", text), nullptr) << className;
    }
    // An unknown class is fatal for a root but not for a child: the "DragPanel" is skipped and its
    // sibling is still built.
    Widget* root = load("g.json", R"({"version":"1.2.0.0","designWidth":1,"designHeight":1,
        "widgetTree":{"classname":"Layout","children":[{"classname":"DragPanel"},{"classname":"Panel"}]}})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

} // namespace

namespace {

TEST_F(GUIReaderTest, SpriteSheetNamesThatLeaveTheResourceFoldersAreRefused) {
    // Without a version the file is read in the older format; both formats must refuse the same
    // names.
    for (const char* version : {"", R"("version":"1.2.0.0",)"}) {
        testing::internal::CaptureStdout();
        // Names count from "ui/", one level below the resource folder. "a/../../../b.plist" goes
        // into a, back to ui, up to the resource folder and then one step above it, so looking at
        // its first part is not enough. The 7 is an entry that is no text at all.
        load("ui/sheets.json", std::string("{") + version + R"("designWidth":1,"designHeight":1,
            "textures":["../../up.plist","/abs.plist","http://host/x.plist","C:/x.plist","a/../../../b.plist",7],
            "widgetTree":{"classname":"Panel"}})");
        const std::string out = testing::internal::GetCapturedStdout();
        for (const char* name :
             {"../../up.plist", "/abs.plist", "http://host/x.plist", "C:/x.plist", "a/../../../b.plist"}) {
            // The message quotes the name as the file spells it, not a resolved path.
            EXPECT_NE(out.find(std::string("refusing the file name \"") + name + "\""), std::string::npos)
                << name << " in " << out;
        }
    }
}

} // namespace
