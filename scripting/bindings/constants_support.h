#ifndef SCRIPTING_BINDINGS_CONSTANTS_SUPPORT_H
#define SCRIPTING_BINDINGS_CONSTANTS_SUPPORT_H

// Numbers that the engine module gives scripts and that nothing native declares yet: groups of
// classes that are not part of this engine, short aliases, and the sharing service's codes. Kept in
// their own namespace so that an engine header declaring one of these names later cannot clash; the
// .pkg files name them qualified.

#include "textures/CCTexture2D.h"

namespace toluafix_constants {

// Short names of the texture pixel formats.
enum {
    kTexture2DPixelFormat_RGBA8888 = engine::kCCTexture2DPixelFormat_RGBA8888,
    kTexture2DPixelFormat_RGB888 = engine::kCCTexture2DPixelFormat_RGB888,
    kTexture2DPixelFormat_RGB565 = engine::kCCTexture2DPixelFormat_RGB565,
    kTexture2DPixelFormat_A8 = engine::kCCTexture2DPixelFormat_A8,
    kTexture2DPixelFormat_RGBA4444 = engine::kCCTexture2DPixelFormat_RGBA4444,
    kTexture2DPixelFormat_RGB5A1 = engine::kCCTexture2DPixelFormat_RGB5A1,
    kTexture2DPixelFormat_Default = engine::kCCTexture2DPixelFormat_Default,
};

enum {
    kCCParticleDurationInfinity = -1,
    kCCParticleStartSizeEqualToEndSize = -1,
    kCCParticleStartRadiusEqualToEndRadius = -1,
    kParticleStartSizeEqualToEndSize = kCCParticleStartSizeEqualToEndSize,
    kParticleDurationInfinity = kCCParticleDurationInfinity,
};

enum {
    kCCParticleModeGravity = 0,
    kCCParticleModeRadius = 1,
};

enum {
    kCCPositionTypeFree = 0,
    kCCPositionTypeRelative = 1,
    kCCPositionTypeGrouped = 2,
    kPositionTypeFree = kCCPositionTypeFree,
    kPositionTypeGrouped = kCCPositionTypeGrouped,
};

// The sharing service: target platforms (29 and 31 to 33 are not used), content types and the states
// of a share's result.
enum {
    SharePlatTypeSinaWeibo = 1,
    SharePlatTypeTencentWeibo = 2,
    SharePlatTypeSohuWeibo = 3,
    SharePlatType163Weibo = 4,
    SharePlatTypeDouBan = 5,
    SharePlatTypeQZone = 6,
    SharePlatTypeRenren = 7,
    SharePlatTypeKaixin = 8,
    SharePlatTypePengyou = 9,
    SharePlatTypeFacebook = 10,
    SharePlatTypeTwitter = 11,
    SharePlatTypeEvernote = 12,
    SharePlatTypeFoursquare = 13,
    SharePlatTypeGooglePlus = 14,
    SharePlatTypeInstagram = 15,
    SharePlatTypeLinkedIn = 16,
    SharePlatTypeTumblr = 17,
    SharePlatTypeMail = 18,
    SharePlatTypeSMS = 19,
    SharePlatTypeAirPrint = 20,
    SharePlatTypeCopy = 21,
    SharePlatTypeWeixiSession = 22,
    SharePlatTypeWeixiTimeline = 23,
    SharePlatTypeQQ = 24,
    SharePlatTypeInstapaper = 25,
    SharePlatTypePocket = 26,
    SharePlatTypeYouDaoNote = 27,
    SharePlatTypeSohuKan = 28,
    SharePlatTypePinterest = 30,
    SharePlatTypeFlickr = 34,
    SharePlatTypeDropbox = 35,
    SharePlatTypeVKontakte = 36,
    SharePlatTypeWeixiFav = 37,
    SharePlatTypeYiXinSession = 38,
    SharePlatTypeYiXinTimeline = 39,
    SharePlatTypeYiXinFav = 40,
    SharePlatTypeAny = 99,
};

enum {
    ShareContentTypeText = 0,
    ShareContentTypeImage = 1,
    ShareContentTypeNews = 2,
    ShareContentTypeMusic = 3,
    ShareContentTypeVideo = 4,
    ShareContentTypeApp = 5,
    ShareContentTypeNonGif = 6,
    ShareContentTypeGif = 7,
    ShareContentTypeFile = 8,
};

enum {
    ShareResponseStateBegin = 0,
    ShareResponseStateSuccess = 1,
    ShareResponseStateFail = 2,
    ShareResponseStateCancel = 3,
};

} // namespace toluafix_constants

#endif
