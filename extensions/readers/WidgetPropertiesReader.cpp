/*
 * Runs the part of a layout read that does not depend on the format, and leaves the widgets and
 * sheet paths to the subclass. Sprite sheets are loaded first, then the design size is stored, the
 * tree is built and the timelines are bound to its root.
 */
#include "readers/WidgetPropertiesReader.h"

#include <cstdio>

#include "CCDirector.h"
#include "readers/ActionManager.h"
#include "readers/GUIReader.h"
#include "readers/JsonValueHelper.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "widgets/Widget.h"

namespace engine {
namespace extension {

using Json = JsonValueHelper;

ui::Widget* WidgetPropertiesReader::readDocument(const rapidjson::Value& document, const char* directory,
                                                 const char* fileName) {
    // Set before anything else, because the subclass hooks called below resolve names against it.
    // A null directory becomes the empty path.
    m_strFilePath = directory ? directory : "";

    const int sheetCount = Json::getArraySize(document, "textures", 0);
    for (int i = 0; i < sheetCount; ++i) {
        const char* name = Json::getStringElement(document, "textures", i, nullptr);
        if (!name) {
            continue;
        }
        const std::string path = spriteSheetPath(name);
        if (!path.empty()) {
            CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(path.c_str());
        }
    }

    // Design sizes are kept on the shared reader whichever instance reads.
    const float width = Json::getFloatMember(document, "designWidth", 0.0f);
    const float height = Json::getFloatMember(document, "designHeight", 0.0f);
    // One bad side discards both: 960 by 0 stores the window size.
    if (width <= 0.0f || height <= 0.0f) {
        std::printf("Read design size error!\n");
        std::fflush(stdout);
        GUIReader::shareReader()->storeFileDesignSize(fileName, CCDirector::sharedDirector()->getWinSize());
    } else {
        GUIReader::shareReader()->storeFileDesignSize(fileName, CCSize(width, height));
    }

    ui::Widget* root = readWidgetNode(Json::getSubValue(document, "widgetTree"));
    // Without a root no timelines are set up, but the sheets and design size stored above remain.
    if (!root) {
        return nullptr;
    }
    if (root->getContentSize().equals(CCSizeZero)) {
        root->setSize(CCSize(width, height));
    }
    ActionManager::shareManager()->initWithDictionary(fileName, Json::getSubValue(document, "animation"),
                                                      root);
    return root;
}

} // namespace extension
} // namespace engine
