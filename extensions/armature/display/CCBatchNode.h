#ifndef EXTENSIONS_ARMATURE_DISPLAY_CCBATCHNODE_H
#define EXTENSIONS_ARMATURE_DISPLAY_CCBATCHNODE_H

#include "base_nodes/CCNode.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCWeakPtr.h"

namespace engine {

class CCTexture2D;
class CCTextureAtlas;

namespace extension {

// Draws its armature children through one shared atlas per texture, so that armatures of one texture
// cost one draw call.
class CCBatchNode : public CCNode {
public:
    static CCBatchNode* create();
    CCBatchNode() = default;
    ~CCBatchNode() override;

    bool init() override;
    virtual CCTextureAtlas* getTexureAtlasWithTexture(CCTexture2D* texture);

    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    using CCNode::removeChild;
    void removeChild(CCNode* child, bool cleanup) override;
    void visit() override;
    void draw() override;
    CCWeakSlots& weakSlots() { return m_weakSlots; }

private:
    CCTextureAtlas* m_pAtlas = nullptr;
    CCDictionary* m_pTextureAtlasDic = nullptr;
    CCWeakSlots m_weakSlots;
};

} // namespace extension
} // namespace engine

#endif
