// Animation lists (formats 1 and 2, with the sprite sheets they name), then each animation played on
// a sprite for a few steps.
#include <string>

#include "actions/CCActionAnimate.h"
#include "cocoa/CCDictionary.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "FuzzSupport.h"

using namespace engine;

// Making the texture here, ahead of any InputScope, keeps the one-time view and file set-up out of
// the per-input work.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::scratchTexture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    // The frames the seeds' animations name: "f0" to "f3".
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    // Each input adds these again because the InputScope destructor purges the frame cache. The 4
    // by 4 cells start at x = 0, 4, 8 and 12, which exactly spans the 16 pixel texture.
    for (int i = 0; i < 4; ++i) {
        frames->addSpriteFrame(
            CCSpriteFrame::createWithTexture(fuzz::scratchTexture(), CCRect(i * 4.0f, 0, 4, 4)),
            ("f" + std::to_string(i)).c_str());
    }
    const std::string path = fuzz::writeScratchFile("in.plist", data, size);
    CCAnimationCache* cache = CCAnimationCache::sharedAnimationCache();
    cache->addAnimationsWithFile("in.plist");

    // A second parse of the same file, needed to list the animation names that the cache is then
    // asked for.
    CCDictionary* list = CCFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile(path);
    // Null when the key is missing or holds another type, which skips playback.
    CCDictionary* animations = list ? dynamic_cast<CCDictionary*>(list->objectForKey("animations")) : nullptr;
    if (animations) {
        CCSprite* sprite = CCSprite::createWithSpriteFrame(frames->spriteFrameByName("f0"));
        CCDictElement* element = nullptr;
        CCDICT_FOREACH(animations, element) {
            CCAnimation* animation = cache->animationByName(element->getStrKey());
            if (!animation)
                continue;
            CCAnimate* animate = CCAnimate::create(animation);
            animate->startWithTarget(sprite);
            // Four steps at most, however long the file makes the animation.
            for (int i = 0; i < 4 && !animate->isDone(); ++i)
                animate->step(0.25f);
            animate->stop();
        }
    }
    // The animations dictionary belongs to list, so this release has to follow the loop.
    if (list)
        list->release();
    return 0;
}
