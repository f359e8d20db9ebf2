#ifndef EXTENSIONS_READERS_SCENEREADER_H
#define EXTENSIONS_READERS_SCENEREADER_H

#include <rapidjson/document.h>

namespace engine {

class CCNode;

namespace extension {

// Builds a node tree from a scene-editor file: one node per game object, with its transform and its
// components, and hands the file's triggers to the trigger manager.
class SceneReader {
public:
    SceneReader();
    virtual ~SceneReader();
    SceneReader(const SceneReader&) = delete;
    SceneReader& operator=(const SceneReader&) = delete;

    // True while a reader lives at the address: scripts hold plain pointers to readers, which
    // native code (purge) may destroy under them.
    static bool isLive(const void* reader);

    static SceneReader* sharedSceneReader();
    // Frees the reader and the shared services scenes use (JSON helper, triggers, audio).
    static void purge();
    static const char* sceneReaderVersion();

    // The scene's root; when the file cannot be used, the root of the last scene read (or null).
    CCNode* createNodeWithSceneFile(const char* fileName);
    // The first node with the tag in the last scene read, depth first.
    CCNode* getNodeByTag(int tag);

private:
    bool readSceneJson(const char* fileName, rapidjson::Document& document);
    CCNode* buildNodeFromJson(const rapidjson::Value& object, CCNode* parent);
    void applyNodeProperties(const rapidjson::Value& object, CCNode* node);
    CCNode* findNodeByTag(CCNode* parent, int tag);
    void setCurrentNode(CCNode* node);

    // Retained, so that it stays valid after its scene is gone.
    CCNode* m_pNode = nullptr;
};

} // namespace extension
} // namespace engine

#endif
