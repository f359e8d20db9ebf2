/*
 * Passes string objects from the binding to label setters as C strings.
 */
#ifndef SCRIPTING_BINDINGS_EXTENSIONS_WIDGETS_LABEL_SUPPORT_H
#define SCRIPTING_BINDINGS_EXTENSIONS_WIDGETS_LABEL_SUPPORT_H

// The label setters that scripts hand string objects: the binding builds them (nil gives "") and
// returns them after the call.

#include <string>

#include "widgets/Label.h"
#include "widgets/LabelAtlas.h"

// The pointer from c_str is good only while the binding's string lives, which covers this call.
// The text ends at its first zero byte: "ab", a zero byte and "cd" arrives as "ab".
inline void toluafix_Label_setText(engine::ui::Label* self, const std::string& text) {
    self->setText(text.c_str());
}
inline void toluafix_Label_setFontName(engine::ui::Label* self, const std::string& name) {
    self->setFontName(name.c_str());
}
// The three strings are converted separately, while the item sizes pass through unchanged.
inline void toluafix_LabelAtlas_setProperty(engine::ui::LabelAtlas* self, const std::string& stringValue,
                                            const std::string& charMapFile, int itemWidth, int itemHeight,
                                            const std::string& startCharMap) {
    self->setProperty(stringValue.c_str(), charMapFile.c_str(), itemWidth, itemHeight, startCharMap.c_str());
}
inline void toluafix_LabelAtlas_setStringValue(engine::ui::LabelAtlas* self, const std::string& value) {
    self->setStringValue(value.c_str());
}

#endif
