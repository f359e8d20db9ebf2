/*
 * Turns a layout file into a widget tree and remembers design sizes by file name. A load resolves
 * the path, notes its folder, parses the text and lets the version member choose one of two
 * properties readers, which builds the root. The sizes belong to the instance they were stored on,
 * so code that shares them has to go through the shared reader.
 */
#include "readers/GUIReader.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "cocoa/CCDictionary.h"
#include "cocoa/CCNS.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "readers/JsonValueHelper.h"
#include "readers/WidgetPropertiesReader0250.h"
#include "readers/WidgetPropertiesReader0300.h"
#include "widgets/ObjectFactory.h"
#include "widgets/Widget.h"

namespace engine {
namespace extension {

namespace {

GUIReader* s_sharedReader = nullptr;

// atoi's reading (blanks, sign, digits), saturated at the int range instead of overflowing.
long long versionPart(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return std::max<long>(INT_MIN, std::min<long>(INT_MAX, value));
}

} // namespace

GUIReader::GUIReader() {
    m_pFileDesignSizes = CCDictionary::create();
    // create() hands back an autoreleased dictionary; this retain keeps it for the reader's
    // lifetime and is paired with the release in the destructor.
    m_pFileDesignSizes->retain();
    // The factory registers every widget and widget reader class when it is first made.
    ObjectFactory::sharedFactory();
}

GUIReader::~GUIReader() {
    // Only the shared reader clears the pointer, so destroying a separately made one leaves the
    // shared instance reachable.
    if (s_sharedReader == this)
        s_sharedReader = nullptr;
    m_pFileDesignSizes->removeAllObjects();
    m_pFileDesignSizes->release();
}

GUIReader* GUIReader::shareReader() {
    if (!s_sharedReader) {
        s_sharedReader = new GUIReader();
    }
    return s_sharedReader;
}

// Gives up the accessor's reference only: whoever else holds the reader keeps it.
void GUIReader::purge() {
    GUIReader* reader = s_sharedReader;
    // With the pointer cleared, the next shareReader() builds a new reader, which starts without
    // the sizes stored on the old one.
    s_sharedReader = nullptr;
    CC_SAFE_RELEASE(reader);
}

int GUIReader::getVersionInteger(const char* str) {
    if (!str) {
        return 0;
    }
    std::string rest = str;
    if (rest.length() < 7) {
        return 0;
    }
    std::string parts[4];
    for (int i = 0; i < 3; ++i) {
        const size_t dot = rest.find('.');
        if (dot == std::string::npos) {
            // Without a dot the whole remainder becomes the part and then loses its last character
            // for the next round: "1234567" gives 1234567, 123456, 12345 and finally 1234.
            parts[i] = rest;
            if (!rest.empty()) {
                rest.erase(rest.length() - 1);
            }
        } else {
            parts[i] = rest.substr(0, dot);
            rest = rest.substr(dot + 1);
        }
    }
    // Anything after a fourth dot is dropped.
    parts[3] = rest.substr(0, rest.find('.'));
    const long long version = versionPart(parts[0]) * 1000 + versionPart(parts[1]) * 100 +
                              versionPart(parts[2]) * 10 + versionPart(parts[3]);
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, version)));
}

void GUIReader::storeFileDesignSize(const char* fileName, const CCSize& size) {
    if (!fileName) {
        return;
    }
    // Kept as text such as "{960.000000,640.000000}", the form that getFileDesignSize() hands to
    // CCSizeFromString.
    m_pFileDesignSizes->setObject(CCString::createWithFormat("{%f,%f}", size.width, size.height), fileName);
}

CCSize GUIReader::getFileDesignSize(const char* fileName) const {
    if (!fileName) {
        return CCSizeZero;
    }
    auto* text = dynamic_cast<CCString*>(m_pFileDesignSizes->objectForKey(fileName));
    return text ? CCSizeFromString(text->getCString()) : CCSizeZero;
}

ui::Widget* GUIReader::widgetFromJsonFile(const char* fileName) {
    if (!fileName) {
        return nullptr;
    }
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    const std::string fullPath = files->fullPathForFilename(fileName);
    const size_t slash = fullPath.find_last_of('/');
    m_strFilePath = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);

    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> bytes(files->getFileData(fullPath.c_str(), "r", &size));
    if (!bytes || size == 0 || bytes[0] == 0) {
        std::printf("read json file[%s] error!\n", fileName);
        std::fflush(stdout);
        return nullptr;
    }
    // A zero byte ends the text.
    const char* text = reinterpret_cast<const char*>(bytes.get());
    const size_t length = strnlen(text, size);

    rapidjson::Document document;
    // A failed parse does not stop the load: the document is null by then, so no version is found
    // and the 0250 reader receives the null document.
    if (!JsonValueHelper::parseDocument(document, text, length)) {
        CCLog("the layout file %s is not JSON of at most %d levels", fileName,
              JsonValueHelper::kMaxDocumentDepth);
    }
    // The file's bytes can go already, because this kind of parse copies the strings into the
    // document.
    bytes.reset();

    const char* version = JsonValueHelper::getStringMember(document, "version", nullptr);
    WidgetPropertiesReader* reader = nullptr;
    // 250 itself belongs to the newer reader; a missing, non-string or too short version falls to
    // the older one.
    if (version && getVersionInteger(version) >= 250) {
        reader = new WidgetPropertiesReader0300();
    } else {
        reader = new WidgetPropertiesReader0250();
    }
    ui::Widget* root = reader->readDocument(document, m_strFilePath.c_str(), fileName);
    // The properties reader serves this one file; the root is returned without an extra reference.
    reader->release();
    return root;
}

} // namespace extension
} // namespace engine
