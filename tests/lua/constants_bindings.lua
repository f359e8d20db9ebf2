-- The engine's constants as scripts see them.

-- Samples of every group: name and value.
local samples = {
    blend = {{"GL_ZERO", 0}, {"GL_ONE", 1}, {"GL_SRC_ALPHA", 770}, {"GL_ONE_MINUS_SRC_ALPHA", 771},
        {"GL_ONE_MINUS_DST_COLOR", 775}},
    text_alignment = {{"kCCVerticalTextAlignmentTop", 0}, {"kCCVerticalTextAlignmentBottom", 2},
        {"kCCTextAlignmentLeft", 0}, {"kCCTextAlignmentRight", 2}},
    resolution = {{"kResolutionExactFit", 0}, {"kResolutionShowAll", 2}, {"kResolutionUnKnown", 5}},
    language = {{"kLanguageEnglish", 0}, {"kLanguageSpanish", 5}, {"kLanguageRussian", 7},
        {"kLanguageArabic", 12}},
    target = {{"kTargetWindows", 0}, {"kTargetIphone", 4}, {"kTargetWP8", 11}},
    projection = {{"kCCDirectorProjection2D", 0}, {"kCCDirectorProjectionCustom", 2},
        {"kCCDirectorProjectionDefault", 1}},
    keypad = {{"kTypeBackClicked", 1}, {"kTypeMenuClicked", 2}},
    node = {{"kCCNodeTagInvalid", -1}, {"kCCNodeOnEnter", 0}, {"kCCNodeOnExit", 1}, {"CC_GL_ALL", 0}},
    gl = {{"GL_DEPTH_BUFFER_BIT", 0x100}, {"GL_TRUE", 1}, {"GL_TRIANGLE_FAN", 6}, {"GL_FUNC_ADD", 0x8006},
        {"GL_BLEND_COLOR", 0x8005}, {"GL_FIXED", 0x140C}, {"GL_TEXTURE", 0x1702}, {"GL_TEXTURE0", 0x84C0},
        {"GL_TEXTURE31", 0x84DF}, {"GL_CLAMP_TO_EDGE", 0x812F}, {"GL_SAMPLER_CUBE", 0x8B60},
        {"GL_SHADER_COMPILER", 0x8DFA}, {"GL_HIGH_INT", 0x8DF5}, {"GL_STENCIL_INDEX8", 0x8D48},
        {"GL_NONE", 0}, {"GL_INVALID_FRAMEBUFFER_OPERATION", 0x0506}},
    pixel_format = {{"kCCTexture2DPixelFormat_RGBA8888", 0}, {"kCCTexture2DPixelFormat_AI88", 5},
        {"kCCTexture2DPixelFormat_PVRTC2", 9}, {"kCCTexture2DPixelFormat_Default", 0},
        {"kTexture2DPixelFormat_RGB565", 2}, {"kTexture2DPixelFormat_RGBA4444", 6},
        {"kTexture2DPixelFormat_Default", 0}},
    image_format = {{"kCCImageFormatJPEG", 0}, {"kCCImageFormatPNG", 1}},
    touch = {{"kCCTouchesAllAtOnce", 0}, {"kCCTouchesOneByOne", 1}},
    transition = {{"kCCTransitionOrientationLeftOver", 0}, {"kCCTransitionOrientationRightOver", 1},
        {"kCCTransitionOrientationUpOver", 0}, {"kCCTransitionOrientationDownOver", 1}},
    action = {{"kCCActionTagInvalid", -1}},
    label = {{"kCCLabelAutomaticWidth", -1}},
    menu = {{"kCCMenuStateWaiting", 0}, {"kCCMenuStateTrackingTouch", 1}, {"kCCMenuHandlerPriority", -128}},
    particle = {{"kCCParticleDurationInfinity", -1}, {"kCCParticleStartRadiusEqualToEndRadius", -1},
        {"kParticleStartSizeEqualToEndSize", -1}, {"kCCParticleModeRadius", 1},
        {"kCCPositionTypeRelative", 1}, {"kPositionTypeGrouped", 2}},
    progress = {{"kCCProgressTimerTypeRadial", 0}, {"kCCProgressTimerTypeBar", 1}},
    tmx = {{"CCTMXOrientationIso", 2}, {"TMXLayerAttribNone", 1}, {"TMXLayerAttribZlib", 8},
        {"TMXPropertyObjectGroup", 3}, {"TMXPropertyTile", 5}},
    tile_flags = {{"kCCTMXTileHorizontalFlag", 2147483648}, {"kCCTMXTileVerticalFlag", 1073741824},
        {"kCCTMXTileDiagonalFlag", 536870912}, {"kCCFlipedAll", 3758096384}, {"kCCFlippedMask", 536870911}},
    control = {{"CCControlEventTouchDown", 1}, {"CCControlEventTouchUpInside", 32},
        {"CCControlEventValueChanged", 256}, {"CCControlStateNormal", 1}, {"CCControlStateSelected", 8},
        {"CCControlButtonMarginLR", 8}, {"CCControlButtonMarginTB", 2}, {"kCCControlStepperPartNone", 2}},
    editbox = {{"kKeyboardReturnTypeGo", 4}, {"kEditBoxInputModeEmailAddr", 1},
        {"kEditBoxInputModeSingleLine", 6}, {"kEditBoxInputFlagPassword", 0},
        {"kEditBoxInputFlagInitialCapsAllCharacters", 4}},
    scroll = {{"kCCScrollViewDirectionNone", -1}, {"kCCScrollViewDirectionBoth", 2},
        {"kCCTableViewFillTopDown", 0}, {"kCCTableViewFillBottomUp", 1}},
}

case("global samples", function()
    for group, list in pairs(samples) do
        for _, s in ipairs(list) do
            check_eq(rawget(_G, s[1]), s[2], group .. " " .. s[1])
        end
    end
end)

case("edge values", function()
    check(kCCTMXTileHorizontalFlag > 0, "bit 31 reads as a positive number")
    check_eq(kCCFlipedAll + kCCFlippedMask, 4294967295, "the flip bits and the mask cover 32 bits")
    check_eq(kCCDirectorProjectionDefault, kCCDirectorProjection3D)
    check_eq(kCCTransitionOrientationUpOver, kCCTransitionOrientationLeftOver)
    -- names without a constant, and names that belong elsewhere
    local absent = {"kLanguageDutch", "kResolutionFixedHeight", "kResolutionFixedWidth", "GL_RGB565",
        "GL_ES_VERSION_2_0", "kAlignTopLeft", "kFmtPng", "kScrollViewScroll", "SharePlatTypeQQ"}
    for _, name in ipairs(absent) do
        check_eq(rawget(_G, name), nil, name)
    end
    -- constants are plain fields: scripts may overwrite their copy
    local saved = GL_ONE
    GL_ONE = 5
    check_eq(GL_ONE, 5)
    GL_ONE = saved
end)
