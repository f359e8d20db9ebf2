/*
 * Checks a texture cache that maps image files and caller-chosen keys to shared textures, through
 * both its immediate and its asynchronous loading. Tests write small images whose width identifies
 * them, load them, and judge ownership by exact retain counts, so it matters when the autorelease
 * pool is drained. Asynchronous requests are decoded by a loader thread and delivered to a
 * Receiver from the director's scheduler, which the tests tick by hand. The cache and the director
 * are shared objects, so each test's teardown gets rid of them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "cocoa/CCAutoreleasePool.h"
#include "support/texture_test_support.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace engine;
using engine::test::RGBA;
using texturetest::RawImage;
using texturetest::TextureGLTest;

namespace {

// A one-colour image. The tests mostly tell images apart by their size, so the colour seldom
// matters.
std::string pngOf(unsigned int width, unsigned int height, RGBA colour = RGBA{10, 20, 30, 255}) {
    return texturetest::png(std::vector<RGBA>(static_cast<size_t>(width) * height, colour), width, height);
}

class TextureCacheTest : public TextureGLTest {
protected:
    // The cache is purged before the director is ended. The end is only requested by endToLua()
    // and carried out by the one mainLoop() pass after it. The check beforehand avoids bringing up
    // a director just to shut it down.
    void TearDown() override {
        CCTextureCache::purgeSharedTextureCache();
        if (CCDirector::hasSharedDirector()) {
            CCDirector* director = CCDirector::sharedDirector();
            director->endToLua();
            director->mainLoop();
        }
        TextureGLTest::TearDown();
    }

    // Looks the cache up on every call instead of storing it, because after a purge the next call
    // yields a new cache.
    static CCTextureCache* cache() { return CCTextureCache::sharedTextureCache(); }

    // Drops the references held by the autorelease pool. Retain counts are exact only once it is
    // known whether this has run.
    static void drainPool() { CCPoolManager::sharedPoolManager()->getCurReleasePool()->clear(); }

    // The dump goes to standard output, so it is captured there. Anything else printed during the
    // call would end up in the string too.
    static std::string dump() {
        testing::internal::CaptureStdout();
        cache()->dumpCachedTextureInfo();
        return testing::internal::GetCapturedStdout();
    }
};

// Records what the asynchronous loader delivers, and in which frame.
class Receiver : public CCObject {
public:
    // Called by the cache through a selector. A failed load arrives as null and is recorded like
    // any other delivery, so that entry n always answers delivery n.
    void loaded(CCObject* texture) {
        textures.push_back(static_cast<CCTexture2D*>(texture));
        frames.push_back(frame);
    }
    // Borrowed pointers: no reference is taken, so recording a texture does not disturb the retain
    // counts under test.
    std::vector<CCTexture2D*> textures;
    std::vector<int> frames;
    // Number of the current tick, advanced by runFramesUntil() and copied into frames on each
    // delivery.
    int frame = 0;
};

// Ticks the director's scheduler as frames until the receiver has `count` deliveries (bounded, so that a
// broken loader fails the test instead of hanging it).
void runFramesUntil(Receiver* receiver, size_t count) {
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    // With a sleep of at least a millisecond per round, the bound lets a slow loader have 20
    // seconds or more. Callers must still check the number of deliveries, since the loop may end
    // without reaching count.
    for (int i = 0; i < 20000 && receiver->textures.size() < count; ++i) {
        // Counted up before the update, so deliveries made during the first tick are stamped 1.
        ++receiver->frame;
        scheduler->update(1.0f / 60);
        // The pause gives the loader thread time to decode; it is skipped once everything has
        // arrived.
        if (receiver->textures.size() < count) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

TEST_F(TextureCacheTest, NamesThatResolveToOnePathShareOneTexture) {
    write("a.png", pngOf(2, 2));
    CCTexture2D* byName = cache()->addImage("a.png");
    ASSERT_NE(byName, nullptr);
    // The single reference is the cache's own. The caller gets a borrowed pointer and must retain
    // it to keep the texture beyond the cache.
    EXPECT_EQ(byName->retainCount(), 1u);
    EXPECT_EQ(cache()->addImage(path("a.png").c_str()), byName);
    EXPECT_EQ(cache()->textureForKey("a.png"), byName);
    EXPECT_EQ(cache()->textureForKey(path("a.png").c_str()), byName);

    // The directory name has a dot as well, so the path has more than one place where an extension
    // could seem to begin.
    write("sub/dir.v2/b.png", pngOf(3, 3));
    CCTexture2D* nested = cache()->addImage("sub/dir.v2/b.png");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(cache()->textureForKey(path("sub/dir.v2/b.png").c_str()), nested);

    EXPECT_EQ(cache()->addImage(nullptr), nullptr);
    EXPECT_EQ(cache()->addImage(""), nullptr);
    EXPECT_EQ(cache()->textureForKey(nullptr), nullptr);
}

TEST_F(TextureCacheTest, TheExtensionIsSearchedInALowerCasedCopy) {
    // The content tells the decoder the format; the name decides only which loader runs.
    write("upper.PNG", pngOf(1, 1));
    write("mixed.Png", pngOf(1, 1));
    // These bytes are a PNG in spite of the name, and the same goes for the file with no
    // extension. Both load here, while the asynchronous path answers a .tif name with null.
    write("tagged.tif", pngOf(1, 1));
    write("nothing", pngOf(1, 1));
    EXPECT_NE(cache()->addImage("upper.PNG"), nullptr);
    EXPECT_NE(cache()->addImage("mixed.Png"), nullptr);
    EXPECT_NE(cache()->addImage("tagged.tif"), nullptr);
    EXPECT_NE(cache()->addImage("nothing"), nullptr);
}

TEST_F(TextureCacheTest, FailuresReturnNullAndCacheNothing) {
    const int maxSize = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    // One pixel wider than GL allows and only one high, so the width alone causes the refusal.
    write("big.png", pngOf(static_cast<unsigned int>(maxSize) + 1, 1));
    // A PNG's signature and header chunk take 33 bytes, so 40 bytes keep a readable size but cut
    // off the image data. This fails later than text.png, which has no signature at all.
    write("broken.png", pngOf(4, 4).substr(0, 40));
    write("text.png", "not a picture at all");
    write("bad.pvr", "PVR? no");
    write("any.pkm", std::string(32, 'e'));
    for (const char* name : {"missing.png", "big.png", "broken.png", "text.png", "bad.pvr", "any.pkm"}) {
        EXPECT_EQ(cache()->addImage(name), nullptr) << name;
        EXPECT_EQ(cache()->textureForKey(name), nullptr) << name;
    }
    EXPECT_EQ(cache()->addETCImage("any.pkm"), nullptr);
    // Looking up each name could miss an entry stored under another key; the total of 0 textures
    // rules that out.
    EXPECT_EQ(dump(), "Engine: engine: CCTextureCache dumpDebugInfo: 0 textures, for 0 KB (0.00 MB)\n");
}

TEST_F(TextureCacheTest, PVRTexturesAreKeyedByTheFullPathLikeEveryOtherImage) {
    // Four bytes for each of the 2 x 2 pixels.
    std::string pixels(16, '\x40');
    write("a.pvr", texturetest::pvr2(2, 2, 0x12, 16, pixels));
    write("b.pvr", texturetest::pvr2(2, 2, 0x12, 16, pixels));
    CCTexture2D* pvr = cache()->addPVRImage("a.pvr");
    ASSERT_NE(pvr, nullptr);
    EXPECT_EQ(cache()->addPVRImage("a.pvr"), pvr);
    // Autoreleased: the pool holds the second reference until it drains.
    EXPECT_EQ(pvr->retainCount(), 2u);
    // One file, one texture, whichever loader or spelling comes first.
    EXPECT_EQ(cache()->textureForKey("a.pvr"), pvr);
    EXPECT_EQ(cache()->addImage("a.pvr"), pvr);
    EXPECT_EQ(cache()->addPVRImage(path("a.pvr").c_str()), pvr);
    // The reverse order for the second file: the general loader comes first and the PVR loader
    // must find its entry.
    CCTexture2D* b = cache()->addImage("b.pvr");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(cache()->addPVRImage("b.pvr"), b);
    EXPECT_NE(b, pvr);
    drainPool();
    EXPECT_EQ(pvr->retainCount(), 1u); // the cache's own reference
}

TEST_F(TextureCacheTest, RemoveUnusedTexturesKeepsWhatOthersHold) {
    write("used.png", pngOf(1, 1));
    write("unused.png", pngOf(1, 1));
    write("p.pvr", texturetest::pvr2(2, 2, 0x12, 16, std::string(16, '\x10')));
    CCTexture2D* used = cache()->addImage("used.png");
    // This makes two references, the test's and the cache's, which is what marks the texture as
    // used.
    used->retain();
    ASSERT_NE(cache()->addImage("unused.png"), nullptr);
    CCTexture2D* pvr = cache()->addPVRImage("p.pvr");
    ASSERT_NE(pvr, nullptr);

    // Drops textures whose only reference is the cache's. The PVR texture survives this round
    // because the pool still holds it, and goes in the second round after the drain.
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->textureForKey("used.png"), used);
    EXPECT_EQ(cache()->textureForKey("unused.png"), nullptr);
    EXPECT_EQ(cache()->addPVRImage("p.pvr"), pvr) << "kept while the pool holds it";

    drainPool();
    cache()->removeUnusedTextures();
    // The dump is searched by file name, which checks for the entry without loading the file again
    // as addPVRImage() would.
    const std::string remaining = dump();
    EXPECT_EQ(remaining.find("p.pvr"), std::string::npos);
    EXPECT_NE(remaining.find("used.png"), std::string::npos);

    // Gives up the cache's reference even though the texture is in use. The test's own reference
    // keeps the object alive until the release below.
    cache()->removeTexture(used);
    EXPECT_EQ(cache()->textureForKey("used.png"), nullptr);
    EXPECT_EQ(used->retainCount(), 1u);
    used->release();
    cache()->removeTexture(nullptr);
    cache()->removeTextureForKey(nullptr);
}

TEST_F(TextureCacheTest, AddUIImageCachesUnderTheKeyOrHandsOverTheOnlyReference) {
    RawImage* red = new RawImage(2, 2, true, 8, texturetest::Bytes(16, 0xFF));
    RawImage* tiny = new RawImage(1, 1, true, 8, texturetest::Bytes(4, 0x01));

    CCTexture2D* keyed = cache()->addUIImage(red, "key");
    ASSERT_NE(keyed, nullptr);
    // One reference is the cache's, the other the pool's.
    EXPECT_EQ(keyed->retainCount(), 2u);
    // An existing key wins: the new image is ignored, and the width is still 2 rather than the 1
    // of tiny.
    EXPECT_EQ(cache()->addUIImage(tiny, "key"), keyed);
    EXPECT_EQ(keyed->getPixelsWide(), 2u);
    EXPECT_EQ(cache()->textureForKey("key"), keyed);

    // Without a key nothing is cached, so the caller receives the only reference and has to
    // release it.
    CCTexture2D* owned = cache()->addUIImage(tiny, nullptr);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->retainCount(), 1u);
    owned->release();

    // No texture can be made: nothing is cached under the key.
    const int maxSize = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    // The buffer matches the size, 4 bytes per pixel. With a limit of 4096, for example, it is
    // 4097 pixels and 16388 bytes, so only the width can be at fault.
    RawImage* big = new RawImage(static_cast<unsigned short>(maxSize + 1), 1, true, 8,
                                 texturetest::Bytes(static_cast<size_t>(maxSize + 1) * 4, 0));
    EXPECT_EQ(cache()->addUIImage(big, "big"), nullptr);
    EXPECT_EQ(cache()->textureForKey("big"), nullptr);
    EXPECT_EQ(cache()->addUIImage(nullptr, "none"), nullptr);
    EXPECT_EQ(cache()->textureForKey("none"), nullptr);

    big->release();
    tiny->release();
    red->release();
    drainPool();
}

TEST_F(TextureCacheTest, DumpLogsOneLinePerTextureAndATotal) {
    write("wide.png", pngOf(64, 32));
    // The default format is global and is read when a texture is created. It must be set before
    // small.png is loaded and put back before wide.png, or both would be listed at the same depth.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);
    write("small.png", pngOf(16, 16));
    CCTexture2D* wide = cache()->addImage("small.png");
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888);
    // The first texture was received in wide; it moves to small before wide is reused for the
    // second.
    CCTexture2D* small = wide;
    wide = cache()->addImage("wide.png");
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(small, nullptr);

    // 16 x 16 x 16 bits = 512 bytes (0 KB); 64 x 32 x 32 bits = 8192 bytes (8 KB); 8704 bytes = 8 KB in all.
    const std::string expected =
        "Engine: engine: \"" + path("small.png") + "\" rc=1 id=" + std::to_string(small->getName()) +
        " 16 x 16 @ 16 bpp => 0 KB\n" + "Engine: engine: \"" + path("wide.png") +
        "\" rc=1 id=" + std::to_string(wide->getName()) + " 64 x 32 @ 32 bpp => 8 KB\n" +
        "Engine: engine: CCTextureCache dumpDebugInfo: 2 textures, for 8 KB (0.01 MB)\n";
    // The sizes are cut to whole KB, so the 8.5 KB total prints as 8, while the MB figure is
    // rounded to two places, 0.008 to 0.01. Each rc is 1 because addImage() leaves just the
    // cache's reference.
    EXPECT_EQ(dump(), expected);
}

TEST_F(TextureCacheTest, TenAsyncRequestsDeliverOneTexturePerFrameInOrder) {
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) {
        names.push_back("async" + std::to_string(i) + ".png");
        // The widths run from 1 to 10, so a delivered texture reveals which request it answers.
        write(names.back(), pngOf(static_cast<unsigned int>(i + 1), 1));
    }
    Receiver* receiver = new Receiver();
    CCTextureCache* textureCache = cache();
    EXPECT_EQ(textureCache->retainCount(), 1u);
    for (const std::string& name : names) {
        textureCache->addImageAsync(name.c_str(), receiver, callfuncO_selector(Receiver::loaded));
    }
    // Every request holds the target; the scheduler holds the cache.
    EXPECT_EQ(receiver->retainCount(), 11u);
    // Ten requests add a single reference, because the cache is scheduled once and not per
    // request.
    EXPECT_EQ(textureCache->retainCount(), 2u);
    EXPECT_EQ(textureCache->getAsyncRequestCount(), 10);

    runFramesUntil(receiver, 10);
    ASSERT_EQ(receiver->textures.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        ASSERT_NE(receiver->textures[i], nullptr);
        EXPECT_EQ(receiver->textures[i]->getPixelsWide(), i + 1) << "delivered in request order";
        EXPECT_EQ(textureCache->textureForKey(names[i].c_str()), receiver->textures[i]);
        if (i > 0) {
            // Strictly greater, so two deliveries in the same tick fail the test even when they
            // come in the right order.
            EXPECT_GT(receiver->frames[i], receiver->frames[i - 1]) << "one per frame";
        }
    }
    // All delivered: the targets are released and the per-frame callback is gone.
    EXPECT_EQ(receiver->retainCount(), 1u);
    EXPECT_EQ(textureCache->retainCount(), 1u);
    EXPECT_EQ(textureCache->getAsyncRequestCount(), 0);
    // One more tick after the last delivery shows that nothing is delivered twice.
    CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    EXPECT_EQ(receiver->textures.size(), 10u);
    receiver->release();
}

TEST_F(TextureCacheTest, FailedAsyncRequestsEndWithANullDelivery) {
    write("tagged.tif", pngOf(1, 1));
    write("mixed.Png", pngOf(1, 1));
    write("broken.png", "not a png");
    write("good.png", pngOf(3, 1));
    Receiver* receiver = new Receiver();
    // The loader's list is case-sensitive: ".tif" and ".Png" are not loaded asynchronously.
    for (const char* name : {"tagged.tif", "mixed.Png", "broken.png", "missing.png", "good.png"}) {
        cache()->addImageAsync(name, receiver, callfuncO_selector(Receiver::loaded));
    }
    // Names that cannot succeed hold the target too, 1 + 5 references, until their null delivery
    // releases it.
    EXPECT_EQ(receiver->retainCount(), 6u);
    runFramesUntil(receiver, 5);
    ASSERT_EQ(receiver->textures.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(receiver->textures[i], nullptr) << i;
    }
    ASSERT_NE(receiver->textures[4], nullptr);
    EXPECT_EQ(receiver->textures[4]->getPixelsWide(), 3u);
    EXPECT_EQ(cache()->textureForKey("tagged.tif"), nullptr);
    EXPECT_EQ(cache()->textureForKey("broken.png"), nullptr);
    EXPECT_EQ(receiver->retainCount(), 1u);
    EXPECT_EQ(cache()->retainCount(), 1u);
    EXPECT_EQ(cache()->getAsyncRequestCount(), 0);
    receiver->release();
}

TEST_F(TextureCacheTest, AsyncRequestForACachedTextureCallsBackAtOnce) {
    write("c.png", pngOf(2, 1));
    CCTexture2D* texture = cache()->addImage("c.png");
    ASSERT_NE(texture, nullptr);
    Receiver* receiver = new Receiver();
    cache()->addImageAsync("c.png", receiver, callfuncO_selector(Receiver::loaded));
    // No tick has run since the request, so the callback must have happened inside addImageAsync()
    // itself.
    ASSERT_EQ(receiver->textures.size(), 1u);
    EXPECT_EQ(receiver->textures[0], texture);
    EXPECT_EQ(receiver->retainCount(), 1u);
    EXPECT_EQ(cache()->retainCount(), 1u) << "nothing scheduled";
    // Without a target or selector nothing is called, and nothing breaks.
    cache()->addImageAsync("c.png", nullptr, nullptr);
    receiver->release();
}

TEST_F(TextureCacheTest, DestroyingTheCacheJoinsTheLoaderAndReleasesPendingTargets) {
    for (int i = 0; i < 6; ++i) {
        write("p" + std::to_string(i) + ".png", pngOf(64, 64));
    }
    Receiver* receiver = new Receiver();
    CCTextureCache* textureCache = cache();
    for (int i = 0; i < 6; ++i) {
        // The name is a temporary string that dies at the end of this statement, so its pointer is
        // good only for the duration of the call.
        textureCache->addImageAsync(("p" + std::to_string(i) + ".png").c_str(), receiver,
                                    callfuncO_selector(Receiver::loaded));
    }
    EXPECT_EQ(receiver->retainCount(), 7u);
    // The director goes away first in a shutdown: its scheduler lets go of the cache, then the cache is
    // purged while the loader may still be decoding.
    CCDirector::sharedDirector()->getScheduler()->unscheduleAll();
    CCTextureCache::purgeSharedTextureCache();
    // No tick ran between the requests and the purge, so nothing was delivered, yet all six
    // references to the receiver have been given back.
    EXPECT_TRUE(receiver->textures.empty());
    EXPECT_EQ(receiver->retainCount(), 1u);
    receiver->release();

    // A new cache starts its own loader.
    write("after.png", pngOf(5, 1));
    Receiver* later = new Receiver();
    cache()->addImageAsync("after.png", later, callfuncO_selector(Receiver::loaded));
    runFramesUntil(later, 1);
    ASSERT_EQ(later->textures.size(), 1u);
    ASSERT_NE(later->textures[0], nullptr);
    EXPECT_EQ(later->textures[0]->getPixelsWide(), 5u);
    later->release();
}

TEST_F(TextureCacheTest, PurgedCacheStillDeliversWhatItOwes) {
    write("owed.png", pngOf(4, 1));
    Receiver* receiver = new Receiver();
    CCTextureCache* old = cache();
    old->addImageAsync("owed.png", receiver, callfuncO_selector(Receiver::loaded));
    // The scheduler keeps the old cache alive until its request is delivered.
    CCTextureCache::purgeSharedTextureCache();
    // The old cache is still allocated, so the new one cannot have the same address.
    EXPECT_NE(cache(), old);
    // The tick reaches the old cache through the scheduler, although it is no longer the shared
    // one.
    runFramesUntil(receiver, 1);
    ASSERT_EQ(receiver->textures.size(), 1u);
    ASSERT_NE(receiver->textures[0], nullptr);
    EXPECT_EQ(receiver->textures[0]->getPixelsWide(), 4u);
    EXPECT_EQ(receiver->retainCount(), 1u);
    receiver->release();
}

} // namespace
