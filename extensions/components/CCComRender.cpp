/*
 * Builds a visual node from a component's JSON entry and shows it under the component's owner.
 * serialize() resolves the paths, makeNode() chooses a maker by resource type and class name, and
 * setNode() keeps the result. onEnter() then adds that node to the owner and onExit() takes it out
 * again. The component holds its own reference throughout, so the node outlives its removal from
 * the owner.
 */
#include "components/CCComRender.h"

#include <cstdio>

#include "armature/CCArmature.h"
#include "armature/animation/CCArmatureAnimation.h"
#include "armature/utils/CCArmatureDataManager.h"
#include "base_nodes/CCNode.h"
#include "components/ComponentFile.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "readers/GUIReader.h"
#include "readers/JsonValueHelper.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"
#include "widgets/TouchGroup.h"
#include "widgets/Widget.h"

namespace engine {
namespace extension {

namespace {

bool contains(const std::string& text, const char* part) {
    // Matches anywhere in the text and is case-sensitive: "a.png.bak" contains ".png", "A.PNG"
    // does not.
    return text.find(part) != std::string::npos;
}

CCNode* makeArmature(const std::string& path, const rapidjson::Value& object) {
    rapidjson::Document doc;
    // The file is parsed here only to learn the armature's name, which CCArmature::create() needs.
    // The data manager is given the same file separately below.
    if (!readJsonFile(path, doc)) {
        std::printf("read json file[%s] error!\n", path.c_str());
        std::fflush(stdout);
        return nullptr;
    }
    const char* name =
        JsonValueHelper::getStringMember(JsonValueHelper::getSubValue(doc, "armature_data", 0), "name");
    if (!name) {
        return nullptr;
    }
    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    // The file has to be registered before getArmatureData() is asked, since that lookup is how a
    // name the file does not define gets caught.
    manager->addArmatureFileInfo(path.c_str());
    // An armature the file does not define would be made empty under that name.
    if (!manager->getArmatureData(name)) {
        return nullptr;
    }
    CCArmature* armature = CCArmature::create(name);
    const char* action = JsonValueHelper::getStringMember(object, "selectedactionname");
    if (armature && action && armature->getAnimation()) {
        // The last argument equals TWEEN_EASING_NONE, which tells play() to use the movement's own
        // easing. Without a selected action the armature is returned with nothing started.
        armature->getAnimation()->play(action, -1, -1, -1, 10000);
    }
    return armature;
}

CCNode* makeLayout(const std::string& path) {
    ui::TouchGroup* group = ui::TouchGroup::create();
    ui::Widget* layout = GUIReader::shareReader()->widgetFromJsonFile(path.c_str());
    // A layout that did not load leaves the group empty.
    if (group && layout) {
        group->addWidget(layout);
    }
    return group;
}

CCNode* makeFrameSprite(const std::string& path, const std::string& plist) {
    // The image is expected beside the plist under the same base name: "ui/hero.plist" is cut at
    // ".plist" to "ui/hero" and becomes "ui/hero.png". An empty plist path has no ".plist" in it
    // and gives no node.
    const size_t at = plist.find(".plist");
    if (at == std::string::npos) {
        return nullptr;
    }
    const std::string image = plist.substr(0, at) + ".png";
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plist.c_str(), image.c_str());
    // The sprite is looked up by frame name in the shared cache, so the plist's frames must be
    // added first.
    return CCSprite::createWithSpriteFrameName(path.c_str());
}

// The node a render row makes, by resource type and the class name the file was written with.
CCNode* makeNode(int type, const char* className, const std::string& path, const std::string& plist,
                 const rapidjson::Value& object) {
    const std::string name = className;
    // Type 0 builds from a file of its own, type 1 from a frame listed in a plist. A missing
    // resourceType arrives as -1 and matches neither, so the result is null.
    if (type == 0) {
        if (name == "CCSprite") {
            return contains(path, ".png") ? CCSprite::create(path.c_str()) : nullptr;
        }
        if (name == "CCTMXTiledMap") {
            return contains(path, ".tmx") ? CCTMXTiledMap::create(path.c_str()) : nullptr;
        }
        if (name == "CCParticleSystemQuad") {
            if (!contains(path, ".plist")) {
                return nullptr;
            }
            CCParticleSystemQuad* particles = CCParticleSystemQuad::create(path.c_str());
            if (particles) {
                particles->setPosition(CCPoint(0, 0));
            }
            return particles;
        }
        if (name == "CCArmature") {
            return path.empty() ? nullptr : makeArmature(path, object);
        }
        if (name == "GUIComponent") {
            return path.empty() ? nullptr : makeLayout(path);
        }
        return nullptr;
    }
    if (type == 1 && name == "CCSprite") {
        return makeFrameSprite(path, plist);
    }
    return nullptr;
}

} // namespace

CCComRender::CCComRender() {
    m_strName = "CCComRender";
}

CCComRender::CCComRender(CCNode* node, const char* name) {
    setName(name);
    // m_pRender is already null from its member initializer, so setNode() has nothing old to
    // release here.
    setNode(node);
}

CCComRender::~CCComRender() {
    if (m_pRender) {
        m_pRender->release();
    }
}

CCComRender* CCComRender::create() {
    auto* made = new CCComRender();
    made->init();
    made->autorelease();
    return made;
}

CCComRender* CCComRender::create(CCNode* node, const char* name) {
    auto* made = new CCComRender(node, name);
    made->init();
    made->autorelease();
    return made;
}

CCObject* CCComRender::createInstance() {
    return create();
}

bool CCComRender::init() {
    return true;
}

void CCComRender::onEnter() {
    if (m_pOwner && m_pRender) {
        // The owner takes its own reference as parent, separate from the one m_pRender holds.
        m_pOwner->addChild(m_pRender);
    }
}

void CCComRender::onExit() {
    if (m_pOwner && m_pRender) {
        // The true also cleans the node up, stopping its actions and scheduled callbacks. The
        // reference in m_pRender keeps it alive, so a later onEnter() can add it again.
        m_pOwner->removeChild(m_pRender, true);
    }
}

void CCComRender::setNode(CCNode* node) {
    // Retaining before releasing matters when the same node is passed again: releasing first could
    // drop its last reference and destroy it.
    if (node) {
        node->retain();
    }
    if (m_pRender) {
        m_pRender->release();
    }
    m_pRender = node;
}

bool CCComRender::serialize(void* r) {
    ComponentHeader header;
    if (!readComponentHeader(this, r, header)) {
        return false;
    }
    const char* path = JsonValueHelper::getStringMember(*header.fileData, "path");
    const char* plist = JsonValueHelper::getStringMember(*header.fileData, "plistFile");
    // Either path is enough to go on. The absent one stays null, and sceneResourcePath() turns
    // that into an empty string, which the makers check for.
    if (!path && !plist) {
        return false;
    }
    const std::string fullPath = sceneResourcePath(path);
    const std::string fullPlist = sceneResourcePath(plist);
    const int type = JsonValueHelper::getIntMember(*header.fileData, "resourceType", -1);
    CCNode* node =
        makeNode(type, header.className, fullPath, fullPlist, *static_cast<const rapidjson::Value*>(r));
    // Runs for a null node as well, so a failed load drops the node held before. On success it
    // retains the newly made node, which is otherwise only autoreleased.
    setNode(node);
    return node != nullptr;
}

} // namespace extension
} // namespace engine
