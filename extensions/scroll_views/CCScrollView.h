#ifndef EXTENSIONS_SCROLL_VIEWS_CCSCROLLVIEW_H
#define EXTENSIONS_SCROLL_VIEWS_CCSCROLLVIEW_H

#include <map>

#include "actions/CCActionTween.h"
#include "cocoa/CCRetainPtr.h"
#include "layers_scenes/CCLayer.h"
#include "misc_nodes/CCScissorState.h"

namespace engine {

class CCArray;

namespace extension {

enum CCScrollViewDirection {
    kCCScrollViewDirectionNone = -1,
    kCCScrollViewDirectionHorizontal = 0,
    kCCScrollViewDirectionVertical,
    kCCScrollViewDirectionBoth
};

class CCScrollView;

class CCScrollViewDelegate {
public:
    virtual ~CCScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(CCScrollView* view) = 0;
    virtual void scrollViewDidZoom(CCScrollView* view) = 0;
};

// A layer that shows a window (the view) onto a larger container node: one finger drags it, with a
// dead zone, inertia and a springy return past the edges; two fingers pinch-zoom it. Children are
// clipped to the view with the scissor test.
class CCScrollView : public CCLayer, public CCActionTweenDelegate {
public:
    enum { kScrollViewScroll = 0, kScrollViewZoom };

    // Length of animated offsets and zooms, in seconds.
    static constexpr float kAnimationDuration = 0.15f;
    // How far past the edges inertia may carry the container, as a share of the view size.
    static constexpr float kInsetRatio = 0.2f;
    // Inertia multiplies the velocity by this each frame and stops at kMinMove points per frame.
    static constexpr float kDeaccelerateRate = 0.95f;
    static constexpr float kMinMove = 1.0f;
    // Distance a finger must travel before a drag starts, in inches.
    static constexpr float kMoveInch = 7.0f / 160.0f;

    CCScrollView();
    ~CCScrollView() override;

    static CCScrollView* create();
    static CCScrollView* create(CCSize size, CCNode* container = nullptr);

    bool init() override;
    virtual bool initWithViewSize(CCSize size, CCNode* container = nullptr);

    void setContentSize(const CCSize& size) override;
    const CCSize& getContentSize() const override;
    using CCLayer::addChild;
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void visit() override;
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void registerWithTouchDispatcher() override;
    void setTouchEnabled(bool enabled) override;
    virtual void setDirection(CCScrollViewDirection direction) { m_eDirection = direction; }

    void updateTweenAction(float value, const char* key) override;

    void setContentOffset(CCPoint offset, bool animated = false);
    CCPoint getContentOffset();
    void setContentOffsetInDuration(CCPoint offset, float duration);
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    float getZoomScale();
    void setZoomScaleInDuration(float scale, float duration);
    CCPoint minContainerOffset();
    CCPoint maxContainerOffset();
    bool isNodeVisible(CCNode* node);
    void pause(CCObject* sender);
    void resume(CCObject* sender);
    void updateInset();

    CCSize getViewSize() const { return m_tViewSize; }
    void setViewSize(CCSize size);
    CCNode* getContainer();
    void setContainer(CCNode* container);
    CCScrollViewDirection getDirection() const { return m_eDirection; }
    bool isBounceable() const { return m_bBounceable; }
    void setBounceable(bool bounceable) { m_bBounceable = bounceable; }
    bool isClippingToBounds() const { return m_bClippingToBounds; }
    void setClippingToBounds(bool clipping) { m_bClippingToBounds = clipping; }
    bool isDragging() const { return m_bDragging; }
    bool isTouchMoved() const { return m_bTouchMoved; }
    CCScrollViewDelegate* getDelegate() { return m_pDelegate; }
    void setDelegate(CCScrollViewDelegate* delegate) { m_pDelegate = delegate; }

    // The handler map by event type. The view never calls scripts itself: script-side delegates read it.
    // Unregistering drops the handler's script reference too.
    void registerScriptHandler(int handler, int type);
    void unregisterScriptHandler(int type);
    int getScriptHandler(int type);
    // Keeps the objects behind script-side delegates alive as long as the view (retained; the previous
    // holder is released). The view never reads it: unlike the user object, scripts cannot replace it.
    void setScriptDelegates(CCObject* holder);
    CCObject* getScriptDelegates() { return m_pScriptDelegates; }

    // The view's rectangle in world space (negative scales folded in).
    CCRect getViewRect();
    // The touches being tracked (at most three).
    CCArray* getTouches() { return m_pTouches; }
    CCPoint getScrollDistance() const { return m_tScrollDistance; }

protected:
    void relocateContainer(bool animated);
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(CCNode* node);
    void beforeDraw();
    void afterDraw();

    CCScrollViewDelegate* m_pDelegate = nullptr;
    CCScrollViewDirection m_eDirection = kCCScrollViewDirectionBoth;
    bool m_bDragging = false;
    // Held as well as a child: one a script takes out of the view stays valid for it.
    CCRetainPtr<CCNode> m_pContainer;
    bool m_bTouchMoved = false;
    CCPoint m_fMaxInset;
    CCPoint m_fMinInset;
    bool m_bBounceable = false;
    bool m_bClippingToBounds = false;
    CCPoint m_tScrollDistance;
    CCPoint m_tTouchPoint;
    float m_fTouchLength = 0.0f;
    CCArray* m_pTouches = nullptr;
    CCSize m_tViewSize;
    float m_fMinScale = 0.0f;
    float m_fMaxScale = 0.0f;
    CCScissorState m_scissor;
    bool m_bScissorSet = false;
    std::map<int, int> m_mapScriptHandler;
    CCObject* m_pScriptDelegates = nullptr;
};

} // namespace extension
} // namespace engine

#endif
