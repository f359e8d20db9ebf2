// Armature files through the data manager: XML when the input starts with '<', JSON otherwise, with
// the sprite sheets they name looked up in the scratch folder. The first few armatures the file
// defines are then made, play their first movement for a few steps and are drawn, so that bone trees
// and movements from the file are exercised too. The manager starts afresh per input.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "armature/CCArmature.h"
#include "armature/utils/CCArmatureDataManager.h"
#include "cocoa/CCDictionary.h"

using namespace engine;
using namespace engine::extension;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::scratchTexture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        fuzz::InputScope scope;
        const char* name = size > 0 && data[0] == '<' ? "in.xml" : "in.json";
        fuzz::writeScratchFile(name, data, size);
        CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
        manager->addArmatureFileInfo(name);

        std::vector<std::string> names;
        CCDictElement* element = nullptr;
        CCDICT_FOREACH(manager->getArmatureDatas(), element) {
            if (names.size() < 3)
                names.push_back(element->getStrKey());
        }
        for (const std::string& armatureName : names) {
            CCArmature* armature = CCArmature::create(armatureName.c_str());
            if (!armature)
                continue;
            armature->getAnimation()->playWithIndex(0);
            for (int i = 0; i < 3; ++i)
                armature->update(0.25f);
            armature->visit();
        }
    }
    CCArmatureDataManager::purge();
    return 0;
}
