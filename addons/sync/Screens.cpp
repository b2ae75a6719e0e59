// The sync add-on's bar and panels for the screens tool, not bound to a
// document.
#include "addons/sync/BulkDialog.h"
#include "addons/sync/InitMixing.h"
#include "addons/sync/InitPart.h"
#include "addons/sync/Setup.h"
#include "addons/sync/SetupUpper.h"
#include "addons/sync/SetupVSTi.h"
#include "addons/sync/SyncBar.h"
#include "addons/sync/SyncDialog.h"
#include "addons/sync/SyncInitIEditorExtensions.h"
#include "addons/sync/Utility.h"
#include "tests/screens/MemoryScreen.h"
#include "tests/screens/ScreenRegistry.h"

#include <memory>

TIRN_SCREEN(SyncBarWorking, "sync-bar-working", [](Screens::Context&) -> QWidget* {
    auto* bar = new SyncBar(nullptr, SyncBar::kSynchronizing);
    bar->setFeatureText(QStringLiteral("Global"));
    bar->setPercent(45);
    return bar;
});

TIRN_SCREEN(SyncBarSendingDone, "sync-bar-sending-done", [](Screens::Context&) -> QWidget* {
    auto* bar = new SyncBar(nullptr, SyncBar::kSending);
    bar->setPercent(100);
    return bar;
});

TIRN_SCREEN(SyncBarError, "sync-bar-error", [](Screens::Context&) -> QWidget* {
    auto* bar = new SyncBar(nullptr, SyncBar::kSynchronizing);
    bar->setError(Bulk::IncorrectHardware);
    return bar;
});

TIRN_SCREEN(SetupUpperPanel, "sync-setup-upper",
            [](Screens::Context&) -> QWidget* { return new SetupUpper(nullptr, nullptr); });

namespace {

// A dialog as the add-on makes it, not attached to a document.
template <class T> QWidget* dialogScreen()
{
    auto* dialog = new SyncInitIEditorExtensions<T>(nullptr, nullptr, nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    return dialog;
}

// A dialog as it opens over a new document: bound to a factory-made memory
// (not connected), so its panels and choices show.
template <class T> class BoundDialogScreen final : public Screens::MemoryScreen {
public:
    BoundDialogScreen()
    {
        auto* dialog = keep(new SyncInitIEditorExtensions<T>(this, nullptr, nullptr));
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        if (memory() != nullptr)
            dialog->attach(memory());
        fitTo(dialog);
    }
};

} // namespace

TIRN_SCREEN(SyncDialogScreen, "sync-dialog",
            [](Screens::Context&) -> QWidget* { return new BoundDialogScreen<SyncDialog>(); });
TIRN_SCREEN(BulkDialogScreen, "sync-data-sync-dialog",
            [](Screens::Context&) -> QWidget* { return new BoundDialogScreen<BulkDialog>(); });
TIRN_SCREEN(SetupDialogScreen, "sync-setup-dialog",
            [](Screens::Context&) -> QWidget* { return new BoundDialogScreen<Setup>(); });
// Unbound: bound to a document that is not online, the dialog closes.
TIRN_SCREEN(UtilityDialogScreen, "sync-utility-dialog", [](Screens::Context&) { return dialogScreen<Utility>(); });
TIRN_SCREEN(VstiDialogScreen, "sync-vsti-setup-dialog", [](Screens::Context&) { return dialogScreen<SetupVSTi>(); });
TIRN_SCREEN(InitMixingScreen, "sync-init-mixing-dialog", [](Screens::Context&) { return dialogScreen<InitMixing>(); });
TIRN_SCREEN(InitPartScreen, "sync-init-part-dialog", [](Screens::Context&) {
    auto* dialog = static_cast<SyncInitIEditorExtensions<InitPart>*>(dialogScreen<InitPart>());
    // Unattached: the normal voice's element buttons.
    dialog->drumkeyBackground->hide();
    return static_cast<QWidget*>(dialog);
});
TIRN_SCREEN(InitDrumScreen, "sync-init-drum-dialog", [](Screens::Context&) {
    auto* dialog = static_cast<SyncInitIEditorExtensions<InitPart>*>(dialogScreen<InitPart>());
    dialog->elementBackground->hide();
    return static_cast<QWidget*>(dialog);
});
