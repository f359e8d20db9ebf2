#ifndef EXTENSIONS_ARMATURE_UTILS_CCTWEENFUNCTION_H
#define EXTENSIONS_ARMATURE_UTILS_CCTWEENFUNCTION_H

namespace engine {
namespace extension {

// The easing numbers stored in armature frames and movements.
enum CCTweenEasingType {
    TWEEN_EASING_CUSTOM = -1,
    TWEEN_EASING_LINEAR = 0,
    TWEEN_EASING_SINE_IN,
    TWEEN_EASING_SINE_OUT,
    TWEEN_EASING_SINE_IN_OUT,
    TWEEN_EASING_QUAD_IN,
    TWEEN_EASING_QUAD_OUT,
    TWEEN_EASING_QUAD_IN_OUT,
    TWEEN_EASING_CUBIC_IN,
    TWEEN_EASING_CUBIC_OUT,
    TWEEN_EASING_CUBIC_IN_OUT,
    TWEEN_EASING_QUART_IN,
    TWEEN_EASING_QUART_OUT,
    TWEEN_EASING_QUART_IN_OUT,
    TWEEN_EASING_QUINT_IN,
    TWEEN_EASING_QUINT_OUT,
    TWEEN_EASING_QUINT_IN_OUT,
    TWEEN_EASING_EXPO_IN,
    TWEEN_EASING_EXPO_OUT,
    TWEEN_EASING_EXPO_IN_OUT,
    TWEEN_EASING_CIRC_IN,
    TWEEN_EASING_CIRC_OUT,
    TWEEN_EASING_CIRC_IN_OUT,
    TWEEN_EASING_ELASTIC_IN,
    TWEEN_EASING_ELASTIC_OUT,
    TWEEN_EASING_ELASTIC_IN_OUT,
    TWEEN_EASING_BACK_IN,
    TWEEN_EASING_BACK_OUT,
    TWEEN_EASING_BACK_IN_OUT,
    TWEEN_EASING_BOUNCE_IN,
    TWEEN_EASING_BOUNCE_OUT,
    TWEEN_EASING_BOUNCE_IN_OUT,
    // No tweening: a segment holds its start values; as a play argument, "take the movement's easing".
    TWEEN_EASING_NONE = 10000,
};

// The easing curves between key frames. Unknown types ease as sine in-out.
class CCTweenEasing {
public:
    // f(t) of the curve; params are the frame's easing parameters (count of them in paramCount).
    static float ease(float t, int type, const float* params = nullptr, int paramCount = 0);
};

} // namespace extension
} // namespace engine

#endif
