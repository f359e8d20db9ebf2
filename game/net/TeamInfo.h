#ifndef GAME_NET_TEAMINFO_H
#define GAME_NET_TEAMINFO_H

#include <cstdint>

// Plain record offered to scripts; native code never reads it.
struct TeamInfo {
    uint8_t type = 0;
    uint32_t maxTeamNum = 0;
    uint32_t guidList[6] = {0, 0, 0, 0, 0, 0};
};

#endif
