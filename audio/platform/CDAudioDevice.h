#ifndef AUDIO_PLATFORM_CDAUDIODEVICE_H
#define AUDIO_PLATFORM_CDAUDIODEVICE_H

#include <AL/alc.h>

namespace engine {
namespace audio {

// The one OpenAL output device of the process, shared by the sound engine's context and the music
// players' contexts. Opened by the first user and closed when the last one lets go, so that neither
// side can close the device under the other.
class CDAudioDevice {
public:
    // The shared default device (opened on first use), or null when none can be opened.
    static ALCdevice* open();
    // Gives back one reference taken by open.
    static void close(ALCdevice* device);

    // Output stops and resumes as a whole (the system takes the output away in the background).
    static void pauseOutput();
    static void resumeOutput();
    static bool isOutputPaused();
};

// Makes a context current for the calling thread only, and puts back the previous one on exit.
class CDScopedThreadContext {
public:
    explicit CDScopedThreadContext(ALCcontext* context);
    ~CDScopedThreadContext();
    CDScopedThreadContext(const CDScopedThreadContext&) = delete;
    CDScopedThreadContext& operator=(const CDScopedThreadContext&) = delete;

private:
    ALCcontext* previous_;
};

} // namespace audio
} // namespace engine

#endif
