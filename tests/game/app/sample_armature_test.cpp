/*
 * Cross-checks the sample banner-bearer's skeleton file against its sprite sheet. Decoding the
 * JSON fills the shared armature data manager, from which the test then takes the armature and its
 * "march" movement; the sheet is loaded separately as a dictionary. Every bone is then looked up
 * in both, so a region renamed on one side only is caught. The manager is purged before and after,
 * because it is shared by the process.
 */
#include <gtest/gtest.h>

#include <string>

#include "armature/utils/CCArmatureDataManager.h"
#include "armature/utils/CCDataReaderHelper.h"
#include "cocoa/CCDictionary.h"
#include "support/files_test_support.h"

using namespace engine;
using namespace engine::extension;

// The sample's banner-bearer, as the asset tool writes it: every bone shows a region its sheet holds, and
// the march moves every bone.
TEST(SampleArmature, BannerBearerMatchesItsSheet) {
    const std::string folder = std::string(WM_SAMPLE_RESOURCES) + "/armatures/";
    filestest::FileUtilsScope files(folder, folder);
    CCArmatureDataManager::purge();
    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    ArmatureDecodeContext context;
    // The decoder is handed text rather than a path, so the context tells it which file the data
    // came from.
    context.filePath = "bannerbearer.ExportJson";
    CCDataReaderHelper::decodeJSON(filestest::readFile(folder + "bannerbearer.ExportJson"), &context);

    CCDictionary* sheet =
        CCFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile("bannerbearer.plist");
    ASSERT_NE(sheet, nullptr);
    CCDictionary* frames = dynamic_cast<CCDictionary*>(sheet->objectForKey("frames"));
    ASSERT_NE(frames, nullptr);

    CCArmatureData* armature = manager->getArmatureData("bannerbearer");
    ASSERT_NE(armature, nullptr);
    CCMovementData* march = manager->getAnimationData("bannerbearer")->getMovement("march");
    ASSERT_NE(march, nullptr);
    EXPECT_TRUE(march->loop);
    EXPECT_EQ(armature->boneDataByName.count(), 4u);
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(&armature->boneDataByName, element) {
        CCBoneData* bone = static_cast<CCBoneData*>(element->getObject());
        SCOPED_TRACE(bone->name);
        // Exactly one display is asserted because entry 0 is read next. The trace above adds the
        // bone's name to a failure in this loop.
        ASSERT_EQ(bone->displayDataList.count(), 1u);
        const std::string region =
            static_cast<CCDisplayData*>(bone->displayDataList.objectAtIndex(0))->displayName;
        EXPECT_NE(frames->objectForKey(region), nullptr);
        EXPECT_NE(manager->getTextureData(region.c_str()), nullptr);
        ASSERT_NE(march->getMovementBoneData(bone->name.c_str()), nullptr);
        // Five key frames are expected for each bone, so a bone left out of part of the march
        // shows up.
        EXPECT_EQ(march->getMovementBoneData(bone->name.c_str())->frameList.count(), 5u);
        // A root bone has an empty parent name and nothing to look up; for the others the parent
        // must exist in the same armature.
        if (!bone->parentName.empty()) {
            EXPECT_NE(armature->getBoneData(bone->parentName.c_str()), nullptr);
        }
    }
    // The dictionary from the create call belongs to the caller. frames lies inside it, so the
    // release waits until the loop has finished.
    sheet->release();
    CCArmatureDataManager::purge();
}
