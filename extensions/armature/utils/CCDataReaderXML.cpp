// The XML armature format of the older skeletal animation tool.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "armature/utils/CCArmatureDataManager.h"
#include "armature/utils/CCArmatureDecodeSupport.h"
#include "armature/utils/CCBoneTransformMath.h"
#include "armature/utils/CCDataReaderHelper.h"
#include "platform/CCCommon.h"
#include "support/ccUtils.h"

using tinyxml2::XMLElement;

namespace engine {
namespace extension {

namespace {
// pi / 180 as float, the factor the tool's degrees are stored with.
constexpr float kDegreeToRadian = 0.017453292f;
// From this tool version on, positions and pivots carry an "engine_" prefix.
constexpr float kEnginePrefixVersion = 2.0f;

// Reads the elements of one document for one tool version. The context is only read here, and
// enginePrefixed is fixed when the decoder is built. Each decode method returns a new object whose
// first reference belongs to the caller, who adds or files it.
struct XmlDecoder {
    const ArmatureDecodeContext* context;
    bool enginePrefixed;

    // These two names serve readTransform only. Outline vertices use plain "x" and "y" whatever
    // the tool version.
    const char* xName() const { return enginePrefixed ? "engine_x" : "x"; }
    const char* yName() const { return enginePrefixed ? "engine_y" : "y"; }

    static std::string text(const XMLElement* element, const char* name) {
        const char* value = element->Attribute(name);
        return value ? value : "";
    }

    // An integer attribute as the library reads it: text starting "0x" as a hexadecimal 32-bit word
    // (0xFFFFFFFF is -1), anything else as "%d". Held at int's ends where its scans wrapped: hexadecimal
    // past 32 bits (0x100000010 read as 16), decimal past int's range (4294967297 read as 1). def when it
    // is absent or has no digits.
    static int intAttribute(const XMLElement* element, const char* name, int def) {
        const char* value = element->Attribute(name);
        if (value && tinyxml2::XMLUtil::IsPrefixHex(value))
            return ccParseWord32<int>(value, def, 16);
        return ccParseHeld<int>(value, def);
    }

    // A count, index or order held to its range by clamp, read as a number so that fractions and
    // exponents hold too; *out keeps its value when the attribute is absent or not a number.
    static void readInt(const XMLElement* element, const char* name, int* out, int (*clamp)(double)) {
        const char* text = element->Attribute(name);
        if (!text)
            return;
        // strtod leaves end at the start of the text when it converts nothing, so "abc" does not
        // touch *out, while "1e3" reads as 1000 and "12abc" as 12. Passing the clamp as a function
        // lets one reader serve both frame lengths and plain values.
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        if (end != text)
            *out = clamp(value);
    }

    // Lists the direct children of that name in document order. A null parent gives an empty list,
    // so callers can pass the result of FirstChildElement unchecked. The elements belong to the
    // document and are valid only while it lives.
    static std::vector<const XMLElement*> children(const XMLElement* parent, const char* name) {
        std::vector<const XMLElement*> list;
        for (const XMLElement* child = parent ? parent->FirstChildElement(name) : nullptr; child;
             child = child->NextSiblingElement(name)) {
            list.push_back(child);
        }
        return list;
    }

    // "NaN" is linear; the tool's sine-out is played as sine-in-out.
    static void readEasing(const XMLElement* element, int* easing) {
        // Without the attribute *easing is left as it is, so the movement or frame keeps the
        // easing it was constructed with.
        const char* value = element->Attribute("twE");
        if (!value)
            return;
        if (std::strcmp(value, "NaN") == 0) {
            *easing = 0;
            return;
        }
        // A stored 2 becomes 3 and other numbers pass unchanged.
        const int read = intAttribute(element, "twE", *easing);
        *easing = read == 2 ? 3 : read;
    }

    CCArmatureData* decodeArmature(const XMLElement* element) const {
        CCArmatureData* armature = new CCArmatureData();
        armature->init();
        armature->name = text(element, "name");
        for (const XMLElement* boneElement : children(element, "b")) {
            CCBoneData* bone = decodeBone(boneElement);
            armature->addBoneData(bone);
            bone->release();
        }
        return armature;
    }

    // Of the bone's placement only "z" is read; the position, skews and scales keep the values the
    // new object has after init.
    CCBoneData* decodeBone(const XMLElement* element) const {
        CCBoneData* bone = new CCBoneData();
        bone->init();
        bone->name = text(element, "name");
        // A bone without a parent gets "", and an empty parent name is what decodeMovement takes
        // to mean that there is nothing to convert against.
        bone->parentName = text(element, "parent");
        readInt(element, "z", &bone->zOrder, clampArmatureValue);
        for (const XMLElement* displayElement : children(element, "d")) {
            const int isArmature = intAttribute(displayElement, "isArmature", 0);
            // The casts are needed because the two branches of a conditional expression must share
            // one type, and neither display class converts to the other.
            CCDisplayData* display = isArmature != 0
                                         ? static_cast<CCDisplayData*>(new CCArmatureDisplayData())
                                         : static_cast<CCDisplayData*>(new CCSpriteDisplayData());
            display->displayName = text(displayElement, "name");
            bone->addDisplayData(display);
            display->release();
        }
        return bone;
    }

    // The animation's own name is used to look up the bone parents, so it has to match the name of
    // its armature for frames to be made relative to their parents. The map is fetched once and
    // shared by all movements.
    CCAnimationData* decodeAnimation(const XMLElement* element) const {
        CCAnimationData* animation = new CCAnimationData();
        animation->name = text(element, "name");
        // Armatures of this file were filed first. Without one, frames decode without parent conversion.
        const std::map<std::string, std::string> parents =
            decodeTarget(context) ? decodeTarget(context)->boneParents(animation->name.c_str())
                                  : std::map<std::string, std::string>();
        for (const XMLElement* movElement : children(element, "mov")) {
            CCMovementData* movement = decodeMovement(movElement, parents);
            animation->addMovement(movement);
            movement->release();
        }
        return animation;
    }

    CCMovementData* decodeMovement(const XMLElement* element,
                                   const std::map<std::string, std::string>& parents) const {
        CCMovementData* movement = new CCMovementData();
        movement->name = text(element, "name");
        readInt(element, "dr", &movement->duration, clampArmatureFrames);
        readInt(element, "to", &movement->durationTo, clampArmatureFrames);
        readInt(element, "drTW", &movement->durationTween, clampArmatureFrames);
        // Any number other than 0 means looping. When the attribute is absent or has no digits,
        // the movement keeps the loop setting it was constructed with.
        if (element->Attribute("lp"))
            movement->loop = intAttribute(element, "lp", movement->loop ? 1 : 0) != 0;
        readEasing(element, &movement->tweenEasing);

        // All bone elements are gathered first because a parent may stand after its child in the
        // movement.
        const std::vector<const XMLElement*> bones = children(element, "b");
        for (const XMLElement* boneElement : bones) {
            const std::string name = text(boneElement, "name");
            // The first element of a name wins and later duplicates are skipped. The test works
            // because each bone is added to the movement before the next element is looked at.
            if (movement->getMovementBoneData(name.c_str()))
                continue;
            // Stays null for a root bone, for a bone unknown to the armature and for a parent that
            // has no element in this movement. The frames then keep their placement as stored.
            const XMLElement* parentElement = nullptr;
            auto bone = parents.find(name);
            if (bone != parents.end() && !bone->second.empty()) {
                for (const XMLElement* candidate : bones) {
                    if (text(candidate, "name") == bone->second) {
                        parentElement = candidate;
                        break;
                    }
                }
            }
            CCMovementBoneData* movementBone = decodeMovementBone(boneElement, parentElement);
            movement->addMovementBoneData(movementBone);
            movementBone->release();
        }
        return movement;
    }

    // Walks the bone's frames and its parent's frames side by side, so that each frame is decoded
    // against the parent frame in force when it starts. With parent lengths 10 and 10 and own
    // lengths 5, 10 and 5, the frames start at 0, 5 and 15: the first two use the parent's first
    // frame, the third its second.
    CCMovementBoneData* decodeMovementBone(const XMLElement* element, const XMLElement* parentElement) const {
        CCMovementBoneData* movementBone = new CCMovementBoneData();
        movementBone->init();
        element->QueryFloatAttribute("sc", &movementBone->scale);
        float delay = 0.0f;
        // A positive delay is moved down by one: 1 becomes 0 and 0.25 becomes -0.75. Zero and
        // negative delays stay as they are.
        if (element->QueryFloatAttribute("dl", &delay) == tinyxml2::XML_SUCCESS)
            movementBone->delay = delay > 0.0f ? delay - 1.0f : delay;
        movementBone->name = text(element, "name");

        const std::vector<const XMLElement*> parentFrames = children(parentElement, "f");
        size_t parentIndex = 0;
        const XMLElement* parentFrame = nullptr;
        // 64-bit running counts: frame lengths come from the file.
        long long parentStart = 0;
        // Zero at first, so that the first step of the loop below leaves parentStart at 0.
        int parentLength = 0;
        long long total = 0;
        for (const XMLElement* frameElement : children(element, "f")) {
            // Steps forward until the parent frame covers total; a parent frame of length 0 covers
            // nothing and is passed over. When the parent's frames run out, the last one stays in
            // use for all later frames. Since total never falls, parentIndex need not go back.
            while (parentIndex < parentFrames.size() &&
                   (!parentFrame || total < parentStart || total >= parentStart + parentLength)) {
                parentStart += parentLength;
                parentFrame = parentFrames[parentIndex++];
                // readInt leaves its target alone when "dr" is absent, so such a parent frame
                // takes over the length of the one before it.
                readInt(parentFrame, "dr", &parentLength, clampArmatureFrames);
            }
            CCFrameData* frame = decodeFrame(frameElement, parentFrame);
            movementBone->addFrameData(frame);
            // Uses total before this frame's length is added, which makes it the frame's start.
            // Lengths 4 and 6 give indices 0 and 4 and a duration of 10.
            frame->frameIndex = clampArmatureFrames(static_cast<double>(total));
            total += frame->duration;
            movementBone->duration = static_cast<float>(clampArmatureFrames(static_cast<double>(total)));
            frame->release();
        }
        // Comes after the loop because decodeFrame changes the skews when it converts them to the
        // parent, so jumps can be judged only on the converted values. The closing frame follows
        // once frames and duration are final.
        unwrapFrameSkews(movementBone);
        addClosingFrame(movementBone);
        return movementBone;
    }

    // Fills the frame with its own values first and converts it to the parent last. A null
    // parentFrame skips the conversion.
    CCFrameData* decodeFrame(const XMLElement* element, const XMLElement* parentFrame) const {
        CCFrameData* frame = new CCFrameData();
        frame->movementName = text(element, "mov");
        frame->eventName = text(element, "evt");
        frame->soundName = text(element, "sd");
        frame->soundEffectName = text(element, "sdE");
        element->QueryBoolAttribute("tweenFrame", &frame->isTween);
        readTransform(element, frame);
        // readTransform does not handle scale, so a frame reads it here for itself.
        element->QueryFloatAttribute("cX", &frame->scaleX);
        element->QueryFloatAttribute("cY", &frame->scaleY);
        readInt(element, "dr", &frame->duration, clampArmatureFrames);
        frame->displayIndex = intAttribute(element, "dI", frame->displayIndex);
        readInt(element, "z", &frame->zOrder, clampArmatureValue);
        element->QueryFloatAttribute("twR", &frame->tweenRotate);

        // A frame without "bd" reads as 0 and takes the default pair, as does every number other
        // than 3, 5 and 8.
        switch (intAttribute(element, "bd", 0)) {
        case 3: // multiply
            frame->blendFunc = {774, 771};
            break;
        case 5: // screen
            frame->blendFunc = {1, 769};
            break;
        case 8: // add
            frame->blendFunc = {770, 1};
            break;
        default:
            frame->blendFunc = {1, 771};
            break;
        }

        if (const XMLElement* colour = element->FirstChildElement("colorTransform")) {
            int offset[4] = {0, 0, 0, 100};
            int multiplier[4] = {100, 100, 100, 0};
            // The names, defaults and fields are matched by position in the order alpha, red,
            // green, blue, so all five arrays have to change together.
            const char* offsetNames[4] = {"a", "r", "g", "b"};
            const char* multiplierNames[4] = {"aM", "rM", "gM", "bM"};
            int* fields[4] = {&frame->a, &frame->r, &frame->g, &frame->b};
            // The multiplier is a percentage of 255 and the offset is added to it: "rM" 50 with
            // "r" 20 gives about 127.5 + 20 = 147.5 before the clamp.
            for (int i = 0; i < 4; ++i) {
                offset[i] = intAttribute(colour, offsetNames[i], offset[i]);
                multiplier[i] = intAttribute(colour, multiplierNames[i], multiplier[i]);
                *fields[i] = clampArmatureValue(multiplier[i] * 2.55 + offset[i]);
            }
            frame->useColorInfo = true;
        }

        readEasing(element, &frame->tweenEasing);

        if (parentFrame) {
            // The parent is read afresh from its element, not taken from its decoded frame,
            // because that one may already be relative to its own parent. Only its position and
            // skews come from the file; the rest stays as constructed.
            CCBaseData parent;
            readTransform(parentFrame, &parent);
            CCBoneTransformMath::relativeToParent(frame, &parent);
        }
        return frame;
    }

    // Position and skews: y points down and kY turns the other way in the tool.
    void readTransform(const XMLElement* element, CCBaseData* data) const {
        // Each field is written only when its attribute converts, so an absent one keeps the value
        // the object already had. A y of 30 is stored as -30, and 180 degrees becomes about 3.1416
        // for kX and -3.1416 for kY.
        float value = 0.0f;
        if (element->QueryFloatAttribute(xName(), &value) == tinyxml2::XML_SUCCESS)
            data->x = value;
        if (element->QueryFloatAttribute(yName(), &value) == tinyxml2::XML_SUCCESS)
            data->y = -value;
        if (element->QueryFloatAttribute("kX", &value) == tinyxml2::XML_SUCCESS)
            data->skewX = value * kDegreeToRadian;
        if (element->QueryFloatAttribute("kY", &value) == tinyxml2::XML_SUCCESS)
            data->skewY = value * -kDegreeToRadian;
    }

    CCTextureData* decodeTexture(const XMLElement* element) const {
        CCTextureData* texture = new CCTextureData();
        texture->init();
        if (const char* name = element->Attribute("name"))
            texture->name = name;
        // Start at 0 because the queries below leave a variable alone when its attribute is
        // absent.
        float pivotX = 0.0f, pivotY = 0.0f, width = 0.0f, height = 0.0f;
        element->QueryFloatAttribute(enginePrefixed ? "engine_pX" : "pX", &pivotX);
        element->QueryFloatAttribute(enginePrefixed ? "engine_pY" : "pY", &pivotY);
        element->QueryFloatAttribute("width", &width);
        element->QueryFloatAttribute("height", &height);
        // A region without a size keeps the centre on that axis instead of an infinite pivot.
        if (width != 0.0f)
            texture->pivotX = pivotX / width;
        // The pivot becomes a fraction of the size, and its y is turned to count from the opposite
        // edge: with a height of 40 a pivot of 10 gives (40 - 10) / 40 = 0.75. On the x axis a
        // pivot of 20 in a width of 80 is simply 0.25.
        if (height != 0.0f)
            texture->pivotY = (height - pivotY) / height;

        for (const XMLElement* contourElement : children(element, "con")) {
            CCContourData* contour = new CCContourData();
            contour->init();
            for (const XMLElement* vertex : children(contourElement, "con_vt")) {
                float vx = 0.0f, vy = 0.0f;
                vertex->QueryFloatAttribute("x", &vx);
                vertex->QueryFloatAttribute("y", &vy);
                // y is negated as in readTransform. Mirroring one axis also reverses the winding
                // of the outline, and the vertices are added in file order here, not last to first
                // as in the JSON reader.
                contour->addVertex(CCPoint(vx, -vy));
            }
            texture->addContourData(contour);
            contour->release();
        }
        return texture;
    }
};
} // namespace

// Parses the text and files what it decodes, handing each new object to the file...Data functions
// without releasing it. A failed parse returns before anything is filed or the tool version is
// touched. Unlike decodeJSON, it handles no sprite sheets.
void CCDataReaderHelper::decodeXML(const std::string& content, ArmatureDecodeContext* context) {
    tinyxml2::XMLDocument document;
    if (document.Parse(content.data(), content.size()) != tinyxml2::XML_SUCCESS) {
        CCLog("cannot parse the armature file %s: %s", context->filePath.c_str(), document.ErrorStr());
        return;
    }
    const XMLElement* root = document.RootElement();
    if (!root)
        return;
    // Reset first so that a root without a "version" counts as version 0, with unprefixed names,
    // and does not keep an earlier value from the context.
    context->toolVersion = 0.0f;
    root->QueryFloatAttribute("version", &context->toolVersion);
    const XmlDecoder decoder{context, context->toolVersion >= kEnginePrefixVersion};

    // Armatures have to be filed before the animations, which look up bone parents through the
    // manager. A section that is absent gives a null parent and so an empty list.
    for (const XMLElement* element : XmlDecoder::children(root->FirstChildElement("armatures"), "armature"))
        fileArmatureData(context, decoder.decodeArmature(element));
    for (const XMLElement* element : XmlDecoder::children(root->FirstChildElement("animations"), "animation"))
        fileAnimationData(context, decoder.decodeAnimation(element));
    for (const XMLElement* element :
         XmlDecoder::children(root->FirstChildElement("TextureAtlas"), "SubTexture"))
        fileTextureData(context, decoder.decodeTexture(element));
}

} // namespace extension
} // namespace engine
