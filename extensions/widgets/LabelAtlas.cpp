/*
 * Draws text with glyphs cut from a character map image. setProperty is the entry point: it stores
 * the text, map file, cell size and first character, then sets up the renderer from them.
 * setStringValue changes the drawn text only once a map exists, and then fits the renderer to the
 * widget again. A clone is made by passing the stored values to setProperty.
 */
#include "widgets/LabelAtlas.h"

#include "textures/CCTextureAtlas.h"
#include "widgets/ObjectFactory.h"
#include "widgets/RendererFit.h"
#include "widgets/UICCLabelAtlas.h"

namespace engine {
namespace ui {

namespace {
const extension::ObjectFactoryEntry s_labelAtlasEntry("LabelAtlas", &LabelAtlas::createInstance);
} // namespace

// The renderer exists from construction on, so a label made without its init step (a script's `new`)
// is safe to use.
LabelAtlas::LabelAtlas() {
    addRenderer();
}

LabelAtlas* LabelAtlas::create() {
    return createInitialised<LabelAtlas>();
}

CCObject* LabelAtlas::createInstance() {
    return create();
}

void LabelAtlas::addRenderer() {
    m_pLabelAtlasRenderer = UICCLabelAtlas::create();
    CCNode::addChild(m_pLabelAtlasRenderer, -1, -1);
}

bool LabelAtlas::rendererHasMap() {
    // The texture atlas is taken as the sign that a map was set up.
    return m_pLabelAtlasRenderer->getTextureAtlas() != nullptr;
}

void LabelAtlas::setProperty(const char* stringValue, const char* charMapFile, int itemWidth, int itemHeight,
                             const char* startCharMap) {
    m_strStringValue = stringValue ? stringValue : "";
    m_strCharMapFileName = charMapFile ? charMapFile : "";
    m_nItemWidth = itemWidth;
    m_nItemHeight = itemHeight;
    m_strStartCharMap = startCharMap ? startCharMap : "";
    if (itemWidth > 0 && itemHeight > 0) {
        // Takes the first byte of the start string as an unsigned value: "0" gives 48, an empty
        // string its terminator 0, and bytes above 127 stay positive.
        const unsigned char start = static_cast<unsigned char>(m_strStartCharMap.c_str()[0]);
        m_pLabelAtlasRenderer->initWithString(m_strStringValue.c_str(), m_strCharMapFileName.c_str(),
                                              static_cast<unsigned int>(itemWidth),
                                              static_cast<unsigned int>(itemHeight), start);
    } else if (rendererHasMap()) {
        // The map set up before no longer matches the stored values.
        CCNode::removeChild(m_pLabelAtlasRenderer, true);
        // A fresh renderer has none of the widget's looks. Colour and opacity are pushed here,
        // while anchor and fit follow below for both branches.
        addRenderer();
        applyRGBAToRenderers();
    }
    reapplyAnchorPoint();
    fitRenderer();
}

void LabelAtlas::setStringValue(const char* value) {
    // Stored even without a map; the renderer's text is then left alone.
    m_strStringValue = value ? value : "";
    if (!rendererHasMap()) {
        return;
    }
    m_pLabelAtlasRenderer->setString(m_strStringValue.c_str());
    fitRenderer();
}

const char* LabelAtlas::getStringValue() const {
    return m_pLabelAtlasRenderer->getString();
}

void LabelAtlas::setAnchorPoint(const CCPoint& point) {
    Widget::setAnchorPoint(point);
    m_pLabelAtlasRenderer->setAnchorPoint(point);
}

const CCSize& LabelAtlas::getContentSize() const {
    return m_pLabelAtlasRenderer->getContentSize();
}

CCNode* LabelAtlas::getVirtualRenderer() {
    return m_pLabelAtlasRenderer;
}

void LabelAtlas::handleSizeChanged() {
    Widget::handleSizeChanged();
    fitRenderer();
}

void LabelAtlas::fitRenderer() {
    fitRendererToSize(m_pLabelAtlasRenderer, m_bIgnoreSize, &m_size);
}

void LabelAtlas::applyColorToRenderers() {
    pushColorToRenderer(m_pLabelAtlasRenderer);
}

void LabelAtlas::applyOpacityToRenderers() {
    pushOpacityToRenderer(m_pLabelAtlasRenderer);
}

void LabelAtlas::applyRGBAToRenderers() {
    pushRGBAToRenderer(m_pLabelAtlasRenderer);
}

Widget* LabelAtlas::newCloneInstance() {
    return create();
}

void LabelAtlas::copyClassProperties(Widget* model) {
    // The values come from the stored fields and not from the renderer, so a model without a map
    // is copied too: with a cell size of 0, the clone's setProperty stores them and skips the map
    // set-up.
    if (auto* atlas = dynamic_cast<LabelAtlas*>(model)) {
        setProperty(atlas->m_strStringValue.c_str(), atlas->m_strCharMapFileName.c_str(), atlas->m_nItemWidth,
                    atlas->m_nItemHeight, atlas->m_strStartCharMap.c_str());
    }
}

} // namespace ui
} // namespace engine
