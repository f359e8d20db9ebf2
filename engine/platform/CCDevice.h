#ifndef ENGINE_PLATFORM_CCDEVICE_H
#define ENGINE_PLATFORM_CCDEVICE_H

namespace engine {

class CCDevice {
public:
    // Screen density, computed once: the whole part of the screen scale times 163 (the phone idiom).
    static int getDPI();

private:
    CCDevice() = delete;
};

} // namespace engine

#endif
