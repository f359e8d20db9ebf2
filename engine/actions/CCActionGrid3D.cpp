/*
 * Redraws a node's mesh by moving grid vertices: waves, flips, a lens, ripples, shaking and a
 * twirl. Each create hands its arguments to an init of the effect, and a copy is filled through an
 * init again, so wherever an effect has an amplitude rate the copy starts with 1. An update asks
 * how large the lattice is, reads undeformed vertices, shifts them and writes the result to the
 * target's grid; without a vertex grid it does nothing. A lattice of w by h cells has one more
 * vertex than cells each way, hence the loops that include w and h.
 */
#include "actions/CCActionGrid3D.h"

#include <cfloat>
#include <cmath>

#include "cocoa/CCGeometry.h"
#include "support/CCPointExtension.h"

namespace engine {

namespace {

constexpr float kPi = 3.1415927f;

// The phase of a wave effect at progress t.
float wavePhase(float t, unsigned int waves) {
    // With a whole number of waves the sine ends where it began: 2 waves give pi at t 0.25 and 4
    // pi, two full turns, at t 1.
    return kPi * t * static_cast<float>(waves) * 2;
}

} // namespace

// ---- CCWaves3D

CCWaves3D* CCWaves3D::create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude) {
    return ccCreateGridAction<CCWaves3D>(duration, gridSize, waves, amplitude);
}

bool CCWaves3D::initWithDuration(float duration, const CCSize& gridSize, unsigned int waves,
                                 float amplitude) {
    // A failure returns before the wave count is stored, and ccCreateGridAction then deletes the
    // action and returns null.
    if (!initAmplitude(duration, gridSize, amplitude)) {
        return false;
    }
    m_nWaves = waves;
    return true;
}

CCObject* CCWaves3D::copyWithZone(CCZone* pZone) {
    // The rate is not passed on: initAmplitude sets it to 1 in the copy, ready for a wrapper to
    // drive.
    return ccActionCopyWith<CCWaves3D, CCGrid3DAction>(this, pZone, [this](CCWaves3D* copy) {
        copy->initWithDuration(m_fDuration, m_sGridSize, m_nWaves, m_fAmplitude);
    });
}

void CCWaves3D::update(float time) {
    unsigned int w, h;
    // w and h start unset, so nothing below may read them unless latticeSize returned true.
    if (!latticeSize(w, h)) {
        return;
    }
    for (unsigned int i = 0; i <= w; ++i) {
        for (unsigned int j = 0; j <= h; ++j) {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            ccVertex3F v = originalVertex(pos);
            // Points with the same x + y rise together, and 0.01 radians per unit makes one full
            // wave about 628 units long. With amplitude 20 and rate 0.5, z moves at most 10 either
            // way.
            v.z += sinf(wavePhase(time, m_nWaves) + (v.y + v.x) * 0.01f) * m_fAmplitude * m_fAmplitudeRate;
            setVertex(pos, v);
        }
    }
}

// ---- CCFlipX3D

CCFlipX3D* CCFlipX3D::create(float duration) {
    return ccCreateGridAction<CCFlipX3D>(duration);
}

bool CCFlipX3D::initWithDuration(float duration) {
    // One cell has just the four corners that flipAlong moves. The base init needs its qualified
    // name because this one-argument overload hides it.
    return CCGrid3DAction::initWithDuration(duration, CCSize(1, 1));
}

bool CCFlipX3D::initWithSize(const CCSize& gridSize, float duration) {
    // flipAlong addresses the corners as lattice positions 0 and 1, which in a finer grid would be
    // the first cell instead of the whole node.
    if (gridSize.width != 1 || gridSize.height != 1) {
        return false;
    }
    return CCGrid3DAction::initWithDuration(duration, gridSize);
}

CCObject* CCFlipX3D::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCFlipX3D, CCGrid3DAction>(
        this, pZone, [this](CCFlipX3D* copy) { copy->initWithSize(m_sGridSize, m_fDuration); });
}

void CCFlipX3D::update(float time) {
    flipAlong(time, false);
}

void CCFlipX3D::flipAlong(float time, bool alongY) {
    if (!targetGrid()) {
        return;
    }
    // Over the action m falls from 1 to 0 and drives the sideways movement, while mz climbs from 0
    // to 1 at half time and sinks again, so the tilt in depth is greatest halfway.
    const float angle = kPi * time;
    const float mz = sinf(angle);
    const float m = cosf(angle / 2);

    // The corners at the low and the high end of the axis; a mirrored grid swaps the two ends.
    const auto along = [alongY](const ccVertex3F& v) { return alongY ? v.y : v.x; };
    const float far = along(originalVertex(CCPoint(1, 1)));
    const float near = along(originalVertex(CCPoint(0, 0)));
    const CCPoint low[2] = {CCPoint(0, 0), alongY ? CCPoint(1, 0) : CCPoint(0, 1)};
    const CCPoint high[2] = {alongY ? CCPoint(0, 1) : CCPoint(1, 0), CCPoint(1, 1)};
    // low and high name lattice ends, not coordinates. If lattice end 0 lies at 100 and end 1 at
    // 0, edge is 100 and the high corners become the pinned ones, so the pinned side still starts
    // at the smaller coordinate.
    const bool mirrored = !(far > near);
    const float edge = mirrored ? near : far;
    const CCPoint* pinned = mirrored ? high : low;
    const CCPoint* moved = mirrored ? low : high;

    // For an edge of 100 at time 0.5, m is about 0.707, so diff is about 29.3 and diffZ is 25: the
    // pinned corners stand at 29.3 and the moved ones at 70.7, 25 apart from their own z in
    // opposite directions. At time 2/3 both stand at 50, edge on; after that they have crossed and
    // the picture is mirrored.
    const float diff = edge - edge * m;
    const float diffZ = fabsf(floorf(edge * mz / 4.0f));
    for (int k = 0; k < 2; ++k) {
        // The pinned corners take diff as their coordinate outright, whereas the moved corners
        // below subtract it from their own.
        ccVertex3F v = originalVertex(pinned[k]);
        (alongY ? v.y : v.x) = diff;
        v.z += diffZ;
        setVertex(pinned[k], v);

        v = originalVertex(moved[k]);
        (alongY ? v.y : v.x) -= diff;
        v.z -= diffZ;
        setVertex(moved[k], v);
    }
}

// ---- CCFlipY3D

CCFlipY3D* CCFlipY3D::create(float duration) {
    return ccCreateGridAction<CCFlipY3D>(duration);
}

CCObject* CCFlipY3D::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCFlipY3D, CCFlipX3D>(
        this, pZone, [this](CCFlipY3D* copy) { copy->initWithSize(m_sGridSize, m_fDuration); });
}

void CCFlipY3D::update(float time) {
    // Passing true exchanges the roles of x and y, and with them which of the corners (1, 0) and
    // (0, 1) counts as low.
    flipAlong(time, true);
}

// ---- CCLens3D

CCLens3D* CCLens3D::create(float duration, const CCSize& gridSize, const CCPoint& position, float radius) {
    return ccCreateGridAction<CCLens3D>(duration, gridSize, position, radius);
}

bool CCLens3D::initWithDuration(float duration, const CCSize& gridSize, const CCPoint& position,
                                float radius) {
    if (!CCGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    // A starting value for setPosition to compare with. The flag is also set outright below, so a
    // lens centred on exactly (-1, -1) is computed as well.
    m_position = CCPoint(-1, -1);
    setPosition(position);
    m_fRadius = radius;
    // Every init puts the strength back to 0.7, so a different one has to be set afterwards.
    m_fLensEffect = 0.7f;
    m_bDirty = true;
    return true;
}

void CCLens3D::setPosition(const CCPoint& position) {
    if (!position.equals(m_position)) {
        m_position = position;
        m_bDirty = true;
    }
}

CCObject* CCLens3D::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCLens3D, CCGrid3DAction>(this, pZone, [this](CCLens3D* copy) {
        copy->initWithDuration(m_fDuration, m_sGridSize, m_position, m_fRadius);
    });
}

void CCLens3D::update(float time) {
    CC_UNUSED_PARAM(time);
    unsigned int w, h;
    // The flag is cleared only after a full pass; an update that finds no grid leaves it set, and
    // a later one does the work.
    if (!m_bDirty || !latticeSize(w, h)) {
        return;
    }
    for (unsigned int i = 0; i <= w; ++i) {
        for (unsigned int j = 0; j <= h; ++j) {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            ccVertex3F v = originalVertex(pos);
            const CCPoint vect = ccpSub(m_position, CCPoint(v.x, v.y));
            const float r = ccpLength(vect);
            // The centre itself is left out because a zero vector has no direction to normalise.
            if (r < m_fRadius && r > 0) {
                float pre = (m_fRadius - r) / m_fRadius;
                // logf(0) is minus infinity, so a quotient that rounds to zero is replaced by a
                // small positive one.
                if (pre == 0.0f) {
                    pre = 0.001f;
                }
                const float l = logf(pre) * m_fLensEffect;
                // exp(log(pre) * effect) is pre raised to the power of the effect. For radius 100,
                // r 50 and effect 0.7, pre is 0.5, newRadius about 61.6 and the lift in z about
                // 43.
                const float newRadius = expf(l) * m_fRadius;
                if (ccpLength(vect) > 0) {
                    const CCPoint moved = ccpMult(ccpNormalize(vect), newRadius);
                    // Only the length of moved is used, so x and y keep their places and the bulge
                    // is purely depth.
                    v.z += ccpLength(moved) * m_fLensEffect;
                }
            }
            // Vertices outside the circle are written too, which flattens those that were raised
            // around an earlier centre.
            setVertex(pos, v);
        }
    }
    m_bDirty = false;
}

// ---- CCRipple3D

CCRipple3D* CCRipple3D::create(float duration, const CCSize& gridSize, const CCPoint& position, float radius,
                               unsigned int waves, float amplitude) {
    return ccCreateGridAction<CCRipple3D>(duration, gridSize, position, radius, waves, amplitude);
}

bool CCRipple3D::initWithDuration(float duration, const CCSize& gridSize, const CCPoint& position,
                                  float radius, unsigned int waves, float amplitude) {
    if (!initAmplitude(duration, gridSize, amplitude)) {
        return false;
    }
    m_position = position;
    m_fRadius = radius;
    m_nWaves = waves;
    return true;
}

CCObject* CCRipple3D::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCRipple3D, CCGrid3DAction>(this, pZone, [this](CCRipple3D* copy) {
        copy->initWithDuration(m_fDuration, m_sGridSize, m_position, m_fRadius, m_nWaves, m_fAmplitude);
    });
}

void CCRipple3D::update(float time) {
    unsigned int w, h;
    if (!latticeSize(w, h)) {
        return;
    }
    for (unsigned int i = 0; i <= w; ++i) {
        for (unsigned int j = 0; j <= h; ++j) {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            ccVertex3F v = originalVertex(pos);
            // The centre is compared with vertex coordinates, not with the lattice indices i and
            // j.
            const float d = ccpDistance(m_position, CCPoint(v.x, v.y));
            // The strict test also keeps a radius of 0 away from the division below, as no
            // distance is less than 0.
            if (d < m_fRadius) {
                const float r = m_fRadius - d;
                float rate = r / m_fRadius;
                rate = rate * rate;
                // r counts inwards from the rim, so as the phase grows the crests travel outwards.
                // The squared rate fades them: at half the radius it is 0.25, and near the rim it
                // nears 0, so the ripple meets the flat part without a step.
                v.z += sinf(wavePhase(time, m_nWaves) + r * 0.1f) * m_fAmplitude * m_fAmplitudeRate * rate;
            }
            setVertex(pos, v);
        }
    }
}

// ---- CCShaky3D

CCShaky3D* CCShaky3D::create(float duration, const CCSize& gridSize, int range, bool shakeZ) {
    return ccCreateGridAction<CCShaky3D>(duration, gridSize, range, shakeZ);
}

bool CCShaky3D::initWithDuration(float duration, const CCSize& gridSize, int range, bool shakeZ) {
    if (!CCGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    m_nRandrange = range;
    m_bShakeZ = shakeZ;
    return true;
}

CCObject* CCShaky3D::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCShaky3D, CCGrid3DAction>(this, pZone, [this](CCShaky3D* copy) {
        copy->initWithDuration(m_fDuration, m_sGridSize, m_nRandrange, m_bShakeZ);
    });
}

void CCShaky3D::update(float time) {
    CC_UNUSED_PARAM(time);
    unsigned int w, h;
    if (!latticeSize(w, h)) {
        return;
    }
    for (unsigned int i = 0; i <= w; ++i) {
        for (unsigned int j = 0; j <= h; ++j) {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            ccVertex3F v = originalVertex(pos);
            // Each axis draws its own offset, so vertices do not just slide diagonally; a range of
            // 5 gives -5 to 4. Starting from the original vertex keeps the jumps from adding up
            // over frames.
            v.x += ccGridShakeOffset(m_nRandrange);
            v.y += ccGridShakeOffset(m_nRandrange);
            if (m_bShakeZ) {
                v.z += ccGridShakeOffset(m_nRandrange);
            }
            setVertex(pos, v);
        }
    }
}

// ---- CCLiquid

CCLiquid* CCLiquid::create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude) {
    return ccCreateGridAction<CCLiquid>(duration, gridSize, waves, amplitude);
}

bool CCLiquid::initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude) {
    if (!initAmplitude(duration, gridSize, amplitude)) {
        return false;
    }
    m_nWaves = waves;
    return true;
}

CCObject* CCLiquid::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCLiquid, CCGrid3DAction>(this, pZone, [this](CCLiquid* copy) {
        copy->initWithDuration(m_fDuration, m_sGridSize, m_nWaves, m_fAmplitude);
    });
}

void CCLiquid::update(float time) {
    unsigned int w, h;
    if (!latticeSize(w, h)) {
        return;
    }
    const float amp = m_fAmplitude * m_fAmplitudeRate;
    // Starting at 1 and stopping short of w and h leaves the border vertices unwritten. A grid
    // less than 2 cells wide or high has no inner vertex, so nothing moves.
    for (unsigned int i = 1; i < w; ++i) {
        for (unsigned int j = 1; j < h; ++j) {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            ccVertex3F v = originalVertex(pos);
            // Each coordinate is shifted by a wave over itself, which squeezes and stretches the
            // picture along that axis instead of bending it.
            v.x = v.x + sinf(wavePhase(time, m_nWaves) + v.x * 0.01f) * amp;
            v.y = v.y + sinf(wavePhase(time, m_nWaves) + v.y * 0.01f) * amp;
            setVertex(pos, v);
        }
    }
}

// ---- CCWaves

CCWaves* CCWaves::create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude,
                         bool horizontal, bool vertical) {
    return ccCreateGridAction<CCWaves>(duration, gridSize, waves, amplitude, horizontal, vertical);
}

bool CCWaves::initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude,
                               bool horizontal, bool vertical) {
    if (!initAmplitude(duration, gridSize, amplitude)) {
        return false;
    }
    m_nWaves = waves;
    m_bHorizontal = horizontal;
    m_bVertical = vertical;
    return true;
}

CCObject* CCWaves::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCWaves, CCGrid3DAction>(this, pZone, [this](CCWaves* copy) {
        copy->initWithDuration(m_fDuration, m_sGridSize, m_nWaves, m_fAmplitude, m_bHorizontal, m_bVertical);
    });
}

void CCWaves::update(float time) {
    unsigned int w, h;
    if (!latticeSize(w, h)) {
        return;
    }
    const float amp = m_fAmplitude * m_fAmplitudeRate;
    for (unsigned int i = 0; i <= w; ++i) {
        for (unsigned int j = 0; j <= h; ++j) {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            ccVertex3F v = originalVertex(pos);
            // Here each coordinate is shifted by a wave over the other one, so straight lines
            // bend.
            if (m_bVertical) {
                v.x = v.x + sinf(wavePhase(time, m_nWaves) + v.y * 0.01f) * amp;
            }
            // With both directions on, this wave reads the x already shifted above, so swapping
            // the two steps would change the shape.
            if (m_bHorizontal) {
                v.y = v.y + sinf(wavePhase(time, m_nWaves) + v.x * 0.01f) * amp;
            }
            setVertex(pos, v);
        }
    }
}

// ---- CCTwirl

CCTwirl* CCTwirl::create(float duration, const CCSize& gridSize, const CCPoint& position, unsigned int twirls,
                         float amplitude) {
    return ccCreateGridAction<CCTwirl>(duration, gridSize, position, twirls, amplitude);
}

bool CCTwirl::initWithDuration(float duration, const CCSize& gridSize, const CCPoint& position,
                               unsigned int twirls, float amplitude) {
    if (!initAmplitude(duration, gridSize, amplitude)) {
        return false;
    }
    m_position = position;
    m_nTwirls = twirls;
    return true;
}

CCObject* CCTwirl::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCTwirl, CCGrid3DAction>(this, pZone, [this](CCTwirl* copy) {
        copy->initWithDuration(m_fDuration, m_sGridSize, m_position, m_nTwirls, m_fAmplitude);
    });
}

void CCTwirl::update(float time) {
    unsigned int w, h;
    if (!latticeSize(w, h)) {
        return;
    }
    const CCPoint c = m_position;
    for (unsigned int i = 0; i <= w; ++i) {
        for (unsigned int j = 0; j <= h; ++j) {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            ccVertex3F v = originalVertex(pos);
            // Measured in lattice cells from the middle of the action's grid, independent of
            // m_position. The division yields a float, so i and j are converted before subtracting
            // and the result can be negative.
            const CCPoint avg(i - (m_sGridSize.width / 2.0f), j - (m_sGridSize.height / 2.0f));
            const float r = ccpLength(avg);
            const float amp = 0.1f * m_fAmplitude * m_fAmplitudeRate;
            // The cosine starts a quarter turn in, so the twist is about 0 at time 0 and 1. In a 6
            // x 8 grid a corner has r 5; with amplitude 1, rate 1 and 1 twirl, a is about -0.5
            // radians at time 0.25.
            const float a = r * cosf(kPi / 2.0f + wavePhase(time, m_nTwirls)) * amp;
            // Both offsets are taken before v.x is overwritten, since the new y needs the old x.
            // The two lines after them rotate the vertex about m_position by the angle a.
            const float dx = v.x - c.x;
            const float dy = v.y - c.y;
            v.x = c.x + (sinf(a) * dy + cosf(a) * dx);
            v.y = c.y + (cosf(a) * dy - sinf(a) * dx);
            setVertex(pos, v);
        }
    }
}

} // namespace engine
