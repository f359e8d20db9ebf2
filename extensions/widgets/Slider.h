#ifndef EXTENSIONS_WIDGETS_SLIDER_H
#define EXTENSIONS_WIDGETS_SLIDER_H

#include "cocoa/CCRetainPtr.h"
#include <string>

#include "widgets/Scale9Widget.h"

namespace engine {

class CCSprite;

namespace ui {

enum SliderEventType {
    SLIDER_PERCENTCHANGED = 0,
};

typedef void (CCObject::*SEL_SlidPercentChangedEvent)(CCObject*, SliderEventType);
#define sliderpercentchangedselector(_SELECTOR) (::engine::ui::SEL_SlidPercentChangedEvent)(&_SELECTOR)

// A horizontal slider: a bar, a progress image over it up to the value, and a ball. The value is a
// whole percent; touching or dragging moves it to the touch and tells the listener each time.
class Slider : public Scale9Widget {
public:
    Slider();
    ~Slider() override;

    static Slider* create();
    // The factory's creation function.
    static CCObject* createInstance();
    bool init() override;

    void loadBarTexture(const char* fileName, int texType = UI_TEX_TYPE_LOCAL);
    void loadProgressBarTexture(const char* fileName, int texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTextures(const char* normal, const char* pressed, const char* disabled,
                              int texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTextureNormal(const char* normal, int texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTexturePressed(const char* pressed, int texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTextureDisabled(const char* disabled, int texType = UI_TEX_TYPE_LOCAL);

    void setScale9Enabled(bool able);
    void setCapInsets(const CCRect& capInsets);
    void setCapInsetsBarRenderer(const CCRect& capInsets);
    void setCapInsetProgressBarRebderer(const CCRect& capInsets);
    const CCRect& getCapInsetBarRenderer() const { return m_capInsetsBarRenderer; }
    const CCRect& getCapInsetProgressBarRebderer() const { return m_capInsetsProgressBarRenderer; }

    // Clamped to 0..100; sends no event.
    void setPercent(int percent);
    int getPercent() const { return m_nPercent; }
    // Not retained; replaces the previous pair.
    void addEventListenerSlider(CCObject* target, SEL_SlidPercentChangedEvent selector);

    bool onTouchBegan(CCTouch* touch, CCEvent* event) override;
    void onTouchMoved(CCTouch* touch, CCEvent* event) override;
    void onTouchEnded(CCTouch* touch, CCEvent* event) override;
    void onTouchCancelled(CCTouch* touch, CCEvent* event) override;

    // The bar renderer's size, held by the slider itself: the renderer is replaced when scale9 is
    // switched, and a reference to its field would dangle.
    const CCSize& getContentSize() const override;
    CCNode* getVirtualRenderer() override { return m_pBarRenderer; }
    std::string getDescription() const override { return "Slider"; }

protected:
    void handleSizeChanged() override;
    void showNormalState() override;
    void showPressedState() override;
    void showDisabledState() override;
    void applyColorToRenderers() override;
    void applyOpacityToRenderers() override;
    void applyRGBAToRenderers() override;
    Widget* newCloneInstance() override;
    void copyClassProperties(Widget* model) override;

private:
    void addRenderers();
    enum Ball { kBallNormal, kBallPressed, kBallDisabled, kBalls };

    void loadBall(Ball ball, const char* name, int texType);
    void fitBar();
    void syncBarContentSize() const { m_barContentSize = m_pBarRenderer->getContentSize(); }
    void fitProgressBar();
    void showBall(Ball ball);
    // The percent at a point in GL coordinates.
    int percentAt(const CCPoint& point);
    void percentChangedEvent();

    CCRetainPtr<CCNode> m_pBarRenderer;
    mutable CCSize m_barContentSize;
    CCRetainPtr<CCNode> m_pProgressBarRenderer;
    CCSize m_progressBarTextureSize;
    CCSprite* m_balls[kBalls] = {};
    CCNode* m_pSlidBallRenderer = nullptr;
    float m_fBarLength = 0.0f;
    int m_nPercent = 0;
    std::string m_strTextureFile;
    std::string m_strProgressBarTextureFile;
    std::string m_ballFiles[kBalls];
    CCRect m_capInsetsBarRenderer;
    CCRect m_capInsetsProgressBarRenderer;
    CCObject* m_pSliderEventListener = nullptr;
    SEL_SlidPercentChangedEvent m_pfnSliderEventSelector = nullptr;
    int m_eBarTexType = UI_TEX_TYPE_LOCAL;
    int m_eProgressBarTexType = UI_TEX_TYPE_LOCAL;
    int m_ballTexTypes[kBalls] = {};
};

} // namespace ui
} // namespace engine

#endif
