// The editor's JSON armature format.
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "armature/utils/CCArmatureDataManager.h"
#include "armature/utils/CCArmatureDecodeSupport.h"
#include "armature/utils/CCDataReaderHelper.h"
#include "platform/CCCommon.h"
#include "readers/JsonValueHelper.h"
#include "support/CCDataFilePath.h"

namespace engine {
namespace extension {

namespace {
// Data versions at which the format changed.
constexpr float kVersionFrameIndex = 0.3f;    // frames carry "fi" instead of running "dr"
constexpr float kVersionUnwrappedSkew = 1.0f; // skews stored without jumps
constexpr float kVersionColorObject = 1.1f;   // colour in a "color" object

typedef JsonValueHelper Json;

// Turns the values of one parsed document into the data objects. The methods are const yet still
// write through context: decodeArmature stores the data version there, and readTransform,
// decodeMovementBone and decodeFrame choose their layout by it, so armatures have to be decoded
// before animations. Each decode method returns a new object whose first reference belongs to the
// caller.
struct JsonDecoder {
    ArmatureDecodeContext* context;

    // A number member as read, before the readers hold it to its range; def when absent or not a number.
    static double number(const rapidjson::Value& value, const char* key, double def) {
        const rapidjson::Value& member = Json::getSubValue(value, key);
        // GetDouble also converts integer members, so 5 and 5.0 read alike, while a quoted "5" is
        // not a number and gives def.
        return member.IsNumber() ? member.GetDouble() : def;
    }
    // The value reaches the clamp as a double, so a huge number such as 1e12 is held there instead
    // of overflowing an int first. The default passes through the clamp as well.
    static int frames(const rapidjson::Value& value, const char* key, int def) {
        return clampArmatureFrames(number(value, key, def));
    }
    static int bounded(const rapidjson::Value& value, const char* key, int def) {
        return clampArmatureValue(number(value, key, def));
    }

    // A std::string cannot be built from a null pointer, so an absent member becomes "". Callers
    // that want to keep the object's own value when the key is absent use getStringMember directly
    // instead.
    static std::string text(const rapidjson::Value& value, const char* key) {
        const char* read = Json::getStringMember(value, key, nullptr);
        return read ? read : "";
    }

    // Shared by bones and frames. Only the position is multiplied by contentScale, because skews
    // are angles and scales are ratios. Both contentScale and dataVersion must be set in the
    // context before this runs.
    void readTransform(const rapidjson::Value& value, CCBaseData* data) const {
        data->x = Json::getFloatMember(value, "x", 0.0f) * context->contentScale;
        data->y = Json::getFloatMember(value, "y", 0.0f) * context->contentScale;
        data->zOrder = bounded(value, "z", 0);
        data->skewX = Json::getFloatMember(value, "kX", 0.0f);
        data->skewY = Json::getFloatMember(value, "kY", 0.0f);
        data->scaleX = Json::getFloatMember(value, "cX", 1.0f);
        data->scaleY = Json::getFloatMember(value, "cY", 1.0f);

        bool hasColor = false;
        const rapidjson::Value* colour = nullptr;
        if (context->dataVersion >= kVersionColorObject) {
            // The key alone is enough: an empty "color" object still turns useColorInfo on, with
            // each channel falling back to 255.
            hasColor = Json::hasMember(value, "color");
            colour = &Json::getSubValue(value, "color");
        } else {
            // Older files kept the colour as the first element of the record, which an object never has.
            colour = &Json::getSubValue(value, 0);
            hasColor = Json::hasValue(*colour);
        }
        // Without a colour the four channels and useColorInfo keep the values the object was
        // constructed with.
        if (hasColor) {
            data->a = bounded(*colour, "a", 255);
            data->r = bounded(*colour, "r", 255);
            data->g = bounded(*colour, "g", 255);
            data->b = bounded(*colour, "b", 255);
            data->useColorInfo = true;
        }
    }

    CCArmatureData* decodeArmature(const rapidjson::Value& value) const {
        CCArmatureData* armature = new CCArmatureData();
        armature->init();
        if (const char* name = Json::getStringMember(value, "name", nullptr))
            armature->name = name;
        // An armature without a version counts as 0.1, which lies below all three thresholds:
        // frame indices are summed up from lengths, skews are unwrapped and no "color" object is
        // looked for.
        armature->dataVersion = Json::getFloatMember(value, "version", 0.1f);
        // Has to come before the bone loop, since decodeBone reads its colour by this version. The
        // value also stays in the context for the animations; with several armatures the last one
        // decoded decides.
        context->dataVersion = armature->dataVersion;
        const int count = Json::getArraySize(value, "bone_data", 0);
        for (int i = 0; i < count; ++i) {
            CCBoneData* bone = decodeBone(Json::getSubValue(value, "bone_data", i));
            armature->addBoneData(bone);
            // Drops the reference that came from new, leaving the bone to the armature's
            // collection. The nested decoders below follow the same pattern, so an object must not
            // be released before it has been added.
            bone->release();
        }
        return armature;
    }

    CCBoneData* decodeBone(const rapidjson::Value& value) const {
        CCBoneData* bone = new CCBoneData();
        bone->init();
        readTransform(value, bone);
        bone->name = text(value, "name");
        // parentName is assigned only when the record names a parent, whereas name becomes "" when
        // it is absent.
        if (const char* parent = Json::getStringMember(value, "parent", nullptr))
            bone->parentName = parent;
        const int count = Json::getArraySize(value, "display_data", 0);
        for (int i = 0; i < count; ++i) {
            CCDisplayData* display = decodeDisplay(Json::getSubValue(value, "display_data", i));
            bone->addDisplayData(display);
            display->release();
        }
        return bone;
    }

    // Returns an object for every type number, even one it does not know, so that each entry of
    // "display_data" yields one display and later displays keep their position in the bone's list.
    CCDisplayData* decodeDisplay(const rapidjson::Value& value) const {
        const int type = Json::getIntMember(value, "displayType", CS_DISPLAY_SPRITE);
        switch (type) {
        case CS_DISPLAY_SPRITE: {
            CCSpriteDisplayData* sprite = new CCSpriteDisplayData();
            sprite->displayName = text(value, "name");
            // Only the first element of "skin_data" is used. Without one, skinData stays as
            // constructed.
            const rapidjson::Value& skin = Json::getSubValue(value, "skin_data", 0);
            if (Json::hasValue(skin)) {
                sprite->skinData.x = Json::getFloatMember(skin, "x", 0.0f) * context->contentScale;
                sprite->skinData.y = Json::getFloatMember(skin, "y", 0.0f) * context->contentScale;
                sprite->skinData.scaleX = Json::getFloatMember(skin, "cX", 1.0f);
                sprite->skinData.scaleY = Json::getFloatMember(skin, "cY", 1.0f);
                sprite->skinData.skewX = Json::getFloatMember(skin, "kX", 1.0f);
                sprite->skinData.skewY = Json::getFloatMember(skin, "kY", 1.0f);
            }
            return sprite;
        }
        case CS_DISPLAY_ARMATURE: {
            CCArmatureDisplayData* armature = new CCArmatureDisplayData();
            armature->displayName = text(value, "name");
            return armature;
        }
        case CS_DISPLAY_PARTICLE: {
            // Unlike the sprite and armature cases, displayName is here the result of
            // ccDataFilePath, worked out from the name and the path of the armature file. Without
            // a "plist" member it is not assigned.
            CCParticleDisplayData* particle = new CCParticleDisplayData();
            // A name from the file stays inside the file's folder and the search roots.
            if (const char* plist = Json::getStringMember(value, "plist", nullptr))
                particle->displayName = ccDataFilePath(plist, context->filePath.c_str());
            return particle;
        }
        default: {
            // An unknown type is carried by a sprite object that keeps the number from the file in
            // displayType; its name is not read.
            CCSpriteDisplayData* other = new CCSpriteDisplayData();
            other->displayType = type;
            return other;
        }
        }
    }

    CCAnimationData* decodeAnimation(const rapidjson::Value& value) const {
        CCAnimationData* animation = new CCAnimationData();
        animation->name = text(value, "name");
        const int count = Json::getArraySize(value, "mov_data", 0);
        for (int i = 0; i < count; ++i) {
            CCMovementData* movement = decodeMovement(Json::getSubValue(value, "mov_data", i));
            animation->addMovement(movement);
            movement->release();
        }
        return animation;
    }

    // The three lengths go through frames, so they are clamped and default to 0. A movement loops
    // unless the file says otherwise.
    CCMovementData* decodeMovement(const rapidjson::Value& value) const {
        CCMovementData* movement = new CCMovementData();
        movement->name = text(value, "name");
        movement->duration = frames(value, "dr", 0);
        // "sc" counts only beside a "dr": a movement with "sc" 0.5 but no "dr" gets a scale of 1.
        movement->scale = Json::hasMember(value, "dr") ? Json::getFloatMember(value, "sc", 1.0f) : 1.0f;
        movement->durationTo = frames(value, "to", 0);
        movement->durationTween = frames(value, "drTW", 0);
        movement->loop = Json::getBoolMember(value, "lp", true);
        movement->tweenEasing = Json::getIntMember(value, "twE", 0);
        const int count = Json::getArraySize(value, "mov_bone_data", 0);
        for (int i = 0; i < count; ++i) {
            CCMovementBoneData* movementBone =
                decodeMovementBone(Json::getSubValue(value, "mov_bone_data", i));
            movement->addMovementBoneData(movementBone);
            movementBone->release();
        }
        return movement;
    }

    // Places the frames in time in one of two ways. Below version 0.3 the start of each frame is
    // the sum of the lengths before it: lengths 5, 3 and 2, counted from a duration of 0, give
    // indices 0, 5 and 8 and a duration of 10. From 0.3 on decodeFrame has already read the index,
    // and the loop leaves duration alone.
    CCMovementBoneData* decodeMovementBone(const rapidjson::Value& value) const {
        CCMovementBoneData* movementBone = new CCMovementBoneData();
        movementBone->init();
        movementBone->delay = Json::getFloatMember(value, "dl", 0.0f);
        movementBone->name = text(value, "name");
        const bool runningIndex = context->dataVersion < kVersionFrameIndex;
        const int count = Json::getArraySize(value, "frame_data", 0);
        for (int i = 0; i < count; ++i) {
            CCFrameData* frame = decodeFrame(Json::getSubValue(value, "frame_data", i));
            if (runningIndex) {
                // The index is taken before this frame's own length is added, otherwise every
                // frame would start where it should end.
                frame->frameIndex = clampArmatureFrames(movementBone->duration);
                movementBone->duration += frame->duration;
            }
            movementBone->addFrameData(frame);
            frame->release();
        }
        // Each length was clamped by itself, but their sum can still pass the limit, so the total
        // is held once more.
        movementBone->duration = static_cast<float>(clampArmatureFrames(movementBone->duration));
        // Works on the whole list, because a jump in skew shows only between one frame and the
        // next; it therefore has to wait until the loop has added them all.
        if (context->dataVersion < kVersionUnwrappedSkew)
            unwrapFrameSkews(movementBone);
        // Only the running-index layout gets a closing frame, and only after duration has its
        // final value.
        if (runningIndex)
            addClosingFrame(movementBone);
        return movementBone;
    }

    CCFrameData* decodeFrame(const rapidjson::Value& value) const {
        CCFrameData* frame = new CCFrameData();
        readTransform(value, frame);
        frame->tweenEasing = Json::getIntMember(value, "twE", 0);
        frame->displayIndex = Json::getIntMember(value, "dI", 0);
        // A frame without blend members gets the pair 1 and 771, the same pair the XML reader
        // falls back to.
        frame->blendFunc.src = static_cast<GLenum>(Json::getIntMember(value, "bd_src", 1));
        frame->blendFunc.dst = static_cast<GLenum>(Json::getIntMember(value, "bd_dst", 771));
        frame->isTween = Json::getBoolMember(value, "tweenFrame", true);
        if (const char* event = Json::getStringMember(value, "evt", nullptr))
            frame->eventName = event;
        // Only one of the two fields is read. In the older layout decodeMovementBone fills in
        // frameIndex afterwards, and the default length of 1 lets a frame without "dr" still move
        // the running index forward.
        if (context->dataVersion < kVersionFrameIndex)
            frame->duration = frames(value, "dr", 1);
        else
            frame->frameIndex = frames(value, "fi", 0);

        if (Json::hasValue(Json::getSubValue(value, "twEP"))) {
            const int count = Json::getArraySize(value, "twEP", 0);
            // The count is held at 0 or above before the conversion, since a negative int would
            // turn into an enormous size_t.
            std::vector<float> params(static_cast<size_t>(count > 0 ? count : 0));
            for (int i = 0; i < count; ++i)
                params[static_cast<size_t>(i)] = Json::getFloatElement(value, "twEP", i, 0.0f);
            // params is destroyed at the end of this block, so the pointer is good only during the
            // call. An empty "twEP" array still gets here, with a count of 0.
            frame->setEasingParams(params.data(), count);
        }
        return frame;
    }

    // Sizes, pivots and outline points are taken as stored: contentScale is not applied to them,
    // and the pivot is not divided by the size as it is in the XML reader.
    CCTextureData* decodeTexture(const rapidjson::Value& value) const {
        CCTextureData* texture = new CCTextureData();
        texture->init();
        if (const char* name = Json::getStringMember(value, "name", nullptr))
            texture->name = name;
        texture->width = Json::getFloatMember(value, "width", 0.0f);
        texture->height = Json::getFloatMember(value, "height", 0.0f);
        texture->pivotX = Json::getFloatMember(value, "pX", 0.0f);
        texture->pivotY = Json::getFloatMember(value, "pY", 0.0f);
        const int contours = Json::getArraySize(value, "contour_data", 0);
        for (int i = 0; i < contours; ++i) {
            const rapidjson::Value& contourValue = Json::getSubValue(value, "contour_data", i);
            CCContourData* contour = new CCContourData();
            contour->init();
            // Stored last to first, as the collider expects the outline's winding.
            for (int j = Json::getArraySize(contourValue, "vertex", 0) - 1; j >= 0; --j) {
                const rapidjson::Value& vertex = Json::getSubValue(contourValue, "vertex", j);
                contour->addVertex(CCPoint(Json::getFloatMember(vertex, "x", 0.0f),
                                           Json::getFloatMember(vertex, "y", 0.0f)));
            }
            // An outline without vertices is still added, empty, because the loop above then
            // starts at -1 and does not run.
            texture->addContourData(contour);
            contour->release();
        }
        return texture;
    }
};
} // namespace

// Parses the text, files every decoded object and then deals with the sprite sheets the file
// lists. Decoded objects go straight to the file...Data functions and are not released here.
void CCDataReaderHelper::decodeJSON(const std::string& content, ArmatureDecodeContext* context) {
    rapidjson::Document document;
    // Iterative: nesting from the file cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(content.data(), content.size());
    // Returns before anything has been filed, so a file that does not parse leaves no partial data
    // behind.
    if (document.HasParseError()) {
        CCLog("cannot parse the armature file %s (error %d at %u)", context->filePath.c_str(),
              static_cast<int>(document.GetParseError()), static_cast<unsigned>(document.GetErrorOffset()));
        return;
    }
    // Must be set before the first decode call, because readTransform and the skin data multiply
    // positions by it.
    context->contentScale = Json::getFloatMember(document, "content_scale", 1.0f);
    const JsonDecoder decoder{context};

    // The order of the groups matters: armatures come first because decoding them sets the
    // dataVersion that the animations are read by. Without any armature, animations use the
    // version the context already had.
    const struct {
        const char* key;
        int kind;
    } groups[] = {{"armature_data", 0}, {"animation_data", 1}, {"texture_data", 2}};
    for (const auto& group : groups) {
        const int count = Json::getArraySize(document, group.key, 0);
        for (int i = 0; i < count; ++i) {
            const rapidjson::Value& value = Json::getSubValue(document, group.key, i);
            if (group.kind == 0)
                fileArmatureData(context, decoder.decodeArmature(value));
            else if (group.kind == 1)
                fileAnimationData(context, decoder.decodeAnimation(value));
            else
                fileTextureData(context, decoder.decodeTexture(value));
        }
    }

    CCArmatureDataManager* manager = decodeTarget(context);
    // A request carries its own choice and is asked first, even when there is a manager. Without a
    // request the manager decides, and without either nothing is loaded.
    const bool autoLoad =
        context->request ? context->request->autoLoadSpriteFile : manager && manager->isAutoLoadSpriteFile();
    if (!autoLoad)
        return;
    const int sheets = Json::getArraySize(document, "config_file_path", 0);
    for (int i = 0; i < sheets; ++i) {
        // An entry that yields no string ends the whole list; the sheets after it are not
        // considered.
        const char* path = Json::getStringElement(document, "config_file_path", i, nullptr);
        if (!path)
            break;
        std::string stripped = path;
        // Cuts at the last dot only, so "hero.v2.plist" becomes "hero.v2", from which both the
        // plist and the image name are formed below.
        const size_t dot = stripped.find_last_of('.');
        if (dot != std::string::npos)
            stripped.erase(dot);
        // With a request the sheet is only queued under its stripped name. Resolving the paths and
        // loading are left to whoever empties the queue.
        if (context->request) {
            context->configFileQueue.push_back(stripped);
            continue;
        }
        // Both names are resolved against the armature file's path. If either comes back empty the
        // sheet is skipped and the loop goes on with the next one.
        const std::string plist = ccDataFilePath((stripped + ".plist").c_str(), context->filePath.c_str());
        const std::string image = ccDataFilePath((stripped + ".png").c_str(), context->filePath.c_str());
        if (manager && !plist.empty() && !image.empty())
            manager->addSpriteFrameFromFile(plist.c_str(), image.c_str(), context->filePath.c_str());
    }
}

} // namespace extension
} // namespace engine
