#pragma once

// The main editor add-on: extension 1 makes the main editor window, 2 to 9
// are the Edit and Help commands Undo, Redo, Copy, Paste, Mixing Compare,
// Voice Compare, MIDI Reset and Manual.

#include "addons/common/AddOnEntry.h"

#include <QPointer>
#include <QUuid>

class MainEditorIEditorExtensions;
class N4VIMemAPI;

// {95304B36-33F5-4803-B8D7-8DFFC9E2C22B}
extern const QUuid kMainEditorAddOnId;

class mainEditorAddOn final : public AddOns::AddOnEntry {
public:
    static constexpr int kExtensionCount = 9;

    mainEditorAddOn();
    // What n4v_factory hands out: a new add-on with a count of 1, or null.
    static IGenericEditorPluginInterface* create();

    std::int32_t initialize(IMemAPI* memory, IEditorHost* host) override;
    int getExtensionCount(std::int32_t* result) override;
    ExtensionDescriptor* getExtensionDescriptor(std::uint32_t id, std::int32_t* result) override;
    QWidget* executeExtension(std::uint32_t id, std::int32_t* result) override;

    // The newest window extension 1 made; null before and once it is gone.
    MainEditorIEditorExtensions* window() const;
    IEditorHost* host() const { return m_host; }
    IMemAPI* memory() const { return m_memory; }

    // The caption of every descriptor for a host kind: the stand-alone
    // host (1) names the editor, the plug-in hosts the plug-in.
    static QString caption(int hostKind);

private:
    ~mainEditorAddOn() override;
    int hostKind() const;
    // The Manual entry is offered unless the host tells it has no manual.
    bool manualOffered() const;

    IEditorHost* m_host = nullptr;
    IMemAPI* m_memory = nullptr;
    QPointer<MainEditorIEditorExtensions> m_window;
};
