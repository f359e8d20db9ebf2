/*
 * Assembles the running game at launch and takes it apart in the destructor. Launch connects
 * sharing, gives the director its view, sets up file lookup and folders, installs the script
 * engine with its extra modules, and finally runs the main script. The background and foreground
 * handlers pause and resume animation and audio in between. Most steps work on shared singletons,
 * so their order matters more than any state held here.
 */
#include "app/AppDelegate.h"

#include <sys/stat.h>

#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "bindings/extensions/network/tolua_websocket.h"
#include "bindings/extensions/node_graph/tolua_ccb.h"
#include "tolua/tolua_class_fixup.h"
#include "KeypadDelegate.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/platform/CDAudioSession.h"
#include "bindings/GameScriptModule.h"
#include "glue/AnalyticsScriptFunctions.h"
#include "glue/PlatformManager.h"
#include "glue/ShareSdkToLua.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "net/GameNetClient.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCEGLView.h"
#include "services/CPlatformServices.h"
#include "services/CPlatformSettings.h"
#include "services/CServiceEventQueue.h"
#include "services/ISharingService.h"

using namespace engine;

// Audio and the network client end first, then the glue objects, then the services they report
// through, and the script engine last. The event queue is emptied before it is taken off the
// director.
AppDelegate::~AppDelegate() {
    SimpleAudioEngine::end();
    GameNetClient::destroy();
    // The glue singletons and the script engine go too, so that the process ends with nothing left
    // for the leak checker.
    ShareSdkToLua::destroy();
    PlatformManager::destroy();
    analyticsAccountHolder().account.reset();
    CServiceEventQueue::shared().clear();
    CPlatformServices::shared().reset();
    // The director would otherwise keep a pointer to the queue in its logic loops. The check lets
    // teardown run when no director exists.
    if (CCDirector::hasSharedDirector()) {
        CCDirector::sharedDirector()->removeLogicLoop(&CServiceEventQueue::shared());
    }
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
}

// Does nothing when no sharing service is installed. QZone gets an id and a key, while the three
// Weixi targets share one map that holds only an id.
void AppDelegate::configureSharePlatforms() {
    ISharingService* sharing = CPlatformServices::shared().sharing();
    if (!sharing)
        return;
    const CPlatformSettings& settings = CPlatformSettings::shared();
    ShareTexts qq;
    qq["app_id"] = settings.get(CPlatformSettings::kQQAppId);
    qq["app_key"] = settings.get(CPlatformSettings::kQQAppKey);
    sharing->connectPlatform(kSharePlatTypeQZone, qq);
    ShareTexts weChat;
    weChat["app_id"] = settings.get(CPlatformSettings::kWeChatAppId);
    sharing->connectPlatform(kSharePlatTypeWeixiSession, weChat);
    sharing->connectPlatform(kSharePlatTypeWeixiTimeline, weChat);
    sharing->connectPlatform(kSharePlatTypeWeixiFav, weChat);
}

// Creates the folder and its parents below the writable path, which must end in "/" because the
// name is appended directly. Entries that already exist are left alone.
void AppDelegate::createWritableFolder(const std::string& name) {
    const std::string root = CCFileUtils::sharedFileUtils()->getWritablePath();
    // mkdir makes one level at a time, so parents come first: "a/b" creates "a" here and "a/b"
    // after the loop. A name without a slash skips the loop.
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        const std::string path = root + name.substr(0, slash);
        struct stat st;
        if (::stat(path.c_str(), &st) != 0)
            ::mkdir(path.c_str(), 0777);
    }
    const std::string path = root + name;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        ::mkdir(path.c_str(), 0777);
}

bool AppDelegate::applicationDidFinishLaunching() {
    const CPlatformSettings& settings = CPlatformSettings::shared();
    // The application is registered with the sharing service before its platforms are connected.
    if (ISharingService* sharing = CPlatformServices::shared().sharing()) {
        sharing->registerApp(settings.get(CPlatformSettings::kSharingAppKey), false);
    }
    configureSharePlatforms();

    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(CCEGLView::sharedOpenGLView());

    PlatformManager::defaultManager()->init();

    // Fixed width keeps 640 units across and lets the height follow the window: 1280 by 2272
    // pixels gives a scale of 2 and a design height of 1136. The view is already attached to the
    // director at this point.
    CCEGLView::sharedOpenGLView()->setDesignResolutionSize(640, 960, kResolutionFixedWidth);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);

    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    const std::string writable = fileUtils->getWritablePath();
    // This replaces the whole list, so it must come before the addSearchPath calls, which append
    // to it. Earlier entries win, so a file in the writable folder hides one of the same name
    // further down.
    fileUtils->setSearchPaths({writable, writable + "Wildmarch/ResourcesEncode"});
    // "%s/Resources" of W, which already ends in "/": the search paths list the entry with the doubled
    // slash, and names are looked up and checked through its normal form with a single one.
    fileUtils->addSearchPath((writable + "/Resources").c_str());
    fileUtils->addSearchPath("Interface/CCS/UI");

    createWritableFolder("SaveData");
    createWritableFolder("Wildmarch");

    // The game's script API opens with the engine module.
    analyticsAccountHolder();
    addGameScriptModule();
    CCLuaEngine* luaEngine = CCLuaEngine::defaultEngine();
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(luaEngine);
    // Launch still reports success without an engine, but the modules, keypad delegate, event
    // queue and main script below are all skipped.
    if (!luaEngine) {
        CCLog("wildmarch: the script engine could not be created");
        return true;
    }

    // The node-graph and WebSocket modules open into the installed engine's state, whose class-table
    // fix-up then covers their classes too.
    lua_State* state = luaEngine->getLuaStack()->getLuaState();
    openNodeGraphScriptModule(state);
    tolua_websocket_open(state);
    toluafix_fixupClassTables(state);

    // Prepending puts this folder ahead of the script paths already set.
    luaEngine->getLuaStack()->prependScriptSearchPath((writable + "Wildmarch/ResourcesEncode").c_str());

    KeypadDelegate* keypad = new KeypadDelegate();
    director->getKeypadDispatcher()->addDelegate(keypad);
    // The dispatcher keeps it for the life of the director.
    keypad->release();

    // The services report in later frames.
    CServiceEventQueue::shared().attachToDirector();

    // Runs last, so the script starts with the view, search paths, modules, keypad and service
    // events in place.
    luaEngine->runScriptString("require (\"Wildmarch\") ");
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    CCDirector::sharedDirector()->stopAnimation();
    SimpleAudioEngine::sharedEngine()->pauseBackgroundMusic();
    audio::CDAudioSession::sharedSession()->applicationDidEnterBackground();
}

// The audio session comes back before the music resumes, and animation restarts in between.
void AppDelegate::applicationWillEnterForeground() {
    audio::CDAudioSession::sharedSession()->applicationWillEnterForeground();
    CCDirector::sharedDirector()->startAnimation();
    SimpleAudioEngine::sharedEngine()->resumeBackgroundMusic();
}
