#ifndef ENGINE_TEXTURES_CCTEXTURECACHE_H
#define ENGINE_TEXTURES_CCTEXTURECACHE_H

#include <string>

#include "cocoa/CCObject.h"

namespace engine {

class CCDictionary;
class CCImage;
class CCTexture2D;

// The process-wide store of textures made from image files, keyed by the full path the file utilities resolve
// (PVR and ETC files added directly: by the name as given). Textures it returns are borrowed. Images can also
// be decoded on a loader thread and turned into textures on the main thread, one per frame.
// Main thread only, but for the loader thread's decoding.
class CCTextureCache : public CCObject {
public:
    CCTextureCache();
    ~CCTextureCache() override;

    static CCTextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    // Null for a name that resolves nowhere, an image that cannot be decoded or a texture that cannot be
    // made; nothing is cached then.
    CCTexture2D* addImage(const char* fileimage);
    // The selector is called on the main thread, from the director's scheduler, once per request: with the
    // texture, or with null when the file could not be loaded (unsupported type, decoding failure). The
    // target is retained until then. A texture already cached is handed over at once.
    void addImageAsync(const char* path, CCObject* target, SEL_CallFuncO selector);
    // With a key the texture is cached (and autoreleased); without one the caller owns its only reference.
    // Null when no texture can be made from the image.
    CCTexture2D* addUIImage(CCImage* image, const char* key);
    CCTexture2D* addPVRImage(const char* path);
    CCTexture2D* addETCImage(const char* path);

    CCTexture2D* textureForKey(const char* key);
    void removeAllTextures();
    // Removes the textures only the cache holds.
    void removeUnusedTextures();
    void removeTexture(CCTexture2D* texture);
    void removeTextureForKey(const char* textureKeyName);
    // Nothing to do on this platform: GL contexts are not lost.
    static void reloadAllTextures();
    // Logs one line per texture and a total.
    void dumpCachedTextureInfo();

    // Requests queued and not yet delivered.
    int getAsyncRequestCount() const { return m_nAsyncRefCount; }

private:
    struct AsyncLoader;

    // The cached texture of the name's full path, or the file loaded with init and cached under it.
    CCTexture2D* addTextureFileNamed(const char* path, bool (CCTexture2D::*init)(const char*));
    // The file at the full path loaded with init and cached under it (autoreleased); null on failure.
    CCTexture2D* addTextureFile(const std::string& fullpath, bool (CCTexture2D::*init)(const char*));

    // Scheduled every frame while requests are outstanding: turns at most one decoded image into a texture.
    void onAsyncImagesLoaded(float dt);

    CCDictionary* m_pTextures;
    AsyncLoader* m_pLoader;
    int m_nAsyncRefCount;
};

} // namespace engine

#endif
