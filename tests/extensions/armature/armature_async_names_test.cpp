#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "armature_runtime_support.h"
#include "armature_test_support.h"
#include "cocoa/CCAutoreleasePool.h"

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

class ArmatureAsyncNamesTest : public ArmatureRuntimeTest {};

} // namespace

// Files loading on the worker repeat names the main thread is building armatures from: what a builder
// got stays whole while it uses it, and the later record of a name is the one kept.
TEST_F(ArmatureAsyncNamesTest, ArmaturesBuiltWhileQueuedFilesRepeatTheirNames) {
    solidFrame("red.png", 8, 8, spritetest::kRed);
    constexpr int kFiles = 300;
    for (const bool repeatArmature : {false, true}) {
        SCOPED_TRACE(repeatArmature ? "queued files repeat the armature, animation and texture"
                                    : "queued files repeat the texture");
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
            ASSERT_NE(CCArmature::create("duo"), nullptr);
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
    }
}
