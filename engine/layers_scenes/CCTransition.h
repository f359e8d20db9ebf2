#ifndef ENGINE_LAYERS_SCENES_CCTRANSITION_H
#define ENGINE_LAYERS_SCENES_CCTRANSITION_H

// The concrete scene transitions: zooms, move-ins, slide-ins, shrink-grow, flips, fades, tile effects.

#include "ccTypes.h"
#include "layers_scenes/CCTransitionScene.h"

namespace engine {

// Tag of the colour layer of the fade and cross-fade transitions.
constexpr int kTransitionFadeLayerTag = static_cast<int>(0xFADEFADE);

// The outgoing scene spins away small, the incoming one spins in.
class CCTransitionRotoZoom : public CCTransitionScene {
public:
    static CCTransitionRotoZoom* create(float t, CCScene* scene);
    void onEnter() override;
};

// The outgoing scene shrinks and jumps away, the incoming one jumps in and grows.
class CCTransitionJumpZoom : public CCTransitionScene {
public:
    static CCTransitionJumpZoom* create(float t, CCScene* scene);
    void onEnter() override;
};

// The incoming scene moves in from the left over the outgoing one.
class CCTransitionMoveInL : public CCTransitionScene, public CCTransitionEaseScene {
public:
    static CCTransitionMoveInL* create(float t, CCScene* scene);
    void onEnter() override;
    virtual void placeScenes();
    virtual CCActionInterval* makeTransitionAction();
    CCActionInterval* easeAction(CCActionInterval* action) override;
};

class CCTransitionMoveInR : public CCTransitionMoveInL {
public:
    static CCTransitionMoveInR* create(float t, CCScene* scene);
    void placeScenes() override;
};

class CCTransitionMoveInT : public CCTransitionMoveInL {
public:
    static CCTransitionMoveInT* create(float t, CCScene* scene);
    void placeScenes() override;
};

class CCTransitionMoveInB : public CCTransitionMoveInL {
public:
    static CCTransitionMoveInB* create(float t, CCScene* scene);
    void placeScenes() override;
};

// Both scenes slide: the incoming one in from the left, pushing the outgoing one out.
class CCTransitionSlideInL : public CCTransitionScene, public CCTransitionEaseScene {
public:
    static CCTransitionSlideInL* create(float t, CCScene* scene);
    void onEnter() override;
    void sceneOrder() override;
    virtual void placeScenes();
    virtual CCActionInterval* makeTransitionAction();
    CCActionInterval* easeAction(CCActionInterval* action) override;
};

class CCTransitionSlideInR : public CCTransitionSlideInL {
public:
    static CCTransitionSlideInR* create(float t, CCScene* scene);
    void sceneOrder() override;
    void placeScenes() override;
    CCActionInterval* makeTransitionAction() override;
};

class CCTransitionSlideInT : public CCTransitionSlideInL {
public:
    static CCTransitionSlideInT* create(float t, CCScene* scene);
    void sceneOrder() override;
    void placeScenes() override;
    CCActionInterval* makeTransitionAction() override;
};

class CCTransitionSlideInB : public CCTransitionSlideInL {
public:
    static CCTransitionSlideInB* create(float t, CCScene* scene);
    void sceneOrder() override;
    void placeScenes() override;
    CCActionInterval* makeTransitionAction() override;
};

// The outgoing scene shrinks away while the incoming one grows.
class CCTransitionShrinkGrow : public CCTransitionScene, public CCTransitionEaseScene {
public:
    static CCTransitionShrinkGrow* create(float t, CCScene* scene);
    void onEnter() override;
    CCActionInterval* easeAction(CCActionInterval* action) override;
};

// The scenes turn over about the vertical axis.
class CCTransitionFlipX : public CCTransitionSceneOriented {
public:
    static CCTransitionFlipX* create(float t, CCScene* s, tOrientation o);
    // Right over.
    static CCTransitionFlipX* create(float t, CCScene* s);
    void onEnter() override;
};

// About the horizontal axis.
class CCTransitionFlipY : public CCTransitionSceneOriented {
public:
    static CCTransitionFlipY* create(float t, CCScene* s, tOrientation o);
    // Up over.
    static CCTransitionFlipY* create(float t, CCScene* s);
    void onEnter() override;
};

// About a diagonal.
class CCTransitionFlipAngular : public CCTransitionSceneOriented {
public:
    static CCTransitionFlipAngular* create(float t, CCScene* s, tOrientation o);
    static CCTransitionFlipAngular* create(float t, CCScene* s);
    void onEnter() override;
};

// The flips with a zoom out and back in.
class CCTransitionZoomFlipX : public CCTransitionSceneOriented {
public:
    static CCTransitionZoomFlipX* create(float t, CCScene* s, tOrientation o);
    static CCTransitionZoomFlipX* create(float t, CCScene* s);
    void onEnter() override;
};

class CCTransitionZoomFlipY : public CCTransitionSceneOriented {
public:
    static CCTransitionZoomFlipY* create(float t, CCScene* s, tOrientation o);
    static CCTransitionZoomFlipY* create(float t, CCScene* s);
    void onEnter() override;
};

class CCTransitionZoomFlipAngular : public CCTransitionSceneOriented {
public:
    static CCTransitionZoomFlipAngular* create(float t, CCScene* s, tOrientation o);
    static CCTransitionZoomFlipAngular* create(float t, CCScene* s);
    void onEnter() override;
};

// Fades to a colour, swaps the scenes, and fades back.
class CCTransitionFade : public CCTransitionScene {
public:
    // Never null.
    static CCTransitionFade* create(float duration, CCScene* scene, const ccColor3B& color);
    // Through black.
    static CCTransitionFade* create(float duration, CCScene* scene);
    virtual bool initWithDuration(float t, CCScene* scene, const ccColor3B& color);
    bool initWithDuration(float t, CCScene* scene) override;

    void onEnter() override;
    void onExit() override;

protected:
    ccColor4B m_tColor = {0, 0, 0, 0};
};

// The outgoing scene fades out over the incoming one, both shown through render textures.
class CCTransitionCrossFade : public CCTransitionScene {
public:
    static CCTransitionCrossFade* create(float t, CCScene* scene);
    void draw() override;
    void onEnter() override;
    void onExit() override;
};

// The tiles of the outgoing scene turn off in a shuffled order.
class CCTransitionTurnOffTiles : public CCTransitionScene, public CCTransitionEaseScene {
public:
    static CCTransitionTurnOffTiles* create(float t, CCScene* scene);
    void onEnter() override;
    void sceneOrder() override;
    CCActionInterval* easeAction(CCActionInterval* action) override;
};

// Alternate columns slide away and back with the incoming scene.
class CCTransitionSplitCols : public CCTransitionScene, public CCTransitionEaseScene {
public:
    static CCTransitionSplitCols* create(float t, CCScene* scene);
    void onEnter() override;
    virtual CCActionInterval* makeTransitionAction();
    CCActionInterval* easeAction(CCActionInterval* action) override;
};

// Alternate rows.
class CCTransitionSplitRows : public CCTransitionSplitCols {
public:
    static CCTransitionSplitRows* create(float t, CCScene* scene);
    CCActionInterval* makeTransitionAction() override;
};

// The outgoing scene's tiles shrink away from the bottom left towards the top right.
class CCTransitionFadeTR : public CCTransitionScene, public CCTransitionEaseScene {
public:
    static CCTransitionFadeTR* create(float t, CCScene* scene);
    void onEnter() override;
    void sceneOrder() override;
    virtual CCActionInterval* actionWithSize(const CCSize& size);
    CCActionInterval* easeAction(CCActionInterval* action) override;
};

class CCTransitionFadeBL : public CCTransitionFadeTR {
public:
    static CCTransitionFadeBL* create(float t, CCScene* scene);
    CCActionInterval* actionWithSize(const CCSize& size) override;
};

class CCTransitionFadeUp : public CCTransitionFadeTR {
public:
    static CCTransitionFadeUp* create(float t, CCScene* scene);
    CCActionInterval* actionWithSize(const CCSize& size) override;
};

class CCTransitionFadeDown : public CCTransitionFadeTR {
public:
    static CCTransitionFadeDown* create(float t, CCScene* scene);
    CCActionInterval* actionWithSize(const CCSize& size) override;
};

} // namespace engine

#endif
