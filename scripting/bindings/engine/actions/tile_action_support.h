#ifndef SCRIPTING_BINDINGS_ENGINE_ACTIONS_TILE_ACTION_SUPPORT_H
#define SCRIPTING_BINDINGS_ENGINE_ACTIONS_TILE_ACTION_SUPPORT_H

// The shuffle of the tile actions as scripts reach it: one value in a one-element array. A longer
// length would walk past that element, so it is cut to 1.

#include "actions/CCActionTiledGrid.h"

template <class Shuffler> unsigned int toluafix_shuffleOne(Shuffler* self, unsigned int value, int length) {
    unsigned int one[1] = {value};
    self->shuffle(one, length > 1 ? 1u : length < 0 ? 0u : static_cast<unsigned int>(length));
    return one[0];
}

inline unsigned int toluafix_CCShuffleTiles_shuffle(engine::CCShuffleTiles* self, unsigned int value,
                                                    int length) {
    return toluafix_shuffleOne(self, value, length);
}

inline unsigned int toluafix_CCTurnOffTiles_shuffle(engine::CCTurnOffTiles* self, unsigned int value,
                                                    int length) {
    return toluafix_shuffleOne(self, value, length);
}

#endif
