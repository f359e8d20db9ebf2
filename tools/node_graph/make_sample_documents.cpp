// Writes the sample game's node-graph documents into a resource folder: make_sample_documents OUT
//
// layouts/camp_board.ccbi  the camp's board, read by the scripts (script-controlled): a banner that
//                          drops in, a title, and a drum button whose tap calls the script; the
//                          sequence "entry" moves, scales and fades the banner and beats the drum.

#include <cstdio>
#include <filesystem>
#include <string>

#include "NodeGraphWriter.h"

namespace {

using namespace nodegraph;

const char* kSheet = "images/marchers.plist";

void writeBanner(DocumentWriter& doc) {
    doc.node("CCSprite", 2, "banner");
    // "entry": the banner drops a little, swells and comes in from transparent.
    doc.animatedSequences(1);
    doc.animatedSequence(0, 3);
    doc.animatedProperty("position", kPosition, 2);
    doc.keyframe(0, 6, 0.4f); // elastic out
    doc.putFloat(25);
    doc.putFloat(72);
    doc.keyframe(1.2f, 1);
    doc.putFloat(25);
    doc.putFloat(64);
    doc.animatedProperty("scale", kScaleLock, 3);
    doc.keyframe(0, 1);
    doc.putFloat(1);
    doc.putFloat(1);
    doc.keyframe(0.8f, 9); // bounce out
    doc.putFloat(3);
    doc.putFloat(3);
    doc.keyframe(1.6f, 1);
    doc.putFloat(2.5f);
    doc.putFloat(2.5f);
    doc.animatedProperty("opacity", kByte, 2);
    doc.keyframe(0, 1);
    doc.putByte(0);
    doc.keyframe(0.6f, 1);
    doc.putByte(255);

    doc.properties(4);
    // Left of the middle, clear of the camp's panel along the top and of the roll on the right.
    doc.property(kPosition, "position");
    doc.putFloat(25);
    doc.putFloat(64);
    doc.putUInt(4); // percent of the board
    doc.property(kScaleLock, "scale");
    doc.putFloat(2.5f);
    doc.putFloat(2.5f);
    doc.putUInt(0);
    doc.property(kByte, "opacity");
    doc.putByte(255);
    doc.property(kSpriteFrame, "displayFrame");
    doc.name(kSheet);
    doc.name("banner.png");
    doc.children(0);
}

void writeTitle(DocumentWriter& doc) {
    doc.node("CCLabelTTF");
    doc.animatedSequences(0);
    doc.properties(5);
    doc.property(kPosition, "position");
    doc.putFloat(25);
    doc.putFloat(54);
    doc.putUInt(4);
    doc.property(kFontTTF, "fontName");
    doc.name("DejaVu Sans");
    doc.property(kFloatScale, "fontSize");
    doc.putFloat(22);
    doc.putUInt(0);
    doc.property(kText, "string");
    doc.name("the camp board");
    doc.property(kColor3, "color");
    doc.putByte(255);
    doc.putByte(220);
    doc.putByte(150);
    doc.children(0);
}

void writeDrumButton(DocumentWriter& doc) {
    doc.node("CCControlButton", 2, "drum");
    doc.animatedSequences(0);
    doc.properties(6);
    doc.property(kPosition, "position");
    doc.putFloat(80);
    doc.putFloat(48);
    doc.putUInt(3); // from the bottom right
    doc.property(kString, "title|1");
    doc.name("drum");
    doc.property(kFontTTF, "titleTTF|1");
    doc.name("DejaVu Sans");
    doc.property(kFloatScale, "titleTTFSize|1");
    doc.putFloat(24);
    doc.putUInt(0);
    doc.property(kColor3, "titleColor|2");
    doc.putByte(255);
    doc.putByte(200);
    doc.putByte(80);
    doc.property(kBlockCCControl, "ccControl");
    doc.name("onDrum");
    doc.putUInt(2);       // the owner
    doc.putUInt(1u << 5); // touch up inside
    doc.children(0);
}

bool writeCampBoard(const std::string& path) {
    DocumentWriter doc(true);
    doc.sequenceCount(1);
    doc.sequence(1.6f, "entry", 0, -1, {{1.6f, "entered", 2}}, {{0.6f, "sounds/drum.wav", 1, 0, 1}});
    doc.autoPlay(0);

    doc.node("CCLayer", 0, "", "CampBoard");
    doc.animatedSequences(0);
    doc.properties(2);
    doc.property(kSize, "contentSize");
    doc.putFloat(100);
    doc.putFloat(100);
    doc.putUInt(1); // the whole window
    doc.property(kPoint, "anchorPoint");
    doc.putFloat(0);
    doc.putFloat(0);
    doc.children(3);
    writeBanner(doc);
    writeTitle(doc);
    writeDrumButton(doc);
    return doc.save(path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = std::filesystem::path(argv[1]) / "layouts";
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (!writeCampBoard((out / "camp_board.ccbi").string())) {
        std::fprintf(stderr, "cannot write %s\n", (out / "camp_board.ccbi").c_str());
        return 1;
    }
    return 0;
}
