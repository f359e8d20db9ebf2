#ifndef ENGINE_TILEMAP_PARALLAX_NODES_CCTMXXMLPARSER_H
#define ENGINE_TILEMAP_PARALLAX_NODES_CCTMXXMLPARSER_H

#include <string>

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "platform/CCSAXParser.h"

namespace engine {

class CCArray;
class CCDictionary;
class CCString;

enum {
    CCTMXOrientationOrtho = 0,
    CCTMXOrientationHex = 1,
    CCTMXOrientationIso = 2,
};

// Flag word of the layer data being read.
enum {
    TMXLayerAttribNone = 1 << 0,
    TMXLayerAttribBase64 = 1 << 1,
    TMXLayerAttribGzip = 1 << 2,
    TMXLayerAttribZlib = 1 << 3,
};

// Which element the next "property" belongs to.
enum {
    TMXPropertyNone = 0,
    TMXPropertyMap = 1,
    TMXPropertyLayer = 2,
    TMXPropertyObjectGroup = 3,
    TMXPropertyObject = 4,
    TMXPropertyTile = 5,
};

// The top three bits of a tile id flip the tile; the rest is the id proper. Unsigned, so that bit 31
// reaches scripts as a positive number.
enum : unsigned int {
    kCCTMXTileHorizontalFlag = 0x80000000u,
    kCCTMXTileVerticalFlag = 0x40000000u,
    kCCTMXTileDiagonalFlag = 0x20000000u,
    kCCFlipedAll = kCCTMXTileHorizontalFlag | kCCTMXTileVerticalFlag | kCCTMXTileDiagonalFlag,
    kCCFlippedMask = ~kCCFlipedAll & 0xFFFFFFFFu,
};

// One tile layer of a document: its size, flags and the decoded tile ids (width x height, row by row
// from the top row; a malloc'd block freed here while ownTiles is set).
class CCTMXLayerInfo : public CCObject {
public:
    CCTMXLayerInfo();
    ~CCTMXLayerInfo() override;

    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);

    std::string m_sName;
    CCSize m_tLayerSize;
    unsigned int* m_pTiles = nullptr;
    bool m_bVisible = true;
    unsigned char m_cOpacity = 255;
    bool m_bOwnTiles = true;
    unsigned int m_uMinGID = 100000;
    unsigned int m_uMaxGID = 0;
    CCPoint m_tOffset;

private:
    CCDictionary* m_pProperties = nullptr;
};

// One tile sheet: where its tiles are in the image and which ids it owns.
class CCTMXTilesetInfo : public CCObject {
public:
    // The tile's rectangle in the image, in pixels, y growing downward; the flip bits are ignored.
    CCRect rectForGID(unsigned int gid);

    std::string m_sName;
    unsigned int m_uFirstGid = 0;
    CCSize m_tTileSize;
    unsigned int m_uSpacing = 0;
    unsigned int m_uMargin = 0;
    std::string m_sSourceImage;
    CCSize m_tImageSize;
};

// An object layer: objects are dictionaries of string values ("name", "type", "x", "y", ... and
// "points" / "polylinePoints" arrays of point dictionaries).
class CCTMXObjectGroup : public CCObject {
public:
    CCTMXObjectGroup();
    ~CCTMXObjectGroup() override;

    const char* getGroupName() { return m_sGroupName.c_str(); }
    void setGroupName(const char* groupName) { m_sGroupName = groupName ? groupName : ""; }

    // The group property (a CCString), or null.
    CCString* propertyNamed(const char* propertyName);
    // The first object whose "name" is exactly the name, or null.
    CCDictionary* objectNamed(const char* objectName);

    virtual const CCPoint& getPositionOffset() { return m_tPositionOffset; }
    virtual void setPositionOffset(const CCPoint& offset) { m_tPositionOffset = offset; }
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);
    virtual CCArray* getObjects() { return m_pObjects; }
    virtual void setObjects(CCArray* objects);

private:
    CCPoint m_tPositionOffset;
    CCDictionary* m_pProperties = nullptr;
    CCArray* m_pObjects = nullptr;
    std::string m_sGroupName;
};

// Reads a TMX document (and the external tileset files it names) into layer, tileset and object-group
// descriptions. A document whose layer data is missing, of the wrong size, not decodable or too large
// fails to load with a log line.
class CCTMXMapInfo : public CCObject, public CCSAXDelegator {
public:
    CCTMXMapInfo();
    ~CCTMXMapInfo() override;

    // Autoreleased, or null when the document cannot be read.
    static CCTMXMapInfo* formatWithTMXFile(const char* tmxFile);
    // Map text with the folder its tileset files and images are found in.
    static CCTMXMapInfo* formatWithXML(const char* tmxString, const char* resourcePath);

    bool initMapInfo(const char* tmxFile, const char* resourcePath);
    bool parseXMLFile(const char* xmlFilename);
    bool parseXMLString(const char* xmlString);

    CCDictionary* getTileProperties() { return m_pTileProperties; }
    void setTileProperties(CCDictionary* tileProperties);
    const char* getTMXFileName() { return m_sTMXFileName.c_str(); }
    void setTMXFileName(const char* fileName) { m_sTMXFileName = fileName ? fileName : ""; }
    const char* getCurrentString() { return m_sCurrentString.c_str(); }
    void setCurrentString(const char* currentString) {
        m_sCurrentString = currentString ? currentString : "";
    }

    virtual int getOrientation() { return m_nOrientation; }
    virtual void setOrientation(int orientation) { m_nOrientation = orientation; }
    virtual const CCSize& getMapSize() { return m_tMapSize; }
    virtual void setMapSize(const CCSize& size) { m_tMapSize = size; }
    virtual const CCSize& getTileSize() { return m_tTileSize; }
    virtual void setTileSize(const CCSize& size) { m_tTileSize = size; }
    virtual CCArray* getLayers() { return m_pLayers; }
    virtual void setLayers(CCArray* layers);
    virtual CCArray* getTilesets() { return m_pTilesets; }
    virtual void setTilesets(CCArray* tilesets);
    virtual CCArray* getObjectGroups() { return m_pObjectGroups; }
    virtual void setObjectGroups(CCArray* groups);
    virtual int getParentElement() { return m_nParentElement; }
    virtual void setParentElement(int element) { m_nParentElement = element; }
    virtual unsigned int getParentGID() { return m_uParentGID; }
    virtual void setParentGID(unsigned int gid) { m_uParentGID = gid; }
    virtual int getLayerAttribs() { return m_nLayerAttribs; }
    virtual void setLayerAttribs(int attribs) { m_nLayerAttribs = attribs; }
    virtual bool getStoringCharacters() { return m_bStoringCharacters; }
    virtual void setStoringCharacters(bool storing) { m_bStoringCharacters = storing; }
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);

    // SAX events. atts: name, value, ..., null.
    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* ch, int len) override;

private:
    void startTileset(const char** atts);
    void startLayer(const char** atts);
    void startObject(const char** atts);
    void startData(const char** atts);
    void startProperty(const char** atts);
    void addPoints(const char* pointsKey, const char** atts);
    void endData();
    void endLayer();
    // Marks the document as failed; the reason is logged once.
    void fail(const std::string& reason);
    // The folder an external file or image named by the document is relative to, as a referring file.
    std::string referringFile() const;
    // The path of a tileset's image (see startElement).
    std::string imagePath(const char* source) const;

    int m_nOrientation = CCTMXOrientationOrtho;
    CCSize m_tMapSize;
    CCSize m_tTileSize;
    CCArray* m_pLayers = nullptr;
    CCArray* m_pTilesets = nullptr;
    CCArray* m_pObjectGroups = nullptr;
    int m_nParentElement = TMXPropertyNone;
    unsigned int m_uParentGID = 0;
    int m_nLayerAttribs = TMXLayerAttribNone;
    bool m_bStoringCharacters = false;
    CCDictionary* m_pProperties = nullptr;
    std::string m_sTMXFileName;
    std::string m_sResources;
    std::string m_sCurrentString;
    CCDictionary* m_pTileProperties = nullptr;
    unsigned int m_uCurrentFirstGID = 0;

    // Layer data given as comma-separated numbers.
    bool m_bCSVData = false;
    // Inside a tileset file named by the document: its own "source" is not followed.
    bool m_bInExternalTileset = false;
    // The tileset file being read, while m_bInExternalTileset.
    std::string m_sExternalTileset;
    bool m_bFailed = false;
};

} // namespace engine

#endif
