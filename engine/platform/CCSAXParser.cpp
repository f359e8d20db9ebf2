/*
 * Parses a whole XML document into a tinyxml2 tree, then walks the tree and replays it as events
 * to a delegate. The file overload of parse loads the bytes and passes them to the memory
 * overload, which owns the tree for the length of the walk. The visitor calls the static handlers
 * with the parser as ctx, and these cast it back and forward the event to the delegate. The
 * delegate has to be set before parse; without one the document is still checked and the result
 * returned, but the events go nowhere.
 */
#include "platform/CCSAXParser.h"

#include <cstring>
#include <vector>

#include <tinyxml2.h>

#include "platform/CCFileUtils.h"

namespace engine {

namespace {

// Turns the document tree into parser events, depth first.
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    explicit XmlSaxHander(CCSAXParser* parser) : m_ccsaxParserImp(parser) {}

    bool VisitEnter(const tinyxml2::XMLElement& element,
                    const tinyxml2::XMLAttribute* firstAttribute) override {
        // Flat name and value pairs: x="1" y="2" becomes x, 1, y, 2, null. An element without
        // attributes gives just the null, so the array pointer itself is never null.
        std::vector<const char*> attsVector;
        for (const tinyxml2::XMLAttribute* attrib = firstAttribute; attrib; attrib = attrib->Next()) {
            attsVector.push_back(attrib->Name());
            attsVector.push_back(attrib->Value());
        }
        attsVector.push_back(nullptr);
        CCSAXParser::startElement(m_ccsaxParserImp, reinterpret_cast<const CC_XML_CHAR*>(element.Value()),
                                  reinterpret_cast<const CC_XML_CHAR**>(attsVector.data()));
        // False here would make tinyxml2 skip the children of this element.
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override {
        CCSAXParser::endElement(m_ccsaxParserImp, reinterpret_cast<const CC_XML_CHAR*>(element.Value()));
        return true;
    }

    // CDATA sections arrive here too, as tinyxml2 models them as text. The length counts bytes,
    // not characters: one two-byte UTF-8 letter gives 2.
    bool Visit(const tinyxml2::XMLText& text) override {
        const char* value = text.Value();
        CCSAXParser::textHandler(m_ccsaxParserImp, reinterpret_cast<const CC_XML_CHAR*>(value),
                                 static_cast<int>(std::strlen(value)));
        return true;
    }

    bool Visit(const tinyxml2::XMLDeclaration&) override { return true; }
    bool Visit(const tinyxml2::XMLComment&) override { return true; }
    bool Visit(const tinyxml2::XMLUnknown&) override { return true; }

private:
    CCSAXParser* m_ccsaxParserImp;
};

} // namespace

CCSAXParser::CCSAXParser() : m_pDelegator(nullptr) {}

CCSAXParser::~CCSAXParser() = default;

bool CCSAXParser::init(const char* pszEncoding) {
    (void)pszEncoding;
    return true;
}

bool CCSAXParser::parse(const char* pXMLData, unsigned int uDataLength) {
    if (!pXMLData || uDataLength == 0)
        return false;
    // Entities are decoded, and spaces around text survive: "<a> b </a>" delivers " b ".
    tinyxml2::XMLDocument tinyDoc(true, tinyxml2::PRESERVE_WHITESPACE);
    // A malformed document (or one without an element) is reported, not delivered in part.
    if (tinyDoc.Parse(pXMLData, uDataLength) != tinyxml2::XML_SUCCESS || !tinyDoc.RootElement())
        return false;
    XmlSaxHander printer(this);
    // The walk is synchronous, and the strings passed to the delegate belong to tinyDoc, which is
    // gone once this returns.
    return tinyDoc.Accept(&printer);
}

bool CCSAXParser::parse(const char* pszFile) {
    if (!pszFile)
        return false;
    unsigned long size = 0;
    unsigned char* buffer = CCFileUtils::sharedFileUtils()->getFileData(pszFile, "rt", &size);
    bool ret = false;
    if (buffer && size > 0) {
        ret = parse(reinterpret_cast<const char*>(buffer), static_cast<unsigned int>(size));
    }
    // The buffer is owned here and freed on each outcome; delete[] accepts null.
    delete[] buffer;
    return ret;
}

void CCSAXParser::setDelegator(CCSAXDelegator* pDelegator) {
    // Not owned: the destructor leaves it alone, so it must outlive any parse that uses it.
    m_pDelegator = pDelegator;
}

void CCSAXParser::startElement(void* ctx, const CC_XML_CHAR* name, const CC_XML_CHAR** atts) {
    CCSAXParser* parser = static_cast<CCSAXParser*>(ctx);
    if (parser->m_pDelegator) {
        parser->m_pDelegator->startElement(ctx, reinterpret_cast<const char*>(name),
                                           reinterpret_cast<const char**>(atts));
    }
}

void CCSAXParser::endElement(void* ctx, const CC_XML_CHAR* name) {
    CCSAXParser* parser = static_cast<CCSAXParser*>(ctx);
    if (parser->m_pDelegator)
        parser->m_pDelegator->endElement(ctx, reinterpret_cast<const char*>(name));
}

void CCSAXParser::textHandler(void* ctx, const CC_XML_CHAR* name, int len) {
    CCSAXParser* parser = static_cast<CCSAXParser*>(ctx);
    if (parser->m_pDelegator)
        parser->m_pDelegator->textHandler(ctx, reinterpret_cast<const char*>(name), len);
}

} // namespace engine
