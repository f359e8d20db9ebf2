/*
 * Builds plist text in code, writes it to the resource folder, loads it through the shared
 * animation cache and checks the animations that come out. Each frame of the test sheet carries
 * its identity in its x origin, which names() turns back into digits, so a frame sequence can be
 * compared as a short string. Format 1 files need their sprite frames loaded beforehand, while
 * format 2 files can name the sheets to load themselves. The caches are shared objects that
 * outlive a single load, so loops that reuse a name clear it first. The last test goes beyond the
 * data and plays a loaded animation on a drawn sprite, comparing pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "actions/CCActionAnimate.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "support/sprite_test_support.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace engine;
using namespace spritetest;
using spritetest::pl::array;
using spritetest::pl::boolean;
using spritetest::pl::dict;
using spritetest::pl::doc;
using spritetest::pl::entry;
using spritetest::pl::integer;
using spritetest::pl::real;
using spritetest::pl::str;

namespace {

// Frames "a" to "d", 8 pixels wide each, on a 32 x 8 sheet.
std::string frameSheet() {
    std::string frames;
    const char* names[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) {
        // The rect's x origin is the frame's index times 8: "c" is index 2 and gets
        // {{16,0},{8,8}}. names() depends on this spacing.
        frames += entry(names[i], dict(entry("frame", str("{{" + std::to_string(i * 8) + ",0},{8,8}}"))));
    }
    // The metadata gives no texture name, so the image has to be found from the plist's own name.
    // That is why the fixture writes frames.png next to frames.plist.
    return doc(dict(entry("frames", dict(frames)) + entry("metadata", dict(entry("format", integer(2))))));
}

// Spells an animation's frames as digits by dividing each rect's x origin by the 8 pixel frame
// width: "a" gives 0 and "d", at x = 24, gives 3, so "013" reads a, b, d. It holds only for frames
// cut from frameSheet().
std::string names(CCAnimation* animation) {
    std::string out;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(animation->getFrames(), object) {
        CCSpriteFrame* frame = static_cast<CCAnimationFrame*>(object)->getSpriteFrame();
        out += std::to_string(static_cast<int>(frame->getRect().origin.x / 8));
    }
    return out;
}

// Puts the sheet on disk but does not load it: each test decides whether the frames come from an
// explicit call or from the animation plist. Both cache pointers are borrowed from the shared
// instances and are not released here.
class AnimationCacheTest : public ResourceGLTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the writes below go through the resource folder
        // it provides.
        ResourceGLTest::SetUp();
        res->write("anims/frames.png", png(quadrants(32, 8)));
        res->write("anims/frames.plist", frameSheet());
        cache = CCAnimationCache::sharedAnimationCache();
        frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    }

    CCAnimationCache* cache = nullptr;
    CCSpriteFrameCache* frames = nullptr;
};

TEST_F(AnimationCacheTest, Format1LoadsFrameNamesWithOneUnitEachAndTheDelay) {
    // Format 1 names its frames but not its sheets, so the frames must already be in the sprite
    // frame cache when the animation file is read.
    frames->addSpriteFramesWithFile("anims/frames.plist");
    // There is no "properties" entry, which makes this a format 1 file. "walk" has one unknown
    // name among four, "ghost" has nothing but unknown names, and "empty" has no frame list at
    // all.
    res->write(
        "walk.plist",
        doc(dict(
            entry("animations",
                  dict(entry("walk", dict(entry("frames", array(str("a") + str("b") + str("zz") + str("d"))) +
                                          entry("delay", real("0.2")))) +
                       entry("ghost",
                             dict(entry("frames", array(str("x") + str("y"))) + entry("delay", real("1")))) +
                       entry("empty", dict(entry("delay", real("1")))))))));
    cache->addAnimationsWithFile("walk.plist");

    CCAnimation* walk = cache->animationByName("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(names(walk), "013") << "unknown names are skipped";
    EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 0.2f);
    // Three of the four names resolve at one unit each, so the total is 3 units, and 3 x 0.2 s
    // gives the 0.6 s duration below. The skipped name adds no time.
    EXPECT_FLOAT_EQ(walk->getTotalDelayUnits(), 3.0f);
    EXPECT_FLOAT_EQ(walk->getDuration(), 0.6f);
    // The file sets neither a loop count nor a restore flag, so these are the values a format 1
    // animation gets: play once and keep the last frame.
    EXPECT_EQ(walk->getLoops(), 1u);
    EXPECT_FALSE(walk->getRestoreOriginalFrame());
    EXPECT_EQ(cache->animationByName("ghost"), nullptr) << "no frame found: not added";
    EXPECT_EQ(cache->animationByName("empty"), nullptr);
}

// The sheet is deliberately not loaded beforehand; the frames can only come from the
// "spritesheets" list inside the plist.
TEST_F(AnimationCacheTest, Format2LoadsItsSheetsRelativeToThePlistWithUnitsLoopsAndNotifications) {
    // Builds one format 2 frame dictionary. The extra text goes in as it is after the two fixed
    // entries, so it must be a complete key and value or nothing.
    auto frame = [](const char* name, const char* units, const std::string& extra = "") {
        return dict(entry("spriteframe", str(name)) + entry("delayUnits", real(units)) + extra);
    };
    // The units of the resolved frames are 1 for "a" and 2 for "b". "zz" is not on the sheet, so
    // it adds neither a frame nor its unit: the total is 3 units, and 3 x 0.1 s gives 0.3 s.
    const std::string runText = dict(
        entry("frames", array(frame("a", "1") +
                              frame("b", "2", entry("notification", dict(entry("sound", str("step.wav"))))) +
                              frame("zz", "1"))) +
        entry("delayPerUnit", real("0.1")) + entry("loops", integer(3)) +
        entry("restoreOriginalFrame", boolean(true)));
    // Its single frame name is unknown and its loop count is an explicit zero, which must be
    // stored as 0 and not replaced by a default.
    const std::string lostText = dict(entry("frames", array(frame("q", "1"))) + entry("loops", integer(0)));
    const std::string onceText = dict(entry("frames", array()) + entry("loops", str("")));
    // The sheet is named without its folder. It is found only if the name is resolved against the
    // folder of run.plist, hence the full "anims/frames.plist" in the check below.
    const std::string properties =
        dict(entry("format", integer(2)) + entry("spritesheets", array(str("frames.plist"))));
    res->write("anims/run.plist",
               doc(dict(entry("properties", properties) +
                        entry("animations", dict(entry("run", runText) + entry("lost", lostText) +
                                                 entry("once", onceText))))));
    cache->addAnimationsWithFile("anims/run.plist");

    EXPECT_TRUE(frames->isLoadedFile("anims/frames.plist")) << "the sheet named beside the plist was loaded";
    CCAnimation* run = cache->animationByName("run");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(names(run), "01");
    EXPECT_FLOAT_EQ(run->getTotalDelayUnits(), 3.0f);
    EXPECT_FLOAT_EQ(run->getDuration(), 0.3f);
    EXPECT_EQ(run->getLoops(), 3u);
    EXPECT_TRUE(run->getRestoreOriginalFrame());
    // Index 1 is "b", the one frame written with a notification; that dictionary comes back as the
    // frame's user info.
    CCAnimationFrame* second = static_cast<CCAnimationFrame*>(run->getFrames()->objectAtIndex(1));
    EXPECT_FLOAT_EQ(second->getDelayUnits(), 2.0f);
    ASSERT_NE(second->getUserInfo(), nullptr);
    EXPECT_STREQ(second->getUserInfo()->valueForKey("sound")->getCString(), "step.wav");

    CCAnimation* lost = cache->animationByName("lost");
    ASSERT_NE(lost, nullptr) << "format 2 adds an animation even without frames";
    EXPECT_EQ(lost->getFrames()->count(), 0u);
    EXPECT_FLOAT_EQ(lost->getTotalDelayUnits(), 0.0f);
    EXPECT_EQ(lost->getLoops(), 0u);
    ASSERT_NE(cache->animationByName("once"), nullptr);
    EXPECT_EQ(cache->animationByName("once")->getLoops(), 1u) << "empty loops plays once";
}

// Loop counts and formats past what their fields hold: loops read as their 32-bit pattern (a negative
// count is billions of loops, for ever as an author writing -1 means) and hold past that range where they
// stay large; a format past int's range is no known format.
TEST_F(AnimationCacheTest, LoopCountsAndFormatsPastTheirFields) {
    // Each row is one format and loops pair. 4294967295 is the largest unsigned 32-bit value, so
    // 4294967296 holds there. On the negative side -1 wraps to 4294967295 and -2 to 4294967294,
    // down to -2147483648, which wraps to 2147483648; anything lower holds at that figure. Text is
    // read as a whole number up to the first character that does not fit: "1e30" gives 1 and "nan"
    // gives 0.
    const struct {
        // The two refused formats are chosen for their low 32 bits: 4294967298 is 2^32 + 2 and
        // -4294967294 is -2^32 + 2. A reader that simply cut the value to an int would see 2 in
        // both and accept the file.
        const char* format;
        std::string loops; // the loops value's element
        bool added;
        // Compared only when the animation was added; rows that expect a refusal carry 0 as
        // filler.
        unsigned int expected;
    } cases[] = {
        {"2", str("3"), true, 3u},
        {"2", str("4294967295"), true, 4294967295u},
        {"2", str("4294967296"), true, 4294967295u},
        {"2", str("99999999999999999999"), true, 4294967295u},
        {"2", str("-1"), true, 4294967295u},
        {"2", integer(-1), true, 4294967295u},
        {"2", integer(-2), true, 4294967294u},
        {"2", integer(2147483648L), true, 2147483648u},
        {"2", integer(-2147483648L), true, 2147483648u},
        {"2", str("-2147483649"), true, 2147483648u},
        {"2", integer(-4294967296L), true, 2147483648u},
        {"2", str("1e30"), true, 1u},
        {"2", str("nan"), true, 0u},
        {"2", str("+7"), true, 7u},
        {"4294967298", str("3"), false, 0u},
        {"-4294967294", str("3"), false, 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("format ") + c.format + ", loops " + c.loops);
        // The cache keeps "x" from the row before. Without this removal a refused format would
        // still find the old animation.
        cache->removeAnimationByName("x");
        res->write("loops.plist",
                   doc(dict(entry("properties", dict(entry("format", str(c.format)))) +
                            entry("animations", dict(entry("x", dict(entry("frames", array()) +
                                                                     entry("loops", c.loops))))))));
        // Output printed during the load is swallowed. Google Test allows one stdout capture at a
        // time, so it is closed again before the assertion below, which can leave the test early.
        testing::internal::CaptureStdout();
        cache->addAnimationsWithFile("loops.plist");
        testing::internal::GetCapturedStdout();
        CCAnimation* x = cache->animationByName("x");
        ASSERT_EQ(x != nullptr, c.added);
        if (x) {
            EXPECT_EQ(x->getLoops(), c.expected);
        }
    }
}

// A file without any properties is read as format 1, but a properties dictionary that lacks a
// format is a different case: its sheets are loaded and its animations are not.
TEST_F(AnimationCacheTest, PropertiesWithoutFormatLoadSheetsButNoAnimations) {
    res->write("anims/noformat.plist",
               doc(dict(entry("properties", dict(entry("spritesheets", array(str("frames.plist"))))) +
                        entry("animations", dict(entry("x", dict(entry("frames", array(str("a"))))))))));
    cache->addAnimationsWithFile("anims/noformat.plist");
    EXPECT_EQ(cache->animationByName("x"), nullptr);
    // "a" being cached shows that the sheet did load, so the missing animation is not explained by
    // a missing frame.
    EXPECT_NE(frames->spriteFrameByName("a"), nullptr);

    // Built in code, without a plist: sheet names are taken as they are.
    frames->removeSpriteFrames();
    CCDictionary* d = CCDictionary::create();
    CCDictionary* properties = CCDictionary::create();
    properties->setObject(CCString::create("2"), "format");
    CCArray* sheets = CCArray::create();
    // With no plist there is no folder to resolve against, so the sheet is given by its path from
    // the resource root, unlike the bare "frames.plist" above.
    sheets->addObject(CCString::create("anims/frames.plist"));
    properties->setObject(sheets, "spritesheets");
    d->setObject(properties, "properties");
    d->setObject(CCDictionary::create(), "animations");
    // The null second argument stands for "no plist path".
    cache->addAnimationsWithDictionary(d, nullptr);
    EXPECT_TRUE(frames->isLoadedFile("anims/frames.plist"));
}

TEST_F(AnimationCacheTest, SheetNamesThatLeaveTheResourceFoldersAreRefused) {
    // The sheet and its image really exist outside the resource folder. A missing frame below
    // therefore means the name was refused, not that the file could not be found.
    res->writeOutside("outside.png", png(quadrants(32, 8)));
    res->writeOutside("outside.plist", frameSheet());
    // Three routes to the same place: climbing out relative to the plist's folder, climbing out
    // from a path built by res->res(), and climbing out after first stepping into a folder "x".
    for (const std::string& name : {std::string("../../outside.plist"), res->res("../outside.plist"),
                                    std::string("x/../../../outside.plist")}) {
        SCOPED_TRACE(name);
        // Each pass starts without cached frames, so "a" can be found only if this pass's sheet
        // was loaded.
        frames->removeSpriteFrames();
        res->write("anims/evil.plist",
                   doc(dict(entry("properties", dict(entry("format", integer(1)) +
                                                     entry("spritesheets", array(str(name))))) +
                            entry("animations", dict(entry("x", dict(entry("frames", array(str("a"))))))))));
        cache->addAnimationsWithFile("anims/evil.plist");
        EXPECT_EQ(frames->spriteFrameByName("a"), nullptr);
        // "x" uses nothing but "a". In format 1 an animation with no resolved frame is not added,
        // so refusing the sheet also drops the animation.
        EXPECT_EQ(cache->animationByName("x"), nullptr);
    }
}

// Builds animations directly, without plists, and pins down what is shared and what is duplicated
// when they are created and copied, then how the cache replaces and removes them.
TEST_F(AnimationCacheTest, AnimationObjects) {
    frames->addSpriteFramesWithFile("anims/frames.plist");
    // The trailing nullptr ends the variable argument list; without it create() would read past
    // the last frame.
    CCArray* spriteFrames =
        CCArray::create(frames->spriteFrameByName("a"), frames->spriteFrameByName("b"), nullptr);
    CCAnimation* simple = CCAnimation::createWithSpriteFrames(spriteFrames, 0.5f);
    EXPECT_EQ(names(simple), "01");
    // Frames given as plain sprite frames count one unit each: 2 x 0.5 s = 1 s.
    EXPECT_FLOAT_EQ(simple->getDuration(), 1.0f);
    EXPECT_EQ(CCAnimation::createWithSpriteFrames(nullptr, 1)->getFrames()->count(), 0u);

    CCArray* animationFrames = CCArray::create();
    const float units[] = {1, 2, 3};
    for (float u : units) {
        // new hands over one reference and the array takes its own, so the release below leaves
        // the array as the owner. The units 1, 2 and 3 add up to 6, and at 0.1 s per unit the
        // animation lasts 0.6 s.
        CCAnimationFrame* f = new CCAnimationFrame();
        f->initWithSpriteFrame(frames->spriteFrameByName("c"), u, nullptr);
        animationFrames->addObject(f);
        f->release();
    }
    CCAnimation* animation = CCAnimation::create(animationFrames, 0.1f, 2);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.6f);
    EXPECT_EQ(animation->getLoops(), 2u);
    // The animation keeps its own array but the same frame objects. Adding to the caller's array
    // later does not lengthen the animation, whereas changing a frame shows through both.
    EXPECT_NE(animation->getFrames(), animationFrames);
    EXPECT_EQ(animation->getFrames()->objectAtIndex(0), animationFrames->objectAtIndex(0));

    // Set before copying because a fresh animation has this flag off; only a copied value can make
    // the check on the copy pass.
    animation->setRestoreOriginalFrame(true);
    // copy() returns an object the caller owns, so it needs the matching release below.
    CCAnimation* copy = static_cast<CCAnimation*>(animation->copy());
    EXPECT_NE(copy->getFrames(), animation->getFrames()) << "a new frames array...";
    EXPECT_EQ(copy->getFrames()->objectAtIndex(2), animation->getFrames()->objectAtIndex(2))
        << "...of the same frames";
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(copy->getTotalDelayUnits(), 6.0f);
    copy->release();

    // Copying a single frame goes deeper than copying an animation: the sprite frame is duplicated
    // too, giving another pointer with an equal rect. The unit count of 2 comes along.
    CCAnimationFrame* frameCopy = static_cast<CCAnimationFrame*>(
        static_cast<CCAnimationFrame*>(animationFrames->objectAtIndex(1))->copy());
    EXPECT_NE(frameCopy->getSpriteFrame(), frames->spriteFrameByName("c"));
    EXPECT_TRUE(frameCopy->getSpriteFrame()->getRect().equals(frames->spriteFrameByName("c")->getRect()));
    EXPECT_FLOAT_EQ(frameCopy->getDelayUnits(), 2.0f);
    frameCopy->release();

    CCAnimation* built = CCAnimation::create();
    // An image that cannot be loaded adds no frame and no unit.
    built->addSpriteFrameWithFileName("nothing.png");
    EXPECT_EQ(built->getFrames()->count(), 0u);
    // An image file becomes one frame covering the whole texture, here all 32 pixels of width and
    // not a single 8 pixel cell.
    built->addSpriteFrameWithFileName("anims/frames.png");
    ASSERT_EQ(built->getFrames()->count(), 1u);
    CCSpriteFrame* whole =
        static_cast<CCAnimationFrame*>(built->getFrames()->objectAtIndex(0))->getSpriteFrame();
    EXPECT_FLOAT_EQ(whole->getRect().size.width, 32.0f);
    built->addSpriteFrameWithTexture(whole->getTexture(), CCRect(0, 0, 4, 4));
    // One unit from the file and one from the texture rect; the failed "nothing.png" left no trace
    // in the total.
    EXPECT_FLOAT_EQ(built->getTotalDelayUnits(), 2.0f);

    cache->addAnimation(built, "built");
    cache->addAnimation(simple, "built");
    EXPECT_EQ(cache->animationByName("built"), simple) << "replaced";
    // Removal accepts a null name, and so does lookup, which answers null.
    cache->removeAnimationByName(nullptr);
    cache->removeAnimationByName("built");
    EXPECT_EQ(cache->animationByName("built"), nullptr);
    EXPECT_EQ(cache->animationByName(nullptr), nullptr);
}

TEST_F(AnimationCacheTest, SpriteShowsAFrameOfANamedAnimation) {
    frames->addSpriteFramesWithFile("anims/frames.plist");
    CCArray* spriteFrames =
        CCArray::create(frames->spriteFrameByName("a"), frames->spriteFrameByName("c"), nullptr);
    // The animation's index 1 is "c", while the sheet's second frame is "b". Seeing "c" below
    // proves that the index counts the animation's frames.
    cache->addAnimation(CCAnimation::createWithSpriteFrames(spriteFrames, 0.1f), "ac");
    // Starts on "b", which is not in the animation, so a display call that did nothing would be
    // noticed.
    CCSprite* sprite = CCSprite::createWithSpriteFrameName("b");
    ASSERT_NE(sprite, nullptr);
    sprite->setDisplayFrameWithAnimationName("ac", 1);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames->spriteFrameByName("c")));
    // The valid indices are 0 and 1: -1 and 2 are the nearest values outside them and 1000 lies
    // far beyond. The sprite has to stay on "c".
    for (int index : {-1, 2, 1000}) {
        sprite->setDisplayFrameWithAnimationName("ac", index);
        EXPECT_TRUE(sprite->isFrameDisplayed(frames->spriteFrameByName("c")))
            << "index " << index << " is refused";
    }
    // An unknown name and a null name also leave the displayed frame alone.
    sprite->setDisplayFrameWithAnimationName("missing", 0);
    sprite->setDisplayFrameWithAnimationName(nullptr, 0);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames->spriteFrameByName("c")));
}

// Animation files are outside data: none of these may crash.
TEST_F(AnimationCacheTest, MalformedAnimationFilesTable) {
    // Loaded up front so that rows which do name "a" can resolve it; a count of 0 then comes from
    // the malformed part and not from missing frames.
    frames->addSpriteFramesWithFile("anims/frames.plist");
    // Alternates between two names that both exist, so none may be skipped and the count must be
    // exactly 20000.
    std::string manyNames;
    for (int i = 0; i < 20000; ++i) {
        manyNames += str(i % 2 ? "a" : "b");
    }
    // A well-formed format 1 file, used as the source of the "truncated" row, which cuts its last
    // 30 characters.
    const std::string good = doc(dict(entry(
        "animations", dict(entry("x", dict(entry("frames", array(str("a"))) + entry("delay", real("1"))))))));
    // Wraps the given animations in a file marked as format 2.
    auto v2 = [](const std::string& animations) {
        return doc(dict(entry("properties", dict(entry("format", integer(2)))) +
                        entry("animations", dict(animations))));
    };
    // Entries of the wrong kind are skipped one by one, so a file can still yield its good parts:
    // a dictionary, an array and "a" in one list give a single frame. Properties of the wrong kind
    // count as absent, which means format 1. In format 2 the animation is added even when all its
    // frames are skipped, hence 1 and 0. The "binary" text passes its length of 12 because it
    // begins with a zero byte, which would otherwise end the string at once.
    const struct {
        const char* what;
        std::string text;
        int animations; // animations named "x" expected (0 or 1)
        int frameCount; // its frames, when present
    } cases[] = {
        {"empty", "", 0, 0},
        {"truncated", good.substr(0, good.size() - 30), 0, 0},
        {"binary", std::string("\0\1\2\3bplist00", 12), 0, 0},
        {"root array", doc(array(dict())), 0, 0},
        {"animations is a string", doc(dict(entry("animations", str("x")))), 0, 0},
        {"animation is an array", doc(dict(entry("animations", dict(entry("x", array(str("a"))))))), 0, 0},
        {"frames is a string",
         doc(dict(entry("animations", dict(entry("x", dict(entry("frames", str("a")))))))), 0, 0},
        {"frame names of other kinds",
         doc(dict(entry("animations",
                        dict(entry("x", dict(entry("frames", array(dict() + array() + str("a"))))))))),
         1, 1},
        {"format 3",
         doc(dict(entry("properties", dict(entry("format", integer(3)))) + entry("animations", dict()))), 0,
         0},
        {"properties is an array",
         doc(dict(entry("properties", array()) +
                  entry("animations", dict(entry("x", dict(entry("frames", array(str("a"))))))))),
         1, 1},
        {"spritesheets is a dict",
         doc(dict(entry("properties", dict(entry("format", integer(1)) + entry("spritesheets", dict()))) +
                  entry("animations", dict()))),
         0, 0},
        {"spritesheets of other kinds",
         doc(dict(entry("properties",
                        dict(entry("format", integer(1)) +
                             entry("spritesheets", array(dict() + str("") + str("missing.plist"))))) +
                  entry("animations", dict()))),
         0, 0},
        {"format 2 frames that are strings",
         v2(entry("x", dict(entry("frames", array(str("a") + dict(entry("spriteframe", dict()))))))), 1, 0},
        {"format 2 odd values",
         v2(entry("x", dict(entry("frames", array(dict(entry("spriteframe", str("a")) +
                                                       entry("delayUnits", str("nan")) +
                                                       entry("notification", str("n"))))) +
                            entry("loops", str("-7")) + entry("delayPerUnit", array()) +
                            entry("restoreOriginalFrame", dict())))),
         1, 1},
        {"20000 frames",
         doc(dict(entry("animations", dict(entry("x", dict(entry("frames", array(manyNames)))))))), 1, 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the result of the previous row, since the name and the cache are the same for all
        // rows.
        cache->removeAnimationByName("x");
        res->write("bad.plist", c.text);
        cache->addAnimationsWithFile("bad.plist");
        CCAnimation* x = cache->animationByName("x");
        EXPECT_EQ(x != nullptr, c.animations == 1);
        if (x) {
            EXPECT_EQ(static_cast<int>(x->getFrames()->count()), c.frameCount);
        }
    }
    // A missing file, a null path and a null dictionary have no result to check; the calls only
    // have to return.
    cache->addAnimationsWithFile("no-such-file.plist");
    cache->addAnimationsWithFile(nullptr);
    cache->addAnimationsWithDictionary(nullptr, nullptr);
}

// A frame animation loaded from a file plays on a drawn sprite and puts the original frame back.
class AnimationSceneTest : public SpriteSceneTest {};

TEST_F(AnimationSceneTest, FileAnimationPlaysAndRestoresTheOriginalFrame) {
    write("anims/frames.png", png(quadrants(32, 8))); // a and b: red over blue; c and d: green over white
    write("anims/frames.plist", frameSheet());
    auto frame2 = [](const char* name) {
        return dict(entry("spriteframe", str(name)) + entry("delayUnits", real("1")));
    };
    // Both frames last one unit of 0.5 s. The restore flag is on, which the final checks after
    // stop() depend on.
    write("anims/glow.plist",
          doc(dict(
              entry("properties",
                    dict(entry("format", integer(2)) + entry("spritesheets", array(str("frames.plist"))))) +
              entry("animations", dict(entry("glow", dict(entry("frames", array(frame2("c") + frame2("d"))) +
                                                          entry("delayPerUnit", real("0.5")) +
                                                          entry("restoreOriginalFrame", boolean(true)))))))));
    CCAnimationCache::sharedAnimationCache()->addAnimationsWithFile("anims/glow.plist");
    CCAnimation* glow = CCAnimationCache::sharedAnimationCache()->animationByName("glow");
    ASSERT_NE(glow, nullptr);

    // Has to follow the animation load: "a" reaches the sprite frame cache through the sheet that
    // glow.plist names.
    CCSprite* sprite = CCSprite::createWithSpriteFrameName("a");
    ASSERT_NE(sprite, nullptr);
    sprite->setScale(4);
    sprite->setPosition(ccp(100, 100)); // 32 x 32 on screen: top half at y 100..116
    scene->addChild(sprite);
    frame();
    // The sprite covers y 84 to 116 around its centre at 100, so 108 and 92 are the middles of its
    // upper and lower halves.
    EXPECT_EQ(at(100, 108), kRed);
    EXPECT_EQ(at(100, 92), kBlue);

    CCAnimate* animate = CCAnimate::create(glow);
    ASSERT_NE(animate, nullptr);
    animate->retain(); // driven by hand across frames that drain the pool
    // Two frames of one unit at 0.5 s, played once: 2 x 0.5 = 1 s.
    EXPECT_FLOAT_EQ(animate->getDuration(), 1.0f);
    // Must come before any update(): it gives the action its sprite, and the frame shown at this
    // moment, "a", is the one stop() brings back.
    animate->startWithTarget(sprite);
    // update() takes a fraction of the action, not seconds. With two equal frames "c" covers the
    // first half, so 0.25 falls inside it.
    animate->update(0.25f);
    EXPECT_TRUE(
        sprite->isFrameDisplayed(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("c")));
    frame();
    EXPECT_EQ(at(100, 108), kGreen);
    EXPECT_EQ(at(100, 92), kWhite);

    // The end of the action shows the last frame. "d" has the same colours as "c", so the frame is
    // checked by identity and not by pixels.
    animate->update(1.0f);
    EXPECT_TRUE(
        sprite->isFrameDisplayed(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("d")));
    animate->stop();
    EXPECT_TRUE(
        sprite->isFrameDisplayed(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("a")));
    frame();
    EXPECT_EQ(at(100, 108), kRed);
    EXPECT_EQ(at(100, 92), kBlue);
    // Balances the retain above.
    animate->release();
}

} // namespace
