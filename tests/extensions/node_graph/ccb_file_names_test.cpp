// File names inside documents: each loader that follows one goes through the same name check as the
// other data file readers, whatever the working folder and whether the root path is set.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "extensions/node_graph/CCBAnimationManager.h"
#include "extensions/node_graph/CCBFileLoader.h"
#include "extensions/node_graph/CCBSequence.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "node_graph_test_support.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/data_file_names.h"
#include "support/label_test_support.h"
#include "support/sprite_test_support.h"
#include "textures/CCTexture2D.h"

namespace {

using namespace engine;
using namespace engine::extension;
using namespace datafilenames;
using nodegraph::DocumentWriter;

class NodeGraphFileNamesTest : public spritetest::SpriteSceneTest,
                               public testing::WithParamInterface<FolderLayout> {
protected:
    void picture(const std::string& place) {
        write(place, spritetest::png(spritetest::Picture(2, 2, spritetest::kGreen)));
    }
    // A sheet with the frame "x", the plist at the place and its picture beside it.
    void sheet(const std::string& place) {
        using namespace spritetest::pl;
        write(place, doc(dict(entry("frames", dict(entry("x", dict(entry("frame", str("{{0,0},{2,2}}")))))) +
                              entry("metadata", dict(entry("format", integer(2)))))));
        picture(withExtension(place, ".png"));
    }
    // Writes the document as `file`.ccbi and reads it with the root path; the root node, or null.
    CCNode* load(const std::string& file, const std::string& root, const DocumentWriter& doc,
                 CCBReader** readerOut = nullptr) {
        const std::vector<uint8_t> bytes = doc.bytes();
        write(file + ".ccbi", std::string(bytes.begin(), bytes.end()));
        CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
        reader->autorelease();
        reader->setCCBRootPath(root.c_str());
        if (readerOut)
            *readerOut = reader;
        return reader->load(file.c_str());
    }
    // One node of the class with one property, its value written by `value`.
    CCNode* loadProperty(const std::string& file, const std::string& root, const std::string& className,
                         uint32_t type, const std::string& property,
                         const std::function<void(DocumentWriter&)>& value) {
        DocumentWriter doc;
        doc.sequenceCount(0);
        doc.autoPlay(-1);
        doc.node(className);
        doc.animatedSequences(0);
        doc.properties(1);
        doc.property(type, property);
        value(doc);
        doc.children(0);
        return load(file, root, doc);
    }
};

// A loader that follows a name: it makes what the name leads to, writes a document naming it, and
// reports whether it took it. Fonts and sounds are named from the resource folders, not the root path.
struct LoaderKind {
    const char* kind;
    const char* extension;
    bool fromResourceFolders;
    std::function<void(const std::string& place)> makeTarget;
    std::function<bool(const std::string& file, const std::string& root, const std::string& name)> readsName;
};

TEST_P(NodeGraphFileNamesTest, EveryLoaderFollowsNamesThatStayInsideTheResourceFolders) {
    FolderLayoutScope layout(GetParam(), resources().base());
    ASSERT_TRUE(layout.ready());
    const std::vector<LoaderKind> kinds = {
        {"sprite frame image", ".png", false, [this](const std::string& p) { picture(p); },
         [this](const std::string& file, const std::string& root, const std::string& name) {
             CCNode* node = loadProperty(file, root, "CCSprite", nodegraph::kSpriteFrame, "displayFrame",
                                         [&](DocumentWriter& doc) {
                                             doc.name("");
                                             doc.name(name);
                                         });
             return node && node->getContentSize().width == 2.0f;
         }},
        {"sprite frame sheet", ".plist", false, [this](const std::string& p) { sheet(p); },
         [this](const std::string& file, const std::string& root, const std::string& name) {
             CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
             CCNode* node = loadProperty(file, root, "CCSprite", nodegraph::kSpriteFrame, "displayFrame",
                                         [&](DocumentWriter& doc) {
                                             doc.name(name);
                                             doc.name("x");
                                         });
             return node && CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("x");
         }},
        {"particle texture", ".png", false, [this](const std::string& p) { picture(p); },
         [this](const std::string& file, const std::string& root, const std::string& name) {
             CCParticleSystemQuad* particles = dynamic_cast<CCParticleSystemQuad*>(
                 loadProperty(file, root, "CCParticleSystemQuad", nodegraph::kTexture, "texture",
                              [&](DocumentWriter& doc) { doc.name(name); }));
             return particles && particles->getTexture() &&
                    particles->getTexture()->getContentSize().width == 2.0f;
         }},
        {"bitmap font", ".fnt", false,
         [this](const std::string& p) {
             labeltest::FontLayout font;
             const std::string page = withExtension(p, ".png");
             font.page = page.substr(page.find_last_of('/') + 1);
             font.glyphs = {{65, 0, 0, 2, 2, 0, 0, 2}};
             write(p, labeltest::fntText(font));
             picture(page);
         },
         [this](const std::string& file, const std::string& root, const std::string& name) {
             CCLabelBMFont* label = dynamic_cast<CCLabelBMFont*>(
                 loadProperty(file, root, "CCLabelBMFont", nodegraph::kFntFile, "fntFile",
                              [&](DocumentWriter& doc) { doc.name(name); }));
             return label && *label->getFntFile();
         }},
        {"nested document", ".ccbi", false,
         [this](const std::string& p) {
             const std::vector<uint8_t> bytes = nodegraphtest::singleNode("CCLayer").bytes();
             write(p, std::string(bytes.begin(), bytes.end()));
         },
         [this](const std::string& file, const std::string& root, const std::string& name) {
             CCNode* node = loadProperty(file, root, "CCBFile", nodegraph::kCCBFile, "ccbFile",
                                         [&](DocumentWriter& doc) { doc.name(name); });
             return node && !dynamic_cast<CCBFile*>(node);
         }},
        // The loader keeps the file's last component only and reads that from the resource folders,
        // so the file is made there, under an animation name of the case's own.
        {"animation", ".plist", false, [](const std::string&) {},
         [this](const std::string& file, const std::string& root, const std::string& name) {
             using namespace spritetest::pl;
             const std::string animation = file.substr(file.find_last_of('/') + 1);
             write(name.substr(name.find_last_of('/') + 1),
                   doc(dict(entry("properties", dict(entry("format", integer(2)))) +
                            entry("animations", dict(entry(animation, dict(entry("frames", array()))))))));
             loadProperty(file, root, "CCNode", nodegraph::kAnimation, "animation", [&](DocumentWriter& doc) {
                 doc.name(name);
                 doc.name(animation);
             });
             return CCAnimationCache::sharedAnimationCache()->animationByName(animation.c_str()) != nullptr;
         }},
        // A font is named from the resource folders; the label reads the file under the name it got.
        {"font file", ".ttf", true, [](const std::string&) {},
         [this](const std::string& file, const std::string& root, const std::string& name) {
             CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(
                 loadProperty(file, root, "CCLabelTTF", nodegraph::kFontTTF, "fontName",
                              [&](DocumentWriter& doc) { doc.name(name); }));
             return label && std::string(label->getFontName()) != "Helvetica";
         }},
        // A sound is played under the name its keyframe keeps.
        {"sound keyframe", ".wav", true, [](const std::string&) {},
         [this](const std::string& file, const std::string& root, const std::string& name) {
             DocumentWriter doc;
             doc.sequenceCount(1);
             doc.sequence(1, "s", 0, -1, {}, {{0, name, 1, 0, 1}});
             doc.autoPlay(-1);
             nodegraphtest::bareNode(doc, "CCNode");
             CCBReader* reader = nullptr;
             if (!load(file, root, doc, &reader))
                 return false;
             CCBSequence* seq =
                 static_cast<CCBSequence*>(reader->getAnimationManager()->getSequences()->objectAtIndex(0));
             return seq->getSoundChannel() &&
                    static_cast<CCBKeyframe*>(seq->getSoundChannel()->getKeyframes()->objectAtIndex(0))
                            ->getValue() != nullptr;
         }},
    };
    // Names as written in "d/" with the root path there, and from the resource folder with no root
    // path; an absolute name of a file inside the resource folder is refused as well.
    std::vector<NameCase> names(std::begin(kNames), std::end(kNames));
    const std::string absolute = resources().res("d/abs.png");
    names.push_back({absolute.c_str(), false});
    int serial = 0;
    for (const std::string root : {"d/", ""}) {
        for (const LoaderKind& kind : kinds) {
            const bool fromRoot = kind.fromResourceFolders || root.empty();
            for (const NameCase& c : names) {
                const std::string name = withExtension(c.name, kind.extension);
                SCOPED_TRACE(std::string(kind.kind) + " with the root path \"" + root + "\": \"" + name +
                             "\"");
                const std::string place = name[0] == '/' ? name.substr(resources().res("").size())
                                                         : target(name, fromRoot ? "" : "d/");
                kind.makeTarget(place);
                const bool accepted = c.accepted && !(fromRoot && climbs(place));
                const std::string file = "d/f" + std::to_string(serial++);
                testing::internal::CaptureStdout();
                const bool read = kind.readsName(file, root, name);
                const std::string log = testing::internal::GetCapturedStdout();
                EXPECT_EQ(read, accepted);
                EXPECT_EQ(log.find("refusing the file name \"") != std::string::npos, !accepted) << log;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, NodeGraphFileNamesTest, testing::ValuesIn(kFolderLayouts), layoutName);

} // namespace
