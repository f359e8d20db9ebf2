#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "armature_runtime_support.h"
#include "armature_test_support.h"
#include "cocoa/CCAutoreleasePool.h"
#include "support/runtime_test_support.h"

using namespace engine;
using namespace engine::extension;
using namespace armaturert;
using armaturetest::kReport;
using armaturetest::Progress;

namespace {

// Four bones showing red.png from the first frame on, and a texture record "red" with a contour: building
// the armature reads the record's pivot and contour for every bone.
std::string redArmature(const std::string& name, int boneX, float pivotX) {
    std::vector<std::string> bones;
    std::vector<std::string> frames;
    for (int i = 0; i < 4; ++i) {
        const std::string boneName = "b" + std::to_string(i);
        bones.push_back(bone(boneName, "",
                             "\"x\": " + std::to_string(boneX) +
                                 ", \"display_data\": [{\"displayType\": 0, \"name\": \"red.png\"}]"));
        frames.push_back(boneFrames(boneName, {armaturert::frame(0, "\"dI\": 0")}));
    }
    const std::string red = "{\"name\": \"red\", \"pX\": " + std::to_string(pivotX) +
                            ", \"pY\": 0.5, \"contour_data\": [{\"vertex\": [{\"x\": 1, \"y\": 2}, "
                            "{\"x\": -1, \"y\": 2}, {\"x\": -1, \"y\": -2}, {\"x\": 1, \"y\": -2}]}]}";
    return armatureFile(name, "2.0", bones, {movement("stand", 2, 0, true, frames)}, red);
}

// Counts the objects scripts knew that die, and those that die off the thread that made the engine: only
// the main thread may touch the script state.
class ThreadCheckingEngine : public engine_test::RecordingScriptEngine {
public:
    explicit ThreadCheckingEngine(std::vector<std::string>* log) : RecordingScriptEngine(log) {}
    void releaseScriptObject(CCObject* object) override {
        if (std::this_thread::get_id() != m_main)
            ++offMain;
        std::lock_guard<std::mutex> lock(m_mutex);
        released.insert(object->getScriptId());
    }

    std::atomic<int> offMain{0};
    std::set<int> released;

private:
    const std::thread::id m_main = std::this_thread::get_id();
    std::mutex m_mutex;
};

class ArmatureAsyncNamesTest : public ArmatureRuntimeTest {
protected:
    void SetUp() override {
        ArmatureRuntimeTest::SetUp();
        scripts = new ThreadCheckingEngine(&scriptLog);
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(scripts);
    }
    void TearDown() override {
        ArmatureRuntimeTest::TearDown();
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
    }

    // Marks the record as pushed to a script, as the script engine does on its first push.
    static void showToScript(CCObject* record, std::set<int>* shown) {
        ASSERT_NE(record, nullptr);
        record->m_nLuaID = static_cast<int>(record->m_uID);
        shown->insert(record->m_nLuaID);
    }

    std::vector<std::string> scriptLog;
    ThreadCheckingEngine* scripts = nullptr;
};

} // namespace

// Files loading on the worker repeat names the main thread is building armatures from and showing to
// scripts: what a builder got stays whole while it uses it, a record scripts know dies on the main thread
// only, and the later record of a name is the one kept.
TEST_F(ArmatureAsyncNamesTest, ArmaturesBuiltWhileQueuedFilesRepeatTheirNames) {
    solidFrame("red.png", 8, 8, spritetest::kRed);
    constexpr int kFiles = 300;
    for (const bool repeatArmature : {false, true}) {
        SCOPED_TRACE(repeatArmature ? "queued files repeat the armature, animation and texture"
                                    : "queued files repeat the texture");
        std::set<int> shown;
        scripts->released.clear();
        load("duo.json", redArmature("duo", 0, 0.5f));
        CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
        std::vector<std::string> queued;
        for (int i = 1; i <= kFiles; ++i) {
            const std::string name = repeatArmature ? "duo" : "part" + std::to_string(i);
            queued.push_back(
                res->write("q" + std::to_string(i) + ".json", redArmature(name, i, i / 1000.0f)));
        }
        Progress* progress = hold(new Progress());
        progress->release();
        for (const std::string& path : queued)
            manager->addArmatureFileInfoAsync(path.c_str(), progress, kReport);

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (progress->reports.size() < queued.size() && std::chrono::steady_clock::now() < deadline) {
            CCArmature* built = CCArmature::create("duo");
            ASSERT_NE(built, nullptr);
            showToScript(manager->getArmatureData("duo"), &shown);
            showToScript(built->getAnimation()->getAnimationData(), &shown);
            showToScript(manager->getTextureData("red"), &shown);
            CCPoolManager::sharedPoolManager()->pop();
            CCPoolManager::sharedPoolManager()->push();
            CCDirector::sharedDirector()->getScheduler()->update(kStep);
        }
        ASSERT_EQ(progress->reports.size(), queued.size());

        CCTextureData* red = manager->getTextureData("red");
        ASSERT_NE(red, nullptr);
        EXPECT_FLOAT_EQ(red->pivotX, kFiles / 1000.0f);
        CCArmature* last = make("duo");
        ASSERT_NE(last, nullptr);
        EXPECT_FLOAT_EQ(last->getBone("b3")->getBoneDefinition()->x, repeatArmature ? kFiles : 0);
        EXPECT_FLOAT_EQ(last->getBone("b3")->getDisplayRenderNode()->getAnchorPoint().x, kFiles / 1000.0f);
        CCArmatureDataManager::purge();
        CCPoolManager::sharedPoolManager()->pop();
        CCPoolManager::sharedPoolManager()->push();
        EXPECT_EQ(scripts->offMain.load(), 0);
        // Replaced records are not kept either: all that scripts saw are gone but what the last armature
        // holds.
        const std::set<int> held = {last->getArmatureData()->getScriptId(),
                                    last->getAnimation()->getAnimationData()->getScriptId()};
        for (const int id : shown) {
            if (!held.count(id)) {
                EXPECT_EQ(scripts->released.count(id), 1u) << "record " << id << " outlives the manager";
            }
        }
    }
}
