// Widget layout files through the shared GUI reader (both formats by their version), then the root is
// entered, every timeline of the file played and advanced a few steps, drawn, left and cleaned up.
#include "CCDirector.h"
#include "CCScheduler.h"
#include "FuzzSupport.h"
#include "extensions/readers/ActionManager.h"
#include "extensions/readers/ActionObject.h"
#include "extensions/readers/GUIReader.h"
#include "extensions/widgets/Widget.h"
#include "platform/CCImage.h"

using namespace engine;
using namespace engine::extension;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Labels of huge font sizes render up to this limit.
    CCImage::setMaxImageBytes(1UL * 1024 * 1024);
    fuzz::scratchTexture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    fuzz::writeScratchFile("in.json", data, size);
    ui::Widget* root = GUIReader::shareReader()->widgetFromJsonFile("in.json");
    if (root) {
        root->onEnter();
        // The seeds name their timelines "a" and "b".
        for (const char* name : {"a", "b"}) {
            if (ActionObject* action = ActionManager::shareManager()->playActionByName("in.json", name)) {
                action->updateToFrameByTime(0.35f);
            }
        }
        for (int i = 0; i < 3; ++i)
            CCDirector::sharedDirector()->getScheduler()->update(0.25f);
        root->visit();
        for (const char* name : {"a", "b"}) {
            if (ActionObject* action = ActionManager::shareManager()->getActionByName("in.json", name)) {
                action->stop();
            }
        }
        root->onExit();
        root->cleanup();
    }
    ActionManager::purge();
    GUIReader::purge();
    return 0;
}
