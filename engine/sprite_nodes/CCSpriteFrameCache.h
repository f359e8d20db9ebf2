#ifndef ENGINE_SPRITE_NODES_CCSPRITEFRAMECACHE_H
#define ENGINE_SPRITE_NODES_CCSPRITEFRAMECACHE_H

#include <set>
#include <string>

#include "cocoa/CCObject.h"

namespace engine {

class CCDictionary;
class CCSpriteFrame;
class CCTexture2D;

// The process-wide registry of sprite frames by name, filled from sprite-sheet property lists (formats 0 to
// 3) or by code. Frame names of a sheet that are already cached keep their first frame. Main thread only.
class CCSpriteFrameCache : public CCObject {
public:
    ~CCSpriteFrameCache() override;

    static CCSpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();

    // The sheet's texture is "metadata"/"textureFileName" beside the plist, else the plist's name with
    // ".png". A plist already loaded this way is not read again.
    void addSpriteFramesWithFile(const char* pszPlist);
    // The frames of the plist onto the given texture / the texture of the given image file; the plist is read
    // every time.
    void addSpriteFramesWithFile(const char* plist, const char* textureFileName);
    void addSpriteFramesWithFile(const char* pszPlist, CCTexture2D* pobTexture);
    // The sheet reader: the frames of an already parsed sheet onto the texture.
    void addSpriteFramesWithDictionary(CCDictionary* pobDictionary, CCTexture2D* pobTexture);

    // Stores the frame under the name, replacing a frame of that name.
    void addSpriteFrame(CCSpriteFrame* pobFrame, const char* pszFrameName);

    void removeSpriteFrames();
    // Frames that only the cache holds.
    void removeUnusedSpriteFrames();
    // A name or an alias; forgets which sheets were loaded.
    void removeSpriteFrameByName(const char* pszName);
    // The frames named in the plist (aliases stay).
    void removeSpriteFramesFromFile(const char* plist);
    // The frames named in the sheet's "frames" (aliases stay).
    void removeSpriteFramesFromDictionary(CCDictionary* dictionary);
    void removeSpriteFramesFromTexture(CCTexture2D* texture);

    // By name, then through the aliases; null when neither knows it.
    CCSpriteFrame* spriteFrameByName(const char* pszName);

    // Plist names as given to addSpriteFramesWithFile (plist).
    bool isLoadedFile(const char* plist) const { return plist && m_pLoadedFileNames->count(plist) != 0; }

protected:
    CCSpriteFrameCache() = default;
    bool init();

    // Drops the named frames in one pass.
    void removeSpriteFramesForKeys(const std::set<std::string>& names);

    CCDictionary* m_pSpriteFrames = nullptr;
    CCDictionary* m_pSpriteFramesAliases = nullptr;
    std::set<std::string>* m_pLoadedFileNames = nullptr;
};

} // namespace engine

#endif
