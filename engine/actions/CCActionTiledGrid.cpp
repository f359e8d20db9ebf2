/*
 * Animates a node's grid tile by tile: shaking, shattering, shuffling, fading, switching off,
 * waving, jumping and splitting. An update asks tilesSize for the tile counts, gives up if there
 * are none to work on, and writes quads through setTile. Moved tiles are built from originalTile
 * rather than from the last frame, so offsets don't add up and the picture follows from time,
 * apart from the random shakes. The shuffle and the switch-off also need startWithTarget first,
 * because it builds the random tile order their updates read. That order counts tiles column by
 * column: index = x * rows + y.
 */
#include "actions/CCActionTiledGrid.h"

#include <cmath>
#include <cstdlib>

#include "base_nodes/CCNode.h"
#include "CCDirector.h"
#include "effects/CCGrid.h"

namespace engine {

namespace {

constexpr float kPi = 3.1415927f;

// Every corner of a quad moved by fresh shake offsets: x first, then y, then z when asked.
void shakeQuad(ccQuad3& quad, int range, bool shakeZ) {
    // The order of corners and axes decides which call of ccGridShakeOffset feeds which
    // coordinate.
    ccVertex3F* corners[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    for (ccVertex3F* c : corners) {
        c->x += ccGridShakeOffset(range);
    }
    for (ccVertex3F* c : corners) {
        c->y += ccGridShakeOffset(range);
    }
    if (shakeZ) {
        for (ccVertex3F* c : corners) {
            c->z += ccGridShakeOffset(range);
        }
    }
}

// In place: from the last entry down, swaps each with one drawn at or below it.
void shuffleArray(unsigned int* pArray, unsigned int nLen) {
    if (!pArray) {
        return;
    }
    // The index is signed so that the loop can end below 0; with nLen 0 it starts at -1 and
    // nothing is touched.
    for (long i = static_cast<long>(nLen) - 1; i >= 0; --i) {
        // j lies in 0 .. i, so an entry may stay where it is. The last round (i = 0) changes
        // nothing but still takes a number from rand(), which makes nLen draws in all.
        const long j = rand() % (i + 1);
        const unsigned int v = pArray[i];
        pArray[i] = pArray[j];
        pArray[j] = v;
    }
}

// A new order 0 .. count - 1, shuffled after seeding the generator (unless the seed is -1).
unsigned int* newShuffledOrder(int seed, unsigned int count) {
    // srand sets the generator of the whole program, so later rand() calls elsewhere follow from
    // this seed too. With -1 the generator goes on from its present state.
    if (seed != -1) {
        srand(static_cast<unsigned int>(seed));
    }
    // The caller owns the array and frees it with delete[]. With a count of 0 it has one entry
    // that is never filled.
    unsigned int* order = new unsigned int[count ? count : 1];
    for (unsigned int k = 0; k < count; ++k) {
        order[k] = k;
    }
    shuffleArray(order, count);
    return order;
}

// Slides the tiles of a single row (or column) of lanes: even lanes by -distance, odd by +distance,
// along x for rows and along y for columns.
void slideAlternately(CCTiledGrid3DAction* action, unsigned int lanes, bool columns, float distance) {
    // With a distance of 10, lane 0 goes to -10, lane 1 to +10 and lane 2 to -10. The distance is
    // measured from the original tile, so callers pass the whole way covered so far, not the step
    // since the last frame.
    for (unsigned int k = 0; k < lanes; ++k) {
        const CCPoint pos = columns ? CCPoint(static_cast<float>(k), 0) : CCPoint(0, static_cast<float>(k));
        ccQuad3 coords = action->originalTile(pos);
        const float d = (k % 2 == 0 ? -1.0f : 1.0f) * distance;
        // The conditional yields the coordinate itself, not a copy, so += changes the corner in
        // coords.
        for (ccVertex3F* c : {&coords.bl, &coords.br, &coords.tl, &coords.tr}) {
            (columns ? c->y : c->x) += d;
        }
        action->setTile(pos, coords);
    }
}

// All four corners share one point, so the quad has no area and nothing of the tile is drawn.
const ccQuad3 kCollapsedTile = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};

} // namespace

// ---- CCShakyTiles3D

CCShakyTiles3D* CCShakyTiles3D::create(float duration, const CCSize& gridSize, int nRange, bool bShakeZ) {
    return ccCreateGridAction<CCShakyTiles3D>(duration, gridSize, nRange, bShakeZ);
}

bool CCShakyTiles3D::initWithDuration(float duration, const CCSize& gridSize, int nRange, bool bShakeZ) {
    if (!CCTiledGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    // Set only once the base has accepted the duration and grid size; a failed call leaves the old
    // values.
    m_nRandrange = nRange;
    m_bShakeZ = bShakeZ;
    return true;
}

CCObject* CCShakyTiles3D::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCShakyTiles3D, CCTiledGrid3DAction>(this, pZone, [this](CCShakyTiles3D* copy) {
        copy->initWithDuration(m_fDuration, m_sGridSize, m_nRandrange, m_bShakeZ);
    });
}

// Time plays no part: every call gives the tiles new offsets around their original places, so they
// tremble without drifting away.
void CCShakyTiles3D::update(float time) {
    CC_UNUSED_PARAM(time);
    unsigned int w, h;
    if (!tilesSize(w, h)) {
        return;
    }
    for (unsigned int i = 0; i < w; ++i) {
        for (unsigned int j = 0; j < h; ++j) {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            ccQuad3 coords = originalTile(pos);
            shakeQuad(coords, m_nRandrange, m_bShakeZ);
            setTile(pos, coords);
        }
    }
}

// ---- CCShatteredTiles3D

CCShatteredTiles3D* CCShatteredTiles3D::create(float duration, const CCSize& gridSize, int nRange,
                                               bool bShatterZ) {
    return ccCreateGridAction<CCShatteredTiles3D>(duration, gridSize, nRange, bShatterZ);
}

bool CCShatteredTiles3D::initWithDuration(float duration, const CCSize& gridSize, int nRange,
                                          bool bShatterZ) {
    if (!CCTiledGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    // Lets an action that is initialized again shatter once more.
    m_bOnce = false;
    m_nRandrange = nRange;
    m_bShatterZ = bShatterZ;
    return true;
}

CCObject* CCShatteredTiles3D::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCShatteredTiles3D, CCTiledGrid3DAction>(
        this, pZone, [this](CCShatteredTiles3D* copy) {
            copy->initWithDuration(m_fDuration, m_sGridSize, m_nRandrange, m_bShatterZ);
        });
}

// Breaks the tiles apart once and then leaves them as they are, since new offsets in each frame
// would make them shake instead.
void CCShatteredTiles3D::update(float time) {
    CC_UNUSED_PARAM(time);
    unsigned int w, h;
    if (m_bOnce || !tilesSize(w, h)) {
        return;
    }
    for (unsigned int i = 0; i < w; ++i) {
        for (unsigned int j = 0; j < h; ++j) {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            ccQuad3 coords = originalTile(pos);
            shakeQuad(coords, m_nRandrange, m_bShatterZ);
            setTile(pos, coords);
        }
    }
    // Set only after a full pass. A call that found no usable tile counts returned earlier, so the
    // next one tries again.
    m_bOnce = true;
}

// ---- CCShuffleTiles

CCShuffleTiles::~CCShuffleTiles() {
    // Both arrays belong to the action and are made anew by each startWithTarget.
    delete[] m_pTilesOrder;
    delete[] m_pTiles;
}

CCShuffleTiles* CCShuffleTiles::create(float duration, const CCSize& gridSize, unsigned int seed) {
    return ccCreateGridAction<CCShuffleTiles>(duration, gridSize, seed);
}

bool CCShuffleTiles::initWithDuration(float duration, const CCSize& gridSize, unsigned int seed) {
    if (!CCTiledGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    // The seed is kept as an int, so the largest 32-bit unsigned value turns into -1, which
    // newShuffledOrder takes as "do not seed".
    m_nSeed = static_cast<int>(seed);
    return true;
}

// The tile order and the tiles are not handed over; the copy builds its own arrays when it is
// started. Casting the seed back to unsigned keeps its bits, -1 included.
CCObject* CCShuffleTiles::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCShuffleTiles, CCTiledGrid3DAction>(this, pZone, [this](CCShuffleTiles* copy) {
        copy->initWithDuration(m_fDuration, m_sGridSize, static_cast<unsigned int>(m_nSeed));
    });
}

void CCShuffleTiles::shuffle(unsigned int* pArray, unsigned int nLen) {
    shuffleArray(pArray, nLen);
}

// Returns how many columns and rows the tile at pos has to travel to its shuffled place. With 3
// rows, tile (1, 2) has index 1 * 3 + 2 = 5; if entry 5 of the order is 9, the destination is
// column 9 / 3 = 3, row 9 % 3 = 0, and the delta is (2, -2).
CCSize CCShuffleTiles::getDelta(const CCSize& pos) {
    const float rows = m_sGridSize.height;
    // A row count outside 1 .. 65536, NaN included, becomes 0 and is turned away below, before h
    // is used as a divisor.
    const unsigned int h = rows >= 1 && rows <= 65536 ? static_cast<unsigned int>(rows) : 0;
    // The comparison is written as a negation so that a NaN coordinate is refused as well; a
    // negative one could not be converted to an index.
    if (!m_pTilesOrder || h == 0 || !(pos.width >= 0 && pos.height >= 0)) {
        return CCSize(0, 0);
    }
    const unsigned long idx =
        static_cast<unsigned long>(pos.width) * h + static_cast<unsigned long>(pos.height);
    // A place outside the order stays where it is instead of reading past the array.
    if (idx >= m_nTilesCount) {
        return CCSize(0, 0);
    }
    const unsigned int order = m_pTilesOrder[idx];
    const float destX = static_cast<float>(order / h);
    const float destY = static_cast<float>(order % h);
    return CCSize(truncf(destX - pos.width), truncf(destY - pos.height));
}

// Draws the tile of grid place pos shifted by t->position, which is an offset counted in tiles
// here and is turned into grid units by the step.
void CCShuffleTiles::placeTile(const CCPoint& pos, Tile* t) {
    CCGridBase* grid = m_pTarget ? m_pTarget->getGrid() : nullptr;
    if (!t || !grid) {
        return;
    }
    ccQuad3 coords = originalTile(pos);
    const CCPoint step = grid->getStep();
    // Cuts the shift to whole units towards zero: 1.5 tiles at a step of 25 give 37, and -1.5
    // tiles give -37.
    const float dx = truncf(t->position.x * step.x);
    const float dy = truncf(t->position.y * step.y);
    ccVertex3F* corners[4] = {&coords.bl, &coords.br, &coords.tl, &coords.tr};
    for (ccVertex3F* c : corners) {
        c->x += dx;
        c->y += dy;
    }
    setTile(pos, coords);
}

void CCShuffleTiles::startWithTarget(CCNode* pTarget) {
    CCTiledGrid3DAction::startWithTarget(pTarget);
    unsigned int w, h;
    tilesSize(w, h);
    // The count and the order must both be in place before the loop below, because getDelta reads
    // them.
    m_nTilesCount = w * h;
    // An action can be started more than once, so the order of the previous run is freed first.
    delete[] m_pTilesOrder;
    m_pTilesOrder = newShuffledOrder(m_nSeed, m_nTilesCount);

    delete[] m_pTiles;
    m_pTiles = new Tile[m_nTilesCount ? m_nTilesCount : 1];
    Tile* tile = m_pTiles;
    for (unsigned int i = 0; i < w; ++i) {
        // The tile pointer moves on with the inner loop, which gives the same column-by-column
        // numbering as the index in getDelta.
        for (unsigned int j = 0; j < h; ++j, ++tile) {
            tile->position = CCPoint(static_cast<float>(i), static_cast<float>(j));
            tile->startPosition = tile->position;
            tile->delta = getDelta(CCSize(static_cast<float>(i), static_cast<float>(j)));
        }
    }
}

// Moves every tile along a straight line to its shuffled place. The order is a permutation, so at
// time 1 no two tiles share a place.
void CCShuffleTiles::update(float time) {
    unsigned int w, h;
    // If the grid no longer has the tile count seen at the start, the walk through m_pTiles could
    // leave the array, so nothing is drawn.
    if (!m_pTiles || !tilesSize(w, h) || w * h != m_nTilesCount) {
        return;
    }
    Tile* tile = m_pTiles;
    for (unsigned int i = 0; i < w; ++i) {
        for (unsigned int j = 0; j < h; ++j, ++tile) {
            // From here on position holds the offset from the tile's own place, no longer the grid
            // coordinate stored at the start. A delta of (2, -2) at time 0.5 gives (1, -1).
            tile->position = CCPoint(tile->delta.width * time, tile->delta.height * time);
            placeTile(CCPoint(static_cast<float>(i), static_cast<float>(j)), tile);
        }
    }
}

// ---- CCFadeOutTRTiles

CCFadeOutTRTiles* CCFadeOutTRTiles::create(float duration, const CCSize& gridSize) {
    return ccCreateGridAction<CCFadeOutTRTiles>(duration, gridSize);
}

CCObject* CCFadeOutTRTiles::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCFadeOutTRTiles, CCTiledGrid3DAction>(
        this, pZone, [this](CCFadeOutTRTiles* copy) { copy->initWithDuration(m_fDuration, m_sGridSize); });
}

// Returns how much of a tile is left: 0 for none, 1 or more for all of it. On a 10 x 10 grid at
// time 0.5, n is 10: tile (4, 4) gets 0.8 to the 6th, about 0.26, while tile (6, 4) gets 1 and is
// still whole. The fade thus starts at tile (0, 0) and crosses the grid diagonally.
float CCFadeOutTRTiles::testFunc(const CCSize& pos, float time) {
    const float n = time * m_sGridSize.width + time * m_sGridSize.height;
    // At time 0 every tile is whole; without this the division below would be by zero.
    if (n == 0.0f) {
        return 1.0f;
    }
    return powf((pos.width + pos.height) / n, 6);
}

void CCFadeOutTRTiles::turnOnTile(const CCPoint& pos) {
    setTile(pos, originalTile(pos));
}

void CCFadeOutTRTiles::turnOffTile(const CCPoint& pos) {
    setTile(pos, kCollapsedTile);
}

// Shrinks the tile around its centre by pulling all four corners inwards. With a step of 20 and a
// distance of 0.25, each side moves in by 10 * 0.75 = 7.5, which leaves a width of 5, a quarter of
// the step.
void CCFadeOutTRTiles::transformTile(const CCPoint& pos, float distance) {
    CCGridBase* grid = m_pTarget ? m_pTarget->getGrid() : nullptr;
    if (!grid) {
        return;
    }
    ccQuad3 coords = originalTile(pos);
    const CCPoint step = grid->getStep();
    const float dx = (step.x / 2) * (1.0f - distance);
    const float dy = (step.y / 2) * (1.0f - distance);
    coords.bl.x += dx;
    coords.bl.y += dy;
    coords.br.x -= dx;
    coords.br.y += dy;
    coords.tl.x += dx;
    coords.tl.y -= dy;
    coords.tr.x -= dx;
    coords.tr.y -= dy;
    setTile(pos, coords);
}

void CCFadeOutTRTiles::update(float time) {
    unsigned int w, h;
    if (!tilesSize(w, h)) {
        return;
    }
    for (unsigned int i = 0; i < w; ++i) {
        for (unsigned int j = 0; j < h; ++j) {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            const float distance = testFunc(CCSize(pos.x, pos.y), time);
            // Exactly 0 is reached by tile (0, 0) as soon as time is above 0; other tiles mostly
            // get a tiny value and are shrunk to almost nothing.
            if (distance == 0) {
                turnOffTile(pos);
            } else if (distance < 1) {
                transformTile(pos, distance);
            } else {
                // Values above 1 end up here too and must not reach transformTile, where they
                // would enlarge the tile.
                turnOnTile(pos);
            }
        }
    }
}

// ---- CCFadeOutBLTiles

CCFadeOutBLTiles* CCFadeOutBLTiles::create(float duration, const CCSize& gridSize) {
    return ccCreateGridAction<CCFadeOutBLTiles>(duration, gridSize);
}

CCObject* CCFadeOutBLTiles::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCFadeOutBLTiles, CCTiledGrid3DAction>(
        this, pZone, [this](CCFadeOutBLTiles* copy) { copy->initWithDuration(m_fDuration, m_sGridSize); });
}

// The fraction is turned over compared with CCFadeOutTRTiles, so the far corner goes first. On a
// 10 x 10 grid at time 0.5, n is 10: tile (8, 8) gets (10 / 16) to the 6th, about 0.06, and tile
// (4, 4) gets more than 1.
float CCFadeOutBLTiles::testFunc(const CCSize& pos, float time) {
    const float n = (1.0f - time) * m_sGridSize.width + (1.0f - time) * m_sGridSize.height;
    // Tile (0, 0) would divide by zero, so it counts as whole at any time.
    if (pos.width + pos.height == 0) {
        return 1.0f;
    }
    return powf(n / (pos.width + pos.height), 6);
}

// ---- CCFadeOutUpTiles

CCFadeOutUpTiles* CCFadeOutUpTiles::create(float duration, const CCSize& gridSize) {
    return ccCreateGridAction<CCFadeOutUpTiles>(duration, gridSize);
}

CCObject* CCFadeOutUpTiles::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCFadeOutUpTiles, CCTiledGrid3DAction>(
        this, pZone, [this](CCFadeOutUpTiles* copy) { copy->initWithDuration(m_fDuration, m_sGridSize); });
}

// Depends on the row alone, so a whole row fades together, starting with row 0. With 8 rows at
// time 0.5, n is 4: row 2 gets 0.5 to the 6th, about 0.016, and row 4 gets 1.
float CCFadeOutUpTiles::testFunc(const CCSize& pos, float time) {
    const float n = time * m_sGridSize.height;
    if (n == 0.0f) {
        return 1.0f;
    }
    return powf(pos.height / n, 6);
}

// Closes the tile from its lower and upper edges to the middle and keeps its full width, so a row
// narrows to a strip like a blind.
void CCFadeOutUpTiles::transformTile(const CCPoint& pos, float distance) {
    CCGridBase* grid = m_pTarget ? m_pTarget->getGrid() : nullptr;
    if (!grid) {
        return;
    }
    ccQuad3 coords = originalTile(pos);
    const float dy = (grid->getStep().y / 2) * (1.0f - distance);
    coords.bl.y += dy;
    coords.br.y += dy;
    coords.tl.y -= dy;
    coords.tr.y -= dy;
    setTile(pos, coords);
}

// ---- CCFadeOutDownTiles

CCFadeOutDownTiles* CCFadeOutDownTiles::create(float duration, const CCSize& gridSize) {
    return ccCreateGridAction<CCFadeOutDownTiles>(duration, gridSize);
}

CCObject* CCFadeOutDownTiles::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCFadeOutDownTiles, CCTiledGrid3DAction>(
        this, pZone, [this](CCFadeOutDownTiles* copy) { copy->initWithDuration(m_fDuration, m_sGridSize); });
}

// Fades the highest row first. With 8 rows at time 0.75, n is 2: row 4 gets 0.5 to the 6th, about
// 0.016, while row 2 gets 1 and is still whole.
float CCFadeOutDownTiles::testFunc(const CCSize& pos, float time) {
    const float n = (1.0f - time) * m_sGridSize.height;
    // Row 0 would divide by zero and counts as whole.
    if (pos.height == 0) {
        return 1.0f;
    }
    return powf(n / pos.height, 6);
}

// ---- CCTurnOffTiles

CCTurnOffTiles::~CCTurnOffTiles() {
    delete[] m_pTilesOrder;
}

CCTurnOffTiles* CCTurnOffTiles::create(float duration, const CCSize& gridSize) {
    // Seed 0 is a real seed, unlike -1, so the order comes out the same on each start with the
    // same number of tiles.
    return ccCreateGridAction<CCTurnOffTiles>(duration, gridSize, 0u);
}

CCTurnOffTiles* CCTurnOffTiles::create(float duration, const CCSize& gridSize, unsigned int seed) {
    return ccCreateGridAction<CCTurnOffTiles>(duration, gridSize, seed);
}

bool CCTurnOffTiles::initWithDuration(float duration, const CCSize& gridSize, unsigned int seed) {
    if (!CCTiledGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    // As in CCShuffleTiles, the largest 32-bit unsigned seed becomes -1 and leaves the generator
    // unseeded.
    m_nSeed = static_cast<int>(seed);
    return true;
}

CCObject* CCTurnOffTiles::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCTurnOffTiles, CCTiledGrid3DAction>(this, pZone, [this](CCTurnOffTiles* copy) {
        copy->initWithDuration(m_fDuration, m_sGridSize, static_cast<unsigned int>(m_nSeed));
    });
}

void CCTurnOffTiles::shuffle(unsigned int* pArray, unsigned int nLen) {
    shuffleArray(pArray, nLen);
}

void CCTurnOffTiles::turnOnTile(const CCPoint& pos) {
    setTile(pos, originalTile(pos));
}

void CCTurnOffTiles::turnOffTile(const CCPoint& pos) {
    setTile(pos, kCollapsedTile);
}

void CCTurnOffTiles::startWithTarget(CCNode* pTarget) {
    CCTiledGrid3DAction::startWithTarget(pTarget);
    unsigned int w, h;
    tilesSize(w, h);
    m_nTilesCount = w * h;
    // Each start replaces the order, so the one from an earlier run has to be freed.
    delete[] m_pTilesOrder;
    m_pTilesOrder = newShuffledOrder(m_nSeed, m_nTilesCount);
}

void CCTurnOffTiles::update(float time) {
    unsigned int w, h;
    // h is the divisor that splits an index into column and row, so it must not be 0.
    if (!m_pTilesOrder || !tilesSize(w, h) || h == 0) {
        return;
    }
    // The first l entries of the order are off. With 12 tiles, time 0.5 gives 6, and time 1 gives
    // all 12.
    const unsigned int l = static_cast<unsigned int>(time * static_cast<float>(m_nTilesCount));
    for (unsigned int i = 0; i < m_nTilesCount; ++i) {
        const unsigned int t = m_pTilesOrder[i];
        // Undoes the column-by-column numbering: with 3 rows, entry 7 is column 2 (7 / 3 cut
        // down), row 1 (7 % 3).
        const CCPoint tilePos(static_cast<float>(static_cast<unsigned int>(t / static_cast<float>(h))),
                              static_cast<float>(t % h));
        if (i < l) {
            turnOffTile(tilePos);
        } else {
            // The remaining tiles are written as well, so they come back if time runs backwards,
            // as it may under an easing or reversing action.
            turnOnTile(tilePos);
        }
    }
}

// ---- CCWavesTiles3D

CCWavesTiles3D* CCWavesTiles3D::create(float duration, const CCSize& gridSize, unsigned int waves,
                                       float amplitude) {
    return ccCreateGridAction<CCWavesTiles3D>(duration, gridSize, waves, amplitude);
}

bool CCWavesTiles3D::initWithDuration(float duration, const CCSize& gridSize, unsigned int waves,
                                      float amplitude) {
    if (!initAmplitude(duration, gridSize, amplitude)) {
        return false;
    }
    m_nWaves = waves;
    return true;
}

CCObject* CCWavesTiles3D::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCWavesTiles3D, CCTiledGrid3DAction>(this, pZone, [this](CCWavesTiles3D* copy) {
        copy->initWithDuration(m_fDuration, m_sGridSize, m_nWaves, m_fAmplitude);
    });
}

// Gives all corners of a tile one height, so tiles rise and sink flat instead of bending. The
// corner position shifts the phase, which makes the wave run across the grid. With 2 waves at time
// 0.125 the angle of a tile at (0, 0) is a quarter turn, so z is the full amplitude times the
// rate.
void CCWavesTiles3D::update(float time) {
    unsigned int w, h;
    if (!tilesSize(w, h)) {
        return;
    }
    for (unsigned int i = 0; i < w; ++i) {
        for (unsigned int j = 0; j < h; ++j) {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            ccQuad3 coords = originalTile(pos);
            const float z =
                sinf(kPi * time * static_cast<float>(m_nWaves) * 2 + (coords.bl.y + coords.bl.x) * .01f) *
                m_fAmplitude * m_fAmplitudeRate;
            // The height replaces the original z, whereas CCJumpTiles3D adds to it.
            coords.bl.z = coords.br.z = coords.tl.z = coords.tr.z = z;
            setTile(pos, coords);
        }
    }
}

// ---- CCJumpTiles3D

CCJumpTiles3D* CCJumpTiles3D::create(float duration, const CCSize& gridSize, unsigned int numberOfJumps,
                                     float amplitude) {
    return ccCreateGridAction<CCJumpTiles3D>(duration, gridSize, numberOfJumps, amplitude);
}

bool CCJumpTiles3D::initWithDuration(float duration, const CCSize& gridSize, unsigned int numberOfJumps,
                                     float amplitude) {
    if (!initAmplitude(duration, gridSize, amplitude)) {
        return false;
    }
    m_nJumps = numberOfJumps;
    return true;
}

CCObject* CCJumpTiles3D::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCJumpTiles3D, CCTiledGrid3DAction>(this, pZone, [this](CCJumpTiles3D* copy) {
        copy->initWithDuration(m_fDuration, m_sGridSize, m_nJumps, m_fAmplitude);
    });
}

void CCJumpTiles3D::update(float time) {
    unsigned int w, h;
    if (!tilesSize(w, h)) {
        return;
    }
    const float jumps = static_cast<float>(m_nJumps);
    const float sinz = sinf(kPi * time * jumps * 2) * m_fAmplitude * m_fAmplitudeRate;
    // The extra 1 is half a turn, which makes this the opposite of sinz: with 1 jump at time 0.25,
    // sinz is at +amplitude and sinz2 at -amplitude, both times the rate.
    const float sinz2 = sinf(kPi * (time * jumps * 2 + 1)) * m_fAmplitude * m_fAmplitudeRate;
    for (unsigned int i = 0; i < w; ++i) {
        for (unsigned int j = 0; j < h; ++j) {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            ccQuad3 coords = originalTile(pos);
            // Neighbours in a row or column differ in the parity of i + j, so they move against
            // each other like the fields of a chessboard.
            const float dz = (i + j) % 2 == 0 ? sinz : sinz2;
            coords.bl.z += dz;
            coords.br.z += dz;
            coords.tl.z += dz;
            coords.tr.z += dz;
            setTile(pos, coords);
        }
    }
}

// ---- CCSplitRows

CCSplitRows* CCSplitRows::create(float duration, unsigned int nRows) {
    return ccCreateGridAction<CCSplitRows>(duration, nRows);
}

bool CCSplitRows::initWithDuration(float duration, unsigned int nRows) {
    m_nRows = nRows;
    // The grid is one tile wide, so each tile is a full row; slideAlternately relies on this by
    // touching column 0 only.
    return CCTiledGrid3DAction::initWithDuration(duration, CCSize(1, static_cast<float>(nRows)));
}

CCObject* CCSplitRows::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCSplitRows, CCTiledGrid3DAction>(
        this, pZone, [this](CCSplitRows* copy) { copy->initWithDuration(m_fDuration, m_nRows); });
}

void CCSplitRows::startWithTarget(CCNode* pTarget) {
    CCTiledGrid3DAction::startWithTarget(pTarget);
    // The size is read once per start, so a window resized during the run doesn't change the
    // distance until the next start.
    m_winSize = CCDirector::sharedDirector()->getWinSizeInPixels();
}

void CCSplitRows::update(float time) {
    unsigned int w, h;
    if (tilesSize(w, h)) {
        // The distance grows from 0 to a full window width at time 1, with even rows going to
        // negative x and odd rows to positive x.
        slideAlternately(this, h, false, m_winSize.width * time);
    }
}

// ---- CCSplitCols

CCSplitCols* CCSplitCols::create(float duration, unsigned int nCols) {
    return ccCreateGridAction<CCSplitCols>(duration, nCols);
}

bool CCSplitCols::initWithDuration(float duration, unsigned int nCols) {
    m_nCols = nCols;
    // One tile high, so each tile is a full column and slideAlternately needs row 0 only.
    return CCTiledGrid3DAction::initWithDuration(duration, CCSize(static_cast<float>(nCols), 1));
}

CCObject* CCSplitCols::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCSplitCols, CCTiledGrid3DAction>(
        this, pZone, [this](CCSplitCols* copy) { copy->initWithDuration(m_fDuration, m_nCols); });
}

void CCSplitCols::startWithTarget(CCNode* pTarget) {
    CCTiledGrid3DAction::startWithTarget(pTarget);
    m_winSize = CCDirector::sharedDirector()->getWinSizeInPixels();
}

void CCSplitCols::update(float time) {
    unsigned int w, h;
    if (tilesSize(w, h)) {
        // Columns travel along y, so the window height sets the distance: at time 0.5 even columns
        // are half a window down the axis and odd ones half a window up.
        slideAlternately(this, w, true, m_winSize.height * time);
    }
}

} // namespace engine
