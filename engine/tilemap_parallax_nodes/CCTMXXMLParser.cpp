/*
 * Reads TMX XML through SAX callbacks into the tilesets, layers, object groups and properties that
 * a map node is built from. A start tag adds an item and records which kind of parent later
 * property elements belong to; text is gathered while a data element is open and decoded into
 * cells when it closes. Children attach to the newest item of their parent's kind, so document
 * order matters. A tileset file is read by a nested parser with the same delegate and fills the
 * same arrays. The callbacks return nothing, so bad data sets m_bFailed and the parse functions
 * report it at the end.
 */
#include "tilemap_parallax_nodes/CCTMXXMLParser.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "support/CCAtomicFile.h"
#include "support/CCDataFilePath.h"
#include "support/base64.h"
#include "support/ccUtils.h"
#include "support/zip_support/ZipUtils.h"

namespace engine {

namespace {

// Attributes of one element; the first of a repeated name wins.
class Attributes {
public:
    // The list alternates names and values and ends with a null; a null list gives an empty set.
    explicit Attributes(const char** atts) {
        for (int i = 0; atts && atts[i] && atts[i + 1]; i += 2) {
            m_values.emplace(atts[i], atts[i + 1]);
        }
    }
    // A missing attribute reads as an empty string. The reference to a present one lasts only as
    // long as this object, so keep the Attributes in scope while using it.
    const std::string& text(const char* key) const {
        static const std::string empty;
        auto it = m_values.find(key);
        return it == m_values.end() ? empty : it->second;
    }
    const char* c(const char* key) const { return text(key).c_str(); }
    // Missing or unreadable text gives 0, but atof also accepts "inf" and "nan", so callers that
    // multiply these values check the result for being finite.
    float real(const char* key) const { return static_cast<float>(std::atof(c(key))); }
    // Held to the type's limits: atoi is undefined past int's range.
    int integer(const char* key) const { return ccParseHeld<int>(c(key), 0); }
    // Ids and pixel counts: negative text holds at 0.
    unsigned int count(const char* key) const { return ccParseHeld<unsigned int>(c(key), 0u); }
    bool has(const char* key) const { return m_values.count(key) != 0; }

private:
    std::map<std::string, std::string> m_values;
};

// The newest item is the one whose element is still open or was read last. The cast is unchecked,
// so the array must hold nothing but T.
template <class T> T* lastOf(CCArray* array) {
    return array && array->count() > 0 ? static_cast<T*>(array->lastObject()) : nullptr;
}

CCString* intString(int value) {
    return CCString::createWithFormat("%d", value);
}

// A position of the document moved by the whole pixels of an object group's (finite) offset, exact in a
// double: the int it is stored as saturates instead of overflowing.
double movedBy(int value, float offset) {
    // The fraction is dropped toward zero: an offset of 12.7 moves by 12 and -12.7 by -12.
    return static_cast<double>(value) + std::trunc(static_cast<double>(offset));
}

// The map's height in pixels, which object y positions are counted from; a height that is no finite
// number (logged when the map is read) counts from 0.
int mapPixelHeight(const CCSize& mapSize, const CCSize& tileSize) {
    // For example 20 rows of 32 pixels give 640.
    const float height = mapSize.height * tileSize.height;
    return std::isfinite(height) ? ccTruncateToInt(height) : 0;
}

// One axis of an object group's offset in pixels; an axis that is no finite number is refused with a
// log line and the group's objects keep their own positions on it.
float groupOffset(const std::string& group, const char* axis, float tiles, float tileSize) {
    // Offsets are written in tiles: 2 tiles of 32 pixels move the objects by 64.
    const float pixels = tiles * tileSize;
    if (std::isfinite(pixels)) {
        return pixels;
    }
    CCLog(
        "TMX: object group \"%s\": its %s offset (%g tiles of %g pixels) is not a finite number; its objects "
        "are placed without it",
        group.c_str(), axis, static_cast<double>(tiles), static_cast<double>(tileSize));
    return 0.0f;
}

// Cells of a layer, when its size is a whole positive number of tiles on both sides.
bool layerCellCount(const CCSize& size, uint64_t* cells) {
    const double w = size.width;
    const double h = size.height;
    // The comparison is written as a negation so that NaN, which fails every comparison, is
    // refused too. A width of 10.5 fails the floor test, and the upper bounds keep the casts below
    // in range.
    if (!(w >= 1.0 && h >= 1.0) || w != std::floor(w) || h != std::floor(h) || w > 4294967295.0 ||
        h > 4294967295.0) {
        return false;
    }
    *cells = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    return true;
}

// Comma-separated tile ids; false unless every item is a number of at most 32 bits.
bool parseCSV(const std::string& text, uint64_t expected, unsigned int* out) {
    uint64_t count = 0;
    const char* p = text.c_str();
    // One turn reads blanks, a number, blanks, then a comma or the end. "1, 2, 3" gives three ids,
    // while "1,2," fails because a digit must follow each comma.
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
        // The first character must be a digit because strtoull would accept "-1" and wrap it to a
        // huge value. Empty text is refused here as well.
        if (*p < '0' || *p > '9')
            return false;
        // strtoull sets errno on overflow but never clears it, so an old error would be mistaken
        // for a new one.
        errno = 0;
        char* end = nullptr;
        const unsigned long long value = std::strtoull(p, &end, 10);
        if (errno != 0 || value > 0xFFFFFFFFull)
            return false;
        // Tested before the write, so surplus ids never run past the caller's buffer.
        if (count >= expected)
            return false;
        out[count++] = static_cast<unsigned int>(value);
        p = end;
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
        if (*p == '\0')
            break;
        if (*p != ',')
            return false;
        ++p;
    }
    // Too few ids also fail: a layer of 4 cells with 3 ids is refused.
    return count == expected;
}

} // namespace

// ---- layer info

CCTMXLayerInfo::CCTMXLayerInfo() : m_pProperties(new CCDictionary()) {}

CCTMXLayerInfo::~CCTMXLayerInfo() {
    CC_SAFE_RELEASE(m_pProperties);
    // The map clears m_bOwnTiles once a layer node has taken the cells; without that step they are
    // still this object's to free.
    if (m_bOwnTiles && m_pTiles) {
        std::free(m_pTiles);
        m_pTiles = nullptr;
    }
}

void CCTMXLayerInfo::setProperties(CCDictionary* properties) {
    ccSetRetained(m_pProperties, properties);
}

// ---- tileset info

CCRect CCTMXTilesetInfo::rectForGID(unsigned int gid) {
    // Turns the gid into an index local to the tileset. The gid must not be below m_uFirstGid,
    // since the unsigned subtraction would wrap to a huge index.
    const unsigned int g = (gid & kCCFlippedMask) - m_uFirstGid;
    const float spacing = static_cast<float>(m_uSpacing);
    const float margin = static_cast<float>(m_uMargin);
    // The last column has no spacing after it, so one spacing is added to make the division come
    // out even. Width 135, margin 2, spacing 1 and tiles of 32 give (135 - 4 + 1) / 33 = 4
    // columns.
    const float columnsF = (m_tImageSize.width - 2.0f * margin + spacing) / (m_tTileSize.width + spacing);
    // An image narrower than one tile (or not loaded yet) still gets one column, never a division by 0.
    unsigned int columns = 1;
    if (std::isfinite(columnsF) && columnsF >= 1.0f) {
        columns = ccTruncateTo<unsigned int>(columnsF, 1u);
    }
    // Tiles are numbered row by row. With those 4 columns and first gid 1, gid 7 has index 6, so
    // column 2 and row 1, and its rectangle starts at x = 2 + 2 * 33 = 68 and y = 2 + 33 = 35.
    const unsigned int column = g % columns;
    const unsigned int row = g / columns;
    CCRect rect;
    rect.size = m_tTileSize;
    rect.origin.x = margin + static_cast<float>(column) * (m_tTileSize.width + spacing);
    rect.origin.y = margin + static_cast<float>(row) * (m_tTileSize.height + spacing);
    return rect;
}

// ---- object group

CCTMXObjectGroup::CCTMXObjectGroup() : m_pProperties(new CCDictionary()), m_pObjects(CCArray::create()) {
    // create returns an autoreleased array, so it needs a retain to outlive the pool; the
    // dictionary came from new and already holds its reference.
    m_pObjects->retain();
}

CCTMXObjectGroup::~CCTMXObjectGroup() {
    CC_SAFE_RELEASE(m_pObjects);
    CC_SAFE_RELEASE(m_pProperties);
}

void CCTMXObjectGroup::setProperties(CCDictionary* properties) {
    ccSetRetained(m_pProperties, properties);
}

void CCTMXObjectGroup::setObjects(CCArray* objects) {
    ccSetRetained(m_pObjects, objects);
}

CCString* CCTMXObjectGroup::propertyNamed(const char* propertyName) {
    if (!m_pProperties || !propertyName)
        return nullptr;
    return dynamic_cast<CCString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

CCDictionary* CCTMXObjectGroup::objectNamed(const char* objectName) {
    if (!m_pObjects || !objectName)
        return nullptr;
    // A linear search in document order, so of several objects with the same name the first is
    // returned.
    for (unsigned int i = 0; i < m_pObjects->count(); ++i) {
        CCDictionary* object = dynamic_cast<CCDictionary*>(m_pObjects->objectAtIndex(i));
        if (!object)
            break;
        CCString* name = dynamic_cast<CCString*>(object->objectForKey(std::string("name")));
        if (name && std::strcmp(name->getCString(), objectName) == 0)
            return object;
    }
    return nullptr;
}

// ---- map info

CCTMXMapInfo::CCTMXMapInfo() = default;

CCTMXMapInfo::~CCTMXMapInfo() {
    CC_SAFE_RELEASE(m_pTilesets);
    CC_SAFE_RELEASE(m_pLayers);
    CC_SAFE_RELEASE(m_pProperties);
    CC_SAFE_RELEASE(m_pTileProperties);
    CC_SAFE_RELEASE(m_pObjectGroups);
}

CCTMXMapInfo* CCTMXMapInfo::formatWithTMXFile(const char* tmxFile) {
    CCTMXMapInfo* info = new CCTMXMapInfo();
    // initMapInfo has to run first: it creates the arrays the callbacks fill and resolves the file
    // name that the parse and all relative paths start from.
    if (info->initMapInfo(tmxFile, nullptr) && info->parseXMLFile(info->m_sTMXFileName.c_str())) {
        info->autorelease();
        return info;
    }
    info->release();
    return nullptr;
}

CCTMXMapInfo* CCTMXMapInfo::formatWithXML(const char* tmxString, const char* resourcePath) {
    CCTMXMapInfo* info = new CCTMXMapInfo();
    // There is no file name here, so relative names in the text are resolved from resourcePath
    // alone.
    if (info->initMapInfo(nullptr, resourcePath) && info->parseXMLString(tmxString)) {
        info->autorelease();
        return info;
    }
    info->release();
    return nullptr;
}

bool CCTMXMapInfo::initMapInfo(const char* tmxFile, const char* resourcePath) {
    setTilesets(CCArray::create());
    setLayers(CCArray::create());
    if (tmxFile) {
        m_sTMXFileName = CCFileUtils::sharedFileUtils()->fullPathForFilename(tmxFile);
    }
    if (resourcePath) {
        m_sResources = resourcePath;
    }
    setObjectGroups(CCArray::createWithCapacity(4));
    setProperties(CCDictionary::create());
    setTileProperties(CCDictionary::create());
    // Clears the state the callbacks share, so that nothing is being collected and no element
    // counts as a parent before the first tag.
    m_sCurrentString.clear();
    m_bStoringCharacters = false;
    m_nLayerAttribs = TMXLayerAttribNone;
    m_nParentElement = TMXPropertyNone;
    m_uCurrentFirstGID = 0;
    m_bCSVData = false;
    m_bInExternalTileset = false;
    m_bFailed = false;
    return true;
}

bool CCTMXMapInfo::parseXMLString(const char* xmlString) {
    const size_t length = xmlString ? std::strlen(xmlString) : 0;
    // The parser takes its length as an unsigned int, so longer text is refused rather than cut
    // short by the cast below.
    if (length == 0 || length > 0xFFFFFFFFu)
        return false;
    // Each document reports its own failure; a tileset file read inside one reports into it.
    if (!m_bInExternalTileset)
        m_bFailed = false;
    CCSAXParser parser;
    if (!parser.init("UTF-8"))
        return false;
    parser.setDelegator(this);
    return parser.parse(xmlString, static_cast<unsigned int>(length)) && !m_bFailed;
}

bool CCTMXMapInfo::parseXMLFile(const char* xmlFilename) {
    if (!xmlFilename)
        return false;
    if (!m_bInExternalTileset)
        m_bFailed = false;
    CCSAXParser parser;
    if (!parser.init("UTF-8"))
        return false;
    parser.setDelegator(this);
    const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(xmlFilename);
    // Well-formed XML is not enough: a layer with bad cell data parses without a syntax error and
    // shows up only in m_bFailed.
    return parser.parse(path.c_str()) && !m_bFailed;
}

void CCTMXMapInfo::setLayers(CCArray* layers) {
    ccSetRetained(m_pLayers, layers);
}
void CCTMXMapInfo::setTilesets(CCArray* tilesets) {
    ccSetRetained(m_pTilesets, tilesets);
}
void CCTMXMapInfo::setObjectGroups(CCArray* groups) {
    ccSetRetained(m_pObjectGroups, groups);
}
void CCTMXMapInfo::setProperties(CCDictionary* properties) {
    ccSetRetained(m_pProperties, properties);
}
void CCTMXMapInfo::setTileProperties(CCDictionary* tileProperties) {
    ccSetRetained(m_pTileProperties, tileProperties);
}

void CCTMXMapInfo::fail(const std::string& reason) {
    // Only the first reason is logged. Parsing goes on after it, and later calls just leave the
    // flag set.
    if (!m_bFailed) {
        CCLog("TMX: cannot load %s: %s", m_sTMXFileName.empty() ? "the map text" : m_sTMXFileName.c_str(),
              reason.c_str());
    }
    m_bFailed = true;
}

std::string CCTMXMapInfo::referringFile() const {
    // A path with a folder is returned whole. Otherwise the resource folder gets a trailing slash,
    // "maps" becoming "maps/", and with no folder the result is empty.
    if (m_sTMXFileName.find('/') != std::string::npos)
        return m_sTMXFileName;
    return m_sResources.empty() ? std::string() : m_sResources + "/";
}

std::string CCTMXMapInfo::imagePath(const char* source) const {
    const std::string referring = referringFile();
    // An image named by the map document itself is resolved from the map's location only.
    if (!m_bInExternalTileset || !source) {
        return ccDataFilePath(source, referring.c_str());
    }
    // A tileset file names its image from its own folder. Plain names found beside the map keep
    // meaning that file, as they always did.
    if (!ccIsSafeRelativeName(source)) {
        return ccDataFilePath(source, m_sExternalTileset.c_str());
    }
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    const auto exists = [files](const std::string& path) {
        return files->isFileExist(files->fullPathForFilename(path.c_str()));
    };
    const std::string besideMap = ccDataFilePath(source, referring.c_str());
    // An empty path means the name was not resolved, and it is returned as it is without trying
    // the tileset's folder.
    if (besideMap.empty() || exists(besideMap)) {
        return besideMap;
    }
    const std::string besideTileset = ccDataFilePath(source, m_sExternalTileset.c_str());
    // When the image is found in neither place, the path beside the map is the answer.
    return exists(besideTileset) ? besideTileset : besideMap;
}

void CCTMXMapInfo::startElement(void* ctx, const char* name, const char** atts) {
    (void)ctx;
    if (!name)
        return;
    const Attributes a(atts);
    const std::string element = name;

    if (element == "map") {
        const std::string& orientation = a.text("orientation");
        // An orientation other than these three leaves m_nOrientation at the value it had.
        if (orientation == "orthogonal") {
            m_nOrientation = CCTMXOrientationOrtho;
        } else if (orientation == "isometric") {
            m_nOrientation = CCTMXOrientationIso;
        } else if (orientation == "hexagonal") {
            m_nOrientation = CCTMXOrientationHex;
        }
        m_tMapSize = CCSize(a.real("width"), a.real("height"));
        m_tTileSize = CCSize(a.real("tilewidth"), a.real("tileheight"));
        if (!std::isfinite(m_tMapSize.height * m_tTileSize.height)) {
            CCLog("TMX: the map's height (%g tiles of %g pixels) is not a finite number; its objects' y "
                  "positions count from 0",
                  static_cast<double>(m_tMapSize.height), static_cast<double>(m_tTileSize.height));
        }
        // Property elements that follow go to the map until another element changes the parent.
        m_nParentElement = TMXPropertyMap;
    } else if (element == "tileset") {
        startTileset(atts);
    } else if (element == "tile") {
        CCTMXTilesetInfo* tileset = lastOf<CCTMXTilesetInfo>(m_pTilesets);
        if (!tileset)
            return;
        // Tile properties are kept by int gid: a gid past int's range is refused rather than wrapped
        // onto another tile's.
        const unsigned int gid = ccHeldAdd(tileset->m_uFirstGid, a.count("id"));
        if (gid > static_cast<unsigned int>(std::numeric_limits<int>::max())) {
            CCLog("TMX: tile %s of tileset \"%s\" (first gid %u) has a gid past %d; its properties are "
                  "dropped",
                  a.c("id"), tileset->m_sName.c_str(), tileset->m_uFirstGid, std::numeric_limits<int>::max());
            // Without this reset the refused tile's properties would be written to whatever parent
            // was set before it.
            m_nParentElement = TMXPropertyNone;
            return;
        }
        m_uParentGID = gid;
        // The dictionary is stored before the tile's properties arrive; startProperty finds it
        // again through m_uParentGID.
        m_pTileProperties->setObject(CCDictionary::create(), static_cast<int>(m_uParentGID));
        m_nParentElement = TMXPropertyTile;
    } else if (element == "layer") {
        startLayer(atts);
    } else if (element == "objectgroup") {
        CCTMXObjectGroup* group = new CCTMXObjectGroup();
        group->setGroupName(a.c("name"));
        group->setPositionOffset(CCPoint(groupOffset(a.text("name"), "x", a.real("x"), m_tTileSize.width),
                                         groupOffset(a.text("name"), "y", a.real("y"), m_tTileSize.height)));
        m_pObjectGroups->addObject(group);
        // The array holds its own reference, so the one from new is given up here. Later elements
        // reach the group as the last item of the array.
        group->release();
        m_nParentElement = TMXPropertyObjectGroup;
    } else if (element == "image") {
        CCTMXTilesetInfo* tileset = lastOf<CCTMXTilesetInfo>(m_pTilesets);
        if (!tileset)
            return;
        // The name goes through the checked resolver: nothing outside the map's folders is reached.
        tileset->m_sSourceImage = imagePath(a.c("source"));
    } else if (element == "data") {
        startData(atts);
    } else if (element == "object") {
        startObject(atts);
    } else if (element == "property") {
        startProperty(atts);
    } else if (element == "polygon") {
        addPoints("points", atts);
    } else if (element == "polyline") {
        // The separate key lets a reader tell an open line from the closed shape stored under
        // "points".
        addPoints("polylinePoints", atts);
    }
}

void CCTMXMapInfo::startTileset(const char** atts) {
    const Attributes a(atts);
    const std::string& source = a.text("source");
    // A tileset file that itself names a source would be read again and again: only the document's own
    // tilesets may refer to files.
    if (!source.empty() && !m_bInExternalTileset) {
        const std::string referring = referringFile();
        const std::string path = ccDataFilePath(source.c_str(), referring.c_str());
        if (path.empty())
            return;
        // The first gid is written in the map, not in the tileset file, so it is carried to the
        // nested startTileset call in this member. The flag and the path must be set before the
        // parse, because imagePath and the parse functions read them.
        m_uCurrentFirstGID = a.count("firstgid");
        m_bInExternalTileset = true;
        m_sExternalTileset = path;
        // A tileset file that cannot be read is only logged: m_bFailed stays clear and the rest of
        // the map still loads.
        if (!parseXMLFile(path.c_str()) && !m_bFailed) {
            CCLog("TMX: cannot read the tileset file %s", path.c_str());
        }
        m_bInExternalTileset = false;
        m_sExternalTileset.clear();
        // If the file held no tileset element the value was never used up, and it would otherwise
        // be given to the next tileset of the map.
        m_uCurrentFirstGID = 0;
        return;
    }
    CCTMXTilesetInfo* tileset = new CCTMXTilesetInfo();
    tileset->m_sName = a.text("name");
    // A non-zero value comes from the referring map and is used once; any further tileset in the
    // same file reads its own attribute.
    if (m_uCurrentFirstGID != 0) {
        tileset->m_uFirstGid = m_uCurrentFirstGID;
        m_uCurrentFirstGID = 0;
    } else {
        tileset->m_uFirstGid = a.count("firstgid");
    }
    tileset->m_uSpacing = a.count("spacing");
    tileset->m_uMargin = a.count("margin");
    tileset->m_tTileSize = CCSize(a.real("tilewidth"), a.real("tileheight"));
    m_pTilesets->addObject(tileset);
    tileset->release();
}

void CCTMXMapInfo::startLayer(const char** atts) {
    const Attributes a(atts);
    CCTMXLayerInfo* layer = new CCTMXLayerInfo();
    layer->m_sName = a.text("name");
    layer->m_tLayerSize = CCSize(a.real("width"), a.real("height"));
    // Only the exact text "0" hides a layer; a missing attribute means visible.
    layer->m_bVisible = a.text("visible") != "0";
    const std::string& opacity = a.text("opacity");
    if (opacity.empty()) {
        layer->m_cOpacity = 255;
    } else {
        // Opacity is written from 0 to 1 and stored from 0 to 255. The finite and magnitude tests
        // below keep the integer cast within range, and values that fail them count as 0.
        const double scaled = std::atof(opacity.c_str()) * 255.0;
        // Truncated toward zero and cut to the low 8 bits; out-of-range values wrap the same way.
        const int64_t whole =
            std::isfinite(scaled) && std::fabs(scaled) < 9.0e18 ? static_cast<int64_t>(scaled) : 0;
        // 0.5 scales to 127.5 and is stored as 127; 1.5 scales to 382 and wraps to 126.
        layer->m_cOpacity = static_cast<unsigned char>(static_cast<uint64_t>(whole) & 0xFFu);
    }
    layer->m_tOffset = CCPoint(a.real("x"), a.real("y"));
    m_pLayers->addObject(layer);
    layer->release();
    m_nParentElement = TMXPropertyLayer;
}

void CCTMXMapInfo::startData(const char** atts) {
    const Attributes a(atts);
    // Each data element says its own encoding: nothing carries over from an earlier layer.
    m_nLayerAttribs = TMXLayerAttribNone;
    m_bCSVData = false;
    m_bStoringCharacters = false;
    m_sCurrentString.clear();
    const std::string& encoding = a.text("encoding");
    // Text is collected only for base64 and csv. With another encoding, or none, nothing is
    // stored, and endLayer then reports the layer as having no data.
    if (encoding == "base64") {
        m_nLayerAttribs |= TMXLayerAttribBase64;
        m_bStoringCharacters = true;
        const std::string& compression = a.text("compression");
        if (compression == "gzip") {
            m_nLayerAttribs |= TMXLayerAttribGzip;
        } else if (compression == "zlib") {
            m_nLayerAttribs |= TMXLayerAttribZlib;
        } else if (!compression.empty()) {
            // This only marks the failure. The text is still collected, but endData returns before
            // decoding it.
            fail("unknown layer compression \"" + compression + "\"");
        }
    } else if (encoding == "csv") {
        m_bCSVData = true;
        m_bStoringCharacters = true;
    }
}

void CCTMXMapInfo::startObject(const char** atts) {
    CCTMXObjectGroup* group = lastOf<CCTMXObjectGroup>(m_pObjectGroups);
    if (!group)
        return;
    const Attributes a(atts);
    CCDictionary* object = CCDictionary::create();
    static const char* const kTextKeys[] = {"name", "type", "width", "height", "gid"};
    // These are copied as text exactly as written, with an empty string for a missing attribute.
    // Only x and y are recomputed below.
    for (const char* key : kTextKeys) {
        object->setObject(CCString::create(a.text(key)), std::string(key));
    }
    const CCPoint offset = group->getPositionOffset();
    object->setObject(intString(ccTruncateToInt(movedBy(a.integer("x"), offset.x))), std::string("x"));
    // The document counts y down from the top of the map; the object's lower edge becomes its y.
    const double y = static_cast<double>(mapPixelHeight(m_tMapSize, m_tTileSize)) -
                     movedBy(a.integer("y"), offset.y) - static_cast<double>(a.integer("height"));
    // In a map 640 pixels high, an object at y 100 with height 40 and no group offset gets 640 -
    // 100 - 40 = 500.
    object->setObject(intString(ccTruncateToInt(y)), std::string("y"));
    // Added before its child elements are read, so that polygon, polyline and property elements
    // find it as the group's last object.
    group->getObjects()->addObject(object);
    m_nParentElement = TMXPropertyObject;
}

void CCTMXMapInfo::addPoints(const char* pointsKey, const char** atts) {
    CCTMXObjectGroup* group = lastOf<CCTMXObjectGroup>(m_pObjectGroups);
    CCDictionary* object = group ? lastOf<CCDictionary>(group->getObjects()) : nullptr;
    if (!object)
        return;
    const Attributes a(atts);
    const CCPoint offset = group->getPositionOffset();
    // Splits text such as "0,0 10,-5" at blanks into one dictionary per point. The y values keep
    // the document's downward direction, unlike the object's own y.
    CCArray* points = CCArray::create();
    const std::string& text = a.text("points");
    size_t start = 0;
    while (start < text.size()) {
        size_t blank = text.find(' ', start);
        // The last point has no blank after it, so it ends at the end of the text.
        if (blank == std::string::npos)
            blank = text.size();
        const std::string item = text.substr(start, blank - start);
        CCDictionary* point = CCDictionary::create();
        // Two blanks in a row give an empty item, which is stored as a dictionary without x or y;
        // readers of the list must allow for it.
        if (!item.empty()) {
            const size_t comma = item.find(',');
            point->setObject(intString(ccTruncateToInt(
                                 movedBy(ccParseHeld<int>(item.substr(0, comma).c_str(), 0), offset.x))),
                             std::string("x"));
            // An item without a comma, or with nothing after it, gets only an x. In "10,-5,7" the
            // text after the second comma is ignored.
            if (comma != std::string::npos && comma + 1 < item.size()) {
                const size_t next = item.find(',', comma + 1);
                const std::string yText =
                    item.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
                point->setObject(
                    intString(ccTruncateToInt(movedBy(ccParseHeld<int>(yText.c_str(), 0), offset.y))),
                    std::string("y"));
            }
        }
        points->addObject(point);
        start = blank + 1;
    }
    object->setObject(points, std::string(pointsKey));
}

void CCTMXMapInfo::startProperty(const char** atts) {
    const Attributes a(atts);
    CCString* value = CCString::create(a.text("value"));
    const std::string key = a.text("name");
    CCDictionary* target = nullptr;
    // The target follows the parent recorded by the latest start tag, and within that kind it is
    // the newest item.
    switch (m_nParentElement) {
    case TMXPropertyMap:
        target = m_pProperties;
        break;
    case TMXPropertyLayer: {
        CCTMXLayerInfo* layer = lastOf<CCTMXLayerInfo>(m_pLayers);
        target = layer ? layer->getProperties() : nullptr;
        break;
    }
    case TMXPropertyObjectGroup: {
        CCTMXObjectGroup* group = lastOf<CCTMXObjectGroup>(m_pObjectGroups);
        target = group ? group->getProperties() : nullptr;
        break;
    }
    case TMXPropertyObject: {
        CCTMXObjectGroup* group = lastOf<CCTMXObjectGroup>(m_pObjectGroups);
        // An object's properties land in the same dictionary as its name, type, x and y, so all of
        // them share one set of keys.
        target = group ? lastOf<CCDictionary>(group->getObjects()) : nullptr;
        break;
    }
    case TMXPropertyTile:
        target = dynamic_cast<CCDictionary*>(m_pTileProperties->objectForKey(static_cast<int>(m_uParentGID)));
        break;
    // With no parent recorded the target stays null and the property is dropped.
    default:
        break;
    }
    if (target)
        target->setObject(value, key);
}

void CCTMXMapInfo::endElement(void* ctx, const char* name) {
    (void)ctx;
    if (!name)
        return;
    const std::string element = name;
    if (element == "data") {
        endData();
    } else if (element == "layer") {
        endLayer();
        m_nParentElement = TMXPropertyNone;
    } else if (element == "map" || element == "objectgroup" || element == "object") {
        // Closing an object does not bring the group back as parent, so a group's own properties
        // are taken only when they come before its objects.
        m_nParentElement = TMXPropertyNone;
    }
}

void CCTMXMapInfo::endData() {
    const bool base64 = (m_nLayerAttribs & TMXLayerAttribBase64) != 0;
    // Nothing was collected for this element, so there is nothing to decode.
    if (!base64 && !m_bCSVData)
        return;
    m_bStoringCharacters = false;
    // A moved-from string has an unspecified value, so it is cleared explicitly before the next
    // layer uses it.
    const std::string text = std::move(m_sCurrentString);
    m_sCurrentString.clear();
    CCTMXLayerInfo* layer = lastOf<CCTMXLayerInfo>(m_pLayers);
    // Once the document has failed its result is refused anyway, so later layers are not decoded.
    if (!layer || m_bFailed)
        return;

    uint64_t cells = 0;
    if (!layerCellCount(layer->m_tLayerSize, &cells)) {
        fail("layer \"" + layer->m_sName + "\" has no whole positive size");
        return;
    }
    // The expected size is checked in integers against the inflation cap before anything is allocated.
    const uint64_t expected = cells * 4;
    // Each cell takes 4 bytes, so a layer of 10 by 10 tiles expects 400. The cap applies to every
    // encoding, not just to compressed data.
    if (expected > ZipUtils::getMaxInflatedSize()) {
        fail("layer \"" + layer->m_sName + "\" is too large");
        return;
    }

    unsigned int* tiles = nullptr;
    if (m_bCSVData) {
        // Cells come from malloc in each branch because the layer info releases them with free.
        tiles = static_cast<unsigned int*>(std::malloc(static_cast<size_t>(expected)));
        if (!tiles || !parseCSV(text, cells, tiles)) {
            // free accepts null, so this covers a failed allocation as well as bad text.
            std::free(tiles);
            fail("layer \"" + layer->m_sName + "\" does not hold " + std::to_string(cells) + " tile ids");
            return;
        }
    } else {
        unsigned char* decoded = nullptr;
        // The decoded buffer is released with delete[], unlike the cells, so it cannot be handed
        // to the layer directly and each branch below ends with a separate buffer.
        const unsigned int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                                        static_cast<unsigned int>(text.size()), &decoded);
        if (!decoded) {
            fail("layer \"" + layer->m_sName + "\" has data that is not base64");
            return;
        }
        unsigned char* bytes = nullptr;
        uint64_t length = 0;
        if (m_nLayerAttribs & (TMXLayerAttribGzip | TMXLayerAttribZlib)) {
            // The expected size is passed only as a hint; the length that really came out is
            // compared further down.
            const int inflated = ZipUtils::ccInflateMemoryWithHint(decoded, decodedLength, &bytes,
                                                                   static_cast<unsigned int>(expected));
            delete[] decoded;
            if (inflated <= 0 || !bytes) {
                std::free(bytes);
                fail("layer \"" + layer->m_sName + "\" does not inflate");
                return;
            }
            length = static_cast<uint64_t>(inflated);
        } else {
            // Asks for at least one byte, since malloc(0) may return null and would look like a
            // failed allocation.
            bytes = static_cast<unsigned char*>(std::malloc(decodedLength ? decodedLength : 1));
            if (bytes)
                std::memcpy(bytes, decoded, decodedLength);
            delete[] decoded;
            length = decodedLength;
        }
        // Too long is refused as well as too short. A shorter buffer would be read past its end by
        // code that walks width times height cells.
        if (!bytes || length != expected) {
            std::free(bytes);
            fail("layer \"" + layer->m_sName + "\" data is " + std::to_string(length) + " bytes, not " +
                 std::to_string(expected));
            return;
        }
        // TMX stores each id as 4 little-endian bytes, so using them in place relies on a
        // little-endian machine.
        tiles = reinterpret_cast<unsigned int*>(bytes);
    }
    // A second data element in the same layer replaces the cells of the first, which are freed
    // here.
    if (layer->m_bOwnTiles && layer->m_pTiles)
        std::free(layer->m_pTiles);
    layer->m_pTiles = tiles;
    layer->m_bOwnTiles = true;
}

void CCTMXMapInfo::endLayer() {
    CCTMXLayerInfo* layer = lastOf<CCTMXLayerInfo>(m_pLayers);
    // Catches a layer whose data element is absent or has an encoding that was not collected.
    // After an earlier failure this adds no second log line.
    if (layer && !layer->m_pTiles) {
        fail("layer \"" + layer->m_sName + "\" has no tile data");
    }
}

void CCTMXMapInfo::textHandler(void* ctx, const char* ch, int len) {
    (void)ctx;
    if (!m_bStoringCharacters || !ch || len <= 0)
        return;
    // The parser may deliver one run of text in several pieces, so each is appended. A null
    // character inside a piece ends what is taken from it.
    m_sCurrentString.append(ch, strnlen(ch, static_cast<size_t>(len)));
}

} // namespace engine
