/*
 * Turns the key frames of one widget into engine actions, and can also put the widget at the state
 * of a given time. Loading sorts the frames into one list per property and then binds the widget
 * by its tag. Setting the unit time chains each list into a sequence and joins the sequences in a
 * spawn, which a run wraps and hands to the widget. Seeking bypasses the spawn and works on the
 * frame lists directly. Frames must therefore be loaded and the widget bound before the unit time
 * is set.
 */
#include "readers/ActionNode.h"

#include <cmath>
#include <vector>

#include "actions/CCActionInterval.h"
#include "cocoa/CCArray.h"
#include "platform/CCCommon.h"
#include "readers/ActionFrame.h"
#include "readers/JsonValueHelper.h"
#include "support/ccUtils.h"
#include "widgets/UIHelper.h"
#include "widgets/Widget.h"

namespace engine {
namespace extension {

namespace {

using Json = JsonValueHelper;

// Each key frame becomes one level of nested sequences, which the action steps walk recursively;
// real timelines have a few dozen per property.
constexpr int kMaxFramesPerProperty = 1024;

// Negative (frames out of order) or non-finite spans (a broken unit time) run as no time at all. Frame
// ids are any ints a file gives: their difference is taken in 64 bits.
float spanSeconds(int fromIndex, int toIndex, float unitTime) {
    // Frames 10 and 25 at a unit time of 0.1 are 15 apart and give 1.5 seconds; frames 25 and 10
    // give -1.5, which becomes 0.
    const float span = static_cast<float>(ccSpan(fromIndex, toIndex)) * unitTime;
    return std::isfinite(span) && span > 0.0f ? span : 0.0f;
}

template <class Frame> Frame* newFrame(int index, int easing, const std::vector<float>& parameters) {
    Frame* frame = new Frame();
    frame->autorelease();
    frame->setFrameIndex(index);
    frame->setEasingType(easing);
    frame->setEasingParameters(parameters);
    return frame;
}

} // namespace

ActionNode::ActionNode() {
    m_pFrameLists = CCArray::create();
    m_pFrameLists->retain();
    // One list per frame type, made in enum order, because a frame's type later serves as the
    // index into the outer array.
    for (int i = 0; i < kKeyframeMax; ++i) {
        m_pFrameLists->addObject(CCArray::create());
    }
}

ActionNode::~ActionNode() {
    bind(nullptr);
    CC_SAFE_RELEASE(m_pRunSequence);
    CC_SAFE_RELEASE(m_pSpawn);
    CC_SAFE_RELEASE(m_pFrameLists);
}

void ActionNode::bind(ui::Widget* widget) {
    m_pWidget = widget;
}

void ActionNode::initWithDictionary(const rapidjson::Value& dic, CCObject* root) {
    m_nActionTag = Json::getIntMember(dic, "ActionTag", 0);
    const int frameCount = Json::getArraySize(dic, "actionframelist", 0);
    bool dropped = false;
    for (int i = 0; i < frameCount; ++i) {
        const rapidjson::Value& frameDic = Json::getSubValue(dic, "actionframelist", i);
        const int index = Json::getIntMember(frameDic, "frameid", 0);
        const int easing = Json::getIntMember(frameDic, "tweenType", 0);
        std::vector<float> parameters;
        const int parameterCount = Json::getArraySize(frameDic, "tweenParameter", 0);
        for (int j = 0; j < parameterCount && j < 4; ++j) {
            parameters.push_back(Json::getFloatElement(frameDic, "tweenParameter", j, 0.0f));
        }

        // One entry of the file can carry several properties, and each gets its own frame with the
        // same index and easing. A property counts as present by its first member alone: positionx
        // without positiony moves to y 0, while positiony alone adds no move frame.
        std::vector<ActionFrame*> made;
        if (Json::hasMember(frameDic, "positionx")) {
            auto* frame = newFrame<ActionMoveFrame>(index, easing, parameters);
            frame->setPosition(CCPoint(Json::getFloatMember(frameDic, "positionx", 0.0f),
                                       Json::getFloatMember(frameDic, "positiony", 0.0f)));
            made.push_back(frame);
        }
        if (Json::hasMember(frameDic, "scalex")) {
            auto* frame = newFrame<ActionScaleFrame>(index, easing, parameters);
            frame->setScaleX(Json::getFloatMember(frameDic, "scalex", 0.0f));
            frame->setScaleY(Json::getFloatMember(frameDic, "scaley", 0.0f));
            made.push_back(frame);
        }
        if (Json::hasMember(frameDic, "rotation")) {
            auto* frame = newFrame<ActionRotationFrame>(index, easing, parameters);
            frame->setRotation(Json::getFloatMember(frameDic, "rotation", 0.0f));
            made.push_back(frame);
        }
        if (Json::hasMember(frameDic, "opacity")) {
            auto* frame = newFrame<ActionFadeFrame>(index, easing, parameters);
            frame->setOpacity(Json::getIntMember(frameDic, "opacity", 0));
            made.push_back(frame);
        }
        if (Json::hasMember(frameDic, "colorr")) {
            auto* frame = newFrame<ActionTintFrame>(index, easing, parameters);
            frame->setColor(ccc3(static_cast<GLubyte>(Json::getIntMember(frameDic, "colorr", 0)),
                                 static_cast<GLubyte>(Json::getIntMember(frameDic, "colorg", 0)),
                                 static_cast<GLubyte>(Json::getIntMember(frameDic, "colorb", 0))));
            made.push_back(frame);
        }
        for (ActionFrame* frame : made) {
            auto* list = static_cast<CCArray*>(m_pFrameLists->objectAtIndex(frame->getFrameType()));
            // The 1024th frame still goes in, the 1025th does not. The flag spans the whole loop,
            // so loading a node logs one line however many frames it loses.
            if (list->count() < static_cast<unsigned int>(kMaxFramesPerProperty)) {
                list->addObject(frame);
            } else if (!dropped) {
                dropped = true;
                CCLog("timeline node %d: more than %d key frames of one property; the rest are dropped",
                      m_nActionTag, kMaxFramesPerProperty);
            }
        }
    }
    bindFromRoot(root);
}

void ActionNode::bindFromRoot(CCObject* root) {
    auto* widget = dynamic_cast<ui::Widget*>(root);
    // A root that is null or not a widget unbinds the node, and buildSpawn then builds nothing.
    bind(widget ? ui::UIHelper::seekActionWidgetByActionTag(widget, m_nActionTag) : nullptr);
}

void ActionNode::setUnitTime(float unitTime) {
    m_fUnitTime = unitTime;
    buildSpawn();
}

CCSpawn* ActionNode::buildSpawn() {
    // Whatever spawn was there before stays. A node that gets its widget later needs another build
    // before it can run.
    if (!m_pWidget) {
        return nullptr;
    }
    CCArray* sequences = CCArray::create();
    for (int type = 0; type < kKeyframeMax; ++type) {
        auto* list = static_cast<CCArray*>(m_pFrameLists->objectAtIndex(type));
        const unsigned int count = list->count();
        if (count == 0) {
            continue;
        }
        CCArray* actions = CCArray::create();
        for (unsigned int i = 0; i < count; ++i) {
            auto* frame = static_cast<ActionFrame*>(list->objectAtIndex(i));
            CCActionInterval* action = nullptr;
            // The first frame has no segment before it, so its action takes no time and just sets
            // the starting value; each later one covers the span from its predecessor.
            if (i == 0) {
                action = frame->getAction(0.0f);
            } else {
                auto* source = static_cast<ActionFrame*>(list->objectAtIndex(i - 1));
                action = frame->getAction(
                    spanSeconds(source->getFrameIndex(), frame->getFrameIndex(), m_fUnitTime), source);
            }
            if (action) {
                actions->addObject(action);
            }
        }
        if (CCSequence* sequence = CCSequence::create(actions)) {
            sequences->addObject(sequence);
        }
    }
    // With the run sequence gone, isActionDone answers true until the next run.
    CC_SAFE_RELEASE_NULL(m_pRunSequence);
    CC_SAFE_RELEASE_NULL(m_pSpawn);
    m_pSpawn = CCSpawn::create(sequences);
    CC_SAFE_RETAIN(m_pSpawn);
    return m_pSpawn;
}

void ActionNode::playNodeAction() {
    runNodeAction();
}

void ActionNode::runNodeAction() {
    if (!m_pWidget || !m_pSpawn) {
        return;
    }
    CC_SAFE_RELEASE_NULL(m_pRunSequence);
    m_pRunSequence = CCSequence::create(m_pSpawn, nullptr);
    // This reference keeps the sequence valid for isActionDone and stopNodeAction even after the
    // widget has finished with it.
    CC_SAFE_RETAIN(m_pRunSequence);
    if (m_pRunSequence) {
        m_pWidget->runAction(m_pRunSequence);
    }
}

void ActionNode::stopNodeAction() {
    if (m_pWidget && m_pRunSequence) {
        m_pWidget->stopAction(m_pRunSequence);
    }
}

bool ActionNode::isActionDone() {
    if (!m_pWidget || !m_pRunSequence) {
        return true;
    }
    return m_pRunSequence->isDone();
}

CCNode* ActionNode::getActionNode() {
    return m_pWidget;
}

int ActionNode::getFirstFrameIndex() {
    bool found = false;
    int first = 0;
    for (int type = 0; type < kKeyframeMax; ++type) {
        auto* list = static_cast<CCArray*>(m_pFrameLists->objectAtIndex(type));
        if (list->count() == 0) {
            continue;
        }
        // Just the head of each list is read, so this is the lowest index only while frames come
        // in rising order. The found flag is needed because the initial 0 could pass for a real
        // index: lists starting at 5 and 12 must give 5.
        const int index = static_cast<ActionFrame*>(list->objectAtIndex(0))->getFrameIndex();
        if (!found || index < first) {
            first = index;
            found = true;
        }
    }
    return first;
}

int ActionNode::getLastFrameIndex() {
    bool found = false;
    int last = 0;
    for (int type = 0; type < kKeyframeMax; ++type) {
        auto* list = static_cast<CCArray*>(m_pFrameLists->objectAtIndex(type));
        if (list->count() == 0) {
            continue;
        }
        const unsigned int count = list->count();
        // Here the tail of each list counts. Lists ending at -8 and -3 give -3; without the flag
        // the initial 0 would win.
        const int index = static_cast<ActionFrame*>(list->objectAtIndex(count - 1))->getFrameIndex();
        if (!found || index > last) {
            last = index;
            found = true;
        }
    }
    return last;
}

void ActionNode::updateActionToTime(float time) {
    for (int type = 0; type < kKeyframeMax; ++type) {
        auto* list = static_cast<CCArray*>(m_pFrameLists->objectAtIndex(type));
        const unsigned int count = list->count();
        for (unsigned int i = 0; i < count; ++i) {
            auto* frame = static_cast<ActionFrame*>(list->objectAtIndex(i));
            const float frameTime = static_cast<float>(frame->getFrameIndex()) * m_fUnitTime;
            // An exact hit needs no blending. A frame of index 0 matches time 0 exactly, since 0
            // times any finite unit time is 0.
            if (frameTime == time) {
                easeToFrame(1.0f, 1.0f, nullptr, frame);
                break;
            }
            if (frameTime > time) {
                // Before its first frame a property already holds that frame's value.
                if (i == 0) {
                    easeToFrame(1.0f, 1.0f, nullptr, frame);
                } else {
                    auto* source = static_cast<ActionFrame*>(list->objectAtIndex(i - 1));
                    const float duration =
                        spanSeconds(source->getFrameIndex(), frame->getFrameIndex(), m_fUnitTime);
                    const float sourceTime = static_cast<float>(source->getFrameIndex()) * m_fUnitTime;
                    // A segment of no time (frames out of order, a broken unit time) is at its end.
                    const float progress = duration > 0.0f ? (time - sourceTime) / duration : 1.0f;
                    // The source frame is applied in full first, since the next action starts from
                    // the state it finds on the widget. With frames 10 and 20, a unit time of 0.1
                    // and time 1.5, the segment lasts 1 second from 1.0 and progress is 0.5.
                    easeToFrame(duration, 1.0f, nullptr, source);
                    easeToFrame(duration, progress, source, frame);
                }
                break;
            }
        }
    }
}

void ActionNode::easeToFrame(float duration, float progress, ActionFrame* srcFrame, ActionFrame* destFrame) {
    CCActionInterval* action = destFrame->getAction(duration, srcFrame);
    if (action && m_pWidget) {
        // Drives the action by hand instead of running it on the widget: startWithTarget takes the
        // widget as it stands, and update jumps straight to the progress. Nothing is left to stop
        // afterwards.
        action->startWithTarget(m_pWidget);
        action->update(progress);
    }
}

} // namespace extension
} // namespace engine
