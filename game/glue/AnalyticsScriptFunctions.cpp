/*
 * Lets scripts report player and payment events to the platform's analytics service through global
 * Lua functions. One group describes the current account, which setAccount puts in the
 * process-wide holder and the other account setters then change; the second group sends charges,
 * rewards, items and missions straight to the service. Each function checks its arguments first
 * and returns nothing to the script. Without a service or a current account the calls quietly do
 * nothing, so setAccount has to come before the other account setters.
 */
#include "glue/AnalyticsScriptFunctions.h"

#include "CCLuaEngine.h"
#include "tolua/tolua_conversions.h"
#include "services/CPlatformServices.h"
#include "services/IAnalyticsService.h"

using namespace engine;

CAnalyticsAccountHolder& analyticsAccountHolder() {
    static CAnalyticsAccountHolder holder;
    return holder;
}

namespace {

// Fetched anew on each call and possibly null, so each caller tests it.
IAnalyticsService* service() {
    return CPlatformServices::shared().analytics();
}

// The pointer is borrowed from the holder, so it should not be kept beyond the call: the next
// setAccount may release the account.
IAnalyticsAccount* currentAccount() {
    return analyticsAccountHolder().account.get();
}

bool isEmpty(const char* text) {
    return !text || !*text;
}

// Argument kinds, in order, for one function: 's' text (string, number or nil; may be missing),
// 'n' number (required).
bool checkArgs(lua_State* L, const char* kinds, tolua_Error* err) {
    // Lua arguments count from 1, hence the i + 1. The walk stops at the first mismatch, so err
    // describes that one, and it never looks past the last kind, which is how extra arguments go
    // unnoticed.
    for (int i = 0; kinds[i]; ++i) {
        const int index = i + 1;
        const bool ok = kinds[i] == 's' ? tolua_isstring(L, index, 1, err) : tolua_isnumber(L, index, 0, err);
        if (!ok)
            return false;
    }
    return true;
}

// Null for a missing argument or nil, so callers either test the text with isEmpty or pass the
// null on.
const char* textArg(lua_State* L, int index) {
    return tolua_tostring(L, index, nullptr);
}
double numberArg(lua_State* L, int index) {
    return tolua_tonumber(L, index, 0);
}
int intArg(lua_State* L, int index) {
    return toluafix_numberTo<int>(tolua_tonumber(L, index, 0));
}

// Goes first in a function and only once, because it declares err in the function's own scope. The
// name must be a string literal, as it is joined to the message at compile time. tolua_error
// leaves the function by raising a Lua error, with err supplying the details of the mismatch.
#define ANALYTICS_CHECK(kinds, name)                                                                         \
    tolua_Error err;                                                                                         \
    if (!checkArgs(L, kinds, &err)) {                                                                        \
        tolua_error(L, "#ferror in function '" name "'.", &err);                                             \
        return 0;                                                                                            \
    }

int setAccount(lua_State* L) {
    ANALYTICS_CHECK("s", "TalkingDataSetAccount");
    const char* id = textArg(L, 1);
    IAnalyticsService* s = service();
    // An empty or missing id, or no service, clears the holder, so the account setters have no
    // effect until an account is set again.
    analyticsAccountHolder().account = (!isEmpty(id) && s) ? s->account(id) : nullptr;
    return 0;
}

int setAccountName(lua_State* L) {
    ANALYTICS_CHECK("s", "TalkingDataSetAccountName");
    const char* name = textArg(L, 1);
    if (IAnalyticsAccount* a = currentAccount()) {
        // An empty name leaves the account's present name in place instead of erasing it.
        if (!isEmpty(name))
            a->setAccountName(name);
    }
    return 0;
}

int setAccountType(lua_State* L) {
    ANALYTICS_CHECK("n", "TalkingDataSetAccountType");
    const int type = intArg(L, 1);
    IAnalyticsAccount* a = currentAccount();
    if (!a)
        return 0;
    // Script types 0 to 5 go through unchanged and 6 to 15 move up by 5, so 5 stays 5, 6 becomes
    // 11 and 15 becomes 20. The service never receives 6 to 10 from here, and a script type
    // outside 0 to 15 is dropped without an error.
    if (type >= 0 && type <= 5) {
        a->setAccountType(type);
    } else if (type >= 6 && type <= 15) {
        a->setAccountType(type + 5);
    }
    return 0;
}

int setLevel(lua_State* L) {
    ANALYTICS_CHECK("n", "TalkingDataSetLevel");
    if (IAnalyticsAccount* a = currentAccount())
        a->setLevel(intArg(L, 1));
    return 0;
}

int setGender(lua_State* L) {
    ANALYTICS_CHECK("n", "TalkingDataSetGender");
    const int gender = intArg(L, 1);
    // Every value but 0 and 1 is folded into 2, so -1 and 7 both arrive as 2.
    if (IAnalyticsAccount* a = currentAccount())
        a->setGender(gender == 0 || gender == 1 ? gender : 2);
    return 0;
}

int setAge(lua_State* L) {
    ANALYTICS_CHECK("n", "TalkingDataSetAge");
    if (IAnalyticsAccount* a = currentAccount())
        a->setAge(intArg(L, 1));
    return 0;
}

int setGameServer(lua_State* L) {
    ANALYTICS_CHECK("s", "TalkingDataSetGameServer");
    const char* server = textArg(L, 1);
    if (IAnalyticsAccount* a = currentAccount()) {
        if (!isEmpty(server))
            a->setGameServer(server);
    }
    return 0;
}

int chargeRequest(lua_State* L) {
    // The two numbers, third and fifth, are required, so a script must pass at least five
    // arguments. Only the last text can be left out; the earlier ones can be nil.
    ANALYTICS_CHECK("ssnsns", "TalkingDataChargeRequest");
    const char* order = textArg(L, 1);
    IAnalyticsService* s = service();
    if (isEmpty(order) || !s)
        return 0;
    // Only the order is checked for being empty; the other texts reach the service as null when
    // the script gave none.
    s->onChargeRequest(order, textArg(L, 2), numberArg(L, 3), textArg(L, 4), numberArg(L, 5), textArg(L, 6));
    return 0;
}

int chargeSuccess(lua_State* L) {
    ANALYTICS_CHECK("s", "TalkingDataChargeSuccess");
    const char* order = textArg(L, 1);
    IAnalyticsService* s = service();
    if (!isEmpty(order) && s)
        s->onChargeSuccess(order);
    return 0;
}

int reward(lua_State* L) {
    ANALYTICS_CHECK("ns", "TalkingDataReward");
    // Unlike an order or item, the text is optional here: the reward is reported even when it is
    // null.
    if (IAnalyticsService* s = service())
        s->onReward(numberArg(L, 1), textArg(L, 2));
    return 0;
}

int purchase(lua_State* L) {
    ANALYTICS_CHECK("snn", "TalkingDataPurchase");
    const char* item = textArg(L, 1);
    IAnalyticsService* s = service();
    // The second argument is converted to an int, while the third stays a double and keeps its
    // fraction.
    if (!isEmpty(item) && s)
        s->onPurchase(item, intArg(L, 2), numberArg(L, 3));
    return 0;
}

int use(lua_State* L) {
    ANALYTICS_CHECK("sn", "TalkingDataUse");
    const char* item = textArg(L, 1);
    IAnalyticsService* s = service();
    if (!isEmpty(item) && s)
        s->onUse(item, intArg(L, 2));
    return 0;
}

int missionBegin(lua_State* L) {
    ANALYTICS_CHECK("s", "TalkingDataMissonBegin");
    const char* mission = textArg(L, 1);
    IAnalyticsService* s = service();
    if (!isEmpty(mission) && s)
        s->onMissionBegin(mission);
    return 0;
}

int missionCompleted(lua_State* L) {
    ANALYTICS_CHECK("s", "TalkingDataMissonCompleted");
    const char* mission = textArg(L, 1);
    IAnalyticsService* s = service();
    if (!isEmpty(mission) && s)
        s->onMissionCompleted(mission);
    return 0;
}

int missionFailed(lua_State* L) {
    ANALYTICS_CHECK("ss", "TalkingDataMissonFailed");
    const char* mission = textArg(L, 1);
    IAnalyticsService* s = service();
    if (!isEmpty(mission) && s)
        s->onMissionFailed(mission, textArg(L, 2));
    // The mission is required, but the second text may be null and is passed on as it is.
    return 0;
}

#undef ANALYTICS_CHECK

} // namespace

void registerAnalyticsScriptFunctions(lua_State* L) {
    if (!L)
        return;
    // Scripts find the functions by these exact names, and each name is repeated in its function's
    // ANALYTICS_CHECK, so the two must change together.
    static const luaL_Reg kFunctions[] = {
        {"TalkingDataSetAccount", setAccount},
        {"TalkingDataSetAccountName", setAccountName},
        {"TalkingDataSetAccountType", setAccountType},
        {"TalkingDataSetLevel", setLevel},
        {"TalkingDataSetGender", setGender},
        {"TalkingDataSetAge", setAge},
        {"TalkingDataSetGameServer", setGameServer},
        {"TalkingDataChargeRequest", chargeRequest},
        {"TalkingDataChargeSuccess", chargeSuccess},
        {"TalkingDataReward", reward},
        {"TalkingDataPurchase", purchase},
        {"TalkingDataUse", use},
        {"TalkingDataMissonBegin", missionBegin},
        {"TalkingDataMissonCompleted", missionCompleted},
        {"TalkingDataMissonFailed", missionFailed},
    };
    // lua_register sets a global and leaves the stack as it was. The loop goes by the array's
    // size, so the table needs no null entry at its end.
    for (const luaL_Reg& f : kFunctions)
        lua_register(L, f.name, f.func);
}
