#include "textures/CCTextureCache.h"

#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "platform/CCThread.h"
#include "textures/CCTexture2D.h"

namespace engine {

namespace {

CCTextureCache* g_sharedTextureCache = nullptr;

// One asynchronous request.
struct AsyncStruct {
    std::string filename; // full path
    CCObject* target;     // retained while the request is open; may be null
    SEL_CallFuncO selector;
};

// One request's outcome, handed from the loader thread to the main thread.
struct ImageInfo {
    AsyncStruct* asyncStruct;
    CCImage* image; // one reference; null when the type is not loaded asynchronously
    CCImage::EImageFormat imageType;
    bool decoded;
};

std::string lowerCased(const std::string& text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The loader thread's choice, on the path exactly as resolved (case matters).
bool asyncImageType(const std::string& path, CCImage::EImageFormat* type) {
    if (contains(path, ".jpg") || contains(path, ".jpeg")) {
        *type = CCImage::kFmtJpg;
    } else if (contains(path, ".png") || contains(path, ".PNG")) {
        *type = CCImage::kFmtPng;
    } else if (contains(path, ".tiff") || contains(path, ".TIFF")) {
        *type = CCImage::kFmtTiff;
    } else if (contains(path, ".webp") || contains(path, ".WEBP")) {
        *type = CCImage::kFmtWebp;
    } else {
        return false;
    }
    return true;
}

} // namespace

// The loader thread with its queues. The request queue and the quit flag share one mutex, which the sleep
// condition waits on, so a request pushed between the loader's look and its wait cannot be missed. The result
// queue has its own mutex; neither is taken while the other is held.
struct CCTextureCache::AsyncLoader {
    std::thread thread;
    std::mutex requestMutex;
    std::condition_variable sleepCondition;
    std::deque<AsyncStruct*> requests;
    bool quit = false;

    std::mutex resultMutex;
    std::deque<ImageInfo*> results;

    void run();
};

// Decodes files only: no textures, no GL, no file-utility cache, no reference counts but the new image's own.
void CCTextureCache::AsyncLoader::run() {
    for (;;) {
        CCThread pass;
        pass.createAutoreleasePool();

        AsyncStruct* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(requestMutex);
            sleepCondition.wait(lock, [this] { return quit || !requests.empty(); });
            // Requests still queued are ended by the cache, which is going away.
            if (quit) {
                break;
            }
            request = requests.front();
            requests.pop_front();
        }

        ImageInfo* info = new ImageInfo{request, nullptr, CCImage::kFmtUnKnown, false};
        CCImage::EImageFormat type;
        if (asyncImageType(request->filename, &type)) {
            CCImage* image = new CCImage();
            info->image = image;
            info->imageType = type;
            info->decoded = image->initWithImageFileThreadSafe(request->filename.c_str(), type);
        }
        std::lock_guard<std::mutex> lock(resultMutex);
        results.push_back(info);
    }
}

CCTextureCache::CCTextureCache() : m_pTextures(new CCDictionary()), m_pLoader(nullptr), m_nAsyncRefCount(0) {}

CCTextureCache::~CCTextureCache() {
    if (m_pLoader) {
        {
            std::lock_guard<std::mutex> lock(m_pLoader->requestMutex);
            m_pLoader->quit = true;
        }
        m_pLoader->sleepCondition.notify_all();
        if (m_pLoader->thread.joinable()) {
            m_pLoader->thread.join();
        }
        // What was never delivered: give the targets back.
        for (AsyncStruct* request : m_pLoader->requests) {
            CC_SAFE_RELEASE(request->target);
            delete request;
        }
        for (ImageInfo* info : m_pLoader->results) {
            CC_SAFE_RELEASE(info->image);
            CC_SAFE_RELEASE(info->asyncStruct->target);
            delete info->asyncStruct;
            delete info;
        }
        delete m_pLoader;
        m_pLoader = nullptr;
    }
    CC_SAFE_RELEASE(m_pTextures);
}

CCTextureCache* CCTextureCache::sharedTextureCache() {
    if (!g_sharedTextureCache) {
        g_sharedTextureCache = new CCTextureCache();
    }
    return g_sharedTextureCache;
}

void CCTextureCache::purgeSharedTextureCache() {
    CC_SAFE_RELEASE_NULL(g_sharedTextureCache);
}

// Every add*Image resolves the name once and keys the cache by the full path, so that one file is
// one texture whichever loader was asked first.
CCTexture2D* CCTextureCache::addImage(const char* path) {
    if (!path || !*path) {
        return nullptr;
    }
    const std::string fullpath = CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
    if (fullpath.empty()) {
        return nullptr;
    }
    if (CCTexture2D* cached = static_cast<CCTexture2D*>(m_pTextures->objectForKey(fullpath))) {
        return cached;
    }

    // The name picks the loader; for pictures the decoder goes by the content alone.
    const std::string lower = lowerCased(fullpath);
    if (contains(lower, ".pvr")) {
        return addTextureFile(fullpath, &CCTexture2D::initWithPVRFile);
    }
    if (contains(lower, ".pkm")) {
        return addTextureFile(fullpath, &CCTexture2D::initWithETCFile);
    }
    CCImage* image = new CCImage();
    if (!image->initWithImageFileThreadSafe(fullpath.c_str(), CCImage::kFmtUnKnown)) {
        image->release();
        return nullptr;
    }
    CCTexture2D* texture = new CCTexture2D();
    if (texture->initWithImage(image)) {
        m_pTextures->setObject(texture, fullpath);
        // The dictionary is its only owner.
        texture->release();
    } else {
        texture->release();
        texture = nullptr;
    }
    image->release();
    return texture;
}

CCTexture2D* CCTextureCache::addPVRImage(const char* path) {
    return addTextureFileNamed(path, &CCTexture2D::initWithPVRFile);
}

CCTexture2D* CCTextureCache::addETCImage(const char* path) {
    return addTextureFileNamed(path, &CCTexture2D::initWithETCFile);
}

CCTexture2D* CCTextureCache::addTextureFileNamed(const char* path, bool (CCTexture2D::*init)(const char*)) {
    if (!path) {
        return nullptr;
    }
    const std::string fullpath = CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
    if (CCTexture2D* cached = static_cast<CCTexture2D*>(m_pTextures->objectForKey(fullpath))) {
        return cached;
    }
    return addTextureFile(fullpath, init);
}

CCTexture2D* CCTextureCache::addTextureFile(const std::string& fullpath,
                                            bool (CCTexture2D::*init)(const char*)) {
    CCTexture2D* texture = new CCTexture2D();
    if (fullpath.empty() || !(texture->*init)(fullpath.c_str())) {
        texture->release();
        return nullptr;
    }
    m_pTextures->setObject(texture, fullpath);
    texture->autorelease();
    return texture;
}

CCTexture2D* CCTextureCache::addUIImage(CCImage* image, const char* key) {
    std::string fullpath;
    if (key) {
        fullpath = CCFileUtils::sharedFileUtils()->fullPathForFilename(key);
        if (CCTexture2D* cached = static_cast<CCTexture2D*>(m_pTextures->objectForKey(fullpath))) {
            return cached;
        }
    }
    // A texture without a GL name must not be handed out, let alone cached.
    CCTexture2D* texture = new CCTexture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    if (key) {
        m_pTextures->setObject(texture, fullpath);
        texture->autorelease();
    }
    return texture;
}

void CCTextureCache::addImageAsync(const char* path, CCObject* target, SEL_CallFuncO selector) {
    if (!path) {
        return;
    }
    const std::string fullpath = CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
    if (CCTexture2D* cached = static_cast<CCTexture2D*>(m_pTextures->objectForKey(fullpath))) {
        if (target && selector) {
            (target->*selector)(cached);
        }
        return;
    }

    if (!m_pLoader) {
        AsyncLoader* loader = new AsyncLoader();
        try {
            loader->thread = std::thread(&AsyncLoader::run, loader);
        } catch (const std::system_error&) {
            delete loader;
            loader = nullptr;
        }
        if (!loader) {
            // No thread, no texture: the request ends here, as a failure.
            CCLog("engine: CCTextureCache: cannot start the loader thread");
            if (target && selector) {
                (target->*selector)(nullptr);
            }
            return;
        }
        m_pLoader = loader;
    }

    if (m_nAsyncRefCount == 0) {
        CCDirector::sharedDirector()->getScheduler()->scheduleSelector(
            schedule_selector(CCTextureCache::onAsyncImagesLoaded), this, 0, false);
    }
    ++m_nAsyncRefCount;
    CC_SAFE_RETAIN(target);

    AsyncStruct* request = new AsyncStruct{fullpath, target, selector};
    {
        std::lock_guard<std::mutex> lock(m_pLoader->requestMutex);
        m_pLoader->requests.push_back(request);
    }
    m_pLoader->sleepCondition.notify_one();
}

void CCTextureCache::onAsyncImagesLoaded(float dt) {
    CC_UNUSED_PARAM(dt);
    if (!m_pLoader) {
        return;
    }
    ImageInfo* info = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_pLoader->resultMutex);
        if (m_pLoader->results.empty()) {
            return;
        }
        info = m_pLoader->results.front();
        m_pLoader->results.pop_front();
    }

    AsyncStruct* request = info->asyncStruct;
    CCTexture2D* texture = nullptr;
    if (info->decoded) {
        // Another request (or addImage) may have made it meanwhile; one file, one texture.
        texture = static_cast<CCTexture2D*>(m_pTextures->objectForKey(request->filename));
        if (!texture) {
            CCTexture2D* made = new CCTexture2D();
            if (made->initWithImage(info->image)) {
                m_pTextures->setObject(made, request->filename);
                made->autorelease();
                texture = made;
            } else {
                made->release();
            }
        }
    }

    // A failed request is delivered too (with null), so that callers counting deliveries see every request.
    if (request->target && request->selector) {
        (request->target->*request->selector)(texture);
    }
    CC_SAFE_RELEASE(request->target);
    CC_SAFE_RELEASE(info->image);
    delete request;
    delete info;

    --m_nAsyncRefCount;
    if (m_nAsyncRefCount == 0) {
        // May drop the scheduler's reference to this cache: nothing of it is used after this.
        CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            schedule_selector(CCTextureCache::onAsyncImagesLoaded), this);
    }
}

CCTexture2D* CCTextureCache::textureForKey(const char* key) {
    if (!key) {
        return nullptr;
    }
    return static_cast<CCTexture2D*>(
        m_pTextures->objectForKey(CCFileUtils::sharedFileUtils()->fullPathForFilename(key)));
}

void CCTextureCache::removeAllTextures() {
    m_pTextures->removeAllObjects();
}

void CCTextureCache::removeUnusedTextures() {
    if (m_pTextures->count() == 0) {
        return;
    }
    // Collected first: removing during the walk would disturb it.
    std::vector<CCDictElement*> unused;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pTextures, element) {
        if (element->getObject()->retainCount() == 1) {
            unused.push_back(element);
        }
    }
    for (CCDictElement* e : unused) {
        m_pTextures->removeObjectForElement(e);
    }
}

void CCTextureCache::removeTexture(CCTexture2D* texture) {
    if (!texture) {
        return;
    }
    CCArray* keys = m_pTextures->allKeysForObject(texture);
    if (keys) {
        m_pTextures->removeObjectsForKeys(keys);
    }
}

void CCTextureCache::removeTextureForKey(const char* textureKeyName) {
    if (!textureKeyName) {
        return;
    }
    m_pTextures->removeObjectForKey(CCFileUtils::sharedFileUtils()->fullPathForFilename(textureKeyName));
}

void CCTextureCache::reloadAllTextures() {}

void CCTextureCache::dumpCachedTextureInfo() {
    long count = 0;
    unsigned long totalBytes = 0;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pTextures, element) {
        CCTexture2D* texture = static_cast<CCTexture2D*>(element->getObject());
        const long bpp = texture->bitsPerPixelForFormat();
        const unsigned long w = texture->getPixelsWide();
        const unsigned long h = texture->getPixelsHigh();
        const unsigned long bits = w * h * static_cast<unsigned long>(bpp > 0 ? bpp : 0);
        totalBytes += bits / 8;
        ++count;
        CCLog("engine: \"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB", element->getStrKey(),
              static_cast<unsigned long>(texture->retainCount()),
              static_cast<unsigned long>(texture->getName()), w, h, bpp, bits / 8192);
    }
    CCLog("engine: CCTextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)", count,
          totalBytes / 1024, static_cast<double>(totalBytes) / (1024.0 * 1024.0));
}

} // namespace engine
