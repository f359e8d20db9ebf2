#ifndef ENGINE_SUPPORT_CCNOTIFICATIONCENTER_H
#define ENGINE_SUPPORT_CCNOTIFICATIONCENTER_H

#include <string>

#include "cocoa/CCObject.h"

namespace engine {

class CCArray;

// One subscription: a target's selector, or a script handler, for one notification name.
class CCNotificationObserver : public CCObject {
public:
    // Copies the name; neither the target nor the object is retained.
    CCNotificationObserver(CCObject* target, SEL_CallFuncO selector, const char* name, CCObject* obj);
    // Gives its script handler back to the script engine.
    ~CCNotificationObserver() override;

    // Calls the selector with the posted object, or with its own object when none was posted.
    void performSelector(CCObject* obj);

    virtual CCObject* getTarget() { return m_target; }
    virtual SEL_CallFuncO getSelector() { return m_selector; }
    virtual const char* getName() { return m_name.c_str(); }
    virtual CCObject* getObject() { return m_object; }
    virtual int getHandler() { return m_nHandler; }
    virtual void setHandler(int var) { m_nHandler = var; }

private:
    CCObject* m_target;
    SEL_CallFuncO m_selector;
    std::string m_name;
    CCObject* m_object;
    int m_nHandler = 0;
};

// Process-wide publish/subscribe by notification name. Targets are not retained: a target must remove
// its observers before it is destroyed. Observers added or removed by a call-back do not change the
// post that is running.
class CCNotificationCenter : public CCObject {
public:
    CCNotificationCenter();
    ~CCNotificationCenter() override;

    static CCNotificationCenter* sharedNotificationCenter();
    static void purgeNotificationCenter();

    // Native observers: the selector receives the posted object (or obj when none is posted). A target
    // observes a name once; obj limits the observer to that sender (null for any).
    void addObserver(CCObject* target, SEL_CallFuncO selector, const char* name, CCObject* obj);
    void removeObserver(CCObject* target, const char* name);
    // Returns how many observers of the target were removed.
    int removeAllObservers(CCObject* target);

    // Takes over the handler: it is released with the observer, or at once when nothing is added (a
    // null name, or an observer of the target and name exists).
    void registerScriptObserver(CCObject* target, int handler, const char* name);
    void unregisterScriptObserver(CCObject* target, const char* name);

    void postNotification(const char* name);
    void postNotification(const char* name, CCObject* object);

    int getScriptHandler() const { return m_scriptHandler; }
    // The handler of the first observer of that name; -1 for none or an empty name.
    int getObserverHandlerByName(const char* name);
    bool observerExisted(CCObject* target, const char* name);

private:
    CCArray* m_observers;
    int m_scriptHandler = 0;
};

} // namespace engine

#endif
