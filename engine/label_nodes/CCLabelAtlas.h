#ifndef ENGINE_LABEL_NODES_CCLABELATLAS_H
#define ENGINE_LABEL_NODES_CCLABELATLAS_H

#include <string>

#include "base_nodes/CCAtlasNode.h"
#include "label_nodes/CCLabelProtocol.h"

namespace engine {

class CCTexture2D;

// Text from a character map: an image of equal cells laid out row by row from a start character. Each
// byte of the text is one quad cut from its cell; the quads sit side by side on one line. Main thread only.
class CCLabelAtlas : public CCAtlasNode, public CCLabelProtocol {
public:
    CCLabelAtlas();
    ~CCLabelAtlas() override;

    // Autoreleased, or null (image that does not load, cells that do not fit it).
    static CCLabelAtlas* create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                unsigned int itemHeight, unsigned int startCharMap);
    // From a configuration property list ("textureFilename", "itemWidth", "itemHeight", "firstChar");
    // null when it cannot be read or lacks one of the four keys.
    static CCLabelAtlas* create(const char* string, const char* fntFile);

    bool initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                        unsigned int itemHeight, unsigned int startCharMap);
    bool initWithString(const char* string, CCTexture2D* texture, unsigned int itemWidth,
                        unsigned int itemHeight, unsigned int startCharMap);
    bool initWithFntFile(const char* string, const char* fntFile);

    void updateAtlasValues() override;

    // One cell per byte; null counts as "".
    void setString(const char* label) override;
    const char* getString() override { return m_sString.c_str(); }

    unsigned char getStartCharMap() const { return m_uMapStartChar; }

protected:
    std::string m_sString;
    unsigned char m_uMapStartChar = 0;
};

} // namespace engine

#endif
