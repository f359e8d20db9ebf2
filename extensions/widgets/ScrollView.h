#ifndef EXTENSIONS_WIDGETS_SCROLLVIEW_H
#define EXTENSIONS_WIDGETS_SCROLLVIEW_H

#include "widgets/Layout.h"
#include "widgets/UIScrollInterface.h"

namespace engine {
namespace ui {

class ScrollInnerContainer;

enum SCROLLVIEW_DIR {
    SCROLLVIEW_DIR_NONE = 0,
    SCROLLVIEW_DIR_VERTICAL = 1,
    SCROLLVIEW_DIR_HORIZONTAL = 2,
    SCROLLVIEW_DIR_BOTH = 3,
};

enum ScrollviewEventType {
    SCROLLVIEW_EVENT_SCROLL_TO_TOP = 0,
    SCROLLVIEW_EVENT_SCROLL_TO_BOTTOM = 1,
    SCROLLVIEW_EVENT_SCROLL_TO_LEFT = 2,
    SCROLLVIEW_EVENT_SCROLL_TO_RIGHT = 3,
    SCROLLVIEW_EVENT_SCROLLING = 4,
    SCROLLVIEW_EVENT_BOUNCE_TOP = 5,
    SCROLLVIEW_EVENT_BOUNCE_BOTTOM = 6,
    SCROLLVIEW_EVENT_BOUNCE_LEFT = 7,
    SCROLLVIEW_EVENT_BOUNCE_RIGHT = 8,
};

typedef void (CCObject::*SEL_ScrollViewEvent)(CCObject*, ScrollviewEventType);
#define scrollvieweventselector(_SELECTOR) (::engine::ui::SEL_ScrollViewEvent)(&_SELECTOR)

// Shows a larger inner container through its own clipped box and lets the finger drag it, with
// inertia after a release and, when enabled, a bounce back from over-scroll at the edges. Widget
// children and plain nodes go to the inner container; the view's own background stays its own.
class ScrollView : public Layout, public UIScrollInterface {
public:
    ScrollView();
    ~ScrollView() override;

    static ScrollView* create();
    static CCObject* createInstance();
    bool init() override;

    virtual void setDirection(int direction) { m_eDirection = direction; }
    int getDirection() const { return m_eDirection; }
    Layout* getInnerContainer();
    // At least the view's size; the container's top edge stays where it was.
    void setInnerContainerSize(const CCSize& size);
    const CCSize& getInnerContainerSize() const;
    CCPoint getContentOffset();

    void setBounceEnabled(bool enabled) { m_bBounceEnabled = enabled; }
    bool isBounceEnabled() const { return m_bBounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { m_bInertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return m_bInertiaScrollEnabled; }
    // Not retained; replaces the previous pair.
    void addEventListenerScrollView(CCObject* target, SEL_ScrollViewEvent selector);

    // Animated scrolls over the given time; attenuated ones slow down to the destination. The corner
    // and both-way forms need SCROLLVIEW_DIR_BOTH.
    void scrollToBottom(float time, bool attenuated);
    void scrollToTop(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToTopLeft(float time, bool attenuated);
    void scrollToTopRight(float time, bool attenuated);
    void scrollToBottomLeft(float time, bool attenuated);
    void scrollToBottomRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const CCPoint& percent, float time, bool attenuated);

    // The same destinations at once.
    void jumpToBottom();
    void jumpToTop();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const CCPoint& percent);

    // ---- children and nodes of the inner container

    using Layout::addChild;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void removeChild(CCNode* child) override;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    CCArray* getChildren() override;
    unsigned int getChildrenCount() const override;
    CCNode* getChildByTag(int tag) override;
    Widget* getChildByName(const char* name) override;
    void addNode(CCNode* node) override;
    void addNode(CCNode* node, int zOrder) override;
    void addNode(CCNode* node, int zOrder, int tag) override;
    CCNode* getNodeByTag(int tag) override;
    CCArray* getNodes() override;
    void removeNode(CCNode* node) override;
    void removeNodeByTag(int tag) override;
    void removeAllNodes() override;

    void setLayoutType(int type) override;
    int getLayoutType() const override;

    // ---- touches and time

    bool onTouchBegan(CCTouch* touch, CCEvent* event) override;
    void onTouchMoved(CCTouch* touch, CCEvent* event) override;
    void onTouchEnded(CCTouch* touch, CCEvent* event) override;
    void onTouchCancelled(CCTouch* touch, CCEvent* event) override;
    // Watches the children's touches and is not passed further up.
    void checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint) override;
    void update(float dt) override;
    void onEnter() override;
    std::string getDescription() const override { return "ScrollView"; }

    void handlePress(const CCPoint& touchPoint) override;
    void handleMove(const CCPoint& touchPoint) override;
    void handleRelease(const CCPoint& touchPoint) override;
    void interceptChildTouch(int handleState, Widget* sender, const CCPoint& touchPoint) override;

protected:
    // Moves the container within the limits (the edges, or a third of the view beyond them with
    // bounce on); false when it had to stop at one.
    virtual bool scrollChildren(float dx, float dy);
    virtual void startInertiaScroll();

    void applyLayout() override;
    void handleSizeChanged() override;
    void createRenderers() override;
    Widget* newCloneInstance() override;
    void copyClassProperties(Widget* model) override;

    void sendScrollEvent(ScrollviewEventType event);

    ScrollInnerContainer* m_pInnerContainer = nullptr;
    int m_eDirection = SCROLLVIEW_DIR_VERTICAL;
    CCPoint m_touchBeganPoint;
    CCPoint m_touchMovedPoint;
    CCPoint m_touchEndedPoint;
    CCPoint m_touchMovingPoint;
    CCPoint m_autoScrollDir;
    float m_fTopBoundary = 0.0f;
    float m_fBottomBoundary = 0.0f;
    float m_fLeftBoundary = 0.0f;
    float m_fRightBoundary = 0.0f;
    float m_fBounceTopBoundary = 0.0f;
    float m_fBounceBottomBoundary = 0.0f;
    float m_fBounceLeftBoundary = 0.0f;
    float m_fBounceRightBoundary = 0.0f;
    bool m_bAutoScroll = false;
    float m_fAutoScrollAddUpTime = 0.0f;
    float m_fAutoScrollOriginalSpeed = 0.0f;
    float m_fAutoScrollAcceleration = -1000.0f;
    bool m_bIsAutoScrollSpeedAttenuated = false;
    bool m_bNeedCheckAutoScrollDestination = false;
    CCPoint m_autoScrollDestination;
    bool m_bBePressed = false;
    float m_fSlidTime = 0.0f;
    CCPoint m_moveChildPoint;
    float m_fChildFocusCancelOffset = 5.0f;
    bool m_bLeftBounceNeeded = false;
    bool m_bTopBounceNeeded = false;
    bool m_bRightBounceNeeded = false;
    bool m_bBottomBounceNeeded = false;
    bool m_bBounceEnabled = false;
    bool m_bBouncing = false;
    CCPoint m_bounceDir;
    float m_fBounceOriginalSpeed = 0.0f;
    bool m_bInertiaScrollEnabled = true;
    CCObject* m_pScrollViewEventListener = nullptr;
    SEL_ScrollViewEvent m_pfnScrollViewEventSelector = nullptr;

private:
    void moveInnerContainer(float dx, float dy);
    void startAutoScroll(const CCPoint& direction, float speed, bool attenuated, float acceleration);
    void startAutoScrollTo(const CCPoint& destination, float time, bool attenuated);
    void stepAutoScroll(float dt);
    void stopAutoScroll();
    // Cuts the offsets so that the container lands on the destination; false once it is reached.
    bool clipToDestination(float* dx, float* dy);
    bool startBounceIfNeeded();
    bool checkBounceEdges();
    void stepBounce(float dt);
    bool moveBouncing(float dx, float dy);
    void stopBounce();
    void jumpToPosition(const CCPoint& destination);
    // Limits one offset against an edge; sends the event and answers false when it did.
    bool limit(float* offset, float edge, float bound, bool above, ScrollviewEventType event);
};

} // namespace ui
} // namespace engine

#endif
