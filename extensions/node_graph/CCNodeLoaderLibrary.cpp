/*
 * Maps class names to loader objects, so that whoever holds a name can look up the loader for it.
 * Registration retains a loader as it enters the map, and purge(true), which the destructor also
 * runs, gives that reference back, so the two have to stay in balance. Callers either take a fresh
 * library and fill it themselves, or use the one shared instance, which has the default loaders in
 * it from the start.
 */
#include "extensions/node_graph/CCNodeLoaderLibrary.h"

#include "extensions/node_graph/CCBFileLoader.h"
#include "extensions/node_graph/CCControlLoaders.h"
#include "extensions/node_graph/CCLabelLoaders.h"
#include "extensions/node_graph/CCLayerLoaders.h"
#include "extensions/node_graph/CCMenuItemLoaders.h"
#include "extensions/node_graph/CCNodeLoader.h"
#include "extensions/node_graph/CCParticleSystemQuadLoader.h"
#include "extensions/node_graph/CCScrollViewLoader.h"
#include "extensions/node_graph/CCSpriteLoaders.h"

namespace engine {
namespace extension {

CCNodeLoaderLibrary::~CCNodeLoaderLibrary() {
    purge(true);
}

// The result is autoreleased and starts with no loaders, so a caller that wants to keep it must
// retain it and register what it needs.
CCNodeLoaderLibrary* CCNodeLoaderLibrary::library() {
    CCNodeLoaderLibrary* ret = new CCNodeLoaderLibrary();
    ret->autorelease();
    return ret;
}

CCNodeLoaderLibrary* CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary() {
    static CCNodeLoaderLibrary* shared = nullptr;
    if (!shared) {
        // Not autoreleased, unlike the result of library(), because the static pointer must stay
        // valid after the current pool is drained.
        shared = new CCNodeLoaderLibrary();
        shared->registerDefaultCCNodeLoaders();
    }
    return shared;
}

void CCNodeLoaderLibrary::registerDefaultCCNodeLoaders() {
    registerCCNodeLoader("CCNode", CCNodeLoader::create());
    registerCCNodeLoader("CCLayer", CCLayerLoader::create());
    registerCCNodeLoader("CCLayerColor", CCLayerColorLoader::create());
    registerCCNodeLoader("CCLayerGradient", CCLayerGradientLoader::create());
    registerCCNodeLoader("CCSprite", CCSpriteLoader::create());
    registerCCNodeLoader("CCLabelBMFont", CCLabelBMFontLoader::create());
    registerCCNodeLoader("CCLabelTTF", CCLabelTTFLoader::create());
    registerCCNodeLoader("CCScale9Sprite", CCScale9SpriteLoader::create());
    registerCCNodeLoader("CCScrollView", CCScrollViewLoader::create());
    registerCCNodeLoader("CCBFile", CCBFileLoader::create());
    registerCCNodeLoader("CCMenu", CCMenuLoader::create());
    registerCCNodeLoader("CCMenuItemImage", CCMenuItemImageLoader::create());
    registerCCNodeLoader("CCControlButton", CCControlButtonLoader::create());
    registerCCNodeLoader("CCParticleSystemQuad", CCParticleSystemQuadLoader::create());
}

void CCNodeLoaderLibrary::registerCCNodeLoader(const char* pClassName, CCNodeLoader* pCCNodeLoader) {
    if (!pClassName || !pCCNodeLoader)
        return;
    // emplace leaves an existing entry alone and reports false, so a reference is taken only for a
    // loader that is really stored. A second loader registered as "CCSprite" is neither kept nor
    // retained.
    if (m_loaders.emplace(pClassName, pCCNodeLoader).second)
        pCCNodeLoader->retain();
}

CCNodeLoader* CCNodeLoaderLibrary::getCCNodeLoader(const char* pClassName) {
    if (!pClassName)
        return nullptr;
    auto found = m_loaders.find(pClassName);
    return found == m_loaders.end() ? nullptr : found->second;
}

void CCNodeLoaderLibrary::purge(bool releaseCCNodeLoaders) {
    if (releaseCCNodeLoaders) {
        // The releases have to come before clear(), which drops the raw pointers without touching
        // any reference count.
        for (auto& entry : m_loaders)
            entry.second->release();
    }
    m_loaders.clear();
}

} // namespace extension
} // namespace engine
