// The part tree for the screens tool, in a shown window attached to a
// factory-made memory: the normal layout with element 3 chosen, and the
// drum layout with the part holding a drum voice.
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/tree/TreePart.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "tests/screens/ScreenRegistry.h"

#include <QCoreApplication>

#include <memory>

namespace {

QImage renderTree(bool drum)
{
    CompIMPInitialise component(nullptr);
    if (component.createMemAPI() != 0)
        return {};
    auto* memory = dynamic_cast<N4VIMemAPI*>(component.memAPI());
    if (memory == nullptr)
        return {};
    MainEditorIEditorExtensions window(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
    auto tree = std::make_unique<TreePart>(window.editorFrame(), &window);
    window.attach(memory);
    if (drum)
        memory->MAPI_setIndParam(48, 2, 0, 1, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    tree->attachMemAPI(memory);
    tree->setPart(0);
    if (!drum)
        tree->selectElement3->click();
    else
        tree->selectDrumKey->click();
    window.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QImage image = tree->grab().toImage();
    tree.reset();
    return image;
}

} // namespace

TIRN_SCREEN_IMAGE(PartTreeNormal, "tree-part", [](Screens::Context&) { return renderTree(false); });
TIRN_SCREEN_IMAGE(PartTreeDrum, "tree-part-drum", [](Screens::Context&) { return renderTree(true); });
