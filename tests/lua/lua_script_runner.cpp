// Runs every tests/lua/*.lua script (files starting with "_" are support files) through the script
// host's stack, with the Lua engine installed and a headless director, as one test each. CTest runs
// each script in a process of its own and all of them once more in one process, so a script leaves
// the director, caches and GL state as it found them. Built with WM_LUA_GAME_MODULE, it runs the
// scripts of WM_LUA_SCRIPT_DIR with the game module opened as the client opens it.
//
// Scripts get the support file _support.lua (case, check, check_eq, check_error, argerr ...) and a
// table `test` of native helpers:
//   test.tick(dt)            one scheduler tick of dt seconds
//   test.frame(dt)           one main-loop pass with the clock moved by dt seconds (scene switches,
//                            scheduler, autorelease pool drain)
//   test.runningScene()      a scene made running (as a CCNode value)
//   test.newScene()          a new autoreleased scene, not running (as a CCScene value)
//   test.drainPool()         releases what the current autorelease pool holds
//   test.resources()         a fresh resource folder (a writable folder beside it) behind the file
//                            utilities for the rest of the script; its path, ending in "/"
//   test.writePNG(name, w, h, rgba)
//                            a PNG of w x h pixels (4 bytes a pixel, top row first) written into the
//                            resource folder (made when there is none yet); its full path
//   test.writeBoardDocument(name)
//                            the node-graph scripts' board document written into the resource folder;
//                            its full path
//   test.openGL()            the director draws into a headless GL view (opened once per process)
//                            with a 2D projection of one unit per pixel, origin bottom left; returns
//                            the view's width and height in pixels
//   test.drawFrame(dt)       test.frame(dt), keeping the image the frame presented
//   test.drawFrameWith(fn, dt)
//                            test.drawFrame(dt) with fn called from a node's draw in that frame (a node
//                            at the origin of the running scene, drawn after the scene's other nodes);
//                            an error in fn is raised once the frame is done
//   test.pixel(x, y)         r, g, b, a of that image; (0, 0) is the bottom-left pixel
//   test.collect()           a full garbage collection
//   test.unprotectedProxy(b) newproxy as the base library makes it: the collector calls the script's
//                            __gc itself, at any collection step, even inside an object's end, and
//                            hands what it raises to the "errfin" handler
//   test.retype(value, type) the same object pushed plainly under another type name (a mislabelled
//                            value, as a registered base that the object does not really have makes)
//   test.constPoint(x, y), test.constSize(w, h)
//                            records under "const CCPoint" / "const CCSize" (as engine results that
//                            are references push them), alive until the script ends
//   test.sleep(seconds)      waits on the wall clock (sounds play in real time)
//   test.sourceState(id)     "initial", "playing", "paused" or "stopped" for an OpenAL source id,
//                            nil for a number that names no source
//   test.matrix(fill)        a kmMat4 with every element set to fill (default 0), alive until the
//                            script ends (scripts cannot make one themselves)
//   test.useView(w, h)       gives the director a view of w x h points without a GL context (window
//                            size and touch input) and the orthographic projection, in which view
//                            and GL coordinates match exactly; for the rest of the script
//   test.touch(phase, id, x, y [, id, x, y ...])
//                            raw touches through that view, as the platform hands them over: phase
//                            "began", "moved", "ended" or "cancelled", positions in view pixels
//   test.touchSet(n)         a new autoreleased set of n fresh touches (ids 0..n-1, at the view's
//                            origin) that no script has seen, as the engine hands touches over (as a CCSet
//                            value)
//   test.key(name)           the device key "back" or "menu" through the keypad dispatcher
//   test.accelerate(x, y, z, timestamp)
//                            one accelerometer sample
//   test.startPeer(script, args...)
//                            starts a peer of tests/peers/ on 127.0.0.1 until the script ends; its port
// A failed check or an uncaught error fails the test with the script's message. Each script gets a
// writable folder of its own, removed afterwards.

#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "LuaProtectedFinalizers.h"
#include "NodeGraphWriter.h"
#include "bindings/extensions/node_graph/tolua_ccb.h"
#include "tolua/tolua_class_fixup.h"
#include "CCScheduler.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/platform/SimpleAudioEngine.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCSet.h"
#include "kazmath/mat4.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "layers_scenes/CCScene.h"
#include "platform/CCAccelerometer.h"
#include "platform/CCClock.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "support/image_support/CCImageDecoders.h"
#include "platform/linux/CCSDLView.h"
#include "platform/CCEGLViewProtocol.h"
#include "tolua/tolua_conversions.h"
#include "touch_dispatcher/CCTouch.h"
#include "bindings/extensions/network/tolua_websocket.h"
#include "peers/LocalPeer.h"
#ifdef WM_LUA_GAME_MODULE
#include "bindings/GameScriptModule.h"
#endif
#ifndef WM_LUA_SCRIPT_DIR
#define WM_LUA_SCRIPT_DIR WM_LUA_TEST_DIR
#endif

namespace {

namespace fs = std::filesystem;
using namespace engine;

std::vector<std::string> scriptNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(WM_LUA_SCRIPT_DIR)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && entry.path().extension() == ".lua" && name[0] != '_')
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

cc_timeval s_now{1000, 0};

// Records handed out as const references; they outlive the script state of a test.
std::deque<CCPoint> s_constPoints;
std::deque<CCSize> s_constSizes;
std::deque<kmMat4> s_matrices;

int helperTick(lua_State* L) {
    const float dt = static_cast<float>(luaL_checknumber(L, 1));
    CCDirector::sharedDirector()->getScheduler()->update(dt);
    return 0;
}

int helperFrame(lua_State* L) {
    const double dt = luaL_optnumber(L, 1, 1.0 / 60);
    const long usec = static_cast<long>(dt * 1000000.0 + 0.5);
    s_now.tv_sec += (s_now.tv_usec + usec) / 1000000;
    s_now.tv_usec = (s_now.tv_usec + usec) % 1000000;
    CCDirector::sharedDirector()->mainLoop();
    return 0;
}

int helperRunningScene(lua_State* L) {
    CCDirector* director = CCDirector::sharedDirector();
    CCScene* scene = CCScene::create();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    director->mainLoop(); // the switch happens in the next drawn frame
    toluafix_push(L, static_cast<CCNode*>(scene), "CCNode");
    return 1;
}

int helperNewScene(lua_State* L) {
    toluafix_push(L, CCScene::create(), "CCScene");
    return 1;
}

int helperDrainPool(lua_State*) {
    CCPoolManager::sharedPoolManager()->pop();
    return 0;
}

int helperRetype(lua_State* L) {
    void* object = tolua_tousertype(L, 1, nullptr);
    const char* type = luaL_checkstring(L, 2);
    if (!object || !tolua_hastype(L, type))
        return luaL_error(L, "retype needs an object and a registered type");
    toluafix_pushusertype(L, object, type);
    return 1;
}

int helperConstPoint(lua_State* L) {
    s_constPoints.emplace_back(static_cast<float>(luaL_checknumber(L, 1)),
                               static_cast<float>(luaL_checknumber(L, 2)));
    toluafix_pushusertype(L, &s_constPoints.back(), "const CCPoint");
    return 1;
}

int helperConstSize(lua_State* L) {
    s_constSizes.emplace_back(static_cast<float>(luaL_checknumber(L, 1)),
                              static_cast<float>(luaL_checknumber(L, 2)));
    toluafix_pushusertype(L, &s_constSizes.back(), "const CCSize");
    return 1;
}

int helperMatrix(lua_State* L) {
    const float fill = static_cast<float>(luaL_optnumber(L, 1, 0));
    s_matrices.emplace_back();
    for (float& element : s_matrices.back().mat)
        element = fill;
    toluafix_pushusertype(L, &s_matrices.back(), "kmMat4");
    return 1;
}

int helperCollect(lua_State* L) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

int helperSleep(lua_State* L) {
    std::this_thread::sleep_for(std::chrono::duration<double>(luaL_checknumber(L, 1)));
    return 0;
}

int helperSourceState(lua_State* L) {
    const lua_Number n = luaL_checknumber(L, 1);
    const ALuint source = n >= 0 && n <= 4294967295.0 ? static_cast<ALuint>(n) : 0;
    if (!source || !alIsSource(source)) {
        lua_pushnil(L);
        return 1;
    }
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    switch (state) {
    case AL_PLAYING:
        lua_pushliteral(L, "playing");
        break;
    case AL_PAUSED:
        lua_pushliteral(L, "paused");
        break;
    case AL_STOPPED:
        lua_pushliteral(L, "stopped");
        break;
    default:
        lua_pushliteral(L, "initial");
        break;
    }
    return 1;
}

// The resource folder of the running script ("" until test.resources()).
std::string s_resourceRoot;

// The resource folder, made on first use; "" when it cannot be made.
std::string resourceFolder() {
    if (s_resourceRoot.empty()) {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "wm-lua-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return "";
        s_resourceRoot = pattern + "/";
        fs::create_directories(s_resourceRoot + "res", ec);
        fs::create_directories(s_resourceRoot + "writable", ec);
        CCFileUtils::purgeFileUtils();
        CCFileUtilsLinux::setResourceDirectory(s_resourceRoot + "res/");
        CCFileUtilsLinux::setWritableDirectory(s_resourceRoot + "writable/");
    }
    return s_resourceRoot + "res/";
}

int helperResources(lua_State* L) {
    const std::string folder = resourceFolder();
    if (folder.empty())
        return luaL_error(L, "cannot make a resource folder");
    lua_pushstring(L, folder.c_str());
    return 1;
}

// The board document of the node-graph scripts, written with the project's writer (script-controlled):
// a layer ("Board") with a button (owner outlet "button", "onPress" for events 1 and 64), a menu with
// an image item (owner outlet "item", "onTap"), a nine-patch sprite and a plain node; its sequence
// "pulse" (0.5 s) has a callback keyframe "ping" of the document root at 0.25 s.
int helperWriteBoardDocument(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const std::string folder = resourceFolder();
    if (folder.empty())
        return luaL_error(L, "cannot make a resource folder");
    nodegraph::DocumentWriter doc(true);
    doc.sequenceCount(1);
    doc.sequence(0.5f, "pulse", 0, -1, {{0.25f, "ping", 1}});
    doc.autoPlay(0);
    auto bare = [&doc](const char* className, uint32_t memberType, const char* member, uint32_t children) {
        doc.node(className, memberType, member);
        doc.animatedSequences(0);
        doc.properties(0);
        doc.children(children);
    };
    doc.node("CCLayer", 0, "", "Board");
    doc.animatedSequences(0);
    doc.properties(0);
    doc.children(4);
    doc.node("CCControlButton", 2, "button");
    doc.animatedSequences(0);
    doc.properties(2);
    doc.property(nodegraph::kBlockCCControl, "ccControl");
    doc.name("onPress");
    doc.putUInt(2);
    doc.putUInt(65);
    doc.property(nodegraph::kString, "title|1");
    doc.name("Go");
    doc.children(0);
    bare("CCMenu", 0, "", 1);
    doc.node("CCMenuItemImage", 2, "item");
    doc.animatedSequences(0);
    doc.properties(1);
    doc.property(nodegraph::kBlock, "block");
    doc.name("onTap");
    doc.putUInt(2);
    doc.children(0);
    bare("CCScale9Sprite", 0, "", 0);
    bare("CCNode", 0, "", 0);
    if (!doc.save(folder + name))
        return luaL_error(L, "cannot write %s", name);
    lua_pushstring(L, (folder + name).c_str());
    return 1;
}

int helperWritePNG(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const lua_Number width = luaL_checknumber(L, 2);
    const lua_Number height = luaL_checknumber(L, 3);
    size_t length = 0;
    const char* rgba = luaL_checklstring(L, 4, &length);
    const std::string folder = resourceFolder();
    if (folder.empty())
        return luaL_error(L, "cannot make a resource folder");
    if (width < 1 || height < 1 || width > 4096 || height > 4096 || length != width * height * 4)
        return luaL_error(L, "writePNG needs 4 bytes for each of w x h pixels");
    std::vector<unsigned char> encoded;
    if (!image::encodePNG(reinterpret_cast<const unsigned char*>(rgba), static_cast<unsigned int>(width),
                          static_cast<unsigned int>(height), 4, &encoded))
        return luaL_error(L, "cannot encode the PNG");
    const std::string path = folder + name;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return luaL_error(L, "cannot write %s", path.c_str());
    const bool written = std::fwrite(encoded.data(), 1, encoded.size(), out) == encoded.size();
    std::fclose(out);
    if (!written)
        return luaL_error(L, "cannot write %s", path.c_str());
    lua_pushstring(L, path.c_str());
    return 1;
}

#ifndef WM_EXTENSION_RESOURCES
#define WM_EXTENSION_RESOURCES ""
#endif
#ifndef WM_SAMPLE_RESOURCES
#define WM_SAMPLE_RESOURCES ""
#endif

// A resource folder the build makes, for addSearchPath: "extensions" (what the extensions load, the
// colour picker's sheet) or "sample" (the sample game's); nil where this runner was built without it.
int helperBuiltResources(lua_State* L) {
    static const char* const kinds[] = {"extensions", "sample", nullptr};
    const std::string folder =
        luaL_checkoption(L, 1, nullptr, kinds) == 0 ? WM_EXTENSION_RESOURCES : WM_SAMPLE_RESOURCES;
    if (folder.empty())
        lua_pushnil(L);
    else
        lua_pushstring(L, (folder + "/").c_str());
    return 1;
}

// A view with a frame but no GL context: the director draws nothing through it. One is given to the
// director before it is purged, so that the shared headless view stays up for the scripts that come
// after; test.useView gives scripts another.
class DetachedView : public CCEGLViewProtocol {
public:
    DetachedView() = default;
    DetachedView(float width, float height) { setFrameSize(width, height); }
    void end() override {}
    bool isOpenGLReady() override { return false; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// Lives until the process exits: destroying a context that has drawn makes the software renderer
// leak what its code generator allocated.
CCSDLView* s_view = nullptr;
bool s_drawing = false;
std::vector<unsigned char> s_image;

int helperOpenGL(lua_State* L) {
    if (!s_view) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        CCSDLViewConfig config;
        config.width = 320;
        config.height = 480;
        config.headless = true;
        config.title = "script tests";
        std::string error;
        s_view = CCSDLView::create(config, &error);
        if (!s_view)
            return luaL_error(L, "cannot open the headless GL view: %s", error.c_str());
    }
    // A script before this one may have given the shared view another frame size.
    CCEGLView::sharedOpenGLView()->updateFrameSizeFromView();
    s_view->makeCurrent();
    const int width = s_view->getWidth();
    const int height = s_view->getHeight();
    CCConfiguration::sharedConfiguration()->gatherGPUInfo();
    CCEGLView* glView = CCEGLView::sharedOpenGLView();
    glView->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                    kResolutionExactFit);
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(glView);
    director->setProjection(kCCDirectorProjection2D);
    director->setGLDefaultValues();
    director->startAnimation();
    s_drawing = true;
    lua_pushinteger(L, width);
    lua_pushinteger(L, height);
    return 2;
}

int helperDrawFrame(lua_State* L) {
    if (!s_drawing)
        return luaL_error(L, "drawFrame needs test.openGL() first");
    s_view->requestFrameCapture();
    helperFrame(L);
    if (!s_view->hasCapturedFrame())
        return luaL_error(L, "the frame presented nothing");
    s_image = s_view->takeCapturedFrame();
    return 0;
}

// Calls a script function (kept in the registry) from its draw.
class ScriptDrawingNode : public CCNode {
public:
    ScriptDrawingNode(lua_State* L, int function) : m_L(L), m_function(function) {}
    void draw() override {
        lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_function);
        if (lua_pcall(m_L, 0, 0, 0) != 0) {
            const char* message = lua_tostring(m_L, -1);
            m_error = message ? message : "(error without a message)";
            lua_pop(m_L, 1);
        }
    }
    const std::string& error() const { return m_error; }

private:
    lua_State* m_L;
    int m_function;
    std::string m_error;
};

int helperDrawFrameWith(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const double dt = luaL_optnumber(L, 2, 1.0 / 60);
    if (!s_drawing)
        return luaL_error(L, "drawFrameWith needs test.openGL() first");
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    if (!scene)
        return luaL_error(L, "drawFrameWith needs a running scene");
    lua_pushvalue(L, 1);
    const int function = luaL_ref(L, LUA_REGISTRYINDEX);
    ScriptDrawingNode* node = new ScriptDrawingNode(L, function);
    scene->addChild(node, 2147483647);
    // The frame helpers read their dt from index 1.
    lua_settop(L, 0);
    lua_pushnumber(L, dt);
    helperDrawFrame(L);
    scene->removeChild(node, true);
    const std::string error = node->error();
    node->release();
    luaL_unref(L, LUA_REGISTRYINDEX, function);
    if (!error.empty())
        return luaL_error(L, "%s", error.c_str());
    return 0;
}

int helperPixel(lua_State* L) {
    const int x = static_cast<int>(luaL_checkinteger(L, 1));
    const int y = static_cast<int>(luaL_checkinteger(L, 2));
    const int width = s_view ? s_view->getWidth() : 0;
    const int height = s_view ? s_view->getHeight() : 0;
    if (x < 0 || y < 0 || x >= width || y >= height ||
        s_image.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return luaL_error(L, "no drawn frame or pixel (%d, %d) outside it", x, y);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    for (int c = 0; c < 4; ++c)
        lua_pushinteger(L, s_image[i + c]);
    return 4;
}

DetachedView* s_touchView = nullptr;

int helperUseView(lua_State* L) {
    const float width = static_cast<float>(luaL_checknumber(L, 1));
    const float height = static_cast<float>(luaL_checknumber(L, 2));
    if (!s_touchView)
        s_touchView = new DetachedView(); // the platform's views live until exit
    s_touchView->setFrameSize(width, height);
    s_touchView->setDesignResolutionSize(width, height, kResolutionExactFit);
    CCDirector::sharedDirector()->setOpenGLView(s_touchView);
    CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
    return 0;
}

int helperTouchSet(lua_State* L) {
    const int n = static_cast<int>(luaL_checkinteger(L, 1));
    CCSet* set = CCSet::create();
    for (int id = 0; id < n; ++id) {
        CCTouch* touch = new CCTouch();
        touch->setTouchInfo(id, 0.0f, 0.0f);
        set->addObject(touch);
        touch->release();
    }
    toluafix_push(L, set, "CCSet");
    return 1;
}

int helperTouch(lua_State* L) {
    static const char* const phases[] = {"began", "moved", "ended", "cancelled", nullptr};
    const int phase = luaL_checkoption(L, 1, nullptr, phases);
    if (!s_touchView || CCDirector::sharedDirector()->getOpenGLView() != s_touchView)
        return luaL_error(L, "touch needs test.useView first");
    const int n = (lua_gettop(L) - 1) / 3;
    std::vector<intptr_t> ids(static_cast<size_t>(n));
    std::vector<float> xs(static_cast<size_t>(n));
    std::vector<float> ys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        ids[static_cast<size_t>(i)] = static_cast<intptr_t>(luaL_checkinteger(L, 2 + 3 * i));
        xs[static_cast<size_t>(i)] = static_cast<float>(luaL_checknumber(L, 3 + 3 * i));
        ys[static_cast<size_t>(i)] = static_cast<float>(luaL_checknumber(L, 4 + 3 * i));
    }
    void (CCEGLViewProtocol::*handlers[])(int, intptr_t[], float[], float[]) = {
        &CCEGLViewProtocol::handleTouchesBegin, &CCEGLViewProtocol::handleTouchesMove,
        &CCEGLViewProtocol::handleTouchesEnd, &CCEGLViewProtocol::handleTouchesCancel};
    (s_touchView->*handlers[phase])(n, ids.data(), xs.data(), ys.data());
    return 0;
}

int helperKey(lua_State* L) {
    static const char* const keys[] = {"back", "menu", nullptr};
    const int key = luaL_checkoption(L, 1, nullptr, keys);
    CCDirector::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMSG(key == 0 ? kTypeBackClickedMsg
                                                                                    : kTypeMenuClickedMsg);
    return 0;
}

int helperAccelerate(lua_State* L) {
    AccelerometerDispatcher::sharedAccelerometerDispather()->didAccelerate(
        luaL_checknumber(L, 1), luaL_checknumber(L, 2), luaL_checknumber(L, 3), luaL_checknumber(L, 4));
    return 0;
}

std::vector<std::unique_ptr<peers::LocalPeer>> s_peers;

int helperStartPeer(lua_State* L) {
    const char* script = luaL_checkstring(L, 1);
    std::vector<std::string> args;
    for (int i = 2; i <= lua_gettop(L); ++i)
        args.push_back(luaL_checkstring(L, i));
    s_peers.push_back(std::make_unique<peers::LocalPeer>(script, args));
    if (s_peers.back()->port() <= 0)
        return luaL_error(L, "the peer %s did not start", script);
    lua_pushinteger(L, s_peers.back()->port());
    return 1;
}

class LuaScript : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/wm_lua_writable_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        writable = pattern;
        CCFileUtilsLinux::setWritableDirectory(writable);
        s_now = cc_timeval{1000, 0};
        CCClock::setTimeSource([] { return s_now; });
        CCPoolManager::purgePoolManager();
#ifdef WM_LUA_GAME_MODULE
        addGameScriptModule();
#endif
        // Nodes take the script type of the engine installed when they are made.
        CCLuaEngine* luaEngine = CCLuaEngine::defaultEngine();
        ASSERT_NE(luaEngine, nullptr);
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(luaEngine);
        L = luaEngine->getLuaStack()->getLuaState();
        // The start-up opens the node-graph module once the engine is installed; so do the scripts here.
        openNodeGraphScriptModule(L);
        tolua_websocket_open(L);
        toluafix_fixupClassTables(L);
        CCDirector::sharedDirector();

        static const luaL_Reg helpers[] = {
            {"resources", helperResources},
            {"writePNG", helperWritePNG},
            {"builtResources", helperBuiltResources},
            {"writeBoardDocument", helperWriteBoardDocument},
            {"openGL", helperOpenGL},
            {"drawFrame", helperDrawFrame},
            {"drawFrameWith", helperDrawFrameWith},
            {"pixel", helperPixel},
            {"tick", helperTick},
            {"frame", helperFrame},
            {"runningScene", helperRunningScene},
            {"newScene", helperNewScene},
            {"drainPool", helperDrainPool},
            {"collect", helperCollect},
            {"retype", helperRetype},
            {"constPoint", helperConstPoint},
            {"constSize", helperConstSize},
            {"sleep", helperSleep},
            {"sourceState", helperSourceState},
            {"matrix", helperMatrix},
            {"useView", helperUseView},
            {"touch", helperTouch},
            {"touchSet", helperTouchSet},
            {"key", helperKey},
            {"accelerate", helperAccelerate},
            {"startPeer", helperStartPeer},
            {nullptr, nullptr},
        };
        lua_newtable(L);
        luaL_register(L, nullptr, helpers);
        // Its finalizers raise at whichever collection step runs them.
        luaPushUnprotectedNewproxy(L);
        lua_setfield(L, -2, "unprotectedProxy");
        lua_setglobal(L, "test");
    }

    void TearDown() override {
        if (CCDirector::hasSharedDirector()) {
            CCDirector* director = CCDirector::sharedDirector();
            if (s_drawing)
                director->setOpenGLView(&m_detachedView);
            director->endToLua();
            director->mainLoop();
        }
        s_drawing = false;
        s_image.clear();
        s_peers.clear();
        if (!s_resourceRoot.empty()) {
            CCFileUtils::purgeFileUtils();
            CCFileUtilsLinux::setResourceDirectory("");
            CCFileUtilsLinux::setWritableDirectory("");
            std::error_code ec;
            fs::remove_all(s_resourceRoot, ec);
            s_resourceRoot.clear();
        }
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
        if (audio::SimpleAudioEngine::existingEngine())
            SimpleAudioEngine::end(); // closes the sound device a script opened
        AccelerometerDispatcher::destroy();
        CCPoolManager::purgePoolManager();
        CCClock::setTimeSource(nullptr);
        s_constPoints.clear();
        s_constSizes.clear();
        s_matrices.clear();
        std::error_code ec;
        fs::remove_all(writable, ec);
        CCFileUtilsLinux::setWritableDirectory("");
    }

    // Runs a file in protected mode with a traceback; "" or the error.
    std::string runFile(const std::string& path) {
        lua_getglobal(L, "debug");
        lua_getfield(L, -1, "traceback");
        lua_remove(L, -2);
        const int handler = lua_gettop(L);
        std::string error;
        if (luaL_loadfile(L, path.c_str()) != 0 || lua_pcall(L, 0, 0, handler) != 0) {
            const char* message = lua_tostring(L, -1);
            error = message ? message : "(error without a message)";
        }
        lua_settop(L, 0);
        return error;
    }

    // The failures the checks recorded, one per line.
    std::string recordedFailures() {
        std::string text;
        lua_getglobal(L, "__test_failures");
        if (lua_istable(L, -1)) {
            const int n = static_cast<int>(lua_objlen(L, -1));
            for (int i = 1; i <= n; ++i) {
                lua_rawgeti(L, -1, i);
                if (const char* s = lua_tostring(L, -1)) {
                    text += s;
                    text += '\n';
                }
                lua_pop(L, 1);
            }
        }
        lua_settop(L, 0);
        return text;
    }

    lua_State* L = nullptr;
    DetachedView m_detachedView{320, 480};
    std::string writable;
};

TEST_P(LuaScript, Runs) {
    const std::string dir = WM_LUA_TEST_DIR;
    const std::string support = runFile(dir + "/_support.lua");
    ASSERT_EQ(support, "");
    const std::string error = runFile(std::string(WM_LUA_SCRIPT_DIR) + "/" + GetParam() + ".lua");
    EXPECT_EQ(error, "") << "uncaught error in " << GetParam() << ".lua";
    const std::string failures = recordedFailures();
    EXPECT_EQ(failures, "") << "failed checks in " << GetParam() << ".lua";
}

INSTANTIATE_TEST_SUITE_P(Scripts, LuaScript, testing::ValuesIn(scriptNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
