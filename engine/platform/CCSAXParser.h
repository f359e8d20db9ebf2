#ifndef ENGINE_PLATFORM_CCSAXPARSER_H
#define ENGINE_PLATFORM_CCSAXPARSER_H

namespace engine {

typedef unsigned char CC_XML_CHAR;

// Receives the parser's events. ctx is the parser itself.
class CCSAXDelegator {
public:
    virtual ~CCSAXDelegator() = default;
    // atts: name, value, name, value, ..., null; valid only during the call.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

// Event interface over a parsed XML document: start and end of elements and text, in document order.
// External entities and DTDs are never expanded.
class CCSAXParser {
public:
    CCSAXParser();
    ~CCSAXParser();

    // The encoding is not used.
    bool init(const char* pszEncoding);

    // False, with no events, when the bytes are not well-formed XML.
    bool parse(const char* pXMLData, unsigned int uDataLength);
    // Reads the resolved file; false when it is missing, empty or malformed.
    bool parse(const char* pszFile);

    void setDelegator(CCSAXDelegator* pDelegator);

    static void startElement(void* ctx, const CC_XML_CHAR* name, const CC_XML_CHAR** atts);
    static void endElement(void* ctx, const CC_XML_CHAR* name);
    static void textHandler(void* ctx, const CC_XML_CHAR* name, int len);

private:
    CCSAXDelegator* m_pDelegator;
};

} // namespace engine

#endif
