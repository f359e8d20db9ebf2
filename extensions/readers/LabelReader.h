#ifndef EXTENSIONS_READERS_LABELREADER_H
#define EXTENSIONS_READERS_LABELREADER_H

#include "readers/WidgetReader.h"

namespace engine {
namespace ui {
class Label;
} // namespace ui

namespace extension {

// System-font labels.
class LabelReader : public WidgetReader {
public:
    static LabelReader* getInstance();
    static CCObject* createInstance();

    void applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) override;
};

// Font size and name, area size and alignments, read alike by both layout formats. Alignments
// outside the enumerations are skipped rather than stored as values the label cannot have.
void applyLabelTextKeys(ui::Label* label, const rapidjson::Value& options);

} // namespace extension
} // namespace engine

#endif
