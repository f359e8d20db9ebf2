/*
 * Turns decoded armature records into stored ones and tidies them on the way. The readers hold
 * numbers from files within limits, even out the skews of a movement bone, give it a closing
 * frame, and then pass the finished record to the filing functions. Those pick the manager, add
 * the record and let go of it in one locked step.
 */
#include "armature/utils/CCArmatureDecodeSupport.h"

#include <algorithm>
#include <mutex>

#include "armature/utils/CCArmatureDataManager.h"
#include "support/ccUtils.h"

namespace engine {
namespace extension {

namespace {
constexpr double kPi = 3.141592653589793;

// The mutex is recursive because the manager's add methods take it again inside this lock. The
// caller's reference is dropped even without a manager, so data must not be used after this call.
template <class Record, class Add> void file(const ArmatureDecodeContext* context, Record* data, Add add) {
    std::lock_guard<std::recursive_mutex> lock(CCDataReaderHelper::addDataMutex());
    if (CCArmatureDataManager* manager = decodeTarget(context))
        (manager->*add)(data->name.c_str(), data, context->filePath.c_str());
    data->release();
}
} // namespace

// With a limit of 1048576, a count of 2000000 becomes 1048576 and -5 becomes 0.
int clampArmatureFrames(double frames) {
    return std::min(std::max(ccTruncateTo<int>(frames, 0), 0), kMaxArmatureFrames);
}

int clampArmatureValue(double value) {
    return std::min(std::max(ccTruncateTo<int>(value, 0), -kMaxArmatureFrames), kMaxArmatureFrames);
}

CCArmatureDataManager* decodeTarget(const ArmatureDecodeContext* context) {
    if (context->request)
        return context->request->manager;
    return CCArmatureDataManager::sharedArmatureDataManager();
}

void fileArmatureData(const ArmatureDecodeContext* context, CCArmatureData* data) {
    file(context, data, &CCArmatureDataManager::addArmatureData);
}

void fileAnimationData(const ArmatureDecodeContext* context, CCAnimationData* data) {
    file(context, data, &CCArmatureDataManager::addAnimationData);
}

void fileTextureData(const ArmatureDecodeContext* context, CCTextureData* data) {
    file(context, data, &CCArmatureDataManager::addTextureData);
}

void unwrapFrameSkews(CCMovementBoneData* movementBone) {
    const int count = static_cast<int>(movementBone->frameList.count());
    // Going downwards matters: a frame that was just moved is the successor its own predecessor is
    // compared with next, so a shift carries on to the front.
    for (int j = count - 1; j > 0; --j) {
        CCFrameData* frame = movementBone->getFrameData(j);
        CCFrameData* previous = movementBone->getFrameData(j - 1);
        for (auto skew : {&CCBaseData::skewX, &CCBaseData::skewY}) {
            const double difference = static_cast<double>(frame->*skew) - previous->*skew;
            if (difference < -kPi || difference > kPi) {
                // For a previous skew of 3.0 and a next one of -3.0 the difference is -6.0, so
                // previous drops by 2 pi to about -3.28 and the remaining step is about 0.28.
                const double step = difference < 0 ? -2 * kPi : 2 * kPi;
                previous->*skew = static_cast<float>(previous->*skew + step);
            }
        }
    }
}

void addClosingFrame(CCMovementBoneData* movementBone) {
    if (movementBone->frameList.count() == 0)
        return;
    CCFrameData* last = movementBone->getFrameData(static_cast<int>(movementBone->frameList.count()) - 1);
    CCFrameData* closing = new CCFrameData();
    closing->copy(last);
    // Set after the copy, so that the copied values cannot replace it. A second call would append
    // another frame at the same index.
    closing->frameIndex = clampArmatureFrames(movementBone->duration);
    movementBone->addFrameData(closing);
    closing->release();
}

} // namespace extension
} // namespace engine
