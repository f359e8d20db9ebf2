#ifndef SCRIPTING_BINDINGS_ENGINE_PARTICLE_NODES_PARTICLE_SYSTEM_SUPPORT_H
#define SCRIPTING_BINDINGS_ENGINE_PARTICLE_NODES_PARTICLE_SYSTEM_SUPPORT_H

// What the particle bindings need beside the shared conversions: a position type from a script is
// clamped to the three the engine knows.

#include "tolua/tolua_conversions.h"
#include "particle_nodes/CCParticleBatchNode.h"
#include "particle_nodes/CCParticleExamples.h"
#include "particle_nodes/CCParticleSystem.h"
#include "particle_nodes/CCParticleSystemQuad.h"

template <> struct toluafix_EnumRange<engine::tCCPositionType> {
    static constexpr int min = engine::kCCPositionTypeFree;
    static constexpr int max = engine::kCCPositionTypeGrouped;
};

#endif
