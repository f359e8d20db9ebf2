#ifndef ENGINE_TOUCH_DISPATCHER_CCTOUCHDISPATCHER_H
#define ENGINE_TOUCH_DISPATCHER_CCTOUCHDISPATCHER_H

#include <vector>

#include "cocoa/CCObject.h"
#include "touch_dispatcher/EGLTouchDelegate.h"

namespace engine {

class CCArray;
class CCSet;
class CCTouchDelegate;
class CCTouchHandler;

enum {
    CCTOUCHBEGAN = 0,
    CCTOUCHMOVED = 1,
    CCTOUCHENDED = 2,
    CCTOUCHCANCELLED = 3,
    ccTouchMax = 4,
};

// Delivers touch sets to targeted handlers (one touch at a time, claiming and swallowing) and then to
// standard handlers (the remaining set), each list in ascending priority. Handler changes requested
// while a phase is being dispatched are applied when the phase ends.
class CCTouchDispatcher : public CCObject, public EGLTouchDelegate {
public:
    CCTouchDispatcher() = default;
    ~CCTouchDispatcher() override;
    bool init();

    bool isDispatchEvents() const { return m_bDispatchEvents; }
    void setDispatchEvents(bool bDispatchEvents) { m_bDispatchEvents = bDispatchEvents; }

    // A null delegate is ignored. A delegate registered already keeps its first handler.
    void addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority);
    void addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches);
    void removeDelegate(CCTouchDelegate* pDelegate);
    void removeAllDelegates() { clearAllDelegates(); }
    void clearAllDelegates();
    void setPriority(int nPriority, CCTouchDelegate* pDelegate);
    CCTouchHandler* findHandler(CCTouchDelegate* pDelegate);

    void touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex);
    void touchesBegan(CCSet* touches, CCEvent* pEvent) override;
    void touchesMoved(CCSet* touches, CCEvent* pEvent) override;
    void touchesEnded(CCSet* touches, CCEvent* pEvent) override;
    void touchesCancelled(CCSet* touches, CCEvent* pEvent) override;

    // The registered handlers, ascending priority.
    CCArray* getTargetedHandlers() const { return m_pTargetedHandlers; }
    CCArray* getStandardHandlers() const { return m_pStandardHandlers; }

private:
    void forceAddHandler(CCTouchHandler* pHandler, CCArray* pArray);
    void forceRemoveDelegate(CCTouchDelegate* pDelegate);
    void forceRemoveAllDelegates();
    void rearrangeHandlers(CCArray* pArray);
    CCTouchHandler* findHandler(CCArray* pArray, CCTouchDelegate* pDelegate);

    CCArray* m_pTargetedHandlers = nullptr;
    CCArray* m_pStandardHandlers = nullptr;
    bool m_bLocked = false;
    bool m_bToAdd = false;
    bool m_bToRemove = false;
    CCArray* m_pHandlersToAdd = nullptr;
    std::vector<CCTouchDelegate*> m_handlersToRemove; // not retained
    bool m_bToQuit = false;
    bool m_bDispatchEvents = true;
};

} // namespace engine

#endif
