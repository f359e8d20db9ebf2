#ifndef ENGINE_ILOGICLOOP_H
#define ENGINE_ILOGICLOOP_H

namespace engine {

// Something that wants one call per frame before anything is drawn (see CCDirector::addLogicLoop).
class ILogicLoop {
public:
    virtual void runLogicLoop() = 0;
    virtual ~ILogicLoop() = default;
};

} // namespace engine

#endif
