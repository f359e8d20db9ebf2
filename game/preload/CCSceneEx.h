#ifndef GAME_PRELOAD_CCSCENEEX_H
#define GAME_PRELOAD_CCSCENEEX_H

#include <string>
#include <utility>
#include <vector>

#include "ILogicLoop.h"
#include "layers_scenes/CCScene.h"

namespace engine {

namespace extension {
class CCHttpClient;
class CCHttpResponse;
} // namespace extension

class CCSceneEx;

// Raises the scene's completion event one frame after the load finished, from the director's
// logic-loop pass.
class CSceneLoadDetector : public ILogicLoop {
public:
    explicit CSceneLoadDetector(CCSceneEx* scene) : m_scene(scene) {}
    void runLogicLoop() override;

private:
    CCSceneEx* m_scene;
};

// The scene scripts use for loading screens and for HTTP requests whose answers reach them: queued
// images (each with an optional sprite sheet) load through the texture cache with one script event
// per arrival ("Wildmarch_ResourcesLoading") and one when all are in ("Wildmarch_ResourcesLoadFinished");
// HTTP answers arrive as "NetUpdate_OnHttpRequestCompleted".
class CCSceneEx : public CCScene {
public:
    CCSceneEx();
    ~CCSceneEx() override;
    static CCSceneEx* create();

    virtual void loadResources();
    // An empty plist means the image has no sprite sheet; nothing for a null argument.
    virtual void pushResource(const char* image, const char* plist);
    // The texture cache's callback, once per queued image.
    virtual void onImageLoaded(CCObject* texture);

    bool getLoadFinished() const { return m_loadFinished; }
    void setLoadFinished(bool finished) { m_loadFinished = finished; }
    int getImagesArrived() const { return m_imagesArrived; }

    // False (nothing sent) for a null or empty tag or URL, or a type outside 0..4.
    bool httpRequest(const char* tag, const char* url, const char* data, int type);
    void onHttpRequestCompleted(extension::CCHttpClient* client, extension::CCHttpResponse* response);

private:
    CSceneLoadDetector m_detector;
    bool m_loadFinished = false;
    std::vector<std::pair<std::string, std::string>> m_resources;
    int m_imagesArrived = 0; // never reset: a scene loads its list once
};

} // namespace engine

#endif
