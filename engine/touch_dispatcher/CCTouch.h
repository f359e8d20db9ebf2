#ifndef ENGINE_TOUCH_DISPATCHER_CCTOUCH_H
#define ENGINE_TOUCH_DISPATCHER_CCTOUCH_H

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

namespace engine {

// One finger on the screen. Points are stored in view coordinates (design points, origin top left).
class CCTouch : public CCObject {
public:
    CCTouch() = default;

    // Id is the view's touch slot (0-4); the previous point becomes the old current point. The first
    // call also fixes the start point, which later moves leave alone.
    void setTouchInfo(int id, float x, float y) {
        m_nId = id;
        m_prevPoint = m_point;
        m_point.x = x;
        m_point.y = y;
        if (!m_startPointCaptured) {
            m_startPoint = m_point;
            m_startPointCaptured = true;
        }
    }

    int getID() const { return m_nId; }
    CCPoint getLocationInView() const { return m_point; }
    CCPoint getPreviousLocationInView() const { return m_prevPoint; }
    CCPoint getStartLocationInView() const { return m_startPoint; }

    // In GL coordinates (origin bottom left), through the director.
    CCPoint getLocation() const;
    CCPoint getPreviousLocation() const;
    CCPoint getStartLocation() const;
    CCPoint getDelta() const;

private:
    int m_nId = 0;
    CCPoint m_point;
    CCPoint m_prevPoint;
    CCPoint m_startPoint;
    bool m_startPointCaptured = false;
};

// The event argument of the touch callbacks; it carries nothing.
class CCEvent : public CCObject {};

} // namespace engine

#endif
