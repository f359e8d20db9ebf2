/*
 * Keeps animations in one dictionary by name and fills it from property lists. A file is read into
 * a dictionary, the sprite sheets it lists are loaded, and then one of two parsers, chosen by the
 * format number, turns each entry into an animation and registers it through addAnimation. The
 * parsers look up sprite frames by name in the shared sprite-frame cache, so those frames have to
 * be there before parsing starts. Entries that cannot be used are logged and skipped without
 * stopping the rest.
 */
#include "sprite_nodes/CCAnimationCache.h"

#include <string>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/CCDataFilePath.h"
#include "support/CCPlistValues.h"
#include "support/ccUtils.h"

namespace engine {

using namespace plist;

namespace {

// Created by the first call of sharedAnimationCache and set back to null by the purge, after which
// the next call starts with an empty cache.
CCAnimationCache* s_sharedAnimationCache = nullptr;

} // namespace

CCAnimationCache::~CCAnimationCache() {
    CC_SAFE_RELEASE(m_pAnimations);
}

CCAnimationCache* CCAnimationCache::sharedAnimationCache() {
    if (!s_sharedAnimationCache) {
        s_sharedAnimationCache = new CCAnimationCache();
        s_sharedAnimationCache->init();
    }
    return s_sharedAnimationCache;
}

void CCAnimationCache::purgeSharedAnimationCache() {
    CC_SAFE_RELEASE_NULL(s_sharedAnimationCache);
}

bool CCAnimationCache::init() {
    // Calling init again throws away every registered animation.
    CC_SAFE_RELEASE(m_pAnimations);
    m_pAnimations = new CCDictionary();
    return true;
}

void CCAnimationCache::addAnimation(CCAnimation* animation, const char* name) {
    if (!animation || !name) {
        return;
    }
    m_pAnimations->setObject(animation, name);
}

void CCAnimationCache::removeAnimationByName(const char* name) {
    if (!name) {
        return;
    }
    m_pAnimations->removeObjectForKey(name);
}

CCAnimation* CCAnimationCache::animationByName(const char* name) {
    if (!name) {
        return nullptr;
    }
    // The unchecked cast holds because addAnimation is the only place that stores into this
    // dictionary, and it takes nothing but animations.
    return static_cast<CCAnimation*>(m_pAnimations->objectForKey(name));
}

// Format 1 lists bare sprite-frame names. Each frame lasts one unit, so "delay" is the time per
// frame in seconds, and the animation plays once.
void CCAnimationCache::parseVersion1(CCDictionary* animations) {
    CCSpriteFrameCache* frameCache = CCSpriteFrameCache::sharedSpriteFrameCache();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(animations, element) {
        CCDictionary* animationDict = dynamic_cast<CCDictionary*>(element->getObject());
        CCArray* frameNames = arrayAt(animationDict, "frames");
        if (!frameNames) {
            CCLog("CCAnimationCache: Animation '%s' found in dictionary without any frames - cannot add to "
                  "animation cache.",
                  element->getStrKey());
            continue;
        }
        CCArray* frames = CCArray::createWithCapacity(frameNames->count());
        CCObject* object = nullptr;
        CCARRAY_FOREACH(frameNames, object) {
            CCString* name = dynamic_cast<CCString*>(object);
            CCSpriteFrame* spriteFrame = name ? frameCache->spriteFrameByName(name->getCString()) : nullptr;
            // An unknown name shortens the animation instead of failing it: four names with one
            // missing give three frames, and at a delay of 0.2 one loop lasts 0.6 seconds, not
            // 0.8.
            if (!spriteFrame) {
                continue;
            }
            CCAnimationFrame* frame = new CCAnimationFrame();
            frame->initWithSpriteFrame(spriteFrame, 1.0f, nullptr);
            frames->addObject(frame);
            frame->release();
        }
        // An animation with no usable frame is left out, so an earlier one of the same name stays
        // registered.
        if (frames->count() == 0) {
            CCLog("CCAnimationCache: None of the frames for animation '%s' were found in the "
                  "CCSpriteFrameCache. "
                  "Animation is not being added to the Animation Cache.",
                  element->getStrKey());
            continue;
        }
        addAnimation(CCAnimation::create(frames, floatAt(animationDict, "delay"), 1), element->getStrKey());
    }
}

// Format 2 describes each frame by a dictionary, which adds a length in units, user info under
// "notification", a loop count and the restore flag.
void CCAnimationCache::parseVersion2(CCDictionary* animations) {
    CCSpriteFrameCache* frameCache = CCSpriteFrameCache::sharedSpriteFrameCache();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(animations, element) {
        CCDictionary* animationDict = dynamic_cast<CCDictionary*>(element->getObject());
        CCArray* frameDicts = arrayAt(animationDict, "frames");
        if (!frameDicts) {
            CCLog("CCAnimationCache: Animation '%s' found in dictionary without any frames - cannot add to "
                  "animation cache.",
                  element->getStrKey());
            continue;
        }
        CCArray* frames = CCArray::createWithCapacity(frameDicts->count());
        CCObject* object = nullptr;
        CCARRAY_FOREACH(frameDicts, object) {
            CCDictionary* frameDict = dynamic_cast<CCDictionary*>(object);
            CCSpriteFrame* spriteFrame =
                frameDict ? frameCache->spriteFrameByName(textAt(frameDict, "spriteframe")) : nullptr;
            if (!spriteFrame) {
                continue;
            }
            CCAnimationFrame* frame = new CCAnimationFrame();
            // The length is relative to the animation's delay per unit: 3 units at 0.1 seconds per
            // unit hold the frame for 0.3 seconds.
            frame->initWithSpriteFrame(spriteFrame, floatAt(frameDict, "delayUnits"),
                                       dictAt(frameDict, "notification"));
            frames->addObject(frame);
            frame->release();
        }
        // Empty text means one loop, which keeps a list that leaves the count blank playing once;
        // other text is parsed as a number.
        const char* loopsText = textAt(animationDict, "loops");
        // A negative count is its 32-bit pattern, billions of loops, which is what an author writing -1
        // means; text past the 32-bit range holds rather than wrapping onto a few loops.
        const unsigned int loops = *loopsText ? ccParseWord32<unsigned int>(loopsText, 0u) : 1u;
        CCAnimation* animation = CCAnimation::create(frames, floatAt(animationDict, "delayPerUnit"), loops);
        animation->setRestoreOriginalFrame(boolAt(animationDict, "restoreOriginalFrame"));
        addAnimation(animation, element->getStrKey());
    }
}

void CCAnimationCache::addAnimationsWithDictionary(CCDictionary* dictionary, const char* plist) {
    CCDictionary* animations = dictAt(dictionary, "animations");
    if (!animations) {
        CCLog("CCAnimationCache: No animations were found in provided dictionary.");
        return;
    }
    // A list without a properties dictionary is read as format 1; with one, its "format" entry
    // decides.
    int version = 1;
    if (CCDictionary* properties = dictAt(dictionary, "properties")) {
        version = intAt(properties, "format");
        CCArray* sheets = arrayAt(properties, "spritesheets");
        CCObject* object = nullptr;
        // This has to come before the parsers run: a frame whose sheet is not loaded yet would not
        // be found by name and would be dropped from its animation.
        CCARRAY_FOREACH(sheets, object) {
            CCString* sheet = dynamic_cast<CCString*>(object);
            if (!sheet) {
                continue;
            }
            // Sheet names come from the file: only names inside its folder or the search paths are loaded.
            const std::string path = ccDataFilePath(sheet->getCString(), plist);
            // An empty path skips just this sheet, and the remaining sheets still load.
            if (!path.empty()) {
                CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(path.c_str());
            }
        }
    }
    switch (version) {
    case 1:
        parseVersion1(animations);
        break;
    case 2:
        parseVersion2(animations);
        break;
    default:
        CCLog("CCAnimationCache: unsupported animation file format %d", version);
        break;
    }
}

void CCAnimationCache::addAnimationsWithFile(const char* plist) {
    if (!plist) {
        return;
    }
    // The resolved path serves only to read the file. The name as given is passed on below, as the
    // base for the sheet names.
    const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    CCDictionary* dict = CCDictionary::createWithContentsOfFile(path.c_str());
    if (!dict) {
        CCLog("CCAnimationCache: cannot read the animation file %s", plist);
        return;
    }
    addAnimationsWithDictionary(dict, plist);
}

} // namespace engine
