#ifndef GAME_GLUE_ANALYTICSSCRIPTFUNCTIONS_H
#define GAME_GLUE_ANALYTICSSCRIPTFUNCTIONS_H

#include <memory>

#include <lua.hpp>

class IAnalyticsAccount;

// The analytics account the scripts describe: empty until TalkingDataSetAccount names one.
class CAnalyticsAccountHolder {
public:
    std::shared_ptr<IAnalyticsAccount> account;
};

// The process-wide holder, created on first use.
CAnalyticsAccountHolder& analyticsAccountHolder();

// Registers the fifteen global functions "TalkingDataSetAccount" ... "TalkingDataMissonFailed" on the
// state (part of the game module). Each checks its arguments as the bindings do (texts take a
// string, a number or nil; numbers only a number) and raises "#ferror in function '<name>'." otherwise.
void registerAnalyticsScriptFunctions(lua_State* L);

#endif
