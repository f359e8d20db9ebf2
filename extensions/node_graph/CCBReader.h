#ifndef EXTENSIONS_NODE_GRAPH_CCBREADER_H
#define EXTENSIONS_NODE_GRAPH_CCBREADER_H

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

namespace engine {

class CCNode;
class CCSpriteFrame;

namespace extension {

class CCBAnimationManager;
class CCBKeyframe;
class CCBMemberVariableAssigner;
class CCBSelectorResolver;
class CCBSequence;
class CCBSequenceProperty;
class CCData;
class CCNodeLoader;
class CCNodeLoaderLibrary;
class CCNodeLoaderListener;

#define kCCBVersion 5

enum { kCCBTargetTypeNone = 0, kCCBTargetTypeDocumentRoot = 1, kCCBTargetTypeOwner = 2 };

enum {
    kCCBFloatType0 = 0,
    kCCBFloatType1,
    kCCBFloatTypeMinus1,
    kCCBFloatType05,
    kCCBFloatTypeInteger,
    kCCBFloatTypeFull,
};

enum {
    kCCBPlatformAll = 0,
    kCCBPlatformIOS,
    kCCBPlatformMac,
};

// Reads one binary node-graph document (".ccbi") into a tree of nodes, with one animation manager
// per document. Every read is checked against the end of the data: a truncated or corrupt document
// makes the load give null. Main thread only.
class CCBReader : public CCObject {
public:
    CCBReader(CCNodeLoaderLibrary* pCCNodeLoaderLibrary,
              CCBMemberVariableAssigner* pCCBMemberVariableAssigner = nullptr,
              CCBSelectorResolver* pCCBSelectorResolver = nullptr,
              CCNodeLoaderListener* pCCNodeLoaderListener = nullptr);
    // For a nested document.
    explicit CCBReader(CCBReader* pCCBReader);
    CCBReader();
    ~CCBReader() override;
    CCBReader(const CCBReader&) = delete;
    CCBReader& operator=(const CCBReader&) = delete;

    bool init();

    CCNode* load(const char* pCCBFileName);
    CCNode* load(const char* pCCBFileName, CCObject* pOwner);
    CCNode* load(const char* pCCBFileName, CCObject* pOwner, const CCSize& parentSize);
    CCNode* loadFromData(CCData* pData, CCObject* pOwner, const CCSize& parentSize);
    CCNode* readFileWithCleanUp(bool bCleanUp, CCDictionary* am);

    // Stream operations. Past the end of the data they give 0 or "" and mark the read failed.
    int readInt(bool pSigned);
    float readFloat();
    bool readBool();
    unsigned char readByte();
    std::string readCachedString();
    // A length-prefixed string at the current position; empty without data or past its end.
    std::string readUTF8();
    // A count of records that each take at least one byte; more than the bytes left fails the read.
    unsigned int readCount();
    // True once a read ran past the data or met a malformed field.
    bool hasFailed() const { return m_bFailed; }
    // True while the reader holds a document.
    bool hasData() const { return m_pBytes != nullptr; }
    void fail(const char* why);

    // A frame of a sprite sheet, or a whole image when the sheet name is empty; null when missing or
    // when the file name is refused.
    CCSpriteFrame* loadSpriteFrame(const std::string& sheet, const std::string& file);

    // A file name the document gives, placed in the root path (or, for fonts and sounds, read from the
    // resource folders) and checked as every data file's names are (ccRootDataFileName): false, logged
    // with the document's path, when refused. An empty name gives the folder as it is.
    bool documentFilePath(const std::string& name, bool inRootPath, std::string* path) const;

    static std::string lastPathComponent(const char* pString);
    static std::string deletePathExtension(const char* pString);

    const std::string& getCCBRootPath() const { return m_ccbRootPath; }
    void setCCBRootPath(const char* pCCBRootPath) { m_ccbRootPath = pCCBRootPath ? pCCBRootPath : ""; }
    CCObject* getOwner() { return m_pOwner; }
    CCBAnimationManager* getAnimationManager() { return m_pAnimationManager; }
    void setAnimationManager(CCBAnimationManager* pAnimationManager);
    CCDictionary* getAnimationManagers() { return m_pAnimationManagers; }
    // Not retained: the dictionary belongs to the load.
    void setAnimationManagers(CCDictionary* x) { m_pAnimationManagers = x; }
    std::set<std::string>* getAnimatedProperties() { return m_pAnimatedProps; }
    std::set<std::string>& getLoadedSpriteSheet() { return m_loadedSpriteSheets; }
    CCBMemberVariableAssigner* getCCBMemberVariableAssigner() { return m_pCCBMemberVariableAssigner; }
    CCBSelectorResolver* getCCBSelectorResolver() { return m_pCCBSelectorResolver; }
    bool isScriptControlled() const { return m_bJSControlled; }

    void addOwnerOutletName(std::string name);
    void addOwnerOutletNode(CCNode* node);
    void addOwnerCallbackName(std::string name);
    void addOwnerCallbackNode(CCNode* node);
    void addOwnerCallbackControlEvents(unsigned int type);
    void addDocumentCallbackName(std::string name);
    void addDocumentCallbackNode(CCNode* node);
    void addDocumentCallbackControlEvents(unsigned int eventType);
    CCArray* getOwnerOutletNames();
    CCArray* getOwnerCallbackNames();
    CCArray* getOwnerOutletNodes() { return m_pOwnerOutletNodes; }
    CCArray* getOwnerCallbackNodes() { return m_pOwnerCallbackNodes; }
    CCArray* getOwnerCallbackControlEvents() { return m_pOwnerOwnerCallbackControlEvents; }
    CCArray* getNodesWithAnimationManagers() { return m_pNodesWithAnimationManagers; }
    CCArray* getAnimationManagersForNodes() { return m_pAnimationManagersForNodes; }

    static void setResolutionScale(float scale);
    static float getResolutionScale();

    // Reads the nested document the document names (its extension replaced by ".ccbi", from the root
    // path) with this reader as parent; null when its name is refused, it cannot be read, nests too
    // deep, is already being read further up or is past the load's budget.
    CCNode* readNestedDocument(const std::string& name, CCNode* pParent);

    // How deep nested documents may go.
    static const int kMaxNestedDocuments = 16;
    // How many nested documents one load reads in all: far more than an editor's document holds, but
    // documents that each nest the next several times would otherwise multiply at every level.
    static const int kMaxNestedDocumentReads = 1000;
    // The bytes of documents one load reads in all, the top document's included. Real documents are
    // kilobytes to a few megabytes, tens of them to a load; a document nested a thousand times over
    // would otherwise be read a thousand times.
    static constexpr unsigned long kMaxLoadBytes = 64ul * 1024 * 1024;
    // The nodes one load makes in all, the top document's and refused placeholders included; each
    // animation record (sequence, node sequence, animated property, keyframe) counts as a node, as it
    // costs about as much. A nested document that would take the load past either limit is refused,
    // and so is every one after it; the top document itself is always read whole.
    static constexpr unsigned long kMaxLoadNodes = 100000;
    // How deep node records may nest, nested documents included.
    static const int kMaxNodeDepth = 256;

    // The budget of this reader's next loads (kMaxLoadBytes and kMaxLoadNodes unless set).
    void setLoadLimits(unsigned long maxBytes, unsigned long maxNodes);
    // What the last load (or the one under way) read and made, nested documents included.
    unsigned long getLoadBytesRead() const;
    // Node records and animation records, as they count against the node limit, and the animation
    // records among them.
    unsigned long getLoadNodesMade() const;
    unsigned long getLoadAnimationRecords() const;

private:
    struct LoadBudget;

    CCNode* loadDocument(CCData* pData, CCObject* pOwner, const CCSize& parentSize, const std::string& path);
    // Counts node records (or animation records) the document makes against the load's node budget;
    // false, with the document failed, when a nested document goes past it.
    bool takeNodes(unsigned long count);
    bool takeRecords(unsigned long count);
    bool take(unsigned long count, bool records);
    // The log line of a nested document refused for the node budget: what the load counted, and the
    // top document when it spent the budget by itself.
    void logNodeRefusal(const char* path, const char* how) const;
    // True the first time the load refuses this kind for this name, which is then logged.
    bool firstRefusal(const char* kind, const std::string& name);
    bool readHeader();
    bool readStringCache();
    bool readSequences();
    // A keyframe channel of a sequence: count, then time and value per keyframe; null when empty.
    template <typename ReadValue> CCBSequenceProperty* readChannel(ReadValue readValue);
    bool readCallbackKeyframesForSeq(CCBSequence* seq);
    bool readSoundKeyframesForSeq(CCBSequence* seq);
    CCNode* readNodeGraph(CCNode* pParent);
    CCBKeyframe* readKeyframe(int type);
    bool getBit();
    void alignBits();
    bool hasBytes(unsigned long count) const;
    void cleanUpNodeGraph(CCNode* pNode, int depth);

    CCData* m_pData = nullptr;
    unsigned char* m_pBytes = nullptr;
    unsigned long m_nSize = 0;
    long m_nCurrentByte = -1;
    int m_nCurrentBit = -1;
    bool m_bFailed = false;
    int m_nNodeDepth = 0;

    std::vector<std::string> m_stringCache;
    std::set<std::string> m_loadedSpriteSheets;

    CCObject* m_pOwner = nullptr;
    CCBAnimationManager* m_pAnimationManager = nullptr;
    CCDictionary* m_pAnimationManagers = nullptr;
    std::set<std::string>* m_pAnimatedProps = nullptr;

    CCNodeLoaderLibrary* m_pCCNodeLoaderLibrary = nullptr;
    CCNodeLoaderListener* m_pCCNodeLoaderListener = nullptr;
    CCBMemberVariableAssigner* m_pCCBMemberVariableAssigner = nullptr;
    CCBSelectorResolver* m_pCCBSelectorResolver = nullptr;

    std::vector<std::string> m_ownerOutletNames;
    CCArray* m_pOwnerOutletNodes = nullptr;
    CCArray* m_pNodesWithAnimationManagers = nullptr;
    CCArray* m_pAnimationManagersForNodes = nullptr;
    std::vector<std::string> m_ownerCallbackNames;
    CCArray* m_pOwnerCallbackNodes = nullptr;
    CCArray* m_pOwnerOwnerCallbackControlEvents = nullptr;
    std::string m_ccbRootPath;
    bool m_bJSControlled = false;

    // The files being read from the top-level document down to this one, in normal form, for the
    // nesting checks.
    std::vector<std::string> m_documentChain;
    // What the load under way has read and made, shared by the top-level reader and its nested ones.
    std::shared_ptr<LoadBudget> m_budget;
    unsigned long m_maxLoadBytes = kMaxLoadBytes;
    unsigned long m_maxLoadNodes = kMaxLoadNodes;
    // Made for a nested document, whose nodes past the budget refuse it.
    bool m_bNested = false;
    // Failed for going past the load's node budget rather than for a malformed document.
    bool m_bOverBudget = false;
};

} // namespace extension
} // namespace engine

#endif
