#ifndef ENGINE_LAYERS_SCENES_CCTRANSITIONPROGRESS_H
#define ENGINE_LAYERS_SCENES_CCTRANSITIONPROGRESS_H

// Transitions that render one scene into a texture and reveal or hide it through a progress timer.

#include "layers_scenes/CCTransitionScene.h"

namespace engine {

class CCProgressTimer;
class CCRenderTexture;

// Tag of the progress node.
constexpr int kTransitionProgressNodeTag = 0xC001;

class CCTransitionProgress : public CCTransitionScene {
public:
    CCTransitionProgress() = default;

    static CCTransitionProgress* create(float t, CCScene* scene);

    void onEnter() override;
    void onExit() override;

protected:
    void sceneOrder() override;
    // The node that shows the texture; none in this class (it hands over at once when run).
    virtual CCNode* makeProgressNode(CCRenderTexture* texture);
    // Which scene is rendered and the percentages to run between.
    virtual void setupProgress();
    // A progress timer over the texture's sprite (upside down like every render texture), centred.
    CCProgressTimer* progressTimerFor(CCRenderTexture* texture);

    float m_fTo = 0.0f;
    float m_fFrom = 0.0f;
    CCScene* m_pSceneToBeModified = nullptr; // one of the two scenes, not retained
};

// The outgoing scene is swept away counter-clockwise.
class CCTransitionProgressRadialCCW : public CCTransitionProgress {
public:
    static CCTransitionProgressRadialCCW* create(float t, CCScene* scene);

protected:
    CCNode* makeProgressNode(CCRenderTexture* texture) override;
};

// Clockwise.
class CCTransitionProgressRadialCW : public CCTransitionProgress {
public:
    static CCTransitionProgressRadialCW* create(float t, CCScene* scene);

protected:
    CCNode* makeProgressNode(CCRenderTexture* texture) override;
};

// The outgoing scene shrinks to its left edge.
class CCTransitionProgressHorizontal : public CCTransitionProgress {
public:
    static CCTransitionProgressHorizontal* create(float t, CCScene* scene);

protected:
    CCNode* makeProgressNode(CCRenderTexture* texture) override;
};

// The outgoing scene shrinks to its bottom edge.
class CCTransitionProgressVertical : public CCTransitionProgress {
public:
    static CCTransitionProgressVertical* create(float t, CCScene* scene);

protected:
    CCNode* makeProgressNode(CCRenderTexture* texture) override;
};

// The incoming scene grows from the centre over the outgoing one.
class CCTransitionProgressInOut : public CCTransitionProgress {
public:
    static CCTransitionProgressInOut* create(float t, CCScene* scene);

protected:
    CCNode* makeProgressNode(CCRenderTexture* texture) override;
    void sceneOrder() override;
    void setupProgress() override;
};

// The outgoing scene shrinks to its centre.
class CCTransitionProgressOutIn : public CCTransitionProgress {
public:
    static CCTransitionProgressOutIn* create(float t, CCScene* scene);

protected:
    CCNode* makeProgressNode(CCRenderTexture* texture) override;
};

} // namespace engine

#endif
