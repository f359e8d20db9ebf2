#ifndef ENGINE_CCDIRECTOR_H
#define ENGINE_CCDIRECTOR_H

#include <vector>

#include "CCDirectorDelegate.h"
#include "ILogicLoop.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "platform/CCClock.h"
#include "platform/CCTypeInfo.h"

namespace engine {

class CCArray;
class CCScene;
class CCNode;
class CCScheduler;
class CCActionManager;
class CCTouchDispatcher;
class CCKeypadDispatcher;
class CCAccelerometer;
class CCEGLViewProtocol;
class CCLabelAtlas;

enum ccDirectorProjection : int {
    kCCDirectorProjection2D = 0,
    kCCDirectorProjection3D = 1,
    kCCDirectorProjectionCustom = 2,
    kCCDirectorProjectionDefault = kCCDirectorProjection3D,
};

// Every GL draw call adds 1; the frame statistics read it and set it back to 0.
extern unsigned int ccDrawCallCount;

// The process-wide owner of the frame: running scene and scene stack, scheduler, action manager, input
// dispatchers, GL view, projection and the logic loops that run before every frame. Main thread only.
// Everything but drawing works without a GL view.
class CCDirector : public CCObject, public TypeInfo {
public:
    static CCDirector* sharedDirector();

    CCDirector();
    ~CCDirector() override;

    virtual bool init();
    unsigned int getClassTypeInfo() override;

    // Display-link operations, implemented by CCDisplayLinkDirector.
    virtual void setAnimationInterval(double dValue) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void mainLoop() = 0;

    virtual CCScheduler* getScheduler();
    virtual void setScheduler(CCScheduler* pScheduler);
    virtual CCActionManager* getActionManager();
    virtual void setActionManager(CCActionManager* pActionManager);
    virtual CCTouchDispatcher* getTouchDispatcher();
    virtual void setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher);
    virtual CCKeypadDispatcher* getKeypadDispatcher();
    virtual void setKeypadDispatcher(CCKeypadDispatcher* pKeypadDispatcher);
    virtual CCAccelerometer* getAccelerometer();
    virtual void setAccelerometer(CCAccelerometer* pAccelerometer);
    virtual float getDeltaTime();

    // Logic loops run first in every main-loop pass, in registration order. Not owned.
    void addLogicLoop(ILogicLoop* pLoop);
    // Safe from inside a logic loop: the entry is cleared and compacted after the walk.
    void removeLogicLoop(ILogicLoop* pLoop);
    unsigned int getLogicLoopCount() const;

    // Scenes. Changes take effect in the next drawn frame.
    void runWithScene(CCScene* pScene);
    void pushScene(CCScene* pScene);
    void replaceScene(CCScene* pScene);
    void popScene();
    void popToRootScene();
    void popToSceneStackLevel(int level);
    // Ends the director: the next main-loop pass purges everything.
    void endToLua();
    void end() { endToLua(); }
    CCScene* getRunningScene() { return m_pRunningScene; }
    CCScene* getNextScene() { return m_pNextScene; }
    unsigned int getSceneStackSize() const;
    bool isSendCleanupToScene() const { return m_bSendCleanupToScene; }

    CCNode* getNotificationNode() { return m_pNotificationNode; }
    void setNotificationNode(CCNode* node);

    double getAnimationInterval() const { return m_dAnimationInterval; }
    bool isPaused() const { return m_bPaused; }
    void pause();
    void resume();
    unsigned int getTotalFrames() const { return m_uTotalFrames; }
    bool isPurgeDirecotorInNextLoop() const { return m_bPurgeDirecotorInNextLoop; }

    bool isDisplayStats() const { return m_bDisplayStats; }
    void setDisplayStats(bool bDisplayStats) { m_bDisplayStats = bDisplayStats; }
    float getSecondsPerFrame() const { return m_fSecondsPerFrame; }
    float getFrameRate() const { return m_fFrameRate; }
    // The statistics labels (null until made, and without a GL view).
    CCLabelAtlas* getFPSLabel() const { return m_pFPSLabel; }
    CCLabelAtlas* getSPFLabel() const { return m_pSPFLabel; }
    CCLabelAtlas* getDrawsLabel() const { return m_pDrawsLabel; }

    // The GL view (owned; replacing it deletes the previous one).
    CCEGLViewProtocol* getOpenGLView() { return m_pobOpenGLView; }
    void setOpenGLView(CCEGLViewProtocol* pobOpenGLView);

    ccDirectorProjection getProjection() const { return m_eProjection; }
    void setProjection(ccDirectorProjection kProjection);
    CCDirectorDelegate* getDelegate() const { return m_pProjectionDelegate; }
    void setDelegate(CCDirectorDelegate* pDelegate) { m_pProjectionDelegate = pDelegate; }
    void setViewport();
    void setDepthTest(bool bOn);
    void setGLDefaultValues();
    void setDefaultValues();
    float getZEye();

    CCSize getWinSize();
    CCSize getWinSizeInPixels();
    CCSize getVisibleSize();
    CCPoint getVisibleOrigin();
    // Screen (y down) to GL coordinates and back, through the current projection and model-view.
    CCPoint convertToGL(const CCPoint& obPoint);
    CCPoint convertToUI(const CCPoint& obPoint);

    float getContentScaleFactor() const { return m_fContentScaleFactor; }
    void setContentScaleFactor(float scaleFactor);

    void drawScene();
    void purgeCachedData();
    void createStatsLabel();

    // Whether the director singleton exists now (it is destroyed by its purge).
    static bool hasSharedDirector();

protected:
    void purgeDirector();
    void setNextScene();
    void showStats();
    void calculateDeltaTime();
    void runLogicLoops();
    void releaseStatsLabels();

    std::vector<ILogicLoop*> m_logicLoops;
    int m_nLogicLoopWalkDepth = 0;
    bool m_bLogicLoopsNeedCompaction = false;

    CCScheduler* m_pScheduler = nullptr;
    CCActionManager* m_pActionManager = nullptr;
    CCTouchDispatcher* m_pTouchDispatcher = nullptr;
    CCKeypadDispatcher* m_pKeypadDispatcher = nullptr;
    CCAccelerometer* m_pAccelerometer = nullptr;

    float m_fDeltaTime = 0.0f;
    bool m_bPurgeDirecotorInNextLoop = false;
    CCEGLViewProtocol* m_pobOpenGLView = nullptr;
    double m_dAnimationInterval = 1.0 / 60;
    double m_dOldAnimationInterval = 1.0 / 60;

    bool m_bDisplayStats = false;
    float m_fAccumDt = 0.0f;
    float m_fFrameRate = 0.0f;
    CCLabelAtlas* m_pFPSLabel = nullptr;
    CCLabelAtlas* m_pSPFLabel = nullptr;
    CCLabelAtlas* m_pDrawsLabel = nullptr;

    bool m_bPaused = false;
    unsigned int m_uTotalFrames = 0;
    unsigned int m_uFrames = 0;
    float m_fSecondsPerFrame = 0.0f;

    CCScene* m_pRunningScene = nullptr;
    CCScene* m_pNextScene = nullptr;
    bool m_bSendCleanupToScene = false;
    CCArray* m_pobScenesStack = nullptr;
    cc_timeval* m_pLastUpdate = nullptr;
    ccDirectorProjection m_eProjection = kCCDirectorProjectionDefault;
    CCSize m_obWinSizeInPoints;
    float m_fContentScaleFactor = 1.0f;
    char* m_pszFPS = nullptr;
    CCNode* m_pNotificationNode = nullptr;
    CCDirectorDelegate* m_pProjectionDelegate = nullptr;

    friend class CCEGLViewProtocol;
};

// The director driven by the platform's display link.
class CCDisplayLinkDirector : public CCDirector {
public:
    CCDisplayLinkDirector() = default;

    void mainLoop() override;
    void setAnimationInterval(double dValue) override;
    void startAnimation() override;
    void stopAnimation() override;

    bool isInvalid() const { return m_bInvalid; }

protected:
    bool m_bInvalid = false;
};

} // namespace engine

#endif
