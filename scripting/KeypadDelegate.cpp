/*
 * Forwards back and menu key clicks to global script functions, without arguments, once the
 * constructor has run the script requiring their module.
 */
#include "KeypadDelegate.h"

#include "CCLuaEngine.h"

namespace engine {

KeypadDelegate::KeypadDelegate() {
    CCLuaEngine::defaultEngine()->runScriptString("require (\"Keypad\") ");
}

void KeypadDelegate::keyBackClicked() {
    CCLuaEngine::defaultEngine()->callGlobalFunction("KeyBackClicked");
}

void KeypadDelegate::keyMenuClicked() {
    CCLuaEngine::defaultEngine()->callGlobalFunction("KeyMenuClicked");
}

} // namespace engine
