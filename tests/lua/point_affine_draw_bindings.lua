-- The point functions, the affine transforms and the drawing functions.

local function check_point(p, x, y, message)
    check_eq(tolua.type(p), "CCPoint", message)
    check_near(p.x, x, 1e-5, message)
    check_near(p.y, y, 1e-5, message)
end

case("point functions", function()
    local p, q = ccp(3, 4), ccp(1, -2)
    local points = {
        { "ccpNeg", { p }, -3, -4 },
        { "ccpAdd", { p, q }, 4, 2 },
        { "ccpSub", { p, q }, 2, 6 },
        { "ccpMult", { p, 2.5 }, 7.5, 10 },
        { "ccpMidpoint", { p, q }, 2, 1 },
        { "ccpPerp", { p }, -4, 3 },
        { "ccpRPerp", { p }, 4, -3 },
        { "ccpProject", { ccp(2, 2), ccp(4, 0) }, 2, 0 },
        { "ccpRotate", { ccp(1, 0), ccp(0, 2) }, 0, 2 },
        { "ccpUnrotate", { ccp(0, 2), ccp(0, 1) }, 2, 0 },
        { "ccpNormalize", { p }, 0.6, 0.8 },
        { "ccpNormalize", { ccp(0, 0) }, 1, 0 },
        { "ccpForAngle", { math.pi / 2 }, 0, 1 },
        { "ccpClamp", { ccp(-5, 50), ccp(10, 0), ccp(0, 10) }, 0, 10 },
        { "ccpFromSize", { CCSize(7, 8) }, 7, 8 },
        { "ccpLerp", { ccp(0, 0), ccp(10, 20), 0.25 }, 2.5, 5 },
        { "ccpCompMult", { p, q }, 3, -8 },
        { "ccpRotateByAngle", { ccp(2, 1), ccp(1, 1), math.pi / 2 }, 1, 2 },
        { "ccpIntersectPoint", { ccp(0, 0), ccp(2, 2), ccp(0, 2), ccp(2, 0) }, 1, 1 },
        { "ccpIntersectPoint", { ccp(0, 0), ccp(1, 0), ccp(0, 1), ccp(1, 1) }, 0, 0 },
    }
    for _, c in ipairs(points) do
        check_point(_G[c[1]](unpack(c[2])), c[3], c[4], c[1])
    end
    local numbers = {
        { "ccpDot", { p, q }, -5 },
        { "ccpCross", { p, q }, -10 },
        { "ccpLengthSQ", { p }, 25 },
        { "ccpDistanceSQ", { p, q }, 40 },
        { "ccpLength", { p }, 5 },
        { "ccpDistance", { ccp(0, 0), ccp(0, -2) }, 2 },
        { "ccpToAngle", { ccp(-1, 0) }, math.pi },
        { "clampf", { 5, 10, 0 }, 5 },
        { "clampf", { -1, 10, 0 }, 0 },
        { "clampf", { 11, 0, 10 }, 10 },
        { "ccpAngleSigned", { ccp(1, 0), ccp(0, 1) }, math.pi / 2 },
        { "ccpAngleSigned", { ccp(0, 1), ccp(1, 0) }, -math.pi / 2 },
        { "ccpAngle", { p, p }, 0 },
        { "ccpAngle", { ccp(1, 0), ccp(-1, 0) }, math.pi },
    }
    for _, c in ipairs(numbers) do
        check_near(_G[c[1]](unpack(c[2])), c[3], 1e-5, c[1])
    end
    check_eq(ccpFuzzyEqual(ccp(1, 1), ccp(1.5, 0.5), 0.5), true, "bounds included")
    check_eq(ccpFuzzyEqual(ccp(1, 1), ccp(1.5, 0.25), 0.5), false)
    -- Records under the const name pass: the point checks are const.
    check_point(ccpAdd(test.constPoint(1, 1), p), 4, 5)
    check_point(ccpFromSize(test.constSize(2, 3)), 2, 3)
    -- A record result is a copy: changing it leaves the argument alone.
    local n = ccpNeg(p)
    n.x = 100
    check_eq(p.x, 3)
end)

case("line and segment intersection", function()
    -- Crossing lines: the parameters of the crossing on each line.
    local hit, s, t = ccpLineIntersect(ccp(0, 0), ccp(4, 0), ccp(1, -1), ccp(1, 3), 0, 0)
    check_eq(hit, true)
    check_near(s, 0.25)
    check_near(t, 0.25)
    -- A degenerate line leaves s and t as passed.
    hit, s, t = ccpLineIntersect(ccp(1, 1), ccp(1, 1), ccp(0, 0), ccp(1, 0), 7, -3)
    check_eq(hit, false)
    check_eq(s, 7)
    check_eq(t, -3)
    -- Parallel and distinct: false; coincident: true.
    check_eq((ccpLineIntersect(ccp(0, 0), ccp(1, 0), ccp(0, 1), ccp(1, 1), 0, 0)), false)
    check_eq((ccpLineIntersect(ccp(0, 0), ccp(1, 0), ccp(2, 0), ccp(3, 0), 0, 0)), true)
    check_eq(ccpSegmentIntersect(ccp(0, 0), ccp(1, 1), ccp(1, 1), ccp(2, 0)), true, "touching at an endpoint")
    check_eq(ccpSegmentIntersect(ccp(0, 0), ccp(1, 1), ccp(2, 2), ccp(3, 0)), false)
end)

case("point function errors", function()
    local p = ccp(1, 2)
    check_error(argerr("ccpAdd", 1, "nil", "value"), ccpAdd, nil, p)
    check_error(argerr("ccpAdd", 2, "CCSize", "const CCPoint"), ccpAdd, p, CCSize(1, 2))
    check_error(argerr("ccpFromSize", 1, "nil", "value"), ccpFromSize, nil)
    check_error(argerr("ccpMult", 2, "nil", "number"), ccpMult, p, nil)
    check_error(argerr("ccpNeg", 2, "number", "[no object]"), ccpNeg, p, 1)
    check_error(argerr("ccpLineIntersect", 5, "[no object]", "number"), ccpLineIntersect, p, p, p, p)
end)

case("affine transforms", function()
    local t = CCAffineTransformMake(1, 2, 3, 4, 5, 6)
    check_eq(tolua.type(t), "CCAffineTransform")
    check_eq(t.a + t.b + t.c + t.d, 10)
    check_eq(t.tx, 5)
    check_eq(t.ty, 6)
    t.tx = 0.1
    check_eq(t.tx, 0.10000000149011612, "narrowed to float")
    t.tx = "5"
    check_eq(t.tx, 5)
    check_error(varerr("string", "number"), function() t.tx = "east" end)
    check_eq(CCAffineTransformEqualToTransform(t, __CCAffineTransformMake(1, 2, 3, 4, 5, 6)), true)
    check_eq(CCAffineTransformEqualToTransform(t, CCAffineTransformMake(1, 2, 3, 4, 5, 6.000001)), false)

    local identity = CCAffineTransformMakeIdentity()
    check_eq(CCAffineTransformEqualToTransform(identity, CCAffineTransformMake(1, 0, 0, 1, 0, 0)), true)

    -- Points move with the translation, sizes do not.
    for _, apply in ipairs({ CCPointApplyAffineTransform, __CCPointApplyAffineTransform }) do
        check_point(apply(ccp(1, 1), t), 9, 12)
    end
    for _, apply in ipairs({ CCSizeApplyAffineTransform, __CCSizeApplyAffineTransform }) do
        local s = apply(CCSize(1, 1), t)
        check_eq(tolua.type(s), "CCSize")
        check_eq(s.width, 4)
        check_eq(s.height, 6)
    end
    local r = CCRectApplyAffineTransform(CCRect(0, 0, 2, 1), CCAffineTransformMake(0, 1, -1, 0, 10, 0))
    check_eq(tolua.type(r), "CCRect")
    check_eq(r.origin.x, 9)
    check_eq(r.origin.y, 0)
    check_eq(r.size.width, 1)
    check_eq(r.size.height, 2)

    -- The offset goes along the transform's own axes.
    local scaled = CCAffineTransformScale(CCAffineTransformMake(1, 0, 0, 1, 3, 4), 2, 3)
    check_eq(CCAffineTransformEqualToTransform(scaled, CCAffineTransformMake(2, 0, 0, 3, 3, 4)), true)
    local moved = CCAffineTransformTranslate(scaled, 1, 1)
    check_eq(moved.tx, 5)
    check_eq(moved.ty, 7)
    check_eq(moved.a, 2)
    local turned = CCAffineTransformRotate(moved, math.pi / 2)
    check_point(CCPointApplyAffineTransform(ccp(1, 0), turned), 5, 10)

    -- t1 first, then t2: the order matters.
    local shift = CCAffineTransformMake(1, 0, 0, 1, 10, 0)
    local double = CCAffineTransformMake(2, 0, 0, 2, 0, 0)
    check_point(CCPointApplyAffineTransform(ccp(1, 1), CCAffineTransformConcat(shift, double)), 22, 2)
    check_point(CCPointApplyAffineTransform(ccp(1, 1), CCAffineTransformConcat(double, shift)), 12, 2)
    local squared = CCAffineTransformConcat(shift, shift)
    check_eq(squared.tx, 20)
    check_eq(shift.tx, 10, "arguments are not changed")

    local inverse = CCAffineTransformInvert(t)
    check_point(CCPointApplyAffineTransform(CCPointApplyAffineTransform(ccp(2, 3), t), inverse), 2, 3)

    check_error(argerr("CCAffineTransformConcat", 2, "nil", "value"), CCAffineTransformConcat, t, nil)
    check_error(argerr("CCPointApplyAffineTransform", 1, "const CCPoint", "CCPoint"),
        CCPointApplyAffineTransform, test.constPoint(1, 1), t)
    check_error(argerr("CCAffineTransformInvert", 1, "CCPoint", "CCAffineTransform"), CCAffineTransformInvert, ccp(1, 1))
end)

-- Pixels of the box (inclusive) that are not black.
local function lit(x0, y0, x1, y1)
    local n = 0
    for y = y0, y1 do
        for x = x0, x1 do
            local r, g, b = test.pixel(x, y)
            if r + g + b > 0 then
                n = n + 1
            end
        end
    end
    return n
end

test.openGL()
test.runningScene()

case("drawing functions draw into the frame", function()
    test.drawFrameWith(function()
        ccDrawColor4B(256, -1, 0, 255) -- bytes: red 0, green 255
        ccDrawLine(ccp(10, 10.5), ccp(60, 10.5))
        ccDrawColor4F(0.5, 0.5, 0.5, 1)
        ccDrawRect(ccp(10.5, 30.5), ccp(60.5, 60.5))
        ccDrawSolidRect(ccp(100, 30), ccp(140, 60), ccc4f(0, 0, 1, 1))
        ccDrawLine(ccp(100, 70.5), ccp(140, 70.5)) -- still grey: a solid shape's colour is its own
        ccDrawColor4F(1, 1, 1, 1)
        ccDrawCircle(ccp(200.5, 100.5), 20, 0, 4, false)              -- scales 1 and 1
        ccDrawCircle(ccp(200.5, 200.5), 20, 0, 4, true, 2)            -- scale x 2, scale y 1
        ccDrawQuadBezier(ccp(10.5, 100.5), ccp(40.5, 200.5), ccp(70.5, 100.5), 16)
        ccDrawCubicBezier(ccp(10.5, 250.5), ccp(10.5, 300.5), ccp(70.5, 300.5), ccp(70.5, 250.5), 16)
        ccPointSize(4)
        ccDrawPoint(ccp(250, 300))
        ccPointSize(1)
        ccDrawPoints(ccp(280.5, 300.5), 1)
    end)
    check_eq(colour_at(30, 10), "0,255,0")
    check_eq(colour_at(35, 30), "128,128,128")
    check_eq(colour_at(60, 45), "128,128,128")
    check_eq(lit(15, 35, 55, 55), 0, "an outline")
    check_eq(colour_at(120, 45), "0,0,255")
    check_eq(colour_at(120, 70), "128,128,128")
    check(lit(219, 99, 221, 101) > 0, "circle at its radius")
    check_eq(lit(222, 95, 240, 105), 0, "no stretch without scales")
    check(lit(239, 199, 241, 201) > 0, "stretched to twice the radius across")
    check(lit(210, 200, 230, 200) > 0, "the line to the centre")
    check_eq(lit(195, 222, 205, 230), 0, "not stretched upwards")
    check(lit(39, 149, 41, 152) > 0, "quadratic curve at its middle")
    check(lit(38, 286, 42, 290) > 0, "cubic curve at its middle")
    check_eq(lit(248, 298, 251, 301), 16, "a point of 4 x 4 pixels")
    check_eq(lit(279, 299, 281, 301), 1, "a point of 1 pixel")
end)

case("point lists, splines without points and bad arguments", function()
    -- One record stands for the array: more than its one point is never read.
    test.drawFrameWith(function()
        ccDrawPoints(ccp(100.5, 100.5), 50)
        ccDrawPoly(ccp(120.5, 100.5), 3, true)
        ccDrawSolidPoly(ccp(140.5, 100.5), 3, ccc4f(1, 0, 0, 1))
        ccDrawPoints(nil, 3)
        ccDrawPoly(nil, 2, false)
        ccDrawCatmullRom(nil, 8)
        ccDrawCardinalSpline(nil, 0.5, 8)
    end)
    -- The points list's one point; a polygon of one point has no line and no area.
    check_eq(lit(0, 0, 319, 479), 1)
    check_eq(lit(100, 100, 100, 100), 1)

    check_error(argerr("ccDrawPoly", 3, "[no object]", "boolean"), ccDrawPoly, ccp(1, 1), 1)
    check_error(argerr("ccDrawCircle", 6, "nil", "number"), ccDrawCircle, ccp(1, 1), 5, 0, 8, false, nil)
    check_error(argerr("ccDrawCircle", 5, "[no object]", "boolean"), ccDrawCircle, ccp(1, 1), 5, 0, 8)
    check_error(argerr("ccDrawPoint", 1, "nil", "value"), ccDrawPoint, nil)
    check_error(argerr("ccDrawPoint", 1, "const CCPoint", "CCPoint"), ccDrawPoint, test.constPoint(1, 1))
    check_error(argerr("ccDrawSolidRect", 3, "nil", "value"), ccDrawSolidRect, ccp(0, 0), ccp(1, 1), nil)
    check_error(argerr("ccDrawCatmullRom", 1, "CCPoint", "CCPointArray"), ccDrawCatmullRom, ccp(1, 1), 8)
    check_error(argerr("ccDrawColor4F", 4, "[no object]", "number"), ccDrawColor4F, 1, 1, 1)
    -- An error inside a frame's drawing reaches the script after the frame.
    check_error("boom", test.drawFrameWith, function() error("boom", 0) end)
end)
