/*
 * Loads a list of images through the texture cache and sends HTTP requests, reporting progress and
 * answers to global script functions. Images are queued with pushResource, then loadResources
 * requests them all. Each arrival comes back through onImageLoaded, and the last one registers the
 * sprite sheets and sets m_loadFinished. The detector, run by the director's logic loop, sees that
 * flag and raises the finished event.
 */
#include "preload/CCSceneEx.h"

#include <string>

#include "CCDirector.h"
#include "LuaCppData.h"
#include "cocoa/CCRetainPtr.h"
#include "extensions/network/HttpClient.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTextureCache.h"

namespace engine {

namespace {
void callScript(const char* name) {
    LuaCppData::getInstance()->CallLuaFunction(name, nullptr, 0, nullptr, 0);
}
} // namespace

void CSceneLoadDetector::runLogicLoop() {
    if (!m_scene->getLoadFinished())
        return;
    // Cleared before the call for two reasons: the event fires once per finished load, and the
    // scene may be gone when the script returns.
    m_scene->setLoadFinished(false);
    callScript("Wildmarch_ResourcesLoadFinished"); // may destroy the scene, and this with it
}

CCSceneEx::CCSceneEx() : m_detector(this) {
    // The director gets the address of a member, so the destructor has to take it off the list
    // before that memory goes away.
    CCDirector::sharedDirector()->addLogicLoop(&m_detector);
}

CCSceneEx::~CCSceneEx() {
    CCDirector::sharedDirector()->removeLogicLoop(&m_detector);
}

CCSceneEx* CCSceneEx::create() {
    auto* scene = new CCSceneEx();
    if (scene->init()) {
        // The caller gets no reference of its own and must retain the scene, or hand it to
        // something that does, to keep it.
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

void CCSceneEx::pushResource(const char* image, const char* plist) {
    if (!image || !plist)
        return;
    m_resources.emplace_back(image, plist);
}

void CCSceneEx::loadResources() {
    if (m_resources.empty()) {
        // Nothing to wait for: the load is complete at once.
        m_loadFinished = true;
        return;
    }
    // Copied: a cached image calls back at once, and a script may queue more in that call.
    const auto resources = m_resources;
    for (const auto& resource : resources) {
        CCTextureCache::sharedTextureCache()->addImageAsync(resource.first.c_str(), this,
                                                            callfuncO_selector(CCSceneEx::onImageLoaded));
    }
}

void CCSceneEx::onImageLoaded(CCObject*) {
    // Counted before the script call, so getImagesArrived already includes this image when the
    // handler runs.
    ++m_imagesArrived;
    const CCRetainPtr<CCSceneEx> hold(this); // the script may let go of the scene
    callScript("Wildmarch_ResourcesLoading");
    // With three images queued, the first two arrivals only raise the progress event and the third
    // enters this block. The sheets are added before the flag is set, so their frames are
    // registered by the time the finished event runs.
    if (m_imagesArrived == int(m_resources.size())) {
        for (const auto& resource : m_resources) {
            if (resource.second.empty())
                continue;
            // An image with no texture in the cache has its sheet skipped, and the load still
            // counts as finished.
            if (CCTexture2D* texture =
                    CCTextureCache::sharedTextureCache()->textureForKey(resource.first.c_str()))
                CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(resource.second.c_str(),
                                                                                      texture);
        }
        m_loadFinished = true;
    }
}

bool CCSceneEx::httpRequest(const char* tag, const char* url, const char* data, int type) {
    if (!tag || !*tag || !url || !*url || type < 0 || type > 4)
        return false;
    auto* request = new extension::CCHttpRequest();
    request->setUrl(url);
    request->setRequestType(type);
    if (data && *data)
        request->setRequestData(data, std::char_traits<char>::length(data));
    request->setResponseCallback(this, httpresponse_selector(CCSceneEx::onHttpRequestCompleted));
    request->setTag(tag);
    extension::CCHttpClient::getInstance()->send(request);
    // Gives up the reference that came from new; from here the request lives only as long as
    // others hold it.
    request->release();
    return true;
}

void CCSceneEx::onHttpRequestCompleted(extension::CCHttpClient*, extension::CCHttpResponse* response) {
    if (!response)
        return;
    extension::CCHttpRequest* request = response->getHttpRequest();
    if (*request->getTag())
        CCLog("%s completed", request->getTag());
    const bool succeeded = response->isSucceed();
    const std::vector<char>& body = *response->getResponseData();
    // A named local, because args[3] is set from its buffer, which has to stay valid until
    // CallLuaFunction returns. On failure the script gets 0, the response code, the tag, an empty
    // body, length 0 and the error text.
    const std::string text = succeeded ? std::string(body.begin(), body.end()) : std::string();
    LuaCppArg args[6];
    args[0].SetInt64(succeeded ? 1 : 0);
    args[1].SetInt64(response->getResponseCode());
    args[2].SetString(request->getTag());
    args[3].SetString(text.c_str()); // ends at the first zero byte; the length says how much there was
    args[4].SetInt64(succeeded ? int64_t(body.size()) : 0);
    args[5].SetString(succeeded ? "" : response->getErrorBuffer());
    LuaCppData::getInstance()->CallLuaFunction("NetUpdate_OnHttpRequestCompleted", args, 6, nullptr, 0);
}

} // namespace engine
