#include "effects/CCGrid.h"

namespace engine {

void CCGridBase::setActive(bool bActive) {
    m_bActive = bActive;
    if (!bActive) {
        CCDirector* director = CCDirector::sharedDirector();
        director->setProjection(director->getProjection());
    }
}

} // namespace engine
