/*
 * Turns a tree of boxed values and containers into text by double dispatch: acceptVisitor on an
 * object leads back to the visit overload for its type. CCPrettyPrinter collects the text in
 * _result. A container visit raises the indent, prints each child through a separate printer that
 * starts at the raised level, appends that text, and lowers the indent again before the closing
 * tag, so opening and closing tags line up.
 */
#include "cocoa/CCDataVisitor.h"

#include <cstdio>

#include "cocoa/CCArray.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCSet.h"
#include "cocoa/CCString.h"

namespace engine {

// Typed visits fall back to the generic one unless a visitor cares about the type.
void CCDataVisitor::visit(const CCBool* value) {
    visitObject(value);
}
void CCDataVisitor::visit(const CCInteger* value) {
    visitObject(value);
}
void CCDataVisitor::visit(const CCFloat* value) {
    visitObject(value);
}
void CCDataVisitor::visit(const CCDouble* value) {
    visitObject(value);
}
void CCDataVisitor::visit(const CCString* value) {
    visitObject(value);
}
void CCDataVisitor::visit(const CCArray* value) {
    visitObject(value);
}
void CCDataVisitor::visit(const CCDictionary* value) {
    visitObject(value);
}
void CCDataVisitor::visit(const CCSet* value) {
    visitObject(value);
}

namespace {
// Text beyond 127 characters is cut off, so this serves only short output: pointers, ints and
// index prefixes. Floating-point values measure their length first instead.
template <typename... Args> std::string format(const char* fmt, Args... args) {
    char buf[128];
    std::snprintf(buf, sizeof(buf), fmt, args...);
    return buf;
}
} // namespace

CCPrettyPrinter::CCPrettyPrinter(int indentLevel) : _indentLevel(0) {
    setIndentLevel(indentLevel);
}

void CCPrettyPrinter::clear() {
    _result.clear();
}

std::string CCPrettyPrinter::getResult() {
    return _result;
}

void CCPrettyPrinter::setIndentLevel(int indentLevel) {
    _indentLevel = indentLevel;
    // A negative level gives no tabs; cast straight to size_t it would ask for a huge string.
    _indentStr.assign(indentLevel > 0 ? static_cast<size_t>(indentLevel) : 0, '\t');
}

std::string CCPrettyPrinter::childText(CCObject* p) const {
    // The container has already raised _indentLevel, so the child starts at the right depth. A
    // null child gives empty text.
    CCPrettyPrinter child(_indentLevel);
    if (p) {
        p->acceptVisitor(child);
    }
    return child.getResult();
}

void CCPrettyPrinter::visitObject(const CCObject* p) {
    _result += format("%p", static_cast<const void*>(p));
}

void CCPrettyPrinter::visit(const CCBool* p) {
    _result += p->getValue() ? "true" : "false";
}

void CCPrettyPrinter::visit(const CCInteger* p) {
    _result += format("%d", p->getValue());
}

void CCPrettyPrinter::visit(const CCFloat* p) {
    // Six decimals of a float can still be long (1e38 prints 39 digits); snprintf into a sized buffer.
    int n = std::snprintf(nullptr, 0, "%f", static_cast<double>(p->getValue()));
    // One byte more than the text, for the terminator snprintf writes, which is cut off again
    // below. For 1.5 the text is 1.500000, so n is 8, the buffer 9 and the result 8 characters. A
    // negative n, meaning an error, counts as 0.
    std::string text(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%f", static_cast<double>(p->getValue()));
    text.resize(text.size() - 1);
    _result += text;
}

void CCPrettyPrinter::visit(const CCDouble* p) {
    // Measured first as well, since a double near 1e308 has 309 digits before the point.
    int n = std::snprintf(nullptr, 0, "%lf", p->getValue());
    std::string text(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%lf", p->getValue());
    text.resize(text.size() - 1);
    _result += text;
}

void CCPrettyPrinter::visit(const CCString* p) {
    _result += p->getCString();
}

void CCPrettyPrinter::visit(const CCArray* p) {
    _result += "\n";
    _result += _indentStr;
    _result += "<array>\n";

    setIndentLevel(_indentLevel + 1);
    // A null array still prints its opening and closing tags.
    if (p) {
        for (unsigned int i = 0; i < p->data->num; ++i) {
            CCObject* element = p->data->arr[i];
            // The listing ends at the first null slot, and elements after it are not printed.
            if (!element) {
                break;
            }
            if (i > 0) {
                _result += "\n";
            }
            _result += _indentStr;
            // Pads to two digits: index 7 gives 07 and index 100 stays 100.
            _result += format("%02u: ", i);
            _result += childText(element);
        }
    }
    setIndentLevel(_indentLevel - 1);

    _result += "\n";
    _result += _indentStr;
    _result += "</array>";
}

void CCPrettyPrinter::visit(const CCDictionary* p) {
    _result += "\n";
    _result += _indentStr;
    _result += "<dict>\n";

    setIndentLevel(_indentLevel + 1);
    // The walk over the table supplies no index, so a flag tells whether a line break has to come
    // before the entry.
    bool first = true;
    CCDictElement* element = nullptr;
    // The cast only serves the iteration; the loop changes nothing in the dictionary.
    CCDICT_FOREACH(const_cast<CCDictionary*>(p), element) {
        if (!first) {
            _result += "\n";
        }
        first = false;
        _result += _indentStr;
        _result += element->getStrKey();
        _result += ": ";
        _result += childText(element->getObject());
    }
    setIndentLevel(_indentLevel - 1);

    _result += "\n";
    _result += _indentStr;
    _result += "</dict>";
}

void CCPrettyPrinter::visit(const CCSet* p) {
    _result += "\n";
    _result += _indentStr;
    _result += "<set>\n";

    setIndentLevel(_indentLevel + 1);
    CCSet* set = const_cast<CCSet*>(p);
    bool first = true;
    // For a null set the iterator is a default one and the condition fails on set before end() is
    // called.
    for (CCSetIterator it = set ? set->begin() : CCSetIterator(); set && it != set->end(); ++it) {
        if (!*it) {
            break;
        }
        if (!first) {
            _result += "\n";
        }
        first = false;
        _result += _indentStr;
        _result += childText(*it);
    }
    setIndentLevel(_indentLevel - 1);

    _result += "\n";
    _result += _indentStr;
    _result += "</set>\n";
}

} // namespace engine
