// The hand-written view, touch-dispatcher, application and image bindings, driven from script text
// against engine objects that the tests make and inspect natively.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "tolua/tolua_conversions.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCSet.h"
#include "layers_scenes/CCLayer.h"
#include "platform/CCApplication.h"
#include "platform/CCImage.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// Ties the process-wide director, script engine and autorelease pool to one test and a fresh
// temporary directory. Those singletons are shared by the tests in the process, so TearDown undoes
// what SetUp installs; otherwise a later test would inherit its state.
class PlatformBindingsTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to the literal.
        char pattern[] = "/tmp/wm_platform_bindings_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        writable = pattern;
        CCFileUtilsLinux::setWritableDirectory(writable);
        CCPoolManager::purgePoolManager();
        CCLuaEngine* luaEngine = CCLuaEngine::defaultEngine();
        ASSERT_NE(luaEngine, nullptr);
        // Bindings and engine code look the script engine up in this registry, so it is installed
        // before any script runs. L is that same engine's state, borrowed and not closed here.
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(luaEngine);
        L = luaEngine->getLuaStack()->getLuaState();
        dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    }

    void TearDown() override {
        // Asking first keeps teardown from creating a director just to end it. The single mainLoop
        // turn follows endToLua while the script engine is still registered.
        if (CCDirector::hasSharedDirector()) {
            CCDirector* director = CCDirector::sharedDirector();
            director->endToLua();
            director->mainLoop();
        }
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
        CCPoolManager::purgePoolManager();
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // teardown.
        fs::remove_all(writable, ec);
        CCFileUtilsLinux::setWritableDirectory("");
    }

    // Runs script text; "" or the error.
    std::string run(const std::string& code) {
        // The saved height lets one lua_settop clear whatever the chunk left, whether it failed to
        // compile, failed while running or succeeded.
        const int top = lua_gettop(L);
        std::string error;
        // The short circuit matters: after a failed load the top value is the message, not a
        // function to call. A failed pcall also leaves its message on top, so both cases are read
        // the same way.
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            const char* message = lua_tostring(L, -1);
            // Copied before lua_settop drops the value, since Lua owns the text. An error value
            // that is neither string nor number gives null, and the fixed text keeps that failure
            // from looking like the empty success result.
            error = message ? message : "(error without a message)";
        }
        lua_settop(L, top);
        return error;
    }

    // The error of pcall(args): a binding called straight from pcall raises its message unchanged.
    std::string errorOf(const std::string& args) {
        // The list starts with the function, so "app.delete, nil" runs pcall(app.delete, nil). The
        // outcome travels through the global 'failure'. A non-empty result from run means that the
        // chunk itself failed, for example on a syntax error or while evaluating the arguments.
        const std::string error =
            run("local ok, e = pcall(" + args + ") failure = (not ok) and e or '<no error>'");
        return error.empty() ? globalString("failure") : error;
    }

    // The type string is the class name the script sees, and it may name a base: the tests push a
    // CountingLayer as "CCNode".
    template <class T> void setGlobal(const char* name, T* object, const char* type) {
        toluafix_push(L, object, type);
        lua_setglobal(L, name);
    }

    std::string globalString(const char* name) {
        lua_getglobal(L, name);
        size_t length = 0;
        // Taking the length keeps zero bytes inside the string, which a plain C string copy would
        // cut off. The copy is made before the pop because the pointer belongs to the Lua value.
        const char* text = lua_tolstring(L, -1, &length);
        std::string value = text ? std::string(text, length) : "<not a string>";
        lua_pop(L, 1);
        return value;
    }

    std::string writable;
    lua_State* L = nullptr;
    CCTouchDispatcher* dispatcher = nullptr;
};

// A layer that counts the touches it is handed.
class CountingLayer : public CCLayer {
public:
    static CountingLayer* create() {
        auto* layer = new CountingLayer();
        layer->init();
        // The pool takes over the reference from new, so a layer that nobody else retains dies
        // when the pool is popped. ADeadObjectsDelegateValueIsIgnored relies on this.
        layer->autorelease();
        return layer;
    }
    bool ccTouchBegan(CCTouch*, CCEvent*) override {
        ++targeted;
        // Returning true claims the touch; with a handler that does not swallow, standard
        // delegates still receive it.
        return true;
    }
    void ccTouchesBegan(CCSet* touches, CCEvent*) override { standard += static_cast<int>(touches->count()); }

    int targeted = 0;
    int standard = 0;
};

// Sends one new touch with id 0 and no event through the dispatcher, then gives up the two
// references made here.
void touchDown(CCTouchDispatcher* dispatcher, float x, float y) {
    CCTouch* touch = new CCTouch();
    touch->setTouchInfo(0, x, y);
    CCSet* touches = new CCSet();
    touches->addObject(touch);
    dispatcher->touchesBegan(touches, nullptr);
    touches->release();
    touch->release();
}

TEST_F(PlatformBindingsTest, TouchDelegatesAreTheInterfacesOfLiveObjects) {
    CountingLayer* targetedLayer = CountingLayer::create();
    CountingLayer* standardLayer = CountingLayer::create();
    setGlobal("targetedLayer", targetedLayer, "CCNode");
    setGlobal("standardLayer", standardLayer, "CCNode");
    // The address of a plain int stands for a pointer that is no engine object at all.
    int notAnObject = 0;
    lua_pushlightuserdata(L, &notAnObject);
    lua_setglobal(L, "junk");

    ASSERT_EQ(run("local d = CCDirector:sharedDirector():getTouchDispatcher()\n"
                  "d:addTargetedDelegate(tolua.cast(targetedLayer, 'CCTouchDelegate'), 5, false)\n"
                  "d:addStandardDelegate(tolua.cast(standardLayer, 'CCTouchDelegate'), 0)\n"
                  // neither a touch delegate nor an engine object: ignored
                  "d:addTargetedDelegate(tolua.cast(CCNode:create(), 'CCTouchDelegate'), 0, true)\n"
                  "d:addTargetedDelegate(tolua.cast(ccp(1, 2), 'CCTouchDelegate'), 0, true)\n"
                  "d:addStandardDelegate(tolua.cast(junk, 'CCTouchDelegate'), 0)\n"
                  "d:addTargetedDelegate(nil, 0, true)\n"
                  "d:addStandardDelegate(nil, 0)\n"),
              "");
    // Of the four targeted and three standard registrations in the script, one of each names a
    // usable delegate, so the others must add nothing and raise no error.
    EXPECT_EQ(dispatcher->getTargetedHandlers()->count(), 1u);
    EXPECT_EQ(dispatcher->getStandardHandlers()->count(), 1u);
    // The cast yields the address of the layer's delegate part. Finding a handler under it shows
    // that the binding stored this address and not that of the whole object.
    CCTouchHandler* handler = dispatcher->findHandler(static_cast<CCTouchDelegate*>(targetedLayer));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), 5);
    EXPECT_NE(dispatcher->findHandler(static_cast<CCTouchDelegate*>(standardLayer)), nullptr);

    // The dispatcher calls the layers through their own delegate parts.
    touchDown(dispatcher, 10, 20);
    // Both counts are 1 because the targeted layer was added with false as its last argument, so
    // claiming the touch does not hide it from the standard layer.
    EXPECT_EQ(targetedLayer->targeted, 1);
    EXPECT_EQ(standardLayer->standard, 1);
    dispatcher->removeAllDelegates();
}

TEST_F(PlatformBindingsTest, ADeadObjectsDelegateValueIsIgnored) {
    CountingLayer* layer = CountingLayer::create();
    setGlobal("layer", layer, "CCNode");
    // Clearing 'layer' leaves 'delegate' as the script's remaining value for the object.
    ASSERT_EQ(run("delegate = tolua.cast(layer, 'CCTouchDelegate') layer = nil"), "");
    CCPoolManager::sharedPoolManager()->pop(); // the layer dies; the cast value still holds its address
    ASSERT_EQ(run("CCDirector:sharedDirector():getTouchDispatcher():addTargetedDelegate(delegate, 0, true)"),
              "");
    EXPECT_EQ(dispatcher->getTargetedHandlers()->count(), 0u);
}

TEST_F(PlatformBindingsTest, TheViewTakesTheDispatchersInterfacePart) {
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    EGLTouchDelegate* expected = dispatcher;
    // Comparing as void* shows the raw addresses; typed pointers would be converted to the base
    // first and compare equal. Without an offset, a binding that forgot to adjust the pointer
    // would pass unnoticed.
    ASSERT_NE(static_cast<void*>(expected), static_cast<void*>(dispatcher)) << "a second base, at an offset";

    ASSERT_EQ(run("view = CCEGLView:sharedOpenGLView()\n"
                  "view:setTouchDelegate(tolua.cast(CCDirector:sharedDirector():getTouchDispatcher(),"
                  " 'EGLTouchDelegate'))"),
              "");
    EXPECT_EQ(view->getTouchDelegate(), expected);
    ASSERT_EQ(run("view:setTouchDelegate(tolua.cast(CCNode:create(), 'EGLTouchDelegate'))"), "");
    EXPECT_EQ(view->getTouchDelegate(), expected) << "a value that holds no delegate changes nothing";
    // Unlike an object of the wrong kind, nil is a valid request and clears the delegate.
    ASSERT_EQ(run("view:setTouchDelegate(nil)"), "");
    EXPECT_EQ(view->getTouchDelegate(), nullptr);
}

// Supplies bodies for the three lifecycle callbacks so that an application can be built on a
// test's stack. While it lives it is the one sharedApplication returns.
class TestApplication : public CCApplication {
public:
    bool applicationDidFinishLaunching() override { return false; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST_F(PlatformBindingsTest, ApplicationLanguageAndPlatform) {
    TestApplication app;
    const struct {
        const char* language;
        int expected;
    } cases[] = {{"nl_NL:en", 6}, {"zh_CN.UTF-8", 1}, {"pt_BR", 11}, {"sv_SE", 0}, {"en_GB", 0}};
    for (const auto& c : cases) {
        // The final 1 allows overwriting, without which the second and later cases would still see
        // the first value. The script asks again after each change.
        setenv("LANGUAGE", c.language, 1);
        ASSERT_EQ(run("language = CCApplication:sharedApplication():getCurrentLanguage()"), "");
        lua_getglobal(L, "language");
        EXPECT_EQ(lua_tonumber(L, -1), c.expected) << c.language;
        lua_pop(L, 1);
    }
    unsetenv("LANGUAGE");
    ASSERT_EQ(run("assert(CCApplication:sharedApplication():getTargetPlatform() == 4)"), "");
}

TEST_F(PlatformBindingsTest, ScriptsCannotDestroyTheApplication) {
    TestApplication app;
    ASSERT_EQ(run("app = CCApplication:sharedApplication()"), "");
    // A valid self is refused with a reason, while nil below fails the earlier self check and gets
    // a different message.
    EXPECT_EQ(errorOf("app.delete, app"),
              "refused in function 'delete': the application lives until the program ends");
    EXPECT_EQ(errorOf("app.delete, nil"), "invalid 'self' in function 'delete'");
    // Owned by the script, the value's collector leaves the application alone too.
    EXPECT_EQ(run("tolua.takeownership(app)\n"
                  "app = nil\n"
                  "collectgarbage('collect')"),
              "");
    EXPECT_EQ(CCApplication::peekSharedApplication(), &app);
}

TEST_F(PlatformBindingsTest, ImageDataIsReadOnlyToItsEnd) {
    CCImage* image = new CCImage();
    unsigned char pixels[4 * 2 * 4];
    std::memset(pixels, 0xFF, sizeof pixels);
    // The buffer is 4 by 2 pixels of 4 bytes, 32 bytes in all, with 8 bits per component.
    ASSERT_TRUE(image->initWithImageData(pixels, sizeof pixels, CCImage::kFmtRawData, 4, 2, 8));
    setGlobal("image", image, "CCImage");
    ASSERT_EQ(run("data = image:getData() count = image:getDataLen()"), "");
    EXPECT_EQ(globalString("data"), std::string(sizeof pixels, '\xFF')) << "no zero byte: the whole buffer";
    lua_getglobal(L, "count");
    EXPECT_EQ(lua_tonumber(L, -1), 8) << "pixels, not bytes";
    lua_pop(L, 1);

    // The script's string stops at the first zero byte: with index 5 cleared, the five bytes 0 to
    // 4 remain.
    pixels[5] = 0;
    ASSERT_TRUE(image->initWithImageData(pixels, sizeof pixels, CCImage::kFmtRawData, 4, 2, 8));
    ASSERT_EQ(run("data = image:getData()"), "");
    EXPECT_EQ(globalString("data"), std::string(5, '\xFF'));
    image->release();
}

TEST_F(PlatformBindingsTest, ImageDataComesOnlyFromALightUserDatumWithALength) {
    CCImage* image = new CCImage();
    setGlobal("image", image, "CCImage");
    unsigned char pixels[2 * 2 * 4];
    std::memset(pixels, 0x7F, sizeof pixels);
    lua_pushlightuserdata(L, pixels);
    lua_setglobal(L, "pixels");

    // Zero, a negative length and a full userdatum each return false without an error, and the
    // width of 0 shows that they left the image empty. The 16 bytes of a 2 by 2 image are then
    // accepted, and getDataLen gives 4 pixels.
    ASSERT_EQ(run("assert(image:initWithImageData(pixels, 0, CCImage.kFmtRawData, 2, 2) == false)\n"
                  "assert(image:initWithImageData(pixels, -16, CCImage.kFmtRawData, 2, 2) == false)\n"
                  "assert(image:initWithImageData(image, 16, CCImage.kFmtRawData, 2, 2) == false)\n"
                  "assert(image:getWidth() == 0)\n"
                  "assert(image:initWithImageData(pixels, 16, CCImage.kFmtRawData, 2, 2) == true)\n"
                  "assert(image:getWidth() == 2 and image:getDataLen() == 4)"),
              "");
    // Self counts as argument 1 and the pixels as 2, so the length is reported as argument 3. A
    // wrong type raises an error, whereas a bad length returns false.
    EXPECT_EQ(errorOf("image.initWithImageData, image, pixels, 'x'"),
              "error in function 'initWithImageData'.\n     argument #3 is 'string'; 'number' expected.\n");
    EXPECT_EQ(errorOf("image.initWithImageData, nil, pixels, 16"),
              "invalid 'self' in function 'initWithImageData'");
    image->release();
}

} // namespace
