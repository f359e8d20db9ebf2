#ifndef ENGINE_LAYERS_SCENES_CCLAYERMULTIPLEX_H
#define ENGINE_LAYERS_SCENES_CCLAYERMULTIPLEX_H

#include <cstdarg>

#include "layers_scenes/CCLayer.h"

namespace engine {

class CCArray;

// Holds a list of layers of which exactly one is its child at a time.
class CCLayerMultiplex : public CCLayer {
public:
    CCLayerMultiplex() = default;
    ~CCLayerMultiplex() override;

    // With an empty list that addLayer fills; nothing is shown until a switch.
    static CCLayerMultiplex* create();
    // The layers up to a terminating null; the first one becomes the child. Null when layer is null.
    static CCLayerMultiplex* create(CCLayer* layer, ...);
    static CCLayerMultiplex* createWithLayer(CCLayer* layer);
    // Null for a null or empty array.
    static CCLayerMultiplex* createWithArray(CCArray* arrayOfLayers);

    bool init() override;
    bool initWithLayers(CCLayer* layer, va_list params);
    bool initWithArray(CCArray* arrayOfLayers);

    // Ignored (logged) for a null layer.
    void addLayer(CCLayer* layer);
    // Removes the current layer (with cleanup) and makes layer n the child. An index past the end, of
    // an emptied entry or of an entry that is no layer (an array from a script may hold anything) is
    // ignored (logged).
    void switchTo(unsigned int n);
    // As switchTo, and the current layer's entry is emptied (the layer released); the indices of the
    // others do not move.
    void switchToAndReleaseMe(unsigned int n);

    unsigned int getEnabledLayer() const { return m_nEnabledLayer; }
    CCArray* getLayers() const { return m_pLayers; }

protected:
    bool canSwitchTo(unsigned int n) const;
    // The layer at index n, or null for an emptied entry or one that is no layer.
    CCLayer* layerAt(unsigned int n) const;

    unsigned int m_nEnabledLayer = 0;
    CCArray* m_pLayers = nullptr;
};

} // namespace engine

#endif
