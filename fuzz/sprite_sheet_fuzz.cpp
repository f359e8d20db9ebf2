// Sprite sheets: a frame list property list (formats 0 to 3, aliases, rotation) whose texture is
// named in its metadata, then a sprite made of each frame it added.
#include "cocoa/CCDictionary.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "FuzzSupport.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::scratchTexture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    const std::string path = fuzz::writeScratchFile("in.plist", data, size);
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile("in.plist");
    cache->addSpriteFramesWithFile("in.plist", fuzz::scratchTexture());
    // The frames the sheet lists (when it reads at all), each made into a sprite and drawn.
    CCDictionary* sheet = CCFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile(path);
    if (sheet) {
        if (CCDictionary* frames = dynamic_cast<CCDictionary*>(sheet->objectForKey("frames"))) {
            CCDictElement* element = nullptr;
            CCDICT_FOREACH(frames, element) {
                if (CCSpriteFrame* frame = cache->spriteFrameByName(element->getStrKey())) {
                    if (CCSprite* sprite = CCSprite::createWithSpriteFrame(frame))
                        sprite->visit();
                }
            }
        }
        sheet->release();
    }
    cache->removeSpriteFramesFromFile("in.plist");
    return 0;
}
