/*
 * Builds scene components from small JSON descriptions and checks what each one accepts, refuses
 * and undoes when it leaves its node. Most tests write resource files, parse a description into a
 * rapidjson document and hand it to the component's serialize, whose bool result says whether the
 * description was taken. Other tests add a component to an owner node and remove it again, then
 * look at the shared touch dispatcher, accelerometer or audio engine. Those objects are
 * singletons, so what a component registers there has to be gone once it is removed or destroyed.
 */
#include <gtest/gtest.h>

#include <string>

#include <rapidjson/document.h>

#include "CCDirector.h"
#include "audio/SimpleAudioEngine.h"
#include "base_nodes/CCNode.h"
#include "extensions/components/CCComAttribute.h"
#include "extensions/components/CCComAudio.h"
#include "extensions/components/CCComController.h"
#include "extensions/components/CCComRender.h"
#include "extensions/readers/layout_test_support.h"
#include "extensions/widgets/ObjectFactory.h"
#include "extensions/widgets/TouchGroup.h"
#include "platform/CCAccelerometer.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "support/audio_test_support.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"

using namespace engine;
using namespace engine::extension;

namespace {

// Parse copies strings into the document's own allocator, so the result does not depend on `text`
// staying alive. The text has to be well-formed JSON, because no parse error is looked at here.
rapidjson::Document json(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    return doc;
}

// A one-frame sheet naming a texture the loader is meant to override.
std::string framePlist(const char* frame, int w, int h, const char* texture) {
    // The leading std::string turns each + that follows into string concatenation, since two bare
    // literals cannot be added. With w and h both 8 the frame reads {{0,0},{8,8}} and the source
    // size {8,8}, so the frame is untrimmed and starts at the texture's corner.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>frames</key><dict><key>") +
           frame + "</key><dict><key>frame</key><string>{{0,0},{" + std::to_string(w) + "," +
           std::to_string(h) +
           "}}</string><key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{" +
           std::to_string(w) + "," + std::to_string(h) +
           "}</string><key>rotated</key><false/></dict></dict><key>metadata</key><dict><key>format</key>"
           "<integer>2</integer><key>textureFileName</key><string>" +
           texture + "</string></dict></dict></plist>\n";
}

// The document lives only for this call. A component must copy whatever it wants to answer from
// later, such as the name that getName returns after this has come back.
bool serialize(CCComponent* component, const std::string& text) {
    rapidjson::Document doc = json(text);
    return component->serialize(&doc);
}

class SceneComponentTest : public layouttest::LayoutGLTest {};

TEST_F(SceneComponentTest, FactoryMakesEachComponentByItsFileName) {
    ObjectFactory* factory = ObjectFactory::sharedFactory();
    EXPECT_NE(dynamic_cast<CCComAttribute*>(factory->newComponent("CCComAttribute")), nullptr);
    // The name in a file need not be the C++ class: "CCSprite" gives a render component, not a
    // sprite, and "CCBackgroundAudio" gives a CCComAudio. A null from the factory stays null
    // through dynamic_cast, so an unknown name fails the same check as a wrong type.
    EXPECT_NE(dynamic_cast<CCComRender*>(factory->newComponent("CCSprite")), nullptr);
    EXPECT_NE(dynamic_cast<CCComAudio*>(factory->newComponent("CCBackgroundAudio")), nullptr);
    EXPECT_NE(dynamic_cast<CCComController*>(factory->newComponent("CCComController")), nullptr);
    EXPECT_STREQ(factory->newComponent("CCComController")->getName(), "CCComController");
}

TEST_F(SceneComponentTest, AttributesAnswerFromTheirOwnTypeThenTheFileThenTheDefault) {
    res->write("attr.json", R"({"speed":3,"gone":null,"title":"camp"})");
    CCComAttribute* attr = CCComAttribute::create();
    ASSERT_TRUE(serialize(
        attr, R"({"classname":"CCComAttribute","fileData":{"path":"attr.json","resourceType":0}})"));
    EXPECT_STREQ(attr->getName(), "CCComAttribute");

    attr->setInt("hp", 5);
    // A value is found by type as well as by name. "hp" was stored as an int, so asking for a
    // float finds nothing and returns the caller's 1.5, not 5; the int getter on the next line
    // still sees the 5.
    EXPECT_FLOAT_EQ(attr->getFloat("hp", 1.5f), 1.5f);
    EXPECT_EQ(attr->getInt("hp", 0), 5);
    attr->setCString("who", "scout");
    EXPECT_STREQ(attr->getCString("who"), "scout");
    EXPECT_TRUE(attr->getBool("who", true));

    // Nothing has been set under "speed" yet, so the 3 comes from the file. After setInt the
    // component's own 7 hides it.
    EXPECT_EQ(attr->getInt("speed", 0), 3);
    attr->setInt("speed", 7);
    EXPECT_EQ(attr->getInt("speed", 0), 7);
    // A member written as null reads as the type's zero, not the caller's default.
    EXPECT_EQ(attr->getInt("gone", 9), 0);
    EXPECT_STREQ(attr->getCString("title"), "camp");
    EXPECT_EQ(attr->getInt("absent", 4), 4);
}

TEST_F(SceneComponentTest, AttributeSerializeKeepsOrDropsByItsFileReference) {
    res->writeOutside("secret.json", R"({"speed":3})");
    // The result hangs on the form of the reference, not on whether the file can be read. A
    // resourceType of 1, a missing path, a null fileData or no classname gives false, while a
    // complete reference to an absent file still gives true.
    const struct {
        const char* text;
        bool kept;
    } cases[] = {
        {R"({"classname":"CCComAttribute","fileData":{"path":"attr.json","resourceType":1}})", false},
        {R"({"classname":"CCComAttribute","fileData":{"path":"missing.json","resourceType":0}})", true},
        {R"({"classname":"CCComAttribute","fileData":{"resourceType":0}})", false},
        {R"({"classname":"CCComAttribute","fileData":null})", false},
        {R"({"fileData":{"path":"a.json","resourceType":0}})", false},
        // A name reaching out of the resource folders reads nothing, like a missing file.
        {R"({"classname":"CCComAttribute","fileData":{"path":"../secret.json","resourceType":0}})", true},
    };
    for (const auto& c : cases) {
        CCComAttribute* attr = CCComAttribute::create();
        EXPECT_EQ(serialize(attr, c.text), c.kept) << c.text;
        // The -1 is the caller's default and stands for nothing read. The file outside the
        // resource folders holds speed 3, so a path that got through to it would show up as 3
        // here.
        EXPECT_EQ(attr->getInt("speed", -1), -1) << c.text;
    }
}

TEST_F(SceneComponentTest, RenderRowsByTypeClassAndPath) {
    image("hero.png", 8, 8);
    // The two pictures share a name but not a size, so a texture's width tells which one was
    // loaded: 8 for the one in the root, 16 for the one beside the plist.
    image("ui/hero.png", 16, 16);
    res->write("ui/hero.plist", framePlist("hero_idle.png", 8, 8, "hero.png"));
    const struct {
        const char* text;
        bool kept;
    } cases[] = {
        {R"({"classname":"CCSprite","fileData":{"path":"hero.png","resourceType":0}})", true},
        {R"({"classname":"CCSprite","fileData":{"path":"hero.jpg","resourceType":0}})", false},
        {R"({"classname":"CCComRender","fileData":{"path":"hero.png","resourceType":0}})", false},
        {R"({"classname":"CCSprite","fileData":{"path":"hero.png","resourceType":2}})", false},
        {R"({"classname":"CCSprite","fileData":{}})", false},
        {R"({"classname":"CCSprite","fileData":{"path":"/etc/hero.png","resourceType":0}})", false},
        {R"({"classname":"CCSprite","fileData":{"path":"hero_idle.png","plistFile":"ui/hero.plist","resourceType":1}})",
         true},
        {R"({"classname":"CCArmature","fileData":{"path":"missing.json","resourceType":0}})", false},
    };
    for (const auto& c : cases) {
        CCComRender* render = CCComRender::create();
        EXPECT_EQ(serialize(render, c.text), c.kept) << c.text;
        // A node exists exactly when serialize returned true, so a refused description leaves no
        // node behind on the component.
        EXPECT_EQ(render->getNode() != nullptr, c.kept) << c.text;
    }
    // This depends on the table above having run: its row with resourceType 1 is what loads
    // ui/hero.plist and puts the frame into the shared cache.
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("hero_idle.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_FLOAT_EQ(frame->getTexture()->getContentSize().width, 16.0f);
}

TEST_F(SceneComponentTest, ArmatureNeedsANameItsFileDefines) {
    // Both files exist and are valid JSON, so the refusal comes from their content. One has an
    // armature entry without a name, the other an entry with a name and nothing else.
    res->write("noname.json", R"({"armature_data":[{}]})");
    res->write("empty.json", R"({"armature_data":[{"name":"ghost"}]})");
    for (const char* file : {"noname.json", "empty.json"}) {
        CCComRender* render = CCComRender::create();
        const std::string text = std::string(R"({"classname":"CCArmature","fileData":{"path":")") + file +
                                 R"(","resourceType":0}})";
        EXPECT_FALSE(serialize(render, text)) << file;
    }
}

TEST_F(SceneComponentTest, LayoutThatDoesNotLoadLeavesAnEmptyGroup) {
    CCComRender* render = CCComRender::create();
    // A missing layout file is accepted here, unlike the missing armature file in the table of
    // render rows. The node is still made, as a touch group whose root widget has no children.
    ASSERT_TRUE(serialize(
        render, R"({"classname":"GUIComponent","fileData":{"path":"none.json","resourceType":0}})"));
    auto* group = dynamic_cast<ui::TouchGroup*>(render->getNode());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getRootWidget()->getChildrenCount(), 0u);
}

TEST_F(SceneComponentTest, RenderNodeIsAChildOnlyWhileAttached) {
    CCNode* owner = CCNode::create();
    // A render component without a node can be attached too; it simply adds no child to the owner.
    ASSERT_TRUE(owner->addComponent(CCComRender::create()));
    EXPECT_EQ(owner->getChildrenCount(), 0u);

    CCSprite* sprite = CCSprite::create();
    CCComRender* render = CCComRender::create(sprite, "look");
    ASSERT_TRUE(owner->addComponent(render));
    EXPECT_EQ(sprite->getParent(), owner);
    // Removal goes by the component's name, so this has to match the "look" given at creation. It
    // also detaches the sprite, which leaves its parent null.
    owner->removeComponent("look");
    EXPECT_EQ(sprite->getParent(), nullptr);
}

TEST_F(SceneComponentTest, BackgroundAudioPlaysWhileReadingAndStopsWhenRemoved) {
    ASSERT_TRUE(audiotest::writeWav16(res->res("camp.wav"), 1, 22050, 22050 * 4));
    CCNode* owner = CCNode::create();
    CCComAudio* audio =
        dynamic_cast<CCComAudio*>(ObjectFactory::sharedFactory()->newComponent("CCBackgroundAudio"));
    ASSERT_NE(audio, nullptr);
    // "loop" is written as the number 1 and reads as true. "name" replaces the class name as the
    // key by which the owner removes the component further down.
    ASSERT_TRUE(serialize(audio, R"({"classname":"CCBackgroundAudio","name":"music","loop":1,
                                     "fileData":{"path":"camp.wav","resourceType":0}})"));
    EXPECT_TRUE(audio->isLoop());
    EXPECT_EQ(audio->getFile(), res->res("camp.wav"));
    // Reading the description is enough to start the music: the component has no owner yet and
    // nothing has asked it to play.
    EXPECT_TRUE(SimpleAudioEngine::sharedEngine()->isBackgroundMusicPlaying());

    ASSERT_TRUE(owner->addComponent(audio));
    owner->removeComponent("music");
    EXPECT_FALSE(SimpleAudioEngine::sharedEngine()->isBackgroundMusicPlaying());

    CCComAudio* other = CCComAudio::create();
    EXPECT_FALSE(
        serialize(other, R"({"classname":"CCSprite","fileData":{"path":"camp.wav","resourceType":0}})"));
    // Both "CCBackgroundAudio" and "CCComAudio" are taken as class names for audio, while
    // "CCSprite" is refused even with a playable file. This description has no "loop" member, so
    // the component does not loop.
    EXPECT_TRUE(
        serialize(other, R"({"classname":"CCComAudio","fileData":{"path":"camp.wav","resourceType":0}})"));
    EXPECT_FALSE(other->isLoop());
    SimpleAudioEngine::end();
}

TEST_F(SceneComponentTest, ControllerRegistersByModeAndUnregistersOnExit) {
    CCTouchDispatcher* touches = CCDirector::sharedDirector()->getTouchDispatcher();
    CCAccelerometer* accelerometer = CCDirector::sharedDirector()->getAccelerometer();
    CCNode* owner = CCNode::create();
    CCComController* controller = CCComController::create();
    ASSERT_TRUE(owner->addComponent(controller));
    controller->setTouchPriority(5);
    controller->setTouchEnabled(true);
    // Enabling a second time must leave a single registration, one that removing the component can
    // fully undo.
    controller->setTouchEnabled(true);
    CCTouchHandler* handler = touches->findHandler(controller);
    ASSERT_NE(dynamic_cast<CCStandardTouchHandler*>(handler), nullptr);
    // The priority of 5 set above does not reach the standard handler, which stays at 0. It takes
    // effect only in the targeted mode chosen next.
    EXPECT_EQ(handler->getPriority(), 0);

    // Changing the mode while touches are enabled registers the controller anew, with no further
    // setTouchEnabled call. The handler is then of another type, so it is looked up again instead
    // of using the earlier pointer.
    controller->setTouchMode(1);
    auto* targeted = dynamic_cast<CCTargetedTouchHandler*>(touches->findHandler(controller));
    ASSERT_NE(targeted, nullptr);
    EXPECT_EQ(targeted->getPriority(), 5);
    EXPECT_TRUE(targeted->isSwallowsTouches());

    controller->setAccelerometerEnabled(true);
    EXPECT_EQ(accelerometer->getDelegate(), controller);

    // Neither touches nor the accelerometer are switched off first, so removal itself has to undo
    // both registrations.
    owner->removeComponent(controller);
    EXPECT_EQ(touches->findHandler(controller), nullptr);
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
}

TEST_F(SceneComponentTest, DestroyedControllerLeavesNoAccelerometerDelegate) {
    CCAccelerometer* accelerometer = CCDirector::sharedDirector()->getAccelerometer();
    // Made with new, the controller has this one reference, and the release below destroys it at
    // once. It never had an owner, so no removal runs and destruction alone has to clear the
    // delegate.
    CCComController* controller = new CCComController();
    controller->setAccelerometerEnabled(true);
    EXPECT_EQ(accelerometer->getDelegate(), controller);
    controller->release();
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
}

} // namespace
