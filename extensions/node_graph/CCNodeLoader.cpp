/*
 * Reads a node's properties from the document stream and applies them to the node. loadCCNode
 * creates the node and empties the custom property store; parseProperties then reads each record,
 * lets a parsePropType method decode the value, and passes it to the matching onHandlePropType
 * method, which subclasses override. Names without a setter are either logged or kept in
 * m_pCustomProperties, to be fetched through getCustomProperties before the next loadCCNode.
 * Values are not length-prefixed, so each parser must consume exactly its own fields for the next
 * record to line up.
 */
#include "extensions/node_graph/CCNodeLoader.h"

#include <memory>

#include "base_nodes/CCNode.h"
#include "cocoa/CCString.h"
#include "extensions/node_graph/CCBAnimationManager.h"
#include "extensions/node_graph/CCBCallbackInterfaces.h"
#include "extensions/node_graph/CCBFileLoader.h"
#include "extensions/node_graph/CCBReader.h"
#include "extensions/node_graph/CCBRelativePositioning.h"
#include "extensions/node_graph/CCBValue.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "textures/CCTextureCache.h"

namespace engine {
namespace extension {

namespace {

// The set may be null, which counts as nothing being animated. Parsers use this to decide whether
// the animation manager needs a base value for the property.
bool isAnimated(CCBReader* reader, const char* name) {
    std::set<std::string>* animated = reader->getAnimatedProperties();
    return animated && animated->count(name) > 0;
}

// Compares by text, not by object identity, and skips elements that are not CCString.
bool listHolds(CCObject* list, const std::string& name) {
    CCArray* names = dynamic_cast<CCArray*>(list);
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(names, obj) {
        CCString* text = dynamic_cast<CCString*>(obj);
        if (text && name == text->getCString())
            return true;
    }
    return false;
}

// The document root comes from the animation manager, so it must have been set there before a
// callback is parsed. Other target types give null, which the callers treat as having no callback.
CCObject* resolveTarget(CCBReader* reader, int targetType) {
    if (targetType == kCCBTargetTypeDocumentRoot)
        return reader->getAnimationManager()->getRootNode();
    if (targetType == kCCBTargetTypeOwner)
        return reader->getOwner();
    return nullptr;
}

} // namespace

// The dictionary is created with a reference that the destructor gives back, so it lives as long
// as the loader.
CCNodeLoader::CCNodeLoader() : m_pCustomProperties(new CCDictionary()) {}

CCNodeLoader::~CCNodeLoader() {
    CC_SAFE_RELEASE(m_pCustomProperties);
}

// The result is autoreleased, so a caller that keeps the loader must retain it.
CCNodeLoader* CCNodeLoader::create() {
    CCNodeLoader* ret = new CCNodeLoader();
    ret->autorelease();
    return ret;
}

// Returns the live dictionary, not a copy; the next loadCCNode on this loader empties it.
CCDictionary* CCNodeLoader::getCustomProperties() {
    return m_pCustomProperties;
}

// Clearing here lets one loader build several nodes without the custom properties of one appearing
// on the next. The clearing follows createCCNode, so an override must not store custom properties
// while creating the node.
CCNode* CCNodeLoader::loadCCNode(CCNode* pParent, CCBReader* pCCBReader) {
    CCNode* node = createCCNode(pParent, pCCBReader);
    m_pCustomProperties->removeAllObjects();
    return node;
}

// Subclasses override this to choose the node type; the handlers they override then cast to that
// type.
CCNode* CCNodeLoader::createCCNode(CCNode* pParent, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    return CCNode::create();
}

// Logs and carries on. The value has already been read by the time a handler gets here, so the
// stream stays aligned.
void CCNodeLoader::unexpectedProperty(const char* pPropertyName) {
    CCLog("Unexpected property: '%s'!\n", pPropertyName);
}

// Expects the stream at the two property counts, followed by the records. A record is a type code,
// a name, a platform byte and a value whose layout depends on the type. Regular properties come
// first and extra ones after them: with counts of 3 and 2, indexes 0 to 2 are regular and 3 and 4
// are extra.
void CCNodeLoader::parseProperties(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    const unsigned long numRegularProps = pCCBReader->readCount();
    const unsigned long numExtraProps = pCCBReader->readCount();
    const unsigned long propertyCount = numRegularProps + numExtraProps;

    // The failure test ends the loop early, so a wrong count in damaged data does not keep it
    // running on a reader that has already failed.
    for (unsigned long i = 0; i < propertyCount && !pCCBReader->hasFailed(); ++i) {
        const bool isExtraProp = i >= numRegularProps;
        const int type = pCCBReader->readInt(false);
        const std::string propertyName = pCCBReader->readCachedString();
        const unsigned char platform = pCCBReader->readByte();
        // Stops before the switch, since the type and name may not be valid after a failed read.
        if (pCCBReader->hasFailed())
            return;
        // Points into propertyName, which lives for this iteration; a handler that keeps the name
        // has to copy it.
        const char* name = propertyName.c_str();
        // A property meant for another platform is still parsed below, because its bytes must be
        // consumed. What setProp suppresses is the handler call.
        bool setProp = platform == kCCBPlatformAll || platform == kCCBPlatformIOS;

        if (isExtraProp) {
            CCBFile* ccbFile = dynamic_cast<CCBFile*>(pNode);
            if (ccbFile && ccbFile->getCCBFileNode()) {
                // Extra properties of a placeholder go to the nested document's root, when that
                // document declared them.
                pNode = ccbFile->getCCBFileNode();
                // The names come from the nested root's user object, where the branch below
                // collected them when that document's own root was parsed. The platform test still
                // applies as well.
                setProp = setProp && listHolds(pNode->getUserObject(), propertyName);
            } else if (!ccbFile && pNode == pCCBReader->getAnimationManager()->getRootNode()) {
                CCObject* user = pNode->getUserObject();
                CCArray* names = dynamic_cast<CCArray*>(user);
                // A list is created just when the user object is empty. A user object of some
                // other type is left in place, and then no names are recorded.
                if (!names && !user) {
                    names = CCArray::create();
                    pNode->setUserObject(names);
                }
                if (names)
                    names->addObject(CCString::create(propertyName));
            }
        }

        // The cases share one pattern: parse unconditionally, then call the handler if setProp
        // allows it. A new case must follow the same order, or a skipped property would leave its
        // value in the stream and shift the records after it.
        switch (type) {
        case kCCBPropTypePosition: {
            CCPoint position = parsePropTypePosition(pNode, pParent, pCCBReader, name);
            if (setProp)
                onHandlePropTypePosition(pNode, pParent, name, position, pCCBReader);
            break;
        }
        case kCCBPropTypePoint: {
            CCPoint point = parsePropTypePoint(pNode, pParent, pCCBReader);
            if (setProp)
                onHandlePropTypePoint(pNode, pParent, name, point, pCCBReader);
            break;
        }
        case kCCBPropTypePointLock: {
            CCPoint pointLock = parsePropTypePointLock(pNode, pParent, pCCBReader);
            if (setProp)
                onHandlePropTypePointLock(pNode, pParent, name, pointLock, pCCBReader);
            break;
        }
        case kCCBPropTypeSize: {
            CCSize size = parsePropTypeSize(pNode, pParent, pCCBReader);
            if (setProp)
                onHandlePropTypeSize(pNode, pParent, name, size, pCCBReader);
            break;
        }
        case kCCBPropTypeScaleLock: {
            // The parser returns a new array, and unique_ptr frees it with delete[] when the case
            // ends. Handlers therefore borrow the pointer and must copy the elements they want to
            // keep. The other array cases work the same way.
            std::unique_ptr<float[]> scaleLock(parsePropTypeScaleLock(pNode, pParent, pCCBReader, name));
            if (setProp)
                onHandlePropTypeScaleLock(pNode, pParent, name, scaleLock.get(), pCCBReader);
            break;
        }
        case kCCBPropTypeFloat: {
            float f = parsePropTypeFloat(pNode, pParent, pCCBReader);
            if (setProp)
                onHandlePropTypeFloat(pNode, pParent, name, f, pCCBReader);
            break;
        }
        case kCCBPropTypeFloatXY: {
            std::unique_ptr<float[]> xy(parsePropTypeFloatXY(pNode, pParent, pCCBReader));
            if (setProp)
                onHandlePropTypeFloatXY(pNode, pParent, name, xy.get(), pCCBReader);
            break;
        }
        case kCCBPropTypeDegrees: {
            float degrees = parsePropTypeDegrees(pNode, pParent, pCCBReader, name);
            if (setProp)
                onHandlePropTypeDegrees(pNode, pParent, name, degrees, pCCBReader);
            break;
        }
        case kCCBPropTypeFloatScale: {
            float floatScale = parsePropTypeFloatScale(pNode, pParent, pCCBReader);
            if (setProp)
                onHandlePropTypeFloatScale(pNode, pParent, name, floatScale, pCCBReader);
            break;
        }
        case kCCBPropTypeInteger: {
            int integer = parsePropTypeInteger(pNode, pParent, pCCBReader);
            if (setProp)
                onHandlePropTypeInteger(pNode, pParent, name, integer, pCCBReader);
            break;
        }
        case kCCBPropTypeIntegerLabeled: {
            int integerLabeled = parsePropTypeIntegerLabeled(pNode, pParent, pCCBReader);
            if (setProp)
                onHandlePropTypeIntegerLabeled(pNode, pParent, name, integerLabeled, pCCBReader);
            break;
        }
        case kCCBPropTypeFloatVar: {
            std::unique_ptr<float[]> floatVar(parsePropTypeFloatVar(pNode, pParent, pCCBReader));
            if (setProp)
                onHandlePropTypeFloatVar(pNode, pParent, name, floatVar.get(), pCCBReader);
            break;
        }
        case kCCBPropTypeCheck: {
            bool check = parsePropTypeCheck(pNode, pParent, pCCBReader, name);
            if (setProp)
                onHandlePropTypeCheck(pNode, pParent, name, check, pCCBReader);
            break;
        }
        case kCCBPropTypeSpriteFrame: {
            // The frame may be null, for example when the file name is empty, and is passed on as
            // it is; the handler has to test it.
            CCSpriteFrame* frame = parsePropTypeSpriteFrame(pNode, pParent, pCCBReader, name);
            if (setProp)
                onHandlePropTypeSpriteFrame(pNode, pParent, name, frame, pCCBReader);
            break;
        }
        case kCCBPropTypeAnimation: {
            CCAnimation* animation = parsePropTypeAnimation(pNode, pParent, pCCBReader);
            if (setProp)
                onHandlePropTypeAnimation(pNode, pParent, name, animation, pCCBReader);
            break;
        }
        case kCCBPropTypeTexture: {
            // Null is passed on here too when the file name is empty or its path cannot be
            // resolved.
            CCTexture2D* texture = parsePropTypeTexture(pNode, pParent, pCCBReader);
            if (setProp)
                onHandlePropTypeTexture(pNode, pParent, name, texture, pCCBReader);
            break;
        }
        case kCCBPropTypeByte: {
            unsigned char byte = parsePropTypeByte(pNode, pParent, pCCBReader, name);
            if (setProp)
                onHandlePropTypeByte(pNode, pParent, name, byte, pCCBReader);
            break;
        }
        case kCCBPropTypeColor3: {
            ccColor3B color = parsePropTypeColor3(pNode, pParent, pCCBReader, name);
            if (setProp)
                onHandlePropTypeColor3(pNode, pParent, name, color, pCCBReader);
            break;
        }
        case kCCBPropTypeColor4FVar: {
            std::unique_ptr<ccColor4F[]> colorVar(parsePropTypeColor4FVar(pNode, pParent, pCCBReader));
            if (setProp)
                onHandlePropTypeColor4FVar(pNode, pParent, name, colorVar.get(), pCCBReader);
            break;
        }
        case kCCBPropTypeFlip: {
            std::unique_ptr<bool[]> flip(parsePropTypeFlip(pNode, pParent, pCCBReader));
            if (setProp)
                onHandlePropTypeFlip(pNode, pParent, name, flip.get(), pCCBReader);
            break;
        }
        case kCCBPropTypeBlendmode: {
            ccBlendFunc blendFunc = parsePropTypeBlendFunc(pNode, pParent, pCCBReader);
            if (setProp)
                onHandlePropTypeBlendFunc(pNode, pParent, name, blendFunc, pCCBReader);
            break;
        }
        case kCCBPropTypeFntFile: {
            const std::string fntName = parsePropTypeFntFile(pNode, pParent, pCCBReader);
            std::string fntFile;
            // setProp is tested first, so the path of a suppressed property is not looked up. The
            // name itself was read above in either case.
            if (setProp && pCCBReader->documentFilePath(fntName, true, &fntFile))
                onHandlePropTypeFntFile(pNode, pParent, name, fntFile.c_str(), pCCBReader);
            break;
        }
        case kCCBPropTypeFontTTF: {
            // A family name passes as a file name would; a font file is read from the resource folders.
            const std::string fontName = parsePropTypeFontTTF(pNode, pParent, pCCBReader);
            std::string fontTTF;
            if (setProp && pCCBReader->documentFilePath(fontName, false, &fontTTF))
                onHandlePropTypeFontTTF(pNode, pParent, name, fontTTF.c_str(), pCCBReader);
            break;
        }
        case kCCBPropTypeString: {
            // The local string keeps the characters alive while the handler uses the c_str
            // pointer.
            std::string string = parsePropTypeString(pNode, pParent, pCCBReader);
            if (setProp)
                onHandlePropTypeString(pNode, pParent, name, string.c_str(), pCCBReader);
            break;
        }
        case kCCBPropTypeText: {
            std::string text = parsePropTypeText(pNode, pParent, pCCBReader);
            if (setProp)
                onHandlePropTypeText(pNode, pParent, name, text.c_str(), pCCBReader);
            break;
        }
        case kCCBPropTypeBlock: {
            // A null block still reaches the handler, which lets CCMenuItemLoader recognise the
            // "block" name and ignore the missing callback.
            std::unique_ptr<BlockData> block(parsePropTypeBlock(pNode, pParent, pCCBReader));
            if (setProp)
                onHandlePropTypeBlock(pNode, pParent, name, block.get(), pCCBReader);
            break;
        }
        case kCCBPropTypeBlockCCControl: {
            std::unique_ptr<BlockCCControlData> block(
                parsePropTypeBlockCCControl(pNode, pParent, pCCBReader));
            // Unlike the menu block above, a null control block stops here, so its handler can
            // rely on a non-null pointer.
            if (setProp && block)
                onHandlePropTypeBlockCCControl(pNode, pParent, name, block.get(), pCCBReader);
            break;
        }
        case kCCBPropTypeCCBFile: {
            CCNode* ccbFileNode = parsePropTypeCCBFile(pNode, pParent, pCCBReader);
            // The nested document is read from its own data during parsing, and a failure there
            // must not hand a partly built node to the handler.
            if (setProp && !pCCBReader->hasFailed())
                onHandlePropTypeCCBFile(pNode, pParent, name, ccbFileNode, pCCBReader);
            break;
        }
        default:
            CCLog("Unexpected property type: '%d'!\n", type);
            break;
        }
    }
}

// Resolves the stored coordinates against the container size that the animation manager gives for
// the parent, sets the node's position and returns the resolved point.
CCPoint CCNodeLoader::parsePropTypePosition(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                            const char* pPropertyName) {
    // The fields are read in separate statements because C++ leaves the evaluation order of
    // function arguments open; reading inside the CCPoint call could swap x and y.
    const float x = pCCBReader->readFloat();
    const float y = pCCBReader->readFloat();
    const int type = pCCBReader->readInt(false);
    const CCSize containerSize = pCCBReader->getAnimationManager()->getContainerSize(pParent);
    const CCPoint pt = getAbsolutePosition(CCPoint(x, y), type, containerSize, pPropertyName);
    pNode->setPosition(pt);
    if (isAnimated(pCCBReader, pPropertyName)) {
        // The base value keeps the raw coordinates with their type, not the resolved point. An
        // animated position therefore has to be resolved again by whoever uses it.
        CCArray* base =
            CCArray::create(CCBValue::create(x), CCBValue::create(y), CCBValue::create(type), nullptr);
        pCCBReader->getAnimationManager()->setBaseValue(base, pNode, pPropertyName);
    }
    return pt;
}

CCPoint CCNodeLoader::parsePropTypePoint(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    const float x = pCCBReader->readFloat();
    const float y = pCCBReader->readFloat();
    return CCPoint(x, y);
}

// Same two floats as a plain point; only the handler differs.
CCPoint CCNodeLoader::parsePropTypePointLock(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    return parsePropTypePoint(pNode, pParent, pCCBReader);
}

// Width, height and type are read in that order, and the result is absolute. The node is not
// touched here; the Size handler decides which setter receives the value.
CCSize CCNodeLoader::parsePropTypeSize(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    (void)pNode;
    const float width = pCCBReader->readFloat();
    const float height = pCCBReader->readFloat();
    const int type = pCCBReader->readInt(false);
    const CCSize containerSize = pCCBReader->getAnimationManager()->getContainerSize(pParent);
    return getAbsoluteSize(CCSize(width, height), type, containerSize);
}

// Reads x, y and a scale type, and returns a new two-element array that the caller must free with
// delete[]. With a stored 0.5 and 0.5, the multiplying type and a resolution scale of 2, the array
// holds 1 and 1 while the base value keeps 0.5 and 0.5.
float* CCNodeLoader::parsePropTypeScaleLock(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                            const char* pPropertyName) {
    (void)pParent;
    float x = pCCBReader->readFloat();
    float y = pCCBReader->readFloat();
    const int type = pCCBReader->readInt(false);
    // Gets the unscaled numbers together with the type, so it has to run before x and y are
    // multiplied below.
    setRelativeScale(pNode, x, y, type, pPropertyName);
    if (isAnimated(pCCBReader, pPropertyName)) {
        CCArray* base =
            CCArray::create(CCBValue::create(x), CCBValue::create(y), CCBValue::create(type), nullptr);
        pCCBReader->getAnimationManager()->setBaseValue(base, pNode, pPropertyName);
    }
    // Must stay after the base value is recorded, since that value carries the type and would
    // otherwise hold numbers that were already scaled.
    if (type == kCCBScaleTypeMultiplyResolution) {
        x *= CCBReader::getResolutionScale();
        y *= CCBReader::getResolutionScale();
    }
    return new float[2]{x, y};
}

float CCNodeLoader::parsePropTypeFloat(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    return pCCBReader->readFloat();
}

// The angle is returned unchanged. For an animated property the same number is also registered as
// base value, before the handler sees it.
float CCNodeLoader::parsePropTypeDegrees(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                         const char* pPropertyName) {
    (void)pParent;
    const float degrees = pCCBReader->readFloat();
    if (isAnimated(pCCBReader, pPropertyName))
        pCCBReader->getAnimationManager()->setBaseValue(CCBValue::create(degrees), pNode, pPropertyName);
    return degrees;
}

// Scales the value when its type asks for it, so 12 at a resolution scale of 2 becomes 24. Other
// types return the number as stored, but the type is read in both cases.
float CCNodeLoader::parsePropTypeFloatScale(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    float f = pCCBReader->readFloat();
    const int type = pCCBReader->readInt(false);
    if (type == kCCBScaleTypeMultiplyResolution)
        f *= CCBReader::getResolutionScale();
    return f;
}

// Passes true to readInt, where the type and target codes in this code pass false. Labeled
// integers use the same reading.
int CCNodeLoader::parsePropTypeInteger(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    return pCCBReader->readInt(true);
}

int CCNodeLoader::parsePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    return parsePropTypeInteger(pNode, pParent, pCCBReader);
}

// Returns the value at index 0 and its variance at index 1, in an array the caller frees with
// delete[].
float* CCNodeLoader::parsePropTypeFloatVar(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    const float f = pCCBReader->readFloat();
    const float fVar = pCCBReader->readFloat();
    return new float[2]{f, fVar};
}

// Shares the two-float layout, with x at index 0 and y at index 1.
float* CCNodeLoader::parsePropTypeFloatXY(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    return parsePropTypeFloatVar(pNode, pParent, pCCBReader);
}

// Returns the flag and, for an animated property, records the same flag as base value.
bool CCNodeLoader::parsePropTypeCheck(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                      const char* pPropertyName) {
    (void)pParent;
    const bool check = pCCBReader->readBool();
    if (isAnimated(pCCBReader, pPropertyName))
        pCCBReader->getAnimationManager()->setBaseValue(CCBValue::create(check), pNode, pPropertyName);
    return check;
}

// Reads the sheet and the file name before testing either, so a record without a frame still
// consumes both strings. An empty file name gives null and records no base value.
CCSpriteFrame* CCNodeLoader::parsePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                                      const char* pPropertyName) {
    (void)pParent;
    const std::string spriteSheet = pCCBReader->readCachedString();
    const std::string spriteFile = pCCBReader->readCachedString();
    if (spriteFile.empty() || pCCBReader->hasFailed())
        return nullptr;
    CCSpriteFrame* frame = pCCBReader->loadSpriteFrame(spriteSheet, spriteFile);
    if (isAnimated(pCCBReader, pPropertyName))
        pCCBReader->getAnimationManager()->setBaseValue(frame, pNode, pPropertyName);
    return frame;
}

// Loads the animation file into the shared cache and then looks the animation up by name. Null
// comes back when the name is empty, the reader has failed or the file cannot be resolved.
CCAnimation* CCNodeLoader::parsePropTypeAnimation(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    const std::string fileName = pCCBReader->readCachedString();
    std::string animation = pCCBReader->readCachedString();
    // The lookup further down uses the last path component of the stored name, so the emptiness
    // test has to follow this step.
    animation = CCBReader::lastPathComponent(animation.c_str());
    if (animation.empty() || pCCBReader->hasFailed())
        return nullptr;
    std::string animationFile;
    if (!pCCBReader->documentFilePath(fileName, true, &animationFile))
        return nullptr;
    animationFile = CCBReader::lastPathComponent(animationFile.c_str());
    CCAnimationCache* cache = CCAnimationCache::sharedAnimationCache();
    // Has to precede animationByName, which finds only what the cache already holds.
    cache->addAnimationsWithFile(animationFile.c_str());
    return cache->animationByName(animation.c_str());
}

// An empty name, a failed read and an unresolved path all give null without asking the texture
// cache.
CCTexture2D* CCNodeLoader::parsePropTypeTexture(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    const std::string file = pCCBReader->readCachedString();
    if (file.empty() || pCCBReader->hasFailed())
        return nullptr;
    std::string path;
    if (!pCCBReader->documentFilePath(file, true, &path))
        return nullptr;
    return CCTextureCache::sharedTextureCache()->addImage(path.c_str());
}

// Used for opacity-like values; the raw byte also becomes the base value when the property is
// animated.
unsigned char CCNodeLoader::parsePropTypeByte(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                              const char* pPropertyName) {
    (void)pParent;
    const unsigned char byte = pCCBReader->readByte();
    if (isAnimated(pCCBReader, pPropertyName))
        pCCBReader->getAnimationManager()->setBaseValue(CCBValue::create(byte), pNode, pPropertyName);
    return byte;
}

ccColor3B CCNodeLoader::parsePropTypeColor3(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                            const char* pPropertyName) {
    (void)pParent;
    // Three separate reads keep the order red, green, blue, which would not be guaranteed inside
    // the ccc3 call.
    const unsigned char r = pCCBReader->readByte();
    const unsigned char g = pCCBReader->readByte();
    const unsigned char b = pCCBReader->readByte();
    const ccColor3B color = ccc3(r, g, b);
    // The base value has to be a CCObject, so the plain colour struct is wrapped.
    if (isAnimated(pCCBReader, pPropertyName))
        pCCBReader->getAnimationManager()->setBaseValue(ccColor3BWapper::create(color), pNode, pPropertyName);
    return color;
}

// Reads eight floats: the first four form the colour at index 0 and the last four its variance at
// index 1. The caller frees the array with delete[].
ccColor4F* CCNodeLoader::parsePropTypeColor4FVar(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    float v[8];
    for (float& f : v)
        f = pCCBReader->readFloat();
    ccColor4F* colors = new ccColor4F[2];
    colors[0] = ccc4f(v[0], v[1], v[2], v[3]);
    colors[1] = ccc4f(v[4], v[5], v[6], v[7]);
    return colors;
}

// Index 0 holds the horizontal flip and index 1 the vertical one; the caller frees the array with
// delete[].
bool* CCNodeLoader::parsePropTypeFlip(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    const bool flipX = pCCBReader->readBool();
    const bool flipY = pCCBReader->readBool();
    return new bool[2]{flipX, flipY};
}

// The source factor is stored before the destination. Both are cast to GLenum as they stand,
// without being mapped to other constants.
ccBlendFunc CCNodeLoader::parsePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    const int source = pCCBReader->readInt(false);
    const int destination = pCCBReader->readInt(false);
    ccBlendFunc blendFunc;
    blendFunc.src = static_cast<GLenum>(source);
    blendFunc.dst = static_cast<GLenum>(destination);
    return blendFunc;
}

// Returns the cached string as stored. parseProperties resolves it to a path afterwards, which
// lets plain strings, texts and font names share this method.
std::string CCNodeLoader::parsePropTypeFntFile(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    return pCCBReader->readCachedString();
}

std::string CCNodeLoader::parsePropTypeString(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    return parsePropTypeFntFile(pNode, pParent, pCCBReader);
}

std::string CCNodeLoader::parsePropTypeText(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    return parsePropTypeFntFile(pNode, pParent, pCCBReader);
}

std::string CCNodeLoader::parsePropTypeFontTTF(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    return parsePropTypeFntFile(pNode, pParent, pCCBReader);
}

// Reads a selector name and a target type and turns them into a callback for a menu item. The
// caller owns the returned block. Null covers several cases: no target, a failed read, an empty or
// unknown selector, and a script-controlled reader.
BlockData* CCNodeLoader::parsePropTypeBlock(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    (void)pParent;
    const std::string selectorName = pCCBReader->readCachedString();
    const int selectorTarget = pCCBReader->readInt(false);
    // Comes after both reads, so a record without a target is still fully consumed.
    if (selectorTarget == kCCBTargetTypeNone || pCCBReader->hasFailed())
        return nullptr;
    // Under script control there is no native selector to find. The node, the name and the event
    // value are added to three lists in the reader instead; the three calls belong together so
    // that the entries stay matched by position.
    if (pCCBReader->isScriptControlled()) {
        if (selectorTarget == kCCBTargetTypeDocumentRoot) {
            pCCBReader->addDocumentCallbackNode(pNode);
            pCCBReader->addDocumentCallbackName(selectorName);
            // A menu item's record has no event field, so the constant 1 fills the slot that a
            // control takes from the document.
            pCCBReader->addDocumentCallbackControlEvents(1);
        } else {
            pCCBReader->addOwnerCallbackNode(pNode);
            pCCBReader->addOwnerCallbackName(selectorName);
            pCCBReader->addOwnerCallbackControlEvents(1);
        }
        return nullptr;
    }
    CCObject* target = resolveTarget(pCCBReader, selectorTarget);
    if (!target || selectorName.empty())
        return nullptr;
    SEL_MenuHandler selector = nullptr;
    // The target itself is asked first. The reader's resolver is a fallback, used when the target
    // is not a resolver or does not know the name.
    if (CCBSelectorResolver* resolver = dynamic_cast<CCBSelectorResolver*>(target))
        selector = resolver->resolveMenuItemSelector(target, selectorName.c_str());
    if (!selector && pCCBReader->getCCBSelectorResolver())
        selector =
            pCCBReader->getCCBSelectorResolver()->resolveMenuItemSelector(target, selectorName.c_str());
    if (!selector)
        return nullptr;
    return new BlockData{selector, target};
}

// Follows parsePropTypeBlock step by step, but reads a third field with the control events and
// looks for a control selector. A change to the target or script handling in one usually belongs
// in both.
BlockCCControlData* CCNodeLoader::parsePropTypeBlockCCControl(CCNode* pNode, CCNode* pParent,
                                                              CCBReader* pCCBReader) {
    (void)pParent;
    const std::string selectorName = pCCBReader->readCachedString();
    const int selectorTarget = pCCBReader->readInt(false);
    const int controlEvents = pCCBReader->readInt(false);
    if (selectorTarget == kCCBTargetTypeNone || pCCBReader->hasFailed())
        return nullptr;
    if (pCCBReader->isScriptControlled()) {
        if (selectorTarget == kCCBTargetTypeDocumentRoot) {
            pCCBReader->addDocumentCallbackNode(pNode);
            pCCBReader->addDocumentCallbackName(selectorName);
            // The event mask comes from the document here, where the menu variant passes a
            // constant.
            pCCBReader->addDocumentCallbackControlEvents(static_cast<unsigned int>(controlEvents));
        } else {
            pCCBReader->addOwnerCallbackNode(pNode);
            pCCBReader->addOwnerCallbackName(selectorName);
            pCCBReader->addOwnerCallbackControlEvents(static_cast<unsigned int>(controlEvents));
        }
        return nullptr;
    }
    CCObject* target = resolveTarget(pCCBReader, selectorTarget);
    if (!target || selectorName.empty())
        return nullptr;
    SEL_CCControlHandler selector = nullptr;
    if (CCBSelectorResolver* resolver = dynamic_cast<CCBSelectorResolver*>(target))
        selector = resolver->resolveControlSelector(target, selectorName.c_str());
    if (!selector && pCCBReader->getCCBSelectorResolver())
        selector = pCCBReader->getCCBSelectorResolver()->resolveControlSelector(target, selectorName.c_str());
    if (!selector)
        return nullptr;
    // Braced initialisation fills the members in declaration order, so the order of selector,
    // target and events must match the struct.
    return new BlockCCControlData{selector, target, controlEvents};
}

// Reads the name of another document and has the reader load it under the same parent. After a
// failed read the name is not used.
CCNode* CCNodeLoader::parsePropTypeCCBFile(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader) {
    (void)pNode;
    const std::string read = pCCBReader->readCachedString();
    if (pCCBReader->hasFailed())
        return nullptr;
    return pCCBReader->readNestedDocument(read, pParent);
}

// From here on come the default handlers, which know the properties of a plain node. For
// "position" the point is the resolved one returned by parsePropTypePosition.
void CCNodeLoader::onHandlePropTypePosition(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                            CCPoint pPosition, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    if (std::string(pPropertyName) == "position")
        pNode->setPosition(pPosition);
    else
        unexpectedProperty(pPropertyName);
}

// The anchor point is used as stored, without container or resolution scaling.
void CCNodeLoader::onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                         CCPoint pPoint, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    if (std::string(pPropertyName) == "anchorPoint")
        pNode->setAnchorPoint(pPoint);
    else
        unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypePointLock(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                             CCPoint pPointLock, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pPointLock;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

// contentSize receives a size already resolved against the parent's container.
void CCNodeLoader::onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                        CCSize pSize, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    if (std::string(pPropertyName) == "contentSize")
        pNode->setContentSize(pSize);
    else
        unexpectedProperty(pPropertyName);
}

// Expects two elements, x then y, with the resolution scale already applied by
// parsePropTypeScaleLock.
void CCNodeLoader::onHandlePropTypeScaleLock(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                             float* pScaleLock, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    if (std::string(pPropertyName) == "scale") {
        pNode->setScaleX(pScaleLock[0]);
        pNode->setScaleY(pScaleLock[1]);
    } else {
        unexpectedProperty(pPropertyName);
    }
}

// Expects two elements, the x skew first. The array belongs to parseProperties.
void CCNodeLoader::onHandlePropTypeFloatXY(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                           float* pFloat, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    if (std::string(pPropertyName) == "skew") {
        pNode->setSkewX(pFloat[0]);
        pNode->setSkewY(pFloat[1]);
    } else {
        unexpectedProperty(pPropertyName);
    }
}

// A plain node has no setter for this value type, so every float is kept as a custom property
// under its own name.
void CCNodeLoader::onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                         float pFloat, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pCCBReader;
    m_pCustomProperties->setObject(CCBValue::create(pFloat), pPropertyName);
}

// The three names call different setters, so a document can turn the node as a whole or give each
// axis its own angle.
void CCNodeLoader::onHandlePropTypeDegrees(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                           float pDegrees, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    const std::string name = pPropertyName;
    if (name == "rotation")
        pNode->setRotation(pDegrees);
    else if (name == "rotationX")
        pNode->setRotationX(pDegrees);
    else if (name == "rotationY")
        pNode->setRotationY(pDegrees);
    else
        unexpectedProperty(pPropertyName);
}

// No plain node property uses this type. CCLabelTTFLoader overrides it for its font size.
void CCNodeLoader::onHandlePropTypeFloatScale(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                              float pFloatScale, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pFloatScale;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

// "tag" is the one built-in integer; other names are stored as custom properties and are not
// logged.
void CCNodeLoader::onHandlePropTypeInteger(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                           int pInteger, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    if (std::string(pPropertyName) == "tag")
        pNode->setTag(pInteger);
    else
        m_pCustomProperties->setObject(CCBValue::create(pInteger), pPropertyName);
}

void CCNodeLoader::onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                  int pIntegerLabeled, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pIntegerLabeled;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeFloatVar(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                            float* pFloatVar, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pFloatVar;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

// An unknown flag is stored, not reported. A subclass that wants to ignore a flag must therefore
// return before calling this handler, as CCLayerLoader does for the mouse and keyboard flags.
void CCNodeLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                         bool pCheck, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    const std::string name = pPropertyName;
    if (name == "visible")
        pNode->setVisible(pCheck);
    else if (name == "ignoreAnchorPointForPosition")
        pNode->ignoreAnchorPointForPosition(pCheck);
    else
        m_pCustomProperties->setObject(CCBValue::create(pCheck), pPropertyName);
}

// Ignores the frame, which may be null here, and reports the name.
void CCNodeLoader::onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                               CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pCCSpriteFrame;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeAnimation(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                             CCAnimation* pCCAnimation, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pCCAnimation;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeTexture(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                           CCTexture2D* pCCTexture2D, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pCCTexture2D;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

// A plain node takes no byte property in this loader, so opacity has to be claimed by an override,
// as the label and colour layer loaders do.
void CCNodeLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                        unsigned char pByte, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pByte;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                          ccColor3B pCCColor3B, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pCCColor3B;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeColor4FVar(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                              ccColor4F* pCCColor4FVar, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pCCColor4FVar;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeFlip(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                        bool* pFlip, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pFlip;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

// Blend functions belong to node types that draw; their loaders override this and fall back here
// for other names.
void CCNodeLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                             ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pCCBlendFunc;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeFntFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                           const char* pFntFile, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pFntFile;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

// Strings become custom properties, whereas the Text handler below logs its name as unexpected.
// Both are decoded by the same parser, so the type code alone decides which way a value goes.
void CCNodeLoader::onHandlePropTypeString(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                          const char* pString, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pCCBReader;
    m_pCustomProperties->setObject(CCBValue::create(pString), pPropertyName);
}

void CCNodeLoader::onHandlePropTypeText(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                        const char* pText, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pText;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeFontTTF(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                           const char* pFontTTF, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pFontTTF;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

// Accepts a null block, since it never reads it; overrides have to test the pointer themselves.
void CCNodeLoader::onHandlePropTypeBlock(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                         BlockData* pBlockData, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pBlockData;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

// Reached just with a non-null block, because parseProperties filters null ones out.
void CCNodeLoader::onHandlePropTypeBlockCCControl(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                  BlockCCControlData* pBlockCCControlData,
                                                  CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pBlockCCControlData;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

// This default does not attach the nested node to anything, so a loader for such nodes must
// override it to make use of the loaded document.
void CCNodeLoader::onHandlePropTypeCCBFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                           CCNode* pCCBFileNode, CCBReader* pCCBReader) {
    (void)pNode;
    (void)pParent;
    (void)pCCBFileNode;
    (void)pCCBReader;
    unexpectedProperty(pPropertyName);
}

} // namespace extension
} // namespace engine
