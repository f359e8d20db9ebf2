#ifndef EXTENSIONS_SCROLL_VIEWS_CCTABLEVIEWCELL_H
#define EXTENSIONS_SCROLL_VIEWS_CCTABLEVIEWCELL_H

#include "base_nodes/CCNode.h"
#include "extensions/scroll_views/CCSorting.h"

namespace engine {
namespace extension {

// One cell of a table view; its index is also its sort key.
class CCTableViewCell : public CCNode, public CCSortableObject {
public:
    static constexpr unsigned int kInvalidIndex = 0xFFFFFFFFu;

    CCTableViewCell() = default;

    unsigned int getIdx() const { return m_uIdx; }
    void setIdx(unsigned int idx) { m_uIdx = idx; }
    void reset() { m_uIdx = kInvalidIndex; }
    void setObjectID(unsigned int idx) override { m_uIdx = idx; }
    unsigned int getObjectID() override { return m_uIdx; }

private:
    unsigned int m_uIdx = kInvalidIndex;
};

} // namespace extension
} // namespace engine

#endif
