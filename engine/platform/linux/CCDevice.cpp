#include "platform/CCDevice.h"

#include "platform/linux/CCSDLView.h"

namespace engine {

int CCDevice::getDPI() {
    static int dpi = -1;
    if (dpi == -1) {
        // The phone idiom's 163 dots per inch at scale 1.
        CCSDLView* view = CCSDLView::sharedView();
        const float scale = view ? view->getContentScaleFactor() : 1.0f;
        dpi = static_cast<int>(scale * 163.0f);
    }
    return dpi;
}

} // namespace engine
