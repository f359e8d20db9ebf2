#include <SDL2/SDL.h>

#include "platform/CCCommon.h"
#include "platform/linux/CCSDLView.h"

namespace engine {

void CCMessageBox(const char* pszMsg, const char* pszTitle) {
    CCSDLView* view = CCSDLView::sharedView();
    if (view && !view->isHeadless() && view->getWindow()) {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, pszTitle ? pszTitle : "",
                                     pszMsg ? pszMsg : "", view->getWindow()) == 0) {
            return;
        }
    }
    // No window (headless, tests) or no message box: the log.
    CCLog("%s: %s", pszTitle ? pszTitle : "", pszMsg ? pszMsg : "");
}

} // namespace engine
