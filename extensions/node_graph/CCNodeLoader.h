/*
 * Declares the loader that turns one node record of a scene file into a live node, together with
 * the type numbers and small structs it works with. Data moves in two stages: a parsePropType
 * method decodes a value through the CCBReader, then the onHandlePropType method of the same type
 * receives that value with the property name and applies it to the node. Both stages are virtual,
 * so a subclass can change how a type is decoded or which names it accepts. The loader itself
 * keeps one piece of state, the custom properties dictionary, which is replaced as further nodes
 * are read.
 */
#ifndef EXTENSIONS_NODE_GRAPH_CCNODELOADER_H
#define EXTENSIONS_NODE_GRAPH_CCNODELOADER_H

#include <string>

#include "ccTypes.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "extensions/controls/CCInvocation.h"

namespace engine {

// Forward declarations suffice here because these classes appear below only as pointers. CCPoint
// and CCSize are passed by value, so the geometry header is included instead.
class CCAnimation;
class CCNode;
class CCSpriteFrame;
class CCTexture2D;

namespace extension {

// Declared inside the extension namespace on purpose: the same line one level up would name a
// different, unrelated class.
class CCBReader;

// Numbering runs on from 0 without gaps, so kCCBPropTypeSize is 1, kCCBPropTypeDegrees is 5 and
// kCCBPropTypeFloatXY is 27. The number selects how a property is decoded, so an entry inserted in
// the middle would shift all later ones and make existing data decode as the wrong type. Add new
// types at the end.
enum {
    kCCBPropTypePosition = 0,
    kCCBPropTypeSize,
    kCCBPropTypePoint,
    kCCBPropTypePointLock,
    kCCBPropTypeScaleLock,
    kCCBPropTypeDegrees,
    kCCBPropTypeInteger,
    kCCBPropTypeFloat,
    kCCBPropTypeFloatVar,
    kCCBPropTypeCheck,
    kCCBPropTypeSpriteFrame,
    kCCBPropTypeTexture,
    kCCBPropTypeByte,
    kCCBPropTypeColor3,
    kCCBPropTypeColor4FVar,
    kCCBPropTypeFlip,
    kCCBPropTypeBlendmode,
    kCCBPropTypeFntFile,
    kCCBPropTypeText,
    kCCBPropTypeFontTTF,
    kCCBPropTypeIntegerLabeled,
    kCCBPropTypeBlock,
    kCCBPropTypeAnimation,
    kCCBPropTypeCCBFile,
    kCCBPropTypeString,
    kCCBPropTypeBlockCCControl,
    kCCBPropTypeFloatScale,
    kCCBPropTypeFloatXY,
};

// The create function every loader class has: a new autoreleased loader.
#define CCB_LOADER_CREATE(T)                                                                                 \
    static T* create() {                                                                                     \
        T* ret = new T();                                                                                    \
        ret->autorelease();                                                                                  \
        return ret;                                                                                          \
    }

// A resolved menu-item callback.
struct BlockData {
    // A pointer to a member function, which can only be called on an object; it is of no use
    // without mTarget.
    SEL_MenuHandler mSELMenuHandler;
    // A plain pointer: the struct takes no reference, so the target has to be kept alive by
    // someone else for as long as the callback may fire.
    CCObject* mTarget;
};

// A resolved control callback with its control-event mask.
struct BlockCCControlData {
    // Has a different signature type from the menu handler, which is why the two callback structs
    // are not interchangeable.
    SEL_CCControlHandler mSELCCControlHandler;
    CCObject* mTarget;
    // Being a mask, one value can cover several events: bits 1 and 4 together give 5, and the
    // handler is then meant for both.
    int mControlEvents;
};

// Creates the node of one node record and reads its properties block: decodes every property by its
// type and hands what applies on this platform to the handler of that type. Class loaders override
// createCCNode and the handlers of the names their class knows.
class CCNodeLoader : public CCObject {
public:
    CCNodeLoader();
    ~CCNodeLoader() override;
    // Copying is disabled because a member-wise copy would duplicate the m_pCustomProperties
    // pointer without taking a reference for the second loader.
    CCNodeLoader(const CCNodeLoader&) = delete;
    CCNodeLoader& operator=(const CCNodeLoader&) = delete;

    // Static, so it is hidden rather than overridden. A subclass without its own create, normally
    // added with CCB_LOADER_CREATE, would inherit this one and hand out a plain CCNodeLoader. The
    // result is autoreleased, so a caller that keeps it must retain it.
    static CCNodeLoader* create();

    virtual CCNode* loadCCNode(CCNode* pParent, CCBReader* pCCBReader);
    // Takes the finished node as an argument, so the node has to be created first. Properties that
    // do not apply on this platform are decoded as well, since the reader must move past their
    // bytes to reach the next property.
    virtual void parseProperties(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    // The custom properties of the node read last (not retained for the caller).
    virtual CCDictionary* getCustomProperties();

protected:
    // The hook that decides the concrete node class. Handlers receive the result as a bare CCNode
    // pointer, so a subclass whose handlers cast pNode must create a matching type here.
    virtual CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader);

    // An override of any parse method must consume exactly the bytes stored for its type, even
    // when it discards the value; otherwise each later property is read from the wrong place. The
    // variants with pPropertyName can also let the result depend on which property is being
    // decoded.
    virtual CCPoint parsePropTypePosition(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                          const char* pPropertyName);
    virtual CCPoint parsePropTypePoint(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual CCPoint parsePropTypePointLock(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual CCSize parsePropTypeSize(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    // The returned pointer carries no element count, so this method and onHandlePropTypeScaleLock
    // must agree on the layout. The same holds for the other float, bool and color pointers below.
    virtual float* parsePropTypeScaleLock(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                          const char* pPropertyName);
    virtual float parsePropTypeFloat(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual float parsePropTypeDegrees(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                       const char* pPropertyName);
    virtual float parsePropTypeFloatScale(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual int parsePropTypeInteger(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual int parsePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual float* parsePropTypeFloatVar(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual bool parsePropTypeCheck(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                    const char* pPropertyName);
    virtual CCSpriteFrame* parsePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                                    const char* pPropertyName);
    virtual CCAnimation* parsePropTypeAnimation(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual CCTexture2D* parsePropTypeTexture(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    // Unsigned, so the range is 0 to 255: a stored 200 stays 200, where a signed char would turn
    // it into -56.
    virtual unsigned char parsePropTypeByte(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                            const char* pPropertyName);
    virtual ccColor3B parsePropTypeColor3(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                          const char* pPropertyName);
    virtual ccColor4F* parsePropTypeColor4FVar(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual bool* parsePropTypeFlip(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual ccBlendFunc parsePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    // The four text types return a std::string by value, while their handlers take a const char
    // pointer. That pointer gives no ownership, so a handler that needs the text later must copy
    // it.
    virtual std::string parsePropTypeFntFile(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual std::string parsePropTypeString(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual std::string parsePropTypeText(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual std::string parsePropTypeFontTTF(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual BlockData* parsePropTypeBlock(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual BlockCCControlData* parsePropTypeBlockCCControl(CCNode* pNode, CCNode* pParent,
                                                            CCBReader* pCCBReader);
    // Yields a whole node instead of a plain value; the handler gets it as pCCBFileNode, separate
    // from pNode, which is the node that has the property.
    virtual CCNode* parsePropTypeCCBFile(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual float* parsePropTypeFloatXY(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);

    // An override should compare pPropertyName with the names its class knows and pass any other
    // name to the parent class's handler. Without that last step, inherited properties are
    // silently dropped and unknown names never reach unexpectedProperty.
    virtual void onHandlePropTypePosition(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                          CCPoint pPosition, CCBReader* pCCBReader);
    virtual void onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                       CCPoint pPoint, CCBReader* pCCBReader);
    virtual void onHandlePropTypePointLock(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                           CCPoint pPointLock, CCBReader* pCCBReader);
    virtual void onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSize pSize,
                                      CCBReader* pCCBReader);
    virtual void onHandlePropTypeScaleLock(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                           float* pScaleLock, CCBReader* pCCBReader);
    virtual void onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                       float pFloat, CCBReader* pCCBReader);
    // The type number, not the C++ type, picks the handler. A property stored as type 5 arrives
    // here although its value is a float, and an override of onHandlePropTypeFloat never sees it.
    virtual void onHandlePropTypeDegrees(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                         float pDegrees, CCBReader* pCCBReader);
    virtual void onHandlePropTypeFloatScale(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                            float pFloatScale, CCBReader* pCCBReader);
    virtual void onHandlePropTypeInteger(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                         int pInteger, CCBReader* pCCBReader);
    virtual void onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                int pIntegerLabeled, CCBReader* pCCBReader);
    virtual void onHandlePropTypeFloatVar(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                          float* pFoatVar, CCBReader* pCCBReader);
    virtual void onHandlePropTypeFloatXY(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                         float* pFoatVar, CCBReader* pCCBReader);
    virtual void onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
                                       CCBReader* pCCBReader);
    // The frame is reference counted, and passing the pointer transfers no reference. A handler
    // that stores it beyond the call needs its own retain, as with the animation and texture
    // handlers.
    virtual void onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                             CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader);
    virtual void onHandlePropTypeAnimation(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                           CCAnimation* pCCAnimation, CCBReader* pCCBReader);
    virtual void onHandlePropTypeTexture(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                         CCTexture2D* pCCTexture2D, CCBReader* pCCBReader);
    virtual void onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                      unsigned char pByte, CCBReader* pCCBReader);
    virtual void onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                        ccColor3B pCCColor3B, CCBReader* pCCBReader);
    virtual void onHandlePropTypeColor4FVar(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                            ccColor4F* pCCColor4FVar, CCBReader* pCCBReader);
    virtual void onHandlePropTypeFlip(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool* pFlip,
                                      CCBReader* pCCBReader);
    virtual void onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                           ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader);
    virtual void onHandlePropTypeFntFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                         const char* pFntFile, CCBReader* pCCBReader);
    virtual void onHandlePropTypeString(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                        const char* pString, CCBReader* pCCBReader);
    virtual void onHandlePropTypeText(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                      const char* pText, CCBReader* pCCBReader);
    virtual void onHandlePropTypeFontTTF(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                         const char* pFontTTF, CCBReader* pCCBReader);
    virtual void onHandlePropTypeBlock(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                       BlockData* pBlockData, CCBReader* pCCBReader);
    virtual void onHandlePropTypeBlockCCControl(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                BlockCCControlData* pBlockCCControlData,
                                                CCBReader* pCCBReader);
    virtual void onHandlePropTypeCCBFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                         CCNode* pCCBFileNode, CCBReader* pCCBReader);

    // The base handlers' message for a name nobody handles.
    static void unexpectedProperty(const char* pPropertyName);

private:
    // Belongs to the loader, not to the node, so reading another node with the same loader
    // replaces the contents. Fetch it through getCustomProperties, and retain it if needed, before
    // the loader is used again.
    CCDictionary* m_pCustomProperties = nullptr;
};

} // namespace extension
} // namespace engine

#endif
