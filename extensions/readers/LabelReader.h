/*
 * Declares the reader that fills label widgets from layout options, reached through one shared
 * instance that createInstance() returns as a CCObject.
 */
#ifndef EXTENSIONS_READERS_LABELREADER_H
#define EXTENSIONS_READERS_LABELREADER_H

#include "readers/WidgetReader.h"

namespace engine {
namespace extension {

// System-font labels.
class LabelReader : public WidgetReader {
public:
    static LabelReader* getInstance();
    static CCObject* createInstance();

    void applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) override;
};

} // namespace extension
} // namespace engine

#endif
