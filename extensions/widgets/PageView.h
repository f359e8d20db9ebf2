#ifndef EXTENSIONS_WIDGETS_PAGEVIEW_H
#define EXTENSIONS_WIDGETS_PAGEVIEW_H

#include "widgets/Layout.h"
#include "widgets/UIScrollInterface.h"

namespace engine {
namespace ui {

enum PageViewEventType {
    PAGEVIEW_EVENT_TURNING = 0,
};

enum PVTouchDir {
    PAGEVIEW_TOUCHLEFT = 0,
    PAGEVIEW_TOUCHRIGHT = 1,
};

typedef void (CCObject::*SEL_PageViewEvent)(CCObject*, PageViewEventType);
#define pagevieweventselector(_SELECTOR) (::engine::ui::SEL_PageViewEvent)(&_SELECTOR)

// A row of pages of the view's size, one shown at a time. A horizontal drag moves them all; on release
// the view turns to the next or previous page when the current one has moved far enough, else back
// to it, in 0.2 s. It takes over its pages' children's touches like a scroll view.
class PageView : public Layout, public UIScrollInterface {
public:
    PageView();
    ~PageView() override;

    static PageView* create();
    static CCObject* createInstance();
    bool init() override;

    // Container widgets only, each once; a page takes the view's size.
    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    // Adds to the page at the index, or, with force create, to a new page at the end.
    void addWidgetToPage(Widget* widget, int index, bool forceCreate);
    void removePage(Widget* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    void scrollToPage(int index);
    int getCurPageIndex() const { return m_nCurPageIdx; }
    CCArray* getPages() { return m_pPages; }
    Layout* getPage(int index);
    // A page turns once it has moved more than the view's width divided by this (2 at first).
    void setPercent(float divisor);
    // Not retained; replaces the previous pair.
    void addEventListenerPageView(CCObject* target, SEL_PageViewEvent selector);

    using Layout::removeChild;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // The pages are placed by the view itself.
    void setLayoutType(int) override {}
    int getLayoutType() const override { return LAYOUT_ABSOLUTE; }

    bool onTouchBegan(CCTouch* touch, CCEvent* event) override;
    void onTouchMoved(CCTouch* touch, CCEvent* event) override;
    void onTouchEnded(CCTouch* touch, CCEvent* event) override;
    void onTouchCancelled(CCTouch* touch, CCEvent* event) override;
    // Watches the children's touches and is not passed further up.
    void checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint) override;
    void update(float dt) override;
    void onEnter() override;
    std::string getDescription() const override { return "PageView"; }

    void handlePress(const CCPoint& touchPoint) override;
    void handleMove(const CCPoint& touchPoint) override;
    void handleRelease(const CCPoint& touchPoint) override;
    void interceptChildTouch(int handleState, Widget* sender, const CCPoint& touchPoint) override;

protected:
    // Moves every page by the offset, but never the first page right of the view's left edge nor the
    // last left of its right edge; false when it had to stop there.
    virtual bool movePages(float offset);

    void applyLayout() override;
    void handleSizeChanged() override;
    Widget* newCloneInstance() override;
    void copyClassProperties(Widget* model) override;
    void cloneChildWidgets(Widget* model) override;

    int m_nCurPageIdx = 0;
    CCArray* m_pPages = nullptr;
    int m_touchMoveDir = PAGEVIEW_TOUCHLEFT;
    float m_fTouchStartLocation = 0.0f;
    float m_fTouchMoveStartLocation = 0.0f;
    CCPoint m_movePagePoint;
    Widget* m_pLeftChild = nullptr;
    Widget* m_pRightChild = nullptr;
    float m_fLeftBoundary = 0.0f;
    float m_fRightBoundary = 0.0f;
    bool m_bIsAutoScrolling = false;
    float m_fAutoScrollDistance = 0.0f;
    float m_fAutoScrollSpeed = 0.0f;
    int m_nAutoScrollDir = 0;
    float m_fChildFocusCancelOffset = 5.0f;
    float m_fTurnDivisor = 2.0f;
    CCObject* m_pPageViewEventListener = nullptr;
    SEL_PageViewEvent m_pfnPageViewEventSelector = nullptr;

private:
    void updateEdgePages();
    void placePages();
    void shiftPages(float offset);
    bool canTakePage(Widget* page) const;
};

} // namespace ui
} // namespace engine

#endif
