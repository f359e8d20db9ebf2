#ifndef SCRIPTING_LUA_SCRIPT_DELEGATES_H
#define SCRIPTING_LUA_SCRIPT_DELEGATES_H

#include "cocoa/CCDictionary.h"

namespace engine {

// Keeps a script-side delegate with the engine object that calls it (which holds only a raw pointer),
// under key, replacing what was kept there: in the object's own retained slot (getScriptDelegates /
// setScriptDelegates), which scripts cannot replace, and, for scripts that look there, in its
// user-object dictionary (made when there is no user object). A user object of another kind is left
// as it is and never taken for a dictionary.
template <class Owner> void keepScriptDelegate(Owner* owner, CCObject* delegate, const char* key) {
    auto* own = dynamic_cast<CCDictionary*>(owner->getScriptDelegates());
    if (!own) {
        own = CCDictionary::create();
        owner->setScriptDelegates(own);
    }
    own->setObject(delegate, key);
    if (!owner->getUserObject())
        owner->setUserObject(CCDictionary::create());
    if (auto* shown = dynamic_cast<CCDictionary*>(owner->getUserObject()))
        shown->setObject(delegate, key);
}

} // namespace engine

#endif
