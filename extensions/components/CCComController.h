#ifndef EXTENSIONS_COMPONENTS_CCCOMCONTROLLER_H
#define EXTENSIONS_COMPONENTS_CCCOMCONTROLLER_H

#include "components/CCInputDelegate.h"
#include "support/component/CCComponent.h"

namespace engine {
namespace extension {

// A per-frame and input hook for scripts. Its input registrations end when it leaves its node.
class CCComController : public CCComponent, public CCInputDelegate {
public:
    CCComController();
    ~CCComController() override;

    static CCComController* create();
    static CCObject* createInstance();

    bool init() override;
    void onExit() override;
    bool serialize(void* r) override;
};

} // namespace extension
} // namespace engine

#endif
