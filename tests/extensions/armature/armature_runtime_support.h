/*
 * Builds armature JSON from nested string helpers and runs it through the player under a test
 * fixture. Strings from frame go into boneFrames, those into movement, and armatureFile wraps
 * bones and movements into one document, which the fixture's load writes and registers. The
 * armature is then created by the name inside the document, not by the file name. The data manager
 * is shared state, so the fixture purges it before and after a test. An EventLog has to listen
 * before play is called to catch the events that play itself raises.
 */
#ifndef TESTS_EXTENSIONS_ARMATURE_ARMATURE_RUNTIME_SUPPORT_H
#define TESTS_EXTENSIONS_ARMATURE_ARMATURE_RUNTIME_SUPPORT_H

// Armature files written by the tests (JSON, frame indexes given), a GL context for the nodes, sprite frames
// of solid colours, and a recorder of the player's events.

#include <memory>
#include <string>
#include <vector>

#include "armature/CCArmature.h"
#include "armature/utils/CCArmatureDataManager.h"
#include "armature/utils/CCDataReaderHelper.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/sprite_test_support.h"
#include "textures/CCTextureCache.h"

namespace armaturert {

using engine::extension::CCArmature;
using engine::extension::CCArmatureDataManager;
using engine::extension::CCBone;
using engine::extension::CCMovementEventKind;

// One step of the armature clock: exactly one frame.
constexpr float kStep = 0.016666668f;

// An empty list gives an empty string, which the callers' brackets turn into a valid empty JSON
// array.
inline std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        out += (out.empty() ? "" : ", ") + part;
    }
    return out;
}

// A key frame at index fi with further members.
inline std::string frame(int fi, const std::string& extra = "") {
    // The extra text is raw JSON members without braces or a leading comma: frame(4, "\"x\": 8")
    // gives {"fi": 4, "x": 8}.
    return "{\"fi\": " + std::to_string(fi) + (extra.empty() ? "" : ", " + extra) + "}";
}

// The extra members sit beside the bone's name and apply to the bone's track, not to its frames.
inline std::string boneFrames(const std::string& bone, const std::vector<std::string>& frames,
                              const std::string& extra = "") {
    return "{\"name\": \"" + bone + "\"" + (extra.empty() ? "" : ", " + extra) + ", \"frame_data\": [" +
           join(frames) + "]}";
}

// Both lengths are in frames, durationTo being the blend-in. Further members such as the speed
// "sc" go through extra.
inline std::string movement(const std::string& name, int duration, int durationTo, bool loop,
                            const std::vector<std::string>& bones, const std::string& extra = "") {
    return "{\"name\": \"" + name + "\", \"dr\": " + std::to_string(duration) +
           ", \"to\": " + std::to_string(durationTo) + ", \"lp\": " + (loop ? "true" : "false") +
           (extra.empty() ? "" : ", " + extra) + ", \"mov_bone_data\": [" + join(bones) + "]}";
}

// An empty parent leaves the member out instead of writing an empty name.
inline std::string bone(const std::string& name, const std::string& parent = "",
                        const std::string& extra = "") {
    return "{\"name\": \"" + name + "\"" + (parent.empty() ? "" : ", \"parent\": \"" + parent + "\"") +
           (extra.empty() ? "" : ", " + extra) + "}";
}

// The version is pasted without quotes, so it must be a JSON number such as "2.0". One name serves
// both the armature and its animation.
inline std::string armatureFile(const std::string& name, const std::string& version,
                                const std::vector<std::string>& bones,
                                const std::vector<std::string>& movements, const std::string& textures = "") {
    return "{\"armature_data\": [{\"name\": \"" + name + "\", \"version\": " + version +
           ", \"bone_data\": [" + join(bones) + "]}], \"animation_data\": [{\"name\": \"" + name +
           "\", \"mov_data\": [" + join(movements) + "]}], \"texture_data\": [" + textures + "]}";
}

class ArmatureRuntimeTest : public spritetest::ResourceGLTest {
protected:
    void SetUp() override {
        ResourceGLTest::SetUp();
        CCArmatureDataManager::purge();
    }
    // Held objects go first and the base last, so nodes are released while the GL context still
    // stands.
    void TearDown() override {
        for (engine::CCObject* object : m_held) {
            object->release();
        }
        m_held.clear();
        CCArmatureDataManager::purge();
        engine::extension::CCDataReaderHelper::purge();
        ResourceGLTest::TearDown();
    }

    // Loads an armature file written under the name.
    void load(const std::string& fileName, const std::string& json) {
        const std::string path = res->write(fileName, json);
        CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(path.c_str());
    }

    // An armature held for the test's length (null when create fails).
    CCArmature* make(const char* name) {
        CCArmature* armature = CCArmature::create(name);
        hold(armature);
        return armature;
    }
    // One retain per entry in m_held is matched by one release in TearDown, so holding an object
    // twice stays balanced. Null passes through unrecorded.
    template <class T> T* hold(T* object) {
        if (object) {
            object->retain();
            m_held.push_back(object);
        }
        return object;
    }

    // A solid w x h sprite frame registered as name; returns its texture.
    engine::CCTexture2D* solidFrame(const std::string& name, unsigned int w, unsigned int h,
                                    engine::test::RGBA c) {
        const std::string file = res->write(name + "_tex.png", spritetest::png(spritetest::Picture(w, h, c)));
        engine::CCTexture2D* texture = engine::CCTextureCache::sharedTextureCache()->addImage(file.c_str());
        engine::CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
            engine::CCSpriteFrame::createWithTexture(texture, engine::CCRectMake(0, 0, w, h)), name.c_str());
        // The caller borrows this pointer and must not release it.
        return texture;
    }

private:
    std::vector<engine::CCObject*> m_held;
};

// Records the player's events with the update they came in.
class EventLog : public engine::CCObject {
public:
    void onMovement(CCArmature*, CCMovementEventKind kind, const char* id) {
        // Indexed by the enum's value, so the order here must follow CCMovementEventKind.
        static const char* const kKinds[] = {"start", "complete", "loop"};
        events.push_back(std::to_string(update) + ":" + kKinds[kind] + ":" + id);
    }
    // An event z of bone b at frame 10, raised in update 11, is logged as "11:b:z@10/10".
    void onFrame(CCBone* bone, const char* name, int origin, int current) {
        events.push_back(std::to_string(update) + ":" + bone->getName() + ":" + name + "@" +
                         std::to_string(origin) + "/" + std::to_string(current));
    }
    void listen(CCArmature* armature) {
        armature->getAnimation()->setMovementEventCallFunc(this,
                                                           movementEvent_selector(EventLog::onMovement));
        armature->getAnimation()->setFrameEventCallFunc(this, frameEvent_selector(EventLog::onFrame));
    }
    // n steps of one frame, counting updates from 1.
    void step(CCArmature* armature, int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the update, so events raised inside it carry its number and those
            // from play before the first step carry 0. Later calls go on counting: 10 steps and
            // then 1 end at 11.
            ++update;
            armature->update(kStep);
        }
    }

    int update = 0;
    std::vector<std::string> events;
};

} // namespace armaturert

#endif
