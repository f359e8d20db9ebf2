/*
 * Builds a node tree from a scene file and keeps its root for later tag lookups. A read parses the
 * JSON, builds nodes recursively with their components, swaps the retained root and then passes
 * the same document to the trigger manager. One shared reader is made on demand, and every reader
 * enters its address in a set while it lives, so that a plain pointer can be tested without being
 * dereferenced.
 */
#include "readers/SceneReader.h"

#include <cstring>
#include <unordered_set>

#include "audio/SimpleAudioEngine.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "components/ComponentFile.h"
#include "platform/CCFileUtils.h"
#include "readers/JsonValueHelper.h"
#include "readers/TriggerMng.h"
#include "support/component/CCComponent.h"
#include "widgets/ObjectFactory.h"

namespace engine {
namespace extension {

namespace {

SceneReader* s_reader = nullptr;

// Built on first use, so the set exists even for a reader constructed during static
// initialisation.
std::unordered_set<const void*>& liveReaders() {
    static std::unordered_set<const void*> readers;
    return readers;
}

} // namespace

SceneReader::SceneReader() {
    liveReaders().insert(this);
}

SceneReader::~SceneReader() {
    liveReaders().erase(this);
    // A shared reader destroyed directly is forgotten, so the accessor makes a new one.
    if (s_reader == this) {
        s_reader = nullptr;
    }
    setCurrentNode(nullptr);
}

// Only the address is compared, so a dangling pointer may be passed; a new reader at a reused
// address also counts as live.
bool SceneReader::isLive(const void* reader) {
    return reader && liveReaders().count(reader) != 0;
}

SceneReader* SceneReader::sharedSceneReader() {
    // The component classes are registered with the factory's built-in classes.
    if (!s_reader) {
        s_reader = new SceneReader();
    }
    return s_reader;
}

void SceneReader::purge() {
    JsonValueHelper::purgeHelper();
    TriggerMng::destroyInstance();
    SimpleAudioEngine::end();
    // The destructor clears s_reader, so the next sharedSceneReader call makes a fresh one;
    // deleting null does nothing when no reader was made.
    delete s_reader;
}

const char* SceneReader::sceneReaderVersion() {
    return "1.2.0.0";
}

CCNode* SceneReader::createNodeWithSceneFile(const char* fileName) {
    rapidjson::Document document;
    if (!readSceneJson(fileName, document)) {
        return m_pNode;
    }
    // The new root is retained before the old one is released. A root object whose class is not
    // "CCNode" yields null, which then becomes the current root.
    setCurrentNode(buildNodeFromJson(document, nullptr));
    TriggerMng::getInstance()->parseTriggers(document);
    return m_pNode;
}

bool SceneReader::readSceneJson(const char* fileName, rapidjson::Document& document) {
    if (!fileName || !*fileName) {
        return false;
    }
    return readJsonFile(CCFileUtils::sharedFileUtils()->fullPathForFilename(fileName), document);
}

// Builds one object, then its components, then its children by recursion. An object of another
// class returns null before any of that, so its whole subtree is left out.
CCNode* SceneReader::buildNodeFromJson(const rapidjson::Value& object, CCNode* parent) {
    // An absent or null class name is a class nobody registered.
    const char* className = JsonValueHelper::getStringMember(object, "classname");
    if (!className || std::strcmp(className, "CCNode") != 0) {
        return nullptr;
    }
    CCNode* node = CCNode::create();
    // The parent's child list keeps the node alive; the root has no parent and is retained by
    // setCurrentNode instead.
    if (parent) {
        parent->addChild(node);
    }
    applyNodeProperties(object, node);

    const int components = JsonValueHelper::getArraySize(object, "components");
    for (int i = 0; i < components; ++i) {
        const rapidjson::Value& element = JsonValueHelper::getSubValue(object, "components", i);
        if (element.IsNull()) {
            // A null element ends the loop instead of being skipped: in [a, null, b] only a is
            // read. The child loop below does the same.
            break;
        }
        const char* componentClass = JsonValueHelper::getStringMember(element, "classname");
        CCComponent* component =
            componentClass ? ObjectFactory::sharedFactory()->newComponent(componentClass) : nullptr;
        // A component joins the node only if its class can be made and its serialize accepts the
        // element. The cast is there because serialize takes a non-const pointer.
        if (component && component->serialize(const_cast<rapidjson::Value*>(&element))) {
            node->addComponent(component);
        }
    }

    const int children = JsonValueHelper::getArraySize(object, "gameobjects");
    for (int i = 0; i < children; ++i) {
        const rapidjson::Value& element = JsonValueHelper::getSubValue(object, "gameobjects", i);
        if (element.IsNull()) {
            break;
        }
        buildNodeFromJson(element, node);
    }
    return node;
}

// The defaults describe an untouched node: at the origin, visible, tag -1, unscaled and unrotated.
// Visibility is stored as a number, where 0 hides the node.
void SceneReader::applyNodeProperties(const rapidjson::Value& object, CCNode* node) {
    node->setPosition(CCPoint(JsonValueHelper::getFloatMember(object, "x", 0.0f),
                              JsonValueHelper::getFloatMember(object, "y", 0.0f)));
    node->setVisible(JsonValueHelper::getIntMember(object, "visible", 1) != 0);
    node->setTag(JsonValueHelper::getIntMember(object, "objecttag", -1));
    node->setZOrder(JsonValueHelper::getIntMember(object, "zorder", 0));
    const float scaleX = JsonValueHelper::getFloatMember(object, "scalex", 1.0f);
    const float scaleY = JsonValueHelper::getFloatMember(object, "scaley", 1.0f);
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
    node->setRotation(JsonValueHelper::getFloatMember(object, "rotation", 0.0f));
}

CCNode* SceneReader::getNodeByTag(int tag) {
    if (!m_pNode) {
        return nullptr;
    }
    // The root is tested here because findNodeByTag looks only below the node it is given.
    if (m_pNode->getTag() == tag) {
        return m_pNode;
    }
    return findNodeByTag(m_pNode, tag);
}

// Searches each child's subtree before the next sibling. If A holds C, B follows A, and both C and
// B carry tag 5, the result is C.
CCNode* SceneReader::findNodeByTag(CCNode* parent, int tag) {
    CCArray* children = parent->getChildren();
    if (!children) {
        return nullptr;
    }
    for (unsigned int i = 0; i < children->count(); ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (child->getTag() == tag) {
            return child;
        }
        if (CCNode* found = findNodeByTag(child, tag)) {
            return found;
        }
    }
    return nullptr;
}

void SceneReader::setCurrentNode(CCNode* node) {
    // Retaining first keeps the node alive when the same one is set again.
    if (node) {
        node->retain();
    }
    if (m_pNode) {
        m_pNode->release();
    }
    m_pNode = node;
}

} // namespace extension
} // namespace engine
