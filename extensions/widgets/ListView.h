#ifndef EXTENSIONS_WIDGETS_LISTVIEW_H
#define EXTENSIONS_WIDGETS_LISTVIEW_H

#include "widgets/ScrollView.h"

namespace engine {
namespace ui {

enum ListViewGravity {
    LISTVIEW_GRAVITY_LEFT = 0,
    LISTVIEW_GRAVITY_RIGHT = 1,
    LISTVIEW_GRAVITY_CENTER_HORIZONTAL = 2,
    LISTVIEW_GRAVITY_TOP = 3,
    LISTVIEW_GRAVITY_BOTTOM = 4,
    LISTVIEW_GRAVITY_CENTER_VERTICAL = 5,
};

enum ListViewEventType {
    LISTVIEW_ONSELECTEDITEM_START = 0,
    LISTVIEW_ONSELECTEDITEM_END = 1,
};

typedef void (CCObject::*SEL_ListViewEvent)(CCObject*, ListViewEventType);
#define listvieweventselector(_SELECTOR) (::engine::ui::SEL_ListViewEvent)(&_SELECTOR)

// A scroll view of items in one column (vertical) or one row (horizontal), a common gap between them
// and one alignment across. The items are placed by the inner container's linear layout; changes to
// the list take effect at the next visit.
class ListView : public ScrollView {
public:
    ListView();
    ~ListView() override;

    static ListView* create();
    static CCObject* createInstance();
    bool init() override;

    // The widget the default items are cloned from (retained; null is ignored).
    void setItemModel(Widget* model);
    void pushBackDefaultItem();
    void insertDefaultItem(int index);
    void pushBackCustomItem(Widget* item);
    // An index outside 0..count is ignored.
    void insertCustomItem(Widget* item, int index);
    void removeLastItem();
    void removeItem(int index);
    void removeAllItems();
    Widget* getItem(unsigned int index);
    CCArray* getItems() { return m_pItems; }
    int getIndex(Widget* item) const;

    void setGravity(int gravity);
    void setItemsMargin(float margin);
    void requestRefreshView() { m_bRefreshViewDirty = true; }
    void refreshView();
    int getCurSelectedIndex() const { return m_nCurSelectedIndex; }
    // Not retained; replaces the previous pair.
    void addEventListenerListView(CCObject* target, SEL_ListViewEvent selector);

    // Only vertical and horizontal; anything else leaves the direction.
    void setDirection(int direction) override;
    void sortAllChildren() override;
    void interceptChildTouch(int handleState, Widget* sender, const CCPoint& touchPoint) override;
    std::string getDescription() const override { return "ListView"; }

protected:
    void handleSizeChanged() override;
    Widget* newCloneInstance() override;
    void copyClassProperties(Widget* model) override;
    void cloneChildWidgets(Widget* model) override;

    Widget* m_pModel = nullptr;
    int m_eGravity = LISTVIEW_GRAVITY_CENTER_HORIZONTAL;
    float m_fItemsMargin = 0.0f;
    CCObject* m_pListViewEventListener = nullptr;
    SEL_ListViewEvent m_pfnListViewEventSelector = nullptr;
    int m_nCurSelectedIndex = 0;
    bool m_bRefreshViewDirty = true;
    CCArray* m_pItems = nullptr;

private:
    void insertItem(Widget* item, int index);
    void applyItemLayoutParameter(Widget* item);
    void sendListEvent(ListViewEventType event);
};

} // namespace ui
} // namespace engine

#endif
