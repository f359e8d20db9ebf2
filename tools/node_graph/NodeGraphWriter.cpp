/*
 * Encodes node-graph documents into a byte buffer, field by field in the order of the calls.
 * FieldWriter turns single values into bytes; DocumentWriter builds records from them and replaces
 * names with indices into a string cache that grows as the body is written. The cache must precede
 * the body in the output, so the header is put together only when bytes() is called. Counts are
 * written as given and not checked against what follows, so callers must keep the two in step.
 */
#include "NodeGraphWriter.h"

#include <cmath>
#include <cstring>
#include <fstream>

namespace nodegraph {

namespace {

// Bits least significant first within a byte, as the reader takes them.
class BitPacker {
public:
    explicit BitPacker(std::vector<uint8_t>& out) : m_out(out) {}
    void put(bool bit) {
        if (m_bit == 0)
            m_out.push_back(0);
        if (bit)
            m_out.back() |= static_cast<uint8_t>(1u << m_bit);
        m_bit = (m_bit + 1) % 8;
    }

private:
    std::vector<uint8_t>& m_out;
    int m_bit = 0;
};

// Each call starts a fresh BitPacker, so a number begins on a new byte and the unused high bits of
// its last byte stay zero. For v = 5, n is 2 and the bits 0, 0, 1, 0, 1 give the single byte 0x14.
void putGamma(std::vector<uint8_t>& out, uint64_t v) {
    // v >= 1: n zeros, then v's n + 1 bits from the top (the leading one first).
    int n = 63;
    while (!(v >> n))
        --n;
    BitPacker bits(out);
    for (int i = 0; i < n; ++i)
        bits.put(false);
    for (int i = n; i >= 0; --i)
        bits.put((v >> i) & 1);
}

} // namespace

void FieldWriter::putUInt(uint32_t value) {
    // Gamma codes cannot hold 0, hence the + 1; widening first keeps 0xFFFFFFFF from wrapping to
    // 0.
    putGamma(m_bytes, static_cast<uint64_t>(value) + 1);
}

void FieldWriter::putInt(int32_t value) {
    // 0, -1, 1, -2, 2 ... become 1, 2, 3, 4, 5 ...
    const int64_t v = value;
    // Positive values take the odd codes from 3 up and negative ones the even codes, so 3 becomes
    // 7 and -3 becomes 6; zero takes 1. Negating in 64 bits keeps INT32_MIN in range.
    putGamma(m_bytes,
             v > 0 ? static_cast<uint64_t>(v) * 2 + 1 : static_cast<uint64_t>(-v) * 2 + (v == 0 ? 1 : 0));
}

void FieldWriter::putFloat(float value) {
    if (value == 0.0f && !std::signbit(value)) {
        putByte(0);
    } else if (value == 1.0f) {
        putByte(1);
    } else if (value == -1.0f) {
        putByte(2);
    } else if (value == 0.5f) {
        // The range tests must come before the cast, since converting an out-of-range float to
        // int32_t is undefined. NaN fails them and falls through to the full form.
        putByte(3);
    } else if (value > -1e9f && value < 1e9f && value == static_cast<float>(static_cast<int32_t>(value))) {
        putByte(4);
        putInt(static_cast<int32_t>(value));
    } else {
        putFullFloat(value);
    }
}

void FieldWriter::putFullFloat(float value) {
    putByte(5);
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int i = 0; i < 4; ++i)
        putByte(static_cast<uint8_t>(bits >> (8 * i)));
}

void FieldWriter::putString(const std::string& text) {
    putByte(static_cast<uint8_t>(text.size() >> 8));
    putByte(static_cast<uint8_t>(text.size() & 0xFF));
    putRaw(std::vector<uint8_t>(text.begin(), text.end()));
}

void DocumentWriter::name(const std::string& text) {
    auto found = m_indices.find(text);
    if (found == m_indices.end()) {
        // The cache size before the push is the new string's index, so the map entry has to be
        // made first.
        found = m_indices.emplace(text, static_cast<uint32_t>(m_cache.size())).first;
        m_cache.push_back(text);
    }
    putUInt(found->second);
}

void DocumentWriter::sequence(float duration, const std::string& seqName, uint32_t id, int32_t chainedId,
                              const std::vector<CallbackKeyframe>& callbacks,
                              const std::vector<SoundKeyframe>& sounds) {
    putFloat(duration);
    name(seqName);
    putUInt(id);
    putInt(chainedId);
    putUInt(static_cast<uint32_t>(callbacks.size()));
    for (const CallbackKeyframe& kf : callbacks) {
        putFloat(kf.time);
        name(kf.name);
        putUInt(static_cast<uint32_t>(kf.target));
    }
    putUInt(static_cast<uint32_t>(sounds.size()));
    for (const SoundKeyframe& kf : sounds) {
        putFloat(kf.time);
        name(kf.file);
        putFloat(kf.pitch);
        putFloat(kf.pan);
        putFloat(kf.gain);
    }
}

void DocumentWriter::node(const std::string& className, uint32_t memberType, const std::string& memberName,
                          const std::string& controller) {
    name(className);
    if (m_scriptControlled)
        name(controller);
    putUInt(memberType);
    // With a memberType of 0 the name is neither written nor added to the cache.
    if (memberType != 0)
        name(memberName);
}

void DocumentWriter::animatedSequence(uint32_t seqId, uint32_t propertyCount) {
    putUInt(seqId);
    putUInt(propertyCount);
}

void DocumentWriter::animatedProperty(const std::string& propName, uint32_t type, uint32_t keyframes) {
    name(propName);
    putUInt(type);
    putUInt(keyframes);
}

void DocumentWriter::keyframe(float time, uint32_t easing, float option) {
    putFloat(time);
    putUInt(easing);
    if (easing >= 2 && easing <= 7)
        putFloat(option);
}

void DocumentWriter::properties(uint32_t regular, uint32_t extra) {
    putUInt(regular);
    putUInt(extra);
}

void DocumentWriter::property(uint32_t type, const std::string& propName, uint8_t platform) {
    putUInt(type);
    name(propName);
    putByte(platform);
}

std::vector<uint8_t> DocumentWriter::bytes() const {
    FieldWriter head;
    for (uint8_t b : {'i', 'b', 'c', 'c'})
        head.putByte(b);
    head.putUInt(m_version);
    head.putBool(m_scriptControlled);
    head.putUInt(static_cast<uint32_t>(m_cache.size()));
    for (const std::string& text : m_cache)
        head.putString(text);
    std::vector<uint8_t> out = head.bytes();
    // The qualified call fetches the body buffer; a plain bytes() would call this method again
    // without end.
    out.insert(out.end(), FieldWriter::bytes().begin(), FieldWriter::bytes().end());
    return out;
}

bool DocumentWriter::save(const std::string& path) const {
    const std::vector<uint8_t> data = bytes();
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(file);
}

} // namespace nodegraph
