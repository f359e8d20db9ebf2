/*
 * Keeps a retained list of layers and shows one by making it the child node. The init methods fill
 * the list, and the two switch methods check the target index before they remove the current
 * layer, so a refused switch leaves the display as it was. m_nEnabledLayer is an index into the
 * list and does not by itself prove that a layer is shown.
 */
#include "layers_scenes/CCLayerMultiplex.h"

#include "cocoa/CCArray.h"
#include "platform/CCCommon.h"

namespace engine {

CCLayerMultiplex::~CCLayerMultiplex() {
    CC_SAFE_RELEASE(m_pLayers);
}

CCLayerMultiplex* CCLayerMultiplex::create() {
    CCLayerMultiplex* multiplex = new CCLayerMultiplex();
    if (multiplex->init()) {
        multiplex->autorelease();
        return multiplex;
    }
    delete multiplex;
    return nullptr;
}

bool CCLayerMultiplex::init() {
    if (!CCLayer::init()) {
        return false;
    }
    // Releases an earlier list, so init can run again. The 5 is only the initial capacity.
    CC_SAFE_RELEASE(m_pLayers);
    m_pLayers = new CCArray(5);
    m_nEnabledLayer = 0;
    return true;
}

CCLayerMultiplex* CCLayerMultiplex::create(CCLayer* layer, ...) {
    va_list args;
    va_start(args, layer);
    CCLayerMultiplex* multiplex = new CCLayerMultiplex();
    const bool ok = multiplex->initWithLayers(layer, args);
    // The argument list is closed here, before either return; initWithLayers only reads from it.
    va_end(args);
    if (ok) {
        multiplex->autorelease();
        return multiplex;
    }
    delete multiplex;
    return nullptr;
}

CCLayerMultiplex* CCLayerMultiplex::createWithLayer(CCLayer* layer) {
    return create(layer, nullptr);
}

CCLayerMultiplex* CCLayerMultiplex::createWithArray(CCArray* arrayOfLayers) {
    CCLayerMultiplex* multiplex = new CCLayerMultiplex();
    if (multiplex->initWithArray(arrayOfLayers)) {
        multiplex->autorelease();
        return multiplex;
    }
    delete multiplex;
    return nullptr;
}

bool CCLayerMultiplex::initWithLayers(CCLayer* layer, va_list params) {
    // Without a first layer there is nothing to show.
    if (!layer) {
        CCLog("CCLayerMultiplex: the first layer must not be null");
        return false;
    }
    if (!CCLayer::init()) {
        return false;
    }
    m_pLayers = new CCArray(5);
    m_pLayers->addObject(layer);

    // Stops at the first null, so the caller must end the list with one. With (a, null, b, null)
    // only a is stored.
    while (CCLayer* next = va_arg(params, CCLayer*)) {
        m_pLayers->addObject(next);
    }

    m_nEnabledLayer = 0;
    addChild(static_cast<CCNode*>(m_pLayers->objectAtIndex(m_nEnabledLayer)));
    return true;
}

bool CCLayerMultiplex::initWithArray(CCArray* arrayOfLayers) {
    if (!arrayOfLayers || arrayOfLayers->count() == 0) {
        CCLog("CCLayerMultiplex: the array of layers must not be empty");
        return false;
    }
    if (!CCLayer::init()) {
        return false;
    }
    m_pLayers = new CCArray(arrayOfLayers->count());
    // Copies the entries, so later changes to the caller's array do not alter this list.
    m_pLayers->addObjectsFromArray(arrayOfLayers);

    m_nEnabledLayer = 0;
    // The array may hold other objects; if entry 0 is no layer, init still succeeds but nothing is
    // shown.
    if (CCLayer* first = layerAt(m_nEnabledLayer)) {
        addChild(first);
    }
    return true;
}

void CCLayerMultiplex::addLayer(CCLayer* layer) {
    if (!m_pLayers || !layer) {
        CCLog("CCLayerMultiplex::addLayer: no list of layers, or a null layer");
        return;
    }
    m_pLayers->addObject(layer);
}

CCLayer* CCLayerMultiplex::layerAt(unsigned int n) const {
    if (!m_pLayers || n >= m_pLayers->count()) {
        return nullptr;
    }
    // The cast gives null both for an emptied entry and for an object of another type.
    return dynamic_cast<CCLayer*>(m_pLayers->objectAtIndex(n));
}

bool CCLayerMultiplex::canSwitchTo(unsigned int n) const {
    if (!layerAt(n)) {
        CCLog("CCLayerMultiplex::switchTo: no layer at index %u", n);
        return false;
    }
    return true;
}

void CCLayerMultiplex::switchTo(unsigned int n) {
    if (!canSwitchTo(n)) {
        return;
    }
    if (CCLayer* current = layerAt(m_nEnabledLayer)) {
        // The list still holds the layer, so it survives the removal and can be shown again.
        // Cleanup stops its actions and scheduled callbacks.
        removeChild(current, true);
    }
    m_nEnabledLayer = n;
    addChild(layerAt(n));
}

void CCLayerMultiplex::switchToAndReleaseMe(unsigned int n) {
    if (!canSwitchTo(n)) {
        return;
    }
    // Only a shown layer is let go (a multiplex made empty shows none before its first switch).
    CCLayer* current = layerAt(m_nEnabledLayer);
    if (current && current->getParent() == this) {
        removeChild(current, true);
        // Emptied in place: the other layers keep their indices.
        m_pLayers->replaceObjectAtIndex(m_nEnabledLayer, nullptr);
    }
    m_nEnabledLayer = n;
    // Looked up again because n may be the entry just emptied, in which case nothing is shown.
    // With layers A, B, C and A shown, calling this with 2 leaves null, B, C and shows C; a later
    // switch to 0 is refused.
    if (CCLayer* next = layerAt(n)) {
        addChild(next);
    }
}

} // namespace engine
