/*
 * Decodes sound files with libsndfile into heap blocks laid out for alBufferData. cdLoadAudioData
 * looks at the file name and hands over to one of two readers: one copies stored PCM bytes, the
 * other decodes to 16-bit samples. Both open the file through SoundFile, so an early return also
 * closes the decoder. Both check the header before they allocate and write the out-parameters
 * last, so a failed load leaves the caller's values alone. Setting the mixer rate is independent
 * of the loaders.
 */
#include "audio/platform/CDOpenALSupport.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {
namespace audio {

namespace {

// The extension of the last path component, "" when it has none.
std::string pathExtension(const char* path) {
    // The dot is searched only after the last slash, so "v1.2/theme" has no extension.
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    const char* dot = std::strrchr(name, '.');
    // A leading dot does not start an extension: ".wav" gives "", just as "theme" does.
    if (!dot || dot == name) {
        return std::string();
    }
    return std::string(dot + 1);
}

// The sizes are compared first, which keeps b[i] in range. The cast to unsigned char is needed
// because tolower is undefined for negative char values.
bool equalsIgnoringCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Closes the decoder on every way out.
class SoundFile {
public:
    explicit SoundFile(const char* path) {
        // libsndfile expects a zeroed format field when a file is opened for reading.
        std::memset(&info_, 0, sizeof(info_));
        file_ = sf_open(path, SFM_READ, &info_);
    }
    ~SoundFile() {
        if (file_) {
            sf_close(file_);
        }
    }
    // A copy would close the same handle twice.
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    SNDFILE* get() const { return file_; }
    const SF_INFO& info() const { return info_; }

private:
    SNDFILE* file_ = nullptr;
    SF_INFO info_;
};

int alFormatFor(int channels, int bits) {
    if (channels > 1) {
        return bits == 16 ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8;
    }
    return bits == 16 ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8;
}

} // namespace

void* cdLoadAudioData(const char* path, int* outSize, int* outFormat, int* outRate) {
    if (!path) {
        return nullptr;
    }
    const std::string extension = pathExtension(path);
    // Only the name is tested here. A Vorbis stream named "x.wav" goes to cdLoadWavData, which
    // refuses its container type.
    if (!extension.empty() && !equalsIgnoringCase(extension, "wav")) {
        return cdLoadConvertedAudioData(path, outSize, outFormat, outRate);
    }
    return cdLoadWavData(path, outSize, outFormat, outRate);
}

void* cdLoadWavData(const char* path, int* outSize, int* outFormat, int* outRate) {
    if (!path) {
        return nullptr;
    }
    SoundFile file(path);
    if (!file.get()) {
        return nullptr;
    }
    const SF_INFO& info = file.info();
    // More than two channels are refused because alFormatFor can only name mono and stereo
    // formats.
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames < 0) {
        return nullptr;
    }
    // Only containers that store PCM as plain bytes; compressed data (FLAC, Vorbis, ...) is not PCM here.
    switch (info.format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_W64:
    case SF_FORMAT_RF64:
    case SF_FORMAT_AIFF:
    case SF_FORMAT_CAF:
    case SF_FORMAT_AU:
        break;
    default:
        return nullptr;
    }
    int bits = 0;
    bool signed8 = false;
    switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8:
        bits = 8;
        break;
    case SF_FORMAT_PCM_S8:
        bits = 8;
        signed8 = true;
        break;
    case SF_FORMAT_PCM_16:
        bits = 16;
        break;
    default:
        return nullptr;
    }
    // The bytes are taken as stored, so big-endian data (RIFX, AIFF) is refused.
    if (bits == 16 && sf_command(file.get(), SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE) {
        return nullptr;
    }
    // The byte count in 64 bits: a file that claims more than an int can hold is refused.
    const int64_t bytes = static_cast<int64_t>(info.frames) * info.channels * (bits / 8);
    // For example, 44100 stereo frames of 16 bits take 44100 * 2 * 2 = 176400 bytes.
    if (bytes < 0 || bytes > INT_MAX) {
        return nullptr;
    }
    // An empty file still gets one byte, so that null keeps meaning failure.
    unsigned char* data =
        static_cast<unsigned char*>(std::calloc(bytes > 0 ? static_cast<size_t>(bytes) : 1, 1));
    if (!data) {
        return nullptr;
    }
    const sf_count_t read = bytes > 0 ? sf_read_raw(file.get(), data, bytes) : 0;
    // A short read is accepted: the reported size is the number of bytes read, not the number the
    // header promised.
    if (read < 0) {
        std::free(data);
        return nullptr;
    }
    if (signed8) {
        // OpenAL's 8-bit formats are unsigned.
        for (sf_count_t i = 0; i < read; ++i) {
            // Flipping the top bit shifts the range by 128: -128 becomes 0, 0 becomes 128 and 127
            // becomes 255.
            data[i] ^= 0x80;
        }
    }
    *outSize = static_cast<int>(read);
    *outFormat = alFormatFor(info.channels, bits);
    *outRate = info.samplerate;
    return data;
}

void* cdLoadConvertedAudioData(const char* path, int* outSize, int* outFormat, int* outRate) {
    if (!path) {
        return nullptr;
    }
    SoundFile file(path);
    if (!file.get()) {
        return nullptr;
    }
    const SF_INFO& info = file.info();
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames < 0) {
        return nullptr;
    }
    const int64_t bytesPerFrame = 2 * static_cast<int64_t>(info.channels);
    // Dividing the limit avoids overflow in the product below. Stereo needs 4 bytes per frame, so
    // at most 536870911 frames pass.
    if (info.frames > INT_MAX / bytesPerFrame) {
        return nullptr;
    }
    const int64_t bytes = info.frames * bytesPerFrame;
    // calloc: a header that claims a long file costs address space, not touched memory, until decoded.
    short* data = static_cast<short*>(std::calloc(bytes > 0 ? static_cast<size_t>(bytes) : 1, 1));
    if (!data) {
        return nullptr;
    }
    // Decode in pieces so that a stream that breaks off stops the read early; the tail stays silent.
    const sf_count_t chunkFrames = 16384;
    sf_count_t done = 0;
    while (done < info.frames) {
        // The last piece is smaller: 40000 frames are read as 16384, 16384 and 7232.
        const sf_count_t want = info.frames - done < chunkFrames ? info.frames - done : chunkFrames;
        // The offset counts samples, not frames, hence the factor of channels.
        const sf_count_t got = sf_readf_short(file.get(), data + done * info.channels, want);
        if (got <= 0) {
            break;
        }
        done += got;
    }
    // A decoder error discards the whole block. A stream that merely ends early keeps its full
    // size, with zeros after the decoded part.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        std::free(data);
        return nullptr;
    }
    *outSize = static_cast<int>(bytes);
    *outFormat = info.channels < 2 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    *outRate = info.samplerate;
    return data;
}

void cdSetMixerOutputRate(double rate) {
    typedef ALvoid (*alcMacOSXMixerOutputRateProcPtr)(const ALdouble value);
    static alcMacOSXMixerOutputRateProcPtr proc = nullptr;
    // A found entry point is kept for later calls; while it is null, each call looks it up again.
    if (!proc) {
        proc = reinterpret_cast<alcMacOSXMixerOutputRateProcPtr>(
            alcGetProcAddress(nullptr, "alcMacOSXMixerOutputRate"));
    }
    if (proc) {
        proc(rate);
    }
}

} // namespace audio
} // namespace engine
