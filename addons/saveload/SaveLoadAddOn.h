#pragma once

// The file add-on: New, Open..., Save and Save As... in the File menu. Each
// command runs a moment later on the document through a SaveLoadHelper,
// so the menu has closed before a file dialog opens.

#include "addons/common/AddOnEntry.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <memory>

class N4VIMemAPI;

// {9D2D1E8B-FBF8-4B34-8E98-DB7F619DFAEF}
extern const QUuid kSaveLoadAddOnId;

class SaveLoadAddOn final : public AddOns::AddOnEntry {
public:
    static constexpr int kExtensionCount = 4;

    SaveLoadAddOn();
    static IGenericEditorPluginInterface* create();

    std::int32_t initialize(IMemAPI* memory, IEditorHost* host) override;
    int getExtensionCount(std::int32_t* result) override;
    ExtensionDescriptor* getExtensionDescriptor(std::uint32_t id, std::int32_t* result) override;
    QWidget* executeExtension(std::uint32_t id, std::int32_t* result) override;

private:
    ~SaveLoadAddOn() override;

    IEditorHost* m_host = nullptr;
    IMemAPI* m_memory = nullptr;
};

// One file command: locks the memory, runs 50 ms later and deletes itself.
// The lock is held by an owner that gives it back on every path, also when
// the helper goes before its command ran. A helper waits as a child of the
// application named kObjectName; when the window it was started from goes
// before the command ran (the editor closing), it gives the lock back at
// once and forgets the memory, which goes right after the window.
class SaveLoadHelper final : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 50;
    // The preference holding the file dialogs' folder.
    static constexpr int kWorkingDirectoryPreference = 537;
    static constexpr const char* kObjectName = "SaveLoadHelper";

    SaveLoadHelper(IMemAPI* memory, QWidget* parent, int command);
    ~SaveLoadHelper() override;

public slots:
    void performAction();

private:
    class MemoryLock;

    void windowGone();

    N4VIMemAPI* m_memory;
    QPointer<QWidget> m_parent;
    int m_command;
    std::unique_ptr<MemoryLock> m_lock;
    bool m_running = false;
};
