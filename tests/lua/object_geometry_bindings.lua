-- Bindings of the base object, the geometry records and the containers.

case("argument and self errors", function()
    local a = CCArray:create()
    check_error(argerr("count", 2, "number", "[no object]"), CCArray.count, a, 1)
    check_error("invalid 'self' in function 'count'", CCArray.count, nil)
    check_error(argerr("count", 1, "[no object]", "CCArray"), CCArray.count)
    check_error(argerr("count", 1, "CCString", "CCArray"), CCArray.count, CCString:create("x"))
    -- static functions want their own class table
    check_error(argerr("create", 1, "[no object]", "CCArray"), CCArray.create)
    check_error(argerr("create", 1, "class CCDictionary", "CCArray"), CCArray.create, CCDictionary)
    -- const checks: self of intValue is const CCString, other of isEqual is const CCObject
    local s = CCString:create("7")
    check_eq(CCString.intValue(s), 7)
    check_error(argerr("intValue", 1, "CCArray", "const CCString"), CCString.intValue, a)
    check_error(argerr("isEqual", 2, "CCPoint", "const CCObject"), CCObject.isEqual, s, CCPoint(1, 2))
end)

case("reference counts and destroyed objects", function()
    local a = CCArray:create()
    check_eq(a:retainCount(), 1)
    a:retain()
    check_eq(a:retainCount(), 2)
    check_eq(a:isSingleReference(), false)
    test.drainPool()
    check_eq(a:retainCount(), 1)
    check_eq(a:isSingleReference(), true)
    check(rawequal(a:autorelease(), a), "autorelease returns the object itself")
    a:retain()
    test.drainPool()
    a:release() -- the last reference: the object ends and its script value goes inert
    check_error("invalid 'self' in function 'count'", a.count, a)
    check_error("invalid 'self' in function 'retain'", CCObject.retain, a)
end)

case("copy and isEqual", function()
    local s = CCString:create("hello")
    local c = s:copy()
    check(c ~= nil, "a string has a copy")
    check(not rawequal(c, s), "the copy is another object")
    check_eq(c:retainCount(), 1)
    check_eq(s:isEqual(c), true)
    check_eq(CCObject.isEqual(s, s), true)
    check_eq(s:isEqual(CCString:create("other")), false)
    check_eq(s:isEqual(nil), false)
    check_eq(s:isEqual(CCArray:create()), false)
    c:release()
end)

case("points, sizes and rectangles", function()
    local p = CCPoint(1.5, -2)
    check_eq(p.x, 1.5)
    check_eq(p.y, -2)
    local zero = CCPoint()
    check_eq(zero.x, 0)
    check_eq(zero.y, 0)
    check_error(argerr("new", 2, "number", "[no object]"), CCPoint.new, CCPoint, 1)
    check_error(argerr("new", 2, "number", "[no object]"), CCPoint.new_local, CCPoint, 1)
    check_error(argerr("new", 2, "number", "[no object]"), CCRect.new_local, CCRect, 1, 2, 3)
    p.x = 0.1
    check_eq(p.x, 0.10000000149011612, "stored as float")
    check_error(varerr("string", "number"), function() p.x = "a" end)
    check_error("invalid 'self' in accessing variable 'x'", function() return CCPoint.x end)

    check_eq(CCPoint(1, 2):equals(CCPoint(1, 2)), true)
    check_eq(CCPoint(1, 2):equals(CCPoint(1, 2.001)), false)
    check_eq(test.constPoint(1, 2):equals(test.constPoint(1, 2)), true, "equals takes const points")
    check_error(varerr("const CCPoint", "CCPoint"), function() CCRect().origin = test.constPoint(1, 1) end)
    check_error(argerr("equals", 2, "nil", "value"), CCPoint.equals, p, nil)
    check_eq(CCSize(3, 4):equals(CCSizeMake(3, 4)), true)
    local s = CCSizeMake(5, 6)
    check_eq(s.width, 5)
    check_eq(s.height, 6)

    local mk = ccp(7, 8)
    check_eq(mk.x, 7)
    check_eq(CCPointMake(1, 2).y, 2)

    local r = CCRectMake(0, 0, 10, 10)
    check_eq(r:getMidX(), 5)
    check_eq(r:getMaxY(), 10)
    check_eq(r:containsPoint(ccp(10, 10)), true)
    check_eq(r:containsPoint(ccp(10.5, 10)), false)
    check_eq(r:intersectsRect(CCRect(10, 10, 5, 5)), true)
    check_eq(r:intersectsRect(CCRect(10.5, 0, 5, 5)), false)
    check_eq(r:equals(CCRect(0, 0, 10, 10)), true)

    -- origin and size are views into the rectangle
    local o = r.origin
    o.x = 4
    check_eq(r:getMinX(), 4)
    r.size = CCSize(1, 2)
    check_eq(r:getMaxY(), 2)
    check_error(varerr("nil", "value"), function() r.origin = nil end)
    check_error(varerr("CCSize", "CCPoint"), function() r.origin = CCSize(1, 1) end)
end)

case("array basics", function()
    local a = CCArray:create()
    local s1, s2, s3 = CCString:create("a"), CCString:create("b"), CCString:create("c")
    a:addObject(s1)
    a:addObject(s2)
    check_eq(a:count(), 2)
    check(rawequal(a:objectAtIndex(1), s2), "the element keeps its script value")
    check_eq(a:indexOfObject(s3), 4294967295)
    check_eq(a:indexOfObject(nil), 4294967295)
    check_eq(a:containsObject(s1), true)
    a:insertObject(s3, 2)
    check(rawequal(a:lastObject(), s3), "inserted at the end")
    a:exchangeObjectAtIndex(0, 2)
    check(rawequal(a:objectAtIndex(0), s3), "exchanged")
    a:reverseObjects()
    check(rawequal(a:objectAtIndex(0), s1), "reversed")
    check_eq(CCArray:create():lastObject(), nil)
    check_eq(CCArray:create():randomObject(), nil)
    check_eq(CCArray:createWithCapacity(0):capacity(), 1)

    -- isEqualToArray compares over self's count
    local two = CCArray:create()
    two:addObject(CCString:create("a"))
    two:addObject(CCString:create("b"))
    local three = CCArray:create()
    three:addObject(CCString:create("a"))
    three:addObject(CCString:create("b"))
    three:addObject(CCString:create("z"))
    check_eq(two:isEqualToArray(three), true)
    check_eq(three:isEqualToArray(two), false)
end)

case("array removal and release", function()
    local a = CCArray:create()
    local s = CCString:create("kept")
    a:addObject(s)
    check_eq(s:retainCount(), 2)
    a:removeLastObject(false)
    check_eq(s:retainCount(), 2, "removeLastObject(false) leaves the count")
    s:release() -- the reference the array gave up without releasing
    a:addObject(s)
    a:removeLastObject(nil) -- an explicit nil is false, not the default
    check_eq(s:retainCount(), 2)
    s:release()
    a:addObject(s)
    a:removeLastObject()
    check_eq(s:retainCount(), 1, "removeLastObject() releases")
    a:addObject(s)
    a:replaceObjectAtIndex(0, CCString:create("new"))
    check_eq(s:retainCount(), 1)
    check_eq(a:count(), 1)
end)

case("array indexes and stored objects are checked", function()
    local a = CCArray:createWithObject(CCString:create("only"))
    -- -1 narrows to the unsigned 0, 0.9 truncates to 0
    check_eq(a:objectAtIndex(-1):getCString(), "only")
    check_eq(tolua.cast(a:objectAtIndex(0.9), "CCString"):getCString(), "only")
    check_error(argerr("objectAtIndex", 2, "number", "index in range"), a.objectAtIndex, a, 1)
    check_error(argerr("objectAtIndex", 2, "number", "index in range"), a.objectAtIndex, a, 1e12)
    check_error(argerr("removeObjectAtIndex", 2, "number", "index in range"), a.removeObjectAtIndex, a, 5)
    check_error(argerr("fastRemoveObjectAtIndex", 2, "number", "index in range"), a.fastRemoveObjectAtIndex, a, 1)
    check_error(argerr("exchangeObjectAtIndex", 3, "number", "index in range"), a.exchangeObjectAtIndex, a, 0, 1)
    check_error(argerr("replaceObjectAtIndex", 2, "number", "index in range"), a.replaceObjectAtIndex, a, 1,
        CCString:create("x"))
    check_error(argerr("insertObject", 3, "number", "index in range"), a.insertObject, a, CCString:create("x"), 2)
    a:insertObject(CCString:create("end"), 1) -- the count itself is a valid insertion index
    check_eq(a:count(), 2)
    check_error(argerr("addObject", 2, "nil", "value"), a.addObject, a, nil)
    check_error(argerr("insertObject", 2, "nil", "value"), a.insertObject, a, nil, 0)
    check_error(argerr("createWithObject", 2, "nil", "value"), CCArray.createWithObject, CCArray, nil)
    check_error(argerr("replaceObjectAtIndex", 3, "nil", "value"), a.replaceObjectAtIndex, a, 0, nil)
    check_eq(a:count(), 2)
    -- reading a missing container is harmless
    a:addObjectsFromArray(nil)
    a:removeObjectsInArray(nil)
    check_eq(a:isEqualToArray(nil), false)
    check_eq(CCArray:create():isEqualToArray(nil), true)
    local empty = CCArray:create()
    empty:removeLastObject()
    check_eq(empty:count(), 0)
end)

case("dictionary keys", function()
    local d = CCDictionary:create()
    check_eq(d:allKeys(), nil)
    local v = CCString:create("value")
    check_eq(d:setObject(v, "name"), "name")
    -- the dictionary holds text keys now: a numeric text stays a text key
    check_eq(select("#", d:setObject(v, "12")), 1)
    local got, key = d:objectForKey("name")
    check(rawequal(got, v), "text key lookup")
    check_eq(key, "name")
    -- a numeric text on a dictionary of text keys looks up that text
    local byDigits, digits = d:objectForKey("12")
    check(rawequal(byDigits, v), "numeric text finds the text key")
    check_eq(digits, "12")
    check_eq(select("#", d:objectForKey("missing")), 2)
    local miss, missKey = d:objectForKey(nil)
    check_eq(miss, nil)
    check_eq(missKey, "")
    check_eq(d:count(), 2)
    check_eq(d:removeObjectForKey("12"), "12")
    check_eq(d:count(), 1)

    -- an empty dictionary takes the key kind of its first key: a numeric text makes it an integer one
    local byText = CCDictionary:create()
    byText:setObject(v, "5")
    check(rawequal(byText:objectForKey(5), v), "the numeric text became the integer key 5")

    local ints = CCDictionary:create()
    check_eq(select("#", ints:setObject(v, 2.7)), 0)
    check(rawequal(ints:objectForKey(2), v), "2.7 is the key 2")
    check(rawequal(ints:objectForKey("2"), v), "a numeric text reaches the integer key")
    check_eq(select("#", ints:objectForKey(2)), 1)
    local keys = ints:allKeys()
    check_eq(keys:count(), 1)
    check_error(argerr("setObject", 2, "nil", "value"), ints.setObject, ints, nil, 3)
    ints:removeObjectForKey(2)
    check_eq(ints:count(), 0)
end)

case("dictionary values and key objects", function()
    local d = CCDictionary:create()
    d:setObject(CCString:create("v"), "k")
    local absent, key = d:valueForKey("absent")
    check_eq(absent:getCString(), "")
    check_eq(absent:length(), 0)
    check_eq(key, "absent")
    check_eq(tolua.type(absent), "const CCString")
    check_error(argerr("addObject", 2, "const CCString", "CCObject"), CCArray.addObject, CCArray:create(), absent)
    check_eq(d:valueForKey("k"):getCString(), "v")

    -- keys are new strings that scripts have not seen: they come back as CCObject
    local first = d:allKeys():objectAtIndex(0)
    check_eq(tolua.type(first), "CCObject")
    check_eq(first.getCString, nil)
    check(first:retainCount() >= 1, "a key answers CCObject's functions")
    local asString = tolua.cast(first, "CCString")
    check(rawequal(asString, first), "the cast keeps the object's one script value")
    check_eq(asString:getCString(), "k")

    local keys = CCArray:create()
    keys:addObject(CCString:create("k"))
    keys:addObject(CCArray:create()) -- not a text key: skipped
    d:removeObjectsForKeys(keys)
    check_eq(d:count(), 0)
    check_eq(CCDictionary:createWithContentsOfFile("no/such/file.plist"), nil)
    check_eq(CCDictionary:createWithDictionary(nil), nil)
end)

case("strings", function()
    check_eq(CCString:create("-1"):uintValue(), 4294967295)
    check_eq(CCString:create("  42abc"):intValue(), 42)
    check_eq(CCString:create(""):intValue(), 0)
    -- unsigned text up to 2^32-1 reads as its 32-bit pattern, past that it holds
    check_eq(CCString:create("2147483651"):intValue(), -2147483645)
    check_eq(CCString:create("3221225474"):intValue(), -1073741822)
    check_eq(CCString:create("4294967295"):intValue(), -1)
    check_eq(CCString:create("4294967296"):intValue(), 2147483647)
    check_eq(CCString:create("4294967296"):uintValue(), 4294967295)
    check_near(CCString:create("2.5x"):floatValue(), 2.5)
    check_eq(CCString:create("false"):boolValue(), false)
    check_eq(CCString:create("0"):boolValue(), false)
    check_eq(CCString:create("no"):boolValue(), true)
    check(CCString:create("a"):compare("b") < 0, "compare orders bytes")
    check(CCString:create("a"):compare(nil) > 0, "nil compares as the empty text")
    check_eq(CCString:create(nil):getCString(), "")
    check_eq(CCString:createWithData("ab", 1):getCString(), "a")
    -- a length beyond the text is cut to the text
    check_eq(CCString:createWithData("ab", 1000):getCString(), "ab")
    check_eq(CCString:createWithData("ab", -5):getCString(), "")
    check_eq(CCString:createWithData(nil, 3), nil)
    check_eq(CCString:createWithContentsOfFile("no/such/file.txt"), nil)
    check_eq(CCString:create("a\0b"):length(), 1)
end)

case("log and message box", function()
    CCLuaLog("a line from the object binding tests")
    CCLuaLog(nil)
    CCMessageBox("message", "title") -- no window: the message goes to the log, and the call returns
    CCMessageBox(nil, nil)
end)

case("checked cast", function()
    local s = CCString:create("x")
    local a = CCArray:create()
    check_eq(tolua.cast(s, "CCArray"), nil)
    check_eq(tolua.cast(a, "CCString"), nil)
    check(rawequal(tolua.cast(a, "CCObject"), a), "a cast to a base keeps the value")
    check_eq(tolua.cast(CCPoint(1, 2), "CCString"), nil)
    check_eq(tolua.cast(nil, "CCString"), nil)
    check_eq(tolua.cast(12, "CCString"), nil)
    -- value types keep the runtime's own cast
    local p = CCPoint(3, 4)
    check_eq(tolua.cast(p, "CCPoint").x, 3)
end)

case("class tables climb to their bases", function()
    check(rawequal(CCArray.retain, CCObject.retain), "a base method through a class table")
    check_eq(CCString.noSuchMember, nil)
    -- a script may add members; lookups see the change
    local s = CCString:create("x")
    local original = CCObject.retainCount
    check_eq(s:retainCount(), 1)
    CCObject.retainCount = function() return 99 end
    check_eq(s:retainCount(), 99)
    CCString.retainCount = function() return 7 end
    check_eq(s:retainCount(), 7)
    CCString.retainCount = nil
    check_eq(s:retainCount(), 99)
    CCObject.retainCount = original
    check_eq(s:retainCount(), 1)
    -- fields stored on an object come before its class's members
    s.getCString = function() return "own field" end
    check_eq(s:getCString(), "own field")
    check_eq(CCString:create("y"):getCString(), "y")
end)

case("bad arguments never crash", function()
    local dead = CCArray:create()
    dead:retain()
    test.drainPool()
    dead:release()
    local values = { nil, 0, -1, 1e300, 0 / 0, "", "12", {}, true, function() end, CCPoint(1, 2), CCSize(1, 2),
        CCRect(1, 2, 3, 4), dead }
    local classes = { CCObject, CCPoint, CCSize, CCRect, CCArray, CCDictionary, CCString }
    -- (`new` values live for the rest of the run; reference counts are covered above)
    local skip = { release = true, autorelease = true, retain = true, copy = true, new = true }
    local count = 0
    for _, class in ipairs(classes) do
        for name, fn in pairs(class) do
            if type(fn) == "function" and not skip[name] and not name:find("^__") and not name:find("^%.") then
                for i = 1, #values + 1 do
                    for j = 1, #values + 1 do
                        pcall(fn, values[i], values[j])
                        pcall(fn, class, values[i], values[j])
                        count = count + 1
                    end
                end
            end
        end
    end
    check(count > 1000, "every function was called")
end)
