/*
 * Declares the timeline data of a document as three levels of plain objects. A sequence has a
 * callback and a sound channel, each a CCBSequenceProperty, and a CCBSequenceProperty has an array
 * of keyframes, each with a time, a value and an easing. The classes only store what they are
 * given: they neither sort keyframes nor check times, ids or types.
 */
#ifndef EXTENSIONS_NODE_GRAPH_CCBSEQUENCE_H
#define EXTENSIONS_NODE_GRAPH_CCBSEQUENCE_H

#include <string>

#include "cocoa/CCArray.h"
#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

// What a property becomes at one time of a sequence, and the easing of the segment starting here.
class CCBKeyframe : public CCObject {
public:
    CCBKeyframe() = default;
    ~CCBKeyframe() override;
    // A copy would share the value pointer without a reference of its own, and both destructors
    // would then release it.
    CCBKeyframe(const CCBKeyframe&) = delete;
    CCBKeyframe& operator=(const CCBKeyframe&) = delete;

    // Null until a value is set. The pointer is lent: it stays owned by the keyframe.
    CCObject* getValue() const { return m_pValue; }
    void setValue(CCObject* pValue);
    float getTime() const { return m_fTime; }
    void setTime(float fTime) { m_fTime = fTime; }
    int getEasingType() const { return m_nEasingType; }
    void setEasingType(int nEasingType) { m_nEasingType = nEasingType; }
    float getEasingOpt() const { return m_fEasingOpt; }
    void setEasingOpt(float fEasingOpt) { m_fEasingOpt = fEasingOpt; }

private:
    CCObject* m_pValue = nullptr;
    float m_fTime = 0.0f;
    int m_nEasingType = 0;
    float m_fEasingOpt = 0.0f;
};

// One animated property of a node in one sequence, or one keyframe channel (empty name, type 0).
class CCBSequenceProperty : public CCObject {
public:
    CCBSequenceProperty();
    ~CCBSequenceProperty() override;
    CCBSequenceProperty(const CCBSequenceProperty&) = delete;
    CCBSequenceProperty& operator=(const CCBSequenceProperty&) = delete;

    // The constructor calls this, and at that point a subclass's override does not run, only this
    // version.
    virtual bool init();

    const char* getName() const { return m_name.c_str(); }
    // A null name is stored as an empty one, so getName() does not give null.
    void setName(const char* pName) { m_name = pName ? pName : ""; }
    int getType() const { return m_nType; }
    void setType(int nType) { m_nType = nType; }
    CCArray* getKeyframes() const { return m_pKeyframes; }

private:
    std::string m_name;
    int m_nType = 0;
    CCArray* m_pKeyframes = nullptr;
};

// One named timeline of a document.
class CCBSequence : public CCObject {
public:
    CCBSequence() = default;
    ~CCBSequence() override;
    CCBSequence(const CCBSequence&) = delete;
    CCBSequence& operator=(const CCBSequence&) = delete;

    float getDuration() const { return m_fDuration; }
    void setDuration(float fDuration) { m_fDuration = fDuration; }
    const char* getName() const { return m_name.c_str(); }
    void setName(const char* pName) { m_name = pName ? pName : ""; }
    int getSequenceId() const { return m_nSequenceId; }
    void setSequenceId(int nSequenceId) { m_nSequenceId = nSequenceId; }
    int getChainedSequenceId() const { return m_nChainedSequenceId; }
    // An id and not a pointer, so whoever follows the chain has to look the sequence up.
    void setChainedSequenceId(int nChainedSequenceId) { m_nChainedSequenceId = nChainedSequenceId; }
    // Null until set. The reader's readChannel() gives null for a channel without keyframes, so
    // check before use.
    CCBSequenceProperty* getCallbackChannel() const { return m_pCallbackChannel; }
    void setCallbackChannel(CCBSequenceProperty* pChannel);
    CCBSequenceProperty* getSoundChannel() const { return m_pSoundChannel; }
    void setSoundChannel(CCBSequenceProperty* pChannel);

private:
    float m_fDuration = 0.0f;
    std::string m_name;
    int m_nSequenceId = 0;
    int m_nChainedSequenceId = 0;
    CCBSequenceProperty* m_pCallbackChannel = nullptr;
    CCBSequenceProperty* m_pSoundChannel = nullptr;
};

} // namespace extension
} // namespace engine

#endif
