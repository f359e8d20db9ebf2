-- Fixture files the sprite and label scripts draw themselves, written into the script's resource
-- folder (test.resources()): pictures as PNG, sprite-sheet and character-map property lists, and a
-- bitmap font whose glyphs are filled boxes.

fixtures = {}

local RED, GREEN, BLUE, WHITE = { 255, 0, 0, 255 }, { 0, 255, 0, 255 }, { 0, 0, 255, 255 }, { 255, 255, 255, 255 }
fixtures.RED, fixtures.GREEN, fixtures.BLUE, fixtures.WHITE = RED, GREEN, BLUE, WHITE
fixtures.CLEAR = { 0, 0, 0, 0 }

-- A picture of w x h pixels, top row first.
local Picture = {}
Picture.__index = Picture

function fixtures.picture(w, h, colour)
    local p = setmetatable({ w = w, h = h, px = {} }, Picture)
    p:fill(0, 0, w, h, colour or fixtures.CLEAR)
    return p
end

-- Fills the rectangle whose top-left pixel is (x, y).
function Picture:fill(x, y, w, h, colour)
    for j = y, y + h - 1 do
        for i = x, x + w - 1 do
            self.px[j * self.w + i + 1] = colour
        end
    end
end

function Picture:write(name)
    local bytes = {}
    for i = 1, self.w * self.h do
        bytes[i] = string.char(unpack(self.px[i]))
    end
    return test.writePNG(name, self.w, self.h, table.concat(bytes))
end

-- Red top left, green top right, blue bottom left, white bottom right.
function fixtures.quadrants(w, h)
    local p = fixtures.picture(w, h, WHITE)
    p:fill(0, 0, w / 2, h / 2, RED)
    p:fill(w / 2, 0, w / 2, h / 2, GREEN)
    p:fill(0, h / 2, w / 2, h / 2, BLUE)
    return p
end

local function write(name, text)
    local path = test.resources() .. name
    local f = assert(io.open(path, "wb"))
    f:write(text)
    f:close()
    return path
end
fixtures.writeText = write

local function plist(root)
    return '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n' .. root .. "\n</plist>\n"
end

-- A sheet in the format-2 layout: frames = { {name=, rect={x, y, w, h}, offset={x, y},
-- size={w, h}, rotated=bool}, ... } (pixels).
function fixtures.sheet(name, textureFile, frames)
    local body = {}
    for _, f in ipairs(frames) do
        local r, o, s = f.rect, f.offset or { 0, 0 }, f.size or { f.rect[3], f.rect[4] }
        table.insert(body, string.format(
            "<key>%s</key><dict><key>frame</key><string>{{%d,%d},{%d,%d}}</string>" ..
            "<key>offset</key><string>{%g,%g}</string><key>sourceSize</key><string>{%d,%d}</string>" ..
            "<key>rotated</key><%s/></dict>",
            f.name, r[1], r[2], r[3], r[4], o[1], o[2], s[1], s[2], f.rotated and "true" or "false"))
    end
    return write(name, plist("<dict><key>frames</key><dict>" .. table.concat(body) .. "</dict>" ..
        "<key>metadata</key><dict><key>format</key><integer>2</integer>" ..
        "<key>textureFileName</key><string>" .. textureFile .. "</string></dict></dict>"))
end

-- The configuration of a character-map label.
function fixtures.charMapConfig(name, image, itemWidth, itemHeight, firstChar)
    return write(name, plist(string.format(
        "<dict><key>version</key><integer>1</integer><key>textureFilename</key><string>%s</string>" ..
        "<key>itemWidth</key><integer>%d</integer><key>itemHeight</key><integer>%d</integer>" ..
        "<key>firstChar</key><integer>%d</integer></dict>", image, itemWidth, itemHeight, firstChar)))
end

-- A bitmap font "<name>.fnt" on the page "<name>.png": the characters of chars as boxes of w x h
-- pixels (opaque white on transparent) in one row, 2 pixels apart, each advancing by advance, with
-- a line height of lineHeight. Returns the font file name and the glyph boxes by character.
function fixtures.boxFont(name, chars, w, h, advance, lineHeight)
    local page = fixtures.picture(128, 128)
    local lines = {
        'info face="Boxes" size=' .. h .. ' bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=0 aa=1 padding=0,0,0,0 spacing=1,1',
        "common lineHeight=" .. lineHeight .. " base=" .. h .. " scaleW=128 scaleH=128 pages=1 packed=0",
        'page id=0 file="' .. name .. '.png"',
        "chars count=" .. (#chars + 1),
    }
    local boxes = {}
    for i = 1, #chars do
        local x = (i - 1) * (w + 2)
        page:fill(x, 0, w, h, WHITE)
        boxes[chars:sub(i, i)] = { x = x, y = 0, w = w, h = h }
        table.insert(lines, string.format("char id=%d x=%d y=0 width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15",
            chars:byte(i), x, w, h, advance))
    end
    table.insert(lines, string.format("char id=32 x=0 y=%d width=0 height=0 xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15",
        h + 2, advance))
    page:write(name .. ".png")
    write(name .. ".fnt", table.concat(lines, "\n") .. "\n")
    return name .. ".fnt", boxes
end
