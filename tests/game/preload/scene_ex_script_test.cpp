/*
 * Drives the scene class from Lua: scripts send HTTP requests through it to a local peer, and
 * frames of the main loop bring the answers to a global Lua callback. The callback appends one
 * text record per answer, which the C++ side polls and compares. The last two cases cover
 * lifetime, with a scene that is deleted while a request is pending or while a parent node still
 * holds it.
 */
#include <gtest/gtest.h>

#include <string>

#include "CCDirector.h"
#include "extensions/network/HttpClient.h"
#include "peers/LocalPeer.h"
#include "preload/CCSceneEx.h"
#include "game/script_test_fixture.h"

namespace {

// Joins the six callback arguments with commas and the records with "|". The error text is reduced
// to "-" or "error", so the expected strings don't depend on its wording.
const char* const kScript = R"(
    answers = {}
    function NetUpdate_OnHttpRequestCompleted(ok, code, tag, body, length, err)
        answers[#answers + 1] = table.concat({ok, code, tag, body, length, err == "" and "-" or "error"}, ",")
    end
    function answered() return table.concat(answers, "|") end
)";

class SceneExScriptTest : public scripttest::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_GT(peer.port(), 0);
        ASSERT_EQ(Run(kScript), "");
    }
    // The globals go first, so that the collection in the base TearDown can free what they held.
    // The HTTP client is destroyed before the base class deletes the application.
    void TearDown() override {
        Run("answers, scene, NetUpdate_OnHttpRequestCompleted = nil, nil, nil");
        engine::extension::CCHttpClient::destroyInstance();
        ScriptTest::TearDown();
    }
    // Adds the single quotes that make the address a Lua string literal inside the script text.
    std::string url(const char* path) { return "'" + peer.url(path) + "'"; }

    peers::LocalPeer peer{"http_peer.py"};
};

TEST_F(SceneExScriptTest, AnswersReachTheScriptOnePerFrameInOrder) {
    ASSERT_EQ(Run("scene = engine.CCSceneEx:create() scene:retain()"), "");
    EXPECT_EQ(Eval("tolua.type(scene)"), "engine::CCSceneEx");
    EXPECT_EQ(Eval("scene:httpRequest('hello', " + url("/hello") + ", '', 0)"), "true");
    EXPECT_EQ(Eval("scene:httpRequest('post', " + url("/echo") + ", 'k=v', 1)"), "true");
    EXPECT_EQ(Eval("scene:httpRequest('zero', " + url("/zero") + ", '', 0)"), "true");
    EXPECT_EQ(Eval("scene:httpRequest('missing', " + url("/missing") + ", '', 0)"), "true");
    EXPECT_EQ(Eval("scene:httpRequest('refused', 'http://127.0.0.1:1/', '', 0)"), "true");
    // Request type 4 is accepted, yet its answer below has ok 1 with code -1 and no body.
    EXPECT_EQ(Eval("scene:httpRequest('none', " + url("/hello") + ", '', 4)"), "true");
    // Refused arguments send nothing.
    EXPECT_EQ(Eval("scene:httpRequest('bad', " + url("/hello") + ", '', 5)"), "false");
    EXPECT_EQ(Eval("scene:httpRequest('bad', " + url("/hello") + ", '', -1)"), "false");
    EXPECT_EQ(Eval("scene:httpRequest('bad', '', '', 0)"), "false");
    EXPECT_EQ(Eval("scene:httpRequest('', " + url("/hello") + ", '', 0)"), "false");
    EXPECT_EQ(Eval("answered()"), "") << "answers come in later frames";
    ASSERT_TRUE(FramesUntil("#answers", "6"));
    EXPECT_EQ(Eval("answered()"), "1,200,hello,hello,5,-|"
                                  "1,200,post,POST:k=v,8,-|"
                                  "1,200,zero,ab,5,-|" // the body ends at its zero byte, the length does not
                                  "0,404,missing,,0,-|"
                                  "0,-1,refused,,0,error|"
                                  "1,-1,none,,0,-");
    EXPECT_EQ(engine::extension::CCHttpClient::getInstance()->getPendingCount(), 0);
    ASSERT_EQ(Run("scene:release()"), "");
}

TEST_F(SceneExScriptTest, APendingRequestKeepsItsSceneAlive) {
    // The script gives up its reference right after sending, so the answer can arrive only if the
    // request holds the scene itself.
    ASSERT_EQ(Run("local s = engine.CCSceneEx:new() s:httpRequest('kept', " + url("/slow/200") +
                  ", '', 0) s:delete()"),
              "");
    ASSERT_TRUE(FramesUntil("answered()", "1,200,kept,slow,4,-"));
}

TEST_F(SceneExScriptTest, DeleteGivesUpOnlyTheScriptsReference) {
    // The loop count is compared with this starting value, not with a fixed number, because other
    // detectors may already be registered.
    const unsigned loops = engine::CCDirector::sharedDirector()->getLogicLoopCount();
    ASSERT_EQ(Run("parent = CCNode:create() parent:retain() "
                  "local s = engine.CCSceneEx:new() parent:addChild(s) s:delete()"),
              "");
    EXPECT_EQ(Eval("parent:getChildrenCount()"), "1");
    EXPECT_EQ(engine::CCDirector::sharedDirector()->getLogicLoopCount(), loops + 1);
    // The script has deleted s, so the child is fetched again through its parent and cast to the
    // scene type.
    ASSERT_EQ(
        Run("tolua.cast(parent:getChildren():objectAtIndex(0), 'engine::CCSceneEx'):setLoadFinished(true)"),
        "");
    EXPECT_EQ(
        Eval("tolua.cast(parent:getChildren():objectAtIndex(0), 'engine::CCSceneEx'):getLoadFinished()"),
        "true");
    // Removal drops the parent's reference, the last one, and the count returns to its start.
    // TearDown doesn't clear parent, so it is set to nil here.
    ASSERT_EQ(Run("parent:removeAllChildrenWithCleanup(true) parent:release() parent = nil"), "");
    EXPECT_EQ(engine::CCDirector::sharedDirector()->getLogicLoopCount(), loops)
        << "the detector left with its scene";
    ASSERT_EQ(Run("do local s = engine.CCSceneEx:new_local() end collectgarbage()"), "");
    EXPECT_EQ(engine::CCDirector::sharedDirector()->getLogicLoopCount(), loops);
}

} // namespace
