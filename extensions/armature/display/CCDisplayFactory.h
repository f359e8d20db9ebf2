#ifndef EXTENSIONS_ARMATURE_DISPLAY_CCDISPLAYFACTORY_H
#define EXTENSIONS_ARMATURE_DISPLAY_CCDISPLAYFACTORY_H

#include <string>

#include "armature/datas/CCDatas.h"

namespace engine {
namespace extension {

class CCBone;
class CCDecorativeDisplay;
class CCSkin;

// Makes display nodes from their descriptions and keeps the shown one in step with its bone each frame.
class CCBoneDisplayFactory {
public:
    // Nested armatures deeper than this are refused.
    static constexpr int kMaxArmatureNesting = 16;

    static void addFromData(CCBone* bone, CCDecorativeDisplay* entry, CCDisplayData* displayData);
    static void createNode(CCBone* bone, CCDecorativeDisplay* entry);
    static void refresh(CCBone* bone, float dt, bool transformChanged);

    static void createSkin(CCBone* bone, CCDecorativeDisplay* entry);
    // Anchor from the texture data of the display name; contours become the entry's collider.
    static void prepareSkin(CCBone* bone, CCDecorativeDisplay* entry, const std::string& displayName,
                            CCSkin* skin);
    static void createArmature(CCBone* bone, CCDecorativeDisplay* entry);
    static void createParticles(CCBone* bone, CCDecorativeDisplay* entry);
};

// The display name without its extension ("arm.png" and "arm" both give "arm").
std::string armatureTextureName(const std::string& displayName);

} // namespace extension
} // namespace engine

#endif
