#ifndef TOOLS_NODE_GRAPH_NODEGRAPHWRITER_H
#define TOOLS_NODE_GRAPH_NODEGRAPHWRITER_H

// Writes binary node-graph documents (".ccbi"): the project's own encoder, used by the tests and by
// the tool that makes the sample game's documents. It knows the field encodings and the document
// layout; what goes where is the caller's business, so broken documents are as easy to write as good
// ones.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nodegraph {

// Field encodings: bytes, little-endian floats with a type byte, gamma-coded integers that end on a
// byte boundary, big-endian length-prefixed strings.
class FieldWriter {
public:
    void putByte(uint8_t b) { m_bytes.push_back(b); }
    void putBool(bool b) { putByte(b ? 1 : 0); }
    void putUInt(uint32_t value);
    void putInt(int32_t value);
    // The shortest form: 0, 1, -1 and 0.5 as a type byte, whole numbers as integers, else 4 bytes.
    void putFloat(float value);
    // Always the 4-byte form.
    void putFullFloat(float value);
    void putString(const std::string& text);
    void putRaw(const std::vector<uint8_t>& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }

    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    void putBits(uint64_t value, int count);
    std::vector<uint8_t> m_bytes;
};

enum PropType {
    kPosition = 0,
    kSize,
    kPoint,
    kPointLock,
    kScaleLock,
    kDegrees,
    kInteger,
    kFloat,
    kFloatVar,
    kCheck,
    kSpriteFrame,
    kTexture,
    kByte,
    kColor3,
    kColor4FVar,
    kFlip,
    kBlendFunc,
    kFntFile,
    kText,
    kFontTTF,
    kIntegerLabeled,
    kBlock,
    kAnimation,
    kCCBFile,
    kString,
    kBlockCCControl,
    kFloatScale,
    kFloatXY,
};

struct CallbackKeyframe {
    float time;
    std::string name;
    int target;
};

struct SoundKeyframe {
    float time;
    std::string file;
    float pitch, pan, gain;
};

// One whole document. Names go through name(), which gives their index in the string cache; the
// cache is written in front of the body when bytes() is asked for.
class DocumentWriter : public FieldWriter {
public:
    explicit DocumentWriter(bool scriptControlled = false, uint32_t version = 5)
        : m_scriptControlled(scriptControlled), m_version(version) {}

    bool scriptControlled() const { return m_scriptControlled; }

    // A cached string: its index, the string added to the cache on first use.
    void name(const std::string& text);

    void sequenceCount(uint32_t count) { putUInt(count); }
    void sequence(float duration, const std::string& seqName, uint32_t id, int32_t chainedId,
                  const std::vector<CallbackKeyframe>& callbacks = {},
                  const std::vector<SoundKeyframe>& sounds = {});
    void autoPlay(int32_t id) { putInt(id); }

    // A node record's head (class, controller name when script-controlled, outlet).
    void node(const std::string& className, uint32_t memberType = 0, const std::string& memberName = "",
              const std::string& controller = "");
    // Animated properties: the number of sequences, then per sequence its id and property count.
    void animatedSequences(uint32_t count) { putUInt(count); }
    void animatedSequence(uint32_t seqId, uint32_t propertyCount);
    void animatedProperty(const std::string& propName, uint32_t type, uint32_t keyframes);
    // A keyframe's time and easing (the option only for easings 2 to 7); its value follows.
    void keyframe(float time, uint32_t easing, float option = 0.0f);
    // The properties block: the two counts, then each property's head; its value follows.
    void properties(uint32_t regular, uint32_t extra = 0);
    void property(uint32_t type, const std::string& propName, uint8_t platform = 0);
    void children(uint32_t count) { putUInt(count); }

    // The document: header, string cache, then everything written so far.
    std::vector<uint8_t> bytes() const;
    // Written to a file; false when it cannot be written.
    bool save(const std::string& path) const;

private:
    bool m_scriptControlled;
    uint32_t m_version;
    std::vector<std::string> m_cache;
    std::map<std::string, uint32_t> m_indices;
};

} // namespace nodegraph

#endif
