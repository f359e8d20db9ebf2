#ifndef EXTENSIONS_READERS_TEXTOPTIONKEYS_H
#define EXTENSIONS_READERS_TEXTOPTIONKEYS_H

#include <rapidjson/document.h>

#include "textures/CCFontDefinition.h"
#include "readers/JsonValueHelper.h"

namespace engine {
namespace extension {

// The text keys that labels and text fields share, read alike by both layout formats.

// "fontSize" and "fontName" when present (a null name makes no call).
template <class TextWidget> void applyFontKeys(TextWidget* widget, const rapidjson::Value& options) {
    if (JsonValueHelper::hasMember(options, "fontSize")) {
        widget->setFontSize(JsonValueHelper::getIntMember(options, "fontSize"));
    }
    if (const char* fontName = JsonValueHelper::getStringMember(options, "fontName")) {
        widget->setFontName(fontName);
    }
}

// "areaWidth" and "areaHeight" when both are present, then the alignments. An alignment outside its
// enumeration is skipped rather than stored as a value the widget cannot have.
template <class TextWidget> void applyTextAreaKeys(TextWidget* widget, const rapidjson::Value& options) {
    if (JsonValueHelper::hasMember(options, "areaWidth") &&
        JsonValueHelper::hasMember(options, "areaHeight")) {
        widget->setTextAreaSize(CCSize(JsonValueHelper::getFloatMember(options, "areaWidth"),
                                       JsonValueHelper::getFloatMember(options, "areaHeight")));
    }
    if (JsonValueHelper::hasMember(options, "hAlignment")) {
        const int alignment = JsonValueHelper::getIntMember(options, "hAlignment");
        if (alignment >= kCCTextAlignmentLeft && alignment <= kCCTextAlignmentRight) {
            widget->setTextHorizontalAlignment(static_cast<CCTextAlignment>(alignment));
        }
    }
    if (JsonValueHelper::hasMember(options, "vAlignment")) {
        const int alignment = JsonValueHelper::getIntMember(options, "vAlignment");
        if (alignment >= kCCVerticalTextAlignmentTop && alignment <= kCCVerticalTextAlignmentBottom) {
            widget->setTextVerticalAlignment(static_cast<CCVerticalTextAlignment>(alignment));
        }
    }
}

} // namespace extension
} // namespace engine

#endif
