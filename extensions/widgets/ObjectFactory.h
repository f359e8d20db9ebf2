#ifndef EXTENSIONS_WIDGETS_OBJECTFACTORY_H
#define EXTENSIONS_WIDGETS_OBJECTFACTORY_H

#include <map>
#include <string>

#include "cocoa/CCObject.h"

namespace engine {

class CCComponent;

namespace ui {
class Widget;
} // namespace ui

namespace extension {

class WidgetReaderProtocol;

// A class name and the function that makes an object of it. Constructing one registers a copy with
// the shared factory; each widget, reader and component source defines one as a static.
class ObjectFactoryEntry {
public:
    typedef CCObject* (*Instance)();

    ObjectFactoryEntry() = default;
    ObjectFactoryEntry(const std::string& className, Instance fn);

    std::string _class;
    Instance _fun = nullptr;
};

// The process-wide registry from class name to creation function, through which the editor-file
// readers make the objects their files name.
//
// A static entry alone would be lost: the linker drops an object file of a static library that
// nothing references, and its registration with it. So the factory also registers every class itself
// when it is first made; a new registered class adds its line there (ObjectFactory.cpp).
class ObjectFactory {
public:
    virtual ~ObjectFactory() = default;

    static ObjectFactory* sharedFactory();

    // An existing entry under the name is never replaced.
    void addEntry(const ObjectFactoryEntry& entry);
    CCObject* newObject(const std::string& className);
    // Maps the scene files' node and audio names to their component classes first.
    CCComponent* newComponent(const std::string& className);
    // Maps the older editor names ("Panel", "TextArea", "TextButton") first.
    ui::Widget* newWidget(const std::string& className);
    // The widget class an editor name stands for (the older names mapped, others unchanged).
    static std::string widgetClassName(const std::string& name);
    // Null when the object made is not a widget reader.
    WidgetReaderProtocol* newWidgetReader(const std::string& className);

private:
    ObjectFactory() = default;
    void registerBuiltinClasses();

    std::map<std::string, ObjectFactoryEntry> m_entries;
};

} // namespace extension
} // namespace engine

#endif
