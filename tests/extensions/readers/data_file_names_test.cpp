/*
 * Runs a shared table of file names through four readers of editor files, in each folder layout,
 * and checks whether the reader loaded what a name points to and whether the log reports a
 * refusal. A case first writes the target where the name leads, then has the reader follow that
 * name from JSON. Loading is seen from outside, by a picture width of 2, by the frame "x" in the
 * shared frame cache or by the component's own result. That cache outlives a case, so the sheet
 * readers empty it before they load.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "armature/utils/CCArmatureDataManager.h"
#include "extensions/components/CCComRender.h"
#include "extensions/readers/layout_test_support.h"
#include "extensions/widgets/ImageView.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/data_file_names.h"

using namespace engine;
using namespace engine::extension;
using namespace datafilenames;

namespace {

class DataFileNamesTest : public layouttest::LayoutGLTest {
protected:
    // LayoutGLTest purges the action manager and the layout reader but not the armature data,
    // which this suite also fills.
    void TearDown() override {
        CCArmatureDataManager::purge();
        LayoutGLTest::TearDown();
    }
    void picture(const std::string& place) { image(place, 2, 2); }
    // A sheet with the frame "x", the plist at the place and its picture beside it.
    void sheet(const std::string& place) {
        using namespace spritetest::pl;
        res->write(place,
                   doc(dict(entry("frames", dict(entry("x", dict(entry("frame", str("{{0,0},{2,2}}")))))) +
                            entry("metadata", dict(entry("format", integer(2)))))));
        picture(withExtension(place, ".png"));
    }
    static bool hasFrameX() { return CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("x"); }
};

// A reader of editor files that follows names found in them. Layouts and armature files name files
// beside themselves; scene files name them from the resource folder.
struct ReaderKind {
    const char* kind;
    const char* extension;
    bool fromRoot;
    // Gets the resolved place, relative to the resource folder, not the name as written in the
    // JSON.
    std::function<void(const std::string& place)> makeTarget;
    // Takes the editor file without its ".json" ending; the result says whether the target was
    // really loaded.
    std::function<bool(const std::string& file, const std::string& name)> readsName;
};

class DataFileNamesLayoutTest : public DataFileNamesTest, public testing::WithParamInterface<FolderLayout> {};

TEST_P(DataFileNamesLayoutTest, EveryEditorFileReaderFollowsNamesThatStayInsideTheResourceFolders) {
    FolderLayoutScope layout(GetParam(), res->base());
    ASSERT_TRUE(layout.ready());
    const std::string version = R"("version":"1.2.0.0","designWidth":4,"designHeight":4,)";
    const std::vector<ReaderKind> kinds = {
        {"layout image", ".png", false, [this](const std::string& p) { picture(p); },
         [&, this](const std::string& file, const std::string& name) {
             ui::Widget* root = load(file + ".json", "{" + version + R"("widgetTree":{"classname":"ImageView",
                 "options":{"fileNameData":{"resourceType":0,"path":)" +
                                                         jsonText(name) + "}}}}");
             return root && root->getContentSize().width == 2.0f;
         }},
        {"layout sprite sheet", ".plist", false, [this](const std::string& p) { sheet(p); },
         [&, this](const std::string& file, const std::string& name) {
             // A frame left by the preceding name would make a refused sheet look loaded.
             CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
             load(file + ".json", "{" + version + R"("textures":[)" + jsonText(name) +
                                      R"(],"widgetTree":{"classname":"Panel"}})");
             return hasFrameX();
         }},
        {"armature sheets", ".png", false,
         [this](const std::string& p) { sheet(withExtension(p, ".plist")); },
         [this](const std::string& file, const std::string& name) {
             CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
             // The configuration names the picture, while the frame comes from the plist of the
             // same stem beside it. That is why makeTarget turns "d/a.png" into "d/a.plist", from
             // which sheet derives the picture again.
             res->write(file + ".json",
                        R"({"armature_data":[{"name":"hero"}],"config_file_path":[)" + jsonText(name) + "]}");
             CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(
                 (file + ".json").c_str());
             return hasFrameX();
         }},
        {"scene sprite", ".png", true, [this](const std::string& p) { picture(p); },
         [](const std::string&, const std::string& name) {
             // The component is parsed from memory, so the file argument goes unused.
             rapidjson::Document doc;
             doc.Parse(
                 (R"({"classname":"CCSprite","fileData":{"resourceType":0,"path":)" + jsonText(name) + "}}")
                     .c_str());
             return CCComRender::create()->serialize(&doc);
         }},
    };
    int serial = 0;
    for (const ReaderKind& kind : kinds) {
        for (const NameCase& c : kNames) {
            const std::string name = withExtension(c.name, kind.extension);
            SCOPED_TRACE(std::string(kind.kind) + ": \"" + name + "\"");
            const std::string place = target(name, kind.fromRoot ? "" : "d/");
            kind.makeTarget(place);
            // One step up from "d/" still ends in the resource folder, but the same "../" taken
            // from the root leaves it, so scene files must refuse some names the table accepts.
            const bool accepted = c.accepted && !(kind.fromRoot && climbs(place));
            const std::string file = "d/f" + std::to_string(serial++);
            testing::internal::CaptureStdout();
            const bool read = kind.readsName(file, name);
            // Capturing ends before the expectations so that their own failure output is not
            // swallowed.
            const std::string log = testing::internal::GetCapturedStdout();
            EXPECT_EQ(read, accepted);
            // Checked both ways, so a load that fails for another reason does not pass as a
            // refusal, and an accepted name must not be reported.
            EXPECT_EQ(log.find("refusing the file name \"") != std::string::npos, !accepted) << log;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, DataFileNamesLayoutTest, testing::ValuesIn(kFolderLayouts), layoutName);

} // namespace
