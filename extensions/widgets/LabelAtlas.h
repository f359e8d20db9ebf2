#ifndef EXTENSIONS_WIDGETS_LABELATLAS_H
#define EXTENSIONS_WIDGETS_LABELATLAS_H

#include "cocoa/CCRetainPtr.h"
#include <string>

#include "widgets/Widget.h"

namespace engine {
namespace ui {

class UICCLabelAtlas;

// A text widget cut from a character map image of equal cells.
class LabelAtlas : public Widget {
public:
    LabelAtlas();

    static LabelAtlas* create();
    // The factory's creation function.
    static CCObject* createInstance();

    // Stores all five and sets the renderer up with them. A cell of no width or height cannot be cut
    // from the map: the values are kept but the renderer stays without a map.
    void setProperty(const char* stringValue, const char* charMapFile, int itemWidth, int itemHeight,
                     const char* startCharMap);
    // Before the renderer has a map the text is only stored.
    void setStringValue(const char* value);
    const char* getStringValue() const;

    void setAnchorPoint(const CCPoint& point) override;
    const CCSize& getContentSize() const override;
    CCNode* getVirtualRenderer() override;
    std::string getDescription() const override { return "LabelAtlas"; }

protected:
    void handleSizeChanged() override;
    void applyColorToRenderers() override;
    void applyOpacityToRenderers() override;
    void applyRGBAToRenderers() override;
    Widget* newCloneInstance() override;
    void copyClassProperties(Widget* model) override;

private:
    void addRenderer();
    void fitRenderer();
    bool rendererHasMap();

    CCRetainPtr<UICCLabelAtlas> m_pLabelAtlasRenderer;
    std::string m_strStringValue;
    std::string m_strCharMapFileName;
    int m_nItemWidth = 0;
    int m_nItemHeight = 0;
    std::string m_strStartCharMap;
};

} // namespace ui
} // namespace engine

#endif
