#ifndef EXTENSIONS_READERS_LABELBMFONTREADER_H
#define EXTENSIONS_READERS_LABELBMFONTREADER_H

#include "readers/WidgetReader.h"

namespace engine {
namespace extension {

// Bitmap-font labels: the font file in the layout's folder only.
class LabelBMFontReader : public WidgetReader {
public:
    static LabelBMFontReader* getInstance();
    static CCObject* createInstance();

    void applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) override;
};

} // namespace extension
} // namespace engine

#endif
