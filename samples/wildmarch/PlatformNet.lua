-- Account events. The account service logs the player in after start-up; the game would now log in
-- to its own server with the session id and the channel id.

local signedIn = false

function PlatformNet_Login()
    local manager = PlatformManager:defaultManager()
    local session = manager:getSessionId()
    local channel = manager:getChannelId()
    -- The session id is a secret: only whether there is one is logged.
    CCLuaLog(string.format("Wildmarch: signed in (channel %s, session %s)", channel,
        session and "present" or "missing"))
    signedIn = true
    TalkingDataSetAccount(manager:getUin() or ("local-" .. channel))
    TalkingDataSetAccountType(0)
    TalkingDataSetGameServer("local")
end

function PlatformNet_Logout()
    CCLuaLog("Wildmarch: signed out")
    signedIn = false
end

function PlatformNet_IsSignedIn()
    return signedIn
end
