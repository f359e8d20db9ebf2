/*
 * Turns class names read from editor and scene files into objects. One map from name to creation
 * function serves the whole process; it is filled with the built-in classes and the readers while
 * the shared factory is being made, and static entries add to it afterwards. The typed makers
 * translate older names where they have to, go through the one untyped lookup and then cast. A
 * caller therefore gets null both for an unknown name and for a class of the wrong kind, and must
 * check for it.
 */
#include "widgets/ObjectFactory.h"

#include <utility>

#include "components/CCComAttribute.h"
#include "components/CCComAudio.h"
#include "components/CCComController.h"
#include "components/CCComRender.h"
#include "readers/ButtonReader.h"
#include "readers/CheckBoxReader.h"
#include "readers/ImageViewReader.h"
#include "readers/LabelAtlasReader.h"
#include "readers/LabelBMFontReader.h"
#include "readers/LabelReader.h"
#include "readers/LayoutReader.h"
#include "readers/ListViewReader.h"
#include "readers/LoadingBarReader.h"
#include "readers/PageViewReader.h"
#include "readers/ScrollViewReader.h"
#include "readers/SliderReader.h"
#include "readers/TextFieldReader.h"
#include "readers/WidgetReader.h"
#include "readers/WidgetReaderProtocol.h"
#include "support/component/CCComponent.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ImageView.h"
#include "widgets/Label.h"
#include "widgets/LabelAtlas.h"
#include "widgets/LabelBMFont.h"
#include "widgets/Layout.h"
#include "widgets/ListView.h"
#include "widgets/LoadingBar.h"
#include "widgets/PageView.h"
#include "widgets/ScrollView.h"
#include "widgets/Slider.h"
#include "widgets/TextField.h"

namespace engine {
namespace extension {

namespace {

// The editor writes the node kind for the render component, and two names for audio.
std::string componentClassFor(const std::string& name) {
    // Several node kinds share one component class: "CCSprite" and "CCArmature" both come out as
    // "CCComRender".
    if (name == "CCSprite" || name == "CCTMXTiledMap" || name == "CCParticleSystemQuad" ||
        name == "CCArmature" || name == "GUIComponent") {
        return "CCComRender";
    }
    if (name == "CCBackgroundAudio") {
        return "CCComAudio";
    }
    // Names already in registry form, such as "CCComAttribute", pass through, and so do unknown
    // ones, which then fail at the lookup.
    return name;
}

// Translates in a single step and leaves current names alone, so a second pass changes nothing:
// "Panel" gives "Layout", and "Layout" stays "Layout". The comparison is exact, including case.
std::string widgetClassFor(const std::string& name) {
    if (name == "Panel") {
        return "Layout";
    }
    if (name == "TextArea") {
        return "Label";
    }
    if (name == "TextButton") {
        return "Button";
    }
    return name;
}

// The readers of the editor's layout files, one line per class.
const std::pair<const char*, ObjectFactoryEntry::Instance> kReaderClasses[] = {
    {"WidgetReader", &WidgetReader::createInstance},
    {"ButtonReader", &ButtonReader::createInstance},
    {"CheckBoxReader", &CheckBoxReader::createInstance},
    {"LabelReader", &LabelReader::createInstance},
    {"LabelAtlasReader", &LabelAtlasReader::createInstance},
    {"LabelBMFontReader", &LabelBMFontReader::createInstance},
    {"ImageViewReader", &ImageViewReader::createInstance},
    {"LoadingBarReader", &LoadingBarReader::createInstance},
    {"TextFieldReader", &TextFieldReader::createInstance},
    {"LayoutReader", &LayoutReader::createInstance},
    {"ScrollViewReader", &ScrollViewReader::createInstance},
    {"ListViewReader", &ListViewReader::createInstance},
    {"PageViewReader", &PageViewReader::createInstance},
    {"SliderReader", &SliderReader::createInstance},
};

} // namespace

// Asking for the shared factory here makes it if this is the first static entry to run, so entries
// in different source files need no particular order among themselves.
ObjectFactoryEntry::ObjectFactoryEntry(const std::string& className, Instance fn)
    : _class(className), _fun(fn) {
    ObjectFactory::sharedFactory()->addEntry(*this);
}

ObjectFactory* ObjectFactory::sharedFactory() {
    // Made on first use, also from static initialisers of other files; never destroyed.
    static ObjectFactory* factory = [] {
        auto* made = new ObjectFactory();
        // The tables go in before the pointer is handed out, so no caller sees an empty registry.
        // Nothing called from here may use sharedFactory(): that would re-enter the initialisation
        // of the same static, which is undefined in C++.
        made->registerBuiltinClasses();
        return made;
    }();
    return factory;
}

void ObjectFactory::registerBuiltinClasses() {
    // Naming each creation function here is what links its class into every program that uses the
    // factory. Entries are added directly: an entry's constructor would ask for this factory again.
    // One line a class, so that classes added side by side merge cleanly.
    // clang-format off
    const std::pair<const char*, ObjectFactoryEntry::Instance> builtins[] = {
        {"Layout", &ui::Layout::createInstance},
        {"Button", &ui::Button::createInstance},
        {"CheckBox", &ui::CheckBox::createInstance},
        {"ImageView", &ui::ImageView::createInstance},
        {"LoadingBar", &ui::LoadingBar::createInstance},
        {"Label", &ui::Label::createInstance},
        {"LabelAtlas", &ui::LabelAtlas::createInstance},
        {"LabelBMFont", &ui::LabelBMFont::createInstance},
        {"TextField", &ui::TextField::createInstance},
        {"ScrollView", &ui::ScrollView::createInstance},
        {"ListView", &ui::ListView::createInstance},
        {"Slider", &ui::Slider::createInstance},
        {"PageView", &ui::PageView::createInstance},
        {"CCComAttribute", &CCComAttribute::createInstance},
        {"CCComRender", &CCComRender::createInstance},
        {"CCComAudio", &CCComAudio::createInstance},
        {"CCComController", &CCComController::createInstance},
    };
    // clang-format on
    for (const auto& builtin : builtins) {
        ObjectFactoryEntry entry;
        entry._class = builtin.first;
        entry._fun = builtin.second;
        addEntry(entry);
    }
    // This can run during another file's static initialisation, so the reader table has to hold
    // its values by then. Keep its entries to literals and function addresses; one that needed a
    // run-time call could still be zero here.
    for (const auto& reader : kReaderClasses) {
        ObjectFactoryEntry entry;
        entry._class = reader.first;
        entry._fun = reader.second;
        addEntry(entry);
    }
}

void ObjectFactory::addEntry(const ObjectFactoryEntry& entry) {
    // The map stores its own copy, so the caller's entry may be a local. The first registration of
    // a name wins: "PageView" is already in from the built-in table when the static entry in
    // PageView.cpp arrives, and that second one changes nothing.
    m_entries.emplace(entry._class, entry);
}

CCObject* ObjectFactory::newObject(const std::string& className) {
    // The name is looked up as given. "Panel" is in neither table and is translated by newWidget
    // alone, so asking here for it finds nothing unless an entry was added under that name.
    auto it = m_entries.find(className);
    if (it == m_entries.end() || !it->second._fun) {
        return nullptr;
    }
    return it->second._fun();
}

CCComponent* ObjectFactory::newComponent(const std::string& className) {
    // The cast passes a null from the lookup through, so one check by the caller covers both
    // failures.
    return dynamic_cast<CCComponent*>(newObject(componentClassFor(className)));
}

ui::Widget* ObjectFactory::newWidget(const std::string& className) {
    return dynamic_cast<ui::Widget*>(newObject(widgetClassFor(className)));
}

std::string ObjectFactory::widgetClassName(const std::string& name) {
    return widgetClassFor(name);
}

// No translation happens here: the name must be the reader's own, such as "ButtonReader". Passing
// "Button" would make the widget instead of its reader.
WidgetReaderProtocol* ObjectFactory::newWidgetReader(const std::string& className) {
    return dynamic_cast<WidgetReaderProtocol*>(newObject(className));
}

} // namespace extension
} // namespace engine
