/*
 * Shares one reference-counted OpenAL device and carries a process-wide pause flag. The flag is
 * kept apart from the device, so a pause asked for while no device is open takes effect at the
 * next open(). One mutex covers the device, the count and the flag, and CDScopedThreadContext lets
 * a thread work in its own context without changing the process-wide one.
 */
#include "audio/platform/CDAudioDevice.h"

#ifndef AL_ALEXT_PROTOTYPES
#define AL_ALEXT_PROTOTYPES
#endif
#include <AL/alext.h>

#include <mutex>

namespace engine {
namespace audio {

namespace {

std::mutex& deviceMutex() {
    // Allocated and left alive so that it can still be locked while static objects are being
    // destroyed at exit.
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

ALCdevice* g_device = nullptr;
int g_users = 0;
bool g_paused = false;

void applyPause(ALCdevice* device, bool pause) {
    // Without this extension the device plays on; only the flag records the pause.
    if (!alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
        return;
    }
    if (pause) {
        alcDevicePauseSOFT(device);
    } else {
        alcDeviceResumeSOFT(device);
    }
}

} // namespace

ALCdevice* CDAudioDevice::open() {
    std::lock_guard<std::mutex> lock(deviceMutex());
    if (!g_device) {
        g_device = alcOpenDevice(nullptr);
        if (!g_device) {
            return nullptr;
        }
        g_users = 0;
        if (g_paused) {
            applyPause(g_device, true);
        }
    }
    ++g_users;
    return g_device;
}

void CDAudioDevice::close(ALCdevice* device) {
    std::lock_guard<std::mutex> lock(deviceMutex());
    if (!device || device != g_device || g_users <= 0) {
        return;
    }
    // Users must destroy their contexts first: alcCloseDevice fails while any exist on the device.
    if (--g_users == 0) {
        alcCloseDevice(g_device);
        g_device = nullptr;
    }
}

void CDAudioDevice::pauseOutput() {
    std::lock_guard<std::mutex> lock(deviceMutex());
    g_paused = true;
    if (g_device) {
        applyPause(g_device, true);
    }
}

void CDAudioDevice::resumeOutput() {
    std::lock_guard<std::mutex> lock(deviceMutex());
    g_paused = false;
    if (g_device) {
        applyPause(g_device, false);
    }
}

bool CDAudioDevice::isOutputPaused() {
    std::lock_guard<std::mutex> lock(deviceMutex());
    return g_paused;
}

CDScopedThreadContext::CDScopedThreadContext(ALCcontext* context) : previous_(alcGetThreadContext()) {
    alcSetThreadContext(context);
}

CDScopedThreadContext::~CDScopedThreadContext() {
    alcSetThreadContext(previous_);
}

} // namespace audio
} // namespace engine
