#ifndef ENGINE_COCOA_CCDATAVISITOR_H
#define ENGINE_COCOA_CCDATAVISITOR_H

#include <string>

#include "cocoa/CCObject.h"

namespace engine {

class CCBool;
class CCInteger;
class CCFloat;
class CCDouble;
class CCString;
class CCArray;
class CCDictionary;
class CCSet;

// Per-type visitor over the engine's value objects; every object calls the visit of its own type.
class CCDataVisitor {
public:
    virtual ~CCDataVisitor() = default;

    // Objects without a typed visit.
    virtual void visitObject(const CCObject* p) = 0;

    virtual void visit(const CCBool* p);
    virtual void visit(const CCInteger* p);
    virtual void visit(const CCFloat* p);
    virtual void visit(const CCDouble* p);
    virtual void visit(const CCString* p);
    virtual void visit(const CCArray* p);
    virtual void visit(const CCDictionary* p);
    virtual void visit(const CCSet* p);
};

// Renders a tree of containers and values as indented text, for diagnostics.
class CCPrettyPrinter : public CCDataVisitor {
public:
    explicit CCPrettyPrinter(int indentLevel = 0);

    virtual void clear();
    virtual std::string getResult();

    void visitObject(const CCObject* p) override;
    void visit(const CCBool* p) override;
    void visit(const CCInteger* p) override;
    void visit(const CCFloat* p) override;
    void visit(const CCDouble* p) override;
    void visit(const CCString* p) override;
    void visit(const CCArray* p) override;
    void visit(const CCDictionary* p) override;
    void visit(const CCSet* p) override;

private:
    void setIndentLevel(int indentLevel);
    // The text of one child, printed by a fresh printer one level deeper.
    std::string childText(CCObject* p) const;

    int _indentLevel;
    std::string _indentStr;
    std::string _result;
};

} // namespace engine

#endif
