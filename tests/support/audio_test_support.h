#ifndef TESTS_SUPPORT_AUDIO_TEST_SUPPORT_H
#define TESTS_SUPPORT_AUDIO_TEST_SUPPORT_H

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace audiotest {

// A fresh folder under the temporary folder, removed with its files at the end of the test.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/wm_audio_XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) {
            path_ = buf.data();
        }
    }
    ~TempDir() {
        if (!path_.empty()) {
            std::string cmd = "rm -rf '" + path_ + "'";
            if (std::system(cmd.c_str()) != 0) {
                // Nothing more to do in a test's clean-up.
            }
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Interleaved 16-bit sine frames at 0.8 of full scale.
inline std::vector<short> sine(int frames, int channels, int rate, double hz = 440.0) {
    std::vector<short> pcm(static_cast<size_t>(frames) * channels);
    for (int f = 0; f < frames; ++f) {
        const short v = static_cast<short>(std::lround(26000.0 * std::sin(2.0 * M_PI * hz * f / rate)));
        for (int c = 0; c < channels; ++c) {
            pcm[static_cast<size_t>(f) * channels + c] = v;
        }
    }
    return pcm;
}

// Writes a sine of the given length with libsndfile in the given format; false when the format
// cannot be written.
inline bool writeSound(const std::string& path, int format, int channels, int rate, int frames) {
    SF_INFO info = {};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    if (!sf_format_check(&info)) {
        return false;
    }
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        return false;
    }
    std::vector<short> pcm = sine(frames, channels, rate);
    const sf_count_t written = sf_writef_short(f, pcm.data(), frames);
    sf_close(f);
    return written == frames;
}

inline bool writeWav16(const std::string& path, int channels, int rate, int frames) {
    return writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, rate, frames);
}

inline std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Polls a condition, sleeping between tries, at most `tries` times; true as soon as it holds.
inline bool pollUntil(const std::function<bool()>& condition, int tries = 500,
                      std::chrono::milliseconds pause = std::chrono::milliseconds(10)) {
    for (int i = 0; i < tries; ++i) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(pause);
    }
    return condition();
}

} // namespace audiotest

#endif
