#ifndef EXTENSIONS_WIDGETS_RICHTEXT_H
#define EXTENSIONS_WIDGETS_RICHTEXT_H

#include <string>
#include <vector>

#include "widgets/RichElement.h"
#include "widgets/Widget.h"

namespace engine {
namespace ui {

// Lays a sequence of text runs, images and nodes out in lines of the widget's width, wrapping text
// that does not fit; while the size is ignored everything stays on one line. Layout is lazy: changes
// mark the text, and the next visit of an enabled rich text lays it out again.
class RichText : public Widget {
public:
    RichText();
    ~RichText() override;

    static RichText* create();

    // Null elements and indices outside the elements are ignored.
    void insertElement(RichElement* element, int index);
    void pushBackElement(RichElement* element);
    void removeElement(int index);
    void removeElement(RichElement* element);
    // Space above every line; applied by the next layout, which this does not ask for.
    void setVerticalSpace(float space) { m_fVerticalSpace = space; }
    // Lays the elements out now when they changed.
    void formatText();

    void visit() override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    void setAnchorPoint(const CCPoint& point) override;
    const CCSize& getContentSize() const override;

private:
    CCNode* nodeOf(RichElement* element);
    void handleTextRenderer(const std::string& text, const char* fontName, float fontSize,
                            const ccColor3B& color, GLubyte opacity);
    void handleBlockRenderer(CCNode* node);
    void addNewLine();
    void formatRenderers();

    bool m_bFormatTextDirty = true;
    CCArray* m_pRichElements = nullptr;
    std::vector<std::vector<CCNode*>> m_lines;
    float m_fLeftSpaceWidth = 0.0f;
    float m_fVerticalSpace = 0.0f;
    CCNode* m_pElementRenderersContainer = nullptr;
};

} // namespace ui
} // namespace engine

#endif
