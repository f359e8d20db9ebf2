#ifndef EXTENSIONS_NODE_GRAPH_CCNODELOADERLIBRARY_H
#define EXTENSIONS_NODE_GRAPH_CCNODELOADERLIBRARY_H

#include <map>
#include <string>

#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

class CCNodeLoader;

// Node loaders by class name. The first loader registered under a name keeps it.
class CCNodeLoaderLibrary : public CCObject {
public:
    CCNodeLoaderLibrary() = default;
    ~CCNodeLoaderLibrary() override;
    CCNodeLoaderLibrary(const CCNodeLoaderLibrary&) = delete;
    CCNodeLoaderLibrary& operator=(const CCNodeLoaderLibrary&) = delete;

    static CCNodeLoaderLibrary* library();
    // The process-wide library with the default loaders, made on first use.
    static CCNodeLoaderLibrary* sharedCCNodeLoaderLibrary();

    void registerDefaultCCNodeLoaders();
    void registerCCNodeLoader(const char* pClassName, CCNodeLoader* pCCNodeLoader);
    // Null when nothing is registered under the name.
    CCNodeLoader* getCCNodeLoader(const char* pClassName);
    void purge(bool releaseCCNodeLoaders);

    size_t size() const { return m_loaders.size(); }

private:
    std::map<std::string, CCNodeLoader*> m_loaders;
};

} // namespace extension
} // namespace engine

#endif
