/*
 * Opens an SDL window, hidden in a headless run, with an OpenGL ES context, presents its frames
 * and feeds its input to the engine. A view is built by create() and torn down by the destructor,
 * which also cleans up after an open() that stopped half way. Drawing goes into m_msaaFramebuffer,
 * which is 0 (the window's own buffer) without multisampling; swapBuffers resolves, captures and
 * presents it, then binds it again. pollEvents empties SDL's queue through handleEvent, where
 * fingers and the left mouse button become pixel touches that leave through forwardTouches, and
 * other unclaimed events go to the text input.
 */
#include "platform/linux/CCSDLView.h"

#include <algorithm>
#include <cstring>

#include "platform/CCCommon.h"
#include "platform/linux/CCDeviceKeys.h"
#include "platform/linux/CCEGLView.h"

namespace engine {

namespace {

// Set by create() once open() has succeeded and cleared by that view's destructor, so it never
// points at a half-opened view. The caller of create() deletes the view; a new one can be created
// only after that.
CCSDLView* s_sharedView = nullptr;

using RenderbufferStorageMultisampleFn = void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
using BlitFramebufferFn = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield,
                                   GLenum);

// These belong to ES 3, not to core ES 2. They are used only after contextHasES3 has passed, or
// while m_msaaFramebuffer is non-zero, which implies the same.
constexpr GLenum kReadFramebuffer = 0x8CA8; // GL_READ_FRAMEBUFFER
constexpr GLenum kDrawFramebuffer = 0x8CA9; // GL_DRAW_FRAMEBUFFER
constexpr GLenum kMaxSamples = 0x8D57;      // GL_MAX_SAMPLES (and GL_MAX_SAMPLES_APPLE)
constexpr GLenum kRGBA8 = 0x8058;           // GL_RGBA8_OES
constexpr GLenum kDepth24Stencil8 = 0x88F0; // GL_DEPTH24_STENCIL8_OES

void setError(std::string* error, const std::string& text) {
    if (error) {
        *error = text;
    }
}

// Multisampled frame buffers need the ES 3 calls (renderbuffer storage with samples, and the blit that
// resolves them); a pure ES 2 context has neither.
bool contextHasES3() {
    // The string is null when no context is current, which counts as no ES 3.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        return false;
    }
    const char* p = std::strstr(version, "OpenGL ES ");
    if (!p) {
        return false;
    }
    // The prefix "OpenGL ES " is 10 characters long, so p[10] is the first digit of the major
    // version: "OpenGL ES 3.2" gives '3' and passes, "OpenGL ES 2.0" gives '2' and fails. Only one
    // digit is looked at.
    return p[10] >= '3' && p[10] <= '9';
}

} // namespace

CCSDLView* CCSDLView::create(const CCSDLViewConfig& config, std::string* error) {
    if (s_sharedView) {
        setError(error, "a view is already open");
        return nullptr;
    }
    if (config.width <= 0 || config.height <= 0) {
        setError(error, "the view size must be positive");
        return nullptr;
    }
    CCSDLView* view = new CCSDLView();
    // A failed open() may leave a window, a context or the video subsystem behind; deleting the
    // view releases whichever of them exist.
    if (!view->open(config, error)) {
        delete view;
        return nullptr;
    }
    s_sharedView = view;
    return view;
}

CCSDLView* CCSDLView::sharedView() {
    return s_sharedView;
}

bool CCSDLView::open(const CCSDLViewConfig& config, std::string* error) {
    // The hints come before SDL_InitSubSystem because the video driver is chosen there; set later,
    // the driver hint would have no effect on this run.
    m_headless = config.headless;
    if (m_headless) {
        // Wins over the environment, so a headless run never looks for a display.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else {
        // SDL's X11 driver can otherwise go through GLX; this makes it create the ES context
        // through EGL.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    }
    // Fingers and the mouse are told apart here, not by SDL's synthesised copies of each other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        setError(error, m_headless ? std::string("cannot start the headless video driver: ") + SDL_GetError()
                                   : std::string("no display available (") + SDL_GetError() +
                                         "); run with --headless to render without a display");
        return false;
    }
    // Recorded before the next check, so that a failure from here on still makes the destructor
    // shut the subsystem down.
    m_videoInitialised = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!m_headless && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        // SDL falls back to these when no display answers; a window there would show nothing.
        setError(error, std::string("no display available (only SDL's '") + driver +
                            "' video driver started); run with --headless to render without a display");
        return false;
    }

    // Attributes apply to windows and contexts created afterwards, so they are reset and set
    // before SDL_CreateWindow. The driver may answer the 2.0 request with a newer compatible
    // version, which is what makes multisampling possible later.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // With high DPI allowed, the drawable can have more pixels than the window has coordinates;
    // updateSizes works out the ratio.
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (m_headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    m_window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                config.width, config.height, flags);
    if (!m_window) {
        setError(error, std::string("cannot create the window: ") + SDL_GetError());
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context || SDL_GL_MakeCurrent(m_window, m_context) != 0) {
        setError(error, std::string("OpenGL ES 2.0 is required: ") + SDL_GetError());
        return false;
    }
    // Frames are paced by the frame driver; a blocking swap would only add to that in a headless run.
    SDL_GL_SetSwapInterval(m_headless ? 0 : 1);

    // The sizes asked for are only a request, so the real ones are read back. Falling short is
    // logged and does not make open() fail.
    GLint depthBits = 0;
    GLint stencilBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (depthBits < 24 || stencilBits < 8) {
        CCLog("engine: the surface has %d depth and %d stencil bits (24 and 8 asked)", depthBits,
              stencilBits);
    }
    // Must run before setUpMultiSampling, which sizes its renderbuffers from m_width and m_height.
    updateSizes();
    CCLog("engine: video driver: %s, GL: %s", driver ? driver : "?",
          reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    CCLog("engine: surface size: %dx%d", m_width, m_height);

    if (config.multiSampling) {
        setUpMultiSampling(config.samples);
    }
    // A desktop session starts SDL's text input at once; the keyboard here opens only when asked.
    SDL_StopTextInput();
    // Created last, once the window and context exist. Until then m_textInput is null, which is
    // why the event code tests it.
    m_textInput.reset(new CCSDLTextInput(this));
    CHECK_GL_ERROR_DEBUG();
    return true;
}

CCSDLView::~CCSDLView() {
    // A view whose open() failed was never the shared one, so deleting it must leave the pointer
    // alone.
    if (s_sharedView == this) {
        s_sharedView = nullptr;
    }
    // The text input holds a pointer to this view, so it goes first, while the window and context
    // still exist.
    m_textInput.reset();
    if (m_context) {
        // GL names can only be deleted with their context current. After that the context is
        // released and deleted before the window it was made for.
        SDL_GL_MakeCurrent(m_window, m_context);
        deleteFramebuffers();
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
    }
    if (m_videoInitialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void CCSDLView::updateSizes() {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    m_width = w;
    m_height = h;
    // A drawable 1280 pixels wide in a window 640 wide gives 2.0. A zero width on either side
    // gives 1.0, which avoids dividing by zero and a scale of 0. Only the widths are compared.
    m_contentScale = (ww > 0 && w > 0) ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
}

void CCSDLView::setUpMultiSampling(unsigned requested) {
    auto storage = reinterpret_cast<RenderbufferStorageMultisampleFn>(
        SDL_GL_GetProcAddress("glRenderbufferStorageMultisample"));
    auto blit = reinterpret_cast<BlitFramebufferFn>(SDL_GL_GetProcAddress("glBlitFramebuffer"));
    if (!contextHasES3() || !storage || !blit) {
        CCLog("engine: multisampling is not available; drawing without it");
        return;
    }
    GLint maxSamples = 0;
    glGetIntegerv(kMaxSamples, &maxSamples);
    // Empties the GL error queue, so that an error raised by the query is not reported by a later
    // check.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Asking for 8 samples where the limit is 4 gives 4. A negative limit is raised to 0 first,
    // since the cast to unsigned would turn it into a huge number.
    m_samplesToUse = std::min(requested, static_cast<unsigned>(std::max(maxSamples, 0)));
    if (m_samplesToUse == 0) {
        CCLog("engine: multisampling asked with no samples available; drawing without it");
        return;
    }
    glGenFramebuffers(1, &m_msaaFramebuffer);
    glGenRenderbuffers(1, &m_msaaColorbuffer);
    glGenRenderbuffers(1, &m_msaaDepthbuffer);
    if (!m_msaaFramebuffer || !m_msaaColorbuffer || !m_msaaDepthbuffer) {
        CCLog("Can't create default MSAA frame buffer");
        // Some of the three names may have been generated; deleteFramebuffers tests each one
        // separately.
        deleteFramebuffers();
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_msaaFramebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_msaaColorbuffer);
    storage(GL_RENDERBUFFER, static_cast<GLsizei>(m_samplesToUse), kRGBA8, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_msaaColorbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_msaaDepthbuffer);
    // One packed renderbuffer holds both depth and stencil, so it is attached to both points
    // below. Its size and sample count match the colour buffer's, as a complete framebuffer
    // requires.
    storage(GL_RENDERBUFFER, static_cast<GLsizei>(m_samplesToUse), kDepth24Stencil8, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_msaaDepthbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_msaaDepthbuffer);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        CCLog("Failed to make complete framebuffer object 0x%X", static_cast<unsigned>(status));
        // Goes back to the window's buffer with all handles and the sample count at 0, so the view
        // keeps working without multisampling.
        deleteFramebuffers();
        return;
    }
    // The multisampled framebuffer stays bound here, so drawing goes into it from the first frame.
    CCLog("engine: multisampling with %u samples", m_samplesToUse);
}

void CCSDLView::deleteFramebuffers() {
    // Binds the window's buffer first, so the current binding does not refer to a framebuffer
    // about to be deleted. Zeroing each handle makes a second call harmless.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (m_msaaFramebuffer) {
        glDeleteFramebuffers(1, &m_msaaFramebuffer);
        m_msaaFramebuffer = 0;
    }
    if (m_msaaColorbuffer) {
        glDeleteRenderbuffers(1, &m_msaaColorbuffer);
        m_msaaColorbuffer = 0;
    }
    if (m_msaaDepthbuffer) {
        glDeleteRenderbuffers(1, &m_msaaDepthbuffer);
        m_msaaDepthbuffer = 0;
    }
    m_samplesToUse = 0;
}

bool CCSDLView::makeCurrent() {
    if (SDL_GL_MakeCurrent(m_window, m_context) != 0) {
        return false;
    }
    // Binds 0, the window's buffer, when there is no multisampling.
    glBindFramebuffer(GL_FRAMEBUFFER, m_msaaFramebuffer);
    return true;
}

void CCSDLView::swapBuffers() {
    if (m_msaaFramebuffer) {
        auto blit = reinterpret_cast<BlitFramebufferFn>(SDL_GL_GetProcAddress("glBlitFramebuffer"));
        glBindFramebuffer(kReadFramebuffer, m_msaaFramebuffer);
        glBindFramebuffer(kDrawFramebuffer, 0);
        // Source and destination rectangles are identical because a multisample resolve cannot
        // scale. Only colour is copied; depth and stencil are not needed for presenting.
        blit(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Reads after the resolve, because glReadPixels cannot read a multisampled framebuffer, and
    // before the swap, after which the back buffer's contents are undefined. At 640x960 the copy
    // takes 640 * 960 * 4 = 2,457,600 bytes. The flag is cleared first, so one request gives one
    // capture.
    if (m_captureRequested) {
        m_captureRequested = false;
        m_captured.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0);
        GLint oldFramebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, m_captured.data());
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer));
    }
    if (m_headless) {
        // An offscreen present returns at once; finishing here keeps frame timing honest.
        glFinish();
    }
    SDL_GL_SwapWindow(m_window);
    if (m_msaaFramebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, m_msaaFramebuffer);
    }
    CHECK_GL_ERROR_DEBUG();
}

std::vector<unsigned char> CCSDLView::takeCapturedFrame() {
    std::vector<unsigned char> out;
    // Swapping hands over the pixels without copying and leaves m_captured empty, so
    // hasCapturedFrame() is false until another capture.
    out.swap(m_captured);
    return out;
}

void CCSDLView::setVisible(bool visible) {
    if (visible) {
        SDL_ShowWindow(m_window);
    } else {
        SDL_HideWindow(m_window);
    }
}

bool CCSDLView::pollEvents() {
    SDL_Event event;
    // The whole queue is drained even when a quit arrives in the middle. The quit flag is not
    // reset here, so later calls keep returning false.
    while (SDL_PollEvent(&event)) {
        handleEvent(event);
    }
    return !m_quitRequested;
}

void CCSDLView::handleEvent(const SDL_Event& event) {
    // Escape and F1 are the device's back and menu keys.
    if (ccDispatchDeviceKey(event)) {
        return;
    }
    switch (event.type) {
    case SDL_QUIT:
        m_quitRequested = true;
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            m_quitRequested = true;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Touches that will never see their release are cancelled so that their slots are freed.
            cancelActiveTouches();
        }
        return;
    case SDL_FINGERDOWN:
        touchFromFinger(CCTouchPhase::Began, event.tfinger);
        return;
    case SDL_FINGERMOTION:
        touchFromFinger(CCTouchPhase::Moved, event.tfinger);
        return;
    case SDL_FINGERUP:
        touchFromFinger(CCTouchPhase::Ended, event.tfinger);
        return;
    case SDL_MOUSEBUTTONDOWN:
        // m_mouseDown pairs each press with one release: a second press while held is ignored, as
        // is a release after cancelActiveTouches has cleared the flag. The test on which drops
        // mouse events that SDL made from touches.
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
            !m_mouseDown) {
            m_mouseDown = true;
            touchFromMouse(CCTouchPhase::Began, event.button.x, event.button.y);
        }
        return;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID && m_mouseDown) {
            touchFromMouse(CCTouchPhase::Moved, event.motion.x, event.motion.y);
        }
        return;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
            m_mouseDown) {
            m_mouseDown = false;
            touchFromMouse(CCTouchPhase::Ended, event.button.x, event.button.y);
        }
        return;
    default:
        if (m_textInput) {
            m_textInput->handleEvent(event);
        }
        return;
    }
}

void CCSDLView::touchFromFinger(CCTouchPhase phase, const SDL_TouchFingerEvent& finger) {
    intptr_t id = static_cast<intptr_t>(finger.fingerId);
    // The list only remembers which fingers cancelActiveTouches must cancel; the event is
    // forwarded whether or not its id is found.
    auto it = std::find(m_activeFingers.begin(), m_activeFingers.end(), id);
    if (phase == CCTouchPhase::Began && it == m_activeFingers.end()) {
        m_activeFingers.push_back(id);
    } else if (phase == CCTouchPhase::Ended && it != m_activeFingers.end()) {
        m_activeFingers.erase(it);
    }
    // Finger positions are normalised to the window.
    float x = finger.x * static_cast<float>(m_width);
    // Scaled by the drawable size, so 0.5 across a 640 pixel drawable is x = 320.
    float y = finger.y * static_cast<float>(m_height);
    forwardTouches(phase, 1, &id, &x, &y);
}

void CCSDLView::touchFromMouse(CCTouchPhase phase, int x, int y) {
    intptr_t id = kMouseTouchId;
    // Mouse positions are in window coordinates; the scale brings them to the same pixels as
    // finger positions. With a scale of 2, x = 100 becomes 200.
    float px = static_cast<float>(x) * m_contentScale;
    float py = static_cast<float>(y) * m_contentScale;
    forwardTouches(phase, 1, &id, &px, &py);
}

void CCSDLView::cancelActiveTouches() {
    // Works on a copy, so the finger list and mouse flag are already clear when the touch handlers
    // run.
    std::vector<intptr_t> ids = m_activeFingers;
    if (m_mouseDown) {
        ids.push_back(kMouseTouchId);
    }
    m_activeFingers.clear();
    m_mouseDown = false;
    if (ids.empty()) {
        return;
    }
    // Positions are not known any more; the touches end where they are.
    std::vector<float> zeros(ids.size(), 0.0f);
    // forwardTouches drops whatever exceeds its limit, so the ids go in batches: 12 touches are
    // sent as 10 and then 2. Every position is zero, so each batch can reuse the start of the same
    // array.
    for (size_t start = 0; start < ids.size(); start += kMaxTouchesPerEvent) {
        int n = static_cast<int>(std::min<size_t>(kMaxTouchesPerEvent, ids.size() - start));
        forwardTouches(CCTouchPhase::Cancelled, n, ids.data() + start, zeros.data(), zeros.data());
    }
}

void CCSDLView::forwardTouches(CCTouchPhase phase, int count, const intptr_t ids[], const float xs[],
                               const float ys[]) {
    if (count <= 0 || !ids || !xs || !ys) {
        return;
    }
    intptr_t idArray[kMaxTouchesPerEvent];
    float xArray[kMaxTouchesPerEvent];
    float yArray[kMaxTouchesPerEvent];
    int n = std::min(count, kMaxTouchesPerEvent);
    for (int i = 0; i < n; ++i) {
        idArray[i] = ids[i];
        xArray[i] = xs[i];
        yArray[i] = ys[i];
    }
    CCEGLView* glView = CCEGLView::sharedOpenGLView();
    // Read once, before a began can close the native text field; that began is still forwarded
    // afterwards.
    bool keyboardShown = m_textInput && m_textInput->isKeyboardShown();
    switch (phase) {
    case CCTouchPhase::Began:
        if (keyboardShown) {
            m_textInput->handleTouchesAfterKeyboardShow();
        }
        glView->handleTouchesBegin(n, idArray, xArray, yArray);
        break;
    case CCTouchPhase::Moved:
        if (!keyboardShown) {
            glView->handleTouchesMove(n, idArray, xArray, yArray);
        }
        break;
    case CCTouchPhase::Ended:
        glView->handleTouchesEnd(n, idArray, xArray, yArray);
        break;
    case CCTouchPhase::Cancelled:
        glView->handleTouchesCancel(n, idArray, xArray, yArray);
        break;
    }
}

} // namespace engine
