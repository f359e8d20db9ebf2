/*
 * Adapts the engine's GL view to the shared SDL view, which each operation looks up afresh, so a
 * missing or replaced SDL view is tolerated.
 */
#include "platform/linux/CCEGLView.h"

#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCSDLView.h"

namespace engine {

CCEGLView::CCEGLView() {
    updateFrameSizeFromView();
}

CCEGLView::~CCEGLView() {}

CCEGLView* CCEGLView::sharedOpenGLView() {
    // Function-local static: made once (thread-safe), destroyed at exit.
    static CCEGLView instance;
    return &instance;
}

// Without an SDL view the frame is 0 x 0. The constructor reads the size just once, so a view made
// later counts only after another call.
void CCEGLView::updateFrameSizeFromView() {
    CCSDLView* view = CCSDLView::sharedView();
    float width = view ? static_cast<float>(view->getWidth()) : 0.0f;
    float height = view ? static_cast<float>(view->getHeight()) : 0.0f;
    setFrameSize(width, height);
}

void CCEGLView::end() {
    // A running frame loop is told to stop and frees its driver on the way out.
    CCDirectorCaller::destroy();
    if (CCSDLView* view = CCSDLView::sharedView()) {
        view->setVisible(false);
    }
}

bool CCEGLView::isOpenGLReady() {
    return CCSDLView::sharedView() != nullptr;
}

void CCEGLView::swapBuffers() {
    if (CCSDLView* view = CCSDLView::sharedView()) {
        view->swapBuffers();
    }
}

void CCEGLView::setIMEKeyboardState(bool bOpen) {
    CCSDLView* view = CCSDLView::sharedView();
    if (!view) {
        return;
    }
    if (bOpen) {
        view->textInput().becomeFirstResponder();
    } else {
        view->textInput().resignFirstResponder();
    }
}

bool CCEGLView::setContentScaleFactor(float contentScaleFactor) {
    // Once a resolution policy is set, the scales are left as they are.
    if (m_eResolutionPolicy != kResolutionUnKnown) {
        return false;
    }
    m_fScaleX = m_fScaleY = contentScaleFactor;
    return true;
}

} // namespace engine
