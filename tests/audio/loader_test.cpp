/*
 * Writes sound files, both valid and damaged, into a temporary folder, reads them back through the
 * loader functions and checks the sample block, its size, OpenAL format and rate. The tests hold
 * the loaders to one contract: success returns an allocated block that the caller frees and fills
 * in all three outputs, while failure returns null and leaves the outputs as they were. Some tests
 * call the WAV reader directly; the others go through the entry point that picks a reader by file
 * extension.
 */
#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "support/audio_test_support.h"
#include "audio/platform/CDOpenALSupport.h"

using namespace engine::audio;
using audiotest::TempDir;

namespace {

// Negative, so it cannot be a real size, format or rate. An output still holding it was not
// written.
constexpr int kUntouched = -12345;

// Owns one loaded block and frees it with std::free, which also accepts the null of a failed load.
// Use a new object for each load: a second load into the same one would lose the first block, and
// a copy would free it twice.
struct Loaded {
    void* data = nullptr;
    int size = kUntouched;
    int format = kUntouched;
    int rate = kUntouched;
    ~Loaded() { std::free(data); }
};

// Lets load() run either the plain WAV reader or the dispatching loader, which share this
// signature.
typedef void* (*Loader)(const char*, int*, int*, int*);

void load(Loader loader, const std::string& path, Loaded* out) {
    out->data = loader(path.c_str(), &out->size, &out->format, &out->rate);
}

// Overwrites four bytes in place, lowest first whatever the host's byte order, so b must already
// reach at + 4. For example, 0x7FFFFFF0 becomes F0 FF FF 7F.
void putLE32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

void putLE16(std::vector<unsigned char>& b, size_t at, uint16_t v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

// A canonical 44-byte-header WAV of 16-bit mono PCM with n data bytes.
std::vector<unsigned char> handMadeWav(uint32_t dataBytes, uint16_t channels = 1, uint32_t rate = 8000,
                                       uint16_t bits = 16) {
    std::vector<unsigned char> b(44 + dataBytes, 0);
    std::memcpy(&b[0], "RIFF", 4);
    // The RIFF size leaves out its own eight leading bytes: with 100 data bytes the file has 144
    // and this field says 136.
    putLE32(b, 4, 36 + dataBytes);
    std::memcpy(&b[8], "WAVEfmt ", 8);
    putLE32(b, 16, 16);
    putLE16(b, 20, 1);
    putLE16(b, 22, channels);
    putLE32(b, 24, rate);
    // The defaults give 8000 * 1 * 2 = 16000 bytes per second. The division drops fractions, so 13
    // bits count as one byte, and zero channels or a zero rate give 0.
    putLE32(b, 28, rate * channels * (bits / 8));
    putLE16(b, 32, static_cast<uint16_t>(channels * (bits / 8)));
    putLE16(b, 34, bits);
    std::memcpy(&b[36], "data", 4);
    putLE32(b, 40, dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i) {
        // A pattern that wraps at 256 (0, 37, 74, and 3 at i = 7), so the data is neither silent
        // nor constant.
        b[44 + i] = static_cast<unsigned char>(i * 37);
    }
    return b;
}

} // namespace

TEST(AudioLoader, WavReaderTakesLittleEndianPcmAsStored) {
    TempDir dir;
    struct Case {
        const char* name;
        int format;
        int channels;
        int rate;
        int frames;
        int alFormat;
        int bytesPerFrame;
    } cases[] = {
        {"m8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 22050, 1000, AL_FORMAT_MONO8, 1},
        {"s8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 11025, 777, AL_FORMAT_STEREO8, 2},
        {"m16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 500, AL_FORMAT_MONO16, 2},
        {"s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 4410, AL_FORMAT_STEREO16, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(audiotest::writeSound(path, c.format, c.channels, c.rate, c.frames));
        Loaded l;
        load(cdLoadWavData, path, &l);
        ASSERT_NE(l.data, nullptr);
        EXPECT_EQ(l.format, c.alFormat);
        // The size must be exact, without padding: 777 stereo 8-bit frames give 1554 bytes, 4410
        // stereo 16-bit frames give 17640.
        EXPECT_EQ(l.size, c.frames * c.bytesPerFrame);
        EXPECT_EQ(l.rate, c.rate);
    }

    // The 16-bit bytes are the file's own: compare with the samples written.
    const std::string path = dir.file("m16.wav");
    // m16.wav is still in the folder from the loop above. It is loaded again because the loop's
    // block was freed at the end of its pass.
    Loaded l;
    load(cdLoadWavData, path, &l);
    ASSERT_NE(l.data, nullptr);
    // The same frame count, channels and rate as the m16.wav row, so the sine matches the one
    // written and all 1000 bytes can be compared.
    const std::vector<short> expected = audiotest::sine(500, 1, 8000);
    EXPECT_EQ(std::memcmp(l.data, expected.data(), expected.size() * sizeof(short)), 0);
}

// The rows cover sample types outside the four basic OpenAL formats, big-endian data, a third
// channel, and other containers, one of them named .wav. The reader is called directly, so it has
// to judge by content and not by name.
TEST(AudioLoader, WavReaderRefusesWhatItCannotTakeAsStored) {
    TempDir dir;
    struct Case {
        const char* name;
        int format;
        int channels;
    } cases[] = {
        {"24bit.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1},
        {"bigendian.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 1},
        {"bigendian.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1},
        {"three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3},
        {"flac.wav", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(audiotest::writeSound(path, c.format, c.channels, 8000, 400));
        Loaded l;
        load(cdLoadWavData, path, &l);
        EXPECT_EQ(l.data, nullptr);
        // A refusal must be decided before any output is written, so that callers never see
        // half-filled results.
        EXPECT_EQ(l.size, kUntouched);
        EXPECT_EQ(l.format, kUntouched);
        EXPECT_EQ(l.rate, kUntouched);
    }
}

TEST(AudioLoader, DispatchByExtensionIgnoresCase) {
    // An 8-bit WAV tells the readers apart: the WAV reader keeps 8 bits, the converter gives 16.
    TempDir dir;
    const std::string source = dir.file("source.wav");
    ASSERT_TRUE(audiotest::writeSound(source, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, 300));
    // The same bytes are stored under each name, so a difference in the result can only come from
    // the name.
    const std::vector<unsigned char> bytes = audiotest::readBytes(source);
    struct Case {
        const char* name;
        int alFormat;
        int size;
    } cases[] = {
        {"upper.WAV", AL_FORMAT_MONO8, 300},   {"mixed.WaV", AL_FORMAT_MONO8, 300},
        {"noextension", AL_FORMAT_MONO8, 300}, {"dir.d/noext", AL_FORMAT_MONO8, 300},
        {"sound.caf", AL_FORMAT_MONO16, 600},  {"sound.mp3", AL_FORMAT_MONO16, 600},
        {"sound.ogg", AL_FORMAT_MONO16, 600},
    };
    // The folder's dot must not be taken for an extension: "dir.d/noext" has none and goes to the
    // WAV reader like "noextension".
    ASSERT_EQ(system(("mkdir -p '" + dir.file("dir.d") + "'").c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        audiotest::writeBytes(path, bytes);
        Loaded l;
        load(cdLoadAudioData, path, &l);
        ASSERT_NE(l.data, nullptr);
        EXPECT_EQ(l.format, c.alFormat);
        // 300 mono frames take 300 bytes when kept at 8 bits and 600 after conversion to 16. The
        // .mp3 and .ogg rows also show that the converter recognises the WAV content despite the
        // name.
        EXPECT_EQ(l.size, c.size);
        EXPECT_EQ(l.rate, 8000);
    }
}

TEST(AudioLoader, ConvertingReaderDecodesCompressedFormatsTo16Bit) {
    TempDir dir;
    struct Case {
        const char* name;
        int format;
        int channels;
        int rate;
        int frames;
        bool exactLength;
    } cases[] = {
        {"a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 44100, true},
        {"a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 22050, 5000, true},
        {"a.flac24", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 48000, 4800, true},
        // MP3 frames carry encoder delay and padding, so the length is only close.
        {"a.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 44100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(audiotest::writeSound(path, c.format, c.channels, c.rate, c.frames));
        Loaded l;
        load(cdLoadAudioData, path, &l);
        ASSERT_NE(l.data, nullptr);
        EXPECT_EQ(l.format, c.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16);
        EXPECT_EQ(l.rate, c.rate);
        // The converter gives 16-bit samples whatever the source depth, so the 24-bit FLAC also
        // comes to 2 * 2 = 4 bytes per frame.
        const int bytesPerFrame = 2 * c.channels;
        if (c.exactLength) {
            EXPECT_EQ(l.size, bytesPerFrame * c.frames);
        } else {
            EXPECT_EQ(l.size % bytesPerFrame, 0);
            EXPECT_GE(l.size, bytesPerFrame * c.frames);
            // MP3 may add up to 5000 extra frames, but it must not lose any and must end on a
            // whole frame.
            EXPECT_LT(l.size, bytesPerFrame * (c.frames + 5000));
        }
        // A loud sine decodes to loud samples.
        const short* pcm = static_cast<const short*>(l.data);
        int peak = 0;
        // Half the byte count is the number of samples over all channels.
        for (int i = 0; i < l.size / 2; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
        }
        // About half of full scale, which leaves room for lossy codecs while catching silence or
        // wrongly scaled output.
        EXPECT_GT(peak, 16000);
    }
}

TEST(AudioLoader, ConvertingReaderRefusesMoreThanTwoChannels) {
    TempDir dir;
    const std::string path = dir.file("surround.flac");
    ASSERT_TRUE(audiotest::writeSound(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 6, 44100, 1000));
    Loaded l;
    // The .flac extension leads to the converting reader, which could decode six channels but has
    // no mono or stereo format to report for them.
    load(cdLoadAudioData, path, &l);
    EXPECT_EQ(l.data, nullptr);
    EXPECT_EQ(l.size, kUntouched);
}

// Starts from valid files, damages copies in many ways and loads each. Most rows may either load
// or fail, as long as the result is consistent; the few with a fixed outcome are checked after the
// loop.
TEST(AudioLoader, MalformedAndTruncatedFilesNeverCrash) {
    TempDir dir;
    // Valid files to cut and damage.
    const std::string wav = dir.file("ok.wav");
    const std::string ogg = dir.file("ok.ogg");
    const std::string flac = dir.file("ok.flac");
    const std::string mp3 = dir.file("ok.mp3");
    ASSERT_TRUE(audiotest::writeWav16(wav, 2, 22050, 2000));
    ASSERT_TRUE(audiotest::writeSound(ogg, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050, 22050));
    ASSERT_TRUE(audiotest::writeSound(flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 22050, 22050));
    ASSERT_TRUE(audiotest::writeSound(mp3, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 22050, 22050));
    const std::vector<unsigned char> wavBytes = audiotest::readBytes(wav);
    const std::vector<unsigned char> oggBytes = audiotest::readBytes(ogg);
    const std::vector<unsigned char> flacBytes = audiotest::readBytes(flac);
    const std::vector<unsigned char> mp3Bytes = audiotest::readBytes(mp3);

    // The min keeps the end iterator within the vector when n exceeds the file's length.
    auto cut = [](const std::vector<unsigned char>& b, size_t n) {
        return std::vector<unsigned char>(b.begin(), b.begin() + std::min(n, b.size()));
    };
    std::vector<unsigned char> garbage(4096);
    for (size_t i = 0; i < garbage.size(); ++i) {
        // Scrambled but computed from the index, so each run gets the same bytes and a failure can
        // be repeated.
        garbage[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    }
    std::vector<unsigned char> hugeData = handMadeWav(100);
    // Offset 40 is the data chunk's size and offset 4 the RIFF size. Both now claim about 2 GB or
    // more while only 100 data bytes follow, so a reader must not allocate or read by the claim
    // alone.
    putLE32(hugeData, 40, 0x7FFFFFF0u);
    putLE32(hugeData, 4, 0xFFFFFFF0u);
    std::vector<unsigned char> noChannels = handMadeWav(100, 0);
    std::vector<unsigned char> noRate = handMadeWav(100, 1, 0);
    std::vector<unsigned char> oddBits = handMadeWav(100, 1, 8000, 13);
    std::vector<unsigned char> hugeFmt = handMadeWav(100);
    // The size of the format chunk. Read as a signed 32-bit number it is -256, so skipping by it
    // could move backwards or past the end.
    putLE32(hugeFmt, 16, 0xFFFFFF00u);
    // 16-bit stereo frames take 4 bytes, so 101 bytes hold 25 whole frames and one byte over.
    std::vector<unsigned char> oddStereo = handMadeWav(101, 2);
    // FLAC STREAMINFO claiming 2^36 - 1 samples.
    std::vector<unsigned char> flacHuge = flacBytes;
    ASSERT_GT(flacHuge.size(), 26u);
    // The 36-bit sample count occupies the low half of byte 21 and bytes 22 to 25. The OR keeps
    // the upper half of byte 21, which belongs to the sample depth.
    flacHuge[21] |= 0x0F;
    for (int i = 22; i < 26; ++i) {
        flacHuge[i] = 0xFF;
    }
    std::vector<unsigned char> oggDamaged = oggBytes;
    // The first third stays whole, so the damage begins further into the stream and not at its
    // signature.
    for (size_t i = oggDamaged.size() / 3; i < oggDamaged.size(); i += 7) {
        oggDamaged[i] ^= 0x5A;
    }
    std::vector<unsigned char> flacDamaged = flacBytes;
    // STREAMINFO ends at byte 42, so starting at 200 leaves the stream's basic description intact.
    for (size_t i = 200; i < flacDamaged.size(); i += 5) {
        flacDamaged[i] ^= 0xA5;
    }
    // An ID3 size has 7 useful bits per byte, so four times 0x7F claims 2^28 - 1 bytes of tag in a
    // file of only ten.
    std::vector<unsigned char> id3Only = {'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"empty.wav", {}},
        {"empty.ogg", {}},
        {"riff-only.wav", {'R', 'I', 'F', 'F'}},
        {"header-cut.wav", cut(wavBytes, 30)},
        {"header-whole-no-data.wav", cut(wavBytes, 44)},
        {"data-cut.wav", cut(wavBytes, wavBytes.size() / 2 + 1)},
        {"huge-data-claim.wav", hugeData},
        {"no-channels.wav", noChannels},
        {"no-rate.wav", noRate},
        {"odd-bits.wav", oddBits},
        {"huge-fmt.wav", hugeFmt},
        {"odd-stereo.wav", oddStereo},
        {"garbage.wav", garbage},
        {"garbage.ogg", garbage},
        {"garbage.mp3", garbage},
        {"garbage", garbage},
        {"ogg-cut.ogg", cut(oggBytes, oggBytes.size() / 2)},
        {"ogg-head.ogg", cut(oggBytes, 60)},
        {"ogg-damaged.ogg", oggDamaged},
        {"flac-cut.flac", cut(flacBytes, flacBytes.size() / 2)},
        {"flac-head.flac", cut(flacBytes, 20)},
        {"flac-huge.flac", flacHuge},
        {"flac-damaged.flac", flacDamaged},
        {"mp3-cut.mp3", cut(mp3Bytes, mp3Bytes.size() / 3)},
        {"id3-only.mp3", id3Only},
        {"wav-as-ogg.ogg", cut(wavBytes, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        audiotest::writeBytes(path, c.bytes);
        Loaded l;
        load(cdLoadAudioData, path, &l);
        if (l.data) {
            // Whatever loads is a consistent block.
            EXPECT_GE(l.size, 0);
            EXPECT_GT(l.rate, 0);
            EXPECT_TRUE(l.format == AL_FORMAT_MONO8 || l.format == AL_FORMAT_MONO16 ||
                        l.format == AL_FORMAT_STEREO8 || l.format == AL_FORMAT_STEREO16);
            if (l.format == AL_FORMAT_STEREO16) {
                // Stereo 16-bit data must end on a whole frame: of the 101 bytes in odd-stereo.wav
                // at most 100 may be reported.
                EXPECT_EQ(l.size % 4, 0);
            }
        } else {
            // Failing late, after part of the file was accepted, must still leave the outputs
            // alone.
            EXPECT_EQ(l.size, kUntouched);
            EXPECT_EQ(l.format, kUntouched);
            EXPECT_EQ(l.rate, kUntouched);
        }
    }

    // Specific outcomes: the empty file, the bare header and the huge claims give nothing, and the
    // cut WAV gives only the bytes that are there.
    Loaded empty, huge, cutWav;
    load(cdLoadAudioData, dir.file("empty.wav"), &empty);
    EXPECT_EQ(empty.data, nullptr);
    load(cdLoadAudioData, dir.file("flac-huge.flac"), &huge);
    EXPECT_EQ(huge.data, nullptr);
    load(cdLoadAudioData, dir.file("data-cut.wav"), &cutWav);
    if (cutWav.data) {
        // The file was cut to half its length plus one byte, and 44 of those are header. The full
        // file would hold 2000 * 4 = 8000 data bytes, so a size taken from the header would exceed
        // this limit.
        EXPECT_LE(cutWav.size, static_cast<int>(wavBytes.size() / 2 + 1 - 44));
    }
    Loaded hugeWav;
    load(cdLoadAudioData, dir.file("huge-data-claim.wav"), &hugeWav);
    if (hugeWav.data) {
        // Only 100 data bytes exist, whatever the header claims.
        EXPECT_LE(hugeWav.size, 100);
    }
}

TEST(AudioLoader, MissingFilesAndNullPathGiveNothing) {
    TempDir dir;
    Loaded a, b, c;
    load(cdLoadAudioData, dir.file("missing.wav"), &a);
    load(cdLoadAudioData, dir.file("missing.ogg"), &b);
    // Passes the folder itself: on Linux a directory can be opened for reading, but reading from
    // it fails, so a successful open is not enough.
    load(cdLoadAudioData, dir.path(), &c);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(c.data, nullptr);
    // Calls the loader without load(), which takes a std::string and so cannot pass on a null
    // path.
    int size = kUntouched, format = kUntouched, rate = kUntouched;
    EXPECT_EQ(cdLoadAudioData(nullptr, &size, &format, &rate), nullptr);
    EXPECT_EQ(size, kUntouched);
}

TEST(AudioLoader, MixerOutputRateIsANoOpWithoutTheExtension) {
    // OpenAL Soft has no such entry point; the call must simply do nothing, repeatedly.
    cdSetMixerOutputRate(22050.0);
    cdSetMixerOutputRate(44100.0);
    SUCCEED();
}
