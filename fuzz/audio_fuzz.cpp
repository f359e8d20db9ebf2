// Sound files: the WAV reader and the general decoder (Ogg Vorbis, FLAC, WAV, ...), picked by the
// file's extension as the audio engine does.
#include <cstdlib>

#include "audio/platform/CDOpenALSupport.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    if (size < 1)
        return 0;
    // The first byte picks the extension; the rest is the file.
    const char* name = (data[0] & 1) ? "in.ogg" : "in.wav";
    const std::string path = fuzz::writeScratchFile(name, data + 1, size - 1);
    int bytes = 0, format = 0, rate = 0;
    void* pcm = engine::audio::cdLoadAudioData(path.c_str(), &bytes, &format, &rate);
    if (pcm) {
        if (bytes < 0 || rate <= 0)
            std::abort();
        if (bytes > 0) {
            volatile unsigned char last = static_cast<unsigned char*>(pcm)[bytes - 1];
            (void)last;
        }
    }
    std::free(pcm);
    return 0;
}
