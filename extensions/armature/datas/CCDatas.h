#ifndef EXTENSIONS_ARMATURE_DATAS_CCDATAS_H
#define EXTENSIONS_ARMATURE_DATAS_CCDATAS_H

#include <string>
#include <vector>

#include "ccTypes.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

// The records an armature is built from. Readers fill them completely before handing them to the data
// manager; after that the runtime only reads them.

// One transform and colour: a bone's rest values, a key frame, or tween and skin state.
class CCBaseData : public CCObject {
public:
    static CCBaseData* create();
    CCBaseData();

    using CCObject::copy;
    virtual void copy(const CCBaseData* node);
    // This object becomes to minus from; with limit the skew changes take the short way round.
    virtual void subtract(CCBaseData* from, CCBaseData* to, bool limit);
    virtual void setColor(const ccColor4B& color);
    virtual ccColor4B getColor();

    float x = 0.0f;
    float y = 0.0f;
    int zOrder = 0;
    float skewX = 0.0f;
    float skewY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float tweenRotate = 0.0f;
    bool useColorInfo = false;
    int a = 255;
    int r = 255;
    int g = 255;
    int b = 255;
};

enum CCDisplayType {
    CS_DISPLAY_SPRITE = 0,
    CS_DISPLAY_ARMATURE = 1,
    CS_DISPLAY_PARTICLE = 2,
    CS_DISPLAY_MAX = 3,
};

class CCDisplayData : public CCObject {
public:
    CCDisplayData() = default;

    using CCObject::copy;
    virtual void copy(CCDisplayData* displayData);

    int displayType = CS_DISPLAY_MAX;
    std::string displayName;
};

class CCSpriteDisplayData : public CCDisplayData {
public:
    CCSpriteDisplayData() { displayType = CS_DISPLAY_SPRITE; }

    void copy(CCDisplayData* displayData) override;

    // The skin's offset inside its bone.
    CCBaseData skinData;
};

class CCArmatureDisplayData : public CCDisplayData {
public:
    CCArmatureDisplayData() { displayType = CS_DISPLAY_ARMATURE; }
};

// Keeps the particle property-list path in displayName.
class CCParticleDisplayData : public CCDisplayData {
public:
    CCParticleDisplayData() { displayType = CS_DISPLAY_PARTICLE; }
};

class CCBoneData : public CCBaseData {
public:
    CCBoneData() = default;

    virtual bool init();
    void addDisplayData(CCDisplayData* displayData);

    std::string name;
    std::string parentName;
    CCArray displayDataList;
};

class CCArmatureData : public CCObject {
public:
    CCArmatureData() = default;

    bool init();
    // Replaces an earlier bone of the same name.
    void addBoneData(CCBoneData* boneData);
    CCBoneData* getBoneData(const char* boneName);

    std::string name;
    CCDictionary boneDataByName;
    float dataVersion = 0.1f;
};

class CCFrameData : public CCBaseData {
public:
    CCFrameData();
    ~CCFrameData() override;

    // The transform and colour of any record; the timing, easing and blending of another frame too.
    void copy(const CCBaseData* baseData) override;
    // Takes count floats (none when count is 0 or values is null).
    void setEasingParams(const float* values, int count);

    int frameIndex = 0;
    int duration = 1;
    int tweenEasing = 0;
    int easingParamCount = 0;
    float* easingParams = nullptr;
    bool isTween = true;
    int displayIndex = 0;
    ccBlendFunc blendFunc;
    std::string eventName;
    std::string movementName;
    std::string soundName;
    std::string soundEffectName;
};

class CCMovementBoneData : public CCObject {
public:
    CCMovementBoneData() = default;

    virtual bool init();
    void addFrameData(CCFrameData* frameData);
    // The caller keeps the index within the list.
    CCFrameData* getFrameData(int index);

    float delay = 0.0f;
    float scale = 1.0f;
    float duration = 0.0f;
    std::string name;
    CCArray frameList;
};

class CCMovementData : public CCObject {
public:
    CCMovementData() = default;

    void addMovementBoneData(CCMovementBoneData* movBoneData);
    CCMovementBoneData* getMovementBoneData(const char* boneName);

    std::string name;
    int duration = 0;
    float scale = 1.0f;
    int durationTo = 0;
    int durationTween = 0;
    bool loop = true;
    int tweenEasing = 0;
    CCDictionary movementBoneDataByName;
};

class CCAnimationData : public CCObject {
public:
    CCAnimationData() = default;

    // A second movement of one name replaces the first but is listed again in movementNames.
    void addMovement(CCMovementData* movData);
    CCMovementData* getMovement(const char* movementName);
    int getMovementCount();

    std::string name;
    CCDictionary movementByName;
    std::vector<std::string> movementNames;
};

class CCContourVertex2 : public CCObject {
public:
    explicit CCContourVertex2(float xx = 0.0f, float yy = 0.0f) : x(xx), y(yy) {}

    float x = 0.0f;
    float y = 0.0f;
};

// One closed collision outline.
class CCContourData : public CCObject {
public:
    CCContourData() = default;

    virtual bool init();
    virtual void addVertex(const CCPoint& vertex);

    CCArray vertexList;
};

// One sprite-sheet region as the armature sees it.
class CCTextureData : public CCObject {
public:
    CCTextureData() = default;

    virtual bool init();
    void addContourData(CCContourData* contourData);

    float height = 0.0f;
    float width = 0.0f;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    std::string name;
    CCArray contourDataList;
};

} // namespace extension
} // namespace engine

#endif
