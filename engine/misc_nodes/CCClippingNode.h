#ifndef ENGINE_MISC_NODES_CCCLIPPINGNODE_H
#define ENGINE_MISC_NODES_CCCLIPPINGNODE_H

#include "base_nodes/CCNode.h"

namespace engine {

// Draws its own content and children only where the stencil node draws (or, inverted, only where it does
// not). The stencil node is not a child: it goes through enter and exit with this node and is drawn, into
// the stencil buffer only, inside this node's visit. Each nesting level takes the next bit of the stencil
// buffer of the framebuffer drawn into; where that has none, the content is drawn unclipped. Main thread
// only (GL).
class CCClippingNode : public CCNode {
public:
    CCClippingNode();
    ~CCClippingNode() override;

    // Autoreleased, without or with a stencil (null allowed).
    static CCClippingNode* create();
    static CCClippingNode* create(CCNode* pStencil);

    bool init() override;
    // Retains the stencil; the threshold goes back to 1 and inverted to false.
    virtual bool initWithStencil(CCNode* pStencil);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit() override;

    CCNode* getStencil() const { return m_pStencil; }
    // Retains the new stencil before releasing the old one, so setting the same node again keeps it.
    void setStencil(CCNode* pStencil);
    // Below 1, only stencil pixels whose alpha is above the threshold open the mask; the stencil node and
    // all its descendants get the alpha-test program for good.
    float getAlphaThreshold() const { return m_fAlphaThreshold; }
    void setAlphaThreshold(float fAlphaThreshold) { m_fAlphaThreshold = fAlphaThreshold; }
    bool isInverted() const { return m_bInverted; }
    void setInverted(bool bInverted) { m_bInverted = bInverted; }

    // The stencil bits of the framebuffer bound now, and the stencil bit in use by the clipping node being
    // visited (-1 outside any).
    static int stencilBits();
    static int currentLayer();

private:
    CCNode* m_pStencil;
    float m_fAlphaThreshold;
    bool m_bInverted;
};

} // namespace engine

#endif
