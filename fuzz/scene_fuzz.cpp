// Scene files through the shared scene reader: nodes, their components (attributes, render, audio,
// controllers) and triggers; the scene is entered, drawn, left and cleaned up, then the reader purged.
#include "FuzzSupport.h"
#include "base_nodes/CCNode.h"
#include "extensions/readers/SceneReader.h"
#include "platform/CCImage.h"

using namespace engine;
using namespace engine::extension;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CCImage::setMaxImageBytes(1UL * 1024 * 1024);
    fuzz::scratchTexture();
    // An attribute file that components of the seeds name.
    fuzz::writeScratchFile("attr.json", R"({"speed":3,"title":"camp"})");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    fuzz::writeScratchFile("in.json", data, size);
    if (CCNode* root = SceneReader::sharedSceneReader()->createNodeWithSceneFile("in.json")) {
        root->onEnter();
        root->visit();
        root->onExit();
        root->cleanup();
    }
    SceneReader::purge();
    return 0;
}
