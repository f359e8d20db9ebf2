#ifndef ENGINE_LABEL_NODES_CCLABELPROTOCOL_H
#define ENGINE_LABEL_NODES_CCLABELPROTOCOL_H

namespace engine {

// What every label and the text field offer, so that holders change any label's text without knowing
// its kind. Found with a dynamic_cast from CCNode or CCObject.
class CCLabelProtocol {
public:
    virtual ~CCLabelProtocol() = default;

    virtual void setString(const char* label) = 0;
    virtual const char* getString() = 0;
};

} // namespace engine

#endif
