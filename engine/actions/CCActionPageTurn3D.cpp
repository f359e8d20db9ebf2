#include "actions/CCActionPageTurn3D.h"

#include <cmath>

namespace engine {

CCPageTurn3D* CCPageTurn3D::create(float duration, const CCSize& gridSize) {
    return ccCreateGridAction<CCPageTurn3D>(duration, gridSize);
}

CCObject* CCPageTurn3D::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCPageTurn3D, CCGrid3DAction>(
        this, pZone, [this](CCPageTurn3D* copy) { copy->initWithDuration(m_fDuration, m_sGridSize); });
}

void CCPageTurn3D::update(float time) {
    unsigned int w, h;
    if (!latticeSize(w, h)) {
        return;
    }
    constexpr float kPi = 3.1415927f;
    const float tt = std::max(0.0f, time - 0.25f);
    const float deltaAy = tt * tt * 500;
    const float ay = -100 - deltaAy;

    // The cone's half-angle closes from a right angle to nothing as the page turns.
    const float deltaTheta = -kPi / 2 * sqrtf(time);
    const float theta = kPi / 2 + deltaTheta;
    const float sinTheta = sinf(theta);
    const float cosTheta = cosf(theta);

    for (unsigned int i = 0; i <= w; ++i) {
        for (unsigned int j = 0; j <= h; ++j) {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            ccVertex3F p = originalVertex(pos);

            const float R = sqrtf(p.x * p.x + (p.y - ay) * (p.y - ay));
            const float r = R * sinTheta;
            const float alpha = asinf(p.x / R);
            const float beta = alpha / sinTheta;
            const float cosBeta = cosf(beta);

            // A point wrapped past the cone is pinned to the spine.
            p.x = static_cast<double>(beta) <= M_PI ? r * sinf(beta) : 0;
            p.y = R + ay - (r * (1 - cosBeta) * sinTheta);
            p.z = (r * (1 - cosBeta) * cosTheta) / 7;
            // The page never sinks below the one underneath.
            if (p.z < 0.5f) {
                p.z = 0.5f;
            }
            setVertex(pos, p);
        }
    }
}

} // namespace engine
