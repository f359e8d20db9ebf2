/*
 * Implements a container that draws an optional background behind its children, places them by a
 * layout type and can clip them to its own box. Changes to children, size or type only set
 * m_bDoLayoutDirty; placement runs later from sortAllChildren, so several changes cost one pass.
 * visit chooses between plain, stencil and scissor drawing. Background settings are kept in
 * members as well as pushed to the live nodes, so a rebuilt node can get them back. The background
 * nodes are added through CCNode rather than this class's addChild, so they get no layout
 * parameter.
 */
#include "widgets/Layout.h"

#include <algorithm>

#include "CCDirector.h"
#include "CCProtocols.h"
#include "cocoa/CCArray.h"
#include "controls/CCScale9Sprite.h"
#include "draw_nodes/CCDrawNode.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "kazmath/GL/matrix.h"
#include "layers_scenes/CCLayerColor.h"
#include "layers_scenes/CCLayerGradient.h"
#include "misc_nodes/CCScissorState.h"
#include "misc_nodes/CCStencilState.h"
#include "sprite_nodes/CCSprite.h"
#include "widgets/LayoutParameter.h"
#include "widgets/LayoutPlacement.h"
#include "widgets/ObjectFactory.h"

namespace engine {
namespace ui {

namespace {

const extension::ObjectFactoryEntry s_layoutEntry("Layout", &Layout::createInstance);

// Shared by all layouts: its address goes to CCStencilLayers::push on stencil visits.
bool s_nestingWarned = false;

// The image at -1 covers the colour at -2, and both lie behind children added at z order 0 or
// above.
const int kBackGroundImageZ = -1;
const int kBackGroundColorZ = -2;
// Both background nodes carry this tag, so they are told apart by their member pointers.
const int kBackGroundTag = -1;

} // namespace

Layout::Layout() {
    m_nWidgetType = WidgetTypeContainer;
}

// The stencil is held by a manual retain; the background nodes belong to the child list and need
// no release here.
Layout::~Layout() {
    CC_SAFE_RELEASE(m_pClippingStencil);
}

Layout* Layout::create() {
    return createInitialised<Layout>();
}

CCObject* Layout::createInstance() {
    return create();
}

bool Layout::init() {
    if (!Widget::init()) {
        return false;
    }
    ignoreContentAdaptWithSize(false);
    setSize(CCSizeZero);
    // With a zero anchor the position names the bottom-left corner, the same point as the node
    // origin.
    setAnchorPoint(CCPointZero);
    return true;
}

// ---- children

void Layout::addChild(CCNode* child, int zOrder, int tag) {
    // A child that is no widget casts to null, which is skipped here; it is still added as a plain
    // node.
    ensureChildLayoutParameter(dynamic_cast<Widget*>(child));
    Widget::addChild(child, zOrder, tag);
    m_bDoLayoutDirty = true;
}

void Layout::removeChild(CCNode* child) {
    removeChild(child, true);
}

void Layout::removeChild(CCNode* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    m_bDoLayoutDirty = true;
}

void Layout::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    Widget::removeAllChildrenWithCleanup(cleanup);
    m_bDoLayoutDirty = true;
}

// A parameter of the right kind is kept with its settings; a default one is made only when the
// lookup finds none. A child with just a linear parameter, put in a LAYOUT_RELATIVE layout, gets a
// fresh RelativeLayoutParameter. Absolute layouts need none.
void Layout::ensureChildLayoutParameter(Widget* child) {
    if (!child) {
        return;
    }
    switch (m_eLayoutType) {
    case LAYOUT_LINEAR_VERTICAL:
    case LAYOUT_LINEAR_HORIZONTAL:
        if (!dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR))) {
            child->setLayoutParameter(LinearLayoutParameter::create());
        }
        break;
    case LAYOUT_RELATIVE:
        if (!dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE))) {
            child->setLayoutParameter(RelativeLayoutParameter::create());
        }
        break;
    default:
        break;
    }
}

// ---- placement

void Layout::setLayoutType(int type) {
    // Stored before the loop because ensureChildLayoutParameter reads it to decide what the
    // existing children need.
    m_eLayoutType = type;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(m_pWidgetChildren, child) {
        ensureChildLayoutParameter(static_cast<Widget*>(child));
    }
    m_bDoLayoutDirty = true;
}

// CCNode::visit sorts the children before drawing them, so placing them here gives them their new
// positions in the same frame.
void Layout::sortAllChildren() {
    Widget::sortAllChildren();
    applyLayout();
}

void Layout::applyLayout() {
    if (!m_bDoLayoutDirty) {
        return;
    }
    switch (m_eLayoutType) {
    case LAYOUT_LINEAR_VERTICAL:
        placement::linearVertical(this);
        break;
    case LAYOUT_LINEAR_HORIZONTAL:
        placement::linearHorizontal(this);
        break;
    case LAYOUT_RELATIVE:
        placement::relative(this);
        break;
    default:
        break;
    }
    // Cleared after placement, so dirty marks set by the placement itself do not cause another
    // pass.
    m_bDoLayoutDirty = false;
}

// ---- size and life cycle

void Layout::handleSizeChanged() {
    Widget::handleSizeChanged();
    // Hit testing, both kinds of clipping and the background all measure from the node origin to
    // m_size, so the content size has to equal it.
    CCNode::setContentSize(m_size);
    updateStencilShape();
    m_bDoLayoutDirty = true;
    m_bClippingRectDirty = true;
    if (m_pBackGroundImage) {
        // The image is centred: a 200 by 100 layout puts it at (100, 50). Only a scale9 image is
        // also stretched to the size.
        m_pBackGroundImage->setPosition(CCPoint(m_size.width / 2.0f, m_size.height / 2.0f));
        if (m_bBackGroundScale9Enabled) {
            static_cast<extension::CCScale9Sprite*>(m_pBackGroundImage)->setPreferredSize(m_size);
        }
    }
    if (m_pColorRender) {
        m_pColorRender->setContentSize(m_size);
    }
    if (m_pGradientRender) {
        m_pGradientRender->setContentSize(m_size);
    }
}

void Layout::onEnter() {
    Widget::onEnter();
    // The stencil is not a child, so enter and exit have to be passed on by hand.
    if (m_pClippingStencil) {
        m_pClippingStencil->onEnter();
    }
    m_bDoLayoutDirty = true;
    m_bClippingRectDirty = true;
}

void Layout::onExit() {
    Widget::onExit();
    if (m_pClippingStencil) {
        m_pClippingStencil->onExit();
    }
}

// Converting to node space undoes position, scale and rotation, so a plain box test is enough.
bool Layout::hitTest(const CCPoint& pt) {
    return CCRect(0.0f, 0.0f, m_size.width, m_size.height).containsPoint(convertToNodeSpace(pt));
}

// ---- clipping

void Layout::setClippingEnabled(bool enabled) {
    // Repeated calls must stop here: enabling twice would overwrite the retained stencil pointer
    // and leak the first node.
    if (enabled == m_bClippingEnabled) {
        return;
    }
    m_bClippingEnabled = enabled;
    if (m_eClippingType != LAYOUT_CLIPPING_STENCIL) {
        return;
    }
    if (enabled) {
        m_pClippingStencil = CCDrawNode::create();
        if (m_bRunning) {
            m_pClippingStencil->onEnter();
        }
        // create returns an autoreleased node with no parent to hold it, so the layout takes its
        // own reference, given up on disabling or in the destructor.
        m_pClippingStencil->retain();
        updateStencilShape();
    } else {
        if (m_bRunning) {
            m_pClippingStencil->onExit();
        }
        CC_SAFE_RELEASE_NULL(m_pClippingStencil);
    }
}

void Layout::setClippingType(int type) {
    if (type == m_eClippingType) {
        return;
    }
    // Clipping goes off under the old type and on again under the new one. This way a stencil is
    // released while the type still says stencil, and a new one is made only if the new type needs
    // it.
    const bool enabled = m_bClippingEnabled;
    setClippingEnabled(false);
    m_eClippingType = type;
    setClippingEnabled(enabled);
}

void Layout::updateStencilShape() {
    if (!m_pClippingStencil) {
        return;
    }
    // Shapes add up in a draw node, so the box of the previous size has to go first.
    m_pClippingStencil->clear();
    CCPoint corners[4] = {CCPointZero, CCPoint(m_size.width, 0.0f), CCPoint(m_size.width, m_size.height),
                          CCPoint(0.0f, m_size.height)};
    const ccColor4F green = {0.0f, 1.0f, 0.0f, 1.0f};
    m_pClippingStencil->drawPolygon(corners, 4, green, 0.0f, green);
}

// A disabled layout is skipped with its children, just like a hidden one.
void Layout::visit() {
    if (!m_bEnabled || !m_bVisible) {
        return;
    }
    if (!m_bClippingEnabled) {
        CCNode::visit();
    } else if (m_eClippingType == LAYOUT_CLIPPING_STENCIL) {
        stencilClippingVisit();
    } else {
        scissorClippingVisit();
    }
}

void Layout::stencilClippingVisit() {
    if (!m_pClippingStencil || !m_pClippingStencil->isVisible()) {
        CCNode::visit();
        return;
    }
    // No stencil bit in the framebuffer drawn into: the content unclipped, never the green stencil shape.
    const int layer = CCStencilLayers::push(&s_nestingWarned);
    if (layer < 0) {
        CCNode::visit();
        return;
    }
    // Taken before the first state change, so that restore brings back the settings of an
    // enclosing clipping.
    const CCStencilState saved = CCStencilState::now();
    // One bit per nesting level: layer 0 gives 1, layer 2 gives 4. Limiting writes to this bit
    // keeps the bits of outer layouts intact.
    const GLuint mask = 1u << layer;

    glEnable(GL_STENCIL_TEST);
    glStencilMask(mask);
    GLboolean depthWriteMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteMask);
    // The stencil shape must not write depth, or it could hide the children; the old setting
    // returns before they are drawn.
    glDepthMask(GL_FALSE);

    CCStencilLayers::fillViewport(mask, false);

    // Write the layout's box into the bit.
    glStencilFunc(GL_NEVER, mask, mask);
    // GL_NEVER fails every fragment and the fail action stores the reference value, so the box
    // lands in the stencil buffer without any colour being drawn.
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    kmGLPushMatrix();
    // The stencil has no parent, so the layout's transform is applied for it here. It is popped
    // again because CCNode::visit applies it for the children.
    transform();
    m_pClippingStencil->visit();
    kmGLPopMatrix();

    glDepthMask(depthWriteMask);
    // Draw where this bit and every outer clipping's bit are set.
    glStencilFunc(GL_EQUAL, mask | (mask - 1), mask | (mask - 1));
    // For layer 2 the value is 4 | 3 = 7, so a pixel needs bits 0, 1 and 2 set. GL_KEEP leaves
    // those bits alone while the children draw.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);

    CCNode::visit();

    saved.restore();
    CCStencilLayers::pop();
}

void Layout::scissorClippingVisit() {
    // The box is mapped with the layout's own transform and whatever viewport and projection are in
    // force; an enclosing scissor's box comes back after the children, so that later siblings are cut by
    // it and not by this one.
    kmGLPushMatrix();
    transform();
    const CCScissorState saved = CCScissorState::clipTo(CCRect(0, 0, m_size.width, m_size.height));
    kmGLPopMatrix();
    CCNode::visit();
    saved.restore();
}

// Cuts this box to that of the nearest clipping ancestor, worked out recursively. The walk ends at
// the first parent that is no Layout, so ancestors beyond it do not count.
const CCRect& Layout::computeClippingRect() {
    if (!m_bClippingRectDirty) {
        return m_clippingRect;
    }
    // Stays true unless the walk below meets an ancestor that clips by scissor.
    m_bHandleScissor = true;
    // The node origin is the bottom-left corner whatever the anchor, since the content size is the size.
    const CCPoint corner = convertToWorldSpace(CCPointZero);
    const CCAffineTransform t = nodeToWorldTransform();
    // The transform's a and d terms scale the box: a width of 200 with a = 0.5 becomes 100.
    const float width = m_size.width * t.a;
    const float height = m_size.height * t.d;

    m_pClippingParent = nullptr;
    for (CCNode* node = getParent(); node; node = node->getParent()) {
        Layout* parent = dynamic_cast<Layout*>(node);
        if (!parent) {
            break;
        }
        if (parent->isClippingEnabled()) {
            if (!m_pClippingParent) {
                // Only the nearest clipping ancestor is kept, but the walk goes on past a stencil
                // one in search of a scissor.
                m_pClippingParent = parent;
            }
            if (parent->getClippingType() == LAYOUT_CLIPPING_SCISSOR) {
                m_bHandleScissor = false;
                break;
            }
        }
    }

    if (!m_pClippingParent) {
        m_clippingRect = CCRect(corner.x, corner.y, width, height);
    } else {
        const CCRect outer = m_pClippingParent->computeClippingRect();
        float x = corner.x;
        float w = width;
        // Example: a box from 10 to 110 inside an outer one from 30 to 90. The left cut gives x =
        // 30 and w = 80; the right cut, still measured from the original corner, takes off 20,
        // which leaves 30 to 90.
        if (corner.x < outer.origin.x) {
            x = outer.origin.x;
            w += corner.x - outer.origin.x;
        }
        if (corner.x + width > outer.origin.x + outer.size.width) {
            w -= corner.x + width - (outer.origin.x + outer.size.width);
        }
        float y = corner.y;
        float h = height;
        if (corner.y + height > outer.origin.y + outer.size.height) {
            h -= corner.y + height - (outer.origin.y + outer.size.height);
        }
        if (corner.y < outer.origin.y) {
            y = outer.origin.y;
            h += corner.y - outer.origin.y;
        }
        // Boxes that do not overlap come out with a negative width or height, which is raised to
        // 0.
        m_clippingRect = CCRect(x, y, std::max(w, 0.0f), std::max(h, 0.0f));
    }
    m_bClippingRectDirty = false;
    return m_clippingRect;
}

// ---- background colour

void Layout::removeColorLayers() {
    if (m_pColorRender) {
        // The child list holds the reference, so the pointer has to be cleared once the child is
        // removed.
        CCNode::removeChild(m_pColorRender, true);
        m_pColorRender = nullptr;
    }
    if (m_pGradientRender) {
        CCNode::removeChild(m_pGradientRender, true);
        m_pGradientRender = nullptr;
    }
}

// At most one of the two layers exists, and it matches m_colorType. A new layer is filled from the
// members, so colours set while another type was active are not lost.
void Layout::setBackGroundColorType(int type) {
    if (type == m_colorType) {
        return;
    }
    removeColorLayers();
    m_colorType = type;
    switch (type) {
    case LAYOUT_COLOR_SOLID:
        m_pColorRender = CCLayerColor::create();
        m_pColorRender->setContentSize(m_size);
        m_pColorRender->setOpacity(m_nCOpacity);
        m_pColorRender->setColor(m_cColor);
        CCNode::addChild(m_pColorRender, kBackGroundColorZ, kBackGroundTag);
        break;
    case LAYOUT_COLOR_GRADIENT:
        m_pGradientRender = CCLayerGradient::create();
        m_pGradientRender->setContentSize(m_size);
        m_pGradientRender->setOpacity(m_nCOpacity);
        m_pGradientRender->setStartColor(m_gStartColor);
        m_pGradientRender->setEndColor(m_gEndColor);
        m_pGradientRender->setVector(m_AlongVector);
        CCNode::addChild(m_pGradientRender, kBackGroundColorZ, kBackGroundTag);
        break;
    default:
        break;
    }
}

void Layout::setBackGroundColor(const ccColor3B& color) {
    m_cColor = color;
    if (m_pColorRender) {
        m_pColorRender->setColor(color);
    }
}

void Layout::setBackGroundColor(const ccColor3B& startColor, const ccColor3B& endColor) {
    m_gStartColor = startColor;
    if (m_pGradientRender) {
        m_pGradientRender->setStartColor(startColor);
    }
    m_gEndColor = endColor;
    if (m_pGradientRender) {
        m_pGradientRender->setEndColor(endColor);
    }
}

void Layout::setBackGroundColorOpacity(GLubyte opacity) {
    m_nCOpacity = opacity;
    // Goes by the type without checking the pointers, relying on setBackGroundColorType to make
    // the layer whenever it stores the type.
    switch (m_colorType) {
    case LAYOUT_COLOR_SOLID:
        m_pColorRender->setOpacity(opacity);
        break;
    case LAYOUT_COLOR_GRADIENT:
        m_pGradientRender->setOpacity(opacity);
        break;
    default:
        break;
    }
}

void Layout::setBackGroundColorVector(const CCPoint& vector) {
    m_AlongVector = vector;
    if (m_pGradientRender) {
        m_pGradientRender->setVector(vector);
    }
}

// ---- background image

void Layout::addBackGroundImage() {
    if (m_bBackGroundScale9Enabled) {
        auto* image = extension::CCScale9Sprite::create();
        image->setPreferredSize(m_size);
        m_pBackGroundImage = image;
    } else {
        m_pBackGroundImage = CCSprite::create();
    }
    CCNode::addChild(m_pBackGroundImage, kBackGroundImageZ, kBackGroundTag);
    m_pBackGroundImage->setPosition(CCPoint(m_size.width / 2.0f, m_size.height / 2.0f));
}

void Layout::setBackGroundImage(const char* fileName, int texType) {
    if (!fileName || fileName[0] == '\0') {
        return;
    }
    if (!m_pBackGroundImage) {
        addBackGroundImage();
    }
    m_strBackGroundImageFileName = fileName;
    m_eBGImageTexType = texType;
    // The casts below need the flag to match the kind of the existing node.
    // setBackGroundImageScale9Enabled keeps that true by dropping the node before it changes the
    // flag.
    if (m_bBackGroundScale9Enabled) {
        auto* image = static_cast<extension::CCScale9Sprite*>(m_pBackGroundImage);
        if (texType == UI_TEX_TYPE_LOCAL) {
            image->initWithFile(fileName);
        } else if (texType == UI_TEX_TYPE_PLIST) {
            image->initWithSpriteFrameName(fileName);
        }
        // Initialising gives the sprite the size of its image, so the layout's size is set again.
        image->setPreferredSize(m_size);
    } else {
        auto* image = static_cast<CCSprite*>(m_pBackGroundImage);
        if (texType == UI_TEX_TYPE_LOCAL) {
            image->initWithFile(fileName);
        } else if (texType == UI_TEX_TYPE_PLIST) {
            image->initWithSpriteFrameName(fileName);
        }
    }
    m_backGroundImageTextureSize = m_pBackGroundImage->getContentSize();
    m_pBackGroundImage->setPosition(CCPoint(m_size.width / 2.0f, m_size.height / 2.0f));
    refreshBackGroundImageRGBA();
}

// The two modes use different node classes, so the node is replaced and reloaded from the stored
// name, type and insets. With no stored name the new node stays empty.
void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    if (enabled == m_bBackGroundScale9Enabled) {
        return;
    }
    if (m_pBackGroundImage) {
        CCNode::removeChild(m_pBackGroundImage, true);
        m_pBackGroundImage = nullptr;
    }
    m_bBackGroundScale9Enabled = enabled;
    addBackGroundImage();
    setBackGroundImage(m_strBackGroundImageFileName.c_str(), m_eBGImageTexType);
    setBackGroundImageCapInsets(m_backGroundImageCapInsets);
}

void Layout::setBackGroundImageCapInsets(const CCRect& capInsets) {
    m_backGroundImageCapInsets = capInsets;
    if (m_bBackGroundScale9Enabled && m_pBackGroundImage) {
        static_cast<extension::CCScale9Sprite*>(m_pBackGroundImage)->setCapInsets(capInsets);
    }
}

void Layout::removeBackGroundImage() {
    if (!m_pBackGroundImage) {
        return;
    }
    CCNode::removeChild(m_pBackGroundImage, true);
    m_pBackGroundImage = nullptr;
    // With the name emptied, a later scale9 switch loads nothing and the removed image does not
    // come back.
    m_strBackGroundImageFileName = "";
    m_backGroundImageTextureSize = CCSizeZero;
}

void Layout::setBackGroundImageColor(const ccColor3B& color) {
    m_backGroundImageColor = color;
    refreshBackGroundImageRGBA();
}

void Layout::setBackGroundImageOpacity(int opacity) {
    // Only the low eight bits are kept: 255 stays 255, while 256 becomes 0.
    m_nBackGroundImageOpacity = static_cast<GLubyte>(opacity);
    refreshBackGroundImageRGBA();
}

void Layout::refreshBackGroundImageRGBA() {
    // Without an image the cast gives null, and the values wait in the members until one is set.
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(m_pBackGroundImage)) {
        rgba->setColor(m_backGroundImageColor);
        rgba->setOpacity(m_nBackGroundImageOpacity);
    }
}

// ---- cloning

Widget* Layout::newCloneInstance() {
    return create();
}

void Layout::copyClassProperties(Widget* model) {
    auto* layout = dynamic_cast<Layout*>(model);
    if (!layout) {
        return;
    }
    // The scale9 flag goes first, so the image is loaded straight into the right kind of node.
    setBackGroundImageScale9Enabled(layout->m_bBackGroundScale9Enabled);
    setBackGroundImage(layout->m_strBackGroundImageFileName.c_str(), layout->m_eBGImageTexType);
    setBackGroundImageCapInsets(layout->m_backGroundImageCapInsets);
    setBackGroundColorType(layout->m_colorType);
    setBackGroundColor(layout->m_cColor);
    setBackGroundColor(layout->m_gStartColor, layout->m_gEndColor);
    setBackGroundColorOpacity(layout->m_nCOpacity);
    setBackGroundColorVector(layout->m_AlongVector);
    setLayoutType(layout->getLayoutType());
    setClippingEnabled(layout->isClippingEnabled());
    // The type can follow the enabled flag because setClippingType switches clipping off and on
    // around the change.
    setClippingType(layout->m_eClippingType);
}

} // namespace ui
} // namespace engine
