#ifndef EXTENSIONS_ARMATURE_UTILS_CCARMATUREDECODESUPPORT_H
#define EXTENSIONS_ARMATURE_UTILS_CCARMATUREDECODESUPPORT_H

#include "armature/datas/CCDatas.h"
#include "armature/utils/CCDataReaderHelper.h"

namespace engine {
namespace extension {

// Pieces the XML and JSON armature readers share.

// Frame counts and indexes from files are held to [0, kMaxArmatureFrames], z orders and colour channels
// to [-kMaxArmatureFrames, kMaxArmatureFrames]: the player adds, subtracts and interpolates them as ints.
constexpr int kMaxArmatureFrames = 1 << 20;
int clampArmatureFrames(double frames);
int clampArmatureValue(double value);

class CCArmatureDataManager;

// The manager the decoded records go to: the request's on the worker, the shared one otherwise.
CCArmatureDataManager* decodeTarget(const ArmatureDecodeContext* context);

// Hands a decoded record to the manager under the store lock and drops the reader's reference in the same
// step, so that the main thread never meets a record still owned by the worker.
void fileArmatureData(const ArmatureDecodeContext* context, CCArmatureData* data);
void fileAnimationData(const ArmatureDecodeContext* context, CCAnimationData* data);
void fileTextureData(const ArmatureDecodeContext* context, CCTextureData* data);

// Moves each frame's skews by 2 pi towards its successor's, from the last frame down, so that no step
// between neighbours is longer than half a turn.
void unwrapFrameSkews(CCMovementBoneData* movementBone);

// Appends a copy of the last frame at the movement bone's duration (nothing without frames).
void addClosingFrame(CCMovementBoneData* movementBone);

} // namespace extension
} // namespace engine

#endif
