/*
 * Declares the older format's reader, whose tree walk picks one options method per class name.
 * Those methods are public because a table outside the class takes their addresses, and virtual so
 * that a subclass can change how one class is read.
 */
#ifndef EXTENSIONS_READERS_WIDGETPROPERTIESREADER0250_H
#define EXTENSIONS_READERS_WIDGETPROPERTIESREADER0250_H

#include "readers/WidgetPropertiesReader.h"

namespace engine {
namespace extension {

// Layout files before version 250: a fixed set of class names, each with rules of its own. Image
// names are files in the layout's folder or, with "useMergedTexture", sprite-frame names.
class WidgetPropertiesReader0250 : public WidgetPropertiesReader {
public:
    ui::Widget* readWidgetNode(const rapidjson::Value& node) override;
    // Pure in the base, so it needs a body here; this format applies options through its own
    // methods and has no separate reader objects.
    void applyReaderOptions(WidgetReaderProtocol*, ui::Widget*, const rapidjson::Value&) override {}
    // Does nothing, so custom options passed to this reader have no effect.
    void applyCustomOptions(const char*, ui::Widget*, const rapidjson::Value&) override {}

    // Comes first in a class's options, since later steps may replace the size it sets.
    virtual void applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options);
    // Comes last in a class's options.
    virtual void applyColorOptions(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyButtonOptions(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyCheckBoxOptions(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLabelOptions(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLabelAtlasOptions(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLabelBMFontOptions(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyImageViewOptions(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLoadingBarOptions(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyTextFieldOptions(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applySliderOptions(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLayoutOptions(ui::Widget* widget, const rapidjson::Value& options);
    // Builds on applyLayoutOptions, so an override of that method affects scroll views too.
    virtual void applyScrollViewOptions(ui::Widget* widget, const rapidjson::Value& options);

protected:
    std::string spriteSheetPath(const char* name) override;
};

} // namespace extension
} // namespace engine

#endif
