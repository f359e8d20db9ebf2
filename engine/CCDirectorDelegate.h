#ifndef ENGINE_CCDIRECTORDELEGATE_H
#define ENGINE_CCDIRECTORDELEGATE_H

namespace engine {

// Sets up the matrices of the director's custom projection.
class CCDirectorDelegate {
public:
    virtual void updateProjection() = 0;
    virtual ~CCDirectorDelegate() = default;
};

} // namespace engine

#endif
