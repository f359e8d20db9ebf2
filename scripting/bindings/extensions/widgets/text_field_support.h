#ifndef SCRIPTING_BINDINGS_EXTENSIONS_WIDGETS_TEXT_FIELD_SUPPORT_H
#define SCRIPTING_BINDINGS_EXTENSIONS_WIDGETS_TEXT_FIELD_SUPPORT_H

// The text field's setters that scripts hand a string object: the binding builds it (nil gives "")
// and returns it after the call.

#include <string>

#include "widgets/TextField.h"

inline void toluafix_TextField_setText(engine::ui::TextField* self, const std::string& text) {
    self->setText(text.c_str());
}
inline void toluafix_TextField_setPlaceHolder(engine::ui::TextField* self, const std::string& text) {
    self->setPlaceHolder(text.c_str());
}
inline void toluafix_TextField_setFontName(engine::ui::TextField* self, const std::string& name) {
    self->setFontName(name.c_str());
}

#endif
