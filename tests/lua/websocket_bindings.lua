-- The WebSocket module against a local echo peer: sockets that scripts make, send on and hear from,
-- the handlers they register, and what the collector does with a socket the script dropped.

local port = test.startPeer("ws_echo_peer.py", "chat")
local url = "ws://127.0.0.1:" .. port .. "/echo"

-- Runs frames until done() holds (at most about ten seconds); whether it did.
local function frames_until(done)
    for _ = 1, 2000 do
        if done() then
            return true
        end
        test.tick(1 / 60)
        test.sleep(0.005)
    end
    return done()
end

-- A socket to the peer with a handler for every event, each event logged as "kind:argument"; open.
local function open_socket(make)
    local ws = make and make() or WebSocket:create(url)
    local log = {}
    local function logger(kind)
        return function(value)
            if type(value) == "table" then
                value = "{" .. table.concat(value, ",") .. "}"
            end
            log[#log + 1] = kind .. ":" .. tostring(value)
        end
    end
    ws:registerScriptHandler(logger("open"), kWebSocketScriptHandlerOpen)
    ws:registerScriptHandler(logger("message"), kWebSocketScriptHandlerMessage)
    ws:registerScriptHandler(logger("close"), kWebSocketScriptHandlerClose)
    ws:registerScriptHandler(logger("error"), kWebSocketScriptHandlerError)
    check(frames_until(function() return #log > 0 end), "the socket opens")
    check_eq(log[1], "open:")
    table.remove(log, 1)
    return ws, log
end

-- The next message the peer sends back for what send() sends.
local function round_trip(ws, log, send)
    local before = #log
    send()
    check(frames_until(function() return #log > before end), "an answer comes")
    return table.remove(log, before + 1)
end

case("constants, a new socket's state and argument checks", function()
    check_eq(kStateConnecting, 0)
    check_eq(kStateClosed, 3)
    check_eq(kWebSocketScriptHandlerError, 3)
    local ws = WebSocket:create(url)
    check_eq(tolua.type(ws), "WebSocket")
    check_eq(ws:getReadyState(), kStateConnecting)
    check_error(argerr("create", 2, "table", "string"), WebSocket.create, WebSocket, {})
    check_error(argerr("registerScriptHandler", 2, "number", "[not function]"),
        ws.registerScriptHandler, ws, 1, kWebSocketScriptHandlerOpen)
    check_error(argerr("sendBinaryMsg", 3, "[no object]", "number"), ws.sendBinaryMsg, ws, {1})
    check_error(argerr("getReadyState", 2, "number", "[no object]"), ws.getReadyState, ws, 1)
    ws:close()
    check_eq(ws:getReadyState(), kStateClosed)
end)

case("text and binary messages go and come back whole", function()
    local ws, log = open_socket()
    check_eq(ws:getReadyState(), kStateOpen)
    check_eq(round_trip(ws, log, function() ws:sendTextMsg("night\0watch") end), "message:night\0watch")
    check_eq(round_trip(ws, log, function() ws:sendBinaryMsg({72, 105, 300}, 3) end), "message:{72,105,44}")
    check_eq(round_trip(ws, log, function() ws:sendBinaryMsg({72, 105, 300}, 5) end),
        "message:{72,105,44,0,0}")
    check_eq(round_trip(ws, log, function() ws:sendBinaryMsg({0, 255, -1}, 2.9) end), "message:{0,255}")
    -- Nothing goes for an empty text, a length of zero or one over 16 MiB: the next answer is the
    -- echo of what follows them.
    check_eq(round_trip(ws, log, function()
        ws:sendTextMsg("")
        ws:sendBinaryMsg({1}, 0)
        ws:sendBinaryMsg({}, 16 * 1024 * 1024 + 1)
        ws:sendTextMsg("after")
    end), "message:after")
    check_eq(round_trip(ws, log, function() ws:sendTextMsg("close") end), "close:")
    check_eq(ws:getReadyState(), kStateClosed)
    ws:sendTextMsg("dropped")
    check_eq(#log, 0)
end)

case("protocol lists: the default, one name, an array, an empty array", function()
    local names = CCArray:create()
    names:addObject(CCString:create("chat"))
    names:addObject(CCString:create("echo"))
    local sockets = {
        WebSocket:create(url),
        WebSocket:createByAProtocol(url, "chat"),
        WebSocket:createByProtocolArray(url, names),
        WebSocket:createByProtocolArray(url, CCArray:create()),
    }
    -- All four at once: each asks the peer which protocols it asked for once it is open.
    local answers, count = {}, 0
    for i, ws in ipairs(sockets) do
        answers[i] = "nothing"
        ws:registerScriptHandler(function() ws:sendTextMsg("protocols") end, kWebSocketScriptHandlerOpen)
        ws:registerScriptHandler(function(text)
            answers[i] = text
            count = count + 1
        end, kWebSocketScriptHandlerMessage)
    end
    check(frames_until(function() return count == 4 end), "every socket hears back")
    check_eq(table.concat(answers, " | "), "default-protocol | chat | chat, echo | (none)")
    for _, ws in ipairs(sockets) do
        ws:close()
        -- The open handler holds the socket: left registered, it would keep it from the collector.
        ws:unregisterScriptHandler(kWebSocketScriptHandlerOpen)
    end
end)

case("handlers: replaced and unregistered ones are let go", function()
    test.collect() -- the sockets of the cases before
    local before = handler_references()
    local ws, log = open_socket()
    check_eq(handler_references(), before + 4)
    local seen = {}
    ws:registerScriptHandler(function(text) seen[#seen + 1] = text end, kWebSocketScriptHandlerMessage)
    check_eq(handler_references(), before + 4, "the first message handler was released")
    ws:sendTextMsg("one")
    check(frames_until(function() return #seen == 1 end))
    check_eq(seen[1], "one")
    check_eq(#log, 0, "the replaced handler hears nothing")
    ws:unregisterScriptHandler(kWebSocketScriptHandlerMessage)
    ws:unregisterScriptHandler(kWebSocketScriptHandlerMessage)
    check_eq(handler_references(), before + 3)
    ws:close()
    check_eq(log[1], "close:")
    ws = nil
    test.collect()
    check_eq(handler_references(), before)
end)

case("a failed connection reports an error, then the close", function()
    -- Nothing listens on port 1.
    local ws = WebSocket:create("ws://127.0.0.1:1/")
    local log = {}
    ws:registerScriptHandler(function(v) log[#log + 1] = "error:" .. v end, kWebSocketScriptHandlerError)
    ws:registerScriptHandler(function(v) log[#log + 1] = "close:" .. v end, kWebSocketScriptHandlerClose)
    check(frames_until(function() return #log == 2 end))
    check_eq(table.concat(log, " "), "error: close:")
    check_eq(ws:getReadyState(), kStateClosed)
end)

case("the collector closes a dropped socket without calling its handlers", function()
    test.collect()
    local before = handler_references()
    local ws, log = open_socket()
    ws = nil
    test.collect()
    check_eq(handler_references(), before)
    for _ = 1, 5 do
        test.tick(1 / 60)
    end
    check_eq(#log, 0)
end)

test.collect()
