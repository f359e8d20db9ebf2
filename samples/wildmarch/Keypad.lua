-- Device keys (Escape is the back key, F1 the menu key) and the script error report. The start-up
-- requires this module before "Wildmarch", so errors in everything after it are reported.

function __G__TRACKBACK__(message)
    CCLuaLog("LUA ERROR: " .. tostring(message))
    CCLuaLog(debug.traceback("", 2))
end

-- Back: log out of the account (the stand-in's account centre logs the player off, and the log-in
-- view brings them back).
function KeyBackClicked()
    CCLuaLog("Wildmarch: back key, logging out")
    PlatformManager:defaultManager():logout()
end

-- Menu: share the march.
function KeyMenuClicked()
    CCLuaLog("Wildmarch: menu key, sharing")
    ShareSdkToLua:getSingleton():SendShareInfo(cn.sharesdk.SharePlatTypeWeixiTimeline,
        "The march goes on", "", "Wildmarch", "")
end
