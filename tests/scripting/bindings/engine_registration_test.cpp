// The engine module's registration watched as it runs: the order its classes are registered in and the
// base each is registered with, against the module's class order.

#include <gtest/gtest.h>

#include <lua.hpp>
#include <tolua++.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bindings/extensions/network/tolua_websocket.h"
#include "bindings/extensions/node_graph/tolua_ccb.h"
#include "bindings/extensions/tolua_editor.h"
#include "bindings/tolua_engine.h"
#include "bindings/tolua_game.h"

namespace {

// The same shape serves an expected row and a recorded one, so orderFaults and the tests can
// compare the two field by field. Both fields own their text, which lets a recorded entry outlive
// the Lua state and the pointers it was built from.
struct ClassEntry {
    // The name scripts see: the wrapper fills it from the registration's Lua name, not from the
    // C++ type name passed beside it.
    std::string name;
    std::string base; // "" for none
};

// Every class of the module in registration order, with its registered base. A class that is not bound
// yet is simply not registered; one that is must stand in its place here.
const std::vector<ClassEntry> kModuleOrder = {
    {"kmMat4", ""},
    {"ccColor3B", ""},
    {"ccColor4B", ""},
    {"ccColor4F", ""},
    {"ccVertex2F", ""},
    {"ccVertex3F", ""},
    {"ccTex2F", ""},
    {"ccPointSprite", ""},
    {"ccQuad2", ""},
    {"ccQuad3", ""},
    {"ccV2F_C4B_T2F", ""},
    {"ccV2F_C4F_T2F", ""},
    {"ccV3F_C4B_T2F", ""},
    {"ccV2F_C4B_T2F_Quad", ""},
    {"ccV3F_C4B_T2F_Quad", ""},
    {"ccV2F_C4F_T2F_Quad", ""},
    {"ccBlendFunc", ""},
    {"ccT2F_Quad", ""},
    {"ccAnimationFrameData", ""},
    {"CCObject", ""},
    {"CCPoint", ""},
    {"CCSize", ""},
    {"CCRect", ""},
    {"CCArray", "CCObject"},
    {"CCDictionary", "CCObject"},
    {"CCString", "CCObject"},
    {"CCEGLViewProtocol", ""},
    {"CCEGLView", "CCEGLViewProtocol"},
    {"CCRGBAProtocol", ""},
    {"CCFileUtils", ""},
    {"CCAffineTransform", ""},
    {"CCApplication", ""},
    {"CCTouchDispatcher", "CCObject"},
    {"CCDirector", "CCObject"},
    {"CCUserDefault", ""},
    {"CCNotificationCenter", "CCObject"},
    {"CCImage", "CCObject"},
    {"CCNode", "CCObject"},
    {"CCNodeRGBA", "CCNode"},
    {"ccTexParams", ""},
    {"CCTexture2D", "CCObject"},
    {"CCTextureAtlas", "CCObject"},
    {"CCTextureCache", "CCObject"},
    {"CCRenderTexture", "CCNode"},
    {"CCSprite", "CCNodeRGBA"},
    {"CCSpriteBatchNode", "CCNode"},
    {"CCSpriteFrame", "CCObject"},
    {"CCSpriteFrameCache", "CCObject"},
    {"CCLayer", "CCNode"},
    {"CCLayerRGBA", "CCLayer"},
    {"CCLayerColor", "CCLayerRGBA"},
    {"CCLayerGradient", "CCLayerColor"},
    {"CCLayerMultiplex", "CCLayer"},
    {"CCScene", "CCNode"},
    {"CCTransitionScene", "CCScene"},
    {"CCTransitionSceneOriented", "CCScene"},
    {"CCTransitionRotoZoom", "CCScene"},
    {"CCTransitionJumpZoom", "CCScene"},
    {"CCTransitionMoveInL", "CCScene"},
    {"CCTransitionMoveInR", "CCScene"},
    {"CCTransitionMoveInT", "CCScene"},
    {"CCTransitionMoveInB", "CCScene"},
    {"CCTransitionSlideInL", "CCScene"},
    {"CCTransitionSlideInR", "CCScene"},
    {"CCTransitionSlideInB", "CCScene"},
    {"CCTransitionSlideInT", "CCScene"},
    {"CCTransitionShrinkGrow", "CCScene"},
    {"CCTransitionFlipX", "CCScene"},
    {"CCTransitionFlipY", "CCScene"},
    {"CCTransitionFlipAngular", "CCScene"},
    {"CCTransitionZoomFlipX", "CCScene"},
    {"CCTransitionZoomFlipY", "CCScene"},
    {"CCTransitionZoomFlipAngular", "CCScene"},
    {"CCTransitionFade", "CCScene"},
    {"CCTransitionCrossFade", "CCScene"},
    {"CCTransitionTurnOffTiles", "CCScene"},
    {"CCTransitionSplitCols", "CCScene"},
    {"CCTransitionSplitRows", "CCScene"},
    {"CCTransitionFadeTR", "CCScene"},
    {"CCTransitionFadeBL", "CCScene"},
    {"CCTransitionFadeUp", "CCScene"},
    {"CCTransitionFadeDown", "CCScene"},
    {"CCTransitionProgressRadialCCW", "CCScene"},
    {"CCTransitionProgressRadialCW", "CCScene"},
    {"CCTransitionPageTurn", "CCScene"},
    {"CCTransitionProgress", "CCTransitionScene"},
    {"CCTransitionProgressHorizontal", "CCTransitionProgress"},
    {"CCTransitionProgressVertical", "CCTransitionProgress"},
    {"CCTransitionProgressInOut", "CCTransitionProgress"},
    {"CCTransitionProgressOutIn", "CCTransitionProgress"},
    {"CCTimer", "CCObject"},
    {"CCScheduler", "CCObject"},
    {"CCAction", "CCObject"},
    {"CCFiniteTimeAction", "CCAction"},
    {"CCActionInterval", "CCFiniteTimeAction"},
    {"CCSpeed", "CCAction"},
    {"CCFollow", "CCAction"},
    {"CCSequence", "CCActionInterval"},
    {"CCRepeat", "CCActionInterval"},
    {"CCRepeatForever", "CCActionInterval"},
    {"CCSpawn", "CCActionInterval"},
    {"CCRotateTo", "CCActionInterval"},
    {"CCRotateBy", "CCActionInterval"},
    {"CCMoveTo", "CCActionInterval"},
    {"CCMoveBy", "CCActionInterval"},
    {"CCSkewTo", "CCActionInterval"},
    {"CCSkewBy", "CCActionInterval"},
    {"CCJumpBy", "CCActionInterval"},
    {"CCJumpTo", "CCActionInterval"},
    {"ccBezierConfig", ""},
    {"CCBezierBy", "CCActionInterval"},
    {"CCBezierTo", "CCActionInterval"},
    {"CCScaleTo", "CCActionInterval"},
    {"CCScaleBy", "CCActionInterval"},
    {"CCBlink", "CCActionInterval"},
    {"CCFadeIn", "CCActionInterval"},
    {"CCFadeOut", "CCActionInterval"},
    {"CCFadeTo", "CCActionInterval"},
    {"CCTintTo", "CCActionInterval"},
    {"CCTintBy", "CCActionInterval"},
    {"CCDelayTime", "CCActionInterval"},
    {"CCReverseTime", "CCActionInterval"},
    {"CCAnimate", "CCActionInterval"},
    {"CCTargetedAction", "CCActionInterval"},
    {"CCActionInstant", "CCFiniteTimeAction"},
    {"CCShow", "CCActionInstant"},
    {"CCHide", "CCActionInstant"},
    {"CCToggleVisibility", "CCActionInstant"},
    {"CCFlipX", "CCActionInstant"},
    {"CCFlipY", "CCActionInstant"},
    {"CCPlace", "CCActionInstant"},
    {"CCCallFunc", "CCActionInstant"},
    {"CCCallFuncN", "CCCallFunc"},
    {"CCActionCamera", "CCActionInterval"},
    {"CCOrbitCamera", "CCActionCamera"},
    {"CCPointArray", "CCNode"},
    {"CCCardinalSplineTo", "CCActionInterval"},
    {"CCCardinalSplineBy", "CCCardinalSplineTo"},
    {"CCCatmullRomTo", "CCCardinalSplineTo"},
    {"CCCatmullRomBy", "CCCardinalSplineBy"},
    {"CCActionEase", "CCActionInterval"},
    {"CCEaseRateAction", "CCActionEase"},
    {"CCEaseIn", "CCEaseRateAction"},
    {"CCEaseOut", "CCEaseRateAction"},
    {"CCEaseInOut", "CCEaseRateAction"},
    {"CCEaseExponentialIn", "CCActionEase"},
    {"CCEaseExponentialOut", "CCActionEase"},
    {"CCEaseExponentialInOut", "CCActionEase"},
    {"CCEaseSineIn", "CCActionEase"},
    {"CCEaseSineOut", "CCActionEase"},
    {"CCEaseSineInOut", "CCActionEase"},
    {"CCEaseElastic", "CCActionEase"},
    {"CCEaseElasticIn", "CCEaseElastic"},
    {"CCEaseElasticOut", "CCEaseElastic"},
    {"CCEaseElasticInOut", "CCEaseElastic"},
    {"CCEaseBounce", "CCActionEase"},
    {"CCEaseBounceIn", "CCEaseBounce"},
    {"CCEaseBounceOut", "CCEaseBounce"},
    {"CCEaseBounceInOut", "CCEaseBounce"},
    {"CCEaseBackIn", "CCActionEase"},
    {"CCEaseBackOut", "CCActionEase"},
    {"CCEaseBackInOut", "CCActionEase"},
    {"CCGridAction", "CCActionInterval"},
    {"CCAccelDeccelAmplitude", "CCActionInterval"},
    {"CCGrid3DAction", "CCGridAction"},
    {"CCTiledGrid3DAction", "CCGridAction"},
    {"CCAccelAmplitude", "CCActionInterval"},
    {"CCDeccelAmplitude", "CCActionInterval"},
    {"CCStopGrid", "CCActionInstant"},
    {"CCReuseGrid", "CCActionInstant"},
    {"CCWaves3D", "CCGrid3DAction"},
    {"CCFlipX3D", "CCGrid3DAction"},
    {"CCFlipY3D", "CCFlipX3D"},
    {"CCLens3D", "CCGrid3DAction"},
    {"CCRipple3D", "CCGrid3DAction"},
    {"CCShaky3D", "CCGrid3DAction"},
    {"CCLiquid", "CCGrid3DAction"},
    {"CCWaves", "CCGrid3DAction"},
    {"CCTwirl", "CCGrid3DAction"},
    {"CCPageTurn3D", "CCGrid3DAction"},
    {"CCProgressTo", "CCActionInterval"},
    {"CCProgressFromTo", "CCActionInterval"},
    {"CCShakyTiles3D", "CCTiledGrid3DAction"},
    {"CCShatteredTiles3D", "CCTiledGrid3DAction"},
    {"CCShuffleTiles", "CCTiledGrid3DAction"},
    {"CCFadeOutTRTiles", "CCTiledGrid3DAction"},
    {"CCFadeOutBLTiles", "CCFadeOutTRTiles"},
    {"CCFadeOutUpTiles", "CCFadeOutTRTiles"},
    {"CCFadeOutDownTiles", "CCFadeOutUpTiles"},
    {"CCTurnOffTiles", "CCTiledGrid3DAction"},
    {"CCWavesTiles3D", "CCTiledGrid3DAction"},
    {"CCJumpTiles3D", "CCTiledGrid3DAction"},
    {"CCSplitRows", "CCTiledGrid3DAction"},
    {"CCSplitCols", "CCTiledGrid3DAction"},
    {"CCActionManager", "CCObject"},
    {"CCMotionStreak", "CCNodeRGBA"},
    {"CCAnimationFrame", "CCObject"},
    {"CCAnimation", "CCObject"},
    {"CCAnimationCache", "CCObject"},
    {"CCAtlasNode", "CCNodeRGBA"},
    {"CCCamera", "CCObject"},
    {"CCLabelAtlas", "CCAtlasNode"},
    {"CCLabelBMFont", "CCSpriteBatchNode"},
    {"CCLabelTTF", "CCSprite"},
    {"CCMenu", "CCLayerRGBA"},
    {"CCMenuItem", "CCNodeRGBA"},
    {"CCMenuItemLabel", "CCMenuItem"},
    {"CCMenuItemAtlasFont", "CCMenuItemLabel"},
    {"CCMenuItemFont", "CCMenuItemLabel"},
    {"CCMenuItemSprite", "CCMenuItem"},
    {"CCMenuItemImage", "CCMenuItemSprite"},
    {"CCMenuItemToggle", "CCMenuItem"},
    {"CCParallaxNode", "CCNode"},
    {"CCParticleSystem", "CCNode"},
    {"CCParticleSystemQuad", "CCParticleSystem"},
    {"CCParticleFire", "CCParticleSystemQuad"},
    {"CCParticleFireworks", "CCParticleSystemQuad"},
    {"CCParticleSun", "CCParticleSystemQuad"},
    {"CCParticleGalaxy", "CCParticleSystemQuad"},
    {"CCParticleFlower", "CCParticleSystemQuad"},
    {"CCParticleMeteor", "CCParticleSystemQuad"},
    {"CCParticleSpiral", "CCParticleSystemQuad"},
    {"CCParticleExplosion", "CCParticleSystemQuad"},
    {"CCParticleSmoke", "CCParticleSystemQuad"},
    {"CCParticleSnow", "CCParticleSystemQuad"},
    {"CCParticleRain", "CCParticleSystemQuad"},
    {"CCParticleBatchNode", "CCNode"},
    {"CCProgressTimer", "CCNodeRGBA"},
    {"CCTextFieldTTF", "CCLabelTTF"},
    {"CCTileMapAtlas", "CCAtlasNode"},
    {"CCTMXLayer", "CCSpriteBatchNode"},
    {"CCTMXObjectGroup", "CCObject"},
    {"CCTMXTiledMap", "CCNode"},
    {"CCTMXLayerInfo", "CCObject"},
    {"CCTMXTilesetInfo", "CCObject"},
    {"CCTMXMapInfo", "CCObject"},
    {"CCTouch", "CCObject"},
    {"CCEvent", "CCObject"},
    {"CCSet", "CCObject"},
    {"SimpleAudioEngine", ""},
    {"CCScale9Sprite", "CCNodeRGBA"},
    {"CCControl", "CCLayerRGBA"},
    {"CCControlButton", "CCControl"},
    {"CCControlSlider", "CCControl"},
    {"CCControlColourPicker", "CCControl"},
    {"CCControlSwitch", "CCControl"},
    {"CCControlPotentiometer", "CCControl"},
    {"CCControlStepper", "CCControl"},
    {"CCEditBox", "CCControlButton"},
    {"CCInteger", "CCObject"},
    {"CCScrollView", "CCLayer"},
    {"CCTableViewCell", "CCNode"},
    {"CCTableView", "CCScrollView"},
    {"CCComponent", "CCObject"},
    {"CCDrawNode", "CCNode"},
    {"CCClippingNode", "CCNode"},
    {"CCSceneEx", "CCScene"},
    {"TeamInfo", ""},
    {"CLuaBitSet", ""},
    {"CLuaBuffArray", ""},
    {"CLuaOBuff", ""},
    {"CLuaIBuff", ""},
    {"GameNetClient", ""},
    {"ShareSdkToLua", ""},
    {"PlatformManager", ""},
};

// What the registration did while recording is on.
struct Recording {
    // The wrappers stay linked in for the whole test binary, so they test this flag before they
    // note anything. A default-constructed Recording is therefore an idle one, and assigning one
    // both clears the data and stops the recording.
    bool on = false;
    // Kept as a sequence with repeats, because orderFaults needs the order and must be able to see
    // a class that comes twice.
    std::vector<ClassEntry> classes;
    // A stack of the modules begun and not yet ended, innermost last. Its back tells which class a
    // function belongs to, and it must be empty once a module has been opened completely.
    std::vector<std::string> openModules;
    // The size of an inner map is the number of distinct names, while a value is the number of
    // forms of one name. Three registrations of create give one entry with the value 3.
    std::map<std::string, std::map<std::string, int>> functions; // module -> name -> registrations
    // Unlike the counting map above, this keeps repeats in place, so its length is the number of
    // registrations and the position of each overload form can be checked.
    std::map<std::string, std::vector<std::string>> order;       // module -> names as registered
    // A set, so a type declared more than once still counts once.
    std::set<std::string> types;
    // The three counters below are bare totals with no names kept: a failure shows that something
    // was added or lost, but not in which class.
    int variables = 0;
    int arrays = 0;
    int constants = 0;
};

// The wrappers are plain C functions with no argument to carry a recorder, so they and the tests
// share this one object. It is built on first use. Since it is shared, whoever fills it has to
// copy the result out and reset it before the next module is opened.
Recording& recording() {
    static Recording r;
    return r;
}

} // namespace

// The test binary is linked with --wrap for these runtime calls, so the binding module's calls land here
// first.
extern "C" {
// With --wrap the linker sends an undefined reference to tolua_cclass to __wrap_tolua_cclass, and
// resolves __real_tolua_cclass to the library's own function. C linkage keeps the names unmangled
// so that they match. It also means the linker does not check the parameters, so these
// declarations must agree with the tolua++ header by hand.
void __real_tolua_cclass(lua_State* L, const char* lname, const char* name, const char* base,
                         lua_CFunction col);
void __real_tolua_beginmodule(lua_State* L, const char* name);
void __real_tolua_endmodule(lua_State* L);
void __real_tolua_function(lua_State* L, const char* name, lua_CFunction func);
void __real_tolua_usertype(lua_State* L, const char* type);
void __real_tolua_variable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set);
void __real_tolua_array(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set);
void __real_tolua_constant(lua_State* L, const char* name, lua_Number value);

// Notes the class and then passes the arguments on unchanged. The forwarding happens whether or
// not recording is on, because the bindings need the real metatables in either case. The other
// wrappers keep to the same rule.
void __wrap_tolua_cclass(lua_State* L, const char* lname, const char* name, const char* base,
                         lua_CFunction col) {
    if (recording().on) {
        // A null base is stored as "", the form the expected tables use for a class without one.
        // The Lua name goes straight into a std::string and so must not be null.
        recording().classes.push_back({lname, base ? base : ""});
    }
    __real_tolua_cclass(L, lname, name, base, col);
}

// Pushes the module so that the functions registered until its end are filed under its name. Begin
// and end have to fall in the same recording period, which holds because the tests switch
// recording between whole module openings.
void __wrap_tolua_beginmodule(lua_State* L, const char* name) {
    if (recording().on) {
        // The global table is begun with a null name and is stored as "". expectedModuleFunctions
        // turns its _G row into the same key.
        recording().openModules.push_back(name ? name : "");
    }
    __real_tolua_beginmodule(L, name);
}

void __wrap_tolua_endmodule(lua_State* L) {
    // The second condition keeps pop_back off an empty vector, which would be undefined behaviour,
    // for instance for an end whose begin came while recording was off.
    if (recording().on && !recording().openModules.empty()) {
        recording().openModules.pop_back();
    }
    __real_tolua_endmodule(L);
}

void __wrap_tolua_function(lua_State* L, const char* name, lua_CFunction func) {
    // A function is filed under the innermost open module, so one registered with no module open
    // reaches the runtime but is not recorded. Only the innermost name is the key, which means two
    // modules of the same name share one entry.
    if (recording().on && !recording().openModules.empty()) {
        // Both lookups create their entry on first use, the count starting at 0, so the first form
        // of a name gives 1 and a second form gives 2.
        ++recording().functions[recording().openModules.back()][name];
        // The counts above lose the sequence, so the name is also appended here. The position
        // matters because the runtime stores functions by name: a later form replaces the earlier
        // one in the class table and becomes the one a script calls.
        recording().order[recording().openModules.back()].push_back(name);
    }
    __real_tolua_function(L, name, func);
}

// Types are declared separately from classes, and a type need not have a class registration of its
// own. That is why they are collected apart from the class list.
void __wrap_tolua_usertype(lua_State* L, const char* type) {
    if (recording().on) {
        recording().types.insert(type);
    }
    __real_tolua_usertype(L, type);
}

void __wrap_tolua_variable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set) {
    // The flag is added as a number, 1 while recording and 0 otherwise, so no branch is needed.
    // The open module is not consulted, so variables of a class and of the global table go into
    // the same total.
    recording().variables += recording().on;
    __real_tolua_variable(L, name, get, set);
}

void __wrap_tolua_array(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set) {
    recording().arrays += recording().on;
    __real_tolua_array(L, name, get, set);
}

// Counts one per call, whatever the value, so two names for the same number count as two
// constants.
void __wrap_tolua_constant(lua_State* L, const char* name, lua_Number value) {
    recording().constants += recording().on;
    __real_tolua_constant(L, name, value);
}
}

namespace {

// Opens the engine module in a bare state and returns what it registered.
Recording registerEngineModule() {
    // A fresh state for each call keeps one test's registrations from being visible to the next.
    // The standard libraries are opened before the module, while recording is still off.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // Starts from an empty record, then switches it on. In the other order the assignment would
    // switch recording off again and the result would be empty.
    recording() = Recording();
    recording().on = true;
    tolua_engine_open(L);
    // Copied before the reset below, which would otherwise wipe what is to be returned.
    Recording result = recording();
    // Ends the recording before the state is closed, and leaves the shared object idle for the
    // next test.
    recording() = Recording();
    lua_close(L);
    return result;
}

// One line per class that is unknown, registered twice, registered with another base, or registered
// before a class that comes ahead of it in the module order.
std::vector<std::string> orderFaults(const std::vector<ClassEntry>& registered) {
    // Maps a class name to its index in kModuleOrder, so that order becomes a comparison of
    // numbers. CCObject is at 19, CCPoint at 20, CCSize at 21 and CCRect at 22. The names in the
    // table must be unique, because a repeated one would keep only its last index.
    std::map<std::string, size_t> position;
    for (size_t i = 0; i < kModuleOrder.size(); ++i) {
        position[kModuleOrder[i].name] = i;
    }
    // Faults are collected rather than stopping at the first, so one run shows the whole extent of
    // a misplaced group. A class of the table that is absent from the input gives no fault, which
    // means an empty input gives none either.
    std::vector<std::string> faults;
    std::set<std::string> seen;
    // The class with the highest index so far, null until a known class has been met. The pointer
    // refers into the caller's vector, which is not changed during the loop.
    const ClassEntry* furthest = nullptr;
    size_t furthestPosition = 0;
    for (const ClassEntry& entry : registered) {
        const auto it = position.find(entry.name);
        if (it == position.end()) {
            faults.push_back(entry.name + " is no class of the engine module");
            // An unknown class has no index and no expected base, so the remaining checks do not
            // apply. It does not move the high-water mark either, and so cannot make the classes
            // after it look misplaced.
            continue;
        }
        // insert reports false in its second member when the name was already there. The entry
        // still goes on to the base and order checks, so a repeat further back in the sequence can
        // give a second line as well.
        if (!seen.insert(entry.name).second) {
            faults.push_back(entry.name + " is registered twice");
        }
        const ClassEntry& expected = kModuleOrder[it->second];
        // Compared for a repeated entry too, so a second registration with a different base is
        // reported on its own.
        if (entry.base != expected.base) {
            faults.push_back(entry.name + " has the base '" + entry.base + "', not '" + expected.base + "'");
        }
        // Strictly less, so gaps are allowed and an immediate repeat is no order fault. In the
        // sequence CCRect (22), CCPoint (20), CCSize (21), the mark stays at 22 and both CCPoint
        // and CCSize are reported against CCRect, although CCSize does follow CCPoint.
        if (furthest && it->second < furthestPosition) {
            faults.push_back(entry.name + " is registered after " + furthest->name + " but comes before it");
        } else {
            // The mark moves only for a class that is in order. Moving it back to a late class
            // would hide the others that were displaced along with it.
            furthest = &entry;
            furthestPosition = it->second;
        }
    }
    return faults;
}

// No faults give the empty string, so a test can compare with "" and print the faults one to a
// line when it fails.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

// Runs the real registration and holds it against kModuleOrder. Classes missing from it are not
// faults here; the total in EveryClassRegistersItsFunctionFormsInOrder covers those.
TEST(EngineModuleRegistration, ClassesComeInTheModuleOrderWithTheirBases) {
    const Recording r = registerEngineModule();
    // A set is enough for the presence check below. Repeats are left to orderFaults, which gets
    // the full sequence.
    std::set<std::string> names;
    for (const ClassEntry& entry : r.classes) {
        names.insert(entry.name);
    }
    // The recording sees the registration at all.
    for (const char* core : {"kmMat4", "CCObject", "CCNode", "CCSprite", "CCLayer", "CCAction"}) {
        // Without this check a recording that caught nothing would pass, since orderFaults finds
        // no fault in an empty list. That could happen if the wrap options were dropped from the
        // link.
        ASSERT_EQ(names.count(core), 1u) << core;
    }
    EXPECT_EQ(joined(orderFaults(r.classes)), "");
    // A name left over here is a module whose end call never came. Functions registered after it
    // would then have been filed under the wrong class.
    EXPECT_EQ(r.openModules, std::vector<std::string>()) << "every module that was begun is ended";
}

// Tests orderFaults itself: it takes the real registration, spoils a copy in one known way at a
// time and expects the matching fault. This shows that an empty result in the test above means
// something.
TEST(EngineModuleRegistration, AGroupOutOfPlaceOrUnderAnotherBaseIsFound) {
    const std::vector<ClassEntry> good = registerEngineModule().classes;
    // The starting point has to be free of faults, otherwise a fault found further down could not
    // be put down to the change made there.
    ASSERT_EQ(orderFaults(good), std::vector<std::string>());

    // The label classes moved in front of the sprites, as a misplaced binding group would put them.
    std::vector<ClassEntry> moved = good;
    // CCLabelAtlas, CCLabelBMFont and CCLabelTTF follow one another in the module order, so
    // finding the first one gives the start of the group of three that is moved.
    const auto labels = std::find_if(moved.begin(), moved.end(),
                                     [](const ClassEntry& e) { return e.name == "CCLabelAtlas"; });
    const auto sprite =
        std::find_if(moved.begin(), moved.end(), [](const ClassEntry& e) { return e.name == "CCSprite"; });
    // Both iterators must point at real entries before they are used as range bounds. That
    // CCSprite lies ahead of CCLabelAtlas, as rotate needs, follows from the check that the
    // untouched list has no faults.
    ASSERT_TRUE(labels != moved.end() && sprite != moved.end());
    // Brings the three labels to where CCSprite was and shifts CCSprite and everything up to the
    // labels back by three. A sequence S x y A B T becomes A B T S x y, with the order inside both
    // parts kept.
    std::rotate(sprite, labels, labels + 3);
    const std::vector<std::string> faults = orderFaults(moved);
    ASSERT_FALSE(faults.empty());
    // The labels come first now and raise the mark up to CCLabelTTF, the last of them. CCSprite is
    // the next entry and the first below that mark. The classes that follow it up to the old place
    // of the labels give faults too, so only the front one is compared.
    EXPECT_EQ(faults.front(), "CCSprite is registered after CCLabelTTF but comes before it");

    // Starts again from the good list rather than the moved one, so that the changed base is the
    // only difference.
    std::vector<ClassEntry> rebased = good;
    for (ClassEntry& e : rebased) {
        if (e.name == "CCMoveTo") {
            e.base = "CCMoveBy";
        }
    }
    // Compares the whole vector, not just its front: a wrong base must give exactly one line and
    // must not disturb the order check.
    EXPECT_EQ(orderFaults(rebased),
              std::vector<std::string>{"CCMoveTo has the base 'CCMoveBy', not 'CCActionInterval'"});

    std::vector<ClassEntry> twice = good;
    // Repeats the last entry, whose index equals the mark, so the order check stays quiet. The
    // copy passed in is a temporary made before the vector grows: push_back is required to work
    // with a reference to one of its own elements.
    twice.push_back(twice.back());
    // Uses the name of whichever class was registered last, so this check does not depend on which
    // class ends the module.
    EXPECT_EQ(orderFaults(twice).front(), twice.back().name + " is registered twice");
}

// Checks the number of forms for a few classes where it is known. The list comparison in
// EveryClassRegistersItsFunctionFormsInOrder also covers repeats, but a failure here points
// straight at the class.
TEST(EngineModuleRegistration, ElasticEasesRegisterOneCreate) {
    const Recording r = registerEngineModule();
    for (const char* ease : {"CCEaseElastic", "CCEaseElasticIn", "CCEaseElasticOut", "CCEaseElasticInOut"}) {
        // Makes sure the class has an entry before at is called on it, since at throws for a
        // missing key.
        ASSERT_EQ(r.functions.count(ease), 1u) << ease;
        EXPECT_EQ(r.functions.at(ease).at("create"), 1) << ease;
    }
    // Overloaded names are registered once per form.
    EXPECT_EQ(r.functions.at("CCRotateBy").at("create"), 2);
}

// The function registrations of every class, as the list beside this test gives them: class -> names in
// order, "" for the global table.
std::vector<std::pair<std::string, std::vector<std::string>>> expectedModuleFunctions() {
    // The path comes from the build as a macro. If the file cannot be opened, the loop reads
    // nothing and the empty result is caught by the size assertion in the calling test.
    std::ifstream in(WM_MODULE_FUNCTIONS);
    std::vector<std::pair<std::string, std::vector<std::string>>> classes;
    std::string line;
    while (std::getline(in, line)) {
        // The first colon divides class and functions, so a class name must not contain one. The
        // search is harmless on an empty line, where it returns npos.
        const size_t colon = line.find(':');
        // Skips blank lines, lines with # as their very first character and lines without a colon.
        // A # after leading spaces is not treated as a comment.
        if (line.empty() || line[0] == '#' || colon == std::string::npos) {
            continue;
        }
        std::string name = line.substr(0, colon);
        std::vector<std::string> functions;
        // Worked through for "CCPoint: new delete": the colon is at 7 and the scan starts at 8.
        // The first name runs from 9 to 12 and gives "new", the second from 13 to the line's end
        // at 19 and gives "delete".
        size_t at = colon + 1;
        // Jumps over any run of spaces, so aligned columns and trailing blanks produce no empty
        // names. Only the space separates; a tab or carriage return would become part of a name.
        while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
            // For the last name find returns npos, the largest size_t, and min brings it down to
            // the length of the line.
            const size_t end = std::min(line.find(' ', at), line.size());
            functions.push_back(line.substr(at, end - at));
            at = end;
        }
        // A row with nothing after its colon is kept with an empty list, so a class that registers
        // no functions is still listed and compared. The _G row becomes "", the key the wrapper
        // uses for the global table.
        classes.emplace_back(name == "_G" ? "" : name, functions);
    }
    return classes;
}

// The engine module and the game's module, opened as the start-up opens them: every class's function
// forms in their order, and the whole script API's counts.
TEST(EngineModuleRegistration, EveryClassRegistersItsFunctionFormsInOrder) {
    // Does the steps of registerEngineModule by hand, because here two modules have to be opened
    // in one state within a single recording.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    recording() = Recording();
    recording().on = true;
    // The game's module is opened second in the same state and the recording is not reset in
    // between, so the totals below cover both together.
    tolua_engine_open(L);
    tolua_game_open(L);
    const Recording r = recording();
    recording() = Recording();
    lua_close(L);

    const auto expected = expectedModuleFunctions();
    // Stops early if the list was not found or rows were lost, rather than printing a mismatch for
    // class after class.
    ASSERT_EQ(expected.size(), 266u) << "265 classes and the global table";
    // Remembers the listed names for the reverse check further down. The first loop alone would
    // miss a class that registers functions but has no row.
    std::set<std::string> listed;
    for (const auto& [name, functions] : expected) {
        listed.insert(name);
        const auto it = r.order.find(name);
        // A class that registered no functions has no entry in the map and is treated as an empty
        // list, which agrees with an empty row in the file. Comparing whole vectors checks names,
        // order and repeats at once.
        EXPECT_EQ(it == r.order.end() ? std::vector<std::string>() : it->second, functions)
            << "'" << name << "'";
    }
    for (const auto& [name, functions] : r.order) {
        // The other direction: together with the loop above, the list and the recording must name
        // the same set of classes with functions.
        EXPECT_EQ(listed.count(name), 1u) << "'" << name << "' registers functions but is not listed";
    }

    // Adds up the lengths of the ordered lists, so three forms of one name add 3. This makes it a
    // count of registrations, not of distinct names.
    size_t functions = 0;
    for (const auto& [name, names] : r.order) {
        functions += names.size();
    }
    // Distinct type names, 11 more than the classes counted on the next line. A change to a
    // binding that adds a type, class, function, variable, array or constant has to update the
    // matching total here.
    EXPECT_EQ(r.types.size(), 276u);
    EXPECT_EQ(r.classes.size(), 265u);
    EXPECT_EQ(functions, 2068u);
    EXPECT_EQ(r.variables, 83);
    EXPECT_EQ(r.arrays, 2);
    EXPECT_EQ(r.constants, 533);
    // Covers both modules: neither may leave a begun module behind for the one opened after it or
    // for the end of the start-up.
    EXPECT_EQ(r.openModules, std::vector<std::string>());
}

// What a module opened after the engine module, as the start-up opens it, registers.
Recording recordModuleOpening(int (*open)(lua_State*)) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // Opened with recording off, so the engine's own classes stay out of the result. It has to
    // come first because the module under test registers classes with engine bases, such as
    // CCObject and CCLayer.
    tolua_engine_open(L);
    // Clears the record and then switches it on directly before the one call that is to be
    // watched, so the result holds that module alone.
    recording() = Recording();
    recording().on = true;
    open(L);
    // Taken out before the reset, as in registerEngineModule. The value returned by the open
    // function is ignored; what counts is what it registered.
    const Recording result = recording();
    recording() = Recording();
    lua_close(L);
    return result;
}

// The node-graph module: its three classes and each class's functions in their registration order,
// the reader's repeated `new` rows included.
TEST(NodeGraphModuleRegistration, ClassesAndFunctionsComeInTheirOrder) {
    const Recording result = recordModuleOpening(tolua_ccb_open);

    // Fatal on a wrong size, because the indexed accesses below would otherwise read past the end.
    ASSERT_EQ(result.classes.size(), 3u);
    EXPECT_EQ(result.classes[0].name, "CCBReader");
    EXPECT_EQ(result.classes[0].base, "CCObject");
    EXPECT_EQ(result.classes[1].name, "CCBAnimationManager");
    EXPECT_EQ(result.classes[1].base, "CCObject");
    EXPECT_EQ(result.classes[2].name, "CCBProxy");
    EXPECT_EQ(result.classes[2].base, "CCLayer");

    // The group new, new_local and .call stands here twice, once near the start and once after
    // setResolutionScale, and load stands three times in a row. The repeats are separate forms and
    // their places are part of what is checked, so the list must not be sorted or thinned out.
    const std::vector<std::string> reader = {"delete",
                                             "new",
                                             "new_local",
                                             ".call",
                                             "getOwnerCallbackNames",
                                             "setCCBRootPath",
                                             "getOwnerCallbackNodes",
                                             "getCCBRootPath",
                                             "getOwnerOutletNodes",
                                             "readUTF8",
                                             "getOwnerOutletNames",
                                             "setAnimationManagers",
                                             "getAnimationManagersForNodes",
                                             "getNodesWithAnimationManagers",
                                             "getAnimationManager",
                                             "setResolutionScale",
                                             "new",
                                             "new_local",
                                             ".call",
                                             "getOwner",
                                             "load",
                                             "load",
                                             "load",
                                             "getOwnerCallbackControlEvents"};
    // The two forms of runAnimationsForSequenceNamedTweenDuration are not neighbours: several
    // other functions are registered between them. A check on counts would not notice if one of
    // them moved, but this list does.
    const std::vector<std::string> manager = {"new",
                                              "new_local",
                                              ".call",
                                              "delete",
                                              "moveAnimationsFromNode",
                                              "setAutoPlaySequenceId",
                                              "getDocumentCallbackNames",
                                              "setBaseValue",
                                              "getDocumentOutletNodes",
                                              "addNode",
                                              "getLastCompletedSequenceName",
                                              "setRootNode",
                                              "addDocumentOutletName",
                                              "getSequences",
                                              "getRootContainerSize",
                                              "setDocumentControllerName",
                                              "getContainerSize",
                                              "getDocumentOutletNames",
                                              "init",
                                              "getKeyframeCallbacks",
                                              "runAnimationsForSequenceNamedTweenDuration",
                                              "setRootContainerSize",
                                              "runAnimationsForSequenceIdTweenDuration",
                                              "getRunningSequenceName",
                                              "getAutoPlaySequenceId",
                                              "addDocumentCallbackName",
                                              "getRootNode",
                                              "addDocumentOutletNode",
                                              "addDocumentCallbackNode",
                                              "runAnimationsForSequenceNamedTweenDuration",
                                              "runAnimationsForSequenceNamed",
                                              "getDocumentCallbackNodes",
                                              "setSequences",
                                              "debug",
                                              "getDocumentControllerName",
                                              "setCallFuncForLuaCallbackNamed",
                                              "setAnimationCompletedCallback",
                                              "getDocumentCallbackControlEvents"};
    const std::vector<std::string> proxy = {
        "new",        "new_local",       ".call",           "delete",
        "create",     "createCCBReader", "readCCBFromFile", "getNodeTypeName",
        "setCallback"};
    // Vectors are compared in full, so an extra function at the end fails just as a missing one
    // does. If a class registered no functions, at throws, which ends the test as a failure.
    EXPECT_EQ(result.order.at("CCBReader"), reader);
    EXPECT_EQ(result.order.at("CCBAnimationManager"), manager);
    EXPECT_EQ(result.order.at("CCBProxy"), proxy);
}

// The editor-file module, opened after the engine module as every script state does: its classes in
// the module's order with their bases, and each class's functions in their registration order (an
// overloaded name once per form; the last form registered is the entry point).
// The armature classes' overload sets and the functions around them, in registration order: the
// last form of a name is the entry point, so the order decides which form a call reaches first.
void expectArmatureFunctionOrder(const Recording& result) {
    // create and init have three forms each, so the 40 entries hold 36 distinct names, the number
    // the editor module test expects for this class.
    const std::vector<std::string> armature = {"create",
                                               "create",
                                               "create",
                                               "new",
                                               "new_local",
                                               ".call",
                                               "delete",
                                               "init",
                                               "init",
                                               "init",
                                               "addBone",
                                               "getBone",
                                               "changeBoneParent",
                                               "removeBone",
                                               "getBoneDic",
                                               "boundingBox",
                                               "getBoneAtPoint",
                                               "visit",
                                               "update",
                                               "draw",
                                               "nodeToParentTransform",
                                               "updateOffsetPoint",
                                               "setBlendFunc",
                                               "getBlendFunc",
                                               "setAnimation",
                                               "getAnimation",
                                               "getTexureAtlasWithTexture",
                                               "getArmatureData",
                                               "setArmatureData",
                                               "getBatchNode",
                                               "setBatchNode",
                                               "getName",
                                               "setName",
                                               "getTextureAtlas",
                                               "setTextureAtlas",
                                               "getParentBone",
                                               "setParentBone",
                                               "getVersion",
                                               "setVersion",
                                               "getArmatureTransformDirty"};
    EXPECT_EQ(result.order.at("CCArmature"), armature);
    // The two forms of create are separated by createWithSpriteFrameName. With 17 entries and one
    // repeat this gives the 16 distinct names expected for the class.
    const std::vector<std::string> skin = {"create",
                                           "createWithSpriteFrameName",
                                           "create",
                                           "new",
                                           "new_local",
                                           ".call",
                                           "initWithSpriteFrameName",
                                           "initWithFile",
                                           "updateArmatureTransform",
                                           "updateTransform",
                                           "nodeToWorldTransform",
                                           "nodeToWorldTransformAR",
                                           "getSkinData",
                                           "setSkinData",
                                           "getBone",
                                           "setBone",
                                           "getDisplayName"};
    EXPECT_EQ(result.order.at("CCSkin"), skin);
    // Only the start of the registration: 18 entries with 14 distinct names, four of them in two
    // forms. The class has 40 distinct names in all; those after this part are checked by number
    // alone, in the editor module test.
    const std::vector<std::string> bone = {"create",
                                           "create",
                                           "new",
                                           "new_local",
                                           ".call",
                                           "delete",
                                           "init",
                                           "init",
                                           "addDisplay",
                                           "addDisplay",
                                           "removeDisplay",
                                           "changeDisplayWithIndex",
                                           "addChildBone",
                                           "setParentBone",
                                           "getParentBone",
                                           "removeFromParent",
                                           "removeFromParent",
                                           "removeChildBone"};
    const std::vector<std::string>& bones = result.order.at("CCBone");
    // Guards the iterator arithmetic below, which must not run past the end. A fatal assertion
    // returns from this helper only: the later checks here are skipped, but the calling test
    // carries on and is still marked as failed.
    ASSERT_GE(bones.size(), bone.size());
    // Compares a copy of the leading entries, as many as the expected list has, so functions added
    // further back do not affect it.
    EXPECT_EQ(std::vector<std::string>(bones.begin(), bones.begin() + bone.size()), bone);
    const std::vector<std::string> manager = {"sharedArmatureDataManager",
                                              "purge",
                                              "init",
                                              "addArmatureFileInfo",
                                              "addArmatureFileInfo",
                                              "removeArmatureFileInfo",
                                              "addSpriteFrameFromFile",
                                              "isAutoLoadSpriteFile"};
    EXPECT_EQ(result.order.at("CCArmatureDataManager"), manager);
    // addChild has three forms, so these 10 entries give the 8 distinct names expected for the
    // class.
    const std::vector<std::string> batch = {
        "create",   "new",      "new_local", ".call",       "delete",
        "addChild", "addChild", "addChild",  "removeChild", "getTexureAtlasWithTexture"};
    EXPECT_EQ(result.order.at("CCBatchNode"), batch);
    const std::vector<std::string> baseData = {"create", "new", "new_local", ".call", "setColor", "getColor"};
    EXPECT_EQ(result.order.at("CCBaseData"), baseData);
    const std::vector<std::string>& display = result.order.at("CCDisplayManager");
    // Eight entries are the least that the slice below needs, as it ends just before index 8. It
    // also covers the last two taken from the end.
    ASSERT_GE(display.size(), 8u);
    // Looks at indexes 5, 6 and 7 only, where init and the two forms of addDisplay must stand. A
    // function inserted ahead of them shifts the slice and fails the check.
    EXPECT_EQ(std::vector<std::string>(display.begin() + 5, display.begin() + 8),
              (std::vector<std::string>{"init", "addDisplay", "addDisplay"}));
    // Taken from the end, so both forms of containPoint must be the very last registrations of the
    // class, however many come before them.
    EXPECT_EQ(std::vector<std::string>(display.end() - 2, display.end()),
              (std::vector<std::string>{"containPoint", "containPoint"}));
}

// Checks in three stages: the classes with base and number of distinct names, then the totals of
// the module, then the full function order of selected classes. A class without a full list is
// covered by the first two stages only.
TEST(EditorModuleRegistration, ClassesAndFunctionsComeInTheirOrder) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    tolua_engine_open(L);
    // The engine module has been opened unrecorded by now, so the sizes and totals below are those
    // of the editor module alone.
    recording() = Recording();
    recording().on = true;
    openEditorScriptModule(L);
    const Recording result = recording();
    recording() = Recording();
    lua_close(L);

    // A row of the table below. The texts are plain literals; comparing them with the recorded
    // std::string compares the characters, not the pointers. An empty base means none, as in
    // ClassEntry.
    struct Expected {
        const char* name;
        const char* base;
        size_t names; // distinct function names, the life-cycle ones included
    };
    // The sequence of the rows is the expected order of registration, since they are compared
    // index by index. A base within this module comes before the classes built on it: Widget
    // before Layout, Layout before ScrollView, and ScrollView before ListView.
    const std::vector<Expected> order = {{"CCArmature", "CCNodeRGBA", 36},
                                         {"CCArmatureAnimation", "CCProcessBase", 22},
                                         {"CCSkin", "CCSprite", 16},
                                         {"CCBone", "CCNodeRGBA", 40},
                                         {"CCArmatureDataManager", "CCObject", 7},
                                         {"CCBatchNode", "CCNode", 8},
                                         {"CCTween", "CCProcessBase", 11},
                                         {"CCBaseData", "CCObject", 6},
                                         {"CCDisplayManager", "CCObject", 20},
                                         {"UIHelper", "", 4},
                                         {"Widget", "CCNode", 86},
                                         {"Layout", "Widget", 43},
                                         {"Button", "Widget", 32},
                                         {"CheckBox", "Widget", 18},
                                         {"ImageView", "Widget", 18},
                                         {"Label", "Widget", 24},
                                         {"LabelAtlas", "Widget", 12},
                                         {"LabelBMFont", "Widget", 12},
                                         {"LoadingBar", "Widget", 16},
                                         {"Slider", "Widget", 28},
                                         {"TextField", "Widget", 47},
                                         {"ScrollView", "Layout", 55},
                                         {"PageView", "Layout", 24},
                                         {"ListView", "ScrollView", 24},
                                         {"LayoutParameter", "CCObject", 6},
                                         {"LinearLayoutParameter", "LayoutParameter", 7},
                                         {"UIRelativeLayoutParameter", "LayoutParameter", 11},
                                         {"TouchGroup", "CCLayer", 19},
                                         {"CCComController", "CCComponent", 9},
                                         {"CCComAudio", "CCComponent", 30},
                                         {"CCComAttribute", "CCComponent", 10},
                                         {"CCComRender", "CCComponent", 3},
                                         {"ActionManager", "CCObject", 9},
                                         {"SceneReader", "", 9},
                                         {"GUIReader", "CCObject", 11},
                                         {"ActionObject", "CCObject", 21},
                                         {"RichElement", "CCObject", 5},
                                         {"RichElementText", "RichElement", 6},
                                         {"RichElementImage", "RichElement", 6},
                                         {"RichElementCustomNode", "RichElement", 6},
                                         {"RichText", "Widget", 14}};
    // The loop uses one index for both vectors, so their sizes must agree before it starts.
    ASSERT_EQ(result.classes.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(result.classes[i].name, order[i].name);
        EXPECT_EQ(result.classes[i].base, order[i].base) << order[i].name;
        // Counts distinct names, so adding a further form of an existing name leaves this number
        // alone and shows in the registration total instead.
        EXPECT_EQ(result.functions.at(order[i].name).size(), order[i].names) << order[i].name;
    }
    EXPECT_EQ(result.openModules, std::vector<std::string>());
    // The whole module: every class, each overload counted once per form (35 forms beyond the
    // first under the 791 names).
    size_t names = 0, registrations = 0;
    // The same classes are added up in two ways: the size of the name map counts a name once, and
    // the length of the ordered list counts each of its forms. The difference of the two sums is
    // the number of additional forms, 826 - 791 = 35.
    for (const Expected& entry : order) {
        names += result.functions.at(entry.name).size();
        registrations += result.order.at(entry.name).size();
    }
    // A new class or function in the module changes the table as well as these literals. They are
    // written out so that an edit to a table row cannot shift the total unnoticed.
    EXPECT_EQ(order.size(), 41u);
    EXPECT_EQ(names, 791u);
    EXPECT_EQ(registrations, 826u);

    const std::vector<std::string> helper = {"seekWidgetByTag", "seekWidgetByName",
                                             "seekWidgetByRelativeName", "seekActionWidgetByActionTag"};
    // 92 entries for 86 distinct names. The six additional forms belong to addChild and addNode
    // with three forms each, and to removeChild and updateSizeAndPosition with two each.
    const std::vector<std::string> widget = {"new",
                                             "new_local",
                                             ".call",
                                             "delete",
                                             "create",
                                             "setEnabled",
                                             "isEnabled",
                                             "setBright",
                                             "isBright",
                                             "setTouchEnabled",
                                             "setBrightStyle",
                                             "isTouchEnabled",
                                             "isFocused",
                                             "setFocused",
                                             "getLeftInParent",
                                             "getBottomInParent",
                                             "getRightInParent",
                                             "getTopInParent",
                                             "addChild",
                                             "addChild",
                                             "addChild",
                                             "getChildByTag",
                                             "sortAllChildren",
                                             "getChildren",
                                             "getChildrenCount",
                                             "removeFromParent",
                                             "removeFromParentAndCleanup",
                                             "removeChild",
                                             "removeChild",
                                             "removeChildByTag",
                                             "removeAllChildren",
                                             "removeAllChildrenWithCleanup",
                                             "getChildByName",
                                             "addNode",
                                             "addNode",
                                             "addNode",
                                             "getNodeByTag",
                                             "getNodes",
                                             "removeNode",
                                             "removeNodeByTag",
                                             "removeAllNodes",
                                             "visit",
                                             "setPosition",
                                             "setPositionPercent",
                                             "getPositionPercent",
                                             "setPositionType",
                                             "getPositionType",
                                             "setFlipX",
                                             "isFlipX",
                                             "setFlipY",
                                             "isFlipY",
                                             "setColor",
                                             "setOpacity",
                                             "getColor",
                                             "getOpacity",
                                             "didNotSelectSelf",
                                             "clippingParentAreaContainPoint",
                                             "checkChildInfo",
                                             "getTouchStartPos",
                                             "getTouchMovePos",
                                             "getTouchEndPos",
                                             "setName",
                                             "getName",
                                             "getWidgetType",
                                             "setSize",
                                             "setSizePercent",
                                             "setSizeType",
                                             "getSizeType",
                                             "getSize",
                                             "getLayoutSize",
                                             "getSizePercent",
                                             "getCustomSize",
                                             "hitTest",
                                             "onTouchBegan",
                                             "onTouchMoved",
                                             "onTouchEnded",
                                             "onTouchCancelled",
                                             "setLayoutParameter",
                                             "getLayoutParameter",
                                             "ignoreContentAdaptWithSize",
                                             "isIgnoreContentAdaptWithSize",
                                             "getWorldPosition",
                                             "getVirtualRenderer",
                                             "getContentSize",
                                             "getDescription",
                                             "clone",
                                             "onEnter",
                                             "onExit",
                                             "updateSizeAndPosition",
                                             "updateSizeAndPosition",
                                             "setActionTag",
                                             "getActionTag"};
    // No name repeats here, so the 19 entries equal the number in the table above.
    const std::vector<std::string> group = {"new",
                                            "new_local",
                                            ".call",
                                            "delete",
                                            "create",
                                            "init",
                                            "onEnter",
                                            "onExit",
                                            "onEnterTransitionDidFinish",
                                            "ccTouchBegan",
                                            "ccTouchMoved",
                                            "ccTouchEnded",
                                            "ccTouchCancelled",
                                            "addWidget",
                                            "removeWidget",
                                            "getWidgetByTag",
                                            "getWidgetByName",
                                            "clear",
                                            "getRootWidget"};
    EXPECT_EQ(result.order.at("UIHelper"), helper);
    // Records its own failures against this same test. It takes the finished copy of the
    // recording, so it does not matter that the Lua state has been closed already.
    expectArmatureFunctionOrder(result);
    EXPECT_EQ(result.order.at("Widget"), widget);
    EXPECT_EQ(result.order.at("TouchGroup"), group);

    // The element form of removeElement is registered last, so that it is tried first.
    const std::vector<std::string> richText = {"new",
                                               "new_local",
                                               ".call",
                                               "delete",
                                               "create",
                                               "insertElement",
                                               "pushBackElement",
                                               "removeElement",
                                               "removeElement",
                                               "visit",
                                               "setVerticalSpace",
                                               "setAnchorPoint",
                                               "getContentSize",
                                               "formatText",
                                               "ignoreContentAdaptWithSize"};
    EXPECT_EQ(result.order.at("RichText"), richText);

    const std::vector<std::string> controller = {"new",    "new_local", ".call",      "delete", "init",
                                                 "update", "isEnabled", "setEnabled", "create"};
    // playBackgroundMusic and playEffect have three forms each and stopBackgroundMusic has two,
    // which makes 35 entries for 30 distinct names. This class registers init first and has no new
    // or delete, unlike the controller list above.
    const std::vector<std::string> audio = {"init",
                                            "isEnabled",
                                            "setEnabled",
                                            "create",
                                            "end",
                                            "preloadBackgroundMusic",
                                            "playBackgroundMusic",
                                            "playBackgroundMusic",
                                            "playBackgroundMusic",
                                            "stopBackgroundMusic",
                                            "stopBackgroundMusic",
                                            "pauseBackgroundMusic",
                                            "resumeBackgroundMusic",
                                            "rewindBackgroundMusic",
                                            "willPlayBackgroundMusic",
                                            "isBackgroundMusicPlaying",
                                            "getBackgroundMusicVolume",
                                            "setBackgroundMusicVolume",
                                            "getEffectsVolume",
                                            "setEffectsVolume",
                                            "playEffect",
                                            "playEffect",
                                            "playEffect",
                                            "pauseEffect",
                                            "pauseAllEffects",
                                            "resumeEffect",
                                            "resumeAllEffects",
                                            "stopEffect",
                                            "stopAllEffects",
                                            "preloadEffect",
                                            "unloadEffect",
                                            "setFile",
                                            "getFile",
                                            "setLoop",
                                            "isLoop"};
    const std::vector<std::string> attribute = {"init",       "create", "setInt",   "setFloat", "setBool",
                                                "setCString", "getInt", "getFloat", "getBool",  "getCString"};
    // As short as it is, this list still fixes the order: create comes after the two accessors
    // here, whereas in the attribute list it follows init directly.
    const std::vector<std::string> render = {"getNode", "setNode", "create"};
    const std::vector<std::string> sceneReader = {"new",
                                                  "new_local",
                                                  ".call",
                                                  "delete",
                                                  "sharedSceneReader",
                                                  "purge",
                                                  "sceneReaderVersion",
                                                  "createNodeWithSceneFile",
                                                  "getNodeByTag"};
    EXPECT_EQ(result.order.at("CCComController"), controller);
    EXPECT_EQ(result.order.at("CCComAudio"), audio);
    EXPECT_EQ(result.order.at("CCComAttribute"), attribute);
    EXPECT_EQ(result.order.at("CCComRender"), render);
    EXPECT_EQ(result.order.at("SceneReader"), sceneReader);
}

// The WebSocket module: one class without a base, its functions in their registration order.
TEST(WebSocketModuleRegistration, OneClassAndItsFunctionsInOrder) {
    // The engine module is opened first here as well, with recording off, so a class count of one
    // means that this module adds nothing but its own class.
    const Recording result = recordModuleOpening(tolua_websocket_open);

    // Fatal, since the next lines read element 0.
    ASSERT_EQ(result.classes.size(), 1u);
    EXPECT_EQ(result.classes[0].name, "WebSocket");
    EXPECT_EQ(result.classes[0].base, "");
    // The list has neither new nor delete, so a script obtains an object through one of the create
    // functions. Binding a constructor later would lengthen the recorded list and fail the
    // comparison.
    const std::vector<std::string> functions = {
        "create", "createByAProtocol",     "createByProtocolArray",   "getReadyState", "sendTextMsg",
        "close",  "registerScriptHandler", "unregisterScriptHandler", "sendBinaryMsg"};
    EXPECT_EQ(result.order.at("WebSocket"), functions);
}

} // namespace
