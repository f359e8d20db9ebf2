#ifndef ENGINE_ACTIONS_CCACTIONTILEDGRID_H
#define ENGINE_ACTIONS_CCACTIONTILEDGRID_H

// Effects on a tiled grid: they move, shrink, hide or lift whole tiles. The random effects draw from
// the process-wide rand(); the shuffle and turn-off effects re-seed it at every start unless their
// seed is -1, so a given seed always gives the same order.

#include "actions/CCActionGrid.h"

namespace engine {

// Each tile jumps by random whole numbers every frame.
class CCShakyTiles3D : public CCTiledGrid3DAction {
public:
    static CCShakyTiles3D* create(float duration, const CCSize& gridSize, int nRange, bool bShakeZ);
    virtual bool initWithDuration(float duration, const CCSize& gridSize, int nRange, bool bShakeZ);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    int m_nRandrange = 0;
    bool m_bShakeZ = false;
};

// Shakes the tiles once and leaves them there (also across restarts of the same object).
class CCShatteredTiles3D : public CCTiledGrid3DAction {
public:
    static CCShatteredTiles3D* create(float duration, const CCSize& gridSize, int nRange, bool bShatterZ);
    virtual bool initWithDuration(float duration, const CCSize& gridSize, int nRange, bool bShatterZ);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    int m_nRandrange = 0;
    bool m_bOnce = false;
    bool m_bShatterZ = false;
};

// One tile of a shuffle: its offset now, where it started and its whole offset, in grid units.
struct Tile {
    CCPoint position;
    CCPoint startPosition;
    CCSize delta;
};

// Slides every tile to another tile's place in a shuffled order.
class CCShuffleTiles : public CCTiledGrid3DAction {
public:
    ~CCShuffleTiles() override;

    static CCShuffleTiles* create(float duration, const CCSize& gridSize, unsigned int seed);
    virtual bool initWithDuration(float duration, const CCSize& gridSize, unsigned int seed);

    // In place: from the last entry down, swaps each with one drawn at or below it.
    void shuffle(unsigned int* pArray, unsigned int nLen);
    // The whole offset, in tiles, from a cell to where the shuffle puts its tile (none before a start).
    CCSize getDelta(const CCSize& pos);
    // Moves the tile of a cell by the tile record's offset; nothing without a record.
    void placeTile(const CCPoint& pos, Tile* t);

    void startWithTarget(CCNode* pTarget) override;
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    int m_nSeed = 0;
    unsigned int m_nTilesCount = 0;
    unsigned int* m_pTilesOrder = nullptr; // owned
    Tile* m_pTiles = nullptr;              // owned
};

// Tiles shrink to nothing in a wave from the bottom-left corner towards the top right.
class CCFadeOutTRTiles : public CCTiledGrid3DAction {
public:
    static CCFadeOutTRTiles* create(float duration, const CCSize& gridSize);

    // 1 or more shows the tile whole, below 1 shrinks it, 0 hides it.
    virtual float testFunc(const CCSize& pos, float time);
    void turnOnTile(const CCPoint& pos);
    void turnOffTile(const CCPoint& pos);
    // Shrinks the tile towards its centre by 1 - distance.
    virtual void transformTile(const CCPoint& pos, float distance);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
};

// The wave runs from the top right towards the bottom left.
class CCFadeOutBLTiles : public CCFadeOutTRTiles {
public:
    static CCFadeOutBLTiles* create(float duration, const CCSize& gridSize);
    float testFunc(const CCSize& pos, float time) override;
    CCObject* copyWithZone(CCZone* pZone) override;
};

// Rows flatten away from the bottom upwards.
class CCFadeOutUpTiles : public CCFadeOutTRTiles {
public:
    static CCFadeOutUpTiles* create(float duration, const CCSize& gridSize);
    float testFunc(const CCSize& pos, float time) override;
    // Flattens the tile towards its horizontal centre line only.
    void transformTile(const CCPoint& pos, float distance) override;
    CCObject* copyWithZone(CCZone* pZone) override;
};

// Rows flatten away from the top downwards.
class CCFadeOutDownTiles : public CCFadeOutUpTiles {
public:
    static CCFadeOutDownTiles* create(float duration, const CCSize& gridSize);
    float testFunc(const CCSize& pos, float time) override;
    CCObject* copyWithZone(CCZone* pZone) override;
};

// Turns the tiles off one by one in a shuffled order; backwards turns them on again.
class CCTurnOffTiles : public CCTiledGrid3DAction {
public:
    ~CCTurnOffTiles() override;

    // Seed 0: every run turns the tiles off in the same order.
    static CCTurnOffTiles* create(float duration, const CCSize& gridSize);
    static CCTurnOffTiles* create(float duration, const CCSize& gridSize, unsigned int seed);
    virtual bool initWithDuration(float duration, const CCSize& gridSize, unsigned int seed);

    void shuffle(unsigned int* pArray, unsigned int nLen);
    void turnOnTile(const CCPoint& pos);
    void turnOffTile(const CCPoint& pos);

    void startWithTarget(CCNode* pTarget) override;
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    int m_nSeed = 0;
    unsigned int m_nTilesCount = 0;
    unsigned int* m_pTilesOrder = nullptr; // owned
};

// Flat tiles riding z waves.
class CCWavesTiles3D : public CCAmplitudeEffect<CCTiledGrid3DAction> {
public:
    static CCWavesTiles3D* create(float duration, const CCSize& gridSize, unsigned int waves,
                                  float amplitude);
    virtual bool initWithDuration(float duration, const CCSize& gridSize, unsigned int waves,
                                  float amplitude);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    unsigned int m_nWaves = 0;
};

// Neighbouring tiles jump in opposite phase.
class CCJumpTiles3D : public CCAmplitudeEffect<CCTiledGrid3DAction> {
public:
    static CCJumpTiles3D* create(float duration, const CCSize& gridSize, unsigned int numberOfJumps,
                                 float amplitude);
    virtual bool initWithDuration(float duration, const CCSize& gridSize, unsigned int numberOfJumps,
                                  float amplitude);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    unsigned int m_nJumps = 0;
};

// Even rows slide out to the left, odd rows to the right.
class CCSplitRows : public CCTiledGrid3DAction {
public:
    static CCSplitRows* create(float duration, unsigned int nRows);
    virtual bool initWithDuration(float duration, unsigned int nRows);

    void startWithTarget(CCNode* pTarget) override;
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    unsigned int m_nRows = 0;
    CCSize m_winSize;
};

// Even columns slide out downwards, odd columns upwards.
class CCSplitCols : public CCTiledGrid3DAction {
public:
    static CCSplitCols* create(float duration, unsigned int nCols);
    virtual bool initWithDuration(float duration, unsigned int nCols);

    void startWithTarget(CCNode* pTarget) override;
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    unsigned int m_nCols = 0;
    CCSize m_winSize;
};

} // namespace engine

#endif
