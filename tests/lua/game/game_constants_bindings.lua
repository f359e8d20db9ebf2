-- The game module's constants as scripts see them.

case("cn.sharesdk", function()
    local t = cn.sharesdk
    check_eq(type(t), "table")
    local samples = {{"SharePlatTypeSinaWeibo", 1}, {"SharePlatType163Weibo", 4}, {"SharePlatTypeQQ", 24},
        {"SharePlatTypeSohuKan", 28}, {"SharePlatTypePinterest", 30}, {"SharePlatTypeFlickr", 34},
        {"SharePlatTypeYiXinFav", 40}, {"SharePlatTypeAny", 99}, {"ShareContentTypeText", 0},
        {"ShareContentTypeFile", 8}, {"ShareResponseStateSuccess", 1}, {"ShareResponseStateCancel", 3}}
    for _, s in ipairs(samples) do
        check_eq(rawget(t, s[1]), s[2], s[1])
    end
    local count, platforms = 0, {}
    for name, value in pairs(t) do
        count = count + 1
        check_eq(type(value), "number", name)
        if string.find(name, "^SharePlatType") then
            platforms[value] = name
        end
    end
    check_eq(count, 50)
    for _, gap in ipairs({29, 31, 32, 33}) do
        check_eq(platforms[gap], nil, "no platform " .. gap)
    end
end)
