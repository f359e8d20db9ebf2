// Binary node-graph documents read with the shared loader library (every built-in node class), then
// entered, advanced through their auto-played sequence a few steps, drawn, left and cleaned up. The input
// is also every document it nests, under the names graph0.ccbi to graph7.ccbi, so that documents that
// nest themselves or each other are reached.
#include <string>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "FuzzSupport.h"
#include "base_nodes/CCNode.h"
#include "extensions/node_graph/CCBReader.h"
#include "extensions/node_graph/CCNodeLoaderLibrary.h"
#include "platform/CCImage.h"

using namespace engine;
using namespace engine::extension;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Labels and buttons of huge font sizes render up to this limit: kept small, as the instrumented
    // text renderer takes seconds over the default's pixels.
    CCImage::setMaxImageBytes(1UL * 1024 * 1024);
    fuzz::scratchTexture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    for (int i = 0; i < 8; ++i)
        fuzz::writeScratchFile("graph" + std::to_string(i) + ".ccbi", data, size);
    CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
    reader->autorelease();
    // A smaller budget than the default's 100,000 nodes, which the instrumented build takes seconds
    // over: documents nesting each other still reach it.
    reader->setLoadLimits(4ul << 20, 20000);
    CCNode* root = reader->load("graph0", nullptr, CCSize(320, 480));
    if (root) {
        root->onEnter();
        for (int i = 0; i < 3; ++i)
            CCDirector::sharedDirector()->getScheduler()->update(0.25f);
        root->visit();
        // As a scene does when it removes the node: its actions and schedules go with it.
        root->onExit();
        root->cleanup();
    }
    return 0;
}
