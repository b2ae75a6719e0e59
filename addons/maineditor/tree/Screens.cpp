// The trees for the screens tool, in a shown window attached to a
// factory-made memory: the part tree's normal layout with element 3
// chosen, its drum layout with the part holding a drum voice, the
// input-part tree, and the whole edit screen with each of the three trees
// active in the window's own tree column.
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/tree/TreeAndInfo.h"
#include "addons/maineditor/tree/TreeMultiCommon.h"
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

QImage renderInputPartTree()
{
    CompIMPInitialise component(nullptr);
    if (component.createMemAPI() != 0)
        return {};
    auto* memory = dynamic_cast<N4VIMemAPI*>(component.memAPI());
    if (memory == nullptr)
        return {};
    MainEditorIEditorExtensions window(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
    auto tree = std::make_unique<TreeADpNET>(window.editorFrame(), &window);
    window.attach(memory);
    tree->attachMemAPI(memory);
    tree->setPart(0);
    window.show();
    tree->selected(true);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QImage image = tree->grab().toImage();
    tree.reset();
    return image;
}

// The edit screen with the Multi Common tree (0), the part tree (1) or the
// input-part tree (2) active.
QImage renderEditScreen(int tree)
{
    CompIMPInitialise component(nullptr);
    if (component.createMemAPI() != 0)
        return {};
    auto* memory = dynamic_cast<N4VIMemAPI*>(component.memAPI());
    if (memory == nullptr)
        return {};
    MainEditorIEditorExtensions window(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
    window.attach(memory);
    window.screenShift(true, MainEditorIEditorExtensions::PageArea);
    if (tree == 0)
        window.selectMultiCommon(false);
    else if (tree == 2)
        window.selectADpNETTab(false);
    window.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return window.grab().toImage();
}

} // namespace

TIRN_SCREEN_IMAGE(EditScreenMultiCommonTree, "edit-screen-tree-multi-common",
                  [](Screens::Context&) { return renderEditScreen(0); });
TIRN_SCREEN_IMAGE(EditScreenPartTree, "edit-screen-tree-part", [](Screens::Context&) { return renderEditScreen(1); });
TIRN_SCREEN_IMAGE(EditScreenInputPartTree, "edit-screen-tree-input-part",
                  [](Screens::Context&) { return renderEditScreen(2); });
TIRN_SCREEN_IMAGE(PartTreeNormal, "tree-part", [](Screens::Context&) { return renderTree(false); });
TIRN_SCREEN_IMAGE(PartTreeDrum, "tree-part-drum", [](Screens::Context&) { return renderTree(true); });
TIRN_SCREEN_IMAGE(InputPartTree, "tree-input-part", [](Screens::Context&) { return renderInputPartTree(); });
