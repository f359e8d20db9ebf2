/*
 * Builds a node tree from a binary document, which holds a header, a table of strings, the
 * sequences and one root node record with its children's records inside it. A load resets the byte
 * and bit cursor and reads these parts in that order, while node loaders parse the properties
 * through the reader. A nested document gets a reader of its own that counts against the same
 * budget. The first error sets a flag that stops the cursor, so callers test it after a group of
 * reads. At the end the documents' roots receive their animation managers as user objects.
 */
#include "extensions/node_graph/CCBReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "CCDirector.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCRetainPtr.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "extensions/controls/retained.h"
#include "extensions/node_graph/CCBAnimationManager.h"
#include "extensions/node_graph/CCBCallbackInterfaces.h"
#include "extensions/node_graph/CCBFileLoader.h"
#include "extensions/node_graph/CCBSequence.h"
#include "extensions/node_graph/CCBValue.h"
#include "extensions/node_graph/CCData.h"
#include "extensions/node_graph/CCNodeLoader.h"
#include "extensions/node_graph/CCNodeLoaderLibrary.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/CCDataFilePath.h"
#include "support/ccUtils.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

namespace engine {
namespace extension {

namespace {

// Belongs to no instance, so a change made through one reader is seen by all the others.
float s_resolutionScale = 1.0f;

// The caller owns the one reference this returns. The arrays kept in members are released by the
// destructor.
CCArray* newArray() {
    CCArray* array = new CCArray();
    array->init();
    return array;
}

CCArray* stringArray(const std::vector<std::string>& names) {
    CCArray* array = CCArray::createWithCapacity(static_cast<unsigned int>(names.size()));
    for (const std::string& name : names)
        array->addObject(CCString::create(name));
    return array;
}

// The size test comes first: for a text shorter than its tail, such as "a" against ".ccbi", the
// subtraction would wrap round.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The bytes of a file through the file utilities (new, one reference owned by the caller), or null
// when it cannot be read or is empty.
CCData* readDocumentFile(const std::string& fullPath) {
    unsigned long size = 0;
    unsigned char* bytes = CCFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size);
    CCData* data = bytes && size > 0 ? new CCData(bytes, size) : nullptr;
    // The buffer goes here whether or not a CCData was made, so CCData must not rely on it
    // afterwards. Deleting null does nothing.
    delete[] bytes;
    return data;
}

// The binary document of a nested document's name: its extension replaced by ".ccbi", cut from the
// last component only, as a dot in a folder's name ("v1.2/b") is no extension.
std::string binaryDocumentName(const std::string& path) {
    // "v1.2/b.ccb" splits into "v1.2/" and "b.ccb" and gives "v1.2/b.ccbi"; "v1.2/b" gives the
    // same. Cutting the extension from the whole path would turn the second into "v1.ccbi".
    const std::string last = CCBReader::lastPathComponent(path.c_str());
    return path.substr(0, path.size() - last.size()) + CCBReader::deletePathExtension(last.c_str()) + ".ccbi";
}

// The key of a refusal among those a load logged.
std::string refusalKey(const char* kind, const std::string& name) {
    // The zero byte keeps the two parts apart: kind "a" with name "bc" cannot make the same key as
    // kind "ab" with name "c".
    return std::string(kind) + '\0' + name;
}

// Whether the file is known to be larger than the bytes given, before it is read.
bool fileLargerThan(const std::string& fullPath, unsigned long bytes) {
    struct stat st;
    // A failed stat, or anything but a regular file, answers false, so the caller must still check
    // the size of what it reads. The sign is tested before the cast, which would turn a negative
    // size into a huge one.
    return stat(fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
           static_cast<unsigned long long>(st.st_size) > bytes;
}

// Whether the node is the root or below it.
bool isWithin(CCNode* node, CCNode* root) {
    // With a null root, as after a failed load, no ancestor matches and the node counts as left
    // out.
    for (; node; node = node->getParent()) {
        if (node == root)
            return true;
    }
    return false;
}

// The nested documents a load read but left out of its tree (their parent went past the budget, or the
// load failed) stop the sequences they auto-played: the action manager would hold them for good.
void stopDocumentsLeftOut(CCDictionary* managers, CCNode* root) {
    CCDictElement* entry = nullptr;
    CCDICT_FOREACH(managers, entry) {
        // The manager does not keep its root alive, so this is null when the root has gone
        // already; then there is nothing to stop.
        CCNode* node = static_cast<CCBAnimationManager*>(entry->getObject())->getRootNode();
        if (node && !isWithin(node, root))
            node->cleanup();
    }
}

// A nested document's name as the reader opens it: its binary document in the root path, that resolved
// through the search paths, and that in normal form.
struct NestedName {
    std::string path;
    std::string fullPath;
    std::string normalPath;
};

} // namespace

// What one load has read and made so far, against its limits.
struct CCBReader::LoadBudget {
    LoadBudget(unsigned long bytes, unsigned long nodes) : maxBytes(bytes), maxNodes(nodes) {}

    const unsigned long maxBytes;
    const unsigned long maxNodes;
    // Starts at the size of the top document, so a large one leaves less, or nothing, for the
    // nested ones.
    unsigned long bytesRead = 0;
    // Node records and animation records together, as they count against maxNodes.
    unsigned long nodesMade = 0;
    // Of those, the animation records, and what the top document made itself.
    unsigned long recordsMade = 0;
    unsigned long topMade = 0;
    unsigned long topRecords = 0;
    // The top document as a refusal names it.
    std::string topName;
    // Grows with each nested document whose bytes were accepted, counting the same document again
    // when it is read again.
    int nestedReads = 0;
    // Set once a nested document did not fit the bytes left: none is read after it.
    bool bytesSpent = false;
    // The refusals logged so far, by kind and name: each document read can name the same ones again.
    std::set<std::string> logged;
    // Where the names of nested documents lead, by name.
    std::unordered_map<std::string, NestedName> nestedNames;
};

// Of the four arguments only the library is retained; the assigner, the resolver and the listener
// must stay alive while the reader uses them. The budget made here is replaced when a load starts,
// but lets the counters be asked for before that.
CCBReader::CCBReader(CCNodeLoaderLibrary* pCCNodeLoaderLibrary,
                     CCBMemberVariableAssigner* pCCBMemberVariableAssigner,
                     CCBSelectorResolver* pCCBSelectorResolver, CCNodeLoaderListener* pCCNodeLoaderListener)
    : m_pCCNodeLoaderLibrary(pCCNodeLoaderLibrary), m_pCCNodeLoaderListener(pCCNodeLoaderListener),
      m_pCCBMemberVariableAssigner(pCCBMemberVariableAssigner), m_pCCBSelectorResolver(pCCBSelectorResolver),
      m_budget(std::make_shared<LoadBudget>(kMaxLoadBytes, kMaxLoadNodes)) {
    CC_SAFE_RETAIN(m_pCCNodeLoaderLibrary);
    init();
}

// Makes the reader of a nested document. The budget is shared, so both readers count against the
// same limits, while the set of loaded sprite sheets is copied: a sheet the nested reader adds
// stays unknown to its parent. The owner, the data, the document chain and the node depth are not
// taken over here; readNestedDocument sets them.
CCBReader::CCBReader(CCBReader* pCCBReader)
    : m_loadedSpriteSheets(pCCBReader->m_loadedSpriteSheets),
      m_pCCNodeLoaderLibrary(pCCBReader->m_pCCNodeLoaderLibrary),
      m_pCCNodeLoaderListener(pCCBReader->m_pCCNodeLoaderListener),
      m_pCCBMemberVariableAssigner(pCCBReader->m_pCCBMemberVariableAssigner),
      m_pCCBSelectorResolver(pCCBReader->m_pCCBSelectorResolver), m_ccbRootPath(pCCBReader->m_ccbRootPath),
      m_budget(pCCBReader->m_budget), m_bNested(true) {
    CC_SAFE_RETAIN(m_pCCNodeLoaderLibrary);
    init();
}

CCBReader::CCBReader() : m_budget(std::make_shared<LoadBudget>(kMaxLoadBytes, kMaxLoadNodes)) {
    init();
}

// A tree that was returned outlives the reader together with its managers, as the document roots
// hold these as user objects by then.
CCBReader::~CCBReader() {
    CC_SAFE_RELEASE(m_pOwner);
    CC_SAFE_RELEASE(m_pData);
    CC_SAFE_RELEASE(m_pCCNodeLoaderLibrary);
    CC_SAFE_RELEASE(m_pOwnerOutletNodes);
    CC_SAFE_RELEASE(m_pOwnerCallbackNodes);
    CC_SAFE_RELEASE(m_pOwnerOwnerCallbackControlEvents);
    CC_SAFE_RELEASE(m_pNodesWithAnimationManagers);
    CC_SAFE_RELEASE(m_pAnimationManagersForNodes);
    CC_SAFE_RELEASE(m_pAnimationManager);
}

bool CCBReader::init() {
    // A repeated call keeps the arrays and what they list, but replaces the animation manager
    // below.
    if (!m_pOwnerOutletNodes) {
        m_pOwnerOutletNodes = newArray();
        m_pOwnerCallbackNodes = newArray();
        m_pOwnerOwnerCallbackControlEvents = newArray();
    }
    CCBAnimationManager* manager = new CCBAnimationManager();
    // Only a starting value: loadDocument and readNestedDocument set the size that fits their
    // document.
    manager->setRootContainerSize(CCDirector::sharedDirector()->getWinSize());
    setAnimationManager(manager);
    // setAnimationManager took a reference of its own, so the one from new is given up.
    manager->release();
    return true;
}

void CCBReader::setAnimationManager(CCBAnimationManager* pAnimationManager) {
    assignRetained(m_pAnimationManager, pAnimationManager);
}

void CCBReader::setResolutionScale(float scale) {
    s_resolutionScale = scale;
}

float CCBReader::getResolutionScale() {
    return s_resolutionScale;
}

// Only the first text is logged, as later errors tend to follow from the first. A null text raises
// the flag without a message, for callers that have logged the cause themselves or leave that to
// another method, and it silences later texts as well.
void CCBReader::fail(const char* why) {
    if (!m_bFailed && why)
        CCLog("CCBReader: %s", why);
    m_bFailed = true;
}

// Takes effect with the next load: the budget of a load under way keeps the limits it was made
// with.
void CCBReader::setLoadLimits(unsigned long maxBytes, unsigned long maxNodes) {
    m_maxLoadBytes = maxBytes;
    m_maxLoadNodes = maxNodes;
}

unsigned long CCBReader::getLoadBytesRead() const {
    return m_budget->bytesRead;
}

unsigned long CCBReader::getLoadNodesMade() const {
    return m_budget->nodesMade;
}

unsigned long CCBReader::getLoadAnimationRecords() const {
    return m_budget->recordsMade;
}

bool CCBReader::takeNodes(unsigned long count) {
    return take(count, false);
}

bool CCBReader::takeRecords(unsigned long count) {
    return take(count, true);
}

// Adds to the load's sums and tells whether the reader may go on. With a limit of 100 and 95 made,
// 10 more bring the sum to 105: a nested reader is then marked over budget and failed and gets
// false, while the top document's reader gets true for the same sum.
bool CCBReader::take(unsigned long count, bool records) {
    LoadBudget& budget = *m_budget;
    // A count past the limit is taken as one past it, and the sums hold at their limit.
    const unsigned long taken = std::min(count, ccHeldAdd(budget.maxNodes, 1ul));
    budget.nodesMade = ccHeldAdd(budget.nodesMade, taken);
    if (records)
        budget.recordsMade = ccHeldAdd(budget.recordsMade, taken);
    if (!m_bNested) {
        budget.topMade = ccHeldAdd(budget.topMade, taken);
        if (records)
            budget.topRecords = ccHeldAdd(budget.topRecords, taken);
    }
    // The top document is the caller's own: only what nesting adds is refused.
    if (!m_bNested || budget.nodesMade <= budget.maxNodes)
        return true;
    // This flag lets readNestedDocument tell a spent budget, which costs the load just this
    // document, from a corrupt document, which ends the whole load. No text is given to fail
    // because that caller logs the refusal.
    m_bOverBudget = true;
    fail(nullptr);
    return false;
}

// The second argument is the verb phrase between the path and the limit: "is past" when the
// document was refused before reading, "goes past" when it ran over while being read.
void CCBReader::logNodeRefusal(const char* path, const char* how) const {
    const LoadBudget& budget = *m_budget;
    // An animation record is added to both sums in take, so the difference is the node records
    // alone: 120 made with 90 animation records among them are 30 nodes.
    const unsigned long nodes = budget.nodesMade - budget.recordsMade;
    // The top document may have spent it alone; the nested one named is then merely the next.
    std::string spender;
    if (budget.topMade >= budget.maxNodes) {
        spender = "the top document " + budget.topName + " spent them itself (" +
                  std::to_string(budget.topMade - budget.topRecords) + " nodes and " +
                  std::to_string(budget.topRecords) + " animation records)";
    } else {
        spender = std::to_string(budget.topMade) + " of them in the top document " + budget.topName + ", " +
                  std::to_string(budget.nodesMade - budget.topMade) + " in " +
                  std::to_string(budget.nestedReads) + " nested documents";
    }
    CCLog("CCBReader: %s %s the %lu nodes one load makes; not read, nor any after it. Counted: %lu nodes and "
          "%lu animation records (sequences, animated properties and keyframes count as nodes); %s",
          path, how, budget.maxNodes, nodes, budget.recordsMade, spender.c_str());
}

// Inserting both tests and marks the refusal: true the first time, false from then on. Callers
// pass an empty name for a refusal to be logged once per load instead of once per name.
bool CCBReader::firstRefusal(const char* kind, const std::string& name) {
    return m_budget->logged.insert(refusalKey(kind, name)).second;
}

// The cursor is compared with the size before the subtraction, which would otherwise wrap round to
// a huge remainder. Comparing the remainder with the count, and not cursor plus count with the
// size, keeps a large count from overflowing the sum.
bool CCBReader::hasBytes(unsigned long count) const {
    return m_pBytes && m_nCurrentByte >= 0 && static_cast<unsigned long>(m_nCurrentByte) <= m_nSize &&
           m_nSize - static_cast<unsigned long>(m_nCurrentByte) >= count;
}

CCNode* CCBReader::load(const char* pCCBFileName) {
    return load(pCCBFileName, nullptr);
}

CCNode* CCBReader::load(const char* pCCBFileName, CCObject* pOwner) {
    return load(pCCBFileName, pOwner, CCDirector::sharedDirector()->getWinSize());
}

CCNode* CCBReader::load(const char* pCCBFileName, CCObject* pOwner, const CCSize& parentSize) {
    if (!pCCBFileName || !*pCCBFileName)
        return nullptr;
    std::string name = pCCBFileName;
    // "menu" and "menu.ccbi" open the same file. No extension is removed here, unlike for nested
    // names, so "menu.ccb" becomes "menu.ccb.ccbi".
    if (!endsWith(name, ".ccbi"))
        name += ".ccbi";
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(name.c_str());
    CCData* data = readDocumentFile(fullPath);
    if (!data)
        return nullptr;
    CCNode* ret = loadDocument(data, pOwner, parentSize, ccNormalisePath(fullPath));
    // The reader took its own reference in loadDocument, so the one from readDocumentFile ends
    // here.
    data->release();
    return ret;
}

// There is no path to put on the chain of open documents, so the chain starts empty, and log lines
// name the document as read from memory.
CCNode* CCBReader::loadFromData(CCData* pData, CCObject* pOwner, const CCSize& parentSize) {
    return loadDocument(pData, pOwner, parentSize, std::string());
}

CCNode* CCBReader::loadDocument(CCData* pData, CCObject* pOwner, const CCSize& parentSize,
                                const std::string& path) {
    if (!pData)
        return nullptr;
    // Every load starts its own chain and budget: an earlier load's documents are not being read now.
    m_documentChain.clear();
    if (!path.empty())
        m_documentChain.push_back(path);
    m_budget = std::make_shared<LoadBudget>(m_maxLoadBytes, m_maxLoadNodes);
    m_budget->bytesRead = pData->getSize();
    m_budget->topName = path.empty() ? std::string("(read from memory)") : path;
    // A reader used for a second document starts it with a manager of its own: the first one's
    // root may be gone by now.
    if (m_pAnimationManager->getRootNode()) {
        CCBAnimationManager* manager = new CCBAnimationManager();
        setAnimationManager(manager);
        manager->release();
    }
    // m_pBytes points into this object, so it has to stay retained for as long as the reader
    // reads.
    assignRetained(m_pData, pData);
    m_pBytes = pData->getBytes();
    m_nSize = pData->getSize();
    m_nCurrentByte = 0;
    m_nCurrentBit = 0;
    m_bFailed = false;
    m_bOverBudget = false;
    assignRetained(m_pOwner, pOwner);
    m_pAnimationManager->setRootContainerSize(parentSize);
    m_pAnimationManager->setOwner(pOwner);

    // Collects the manager of each document that was read to its end, under the key of its root.
    // Nested readers fill the same dictionary.
    CCDictionary* animationManagers = CCDictionary::create();
    CCNode* root = readFileWithCleanUp(true, animationManagers);
    // Comes before the null test, as a failed load can also leave behind nested documents whose
    // sequences already run.
    stopDocumentsLeftOut(animationManagers, root);
    if (!root)
        return nullptr;

    // An id of -1 means that no sequence starts by itself. A script controlled top document is not
    // started here either.
    if (m_pAnimationManager->getAutoPlaySequenceId() != -1 && !m_bJSControlled)
        m_pAnimationManager->runAnimationsForSequenceIdTweenDuration(
            m_pAnimationManager->getAutoPlaySequenceId(), 0);

    // The two lists are made anew, so that the node and the manager at one index belong together
    // and to this load.
    if (m_bJSControlled) {
        CC_SAFE_RELEASE(m_pNodesWithAnimationManagers);
        CC_SAFE_RELEASE(m_pAnimationManagersForNodes);
        m_pNodesWithAnimationManagers = newArray();
        m_pAnimationManagersForNodes = newArray();
    }

    // The user objects were cleared while the tree was read, so the managers can be attached only
    // now. From here on a root holds its manager, while the manager refers to the root without
    // retaining it, which avoids a cycle.
    CCDictElement* entry = nullptr;
    CCDICT_FOREACH(animationManagers, entry) {
        CCBAnimationManager* manager = static_cast<CCBAnimationManager*>(entry->getObject());
        CCNode* node = manager->getRootNode();
        node->setUserObject(manager);
        if (m_bJSControlled) {
            m_pNodesWithAnimationManagers->addObject(node);
            m_pAnimationManagersForNodes->addObject(manager);
        }
    }
    return root;
}

// The string table has to come before the sequences and the nodes, as these store names as indexes
// into it. The manager enters the dictionary only after its whole tree was read without failure,
// so a broken document leaves no entry of its own.
CCNode* CCBReader::readFileWithCleanUp(bool bCleanUp, CCDictionary* am) {
    if (!readHeader() || !readStringCache() || !readSequences())
        return nullptr;
    setAnimationManagers(am);

    CCNode* root = readNodeGraph(nullptr);
    if (m_bFailed || !root)
        return nullptr;
    if (am)
        am->setObject(m_pAnimationManager, ccbNodeKey(root));
    // Only the top document asks for this: its walk also reaches the nested trees, which hang in
    // its own tree by then.
    if (bCleanUp)
        cleanUpNodeGraph(root, 0);
    return root;
}

void CCBReader::cleanUpNodeGraph(CCNode* pNode, int depth) {
    pNode->setUserObject(nullptr);
    // Documents nest at most kMaxNestedDocuments deep with kMaxNodeDepth levels each.
    if (depth > kMaxNodeDepth * (kMaxNestedDocuments + 1))
        return;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(pNode->getChildren(), child) {
        cleanUpNodeGraph(static_cast<CCNode*>(child), depth + 1);
    }
}

bool CCBReader::readHeader() {
    if (!m_pBytes || m_nSize == 0)
        return false;
    if (!hasBytes(4))
        return false;
    // The bytes are put together least significant first, whatever the byte order of the machine.
    // The last one is cast before its shift, since a byte of 128 or more moved up by 24 bits does
    // not fit a signed int.
    const unsigned char* p = m_pBytes + m_nCurrentByte;
    const unsigned int magic = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned int>(p[3]) << 24);
    if (magic != 0x63636269u)
        return false;
    m_nCurrentByte += 4;

    const int version = readInt(false);
    if (m_bFailed)
        return false;
    // The version must match exactly, as the reads that follow know one record layout only.
    if (version != kCCBVersion) {
        CCLog("WARNING! Incompatible ccbi file version (file: %d reader: %d)", version, kCCBVersion);
        return false;
    }
    // This flag changes the layout of what follows: when it is set, a node record has a controller
    // name after its class name. It must therefore be known before the first node is read.
    m_bJSControlled = readBool();
    m_pAnimationManager->setScriptControlled(m_bJSControlled);
    return !m_bFailed;
}

bool CCBReader::readStringCache() {
    m_stringCache.clear();
    // Each string takes at least its two length bytes.
    const unsigned int count = readCount();
    if (m_bFailed || !hasBytes(2ul * count)) {
        fail("the string cache runs past the end of the document");
        return false;
    }
    // Reached only after the count was checked against the bytes left, so a corrupt count cannot
    // ask for memory out of proportion to the document.
    m_stringCache.reserve(count);
    for (unsigned int i = 0; i < count && !m_bFailed; ++i)
        m_stringCache.push_back(readUTF8());
    return !m_bFailed;
}

bool CCBReader::readSequences() {
    CCArray* sequences = m_pAnimationManager->getSequences();
    const unsigned int count = readCount();
    // The result can be ignored: a refusal sets the failure flag, which the loop condition sees
    // before the first pass.
    takeRecords(count);
    for (unsigned int i = 0; i < count && !m_bFailed; ++i) {
        CCBSequence* seq = new CCBSequence();
        seq->autorelease();
        // The fields have neither names nor lengths, so they must be read in exactly this order
        // and with the right signedness. One read too many or too few would shift everything after
        // it.
        seq->setDuration(readFloat());
        seq->setName(readCachedString().c_str());
        seq->setSequenceId(readInt(false));
        seq->setChainedSequenceId(readInt(true));
        if (!readCallbackKeyframesForSeq(seq) || !readSoundKeyframesForSeq(seq))
            return false;
        sequences->addObject(seq);
    }
    // Signed, because -1 stands for no auto-play sequence.
    m_pAnimationManager->setAutoPlaySequenceId(readInt(true));
    return !m_bFailed;
}

// Reads the keyframes of one channel, each a time followed by whatever readValue takes from the
// cursor. Null is returned for a channel without keyframes as well as after a failure, so callers
// look at m_bFailed to tell the two apart.
template <typename ReadValue> CCBSequenceProperty* CCBReader::readChannel(ReadValue readValue) {
    const unsigned int count = readCount();
    if (m_bFailed || count == 0 || !takeRecords(count))
        return nullptr;
    CCBSequenceProperty* channel = new CCBSequenceProperty();
    channel->autorelease();
    for (unsigned int i = 0; i < count && !m_bFailed; ++i) {
        CCBKeyframe* kf = new CCBKeyframe();
        kf->autorelease();
        kf->setTime(readFloat());
        kf->setValue(readValue());
        channel->getKeyframes()->addObject(kf);
    }
    return channel;
}

bool CCBReader::readCallbackKeyframesForSeq(CCBSequence* seq) {
    seq->setCallbackChannel(readChannel([this]() {
        const std::string name = readCachedString();
        const int type = readInt(false);
        // A script controlled document also lists its callbacks in the manager, as type, colon and
        // name: type 2 with the name "onHit" becomes "2:onHit".
        if (m_bJSControlled)
            m_pAnimationManager->getKeyframeCallbacks()->addObject(
                CCString::createWithFormat("%d:%s", type, name.c_str()));
        // The name is at index 0 and the type, as text, at index 1. The null ends the argument
        // list.
        return CCArray::create(CCString::create(name), CCString::createWithFormat("%d", type), nullptr);
    }));
    return !m_bFailed;
}

bool CCBReader::readSoundKeyframesForSeq(CCBSequence* seq) {
    seq->setSoundChannel(readChannel([this]() -> CCArray* {
        const std::string name = readCachedString();
        const float pitch = readFloat();
        const float pan = readFloat();
        const float gain = readFloat();
        std::string file;
        // The three numbers are read before this test, so the cursor stands at the next keyframe
        // even when the file name is refused. A refusal does not fail the document; the keyframe
        // stays in the channel with a null value.
        if (m_bFailed || !documentFilePath(name, false, &file))
            return nullptr;
        return CCArray::create(CCString::create(file), CCString::createWithFormat("%f", pitch),
                               CCString::createWithFormat("%f", pan), CCString::createWithFormat("%f", gain),
                               nullptr);
    }));
    return !m_bFailed;
}

// Works on whole bytes and ignores the bit cursor, so it relies on readInt having moved to a byte
// border. After a failure it returns 0 and does not advance.
unsigned char CCBReader::readByte() {
    if (m_bFailed || !hasBytes(1)) {
        fail("the document ends inside a field");
        return 0;
    }
    return m_pBytes[m_nCurrentByte++];
}

bool CCBReader::readBool() {
    return readByte() != 0;
}

bool CCBReader::getBit() {
    if (m_bFailed || !hasBytes(1)) {
        fail("the document ends inside a number");
        return false;
    }
    // Bits are taken from the lowest up: the byte 0x14, binary 00010100, gives 0, 0, 1, 0, 1 and
    // then three zeros.
    const bool bit = (m_pBytes[m_nCurrentByte] & (1 << m_nCurrentBit)) != 0;
    if (++m_nCurrentBit >= 8) {
        m_nCurrentBit = 0;
        ++m_nCurrentByte;
    }
    return bit;
}

// Skips the unused bits of a byte that was begun, so the next field starts on a byte border and
// even the smallest number takes one byte. readCount builds on that.
void CCBReader::alignBits() {
    if (m_nCurrentBit) {
        m_nCurrentBit = 0;
        ++m_nCurrentByte;
    }
}

int CCBReader::readInt(bool pSigned) {
    // Elias gamma: n zero bits, a one, then n more bits most significant first.
    int numBits = 0;
    while (!getBit()) {
        // getBit also returns false when it fails, and without this test that would be counted as
        // a zero bit.
        if (m_bFailed)
            return 0;
        // A 32-bit value never needs more; longer runs come from a corrupt document.
        if (++numBits > 32) {
            fail("a number in the document is too long");
            return 0;
        }
    }
    // For the byte 0x14 the loop above counted two zeros and took the one, so numBits is 2. The
    // next bits, 0 and 1, give 1, and the leading one adds 4: current is 5, which is 4 as an
    // unsigned and 2 as a signed field.
    unsigned long long current = 0;
    for (int a = numBits - 1; a >= 0; --a) {
        if (getBit())
            current |= 1ull << a;
        if (m_bFailed)
            return 0;
    }
    current |= 1ull << numBits;

    alignBits();
    // Up to 33 bits were read: a value past its field's 32 bits holds at the field's limit. Unsigned
    // fields come back as the int of their bits, as their writer put them.
    if (pSigned) {
        // Even values are negative and odd ones are zero or positive: 1 gives 0, 2 gives -1, 3
        // gives 1, 4 gives -2 and 5 gives 2.
        const long long half = static_cast<long long>(current / 2);
        const long long num = current % 2 ? half : -half;
        return static_cast<int>(std::max<long long>(std::min<long long>(num, std::numeric_limits<int>::max()),
                                                    std::numeric_limits<int>::min()));
    }
    // The leading one makes current at least 1, so the subtraction cannot wrap; a stored 1 means
    // 0. A value above 2147483647 comes back negative, which readCount and readCachedString test
    // for.
    const uint32_t value = static_cast<uint32_t>(std::min<unsigned long long>(current - 1, 0xFFFFFFFFull));
    return static_cast<int>(value);
}

float CCBReader::readFloat() {
    // The type byte decides what follows: nothing for the four fixed values, a signed number for
    // the integer form, and four raw bytes for any other type.
    const unsigned char type = readByte();
    switch (type) {
    case kCCBFloatType0:
        return 0.0f;
    case kCCBFloatType1:
        return 1.0f;
    case kCCBFloatTypeMinus1:
        return -1.0f;
    case kCCBFloatType05:
        return 0.5f;
    case kCCBFloatTypeInteger:
        return static_cast<float>(readInt(true));
    default: {
        if (m_bFailed || !hasBytes(4)) {
            fail("the document ends inside a number");
            return 0.0f;
        }
        const unsigned char* p = m_pBytes + m_nCurrentByte;
        const uint32_t bits = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
        float f;
        // The bits are copied because reading an integer through a float pointer would break the
        // aliasing rules of the language.
        std::memcpy(&f, &bits, sizeof(f));
        m_nCurrentByte += 4;
        return f;
    }
    }
}

std::string CCBReader::readUTF8() {
    if (m_bFailed || !hasBytes(2)) {
        fail("the document ends inside a string");
        return std::string();
    }
    // The length has its most significant byte first, unlike the four-byte values elsewhere: the
    // bytes 1 and 2 mean 258.
    const unsigned int length = (m_pBytes[m_nCurrentByte] << 8) | m_pBytes[m_nCurrentByte + 1];
    m_nCurrentByte += 2;
    if (!hasBytes(length)) {
        fail("a string runs past the end of the document");
        return std::string();
    }
    const char* start = reinterpret_cast<const char*>(m_pBytes + m_nCurrentByte);
    // The text ends at a zero byte inside the field if there is one, but the cursor still moves
    // over the full length, so the next field is found.
    const size_t text = strnlen(start, length);
    m_nCurrentByte += length;
    return std::string(start, text);
}

std::string CCBReader::readCachedString() {
    const int index = readInt(false);
    if (m_bFailed)
        return std::string();
    // A very large stored index arrives as a negative int, so both ends of the range are tested
    // before the cast.
    if (index < 0 || static_cast<size_t>(index) >= m_stringCache.size()) {
        fail("a name points outside the string cache");
        return std::string();
    }
    return m_stringCache[static_cast<size_t>(index)];
}

// Reads a number of records and refuses it when it exceeds the bytes left, as a counted record
// takes at least one byte. With 10 bytes left after the number, a count of 10 passes and 11 fails
// the document. This bounds the loops that callers run on it.
unsigned int CCBReader::readCount() {
    const int count = readInt(false);
    if (m_bFailed)
        return 0;
    if (count < 0 || !hasBytes(static_cast<unsigned long>(count))) {
        fail("a count is larger than the rest of the document");
        return 0;
    }
    return static_cast<unsigned int>(count);
}

CCBKeyframe* CCBReader::readKeyframe(int type) {
    CCBKeyframe* keyframe = new CCBKeyframe();
    keyframe->autorelease();
    keyframe->setTime(readFloat());
    const int easingType = readInt(false);
    float easingOpt = 0.0f;
    // Only the types 2 to 7, the cubic and elastic ones, have an option stored after them. Reading
    // it for another type would take bytes of the value that follows.
    if (easingType >= 2 && easingType <= 7)
        easingOpt = readFloat();
    keyframe->setEasingType(easingType);
    keyframe->setEasingOpt(easingOpt);

    // Stays null for a type without a case below, which reads no value bytes, and for a sprite
    // frame that could not be found.
    CCObject* value = nullptr;
    switch (type) {
    case kCCBPropTypeCheck:
        value = CCBValue::create(readBool());
        break;
    case kCCBPropTypeByte:
        value = CCBValue::create(readByte());
        break;
    case kCCBPropTypeColor3: {
        // Read into variables one after the other, since the order in which the arguments of a
        // call are evaluated is not fixed. The pairs of floats below are read apart for the same
        // reason.
        const unsigned char r = readByte();
        const unsigned char g = readByte();
        const unsigned char b = readByte();
        value = ccColor3BWapper::create(ccc3(r, g, b));
        break;
    }
    case kCCBPropTypeDegrees:
        value = CCBValue::create(readFloat());
        break;
    case kCCBPropTypeScaleLock:
    case kCCBPropTypePosition:
    case kCCBPropTypeFloatXY: {
        const float a = readFloat();
        const float b = readFloat();
        value = CCArray::create(CCBValue::create(a), CCBValue::create(b), nullptr);
        break;
    }
    case kCCBPropTypeSpriteFrame: {
        const std::string sheet = readCachedString();
        const std::string file = readCachedString();
        if (!m_bFailed)
            value = loadSpriteFrame(sheet, file);
        break;
    }
    default:
        break;
    }
    keyframe->setValue(value);
    return keyframe;
}

// Places a name from the document in the root path or, without inRootPath, in no folder, and
// returns false with an empty path when the name is refused. An empty name is not refused and
// yields the folder itself. Refusals are kept apart for the two cases, as a name may be refused in
// one and accepted in the other.
bool CCBReader::documentFilePath(const std::string& name, bool inRootPath, std::string* path) const {
    const std::string folder = inRootPath ? m_ccbRootPath : std::string();
    if (name.empty()) {
        *path = folder;
        return true;
    }
    // A name refused once in this load is not looked at, nor logged, again.
    const std::string refusal = refusalKey(inRootPath ? "root name" : "name", name);
    if (m_budget->logged.count(refusal)) {
        path->clear();
        return false;
    }
    *path = ccRootDataFileName(name.c_str(), folder,
                               m_documentChain.empty() ? nullptr : m_documentChain.back().c_str());
    if (path->empty())
        m_budget->logged.insert(refusal);
    return !path->empty();
}

// With an empty sheet name the file is an image and the frame covers its whole texture; otherwise
// it is the name of a frame in the sheet. A null result does not fail the document, so a missing
// picture does not stop the load.
CCSpriteFrame* CCBReader::loadSpriteFrame(const std::string& sheet, const std::string& file) {
    if (sheet.empty()) {
        std::string path;
        if (!documentFilePath(file, true, &path))
            return nullptr;
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(path.c_str());
        if (!texture)
            return nullptr;
        CCRect bounds(0, 0, texture->getContentSize().width, texture->getContentSize().height);
        return CCSpriteFrame::createWithTexture(texture, bounds);
    }
    std::string sheetPath;
    if (!documentFilePath(sheet, true, &sheetPath))
        return nullptr;
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    // The insertion tells whether the path is new, so a reader hands a sheet to the shared cache
    // only once. Later frames of that sheet are looked up directly.
    if (m_loadedSpriteSheets.insert(sheetPath).second)
        frames->addSpriteFramesWithFile(sheetPath.c_str());
    return frames->spriteFrameByName(file.c_str());
}

// Reads one node record in its stored order: names, outlet, animations, properties and then the
// children, for which it calls itself. When it returns null the failure flag is set, so the
// callers up the tree stop as well and no partly read tree gets out.
CCNode* CCBReader::readNodeGraph(CCNode* pParent) {
    if (m_nNodeDepth >= kMaxNodeDepth) {
        fail("node records nest too deep");
        return nullptr;
    }
    // Lowers the depth again at whichever of the many returns below is taken.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(m_nNodeDepth);

    const std::string className = readCachedString();
    std::string controllerName;
    if (m_bJSControlled)
        controllerName = readCachedString();
    const int memberVarAssignmentType = readInt(false);
    std::string memberVarAssignmentName;
    // The name is stored only with a type other than none, so reading it regardless would take the
    // next field.
    if (memberVarAssignmentType != kCCBTargetTypeNone)
        memberVarAssignmentName = readCachedString();
    if (m_bFailed)
        return nullptr;

    CCNodeLoader* loader =
        m_pCCNodeLoaderLibrary ? m_pCCNodeLoaderLibrary->getCCNodeLoader(className.c_str()) : nullptr;
    if (!loader) {
        CCLog("no corresponding node loader for %s", className.c_str());
        // The rest of the record cannot be skipped without its loader: the document ends here.
        fail(nullptr);
        return nullptr;
    }

    // Counted before the node is made, so a nested document over its budget makes no further node.
    if (!takeNodes(1))
        return nullptr;
    CCNode* node = loader->loadCCNode(pParent, this);
    if (!node) {
        fail("a loader made no node");
        return nullptr;
    }
    // The first node made in a document becomes its root. It is set before the children are read,
    // so that they do not take its place and outlets aimed at the document root find it.
    if (!m_pAnimationManager->getRootNode())
        m_pAnimationManager->setRootNode(node);
    if (m_bJSControlled && node == m_pAnimationManager->getRootNode())
        m_pAnimationManager->setDocumentControllerName(controllerName);

    // Animated properties.
    CCDictionary* seqs = CCDictionary::create();
    std::set<std::string> animatedProps;
    const unsigned int numSequences = readCount();
    takeRecords(numSequences);
    for (unsigned int i = 0; i < numSequences && !m_bFailed; ++i) {
        const int seqId = readInt(false);
        CCDictionary* seqNodeProps = CCDictionary::create();
        const unsigned int numProps = readCount();
        takeRecords(numProps);
        for (unsigned int j = 0; j < numProps && !m_bFailed; ++j) {
            CCBSequenceProperty* seqProp = new CCBSequenceProperty();
            seqProp->autorelease();
            seqProp->setName(readCachedString().c_str());
            seqProp->setType(readInt(false));
            // The names of all sequences go into one set, as a property counts as animated if any
            // of them moves it.
            animatedProps.insert(seqProp->getName());
            const unsigned int numKeyframes = readCount();
            takeRecords(numKeyframes);
            for (unsigned int k = 0; k < numKeyframes && !m_bFailed; ++k)
                seqProp->getKeyframes()->addObject(readKeyframe(seqProp->getType()));
            seqNodeProps->setObject(seqProp, seqProp->getName());
        }
        seqs->setObject(seqNodeProps, seqId);
    }
    if (m_bFailed)
        return nullptr;
    // A node without sequences is not registered with the manager.
    if (seqs->count() > 0)
        m_pAnimationManager->addNode(node, seqs);

    // Points to a local set, so it may be used only while the loader parses this node and is
    // cleared right after. A nested document read meanwhile has its own reader and is not
    // affected.
    m_pAnimatedProps = &animatedProps;
    loader->parseProperties(node, pParent, this);
    m_pAnimatedProps = nullptr;
    if (m_bFailed)
        return nullptr;

    bool isCCBFileNode = false;
    if (CCBFile* ccbFileNode = dynamic_cast<CCBFile*>(node)) {
        if (CCNode* embedded = ccbFileNode->getCCBFileNode()) {
            // The placeholder's record holds where the nested document belongs in this one, so
            // these values replace those the nested root brought along. The animations this
            // document has for the placeholder move too, as they would otherwise drive a node that
            // is not in the tree.
            embedded->setPosition(ccbFileNode->getPosition());
            embedded->setRotation(ccbFileNode->getRotation());
            embedded->setScaleX(ccbFileNode->getScaleX());
            embedded->setScaleY(ccbFileNode->getScaleY());
            embedded->setTag(ccbFileNode->getTag());
            embedded->setVisible(true);
            m_pAnimationManager->moveAnimationsFromNode(ccbFileNode, embedded);
            // The placeholder was the nested root's only owner.
            embedded->retain();
            embedded->autorelease();
            ccbFileNode->setCCBFileNode(nullptr);
            // The outlet, the custom properties and the children below now apply to the nested
            // root. The flag keeps nodeLoaded from being called for it here, as the reader that
            // made it has already done so.
            node = embedded;
            isCCBFileNode = true;
        }
    }

    // Outlet.
    if (memberVarAssignmentType != kCCBTargetTypeNone) {
        // A script controlled document only records the name and the node, at the same index of
        // their two lists; any other document assigns the outlet at once.
        if (m_bJSControlled) {
            if (memberVarAssignmentType == kCCBTargetTypeDocumentRoot) {
                m_pAnimationManager->addDocumentOutletName(memberVarAssignmentName);
                m_pAnimationManager->addDocumentOutletNode(node);
            } else {
                addOwnerOutletName(memberVarAssignmentName);
                addOwnerOutletNode(node);
            }
        } else {
            CCObject* target = nullptr;
            if (memberVarAssignmentType == kCCBTargetTypeDocumentRoot)
                target = m_pAnimationManager->getRootNode();
            else if (memberVarAssignmentType == kCCBTargetTypeOwner)
                target = m_pOwner;
            if (target) {
                // The target itself is asked first. The reader's assigner gets the outlet only
                // when the target is no assigner or returns false.
                CCBMemberVariableAssigner* assigner = dynamic_cast<CCBMemberVariableAssigner*>(target);
                const bool assigned =
                    assigner && assigner->assignMemberVariable(target, memberVarAssignmentName.c_str(), node);
                if (!assigned && m_pCCBMemberVariableAssigner)
                    m_pCCBMemberVariableAssigner->assignMemberVariable(target,
                                                                       memberVarAssignmentName.c_str(), node);
            }
        }
    }

    // Custom properties.
    CCDictionary* customProperties = loader->getCustomProperties();
    // Offered only to a node that is itself an assigner; the reader's own assigner then receives
    // just the properties that node declined.
    if (customProperties->count() > 0 && !m_bJSControlled) {
        if (CCBMemberVariableAssigner* nodeAssigner = dynamic_cast<CCBMemberVariableAssigner*>(node)) {
            CCDictElement* element = nullptr;
            CCDICT_FOREACH(customProperties, element) {
                CCBValue* value = static_cast<CCBValue*>(element->getObject());
                const bool taken = nodeAssigner->assignCustomProperty(node, element->getStrKey(), value);
                if (!taken && m_pCCBMemberVariableAssigner)
                    m_pCCBMemberVariableAssigner->assignCustomProperty(node, element->getStrKey(), value);
            }
        }
    }

    // Children.
    const unsigned int numChildren = readCount();
    // The number of children is not charged to the budget here, because each child is counted when
    // its own record is read.
    for (unsigned int i = 0; i < numChildren && !m_bFailed; ++i) {
        CCNode* child = readNodeGraph(node);
        if (child)
            node->addChild(child);
    }
    if (m_bFailed)
        return nullptr;

    // Comes after the children are attached, so a listener sees the finished subtree. A node that
    // is a listener itself is told instead of the reader's listener, not in addition to it.
    if (!isCCBFileNode) {
        if (CCNodeLoaderListener* listener = dynamic_cast<CCNodeLoaderListener*>(node))
            listener->nodeLoaded(node, loader);
        else if (m_pCCNodeLoaderListener)
            m_pCCNodeLoaderListener->nodeLoaded(node, loader);
    }
    return node;
}

// Reads a nested document with a reader of its own and returns its root. Null without the failure
// flag means that the document was refused by a limit, could not be read or has another format or
// version: its placeholder stays empty and the load goes on. Null with the flag means that it is
// corrupt, and the whole load ends.
CCNode* CCBReader::readNestedDocument(const std::string& name, CCNode* pParent) {
    LoadBudget& budget = *m_budget;
    // Where a name leads is worked out once a load: documents read many times name the same ones.
    auto found = budget.nestedNames.find(name);
    if (found == budget.nestedNames.end()) {
        std::string placed;
        if (!documentFilePath(name, true, &placed))
            return nullptr;
        NestedName resolved;
        resolved.path = binaryDocumentName(placed);
        resolved.fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(resolved.path.c_str());
        // Compared in normal form: "./a.ccbi" and "a.ccbi" are the same document.
        resolved.normalPath = ccNormalisePath(resolved.fullPath);
        found = budget.nestedNames.emplace(name, std::move(resolved)).first;
    }
    // A reference is kept and not the iterator: reading the document below may add names and
    // rehash the map, which invalidates iterators but not references to its elements.
    const NestedName& nested = found->second;
    const char* path = nested.path.c_str();
    // Each refusal is logged once per load and name, or once per load for the load's own limits.
    if (m_documentChain.size() >= static_cast<size_t>(kMaxNestedDocuments)) {
        if (firstRefusal("deep", name))
            CCLog("CCBReader: %s nests deeper than %d documents; not read", path, kMaxNestedDocuments);
        return nullptr;
    }
    if (std::find(m_documentChain.begin(), m_documentChain.end(), nested.normalPath) !=
        m_documentChain.end()) {
        if (firstRefusal("self", name))
            CCLog("CCBReader: %s embeds itself; not read again", path);
        return nullptr;
    }
    if (budget.nestedReads >= kMaxNestedDocumentReads) {
        if (firstRefusal("reads", ""))
            CCLog("CCBReader: %s is past the %d nested documents one load reads; not read, nor any after it",
                  path, kMaxNestedDocumentReads);
        return nullptr;
    }
    if (budget.nodesMade >= budget.maxNodes) {
        if (firstRefusal("nodes", ""))
            logNodeRefusal(path, "is past");
        return nullptr;
    }
    // Held at zero when the top document alone went past the limit: with a limit of 100 and 130
    // read, nothing is left, where a plain subtraction would wrap round.
    const unsigned long bytesLeft = budget.maxBytes - std::min(budget.bytesRead, budget.maxBytes);
    CCData* data = nullptr;
    // The size on disk is looked at first, so a file known to be too large is never read; data
    // then stays null and leads to the refusal below. A file that cannot be read returns without
    // closing the budget.
    if (!budget.bytesSpent && !fileLargerThan(nested.fullPath, bytesLeft)) {
        data = readDocumentFile(nested.fullPath);
        if (!data)
            return nullptr;
    }
    // The size is tested again on the bytes themselves, since the size on disk may not have been
    // available.
    if (!data || data->getSize() > bytesLeft) {
        CC_SAFE_RELEASE(data);
        // One document that does not fit closes the load to all later ones, even to those small
        // enough for the bytes left.
        budget.bytesSpent = true;
        if (firstRefusal("bytes", ""))
            CCLog(
                "CCBReader: %s is past the %lu bytes of documents one load reads; not read, nor any after it",
                path, budget.maxBytes);
        return nullptr;
    }
    budget.bytesRead += data->getSize();
    ++budget.nestedReads;

    // Released as soon as its nodes are made, and with it the document's bytes and names: a load may
    // read many documents before the autorelease pool drains.
    CCRetainPtr<CCBReader> reader(new CCBReader(this));
    reader->release();
    // The chain is copied, so it lists just the documents open above this one. The same document
    // may therefore stand twice side by side, but not inside itself.
    reader->m_documentChain = m_documentChain;
    reader->m_documentChain.push_back(nested.normalPath);
    // The count goes on from this node, so kMaxNodeDepth bounds the recursion across the nested
    // documents taken together.
    reader->m_nNodeDepth = m_nNodeDepth;
    reader->getAnimationManager()->setRootContainerSize(
        pParent ? pParent->getContentSize() : m_pAnimationManager->getRootContainerSize());
    // Takes over the reference from readDocumentFile without another retain; the nested reader's
    // destructor releases it.
    reader->m_pData = data;
    reader->m_pBytes = data->getBytes();
    reader->m_nSize = data->getSize();
    reader->m_nCurrentByte = 0;
    reader->m_nCurrentBit = 0;
    assignRetained(reader->m_pOwner, m_pOwner);
    reader->getAnimationManager()->setOwner(m_pOwner);

    CCNode* ret = reader->readFileWithCleanUp(false, m_pAnimationManagers);
    if (reader->m_bOverBudget) {
        // Its placeholder stays empty, and the load goes on without it.
        if (firstRefusal("nodes", ""))
            logNodeRefusal(path, "goes past");
        return nullptr;
    }
    if (reader->hasFailed()) {
        // The nested reader has already logged the cause, so the flag is passed up without a text.
        fail(nullptr);
        return nullptr;
    }
    // loadDocument starts only the top document's sequence, so a nested one is started here.
    if (ret && reader->getAnimationManager()->getAutoPlaySequenceId() != -1)
        reader->getAnimationManager()->runAnimationsForSequenceIdTweenDuration(
            reader->getAnimationManager()->getAutoPlaySequenceId(), 0);

    // With no owner set, the names and nodes meant for one are passed up, level by level, to the
    // reader the caller holds. Taking the smaller of the two counts keeps each name with a node at
    // the same index.
    if (m_bJSControlled && reader->isScriptControlled() && !m_pOwner) {
        const size_t callbacks =
            std::min<size_t>(reader->m_ownerCallbackNames.size(), reader->m_pOwnerCallbackNodes->count());
        for (size_t i = 0; i < callbacks; ++i) {
            addOwnerCallbackName(reader->m_ownerCallbackNames[i]);
            addOwnerCallbackNode(static_cast<CCNode*>(
                reader->m_pOwnerCallbackNodes->objectAtIndex(static_cast<unsigned int>(i))));
        }
        const size_t outlets =
            std::min<size_t>(reader->m_ownerOutletNames.size(), reader->m_pOwnerOutletNodes->count());
        for (size_t i = 0; i < outlets; ++i) {
            addOwnerOutletName(reader->m_ownerOutletNames[i]);
            addOwnerOutletNode(static_cast<CCNode*>(
                reader->m_pOwnerOutletNodes->objectAtIndex(static_cast<unsigned int>(i))));
        }
    }
    return ret;
}

// "a/b.ccb" gives "b.ccb", a path without a slash comes back whole, and one that ends in a slash
// gives an empty name.
std::string CCBReader::lastPathComponent(const char* pPath) {
    const std::string path = pPath ? pPath : "";
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot wherever it stands, so "v1.2/b" gives "v1". For a path with folders, pass
// only its last component, as binaryDocumentName does.
std::string CCBReader::deletePathExtension(const char* pPath) {
    const std::string path = pPath ? pPath : "";
    const size_t dot = path.find_last_of('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

void CCBReader::addOwnerOutletName(std::string name) {
    m_ownerOutletNames.push_back(name);
}

void CCBReader::addOwnerOutletNode(CCNode* node) {
    if (node)
        m_pOwnerOutletNodes->addObject(node);
}

void CCBReader::addOwnerCallbackName(std::string name) {
    m_ownerCallbackNames.push_back(name);
}

void CCBReader::addOwnerCallbackNode(CCNode* node) {
    if (node)
        m_pOwnerCallbackNodes->addObject(node);
}

void CCBReader::addOwnerCallbackControlEvents(unsigned int type) {
    // The list holds signed integers, so the event mask is stored by its bits and has to be cast
    // back to unsigned when it is used.
    m_pOwnerOwnerCallbackControlEvents->addObject(CCInteger::create(static_cast<int>(type)));
}

// Callbacks aimed at the document root are kept by the document's own manager and stay available
// after the reader is gone, whereas those for the owner are kept in the reader.
void CCBReader::addDocumentCallbackName(std::string name) {
    m_pAnimationManager->addDocumentCallbackName(name);
}

void CCBReader::addDocumentCallbackNode(CCNode* node) {
    m_pAnimationManager->addDocumentCallbackNode(node);
}

void CCBReader::addDocumentCallbackControlEvents(unsigned int eventType) {
    m_pAnimationManager->addDocumentCallbackControlEvents(eventType);
}

// Builds a new array at each call, so changing the result does not change the reader's own list.
CCArray* CCBReader::getOwnerOutletNames() {
    return stringArray(m_ownerOutletNames);
}

CCArray* CCBReader::getOwnerCallbackNames() {
    return stringArray(m_ownerCallbackNames);
}

} // namespace extension
} // namespace engine
