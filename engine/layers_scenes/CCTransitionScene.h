#ifndef ENGINE_LAYERS_SCENES_CCTRANSITIONSCENE_H
#define ENGINE_LAYERS_SCENES_CCTRANSITIONSCENE_H

// A scene the director runs in place of a new scene for a while: it draws the outgoing scene (the
// running scene when it was made) and the incoming one, animates them, and then hands over to the
// incoming scene. No touches are delivered while it is on screen.

#include "layers_scenes/CCScene.h"

namespace engine {

enum tOrientation : int {
    kCCTransitionOrientationLeftOver = 0,
    kCCTransitionOrientationRightOver = 1,
    kCCTransitionOrientationUpOver = 0,
    kCCTransitionOrientationDownOver = 1,
};

class CCActionInterval;
class CCFiniteTimeAction;

// The easing a transition puts on its main action.
class CCTransitionEaseScene {
public:
    virtual ~CCTransitionEaseScene() = default;
    virtual CCActionInterval* easeAction(CCActionInterval* action) = 0;
};

class CCTransitionScene : public CCScene {
public:
    CCTransitionScene() = default;
    ~CCTransitionScene() override;

    // Null when the scene cannot be initialised or there is no incoming scene.
    static CCTransitionScene* create(float t, CCScene* scene);
    virtual bool initWithDuration(float t, CCScene* scene);
    // Which scene is drawn on top; the incoming one here.
    virtual void sceneOrder();

    void draw() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // Puts both scenes back (position, scale, rotation, camera) and hands over at the next tick.
    void finish();
    void hideOutgoingShowIncoming();

    CCScene* getInScene() const { return m_pInScene; }
    CCScene* getOutScene() const { return m_pOutScene; }
    float getDuration() const { return m_fDuration; }
    bool isInSceneOnTop() const { return m_bIsInSceneOnTop; }

protected:
    void setNewScene(float dt);
    // The base onEnter; false when a scene is missing, and then no action may start.
    bool enterScenes();
    // An action that calls finish, and one that calls hideOutgoingShowIncoming.
    CCFiniteTimeAction* finishAction();
    CCFiniteTimeAction* swapAction();

    CCScene* m_pInScene = nullptr;  // retained
    CCScene* m_pOutScene = nullptr; // retained
    float m_fDuration = 0.0f;
    bool m_bIsInSceneOnTop = true;
    bool m_bIsSendCleanupToScene = false;
};

// A transition with an orientation (the flips).
class CCTransitionSceneOriented : public CCTransitionScene {
public:
    CCTransitionSceneOriented() = default;

    static CCTransitionSceneOriented* create(float t, CCScene* scene, tOrientation orientation);
    // True in every case; the orientation is kept only when the base initialisation succeeds.
    virtual bool initWithDuration(float t, CCScene* scene, tOrientation orientation);
    using CCTransitionScene::initWithDuration;

protected:
    // Starts a flip: the outgoing scene turns away in the first half, the incoming one turns in
    // during the second. (270, 90) as the incoming start angle and delta about z when turnsPositive,
    // else (90, -90); xIn and xOut tilt the axis. A zoom flip also scales the scenes.
    void startFlip(bool turnsPositive, float xIn, float xOut, bool zoom, bool extraShow);

    tOrientation m_eOrientation = kCCTransitionOrientationLeftOver;
};

// A new autoreleased T made with initWithDuration (t, scene), or null when that fails.
template <typename T> T* ccCreateTransition(float t, CCScene* scene) {
    T* transition = new T();
    if (!transition->initWithDuration(t, scene)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

} // namespace engine

#endif
