#pragma once

// The sync add-on: the editor's seven dialogs for initialising, setup,
// the instrument's utility settings, VSTi setup, data sync and the
// automatic synchronisation. At most one of them is open at a time; the
// add-on keeps the last selection of the initialise-mixing,
// initialise-part and data sync dialogs for the next one of its kind.
// GUI thread.

#include "addons/common/AddOnEntry.h"
#include "addons/sync/Selections.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

class IEditorExtensions;
class IEditorHost;
class N4VIMemAPI;

// {E3D8C25A-D22E-4F31-BC92-EB36645B1D80}
extern const QUuid kSyncInitAddOnId;

class SyncInitAddOn final : public AddOns::AddOnEntry {
public:
    static constexpr int kExtensionCount = 7;
    // The extension numbers.
    enum Extension : std::uint32_t {
        kInitMixing = 1,
        kInitPart = 2,
        kSetup = 3,
        kUtility = 4,
        kSetupVSTi = 5,
        kBulk = 6,
        kSync = 7,
    };

    SyncInitAddOn();
    static IGenericEditorPluginInterface* create();

    std::int32_t initialize(IMemAPI* memory, IEditorHost* host) override;
    int getExtensionCount(std::int32_t* result) override;
    ExtensionDescriptor* getExtensionDescriptor(std::uint32_t id, std::int32_t* result) override;
    QWidget* executeExtension(std::uint32_t id, std::int32_t* result) override;

    // Keeps the selection of a dialog that is going (its destructor).
    void keepSelection(IEditorExtensions* window);

    // The parent the dialogs are made with: the parent of the host's
    // widget, or null when the host gives none.
    static QWidget* hostParentWidget(IEditorHost* host);

    // The window the last executeExtension made, while it lives.
    QWidget* lastWindow() const { return m_window.data(); }

private:
    ~SyncInitAddOn() override;

    IEditorHost* m_host = nullptr;
    N4VIMemAPI* m_memory = nullptr;
    QPointer<QWidget> m_window;
    bool m_mixingKept = false;
    InitMixingSelection m_mixing;
    bool m_partKept = false;
    InitPartSelection m_part;
    bool m_bulkKept = false;
    BulkSelection m_bulk;
};
