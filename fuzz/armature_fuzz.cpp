// Armature files through the data manager: XML when the input starts with '<', JSON otherwise, with
// the sprite sheets they name looked up in the scratch folder. The manager starts afresh per input.
#include <string>

#include "FuzzSupport.h"
#include "armature/utils/CCArmatureDataManager.h"

using namespace engine;
using namespace engine::extension;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::scratchTexture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    const char* name = size > 0 && data[0] == '<' ? "in.xml" : "in.json";
    fuzz::writeScratchFile(name, data, size);
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(name);
    CCArmatureDataManager::purge();
    return 0;
}
