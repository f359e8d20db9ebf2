/*
 * Implements the records of armature animation: transform and colour values with the arithmetic a
 * tween needs, and the ordered or keyed collections of bones, frames, movements, displays and
 * outlines built on them. Subtracting one key value from another gives the change that a tween
 * scales, and copying moves whole values between records. Named records are filed under the name
 * they carry when added, so the name must be set first. Methods that add a record through a
 * pointer ignore null, and lookups by name answer null for a null name.
 */
#include "armature/datas/CCDatas.h"

#include <algorithm>

#include "support/ccUtils.h"

namespace engine {
namespace extension {

namespace {
constexpr double kPi = 3.141592653589793;
// 2 pi as float, the step the tween uses to take the short way round.
constexpr float kTwoPiFloat = 6.2831855f;
} // namespace

CCBaseData* CCBaseData::create() {
    CCBaseData* data = new CCBaseData();
    data->autorelease();
    return data;
}

CCBaseData::CCBaseData() = default;

// A null source leaves this record as it was.
void CCBaseData::copy(const CCBaseData* node) {
    if (!node)
        return;
    x = node->x;
    y = node->y;
    zOrder = node->zOrder;
    skewX = node->skewX;
    skewY = node->skewY;
    scaleX = node->scaleX;
    scaleY = node->scaleY;
    tweenRotate = node->tweenRotate;
    useColorInfo = node->useColorInfo;
    a = node->a;
    r = node->r;
    g = node->g;
    b = node->b;
}

// Leaves zOrder and tweenRotate of this object untouched, and does nothing at all when either end
// is null.
void CCBaseData::subtract(CCBaseData* from, CCBaseData* to, bool limit) {
    if (!from || !to)
        return;
    x = to->x - from->x;
    y = to->y - from->y;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;

    // This object's own flag counts too, so a record that once held a colour change keeps
    // computing one. Alpha going from 255 to 55 is stored as -200, which is why channels are int
    // and not bytes.
    if (useColorInfo || from->useColorInfo || to->useColorInfo) {
        // A blend that an easing curve carried past its ends leaves channels at the int limits.
        a = ccHeldSub(to->a, from->a);
        r = ccHeldSub(to->r, from->r);
        g = ccHeldSub(to->g, from->g);
        b = ccHeldSub(to->b, from->b);
        useColorInfo = true;
    } else {
        // A zero change leaves the starting colour as it is when the tween adds it.
        a = r = g = b = 0;
        useColorInfo = false;
    }

    if (limit) {
        // A skew going from 3.0 to -3.0 differs by -6.0; adding one turn makes it about 0.28, the
        // short way. At most one turn is corrected.
        for (float* skew : {&skewX, &skewY}) {
            if (*skew > kPi)
                *skew -= kTwoPiFloat;
            if (*skew < -kPi)
                *skew += kTwoPiFloat;
        }
    }

    // Added after the wrapping above, which would otherwise take the extra turns away again. A
    // tweenRotate of 1 adds one full turn to skewX and takes one from skewY.
    if (to->tweenRotate != 0.0f) {
        const double turn = static_cast<double>(to->tweenRotate) * kPi * 2;
        skewX = static_cast<float>(skewX + turn);
        skewY = static_cast<float>(skewY - turn);
    }
}

void CCBaseData::setColor(const ccColor4B& color) {
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

// A channel of 300 comes out as 44, and -1 as 255; nothing is clamped.
ccColor4B CCBaseData::getColor() {
    // Values outside a byte keep their low 8 bits.
    return ccc4(static_cast<GLubyte>(r & 0xff), static_cast<GLubyte>(g & 0xff),
                static_cast<GLubyte>(b & 0xff), static_cast<GLubyte>(a & 0xff));
}

void CCDisplayData::copy(CCDisplayData* displayData) {
    if (!displayData)
        return;
    displayName = displayData->displayName;
    displayType = displayData->displayType;
}

// A source that is not a sprite display still passes on its name and type, while skinData keeps
// its old values.
void CCSpriteDisplayData::copy(CCDisplayData* displayData) {
    CCDisplayData::copy(displayData);
    if (CCSpriteDisplayData* sprite = dynamic_cast<CCSpriteDisplayData*>(displayData))
        skinData.copy(&sprite->skinData);
}

bool CCBoneData::init() {
    displayDataList.removeAllObjects();
    return true;
}

void CCBoneData::addDisplayData(CCDisplayData* displayData) {
    if (displayData)
        displayDataList.addObject(displayData);
}

bool CCArmatureData::init() {
    return true;
}

void CCArmatureData::addBoneData(CCBoneData* boneData) {
    if (boneData)
        boneDataByName.setObject(boneData, boneData->name);
}

CCBoneData* CCArmatureData::getBoneData(const char* boneName) {
    return boneName ? static_cast<CCBoneData*>(boneDataByName.objectForKey(std::string(boneName))) : nullptr;
}

// ccBlendFunc gets its values here, the usual pair for premultiplied alpha.
CCFrameData::CCFrameData() {
    blendFunc.src = 1;   // GL_ONE
    blendFunc.dst = 771; // GL_ONE_MINUS_SRC_ALPHA
}

CCFrameData::~CCFrameData() {
    delete[] easingParams;
}

// Frees the old array before reading values, so values must not point into this frame's own
// easingParams.
void CCFrameData::setEasingParams(const float* values, int count) {
    delete[] easingParams;
    easingParams = nullptr;
    easingParamCount = values && count > 0 ? count : 0;
    if (easingParamCount > 0) {
        easingParams = new float[static_cast<size_t>(easingParamCount)];
        std::copy(values, values + easingParamCount, easingParams);
    }
}

// frameIndex and the event, movement and sound names are not copied, so the target keeps its own.
// Copying a frame onto itself stops early, because setEasingParams would free the array it is
// about to read.
void CCFrameData::copy(const CCBaseData* baseData) {
    CCBaseData::copy(baseData);
    const CCFrameData* frame = dynamic_cast<const CCFrameData*>(baseData);
    if (!frame || frame == this)
        return;
    duration = frame->duration;
    displayIndex = frame->displayIndex;
    tweenEasing = frame->tweenEasing;
    setEasingParams(frame->easingParams, frame->easingParamCount);
    blendFunc = frame->blendFunc;
    isTween = frame->isTween;
}

bool CCMovementBoneData::init() {
    frameList.removeAllObjects();
    return true;
}

void CCMovementBoneData::addFrameData(CCFrameData* frameData) {
    if (frameData)
        frameList.addObject(frameData);
}

CCFrameData* CCMovementBoneData::getFrameData(int index) {
    return static_cast<CCFrameData*>(frameList.objectAtIndex(static_cast<unsigned int>(index)));
}

void CCMovementData::addMovementBoneData(CCMovementBoneData* movBoneData) {
    if (movBoneData)
        movementBoneDataByName.setObject(movBoneData, movBoneData->name);
}

CCMovementBoneData* CCMovementData::getMovementBoneData(const char* boneName) {
    return boneName
               ? static_cast<CCMovementBoneData*>(movementBoneDataByName.objectForKey(std::string(boneName)))
               : nullptr;
}

void CCAnimationData::addMovement(CCMovementData* movData) {
    if (!movData)
        return;
    movementByName.setObject(movData, movData->name);
    movementNames.push_back(movData->name);
}

CCMovementData* CCAnimationData::getMovement(const char* movementName) {
    return movementName ? static_cast<CCMovementData*>(movementByName.objectForKey(std::string(movementName)))
                        : nullptr;
}

// Counts distinct names: adding "run" twice gives 1 here, but two entries in movementNames.
int CCAnimationData::getMovementCount() {
    return static_cast<int>(movementByName.count());
}

bool CCContourData::init() {
    vertexList.removeAllObjects();
    return true;
}

// The new point starts with one reference and the list takes its own; the release leaves the list
// as sole owner.
void CCContourData::addVertex(const CCPoint& vertex) {
    CCContourVertex2* point = new CCContourVertex2(vertex.x, vertex.y);
    vertexList.addObject(point);
    point->release();
}

bool CCTextureData::init() {
    contourDataList.removeAllObjects();
    return true;
}

void CCTextureData::addContourData(CCContourData* contourData) {
    if (contourData)
        contourDataList.addObject(contourData);
}

} // namespace extension
} // namespace engine
