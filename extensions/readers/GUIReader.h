#ifndef EXTENSIONS_READERS_GUIREADER_H
#define EXTENSIONS_READERS_GUIREADER_H

#include <map>
#include <string>

#include <rapidjson/document.h>

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

namespace engine {

class CCDictionary;

namespace ui {
class Widget;
} // namespace ui

namespace extension {

// A handler for the custom options of a widget class without a reader of its own.
typedef void (CCObject::*SEL_ParseEvent)(const std::string&, CCObject*, const rapidjson::Value&);
#define parseselector(_SELECTOR) (::engine::extension::SEL_ParseEvent)(&_SELECTOR)

// Loads the editor's widget layouts: picks the properties reader by the file's format version, keeps
// each file's design size (on the shared instance) and the folder of the file being read.
class GUIReader : public CCObject {
public:
    GUIReader();
    ~GUIReader() override;

    static GUIReader* shareReader();
    static void purge();

    // The root widget (autoreleased), or null; bad files print a line on standard output.
    ui::Widget* widgetFromJsonFile(const char* fileName);

    // "a.b.c.d" as a*1000 + b*100 + c*10 + d; 0 for texts under 7 bytes.
    int getVersionInteger(const char* str);

    void storeFileDesignSize(const char* fileName, const CCSize& size);
    // The zero size for a name never stored.
    CCSize getFileDesignSize(const char* fileName) const;

    // The folder (ending in "/") of the layout read last by this instance, or "".
    std::string getFilePath() const { return m_strFilePath; }

    typedef std::map<std::string, SEL_ParseEvent> ParseCallBackMap;
    typedef std::map<std::string, CCObject*> ParseObjectMap;
    ParseCallBackMap getParseCallBackMap() const { return m_mapParseSelector; }
    ParseObjectMap getParseObjectMap() const { return m_mapObject; }

private:
    std::string m_strFilePath;
    CCDictionary* m_pFileDesignSizes = nullptr;
    ParseCallBackMap m_mapParseSelector;
    ParseObjectMap m_mapObject;
};

} // namespace extension
} // namespace engine

#endif
