#ifndef ENGINE_PLATFORM_LINUX_CCSDLVIEW_H
#define ENGINE_PLATFORM_LINUX_CCSDLVIEW_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/CCGL.h"
#include "platform/linux/CCSDLTextInput.h"

namespace engine {

struct CCSDLViewConfig {
    int width = 640; // drawable size in pixels
    int height = 960;
    bool headless = false;      // SDL's offscreen driver: same EGL + GLES2 path, no display needed
    bool multiSampling = false; // draw into a multisampled frame buffer, resolved at each swap
    unsigned samples = 0;       // samples asked for; capped by GL_MAX_SAMPLES
    std::string title = "Wildmarch";
};

enum class CCTouchPhase { Began, Moved, Ended, Cancelled };

// The window (or headless surface) with its OpenGL ES 2.0 context through EGL: RGBA8 colour, 24-bit depth,
// 8-bit stencil. Turns SDL's finger and left-mouse events into raw touches for the GL view and its text
// and key events into the text input. One exists at a time (the shared view).
class CCSDLView {
public:
    // Touches taken from one event at most.
    static constexpr int kMaxTouchesPerEvent = 10;
    // Platform id of the touch made by the left mouse button.
    static constexpr intptr_t kMouseTouchId = -1;

    // Opens the view and makes its context current; null (with the reason in *error) when it cannot.
    static CCSDLView* create(const CCSDLViewConfig& config, std::string* error = nullptr);
    static CCSDLView* sharedView();
    ~CCSDLView();

    CCSDLView(const CCSDLView&) = delete;
    CCSDLView& operator=(const CCSDLView&) = delete;

    // Drawable size in pixels.
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    // Pixels per window coordinate (2 on a doubled screen, else 1).
    float getContentScaleFactor() const { return m_contentScale; }
    bool isHeadless() const { return m_headless; }
    bool isMultiSampling() const { return m_msaaFramebuffer != 0; }
    unsigned getSamples() const { return m_samplesToUse; }
    // The frame buffer that frames are drawn into (the multisampled one, or 0).
    GLuint getDrawFramebuffer() const { return m_msaaFramebuffer; }
    SDL_Window* getWindow() const { return m_window; }

    bool makeCurrent();
    // Resolves the multisampled image (when multisampling), presents, and rebinds the draw frame buffer.
    void swapBuffers();

    // The next swap first reads the finished frame (RGBA, bottom row first) into takeCapturedFrame's result.
    void requestFrameCapture() { m_captureRequested = true; }
    bool hasCapturedFrame() const { return !m_captured.empty(); }
    std::vector<unsigned char> takeCapturedFrame();

    // Handles every pending SDL event; false once the window was asked to close.
    bool pollEvents();
    void handleEvent(const SDL_Event& event);
    bool isQuitRequested() const { return m_quitRequested; }
    void requestQuit() { m_quitRequested = true; }
    void setVisible(bool visible);

    // Hands raw touches (platform ids, pixel positions with the origin at the top left) to the GL view:
    // at most kMaxTouchesPerEvent of them; while the keyboard is shown a began first closes the native
    // text field and moves are dropped, while ends and cancels always pass so that every slot is freed.
    void forwardTouches(CCTouchPhase phase, int count, const intptr_t ids[], const float xs[],
                        const float ys[]);

    CCSDLTextInput& textInput() { return *m_textInput; }

private:
    CCSDLView() = default;
    bool open(const CCSDLViewConfig& config, std::string* error);
    void setUpMultiSampling(unsigned requested);
    void deleteFramebuffers();
    void updateSizes();
    void touchFromFinger(CCTouchPhase phase, const SDL_TouchFingerEvent& finger);
    void touchFromMouse(CCTouchPhase phase, int x, int y);
    void cancelActiveTouches();

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    bool m_videoInitialised = false;
    bool m_headless = false;
    int m_width = 0;
    int m_height = 0;
    float m_contentScale = 1.0f;
    unsigned m_samplesToUse = 0;
    GLuint m_msaaFramebuffer = 0;
    GLuint m_msaaColorbuffer = 0;
    GLuint m_msaaDepthbuffer = 0;
    bool m_captureRequested = false;
    std::vector<unsigned char> m_captured;
    bool m_quitRequested = false;
    bool m_mouseDown = false;
    std::vector<intptr_t> m_activeFingers;
    std::unique_ptr<CCSDLTextInput> m_textInput;
};

} // namespace engine

#endif
