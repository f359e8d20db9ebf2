#ifndef EXTENSIONS_READERS_WIDGETREADER_H
#define EXTENSIONS_READERS_WIDGETREADER_H

#include <string>

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "platform/CCGL.h"
#include "readers/WidgetReaderProtocol.h"

namespace engine {
namespace extension {

// Applies the keys every widget has: a first pass (size, position, names, layout parameter) and a
// colour pass (opacity, colour, anchor point, flips) that class readers run around their own keys.
// Readers hold no state: one shared instance per class serves every file.
class WidgetReader : public CCObject, public WidgetReaderProtocol {
public:
    static WidgetReader* getInstance();
    // The factory's creation function: the shared instance.
    static CCObject* createInstance();

    void applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) override;
    virtual void applyColorOptions(ui::Widget* widget, const rapidjson::Value& options);

    // "capInsetsX", "capInsetsY", "capInsetsWidth", "capInsetsHeight".
    static CCRect capInsets(const rapidjson::Value& options);

protected:
    // The folder of the layout file the shared GUI reader is reading.
    static std::string fileDirectory();
    // A linear (type 1) or relative (type 2) parameter with its margin; other types make none.
    static void applyLayoutParameter(ui::Widget* widget, const rapidjson::Value& parameterOptions);
};

// A colour channel or opacity from a file's int: its low 8 bits.
inline GLubyte colorByte(int value) {
    return static_cast<GLubyte>(value);
}

// Tag, action tag, touch, name, position, scale, rotation, visibility and z order, which both layout
// formats read alike after the size.
void applySharedWidgetKeys(ui::Widget* widget, const rapidjson::Value& options);

// The shared instance of a reader class, made on first use and never released.
template <class Reader> Reader* sharedReaderInstance() {
    static Reader* instance = new Reader();
    return instance;
}

} // namespace extension
} // namespace engine

#endif
