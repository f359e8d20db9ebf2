/*
 * Actions that put a deformable grid on a node and move its vertices or tiles, plus helpers that
 * scale or manage such effects. Starting a grid action either keeps the grid already on the
 * target, when its reuse count is positive, or installs the one made by the virtual getGrid. The
 * vertex and tile accessors then look that grid up through the target on each call. Amplitude
 * wrappers drive an inner action and set its strength before each update. The stop and reuse
 * actions act at start and change the state that a later grid action finds.
 */
#include "actions/CCActionGrid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "actions/CCActionCopy.h"
#include "base_nodes/CCNode.h"
#include "effects/CCGrid.h"

namespace engine {

// Random offset from -range up to range - 1: a range of 3 gives rand() % 6 - 3, so -3 to 2. A
// range below 1 gives 0, which also keeps the modulo away from zero.
int ccGridShakeOffset(int range) {
    if (range < 1) {
        return 0;
    }
    // Halving the limit keeps r * 2 within int.
    const int r = range > INT_MAX / 2 ? INT_MAX / 2 : range;
    return rand() % (r * 2) - r;
}

// ---- CCGridAction

CCGridAction* CCGridAction::create(float duration, const CCSize& gridSize) {
    return ccCreateGridAction<CCGridAction>(duration, gridSize);
}

bool CCGridAction::initWithDuration(float duration, const CCSize& gridSize) {
    if (!CCActionInterval::initWithDuration(duration)) {
        return false;
    }
    m_sGridSize = gridSize;
    return true;
}

CCGridBase* CCGridAction::getGrid() {
    // The base has no grid of its own; subclasses supply the kind they work on. Started as it is,
    // this action sets a null grid on the target.
    return nullptr;
}

CCObject* CCGridAction::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCGridAction, CCActionInterval>(
        this, pZone, [this](CCGridAction* copy) { copy->initWithDuration(m_fDuration, m_sGridSize); });
}

void CCGridAction::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    CCGridBase* newGrid = getGrid();
    CCGridBase* targetGrid = pTarget ? pTarget->getGrid() : nullptr;
    if (!pTarget) {
        return;
    }
    // A positive reuse count means no new grid is installed. The current one is told to reuse
    // itself when it is active and its size matches exactly; otherwise it is left as it is.
    if (targetGrid && targetGrid->getReuseGrid() > 0) {
        if (targetGrid->isActive() && targetGrid->getGridSize().width == m_sGridSize.width &&
            targetGrid->getGridSize().height == m_sGridSize.height) {
            targetGrid->reuse();
        }
        return;
    }
    // The old grid is switched off while the node still holds it, before setGrid replaces it.
    if (targetGrid && targetGrid->isActive()) {
        targetGrid->setActive(false);
    }
    pTarget->setGrid(newGrid);
    if (newGrid) {
        newGrid->setActive(true);
    }
}

CCActionInterval* CCGridAction::reverse() {
    // Wraps this same action, not a copy of it.
    return CCReverseTime::create(this);
}

// ---- CCGrid3DAction

CCGridBase* CCGrid3DAction::getGrid() {
    return CCGrid3D::create(m_sGridSize);
}

CCGrid3D* CCGrid3DAction::targetGrid() const {
    // Null without a target, or when its grid is of another kind, as can happen when a tiled grid
    // was kept for reuse. Reads through the accessors below then give zeros and writes do nothing.
    return m_pTarget ? dynamic_cast<CCGrid3D*>(m_pTarget->getGrid()) : nullptr;
}

namespace {

// Whole columns and rows of the action's size, limited to those of the grid.
bool walkSize(const CCSize& actionSize, const CCGridBase* grid, unsigned int& w, unsigned int& h) {
    // False means there is no grid. True can still come with a zero count, so loops over the
    // result must accept an empty range.
    if (!grid) {
        w = h = 0;
        return false;
    }
    const auto whole = [](float v, unsigned int limit) {
        // Sizes below 1, NaN and infinity count as 0. The cap at 65536 comes before the cast
        // because converting a float too large for the integer type is undefined. For a grid of 10
        // columns, 15.7 gives 10 and 4.9 gives 4.
        return v >= 1.0f && std::isfinite(v)
                   ? std::min(limit, static_cast<unsigned int>(std::min(v, 65536.0f)))
                   : 0u;
    };
    w = whole(actionSize.width, grid->columns());
    h = whole(actionSize.height, grid->rows());
    return true;
}

} // namespace

bool CCGrid3DAction::latticeSize(unsigned int& w, unsigned int& h) const {
    return walkSize(m_sGridSize, targetGrid(), w, h);
}

ccVertex3F CCGrid3DAction::vertex(const CCPoint& position) {
    CCGrid3D* grid = targetGrid();
    return grid ? grid->vertex(position) : ccVertex3F{0, 0, 0};
}

ccVertex3F CCGrid3DAction::originalVertex(const CCPoint& position) {
    CCGrid3D* grid = targetGrid();
    return grid ? grid->originalVertex(position) : ccVertex3F{0, 0, 0};
}

void CCGrid3DAction::setVertex(const CCPoint& position, const ccVertex3F& vertex) {
    if (CCGrid3D* grid = targetGrid()) {
        grid->setVertex(position, vertex);
    }
}

// ---- CCTiledGrid3DAction

CCTiledGrid3DAction* CCTiledGrid3DAction::create(float duration, const CCSize& gridSize) {
    return ccCreateGridAction<CCTiledGrid3DAction>(duration, gridSize);
}

CCGridBase* CCTiledGrid3DAction::getGrid() {
    return CCTiledGrid3D::create(m_sGridSize);
}

CCTiledGrid3D* CCTiledGrid3DAction::targetGrid() const {
    return m_pTarget ? dynamic_cast<CCTiledGrid3D*>(m_pTarget->getGrid()) : nullptr;
}

bool CCTiledGrid3DAction::tilesSize(unsigned int& w, unsigned int& h) const {
    return walkSize(m_sGridSize, targetGrid(), w, h);
}

ccQuad3 CCTiledGrid3DAction::tile(const CCPoint& position) {
    CCTiledGrid3D* grid = targetGrid();
    return grid ? grid->tile(position) : ccQuad3{};
}

ccQuad3 CCTiledGrid3DAction::originalTile(const CCPoint& position) {
    CCTiledGrid3D* grid = targetGrid();
    return grid ? grid->originalTile(position) : ccQuad3{};
}

void CCTiledGrid3DAction::setTile(const CCPoint& position, const ccQuad3& coords) {
    if (CCTiledGrid3D* grid = targetGrid()) {
        grid->setTile(position, coords);
    }
}

// ---- amplitude wrappers

namespace {

// Null when the action is null or not an interval action, or when the duration is refused; the
// half-built wrapper is deleted then. On success the caller gets an autoreleased object and must
// retain it to keep it.
template <typename T> T* createWrapper(CCAction* pAction, float duration) {
    T* action = new T();
    if (!action->initWithAction(pAction, duration)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

} // namespace

CCAmplitudeWrapper::~CCAmplitudeWrapper() {
    CC_SAFE_RELEASE(m_pOther);
}

bool CCAmplitudeWrapper::initWithAction(CCAction* pAction, float duration) {
    CCActionInterval* inner = dynamic_cast<CCActionInterval*>(pAction);
    if (!inner || !CCActionInterval::initWithDuration(duration)) {
        return false;
    }
    m_fRate = 1.0f;
    // Retained before the old one is released, so that passing the action already held cannot
    // destroy it. A failed init returns earlier and leaves the held action alone.
    inner->retain();
    CC_SAFE_RELEASE(m_pOther);
    m_pOther = inner;
    return true;
}

void CCAmplitudeWrapper::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    // Needs a successful init first, as m_pOther is used here and in update without a null check.
    m_pOther->startWithTarget(pTarget);
}

void CCAmplitudeWrapper::update(float time) {
    // The rate goes in first so that the inner update of this frame already uses it. The inner
    // action gets the wrapper's progress directly, so the wrapper's duration sets the pace.
    m_pOther->setAmplitudeRate(amplitudeAt(time));
    m_pOther->update(time);
}

CCAccelDeccelAmplitude* CCAccelDeccelAmplitude::create(CCAction* pAction, float duration) {
    return createWrapper<CCAccelDeccelAmplitude>(pAction, duration);
}

float CCAccelDeccelAmplitude::amplitudeAt(float t) const {
    // Rises to 1 at the midpoint and falls back to 0. With a rate of 1, t = 0.25 gives 0.5, and t
    // = 0.75 gives 1.5, then 0.5, then 1 - 0.5 = 0.5.
    float f = t * 2;
    if (f > 1) {
        f -= 1;
        f = 1 - f;
    }
    return powf(f, m_fRate);
}

CCObject* CCAccelDeccelAmplitude::copyWithZone(CCZone* pZone) {
    return copyAs<CCAccelDeccelAmplitude>(pZone);
}

CCActionInterval* CCAccelDeccelAmplitude::reverse() {
    return reverseAs<CCAccelDeccelAmplitude>();
}

CCAccelAmplitude* CCAccelAmplitude::create(CCAction* pAction, float duration) {
    return createWrapper<CCAccelAmplitude>(pAction, duration);
}

float CCAccelAmplitude::amplitudeAt(float t) const {
    // Grows from 0 to 1 for a positive rate; a rate of 2 at t = 0.5 gives 0.25.
    return powf(t, m_fRate);
}

CCObject* CCAccelAmplitude::copyWithZone(CCZone* pZone) {
    return copyAs<CCAccelAmplitude>(pZone);
}

CCActionInterval* CCAccelAmplitude::reverse() {
    return reverseAs<CCAccelAmplitude>();
}

CCDeccelAmplitude* CCDeccelAmplitude::create(CCAction* pAction, float duration) {
    return createWrapper<CCDeccelAmplitude>(pAction, duration);
}

float CCDeccelAmplitude::amplitudeAt(float t) const {
    // Falls from 1 to 0 for a positive rate; a rate of 2 at t = 0.25 gives 0.75 squared, 0.5625.
    return powf(1 - t, m_fRate);
}

CCObject* CCDeccelAmplitude::copyWithZone(CCZone* pZone) {
    return copyAs<CCDeccelAmplitude>(pZone);
}

CCActionInterval* CCDeccelAmplitude::reverse() {
    return reverseAs<CCDeccelAmplitude>();
}

// ---- CCStopGrid, CCReuseGrid

CCStopGrid* CCStopGrid::create() {
    CCStopGrid* action = new CCStopGrid();
    action->autorelease();
    return action;
}

CCObject* CCStopGrid::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCStopGrid, CCActionInstant>(this, pZone, [](CCStopGrid*) {});
}

void CCStopGrid::startWithTarget(CCNode* pTarget) {
    CCActionInstant::startWithTarget(pTarget);
    CCGridBase* grid = pTarget ? pTarget->getGrid() : nullptr;
    if (grid && grid->isActive()) {
        // The grid is switched off but stays on the node, so its reuse count still decides what
        // the next grid action does.
        grid->setActive(false);
    }
}

CCReuseGrid* CCReuseGrid::create(int times) {
    CCReuseGrid* action = new CCReuseGrid();
    action->initWithTimes(times);
    action->autorelease();
    return action;
}

bool CCReuseGrid::initWithTimes(int times) {
    m_nTimes = times;
    return true;
}

CCObject* CCReuseGrid::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCReuseGrid, CCActionInstant>(
        this, pZone, [this](CCReuseGrid* copy) { copy->initWithTimes(m_nTimes); });
}

void CCReuseGrid::startWithTarget(CCNode* pTarget) {
    CCActionInstant::startWithTarget(pTarget);
    CCGridBase* grid = pTarget ? pTarget->getGrid() : nullptr;
    if (grid && grid->isActive()) {
        // Adds to the count instead of replacing it: running this with 1 and then 2 on a count of
        // 0 leaves 3. An inactive grid gets nothing, so this has to run while the effect's grid is
        // still on.
        grid->setReuseGrid(grid->getReuseGrid() + m_nTimes);
    }
}

} // namespace engine
