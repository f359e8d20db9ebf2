-- Bindings of the value records, their makers, the matrix and the matrix stacks.

-- Every record with its fields: a number field, or a record field with its record's name.
local records = {
    {"ccColor3B", {{"r"}, {"g"}, {"b"}}},
    {"ccColor4B", {{"r"}, {"g"}, {"b"}, {"a"}}},
    {"ccColor4F", {{"r"}, {"g"}, {"b"}, {"a"}}},
    {"ccVertex2F", {{"x"}, {"y"}}},
    {"ccVertex3F", {{"x"}, {"y"}, {"z"}}},
    {"ccTex2F", {{"u"}, {"v"}}},
    {"ccPointSprite", {{"pos", "ccVertex2F"}, {"color", "ccColor4B"}, {"size"}}},
    {"ccQuad2", {{"tl", "ccVertex2F"}, {"tr", "ccVertex2F"}, {"bl", "ccVertex2F"}, {"br", "ccVertex2F"}}},
    {"ccQuad3", {{"bl", "ccVertex3F"}, {"br", "ccVertex3F"}, {"tl", "ccVertex3F"}, {"tr", "ccVertex3F"}}},
    {"ccV2F_C4B_T2F", {{"vertices", "ccVertex2F"}, {"colors", "ccColor4B"}, {"texCoords", "ccTex2F"}}},
    {"ccV2F_C4F_T2F", {{"vertices", "ccVertex2F"}, {"colors", "ccColor4F"}, {"texCoords", "ccTex2F"}}},
    {"ccV3F_C4B_T2F", {{"vertices", "ccVertex3F"}, {"colors", "ccColor4B"}, {"texCoords", "ccTex2F"}}},
    {"ccV2F_C4B_T2F_Quad", {{"bl", "ccV2F_C4B_T2F"}, {"br", "ccV2F_C4B_T2F"}, {"tl", "ccV2F_C4B_T2F"},
        {"tr", "ccV2F_C4B_T2F"}}},
    {"ccV3F_C4B_T2F_Quad", {{"tl", "ccV3F_C4B_T2F"}, {"bl", "ccV3F_C4B_T2F"}, {"tr", "ccV3F_C4B_T2F"},
        {"br", "ccV3F_C4B_T2F"}}},
    {"ccV2F_C4F_T2F_Quad", {{"bl", "ccV2F_C4F_T2F"}, {"br", "ccV2F_C4F_T2F"}, {"tl", "ccV2F_C4F_T2F"},
        {"tr", "ccV2F_C4F_T2F"}}},
    {"ccBlendFunc", {{"src"}, {"dst"}}},
    {"ccT2F_Quad", {{"bl", "ccTex2F"}, {"br", "ccTex2F"}, {"tl", "ccTex2F"}, {"tr", "ccTex2F"}}},
    {"ccAnimationFrameData", {{"texCoords", "ccT2F_Quad"}, {"delay"}, {"size", "CCSize"}}},
    {"ccTexParams", {{"minFilter"}, {"magFilter"}, {"wrapS"}, {"wrapT"}}},
}
local fields_of = {CCSize = {{"width"}, {"height"}}}
for _, r in ipairs(records) do
    fields_of[r[1]] = r[2]
end

-- Checks that every number inside value (descending into record fields) is 0 and that every record
-- field comes back under its record's name.
local function check_zero(value, class, path)
    check_eq(tolua.type(value), class, path)
    for _, f in ipairs(fields_of[class]) do
        local v = value[f[1]]
        if f[2] then
            check_zero(v, f[2], path .. "." .. f[1])
        else
            check_eq(v, 0, path .. "." .. f[1])
        end
    end
end

case("constructors", function()
    for _, r in ipairs(records) do
        local name = r[1]
        local class = _G[name]
        local unowned = class:new()
        check_zero(unowned, name, name .. ":new()")
        tolua.takeownership(unowned) -- lives for the rest of the run otherwise
        check_zero(class:new_local(), name, name .. ":new_local()")
        check_zero(class(), name, name .. "()")
        check_eq(rawget(class, "delete"), nil, name .. " has no delete")
        check_error(argerr("new", 2, "number", "[no object]"), class.new_local, class, 1)
        check_error(argerr("new", 1, "[no object]", name), class.new)
    end
    check_eq(rawget(kmMat4, "new"), nil, "kmMat4 has no constructor")
    check_eq(rawget(kmMat4, "new_local"), nil)
end)

case("collected values are freed, new ones are not owned", function()
    -- Run under the leak checker: script-owned values must be freed by their collectors.
    for _ = 1, 200 do
        local q = ccV3F_C4B_T2F_Quad()
        q.tl.colors.r = 1
        local c = ccc3(1, 2, 3)
        local f = ccc4FFromccc3B(c)
        check_eq(f.a, 1)
    end
    test.collect()
    -- a value made by new is not collected (reading it after a collection would read freed memory)
    local kept = ccColor4B:new()
    kept.a = 7
    test.collect()
    check_eq(kept.a, 7)
    tolua.takeownership(kept)
end)

case("byte channels", function()
    local c = ccc3(255.9, 256, -1)
    check_eq(c.r, 255)
    check_eq(c.g, 0)
    check_eq(c.b, 255)
    check_eq(tolua.type(c), "ccColor3B")
    local c4 = ccc4(1, 2, 3, 300)
    check_eq(c4.a, 44)
    -- setters convert like arguments: truncation toward zero, then the low 8 bits
    local setters = {{"12", 12}, {-2.5, 254}, {511, 255}, {1e12, 255}, {0.99, 0}}
    for _, s in ipairs(setters) do
        c.r = s[1]
        check_eq(c.r, s[2], "r = " .. tostring(s[1]))
    end
    check_error(varerr("table", "number"), function() c.r = {} end)
    check_error(varerr("nil", "number"), function() c.g = nil end)
    check_eq(c.g, 0)
    check_error("invalid 'self' in accessing variable 'r'", function() return ccColor3B.r end)
    check_error(argerr("ccc3", 3, "string", "number"), ccc3, 1, 2, "x")
    check_error(argerr("ccc4", 5, "number", "[no object]"), ccc4, 1, 2, 3, 4, 5)
end)

case("float and enum fields", function()
    local v = vertex3(0.1, -2, 1e39)
    check_eq(v.x, 0.10000000149011612, "rounded to float")
    check_eq(v.y, -2)
    check_eq(v.z, math.huge, "beyond the floats")
    local t = tex2(0.5, 0.25)
    check_eq(t.u, 0.5)
    check_eq(t.v, 0.25)
    check_eq(vertex2(3, 4).y, 4)
    local bf = ccBlendFunc()
    bf.src = GL_ONE
    bf.dst = GL_ONE_MINUS_SRC_ALPHA
    check_eq(bf.src, 1)
    check_eq(bf.dst, 771)
    bf.src = -1
    check_eq(bf.src, 0, "unsigned: negative numbers give 0")
    bf.dst = 4294967295
    check_eq(bf.dst, 4294967295)
    local tp = ccTexParams()
    tp.wrapS = GL_CLAMP_TO_EDGE
    check_eq(tp.wrapS, 33071)
end)

case("ccColor4F makers", function()
    local f = ccc4FFromccc3B(ccc3(255, 0, 128))
    check_eq(f.r, 1)
    check_eq(f.g, 0)
    check_near(f.b, 128 / 255, 1e-7)
    check(f.b ~= 128 / 255, "a float, not the double quotient")
    check_eq(f.a, 1)
    local g = ccc4FFromccc4B(ccc4(0, 51, 255, 102))
    check_eq(g.r, 0)
    check_near(g.g, 0.2, 1e-7)
    check_eq(g.b, 1)
    check_near(g.a, 0.4, 1e-7)

    local c = ccc4f(0.1, 0.2, 0.3, 0.4)
    check_eq(c.r, 0.10000000149011612)
    check_eq(ccc4FEqual(c, ccc4f(c.r, c.g, c.b, c.a)), true)
    check_eq(ccc4FEqual(c, ccc4f(0.1, 0.2, 0.3, 0.5)), false, "differs only in alpha")
    check_eq(ccc4FEqual(c, ccc4f(0.1, 0.2, 0.3, 0.4 + 1e-7)), false, "no tolerance")

    -- nil, const and wrong records are refused
    local node = CCNodeRGBA:new_local()
    local const3 = node:getColor()
    check_eq(tolua.type(const3), "const ccColor3B")
    local cases = {
        {"ccc4FFromccc3B", {n = 1, nil}, argerr("ccc4FFromccc3B", 1, "nil", "value")},
        {"ccc4FFromccc3B", {n = 1, const3}, argerr("ccc4FFromccc3B", 1, "const ccColor3B", "ccColor3B")},
        {"ccc4FFromccc3B", {n = 1, ccc4(1, 2, 3, 4)}, argerr("ccc4FFromccc3B", 1, "ccColor4B", "ccColor3B")},
        {"ccc4FFromccc4B", {n = 1, nil}, argerr("ccc4FFromccc4B", 1, "nil", "value")},
        {"ccc4FFromccc4B", {n = 1, ccc3(1, 2, 3)}, argerr("ccc4FFromccc4B", 1, "ccColor3B", "ccColor4B")},
        {"ccc4FEqual", {n = 2, c, nil}, argerr("ccc4FEqual", 2, "nil", "value")},
        {"ccc4FEqual", {n = 1, c}, argerr("ccc4FEqual", 2, "[no object]", "ccColor4F")},
        {"ccc4FEqual", {n = 2, ccc4(1, 1, 1, 1), c}, argerr("ccc4FEqual", 1, "ccColor4B", "ccColor4F")},
    }
    for _, k in ipairs(cases) do
        check_error(k[3], _G[k[1]], unpack(k[2], 1, k[2].n))
    end
end)

case("record fields are live views, setters copy", function()
    local ps = ccPointSprite()
    local pos = ps.pos
    check_eq(tolua.type(pos), "ccVertex2F")
    pos.x = 3
    check_eq(ps.pos.x, 3)
    check_eq(tolua.type(ps), "ccPointSprite", "reading a field keeps the owner's type")
    ps.size = 2.5
    check_eq(ps.size, 2.5)

    local q = ccV3F_C4B_T2F_Quad()
    q.tl.colors.a = 200
    q.br.texCoords.v = 0.75
    check_eq(q.tl.colors.a, 200)
    check_eq(q.br.texCoords.v, 0.75)
    check_eq(q.bl.colors.a, 0, "other corners untouched")
    check_eq(q.tl.texCoords.v, 0)

    local c = ccc4(1, 2, 3, 4)
    ps.color = c
    c.r = 9
    check_eq(ps.color.r, 1, "the setter copied the record")
    check_eq(ps.color.a, 4)

    local quad = ccV2F_C4B_T2F_Quad()
    local corner = ccV2F_C4B_T2F()
    corner.vertices = vertex2(5, 6)
    quad.tr = corner
    check_eq(quad.tr.vertices.y, 6)

    local v = ccV2F_C4B_T2F()
    check_error(varerr("ccColor4F", "ccColor4B"), function() v.colors = ccc4f(1, 1, 1, 1) end)
    check_error(varerr("nil", "value"), function() v.colors = nil end)
    check_error(varerr("number", "ccTex2F"), function() v.texCoords = 1 end)
    local fd = ccAnimationFrameData()
    check_error(varerr("const CCSize", "CCSize"), function() fd.size = test.constSize(1, 2) end)
    fd.size = CCSize(3, 4)
    check_eq(fd.size.height, 4)
    fd.delay = 0.25
    check_eq(fd.delay, 0.25)
    check_error("invalid 'self' in accessing variable 'pos'", function() return ccPointSprite.pos end)
end)

case("kmMat4 elements", function()
    local m = test.matrix(5)
    for i = 0, 15 do
        check_eq(m.mat[i], 5, "element " .. i)
    end
    m.mat[15] = 0.1
    check_eq(m.mat[15], 0.10000000149011612)
    m.mat[3] = "2"
    check_eq(m.mat[3], 2)
    m.mat[4] = "x"
    check_eq(m.mat[4], 0, "a non-number stores 0")
    check_eq(m.mat[2.9], 5, "index truncated")
    -- the array's accessors called directly, so that the messages carry no position
    local mat = m.mat
    local access = getmetatable(mat)
    check_error("array indexing out of range.", access.__index, mat, 16)
    check_error("array indexing out of range.", access.__index, mat, -1)
    check_error("array indexing out of range.", access.__newindex, mat, 16, 1)
    check_error("invalid type in array indexing.\n     value is 'string'; 'number' expected.\n",
        access.__index, mat, "x")
    check_error("invalid type in array indexing.\n     value is 'nil'; 'number' expected.\n",
        access.__newindex, mat, nil, 1)
end)

-- The matrix stack module state is process-wide; start from scratch and leave it that way.
local MODELVIEW, PROJECTION = 0x1700, 0x1701

local function top(mode)
    local m = test.matrix(-7)
    kmGLGetMatrix(mode, m)
    return m
end

case("matrix stack", function()
    kmGLFreeAll()
    kmGLMatrixMode(PROJECTION)
    kmGLLoadIdentity()
    kmGLTranslatef(1, 2, 3)
    kmGLMatrixMode(MODELVIEW)
    kmGLScalef(2, 2, 2)

    local p = top(PROJECTION)
    check_eq(p.mat[0], 1)
    check_eq(p.mat[12], 1)
    check_eq(p.mat[14], 3)
    check_eq(top(MODELVIEW).mat[5], 2)
    local untouched = test.matrix(5)
    kmGLGetMatrix(0, untouched)
    check_eq(untouched.mat[0], 5, "an unknown mode leaves the matrix as it was")

    -- load and multiply on the current stack
    kmGLLoadMatrix(p)
    check_eq(top(MODELVIEW).mat[13], 2)
    local scale = test.matrix(0)
    for _, i in ipairs({0, 5, 10}) do scale.mat[i] = 3 end
    scale.mat[15] = 1
    kmGLMultMatrix(scale)
    check_eq(top(MODELVIEW).mat[0], 3)
    check_eq(top(MODELVIEW).mat[12], 1, "top x scale keeps the translation")

    kmGLPushMatrix()
    kmGLRotatef(90, 0, 0, 1)
    check_near(top(MODELVIEW).mat[1], 3, 1e-4)
    kmGLPopMatrix()
    check_eq(top(MODELVIEW).mat[1], 0)

    kmGLMatrixMode(GL_TEXTURE)
    kmGLTranslatef(0, 0, 9)
    check_eq(top(GL_TEXTURE).mat[14], 9)
    kmGLFreeAll()
end)

case("matrix stack misuse does nothing", function()
    kmGLFreeAll()
    kmGLPopMatrix() -- before set-up
    kmGLLoadMatrix(nil)
    kmGLMultMatrix(nil)
    kmGLGetMatrix(MODELVIEW, nil)

    kmGLTranslatef(4, 0, 0)
    kmGLLoadMatrix(nil)
    kmGLMultMatrix(nil)
    check_eq(top(MODELVIEW).mat[12], 4, "nil matrices change nothing")

    -- an unknown mode keeps the current stack
    kmGLMatrixMode(PROJECTION)
    kmGLMatrixMode(0x1703)
    kmGLTranslatef(5, 0, 0)
    check_eq(top(PROJECTION).mat[12], 5)
    check_eq(top(MODELVIEW).mat[12], 4)

    -- popping the last matrix empties the stack; using it then does nothing
    kmGLPopMatrix()
    kmGLPopMatrix()
    kmGLPushMatrix()
    kmGLLoadIdentity()
    kmGLTranslatef(1, 1, 1)
    kmGLRotatef(10, 0, 0, 1)
    kmGLScalef(2, 2, 2)
    kmGLLoadMatrix(test.matrix(1))
    kmGLMultMatrix(test.matrix(1))
    check_eq(top(PROJECTION).mat[0], -7, "an emptied stack has no top to copy")
    kmGLMatrixMode(MODELVIEW)
    check_eq(top(MODELVIEW).mat[12], 4, "the other stacks still work")

    -- after freeing, the next call sets everything up again
    kmGLFreeAll()
    kmGLMatrixMode(PROJECTION)
    check_eq(top(PROJECTION).mat[0], 1)
    check_eq(top(PROJECTION).mat[12], 0)
    kmGLFreeAll()
end)

case("matrix stack argument errors", function()
    check_error(argerr("kmGLMatrixMode", 1, "string", "number"), kmGLMatrixMode, "x")
    check_error(argerr("kmGLLoadMatrix", 1, "ccColor3B", "const kmMat4"), kmGLLoadMatrix, ccc3(1, 2, 3))
    check_error(argerr("kmGLGetMatrix", 2, "ccColor3B", "kmMat4"), kmGLGetMatrix, MODELVIEW, ccc3(1, 2, 3))
    check_error(argerr("kmGLTranslatef", 3, "[no object]", "number"), kmGLTranslatef, 1, 2)
    check_error(argerr("kmGLPopMatrix", 1, "number", "[no object]"), kmGLPopMatrix, 1)
end)
