#ifndef AUDIO_PLATFORM_CDOPENALSUPPORT_H
#define AUDIO_PLATFORM_CDOPENALSUPPORT_H

// Sound file decoding into blocks that OpenAL buffers take, and the mixer output rate.

namespace engine {
namespace audio {

// Each loader returns a new block of interleaved PCM samples (release with std::free) or null. The
// out-parameters (bytes, OpenAL format, samples per second) are written only on success. Blocks
// larger than INT_MAX bytes are refused.

// Picks the reader by the path's extension: "wav" (any case) or none reads with cdLoadWavData,
// anything else with cdLoadConvertedAudioData.
void* cdLoadAudioData(const char* path, int* outSize, int* outFormat, int* outRate);

// Little-endian linear PCM only, 8 or 16 bits, 1 or 2 channels; the data is taken as stored.
void* cdLoadWavData(const char* path, int* outSize, int* outFormat, int* outRate);

// Any format the decoder reads (Ogg Vorbis, FLAC, MP3, WAV, ...), 1 or 2 channels, converted to 16 bits.
void* cdLoadConvertedAudioData(const char* path, int* outSize, int* outFormat, int* outRate);

// Sets the mixer output rate through the "alcMacOSXMixerOutputRate" entry point where the OpenAL
// library has it; OpenAL Soft does not, so the device keeps its own rate.
void cdSetMixerOutputRate(double rate);

} // namespace audio
} // namespace engine

#endif
