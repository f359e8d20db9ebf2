#ifndef ENGINE_PLATFORM_CCDISPLAYLINK_H
#define ENGINE_PLATFORM_CCDISPLAYLINK_H

namespace engine {

// The platform's frame driver, which runs the director's main loop: every `seconds` from now on (at
// most as often as the display refreshes). Defined by the platform backend.
void setDisplayLinkInterval(double seconds);

} // namespace engine

#endif
