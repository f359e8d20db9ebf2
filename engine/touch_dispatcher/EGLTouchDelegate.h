#ifndef ENGINE_TOUCH_DISPATCHER_EGLTOUCHDELEGATE_H
#define ENGINE_TOUCH_DISPATCHER_EGLTOUCHDELEGATE_H

namespace engine {

class CCSet;
class CCEvent;

// What the GL view hands its touch sets to (the director installs its touch dispatcher).
class EGLTouchDelegate {
public:
    virtual void touchesBegan(CCSet* touches, CCEvent* pEvent) = 0;
    virtual void touchesMoved(CCSet* touches, CCEvent* pEvent) = 0;
    virtual void touchesEnded(CCSet* touches, CCEvent* pEvent) = 0;
    virtual void touchesCancelled(CCSet* touches, CCEvent* pEvent) = 0;
    virtual ~EGLTouchDelegate() = default;
};

} // namespace engine

#endif
