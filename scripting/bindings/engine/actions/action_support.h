#ifndef SCRIPTING_BINDINGS_ENGINE_ACTIONS_ACTION_SUPPORT_H
#define SCRIPTING_BINDINGS_ENGINE_ACTIONS_ACTION_SUPPORT_H

// What the action bindings need beside the shared conversions.

#include "actions/CCAction.h"
#include "actions/CCActionCamera.h"
#include "actions/CCActionInterval.h"
#include "tolua/tolua_conversions.h"

// The base operations themselves, whatever the object overrides: scripts reach an effect's own
// amplitude only through that effect's class.
inline void toluafix_CCActionInterval_setAmplitudeRate(engine::CCActionInterval* self, float amp) {
    self->engine::CCActionInterval::setAmplitudeRate(amp);
}
inline float toluafix_CCActionInterval_getAmplitudeRate(engine::CCActionInterval* self) {
    return self->engine::CCActionInterval::getAmplitudeRate();
}

// Scripts get a reversed speed action under the interval type name although it is none. Only the
// address travels (every engine object starts with its CCObject part); the checked fetch of action
// types refuses it as self of the interval functions, while runAction and the CCAction functions take
// it as what it is.
inline engine::CCActionInterval* toluafix_CCSpeed_reverse(engine::CCSpeed* self) {
    engine::CCObject* reversed = self->reverse();
    return reinterpret_cast<engine::CCActionInterval*>(reversed);
}

// The orbit camera measures its target's camera: without a target there is nothing to measure.
inline void toluafix_CCOrbitCamera_sphericalRadius(engine::CCOrbitCamera* self, lua_State* L,
                                                   float* newRadius, float* zenith, float* azimuth) {
    if (!self->getTarget()) {
        toluafix_selfError(L, "sphericalRadius");
        return;
    }
    self->sphericalRadius(newRadius, zenith, azimuth);
}

#endif
