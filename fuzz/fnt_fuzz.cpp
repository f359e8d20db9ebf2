// Bitmap fonts (.fnt text): the configuration, then a label laid out with it.
#include "label_nodes/CCBMFontConfiguration.h"
#include "label_nodes/CCLabelBMFont.h"
#include "FuzzSupport.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::scratchTexture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    fuzz::writeScratchFile("in.fnt", data, size);
    // Only a configuration that loads can lay out a label; its page is the scratch texture at best.
    if (CCBMFontConfiguration::create("in.fnt")) {
        if (CCLabelBMFont* label =
                CCLabelBMFont::create("Ab 9\nxy\xc3\xa9", "in.fnt", 40.0f, kCCTextAlignmentCenter))
            label->setString("kerning AV To");
    }
    CCLabelBMFont::purgeCachedData();
    return 0;
}
