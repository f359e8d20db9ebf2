/*
 * Builds the root node of a screen: the constructor sets the anchoring, and create() returns an
 * autoreleased scene once init() has sized it, otherwise null.
 */
#include "layers_scenes/CCScene.h"

#include "CCDirector.h"

namespace engine {

CCScene::CCScene() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCScene::~CCScene() = default;

CCScene* CCScene::create() {
    CCScene* scene = new CCScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CCScene::init() {
    setContentSize(CCDirector::sharedDirector()->getWinSize());
    return true;
}

} // namespace engine
