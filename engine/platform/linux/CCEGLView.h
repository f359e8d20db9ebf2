#ifndef ENGINE_PLATFORM_LINUX_CCEGLVIEW_H
#define ENGINE_PLATFORM_LINUX_CCEGLVIEW_H

#include "platform/CCEGLViewProtocol.h"

namespace engine {

// The process-wide GL view: the protocol's platform operations forwarded to the shared SDL view
// (CCSDLView). Lives until process exit; the director must never delete it.
class CCEGLView : public CCEGLViewProtocol {
public:
    // Made on first use with the shared SDL view's drawable size as frame and design size.
    static CCEGLView* sharedOpenGLView();

    // Stops the frame driver and hides the window.
    void end() override;
    // The shared SDL view exists.
    bool isOpenGLReady() override;
    void swapBuffers() override;
    // Opens (the view becomes first responder) or closes the keyboard.
    void setIMEKeyboardState(bool bOpen) override;
    // Only while no resolution policy has been applied: both scales become the factor. False otherwise.
    virtual bool setContentScaleFactor(float contentScaleFactor);

    // Takes the shared SDL view's drawable size again as frame and design size (after a new SDL view).
    void updateFrameSizeFromView();

private:
    CCEGLView();
    ~CCEGLView() override;
};

} // namespace engine

#endif
