/*
 * Drives asynchronous armature loading from request to delivery. A worker thread decodes queued
 * files and files their records, and scheduler ticks on the main thread then deliver one file per
 * frame to its target. A report is the delivered share of the current batch. The tests queue
 * requests, run frames until the reports they expect have come, and read the target's retain count
 * to see which requests still hold it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "armature_test_support.h"

using namespace engine;
using namespace engine::extension;
using armaturetest::ArmatureFiles;
using armaturetest::kReport;
using armaturetest::manager;
using armaturetest::Progress;

namespace {

// One name is used for the armature and its animation, so both lookups can be checked from a
// single file.
std::string armatureXml(const std::string& name) {
    return "<skeleton><armatures><armature name=\"" + name + "\"><b name=\"b\"/></armature></armatures>" +
           "<animations><animation name=\"" + name +
           "\"><mov name=\"m\"><b name=\"b\"><f dr=\"2\"/></b></mov>" +
           "</animation></animations></skeleton>";
}

// Holds armature data alone, so a file made here gives no animation to look up.
std::string armatureJson(const std::string& name) {
    return R"({"armature_data": [{"name": ")" + name +
           R"(", "version": 1.1, "bone_data": [{"name": "b"}]}]})";
}

// Ticks the scheduler directly without drawing; deliveries run inside this call, on the calling
// thread.
void frame() {
    CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
}

// Runs frames until the condition holds (at most a few seconds); at most one delivery happens per frame.
bool runFramesUntil(const std::function<bool()>& done, Progress* watched = nullptr) {
    for (int i = 0; i < 2000; ++i) {
        if (done())
            return true;
        // Taken after done has run, so a report caused by the condition itself is not counted
        // against the frame.
        const size_t before = watched ? watched->reports.size() : 0;
        frame();
        if (watched) {
            EXPECT_LE(watched->reports.size(), before + 1) << "one file per frame";
        }
        // Gives the worker time to decode; 2000 rounds of 2 ms bound the wait at about four
        // seconds of sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The loop tests before a frame, so the last frame's result still needs this check.
    return done();
}

class ArmatureAsyncLoad : public ::testing::Test {
protected:
    void TearDown() override {
        // Purging first makes pending requests drop their references, which leaves the fixture's
        // own for the release below.
        CCArmatureDataManager::purge();
        progress->release();
    }

    ArmatureFiles files;
    // Starts with a retain count of 1, the fixture's own; a pending request adds one to it.
    Progress* progress = new Progress();
};

} // namespace

TEST_F(ArmatureAsyncLoad, ReportsProgressPerDeliveredFile) {
    const std::string one = files.write("one.xml", armatureXml("one"));
    const std::string two = files.write("two.ExportJson", armatureJson("two"));
    manager()->addArmatureFileInfoAsync(one.c_str(), progress, kReport);
    manager()->addArmatureFileInfoAsync(two.c_str(), progress, kReport);
    EXPECT_EQ(progress->retainCount(), 3u) << "each request keeps its target";

    // Records are filed by the worker, before their delivery.
    ASSERT_TRUE(runFramesUntil([] { return manager()->getArmatureData("two") != nullptr; }));

    ASSERT_TRUE(runFramesUntil([&] { return progress->reports.size() == 1; }, progress));
    EXPECT_FLOAT_EQ(progress->reports[0], 0.5f);
    // While one of the two is pending, a request for a loaded file hears 0.5 at once.
    manager()->addArmatureFileInfoAsync(one.c_str(), progress, kReport);
    // No frame has run since the request, so the report came from inside the call.
    ASSERT_EQ(progress->reports.size(), 2u);
    EXPECT_FLOAT_EQ(progress->reports[1], 0.5f);

    ASSERT_TRUE(runFramesUntil([&] { return progress->reports.size() == 3; }, progress));
    // The repeated request did not join the batch: this is 2 of 2, where a batch grown to three
    // would give 2/3.
    EXPECT_FLOAT_EQ(progress->reports[2], 1.0f);
    EXPECT_EQ(progress->retainCount(), 1u);
    EXPECT_NE(manager()->getAnimationData("one"), nullptr);
    EXPECT_EQ(manager()->getRelativeData(one.c_str()).armatures, std::vector<std::string>{"one"});

    // Nothing pending: a loaded file reports 1.0 at once; a new file starts a new batch.
    manager()->addArmatureFileInfoAsync(one.c_str(), progress, kReport);
    ASSERT_EQ(progress->reports.size(), 4u);
    EXPECT_FLOAT_EQ(progress->reports[3], 1.0f);
    const std::string three = files.write("three.xml", armatureXml("three"));
    manager()->addArmatureFileInfoAsync(three.c_str(), progress, kReport);
    ASSERT_TRUE(runFramesUntil([&] { return progress->reports.size() == 5; }, progress));
    EXPECT_FLOAT_EQ(progress->reports[4], 1.0f);
}

TEST_F(ArmatureAsyncLoad, TargetsAndMissingFiles) {
    // A target without a selector is held until delivery and then let go, unreported.
    const std::string one = files.write("one.xml", armatureXml("one"));
    manager()->addArmatureFileInfoAsync(one.c_str(), progress, nullptr);
    EXPECT_EQ(progress->retainCount(), 2u);
    // A file that cannot be read delivers normally with nothing decoded, and may be loaded again later.
    Progress* missing = new Progress();
    manager()->addArmatureFileInfoAsync("missing.xml", missing, kReport);
    ASSERT_TRUE(runFramesUntil([&] { return missing->reports.size() == 1; }));
    // Both requests were queued before any frame ran, so this is the second of two. The file
    // without a selector counts towards the batch even though nobody hears of it.
    EXPECT_FLOAT_EQ(missing->reports[0], 1.0f);
    EXPECT_TRUE(progress->reports.empty());
    EXPECT_EQ(progress->retainCount(), 1u);
    EXPECT_EQ(missing->retainCount(), 1u);
    // Had the name been marked as loaded, the next request would report at once and never decode
    // the file written below.
    EXPECT_FALSE(CCDataReaderHelper::sharedDataReaderHelper()->isConfigFileLoaded("missing.xml"));

    files.write("missing.xml", armatureXml("late"));
    manager()->addArmatureFileInfoAsync("missing.xml", missing, kReport);
    ASSERT_TRUE(runFramesUntil([&] { return missing->reports.size() == 2; }));
    EXPECT_NE(manager()->getArmatureData("late"), nullptr);
    // Balances the new above, since TearDown releases just the fixture's own target.
    missing->release();

    // Other extensions decode as XML on the worker.
    files.write("odd.txt", armatureXml("odd"));
    manager()->addArmatureFileInfoAsync("odd.txt", progress, kReport);
    ASSERT_TRUE(runFramesUntil([&] { return progress->reports.size() == 1; }));
    EXPECT_NE(manager()->getArmatureData("odd"), nullptr);
}

TEST_F(ArmatureAsyncLoad, PurgeWithWorkPendingAndWorkAfterIt) {
    for (int i = 0; i < 8; ++i) {
        const std::string path =
            files.write("f" + std::to_string(i) + ".xml", armatureXml("a" + std::to_string(i)));
        manager()->addArmatureFileInfoAsync(path.c_str(), progress, kReport);
    }
    // One reference of the fixture's and eight of the requests; no frame has run, so none is
    // delivered yet.
    EXPECT_EQ(progress->retainCount(), 9u);
    CCArmatureDataManager::purge();
    EXPECT_EQ(progress->retainCount(), 1u) << "undelivered requests let their targets go";
    // With one delivery per frame, five frames would show up to five reports if the purge had left
    // delivery scheduled.
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_TRUE(progress->reports.empty()) << "delivery is unscheduled";

    // The next request starts a new worker and a new batch.
    const std::string again = files.write("again.json", armatureJson("again"));
    manager()->addArmatureFileInfoAsync(again.c_str(), progress, kReport);
    ASSERT_TRUE(runFramesUntil([&] { return progress->reports.size() == 1; }));
    // This is 1 of 1: the eight purged requests no longer count, or the share would be below 1.
    EXPECT_FLOAT_EQ(progress->reports[0], 1.0f);
    EXPECT_NE(manager()->getArmatureData("again"), nullptr);
}

TEST_F(ArmatureAsyncLoad, CallbacksMayQueueWorkOrPurge) {
    const std::string one = files.write("one.xml", armatureXml("one"));
    const std::string two = files.write("two.xml", armatureXml("two"));
    const std::string four = files.write("four.xml", armatureXml("four"));
    const std::string five = files.write("five.xml", armatureXml("five"));
    // Keeps the second report from queueing the file again.
    bool queued = false;
    progress->onReport = [&](float) {
        if (!queued) {
            queued = true;
            manager()->addArmatureFileInfoAsync(two.c_str(), progress, kReport);
        }
    };
    manager()->addArmatureFileInfoAsync(one.c_str(), progress, kReport);
    ASSERT_TRUE(runFramesUntil([&] { return progress->reports.size() == 2; }, progress));
    // The value was worked out before the callback queued the second file, so it is 1 of 1 and not
    // 1 of 2.
    EXPECT_FLOAT_EQ(progress->reports[0], 1.0f);
    EXPECT_FLOAT_EQ(progress->reports[1], 1.0f) << "the queued file starts a batch of its own";

    // Purging from the callback while another file is pending.
    progress->reports.clear();
    // The purge runs while the delivery that called it is still on the stack. Replacing the
    // callback also drops the references to this test's locals before they go out of scope.
    progress->onReport = [](float) { CCArmatureDataManager::purge(); };
    manager()->addArmatureFileInfoAsync(four.c_str(), progress, kReport);
    manager()->addArmatureFileInfoAsync(five.c_str(), progress, kReport);
    ASSERT_TRUE(runFramesUntil([&] { return progress->reports.size() == 1; }));
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(progress->reports.size(), 1u);
    // Both references are gone, the delivered request's and that of the request the purge dropped.
    EXPECT_EQ(progress->retainCount(), 1u);
}

TEST_F(ArmatureAsyncLoad, MainThreadReadsTheStoresWhileTheWorkerFiles) {
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i) {
        names.push_back("a" + std::to_string(i));
        const std::string path = files.write(names.back() + ".xml", armatureXml(names.back()));
        manager()->addArmatureFileInfoAsync(path.c_str(), progress, kReport);
    }
    // Declared outside the condition so that the count of its last pass can be checked afterwards.
    int seen = 0;
    ASSERT_TRUE(runFramesUntil([&] {
        // Reads and changes on the main thread meet the worker's filing under the store lock.
        seen = 0;
        for (const std::string& name : names) {
            if (manager()->getArmatureData(name.c_str()))
                ++seen;
            manager()->getRelativeData(name.c_str());
        }
        // Adds and removes an entry on each pass, so the main thread also writes while the worker
        // files. After the release the store's reference alone keeps the texture data alive until
        // it is removed.
        CCTextureData* texture = new CCTextureData();
        manager()->addTextureData("t", texture);
        texture->release();
        manager()->removeTextureData("t");
        return progress->reports.size() == names.size();
    }));
    // Records are filed before delivery and reports arrive only in a frame, so the pass that finds
    // 24 reports has already counted all 24 armatures.
    EXPECT_EQ(seen, 24);
    EXPECT_FLOAT_EQ(progress->reports.back(), 1.0f);
}
