-- Bindings of the game's network classes without a server: team records, bit sets, byte arrays, the
-- packet writer and reader, and the network client's checks. The networked path is a native test.

local function arrayerr(found)
    return string.format("invalid type in array indexing.\n     value is '%s'; 'number' expected.\n", found)
end

-- Errors raised inside an index operation carry the position of the script line that indexed.
local function check_index_error(expected, fn)
    local ok, err = pcall(fn)
    local message = type(err) == "string" and err:gsub("^[^:]*:%d+: ", "") or err
    if ok or message ~= expected then
        check_eq(ok and "(no error)" or message, expected)
    end
end

case("team records", function()
    local made = TeamInfo:new()
    for _, t in ipairs({ TeamInfo:new_local(), TeamInfo(), made }) do
        check_eq(tolua.type(t), "TeamInfo")
        check_eq(t.type, 0)
        check_eq(t.maxTeamNum, 0)
        for i = 0, 5 do
            check_eq(t.guidList[i], 0, "guid " .. i)
        end
    end
    made:delete()
    local t = TeamInfo()
    for _, c in ipairs({ { 7, 7 }, { 255, 255 }, { 300, 44 }, { -1, 255 }, { 2.9, 2 } }) do
        t.type = c[1]
        check_eq(t.type, c[2], "type " .. c[1])
    end
    for _, c in ipairs({ { 4294967295, 4294967295 }, { -1, 0 }, { 1e12, 4294967295 } }) do
        t.maxTeamNum = c[1]
        check_eq(t.maxTeamNum, c[2], "maxTeamNum " .. c[1])
    end
    for i = 0, 5 do
        t.guidList[i] = 100 + i
    end
    for i = 0, 5 do
        check_eq(t.guidList[i], 100 + i)
    end
    t.guidList[5] = "many"
    check_eq(t.guidList[5], 0, "a value that is no number stores 0")

    local list = t.guidList
    check_index_error("array indexing out of range.", function() return list[6] end)
    check_index_error("array indexing out of range.", function() return list[-1] end)
    check_index_error("array indexing out of range.", function() list[6] = 1 end)
    check_index_error(arrayerr("string"), function() return list.first end)
    check_error(varerr("string", "number"), function() t.type = "big" end)
    check_error(varerr("nil", "number"), function() t.maxTeamNum = nil end)
    check_error("invalid 'self' in accessing variable 'type'", function() return TeamInfo.type end)

    local owned = TeamInfo:new()
    owned:delete()
    check_error(argerr("delete", 2, "number", "[no object]"), TeamInfo.delete, TeamInfo(), 1)

    -- a deleted record is gone from its value and its arrays, and its collector finds nothing to free
    local gone = TeamInfo()
    local guids = gone.guidList
    gone:delete()
    check_error("invalid 'self' in accessing variable 'type'", function() return gone.type end)
    check_index_error("invalid 'self' in accessing variable 'guidList'", function() return guids[0] end)
    check_error("invalid 'self' in function 'delete'", gone.delete, gone)
    test.collect()
end)

case("a record's array table serves only the value it was made for", function()
    local holder = CCNode:create()
    local function addressOf(value)
        holder:setUserData(value)
        local address = holder:getUserData()
        holder:setUserData(nil)
        return address
    end
    local refused = "invalid 'self' in accessing variable 'guidList'"
    local t, other = TeamInfo(), TeamInfo()
    other.guidList[0] = 99
    local list = t.guidList
    list[0] = 5
    -- a table naming another record's address, as one whose record went would name a record born there
    rawset(list, ".self", addressOf(other))
    check_index_error(refused, function() return list[0] end)
    check_index_error(refused, function() list[0] = 1 end)
    check_eq(other.guidList[0], 99, "the other record is left alone")
    rawset(list, ".self", addressOf(t))
    check_eq(list[0], 5, "its own record again")
    check(rawequal(t.guidList, list), "one table per value")

    -- the record's own value deleted, or collected
    t:delete()
    check_index_error(refused, function() return list[0] end)
    local orphan = TeamInfo().guidList
    orphan[1] = 3
    test.collect()
    test.collect()
    check_index_error(refused, function() return orphan[1] end)
end)

case("bit sets", function()
    local set = CLuaBitSet:new("\255\255", 2)
    check_eq(set:at(0), 1)
    check_eq(set:at(15), 1, "two bytes make 16 bits")
    check_eq(set:at(16), 0)
    check_eq(set:at(-1), 0)
    set:delete()

    local empty = CLuaBitSet()
    check_eq(empty:at(0), 0, "without arguments: empty")
    empty:init("\5", 1)
    check_eq(empty:at(0), 1)
    check_eq(empty:at(1), 0)
    check_eq(empty:at(2), 1)
    check_eq(empty:at(8), 0)
    empty:init(nil, 1)
    check_eq(empty:at(2), 1, "no bytes change nothing")
    empty:init("\1", 0)
    check_eq(empty:at(0), 1, "nor does a count of 0")

    local cut = CLuaBitSet:new_local("\128", 64)
    check_eq(cut:at(7), 1)
    for i = 8, 511 do
        if cut:at(i) ~= 0 then
            check_eq(cut:at(i), 0, "bit " .. i .. " lies past the text")
            break
        end
    end

    check_error(argerr("new", 2, "number", "[no object]"), CLuaBitSet.new, CLuaBitSet, 5)
    check_error(argerr("new", 2, "string", "[no object]"), CLuaBitSet.new_local, CLuaBitSet, "ab")
    check_error(argerr("at", 2, "string", "number"), empty.at, empty, "first")
end)

case("byte arrays", function()
    local a = CLuaBuffArray()
    check_eq(a:size(), 0)
    check_eq(a:at(0), -1)
    check_eq(a:data(), "")
    for _, c in ipairs({
        { "a\255c", 3, 3, "a\255c" },
        { "abc", 0, 3, "abc" },
        { "abc", -1, 0, "" },
        { "abc", 2, 2, "ab" },
        { "abc", 10, 3, "abc" },
        { "ab\0cd", 5, 5, "ab" },
    }) do
        a:init(c[1], c[2])
        check_eq(a:size(), c[3], "size of " .. string.format("%q", c[1]) .. ", " .. c[2])
        check_eq(a:data(), c[4], "data of " .. string.format("%q", c[1]) .. ", " .. c[2])
    end
    a:init("a\255c", 3)
    check_eq(a:at(0), 97)
    check_eq(a:at(1), -1, "bytes are signed")
    check_eq(a:at(3), -1)
    local owned = CLuaBuffArray:new()
    owned:init("xyz", 3)
    check_eq(owned:data(), "xyz")
    owned:delete()
end)

case("packet writer", function()
    local w = CLuaOBuff:new_local()
    check(rawequal(w:outputMsgHead(3), w), "output methods return the writer")
    check(rawequal(w:outputInt(7), w))
    check_eq(w:size(), 8, "a head and one int")
    check_eq(w:data(), "", "the head of main id 3 begins with zero bytes")

    local head = CLuaOBuff()
    head:outputMsgHead(0x4241, 0x4443)
    check_eq(head:data(), "CDAB", "sub id in the low, main id in the high half, little-endian")

    local sizes = {
        { "outputChar", 65, 1 }, { "outputByte", 66, 1 }, { "outputShort", -2, 2 }, { "outputUShort", 65535, 2 },
        { "outputInt", -1, 4 }, { "outputUInt", 4000000000, 4 }, { "outputInt64", -3, 8 },
        { "outputUInt64", 2 ^ 40, 8 }, { "outputString", "abc", 6 }, { "outputString", nil, 2 },
    }
    for _, c in ipairs(sizes) do
        local one = CLuaOBuff()
        check(rawequal(one[c[1]](one, c[2]), one), c[1] .. " chains")
        check_eq(one:size(), c[3], c[1])
    end
    local md5 = CLuaOBuff()
    md5:outputMD5(1, 2, "name")
    check_eq(md5:size(), 35, "a string field of 32 hexadecimal digits")

    local chained = CLuaOBuff:new()
    chained:outputChar(65):outputChar(66):outputString("cd")
    check_eq(chained:data(), "AB\3", "data stops at the first zero byte")
    chained:delete()

    check_error(argerr("outputInt", 2, "string", "number"), w.outputInt, w, "seven")
    check_error(argerr("outputMsgHead", 3, "boolean", "number"), w.outputMsgHead, w, 1, true)
    check_error("invalid 'self' in function 'size'", w.size, nil)
end)

case("packet reader", function()
    local bytes = string.char(0x04, 0x00) .. "abc\0" -- inputString
        .. string.char(0xFB, 0xFF, 0xFF, 0xFF) -- inputInt -5
        .. string.char(0x00, 0x28, 0x6B, 0xEE) -- inputUInt 4000000000
        .. string.char(0xFE, 0xFF) -- inputShort -2
        .. string.char(0xFF, 0xFF) -- inputUShort 65535
        .. string.char(200) -- inputChar
        .. string.char(0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF) -- inputInt64 -3
        .. string.char(0, 0, 0, 0, 0, 1, 0, 0) -- inputUInt64 2^40
        .. string.char(0x02, 0x00) .. "xy" -- inputPop
        .. string.char(0x01, 0x00, 0x00, 0x00, 0x05) -- inputLuaBitSet
        .. string.char(0x02, 0x00, 0x41, 0xFF) -- inputLuaBuffArray
        .. "zz" -- inputLuaBuffArrayEx(2)
    local r = CLuaIBuff:new_local(bytes, #bytes)
    check_eq(r:size(), #bytes)
    check_eq(r:inputString(), "abc")
    check_eq(r:inputInt(), -5)
    check_eq(r:inputUInt(), 4000000000)
    check_eq(r:inputShort(), -2)
    check_eq(r:inputUShort(), 65535)
    check_eq(r:inputChar(), 200)
    check_eq(r:inputInt64(), -3)
    check_eq(r:inputUInt64(), 2 ^ 40)
    check_eq(r:inputPop(), "xy")
    local set = r:inputLuaBitSet()
    check_eq(tolua.type(set), "CLuaBitSet")
    check_eq(set:at(0), 1)
    check_eq(set:at(1), 0)
    set:delete()
    local array = r:inputLuaBuffArray()
    check_eq(tolua.type(array), "CLuaBuffArray")
    check_eq(array:size(), 2)
    check_eq(array:at(1), -1)
    array:delete()
    local ex = r:inputLuaBuffArrayEx(2)
    check_eq(ex:data(), "zz")
    ex:delete()
    check_eq(r:size(), 0, "everything read")
    check_eq(r:inputInt(), 0, "past the end")
    check_eq(r:inputString(), nil)
    check_eq(r:inputLuaBuffArrayEx(1), nil)

    local empty = CLuaIBuff()
    check_eq(empty:size(), 0)
    check_eq(empty:inputByte(), 0)
    check_eq(empty:inputPop(), nil)
    check_eq(empty:inputLuaBitSet(), nil)
    check_eq(empty:data(), "")
    empty:init("\7\0", 2)
    check_eq(empty:inputShort(), 7)

    local short = CLuaIBuff("\1\2\3", 3)
    check_eq(short:inputInt(), 0, "three bytes are too few for an int")
    check_eq(short:size(), 3, "and nothing was consumed")
    check_eq(CLuaIBuff:new_local("abc", 10):size(), 3, "the length is cut to the text's")
    check_eq(CLuaIBuff:new_local("abc", 0):size(), 0)
    check_eq(CLuaIBuff:new_local(nil, 3):size(), 0)

    local owned = CLuaIBuff:new("\9", 1)
    check_eq(owned:inputByte(), 9)
    owned:delete()

    check_error(argerr("new", 2, "number", "[no object]"), CLuaIBuff.new, CLuaIBuff, 5)
    check_error(argerr("inputLuaBuffArrayEx", 2, "nil", "number"), r.inputLuaBuffArrayEx, r, nil)
    check_error("invalid 'self' in function 'inputInt'", r.inputInt, nil)
end)

case("a reader keeps the string it reads alive", function()
    local function makeReader()
        local text = string.rep("\1\2\3\4", 64) .. tostring({}) -- a fresh string, referenced only here
        local reader = CLuaIBuff(text, 256)
        local other = CLuaIBuff()
        other:init(string.rep("\5\6\7\8", 64) .. tostring({}), 256)
        return reader, other
    end
    local reader, other = makeReader()
    test.collect()
    local filler = {}
    for i = 1, 2000 do
        filler[i] = string.rep(string.char(i % 256), 300) .. i
    end
    for i = 1, 64 do
        if not (check_eq(reader:inputInt(), 0x04030201, "reader int " .. i)
                and check_eq(other:inputInt(), 0x08070605, "init int " .. i)) then
            break
        end
    end
end)

case("network client without a server", function()
    local client = GameNetClient:getInstance()
    check_eq(tolua.type(client), "GameNetClient")
    check(rawequal(GameNetClient:getInstance(), client), "the singleton")
    check_error(argerr("getInstance", 1, "[no object]", "GameNetClient"), GameNetClient.getInstance)
    check_eq(client:didConnected(), false)

    local w = CLuaOBuff()
    w:outputMsgHead(1):outputInt(2)
    check_eq(client:sendData(w), false, "no connection to send on")
    check_eq(client:sendData(nil), false)
    check_eq(client:sendData(TeamInfo()), false, "only a writer is sent")
    check_eq(client:sendData(CLuaIBuff("\1\2\3\4", 4)), false)
    check_error(argerr("sendData", 2, "number", "userdata"), client.sendData, client, 5)
    check_error(argerr("sendData", 2, "string", "userdata"), client.sendData, client, "bytes")
    check_error(argerr("sendData", 3, "number", "[no object]"), client.sendData, client, w, 1)
    check_error("invalid 'self' in function 'sendData'", client.sendData, nil, w)
    check_error(argerr("connectServer", 3, "nil", "number"), client.connectServer, client, "127.0.0.1", nil)
    client:setFlag(1)
    client:closesocket()
    client:setFlag(0)
end)

case("casts of readers", function()
    local r = CLuaIBuff("\1\0\0\0", 4)
    check(rawequal(tolua.cast(r, "CLuaIBuff"), r), "a reader stays the same value")
    check_eq(tolua.cast(TeamInfo(), "CLuaIBuff"), nil, "another type does not become a reader")
    check_eq(tolua.cast(CLuaOBuff(), "CLuaIBuff"), nil)

    -- Other classes type a light user datum only as the value the runtime already holds for it.
    local array = CLuaBuffArray()
    array:init("xy", 2)
    local holder = CCNode:create()
    holder:setUserData(array)
    local address = holder:getUserData()
    check_eq(type(address), "userdata")
    local typed = tolua.cast(address, "CLuaBuffArray")
    check(rawequal(typed, array), "the same value as the array's own")
    check_eq(typed:data(), "xy")
    check_eq(tolua.cast(address, "CLuaIBuff"), nil, "an address that was never lent as a reader")
    check_eq(tolua.cast(address, "TeamInfo"), nil, "an array is no team record")
    holder:setUserData(CCNode:create())
    check_eq(tolua.cast(holder:getUserData(), "CLuaBuffArray"), nil, "a node's address is no array")
    holder:setUserData(nil)

    -- the address of a freed node, and an engine object under a game type
    holder:setUserData(CCNode:create())
    local gone = holder:getUserData()
    holder:setUserData(nil)
    test.drainPool()
    check_eq(tolua.cast(gone, "TeamInfo"), nil)
    check_eq(tolua.cast(CCNode:create(), "TeamInfo"), nil)

    -- md5ex's array is typed until the script deletes it
    local handed = md5ex("abc", 0)
    local md5 = tolua.cast(handed, "CLuaBuffArray")
    check_eq(md5:size(), 33)
    md5:delete()
    check_eq(tolua.cast(handed, "CLuaBuffArray"), nil, "a deleted array is no longer typed")
    check_error("invalid 'self' in function 'size'", md5.size, md5)
end)
