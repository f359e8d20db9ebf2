/*
 * Runs the program's frame loop: a mainLoop() pass calls the registered logic loops, then either
 * tears the director down or draws one frame. A drawn frame measures elapsed time, feeds it to the
 * scheduler, switches to a waiting scene and visits the scene graph. Scene calls edit the stack
 * and set m_pNextScene, leaving the switch to setNextScene(); endToLua() likewise sets a flag for
 * mainLoop() to act on. A view must be set before sizes and projection mean anything, as init()
 * leaves the window size at zero. Teardown drops the singleton's reference, so a later
 * sharedDirector() can build a new one.
 */
#include "CCDirector.h"

#include <algorithm>
#include <cstring>

#include "CCConfiguration.h"
#include "CCScheduler.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "label_nodes/CCLabelAtlas.h"
#include "label_nodes/CCLabelBMFont.h"
#include "layers_scenes/CCScene.h"
#include "layers_scenes/CCTransitionScene.h"
#include "platform/CCAccelerometer.h"
#include "platform/CCApplication.h"
#include "platform/CCCommon.h"
#include "platform/CCEGLViewProtocol.h"
#include "platform/CCFileUtils.h"
#include "platform/CCDisplayLink.h"
#include "platform/CCGL.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteDrawBatch.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/CCNotificationCenter.h"
#include "support/user_default/CCUserDefault.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

namespace engine {

unsigned int ccDrawCallCount = 0;

namespace {
// Holds the reference created by new; purgeDirector() gives it up through release(), and the
// destructor clears the pointer.
CCDisplayLinkDirector* s_SharedDirector = nullptr;
// Bytes in m_pszFPS, including the terminating null, so a statistics text has room for nine
// characters.
constexpr size_t kStatsBufferSize = 10;
} // namespace

// Creates the director on first use. The pointer is stored before init() runs, so code called from
// init() that asks for the shared director gets this same object instead of starting a second
// creation.
CCDirector* CCDirector::sharedDirector() {
    if (!s_SharedDirector) {
        s_SharedDirector = new CCDisplayLinkDirector();
        s_SharedDirector->init();
    }
    return s_SharedDirector;
}

// Tests without creating. Code that may run during or after teardown needs this check, because
// sharedDirector() would build a fresh director.
bool CCDirector::hasSharedDirector() {
    return s_SharedDirector != nullptr;
}

CCDirector::CCDirector() = default;

// Puts the director in a state that works without a view: zero window size, no scene and an empty
// stack. Configuration values are read here, so changing them later needs another
// setDefaultValues() call to have an effect.
bool CCDirector::init() {
    setDefaultValues();

    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pNotificationNode = nullptr;
    m_pobScenesStack = new CCArray(10);
    m_pProjectionDelegate = nullptr;

    m_uTotalFrames = m_uFrames = 0;
    m_fAccumDt = 0.0f;
    m_fFrameRate = 0.0f;
    m_pFPSLabel = m_pSPFLabel = m_pDrawsLabel = nullptr;
    m_pszFPS = new char[kStatsBufferSize];
    std::memset(m_pszFPS, 0, kStatsBufferSize);
    m_pLastUpdate = new cc_timeval();
    m_fSecondsPerFrame = 0.0f;

    m_bPaused = false;
    m_bPurgeDirecotorInNextLoop = false;
    m_obWinSizeInPoints = CCSizeZero;
    m_pobOpenGLView = nullptr;
    m_fContentScaleFactor = 1.0f;

    m_pScheduler = new CCScheduler();
    m_pActionManager = new CCActionManager();
    // Actions advance through this registration: drawScene() updates the scheduler, which updates
    // the action manager. Skipping the scheduler while paused therefore holds actions still too.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kCCPrioritySystem, false);

    m_pTouchDispatcher = new CCTouchDispatcher();
    m_pTouchDispatcher->init();
    m_pKeypadDispatcher = new CCKeypadDispatcher();
    m_pAccelerometer = new CCAccelerometer();

    // Opens the autorelease pool that collects temporary objects from the first frame on; the
    // destructor pops it again.
    CCPoolManager::sharedPoolManager()->push();

    m_logicLoops.clear();
    return true;
}

// Reached through the release() at the end of purgeDirector() once nobody else holds a reference.
// The counted members go before the pool is popped, and the shared pointer is cleared near the
// end, so code run by these releases still finds this director.
CCDirector::~CCDirector() {
    releaseStatsLabels();
    CC_SAFE_RELEASE(m_pRunningScene);
    CC_SAFE_RELEASE(m_pNotificationNode);
    CC_SAFE_RELEASE(m_pobScenesStack);
    CC_SAFE_RELEASE(m_pScheduler);
    CC_SAFE_RELEASE(m_pActionManager);
    CC_SAFE_RELEASE(m_pTouchDispatcher);
    CC_SAFE_RELEASE(m_pKeypadDispatcher);
    CC_SAFE_DELETE(m_pAccelerometer);

    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::purgePoolManager();

    CC_SAFE_DELETE(m_pLastUpdate);
    CC_SAFE_DELETE_ARRAY(m_pszFPS);
    // Only the registered singleton clears the pointer; destroying some other director leaves it
    // alone.
    if (s_SharedDirector == this) {
        s_SharedDirector = nullptr;
    }
    // The loops themselves belong to whoever registered them.
    m_logicLoops.clear();
}

// The id is hashed once and then kept. CCDisplayLinkDirector has no override, so it reports this
// same id, and changing the string changes the id that callers compare.
unsigned int CCDirector::getClassTypeInfo() {
    static const unsigned int id = ccTypeIdHash("N6engine10CCDirectorE");
    return id;
}

void CCDirector::setDefaultValues() {
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();

    // Frames per second become seconds per frame: 60 gives about 0.0167 and 30 gives about 0.0333.
    // Both intervals start equal, so the saved one is valid before the first pause().
    double fps = conf->getNumber("engine.fps", 60);
    m_dOldAnimationInterval = m_dAnimationInterval = 1.0 / fps;

    m_bDisplayStats = conf->getBool("engine.display_fps", false);

    // A name that matches none of the three leaves m_eProjection as it was, which on a new
    // director is the 3D default from the class.
    const char* projection = conf->getCString("engine.gl.projection", "3d");
    if (std::strcmp(projection, "3d") == 0) {
        m_eProjection = kCCDirectorProjection3D;
    } else if (std::strcmp(projection, "2d") == 0) {
        m_eProjection = kCCDirectorProjection2D;
    } else if (std::strcmp(projection, "custom") == 0) {
        m_eProjection = kCCDirectorProjectionCustom;
    }

    const char* pixelFormat = conf->getCString("engine.texture.pixel_format_for_png", "rgba8888");
    if (std::strcmp(pixelFormat, "rgba8888") == 0) {
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888);
    } else if (std::strcmp(pixelFormat, "rgba4444") == 0) {
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);
    } else if (std::strcmp(pixelFormat, "rgba5551") == 0) {
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGB5A1);
    }

    CCTexture2D::PVRImagesHavePremultipliedAlpha(
        conf->getBool("engine.texture.pvrv2_has_alpha_premultiplied", false));
}

// Applies blending, depth and projection for the current view. The window size must already be
// set, because setProjection() builds its matrices from it.
void CCDirector::setGLDefaultValues() {
    if (!m_pobOpenGLView || !m_pobOpenGLView->isOpenGLReady()) {
        // Only the matrices: there is no GL context to set up.
        setProjection(m_eProjection);
        return;
    }
    // This pair expects colours already multiplied by their alpha: a half-transparent white pixel
    // is stored as 0.5 in all four channels and adds to half of what lies behind it.
    ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    setDepthTest(false);
    setProjection(m_eProjection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

// Without a ready context the request is dropped, not remembered, so it has to be repeated once a
// view is ready.
void CCDirector::setDepthTest(bool bOn) {
    if (!m_pobOpenGLView || !m_pobOpenGLView->isOpenGLReady()) {
        return;
    }
    if (bOn) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        // Less-or-equal lets a later fragment at the same depth replace an earlier one, so nodes
        // sharing a z value still stack in drawing order.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    CHECK_GL_ERROR_DEBUG();
}

// ---- logic loops

void CCDirector::addLogicLoop(ILogicLoop* pLoop) {
    if (pLoop) {
        // No duplicate check: a loop registered twice runs twice per pass, and removeLogicLoop()
        // takes out one entry per call.
        m_logicLoops.push_back(pLoop);
    }
}

void CCDirector::removeLogicLoop(ILogicLoop* pLoop) {
    if (!pLoop) {
        return;
    }
    auto it = std::find(m_logicLoops.begin(), m_logicLoops.end(), pLoop);
    if (it == m_logicLoops.end()) {
        return;
    }
    // With loops A, B, C, suppose B removes A while running. Erasing would move C to index 1 and
    // the walk, going on to index 2, would miss it; a null slot keeps C at index 2.
    if (m_nLogicLoopWalkDepth > 0) {
        // Being walked: clear the slot so indices stay valid; compacted after the walk.
        *it = nullptr;
        m_bLogicLoopsNeedCompaction = true;
    } else {
        m_logicLoops.erase(it);
    }
}

// Counts live entries only, so the result is right even during a walk, when removed loops still
// occupy null slots.
unsigned int CCDirector::getLogicLoopCount() const {
    return static_cast<unsigned int>(
        std::count_if(m_logicLoops.begin(), m_logicLoops.end(), [](ILogicLoop* l) { return l != nullptr; }));
}

void CCDirector::runLogicLoops() {
    // Loops added during this pass are appended and run from the next pass on.
    const size_t count = m_logicLoops.size();
    // A depth instead of a flag, because a logic loop may itself cause another pass. Only the
    // outermost walk may compact, since an inner one would shift the indices the outer one is
    // using.
    ++m_nLogicLoopWalkDepth;
    for (size_t i = 0; i < count && i < m_logicLoops.size(); ++i) {
        if (ILogicLoop* loop = m_logicLoops[i]) {
            loop->runLogicLoop();
        }
    }
    --m_nLogicLoopWalkDepth;
    if (m_nLogicLoopWalkDepth == 0 && m_bLogicLoopsNeedCompaction) {
        m_bLogicLoopsNeedCompaction = false;
        m_logicLoops.erase(std::remove(m_logicLoops.begin(), m_logicLoops.end(), nullptr),
                           m_logicLoops.end());
    }
}

// ---- one frame

void CCDirector::calculateDeltaTime() {
    cc_timeval now;
    // Seconds and microseconds are subtracted separately and the second part may be negative: from
    // 10 s 900000 us to 11 s 100000 us gives 1 - 0.8 = 0.2 s.
    CCClock::getTimeOfDay(&now);
    // Computed in float; a clock set back gives 0, never a negative delta.
    m_fDeltaTime = static_cast<float>(now.tv_sec - m_pLastUpdate->tv_sec) +
                   static_cast<float>(now.tv_usec - m_pLastUpdate->tv_usec) / 1000000.0f;
    if (!(m_fDeltaTime > 0.0f)) {
        m_fDeltaTime = 0.0f;
    }
    *m_pLastUpdate = now;
}

float CCDirector::getDeltaTime() {
    return m_fDeltaTime;
}

// Draws one frame, also without a view: the scheduler, scene switch and visits still run, and just
// the GL clear and buffer swap are left out.
void CCDirector::drawScene() {
    calculateDeltaTime();

    // Pausing stops scheduled time only. Drawing and scene switches go on, so a scene set while
    // paused still appears.
    if (!m_bPaused) {
        m_pScheduler->update(m_fDeltaTime);
    }

    const bool hasGL = m_pobOpenGLView && m_pobOpenGLView->isOpenGLReady();
    if (hasGL) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Coming after the scheduler update, this lets a scene change requested by a scheduled
    // callback show in the same frame.
    if (m_pNextScene) {
        setNextScene();
    }

    // Pairs with the pop below, so transforms applied while visiting do not build up from frame to
    // frame. The push follows the scene switch, so a projection set in a scene's onEnter() is not
    // undone by the pop.
    kmGLPushMatrix();

    if (m_pRunningScene) {
        m_pRunningScene->visit();
    }
    // Visited after the scene, so it draws over it; the statistics come last and lie on top of
    // both.
    if (m_pNotificationNode) {
        m_pNotificationNode->visit();
    }
    if (m_bDisplayStats) {
        showStats();
    }

    kmGLPopMatrix();

    m_uTotalFrames++;

    if (m_pobOpenGLView) {
        m_pobOpenGLView->swapBuffers();
    }

    // m_pLastUpdate was set at the start of this frame, so the result is the time spent on
    // updating, drawing and swapping, not the gap between two frames.
    if (m_bDisplayStats) {
        cc_timeval now;
        CCClock::getTimeOfDay(&now);
        m_fSecondsPerFrame = static_cast<float>(now.tv_sec - m_pLastUpdate->tv_sec) +
                             static_cast<float>(now.tv_usec - m_pLastUpdate->tv_usec) / 1000000.0f;
    }
}

// Makes m_pNextScene the running scene; the caller has checked that it is not null. Exit callbacks
// for the old scene come before enter callbacks for the new one.
void CCDirector::setNextScene() {
    const bool runningIsTransition = dynamic_cast<CCTransitionScene*>(m_pRunningScene) != nullptr;
    const bool newIsTransition = dynamic_cast<CCTransitionScene*>(m_pNextScene) != nullptr;

    // A transition scene exits its outgoing scene and enters its incoming scene itself.
    if (!newIsTransition && m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        // Set by replaceScene() and popScene(), whose old scene is leaving for good. pushScene()
        // clears it because the covered scene stays on the stack and will return.
        if (m_bSendCleanupToScene) {
            m_pRunningScene->cleanup();
        }
    }

    // The old scene is released before the new one is retained, so the new one relies on the scene
    // stack's reference until then. The running scene has its own reference, which keeps a popped
    // scene alive up to this point.
    if (m_pRunningScene) {
        m_pRunningScene->release();
    }
    m_pRunningScene = m_pNextScene;
    m_pNextScene->retain();
    m_pNextScene = nullptr;

    // After a transition the incoming scene has already been entered by it; calling onEnter() here
    // would enter that scene twice.
    if (!runningIsTransition && m_pRunningScene) {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

// ---- statistics

void CCDirector::releaseStatsLabels() {
    CC_SAFE_RELEASE_NULL(m_pFPSLabel);
    CC_SAFE_RELEASE_NULL(m_pSPFLabel);
    CC_SAFE_RELEASE_NULL(m_pDrawsLabel);
}

// createStatsLabel and showStats: CCDirectorStats.cpp

// ---- view and projection

void CCDirector::setOpenGLView(CCEGLViewProtocol* pobOpenGLView) {
    CCAssert(pobOpenGLView, "opengl view should not be null");
    if (m_pobOpenGLView == pobOpenGLView) {
        return;
    }
    // The limits and extensions can only be read from a ready context. They are gathered before
    // the labels and GL defaults are set up, so that work can consult them.
    if (pobOpenGLView->isOpenGLReady()) {
        CCConfiguration* conf = CCConfiguration::sharedConfiguration();
        conf->gatherGPUInfo();
        conf->dumpInfo();
    }

    // The platform owns its views (the shared GL view lives until exit): replacing one does not
    // delete it.
    m_pobOpenGLView = pobOpenGLView;
    // Must come before setGLDefaultValues(), whose viewport and projection are computed from this
    // size.
    m_obWinSizeInPoints = m_pobOpenGLView->getDesignResolutionSize();

    createStatsLabel();
    setGLDefaultValues();

    m_pobOpenGLView->setTouchDelegate(m_pTouchDispatcher);
    m_pTouchDispatcher->setDispatchEvents(true);
}

void CCDirector::setViewport() {
    if (m_pobOpenGLView && m_pobOpenGLView->isOpenGLReady()) {
        m_pobOpenGLView->setViewPortInPoints(0, 0, m_obWinSizeInPoints.width, m_obWinSizeInPoints.height);
    }
}

// Rebuilds the matrices from the window size in points, so call it again after that size changes.
// The 2D and 3D cases leave the model-view stack selected, which is the one drawScene() then
// pushes.
void CCDirector::setProjection(ccDirectorProjection kProjection) {
    const CCSize size = m_obWinSizeInPoints;
    setViewport();

    switch (kProjection) {
    case kCCDirectorProjection2D: {
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 orthoMatrix;
        // One unit is one point with the origin at the bottom left; z may range over 1024 units to
        // either side of zero.
        kmMat4OrthographicProjection(&orthoMatrix, 0, size.width, 0, size.height, -1024, 1024);
        kmGLMultMatrix(&orthoMatrix);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        break;
    }
    case kCCDirectorProjection3D: {
        const float zeye = getZEye();
        kmMat4 matrixPerspective, matrixLookup;

        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        // The far plane lies at twice the eye distance, so the z = 0 plane sits midway. For a
        // height of 320 the eye is at about 276.7 and geometry is cut off below z of about -276.7.
        // The height must not be zero, as it divides the width.
        kmMat4PerspectiveProjection(&matrixPerspective, 60, size.width / size.height, 0.1f, zeye * 2);
        kmGLMultMatrix(&matrixPerspective);

        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        kmVec3 eye, center, up;
        kmVec3Fill(&eye, size.width / 2, size.height / 2, zeye);
        kmVec3Fill(&center, size.width / 2, size.height / 2, 0.0f);
        kmVec3Fill(&up, 0.0f, 1.0f, 0.0f);
        kmMat4LookAt(&matrixLookup, &eye, &center, &up);
        kmGLMultMatrix(&matrixLookup);
        break;
    }
    case kCCDirectorProjectionCustom:
        if (m_pProjectionDelegate) {
            // The delegate sets up its own matrices. While it runs, getProjection() still gives
            // the previous kind, since m_eProjection is stored after the switch.
            m_pProjectionDelegate->updateProjection();
        }
        break;
    default:
        break;
    }

    m_eProjection = kProjection;
    if (m_pobOpenGLView && m_pobOpenGLView->isOpenGLReady()) {
        ccSetProjectionMatrixDirty();
    }
}

// Eye distance at which the 60 degree view just about fits the window height. A height of 320
// gives about 276.7, where the view spans about 319.5 units, so at z = 0 one unit is nearly one
// point in 3D as well.
float CCDirector::getZEye() {
    return m_obWinSizeInPoints.height / 1.1566f;
}

CCSize CCDirector::getWinSize() {
    return m_obWinSizeInPoints;
}

// Points times the content scale: 480 x 320 at a factor of 2 gives 960 x 640. The size in points
// does not change with the factor.
CCSize CCDirector::getWinSizeInPixels() {
    return CCSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                  m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

CCSize CCDirector::getVisibleSize() {
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleSize() : CCSizeZero;
}

CCPoint CCDirector::getVisibleOrigin() {
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleOrigin() : CCPointZero;
}

// Maps the point to clip space, then back through the inverse of projection times model-view. It
// depends on the matrices current at the call, so calling it inside a node's visit, with that
// node's transform applied, gives a different result.
CCPoint CCDirector::convertToGL(const CCPoint& uiPoint) {
    kmMat4 transform;
    {
        kmMat4 projection, modelview;
        kmGLGetMatrix(KM_GL_PROJECTION, &projection);
        kmGLGetMatrix(KM_GL_MODELVIEW, &modelview);
        kmMat4Multiply(&transform, &projection, &modelview);
    }
    kmMat4 transformInv;
    kmMat4Inverse(&transformInv, &transform);

    // The depth of the z = 0 plane in clip space.
    const kmScalar zClip = transform.mat[14] / transform.mat[15];

    const CCSize glSize = m_pobOpenGLView ? m_pobOpenGLView->getDesignResolutionSize() : m_obWinSizeInPoints;
    // Both axes go to the range -1 to 1 with y flipped. On a 480 x 320 view, (0, 0) at the top
    // left becomes (-1, 1) and (240, 160) becomes (0, 0).
    kmVec3 clipCoord = {2.0f * uiPoint.x / glSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / glSize.height,
                        zClip};
    kmVec3 glCoord;
    kmVec3TransformCoord(&glCoord, &clipCoord, &transformInv);
    return CCPoint(glCoord.x, glCoord.y);
}

// Inverse of convertToGL() for points on the z = 0 plane: project to clip space, then scale to the
// view and flip y, so clip (-1, 1) becomes (0, 0).
CCPoint CCDirector::convertToUI(const CCPoint& glPoint) {
    kmMat4 transform;
    {
        kmMat4 projection, modelview;
        kmGLGetMatrix(KM_GL_PROJECTION, &projection);
        kmGLGetMatrix(KM_GL_MODELVIEW, &modelview);
        kmMat4Multiply(&transform, &projection, &modelview);
    }
    kmVec3 clipCoord;
    kmVec3 glCoord = {glPoint.x, glPoint.y, 0.0f};
    kmVec3TransformCoord(&clipCoord, &glCoord, &transform);

    const CCSize glSize = m_pobOpenGLView ? m_pobOpenGLView->getDesignResolutionSize() : m_obWinSizeInPoints;
    return CCPoint(glSize.width * (clipCoord.x * 0.5f + 0.5f), glSize.height * (-clipCoord.y * 0.5f + 0.5f));
}

void CCDirector::setContentScaleFactor(float scaleFactor) {
    if (scaleFactor != m_fContentScaleFactor) {
        m_fContentScaleFactor = scaleFactor;
        createStatsLabel();
    }
}

// ---- scenes

unsigned int CCDirector::getSceneStackSize() const {
    return m_pobScenesStack ? m_pobScenesStack->count() : 0;
}

// The scene operations are reachable from scripts: a missing scene or an empty stack is refused with
// a log line instead of an assertion.

void CCDirector::runWithScene(CCScene* pScene) {
    if (!pScene) {
        CCLog("runWithScene: no scene");
        return;
    }
    // Goes through the stack, so the first scene becomes its root. If scenes are already there,
    // this one is put on top as with pushScene().
    pushScene(pScene);
    startAnimation();
}

void CCDirector::pushScene(CCScene* pScene) {
    if (!pScene) {
        CCLog("pushScene: no scene");
        return;
    }
    m_bSendCleanupToScene = false;
    m_pobScenesStack->addObject(pScene);
    // Not retained here: the reference just taken by the stack keeps it alive until
    // setNextScene(). A second scene call before the next frame overwrites this, and only the last
    // one is shown.
    m_pNextScene = pScene;
}

void CCDirector::replaceScene(CCScene* pScene) {
    if (!pScene || m_pobScenesStack->count() == 0) {
        CCLog("replaceScene: %s", pScene ? "no scene to replace; use runWithScene to start" : "no scene");
        return;
    }
    const unsigned int index = m_pobScenesStack->count();
    m_bSendCleanupToScene = true;
    // The stack keeps its size; only the top entry changes. The old scene lives on through the
    // director's own reference until the switch.
    m_pobScenesStack->replaceObjectAtIndex(index - 1, pScene);
    m_pNextScene = pScene;
}

void CCDirector::popScene() {
    if (m_pobScenesStack->count() == 0) {
        CCLog("popScene: no scene to pop");
        return;
    }
    m_pobScenesStack->removeLastObject();
    const unsigned int c = m_pobScenesStack->count();
    if (c == 0) {
        // The last scene has left the stack but is still m_pRunningScene, so purgeDirector() gives
        // it its exit and cleanup calls.
        endToLua();
    } else {
        m_bSendCleanupToScene = true;
        m_pNextScene = static_cast<CCScene*>(m_pobScenesStack->objectAtIndex(c - 1));
    }
}

void CCDirector::popToRootScene() {
    popToSceneStackLevel(1);
}

// Levels count from 1, the root scene. With four scenes and level 2 the top two are cleaned up and
// removed, and the second from the bottom becomes the next scene.
void CCDirector::popToSceneStackLevel(int level) {
    int c = static_cast<int>(m_pobScenesStack->count());

    // Level 0 ends the director.
    if (level == 0) {
        endToLua();
        return;
    }
    // Current level or a lower one: nothing to pop.
    if (level >= c) {
        return;
    }
    while (c > level) {
        CCScene* current = static_cast<CCScene*>(m_pobScenesStack->lastObject());
        // Scenes lower down were exited when they were covered, so only one that is still running
        // gets the exit callbacks.
        if (current->isRunning()) {
            current->onExitTransitionDidStart();
            current->onExit();
        }
        current->cleanup();
        m_pobScenesStack->removeLastObject();
        c--;
    }
    m_pNextScene = static_cast<CCScene*>(m_pobScenesStack->lastObject());
    // Removed scenes were cleaned up in the loop, so setNextScene() must not do it again.
    m_bSendCleanupToScene = false;
}

void CCDirector::endToLua() {
    // Only a flag, so this may be called from a scene or scheduler callback without destroying
    // objects whose methods are still executing.
    m_bPurgeDirecotorInNextLoop = true;
}

void CCDirector::setNotificationNode(CCNode* node) {
    // Retain first: setting the same node again keeps it alive.
    CC_SAFE_RETAIN(node);
    CC_SAFE_RELEASE(m_pNotificationNode);
    m_pNotificationNode = node;
}

// ---- pause

void CCDirector::pause() {
    // A second pause() would otherwise save the slow paused interval as the one to restore.
    if (m_bPaused) {
        return;
    }
    m_dOldAnimationInterval = m_dAnimationInterval;
    // Four frames per second while paused.
    setAnimationInterval(1 / 4.0);
    m_bPaused = true;
}

void CCDirector::resume() {
    if (!m_bPaused) {
        return;
    }
    setAnimationInterval(m_dOldAnimationInterval);
    // Restarts the clock so the wait since the last paused frame does not reach the scheduler as
    // one large step. It is done here too because setAnimationInterval() skips its restart when
    // animation is stopped.
    CCClock::getTimeOfDay(m_pLastUpdate);
    m_bPaused = false;
    m_fDeltaTime = 0.0f;
}

// ---- services

CCScheduler* CCDirector::getScheduler() {
    return m_pScheduler;
}

// Swaps the reference only. Registrations are not carried over, including the action manager's
// from init(), so a new scheduler needs it scheduled again for actions to advance.
void CCDirector::setScheduler(CCScheduler* pScheduler) {
    if (m_pScheduler != pScheduler) {
        CC_SAFE_RETAIN(pScheduler);
        CC_SAFE_RELEASE(m_pScheduler);
        m_pScheduler = pScheduler;
    }
}

CCActionManager* CCDirector::getActionManager() {
    return m_pActionManager;
}

void CCDirector::setActionManager(CCActionManager* pActionManager) {
    if (m_pActionManager != pActionManager) {
        CC_SAFE_RETAIN(pActionManager);
        CC_SAFE_RELEASE(m_pActionManager);
        m_pActionManager = pActionManager;
    }
}

CCTouchDispatcher* CCDirector::getTouchDispatcher() {
    return m_pTouchDispatcher;
}

void CCDirector::setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher) {
    if (m_pTouchDispatcher != pTouchDispatcher) {
        CC_SAFE_RETAIN(pTouchDispatcher);
        CC_SAFE_RELEASE(m_pTouchDispatcher);
        m_pTouchDispatcher = pTouchDispatcher;
    }
}

CCKeypadDispatcher* CCDirector::getKeypadDispatcher() {
    return m_pKeypadDispatcher;
}

void CCDirector::setKeypadDispatcher(CCKeypadDispatcher* pKeypadDispatcher) {
    // There is no same-object check here, so retaining first is what keeps the dispatcher alive
    // when it is set to itself.
    CC_SAFE_RETAIN(pKeypadDispatcher);
    CC_SAFE_RELEASE(m_pKeypadDispatcher);
    m_pKeypadDispatcher = pKeypadDispatcher;
}

CCAccelerometer* CCDirector::getAccelerometer() {
    return m_pAccelerometer;
}

// The accelerometer is deleted directly, not reference counted: the director takes ownership, and
// the caller must not delete it or keep using the old one.
void CCDirector::setAccelerometer(CCAccelerometer* pAccelerometer) {
    if (m_pAccelerometer != pAccelerometer) {
        CC_SAFE_DELETE(m_pAccelerometer);
        m_pAccelerometer = pAccelerometer;
    }
}

// ---- caches and teardown

void CCDirector::purgeCachedData() {
    CCLabelBMFont::purgeCachedData();
    if (m_pobOpenGLView) {
        CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    }
    CCFileUtils::sharedFileUtils()->purgeCachedEntries();
}

// Runs from mainLoop() after endToLua(). Scenes go first, while the scheduler, dispatchers and
// caches they may use still exist; then the shared caches, and the view last.
void CCDirector::purgeDirector() {
    m_pScheduler->unscheduleAll();
    // A node that runs an action and is never cleaned up (it never joined a scene) and the action
    // manager hold each other; ending every action lets both go.
    m_pActionManager->removeAllActions();
    m_pTouchDispatcher->removeAllDelegates();

    if (m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
        m_pRunningScene->release();
    }
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;

    m_pobScenesStack->removeAllObjects();

    stopAnimation();

    releaseStatsLabels();

    CCLabelBMFont::purgeCachedData();
    ccDrawFree();
    CCAnimationCache::purgeSharedAnimationCache();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache::purgeSharedTextureCache();
    CCShaderCache::purgeSharedShaderCache();
    CCFileUtils::purgeFileUtils();
    CCConfiguration::purgeConfiguration();
    CCUserDefault::purgeSharedUserDefault();
    CCNotificationCenter::purgeNotificationCenter();

    // Remembered before the view is ended and its pointer cleared, since readiness cannot be asked
    // for afterwards.
    const bool hadGL = m_pobOpenGLView && m_pobOpenGLView->isOpenGLReady();
    CCSpriteDrawBatch::purge(hadGL);
    if (hadGL) {
        ccGLInvalidateStateCache();
    }

    if (m_pobOpenGLView) {
        m_pobOpenGLView->end();
        m_pobOpenGLView = nullptr;
    }

    // Gives up the singleton's own reference, which may destroy this object, so nothing may touch
    // a member after it.
    release();
}

// ---- CCDisplayLinkDirector

void CCDisplayLinkDirector::startAnimation() {
    // Counts elapsed time from now, so a stop of any length does not show up in the next frame's
    // delta.
    CCClock::getTimeOfDay(m_pLastUpdate);
    m_bInvalid = false;
    if (CCApplication* app = CCApplication::peekSharedApplication()) {
        app->setAnimationInterval(m_dAnimationInterval);
    } else {
        // No application object (tools, tests): straight to the display link.
        setDisplayLinkInterval(m_dAnimationInterval);
    }
}

void CCDisplayLinkDirector::mainLoop() {
    runLogicLoops();

    // Checked after the logic loops, so an end requested by one of them takes effect in this same
    // pass. The flag is cleared first because purgeDirector() may destroy the object.
    if (m_bPurgeDirecotorInNextLoop) {
        m_bPurgeDirecotorInNextLoop = false;
        purgeDirector();
    } else if (!m_bInvalid) {
        drawScene();
        // The frame's temporary objects.
        CCPoolManager::sharedPoolManager()->pop();
    }
}

// Stops drawing only: mainLoop() keeps running the logic loops and still honours a requested
// purge.
void CCDisplayLinkDirector::stopAnimation() {
    m_bInvalid = true;
}

void CCDisplayLinkDirector::setAnimationInterval(double dValue) {
    m_dAnimationInterval = dValue;
    // A running director restarts so that the platform receives the new interval, which also
    // resets the frame clock. A stopped one just stores the value, and startAnimation() passes it
    // on later.
    if (!m_bInvalid) {
        stopAnimation();
        startAnimation();
    }
}

} // namespace engine
