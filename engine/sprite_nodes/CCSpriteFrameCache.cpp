/*
 * Keeps sprite frames by name and fills itself from sprite sheet plists. The file overloads read
 * the plist, settle on a texture and hand both to addSpriteFramesWithDictionary, which turns each
 * entry into a frame. Three collections work together: the frames, the aliases (another name to a
 * frame's name) and the plist names already loaded. Only the overload that takes just a plist
 * consults and fills the last one, so removals that must let a sheet load again have to take its
 * name out. A lookup tries the frames first, then the aliases.
 */
#include "sprite_nodes/CCSpriteFrameCache.h"

#include <cmath>
#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCNS.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "support/CCDataFilePath.h"
#include "support/CCPlistValues.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

namespace engine {

using namespace plist;

namespace {

CCSpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

// The texture of a sheet read by name: "textureFileName" beside the plist, else the plist's own name with
// ".png" in place of its extension. Empty when the sheet names a file outside its folders.
std::string sheetTexturePath(CCDictionary* sheet, const char* plist) {
    const char* textureFile = textAt(dictAt(sheet, "metadata"), "textureFileName");
    if (*textureFile) {
        return ccDataFilePath(textureFile, plist);
    }
    // "gfx/hero.plist" becomes "gfx/hero.png". In "a.b/sheet" the dot (1) lies before the slash
    // (3), so nothing is cut and the result is "a.b/sheet.png".
    std::string path = plist;
    // Only a dot of the file's own name starts its extension.
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        path.erase(dot);
    }
    return path + ".png";
}

} // namespace

CCSpriteFrameCache::~CCSpriteFrameCache() {
    CC_SAFE_RELEASE(m_pSpriteFrames);
    CC_SAFE_RELEASE(m_pSpriteFramesAliases);
    // A plain std::set without a reference count, so it is deleted and not released like the
    // dictionaries.
    delete m_pLoadedFileNames;
}

CCSpriteFrameCache* CCSpriteFrameCache::sharedSpriteFrameCache() {
    if (!s_sharedSpriteFrameCache) {
        s_sharedSpriteFrameCache = new CCSpriteFrameCache();
        // init has to run before the cache is used: it allocates the three collections, which the
        // other methods use without a null check.
        s_sharedSpriteFrameCache->init();
    }
    return s_sharedSpriteFrameCache;
}

void CCSpriteFrameCache::purgeSharedSpriteFrameCache() {
    // The pointer is nulled too, so the next sharedSpriteFrameCache() makes a new, empty cache.
    CC_SAFE_RELEASE_NULL(s_sharedSpriteFrameCache);
}

bool CCSpriteFrameCache::init() {
    m_pSpriteFrames = new CCDictionary();
    m_pSpriteFramesAliases = new CCDictionary();
    m_pLoadedFileNames = new std::set<std::string>();
    return true;
}

void CCSpriteFrameCache::addSpriteFramesWithDictionary(CCDictionary* pobDictionary, CCTexture2D* pobTexture) {
    CCDictionary* frames = dictAt(pobDictionary, "frames");
    if (!frames) {
        return;
    }
    CCDictionary* metadata = dictAt(pobDictionary, "metadata");
    // A sheet without metadata is read as format 0. A format outside 0 to 3 adds nothing.
    const int format = metadata ? intAt(metadata, "format") : 0;
    if (format < 0 || format > 3) {
        return;
    }

    CCDictElement* element = nullptr;
    CCDICT_FOREACH(frames, element) {
        const std::string& name = element->getStrKeyString();
        // The frame already there wins, so sprites and animations holding it stay in step with the
        // cache. Loading a sheet again therefore adds only its missing frames. The skip comes
        // before the alias step, so the entry's aliases are not read either.
        if (m_pSpriteFrames->objectForKey(name)) {
            continue;
        }
        CCDictionary* frameDict = dynamic_cast<CCDictionary*>(element->getObject());

        CCRect rect;
        CCPoint offset;
        CCSize originalSize;
        bool rotated = false;
        // Format 0 stores each number under its own key and has no rotation.
        if (format == 0) {
            rect = CCRect(floatAt(frameDict, "x"), floatAt(frameDict, "y"), floatAt(frameDict, "width"),
                          floatAt(frameDict, "height"));
            offset = CCPoint(floatAt(frameDict, "offsetX"), floatAt(frameDict, "offsetY"));
            // Some tools write negative sizes; float keeps the absolute value of INT_MIN defined.
            originalSize = CCSize(std::fabs(static_cast<float>(intAt(frameDict, "originalWidth"))),
                                  std::fabs(static_cast<float>(intAt(frameDict, "originalHeight"))));
        } else if (format == 1 || format == 2) {
            rect = CCRectFromString(textAt(frameDict, "frame"));
            offset = CCPointFromString(textAt(frameDict, "offset"));
            originalSize = CCSizeFromString(textAt(frameDict, "sourceSize"));
            // The "rotated" key counts in format 2 only; a format 1 frame is never rotated.
            rotated = format == 2 && boolAt(frameDict, "rotated");
        } else {
            const CCSize spriteSize = CCSizeFromString(textAt(frameDict, "spriteSize"));
            const CCRect textureRect = CCRectFromString(textAt(frameDict, "textureRect"));
            // Only the origin comes from textureRect; the size is spriteSize. A textureRect of
            // {{2,4},{50,30}} with a spriteSize of {30,50} gives (2, 4, 30, 50).
            rect = CCRect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
            offset = CCPointFromString(textAt(frameDict, "spriteOffset"));
            originalSize = CCSizeFromString(textAt(frameDict, "spriteSourceSize"));
            rotated = boolAt(frameDict, "textureRotated");

            CCArray* aliases = arrayAt(frameDict, "aliases");
            CCObject* item = nullptr;
            CCARRAY_FOREACH(aliases, item) {
                CCString* alias = dynamic_cast<CCString*>(item);
                if (!alias) {
                    continue;
                }
                // An alias stores the frame's name, not the frame, so it adds no reference to the
                // frame that removeUnusedSpriteFrames would count.
                CCString* target = new CCString(name);
                m_pSpriteFramesAliases->setObject(target, alias->getCString());
                target->release();
            }
        }

        CCSpriteFrame* frame = new CCSpriteFrame();
        // This overload takes pixels, so the sheet's numbers are used as pixels and the points
        // follow from the content scale factor.
        frame->initWithTexture(pobTexture, rect, rotated, offset, originalSize);
        m_pSpriteFrames->setObject(frame, name);
        // Leaves the dictionary as the sole owner; removeUnusedSpriteFrames relies on this when it
        // looks for a retain count of 1.
        frame->release();
    }
}

// Does not consult or record the loaded names, so each call reads the plist again.
void CCSpriteFrameCache::addSpriteFramesWithFile(const char* pszPlist, CCTexture2D* pobTexture) {
    if (!pszPlist) {
        return;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(pszPlist);
    CCDictionary* dict = CCDictionary::createWithContentsOfFileThreadSafe(fullPath.c_str());
    addSpriteFramesWithDictionary(dict, pobTexture);
    // The thread-safe loader returns a dictionary the caller owns, not an autoreleased one.
    CC_SAFE_RELEASE(dict);
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist, const char* textureFileName) {
    // The texture is loaded first; when that fails the plist is not read at all.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(textureFileName);
    if (texture) {
        addSpriteFramesWithFile(plist, texture);
    } else {
        CCLog("CCSpriteFrameCache: couldn't load texture file. File not found %s",
              textureFileName ? textureFileName : "(null)");
    }
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* pszPlist) {
    // Compared as the caller wrote it, not as a full path: two spellings of one file count as two
    // sheets.
    if (!pszPlist || m_pLoadedFileNames->count(pszPlist)) {
        return;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(pszPlist);
    CCDictionary* dict = CCDictionary::createWithContentsOfFileThreadSafe(fullPath.c_str());
    if (!dict) {
        return;
    }
    const std::string texturePath = sheetTexturePath(dict, pszPlist);
    CCTexture2D* texture =
        texturePath.empty() ? nullptr : CCTextureCache::sharedTextureCache()->addImage(texturePath.c_str());
    if (texture) {
        addSpriteFramesWithDictionary(dict, texture);
        // Recorded only once the texture has loaded, so a sheet whose image was missing is tried
        // again on the next call.
        m_pLoadedFileNames->insert(pszPlist);
    } else {
        CCLog("CCSpriteFrameCache: couldn't load texture of %s (%s)", pszPlist, texturePath.c_str());
    }
    dict->release();
}

void CCSpriteFrameCache::addSpriteFrame(CCSpriteFrame* pobFrame, const char* pszFrameName) {
    if (!pobFrame || !pszFrameName) {
        return;
    }
    // Unlike the sheet loader, this replaces a frame already stored under the name.
    m_pSpriteFrames->setObject(pobFrame, pszFrameName);
}

void CCSpriteFrameCache::removeSpriteFrames() {
    m_pSpriteFrames->removeAllObjects();
    m_pSpriteFramesAliases->removeAllObjects();
    m_pLoadedFileNames->clear();
}

void CCSpriteFrameCache::removeUnusedSpriteFrames() {
    std::vector<CCDictElement*> unused;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pSpriteFrames, element) {
        // A count of 1 means that only this dictionary holds the frame. Elements are gathered here
        // and removed after the loop, so the dictionary does not change while it is walked.
        if (element->getObject()->retainCount() == 1) {
            unused.push_back(element);
        }
    }
    for (CCDictElement* e : unused) {
        m_pSpriteFrames->removeObjectForElement(e);
    }
    if (!unused.empty()) {
        // Frames do not record which plist they came from, so all names are forgotten. Any sheet
        // can then be loaded again, which restores just the frames that are gone.
        m_pLoadedFileNames->clear();
    }
}

void CCSpriteFrameCache::removeSpriteFrameByName(const char* pszName) {
    if (!pszName) {
        return;
    }
    if (CCString* key = dynamic_cast<CCString*>(m_pSpriteFramesAliases->objectForKey(pszName))) {
        // The frame goes before the alias entry: key belongs to that entry, and its text may be
        // freed with it.
        m_pSpriteFrames->removeObjectForKey(key->getCString());
        m_pSpriteFramesAliases->removeObjectForKey(pszName);
    } else {
        m_pSpriteFrames->removeObjectForKey(pszName);
    }
    m_pLoadedFileNames->clear();
}

void CCSpriteFrameCache::removeSpriteFramesFromFile(const char* plist) {
    if (!plist) {
        return;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    // The plist is read again to learn which frame names it has, as the cache keeps only its file
    // name.
    CCDictionary* dict = CCDictionary::createWithContentsOfFileThreadSafe(fullPath.c_str());
    removeSpriteFramesFromDictionary(dict);
    // Takes effect only for the same spelling that was used to load the sheet.
    m_pLoadedFileNames->erase(plist);
    CC_SAFE_RELEASE(dict);
}

void CCSpriteFrameCache::removeSpriteFramesFromDictionary(CCDictionary* dictionary) {
    CCDictionary* frames = dictAt(dictionary, "frames");
    std::set<std::string> names;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(frames, element) {
        if (m_pSpriteFrames->objectForKey(element->getStrKeyString())) {
            names.insert(element->getStrKeyString());
        }
    }
    removeSpriteFramesForKeys(names);
}

void CCSpriteFrameCache::removeSpriteFramesFromTexture(CCTexture2D* texture) {
    std::set<std::string> names;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pSpriteFrames, element) {
        CCSpriteFrame* frame = static_cast<CCSpriteFrame*>(element->getObject());
        // For a frame that holds no texture but has a file name, getTexture asks the texture
        // cache, so this comparison can load an image.
        if (frame->getTexture() == texture) {
            names.insert(element->getStrKeyString());
        }
    }
    removeSpriteFramesForKeys(names);
}

// The callers pass copies of the names, so they stay valid while the elements that own the keys
// are removed. Aliases of a removed frame stay and give null until a frame of that name is added
// again.
void CCSpriteFrameCache::removeSpriteFramesForKeys(const std::set<std::string>& names) {
    for (const std::string& name : names) {
        m_pSpriteFrames->removeObjectForKey(name);
    }
}

CCSpriteFrame* CCSpriteFrameCache::spriteFrameByName(const char* pszName) {
    if (!pszName) {
        return nullptr;
    }
    if (CCSpriteFrame* frame = static_cast<CCSpriteFrame*>(m_pSpriteFrames->objectForKey(pszName))) {
        return frame;
    }
    if (CCString* key = dynamic_cast<CCString*>(m_pSpriteFramesAliases->objectForKey(pszName))) {
        // One step only: the alias must name a frame, not another alias. The frame is returned
        // without an extra reference, so a caller that keeps it has to retain it, or
        // removeUnusedSpriteFrames may free it.
        return static_cast<CCSpriteFrame*>(m_pSpriteFrames->objectForKey(key->getCString()));
    }
    return nullptr;
}

} // namespace engine
