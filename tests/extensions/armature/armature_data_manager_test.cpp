/*
 * Checks what the armature data manager keeps for each loaded file: the decoded data by name, the
 * sheets brought into the sprite frame cache, and a per-path record used to remove them again.
 * Loading a path decodes it once, and a path becomes loadable again after it is removed or the
 * manager is purged. Asynchronous loads are decoded elsewhere and delivered through the director's
 * scheduler, so a test has to keep updating it until the reports arrive. The manager, the reader
 * helper and the frame cache are shared by the process, which is why the fixture purges around
 * each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "armature/utils/CCArmatureDataManager.h"
#include "armature/utils/CCDataReaderHelper.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/sprite_test_support.h"

using namespace engine;
using namespace engine::extension;
using spritetest::pl::dict;
using spritetest::pl::doc;
using spritetest::pl::entry;
using spritetest::pl::integer;
using spritetest::pl::str;

namespace {

// A sheet of two frames, named after the sheet.
std::string sheetPlist(const std::string& prefix) {
    // Frame names come from the prefix, not from the file, so tests can tell which of several
    // files called sheet.plist was loaded.
    const std::string frames = entry(prefix + "_a", dict(entry("frame", str("{{0,0},{4,4}}")))) +
                               entry(prefix + "_b", dict(entry("frame", str("{{4,0},{4,4}}"))));
    return doc(dict(entry("frames", dict(frames)) + entry("metadata", dict(entry("format", integer(2))))));
}

// Puts one name on the armature and the animation, and the same name with .png on the texture, so
// a single file fills all three tables.
std::string heroXml(const std::string& armature) {
    return "<skeleton><armatures><armature name=\"" + armature + "\"><b name=\"b\"/></armature></armatures>" +
           "<animations><animation name=\"" + armature + "\"/></animations>" +
           "<TextureAtlas><SubTexture name=\"" + armature + ".png\"/></TextureAtlas></skeleton>";
}

// Target for the asynchronous loads. The number of reports tells a test how many loads have been
// delivered.
class Progress : public CCObject {
public:
    void report(float value) { reports.push_back(value); }
    std::vector<float> reports;
};

class ArmatureDataManagerTest : public spritetest::ResourceGLTest {
protected:
    // The pointer is taken after the purge, so it refers to the new manager and not to one left by
    // an earlier test.
    void SetUp() override {
        ResourceGLTest::SetUp();
        CCArmatureDataManager::purge();
        manager = CCArmatureDataManager::sharedArmatureDataManager();
        res->write("sheet.png", spritetest::png(spritetest::quadrants(8, 8)));
        res->write("sheet.plist", sheetPlist("sheet"));
    }
    void TearDown() override {
        CCArmatureDataManager::purge();
        ResourceGLTest::TearDown();
    }

    // Null when the cache has no frame of that name.
    CCSpriteFrame* frame(const char* name) {
        return CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    }

    CCArmatureDataManager* manager = nullptr;
};

} // namespace

// Walks one path through its life: loaded, loaded again with a sheet, shadowed by a second file,
// removed and loaded once more.
TEST_F(ArmatureDataManagerTest, LoadsOnceAndListsWhatEachFileBrought) {
    res->write("hero.xml", heroXml("hero"));
    manager->addArmatureFileInfo("hero.xml");
    EXPECT_TRUE(manager->isAutoLoadSpriteFile());
    // Removing only the data leaves the path marked as loaded. That makes a second decode visible:
    // it would bring "hero" back.
    manager->removeArmatureData("hero");
    manager->addArmatureFileInfo("sheet.png", "sheet.plist", "hero.xml");
    EXPECT_FALSE(manager->isAutoLoadSpriteFile()) << "the latest call sets the flag";
    EXPECT_EQ(manager->getArmatureData("hero"), nullptr) << "decoded once";
    // Loading the same sheet again is deliberate; it shows up in the record checked next.
    manager->addArmatureFileInfo("sheet.png", "sheet.plist", "hero.xml");
    EXPECT_NE(frame("sheet_a"), nullptr);

    const RelativeData relative = manager->getRelativeData("hero.xml");
    // Every call with an explicit sheet adds an entry, so two calls give the name twice. The
    // decoded names below appear once because the file was decoded once.
    EXPECT_EQ(relative.plistFiles, (std::vector<std::string>{"sheet.plist", "sheet.plist"}));
    EXPECT_EQ(relative.armatures, std::vector<std::string>{"hero"});
    EXPECT_EQ(relative.textures, std::vector<std::string>{"hero.png"});

    // Filed by a second file: the later one wins, and removing either removes it.
    res->write("again.xml", heroXml("hero"));
    manager->addArmatureFileInfo("again.xml");
    CCArmatureData* later = manager->getArmatureData("hero");
    ASSERT_NE(later, nullptr);
    // Removal goes by the names recorded for the path, so it also takes the "hero" that again.xml
    // filed later.
    manager->removeArmatureFileInfo("hero.xml");
    EXPECT_EQ(manager->getArmatureData("hero"), nullptr);
    EXPECT_EQ(frame("sheet_a"), nullptr) << "the file's sheets leave the frame cache";
    // The other file's record is left alone, although the data it names is gone.
    EXPECT_NE(manager->getRelativeData("again.xml").armatures.size(), 0u);

    // Removed, the file decodes again.
    manager->addArmatureFileInfo("hero.xml");
    // Unlike removeArmatureData above, removing the file also clears its loaded mark, so all three
    // kinds of data return.
    EXPECT_NE(manager->getArmatureData("hero"), nullptr);
    EXPECT_NE(manager->getTextureData("hero.png"), nullptr);
    EXPECT_NE(manager->getAnimationData("hero"), nullptr);

    // A path never loaded removes nothing and leaves no entry.
    manager->removeArmatureFileInfo("never.xml");
    EXPECT_NE(manager->getArmatureData("hero"), nullptr);
}

// A purge must reset the reader helper as well as the manager.
TEST_F(ArmatureDataManagerTest, PurgeGivesAnEmptyManager) {
    res->write("hero.xml", heroXml("hero"));
    manager->addArmatureFileInfo("hero.xml");
    CCArmatureDataManager::purge();
    CCArmatureDataManager* fresh = CCArmatureDataManager::sharedArmatureDataManager();
    EXPECT_EQ(fresh->getArmatureData("hero"), nullptr);
    EXPECT_EQ(fresh->getArmatureDatas()->count(), 0u);
    EXPECT_FALSE(fresh->isAutoLoadSpriteFile());
    // If the helper still counted the file as loaded, the next call would skip decoding and the
    // new manager would stay empty.
    EXPECT_FALSE(CCDataReaderHelper::sharedDataReaderHelper()->isConfigFileLoaded("hero.xml"));
    fresh->addArmatureFileInfo("hero.xml");
    EXPECT_NE(fresh->getArmatureData("hero"), nullptr);
}

TEST_F(ArmatureDataManagerTest, JsonFilesLoadTheSheetsTheyList) {
    res->write("anim/sheet.png", spritetest::png(spritetest::quadrants(8, 8)));
    res->write("anim/sheet.plist", sheetPlist("anim"));
    // These files exist, so the missing outside_a frame below comes from the path being refused,
    // not from a failed load.
    res->writeOutside("outside.png", spritetest::png(spritetest::quadrants(8, 8)));
    res->writeOutside("outside.plist", sheetPlist("outside"));
    // Names are taken relative to the JSON file's folder, and each .png stands for the .plist
    // beside it. The null ends the walk, so the second sheet.png is never reached; otherwise the
    // record would hold two entries.
    const std::string json = R"({"armature_data": [{"name": "hero"}],
        "config_file_path": ["sheet.png", "../../outside.png", "/abs/outside.png", null, "sheet.png"]})";
    res->write("anim/hero.json", json);
    manager->addArmatureFileInfo("anim/hero.json");
    EXPECT_NE(frame("anim_a"), nullptr);
    EXPECT_EQ(frame("outside_a"), nullptr) << "names from the file stay in the resource folders";
    EXPECT_EQ(manager->getRelativeData("anim/hero.json").plistFiles,
              std::vector<std::string>{"anim/sheet.plist"})
        << "the walk ends at the first entry that is no string... after the refused ones";

    // With an explicit sheet the listed ones are not loaded.
    CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
    // The same content needs a new path, because hero.json is already marked as loaded and would
    // not be decoded again.
    res->write("anim/two.json", json);
    manager->addArmatureFileInfo("sheet.png", "sheet.plist", "anim/two.json");
    EXPECT_EQ(frame("anim_a"), nullptr);
    EXPECT_NE(frame("sheet_a"), nullptr);
}

// Covers both kinds of queued load: one that finds its sheet in the JSON file and one given its
// sheet by the caller.
TEST_F(ArmatureDataManagerTest, AsynchronousLoadsBringTheirSheetsAtDelivery) {
    res->write("anim/sheet.png", spritetest::png(spritetest::quadrants(8, 8)));
    res->write("anim/sheet.plist", sheetPlist("anim"));
    res->write("anim/hero.json",
               R"({"armature_data": [{"name": "hero"}], "config_file_path": ["sheet.png"]})");
    res->write("hero.xml", heroXml("xmlhero"));
    Progress* progress = new Progress();
    // Both loads share one target, so the test is done when it holds two reports.
    manager->addArmatureFileInfoAsync("anim/hero.json", progress, schedule_selector(Progress::report));
    manager->addArmatureFileInfoAsync("sheet.png", "sheet.plist", "hero.xml", progress,
                                      schedule_selector(Progress::report));
    // The scheduler update delivers finished loads on this thread, and the sleep leaves time for
    // the decoding. With at most 2000 rounds of 2 ms or more, a load that never arrives fails the
    // test after some seconds instead of hanging it.
    for (int i = 0; i < 2000 && progress->reports.size() < 2; ++i) {
        CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(progress->reports.size(), 2u);
    EXPECT_NE(frame("anim_a"), nullptr);
    EXPECT_NE(frame("sheet_a"), nullptr);
    EXPECT_NE(manager->getArmatureData("xmlhero"), nullptr);
    // Sheets loaded at delivery are recorded under the empty config path.
    EXPECT_EQ(manager->getRelativeData("").plistFiles,
              (std::vector<std::string>{"anim/sheet.plist", "sheet.plist"}));
    // Gives up the test's own reference once both loads have reported.
    progress->release();
}
