#ifndef ENGINE_PLATFORM_CCEGLVIEWPROTOCOL_H
#define ENGINE_PLATFORM_CCEGLVIEWPROTOCOL_H

#include <cstdint>
#include <string>

#include "cocoa/CCGeometry.h"

namespace engine {

class EGLTouchDelegate;
class CCSet;

enum ResolutionPolicy {
    // The design area fills the frame, distorted.
    kResolutionExactFit = 0,
    // Both scales the larger one: the frame is filled, the design area cropped.
    kResolutionNoBorder = 1,
    // Both scales the smaller one: all of the design area, with borders.
    kResolutionShowAll = 2,
    // The vertical scale; the design width follows the frame.
    kResolutionFixedHeight = 3,
    // The horizontal scale; the design height follows the frame.
    kResolutionFixedWidth = 4,
    kResolutionUnKnown = 5,
};

// Most touches down at once.
constexpr int CC_MAX_TOUCHES = 5;

// The platform-independent half of the GL view: frame size, design resolution and the policy mapping one
// onto the other, viewport and scissor in design points, and raw platform touches turned into CCTouch
// sets for the touch delegate.
class CCEGLViewProtocol {
public:
    CCEGLViewProtocol();
    virtual ~CCEGLViewProtocol();

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool bOpen) = 0;

    // Drawable size in pixels.
    virtual const CCSize& getFrameSize() const;
    // Sets the frame size and makes it the design resolution size too (scales and policy stay).
    virtual void setFrameSize(float width, float height);
    virtual CCSize getVisibleSize() const;
    virtual CCPoint getVisibleOrigin() const;
    // A zero dimension is refused. Tells the director its new window size.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const CCSize& getDesignResolutionSize() const;
    virtual void setTouchDelegate(EGLTouchDelegate* pDelegate);
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual CCRect getScissorRect();
    virtual void setViewName(const char* pszViewName);
    const char* getViewName() const { return m_szViewName.c_str(); }

    // Parallel arrays: platform touch ids and pixel positions in the view (origin top left).
    virtual void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]);

    const CCRect& getViewPortRect() const { return m_obViewPortRect; }
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    ResolutionPolicy getResolutionPolicy() const { return m_eResolutionPolicy; }
    EGLTouchDelegate* getTouchDelegate() const { return m_pDelegate; }

    // Touches currently down (process-wide, shared by every view).
    static int getActiveTouchCount();

private:
    void getSetOfTouchesEndOrCancel(CCSet& set, int num, intptr_t ids[], float xs[], float ys[]);

protected:
    EGLTouchDelegate* m_pDelegate;
    CCSize m_obScreenSize;
    CCSize m_obDesignResolutionSize;
    CCRect m_obViewPortRect;
    std::string m_szViewName;
    float m_fScaleX;
    float m_fScaleY;
    ResolutionPolicy m_eResolutionPolicy;
};

} // namespace engine

#endif
