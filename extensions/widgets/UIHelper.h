#ifndef EXTENSIONS_WIDGETS_UIHELPER_H
#define EXTENSIONS_WIDGETS_UIHELPER_H

namespace engine {
namespace ui {

class Widget;

// Searches of a widget tree. The tree searches go depth first, a widget before its children and
// children first to last, so the match nearest the root on the first branch wins.
class UIHelper {
public:
    static Widget* seekWidgetByTag(Widget* root, int tag);
    static Widget* seekWidgetByName(Widget* root, const char* name);
    static Widget* seekActionWidgetByActionTag(Widget* root, int tag);
    // Among the root's direct children only: the one whose relative layout parameter has the name.
    static Widget* seekWidgetByRelativeName(Widget* root, const char* name);
};

} // namespace ui
} // namespace engine

#endif
