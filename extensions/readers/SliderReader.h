#ifndef EXTENSIONS_READERS_SLIDERREADER_H
#define EXTENSIONS_READERS_SLIDERREADER_H

#include "readers/WidgetReader.h"

namespace engine {
namespace extension {

// Sliders: bar, ball and progress images, percent.
class SliderReader : public WidgetReader {
public:
    static SliderReader* getInstance();
    static CCObject* createInstance();

    void applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) override;
};

} // namespace extension
} // namespace engine

#endif
