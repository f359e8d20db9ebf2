#ifndef ENGINE_SPRITE_NODES_CCANIMATIONCACHE_H
#define ENGINE_SPRITE_NODES_CCANIMATIONCACHE_H

#include "cocoa/CCObject.h"

namespace engine {

class CCAnimation;
class CCDictionary;

// The process-wide registry of animations by name, filled by code or from animation property lists
// (formats 1 and 2) whose frames come from the sprite-frame cache. Main thread only.
class CCAnimationCache : public CCObject {
public:
    ~CCAnimationCache() override;

    static CCAnimationCache* sharedAnimationCache();
    static void purgeSharedAnimationCache();

    bool init();

    // Replaces an animation of the same name.
    void addAnimation(CCAnimation* animation, const char* name);
    void removeAnimationByName(const char* name);
    CCAnimation* animationByName(const char* name);

    // The sheets listed under "properties"/"spritesheets" are loaded first, named relative to the plist
    // (by their names alone when plist is null).
    void addAnimationsWithDictionary(CCDictionary* dictionary, const char* plist = nullptr);
    void addAnimationsWithFile(const char* plist);

protected:
    CCAnimationCache() = default;

private:
    void parseVersion1(CCDictionary* animations);
    void parseVersion2(CCDictionary* animations);

    CCDictionary* m_pAnimations = nullptr;
};

} // namespace engine

#endif
