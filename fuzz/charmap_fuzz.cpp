// Character-map label configurations (a property list naming the map image, cell size and first
// character), then the label drawn with one.
#include "label_nodes/CCLabelAtlas.h"
#include "FuzzSupport.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::scratchTexture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    fuzz::writeScratchFile("in.plist", data, size);
    if (CCLabelAtlas* label = CCLabelAtlas::create("0123 :;", "in.plist")) {
        label->setString("9876543210/");
        label->visit();
    }
    return 0;
}
