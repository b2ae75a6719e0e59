#pragma once

// The add-on object of an effect editor module and the extension windows
// it makes. Every effect module is built from this one source; what
// differs is its row of the library table and the editor class it makes.

#include "addons/common/AddOnEntry.h"
#include "addons/effects/host/KilnEditor.h"
#include "genericeditor/GenericEditorPluginInterface.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IMemAPI.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>

// The block an extension edits; the number is the block kind the editor
// class is given.
enum class KilnBlockKind : int { Insertion = 0, Chorus = 1, Reverb = 2, AdInsertion = 3 };

// One row of the library table.
struct KilnLibrary {
    const char* module;
    // The GUID's fields, as J_GUID takes them.
    std::uint32_t l;
    std::uint16_t w1;
    std::uint16_t w2;
    std::uint8_t b[8];
    const char* caption;
    KilnBlockKind extensions[3];
    int extensionCount;
};

namespace KilnLibraries {
extern const KilnLibrary kPhaserStereo;
extern const KilnLibrary kPhaserMono;
extern const KilnLibrary kFlanger;
extern const KilnLibrary kEq738;
extern const KilnLibrary kReverbHall;
extern const KilnLibrary kReverbRoom;
// The library's GUID.
QUuid idOf(const KilnLibrary& library);
} // namespace KilnLibraries

class KilnEditorAddOn;

// Makes the window of one block kind (the module's editor class in the
// binding class of that kind); null when it cannot.
using KilnWindowMaker = QWidget* (*)(KilnBlockKind kind, KilnEditorAddOn* owner);

// The add-on object behind n4v_factory: it describes one extension per
// block its editor can edit and makes their windows. It keeps no
// document and no list of its windows.
class KilnEditorAddOn final : public AddOns::AddOnEntry {
public:
    // Null when memory runs out.
    static KilnEditorAddOn* create(const KilnLibrary& library, KilnWindowMaker maker);

    std::int32_t initialize(IMemAPI* memory, IEditorHost* host) override;
    int getExtensionCount(std::int32_t* result) override;
    ExtensionDescriptor* getExtensionDescriptor(std::uint32_t id, std::int32_t* result) override;
    QWidget* executeExtension(std::uint32_t id, std::int32_t* result) override;

    const KilnLibrary& library() const { return m_library; }

private:
    KilnEditorAddOn(const KilnLibrary& library, KilnWindowMaker maker);
    ~KilnEditorAddOn() override;

    const KilnLibrary& m_library;
    KilnWindowMaker m_maker;
    QUuid m_id;
};

// An effect editor T as an extension window: the IEditorExtensions face
// and the binding of its sixteen inputs to the sixteen effect parameters
// of the block the prefix names. A closed window deletes itself.
template <class T> class KilnEditorIEditorExtensions : public T, public IEditorExtensions {
public:
    KilnEditorIEditorExtensions(KilnBlockKind kind, KilnEditorAddOn* owner, const char* prefix)
        : T(nullptr, nullptr, Qt::WindowFlags(), static_cast<int>(kind))
        , m_addOn(owner)
        , m_prefix(prefix)
    {
        this->setAttribute(Qt::WA_DeleteOnClose);
    }

    virtual IMemAPI* memAPI() const { return KilnEditor::memAPI(); }

    std::int32_t saveState(QVariant*) override { return 0; }
    std::int32_t restoreState(const QVariant*) override { return 0; }

    // A second memory is refused: the window stays bound to the first.
    std::int32_t attach(IMemAPI* memory) override
    {
        if (memory == memAPI()) {
            return 0;
        }
        if (memory == nullptr || memAPI() != nullptr) {
            return AddOns::kFail;
        }
        this->setMemAPI(memory);
        for (int n = 1; n <= KilnEditor::kSlotCount; ++n) {
            const QString address = QString::fromLatin1(m_prefix) + QStringLiteral("kParameter") + QString::number(n);
            const QByteArray slot = "1parameter" + QByteArray::number(n) + "Changed( int )";
            CSimpleNotifier* watcher =
                CSimpleNotifier::Create(*memAPI(), this, address, 0, slot.constData(), nullptr, nullptr);
            this->setNotifier(n - 1, watcher);
        }
        return 0;
    }
    std::int32_t reserved() override { return AddOns::kNotImplemented; }
    std::int32_t getAddOn(IGenericEditorPluginInterface** out) override
    {
        if (out == nullptr) {
            return AddOns::kFail;
        }
        *out = m_addOn;
        return m_addOn != nullptr ? 0 : AddOns::kFail;
    }

    const char* addressPrefix() const { return m_prefix; }

private:
    KilnEditorAddOn* m_addOn;
    const char* m_prefix;
};

template <class T> class KilnInsertionEditorIEditorExtensions : public KilnEditorIEditorExtensions<T> {
public:
    explicit KilnInsertionEditorIEditorExtensions(KilnEditorAddOn* owner)
        : KilnEditorIEditorExtensions<T>(KilnBlockKind::Insertion, owner, "FCkVoiceInsertionBlockParam16/")
    {
    }
};

template <class T> class KilnChorusEditorIEditorExtensions : public KilnEditorIEditorExtensions<T> {
public:
    explicit KilnChorusEditorIEditorExtensions(KilnEditorAddOn* owner)
        : KilnEditorIEditorExtensions<T>(KilnBlockKind::Chorus, owner, "00kMultiChorusParam16/")
    {
    }
};

template <class T> class KilnReverbEditorIEditorExtensions : public KilnEditorIEditorExtensions<T> {
public:
    explicit KilnReverbEditorIEditorExtensions(KilnEditorAddOn* owner)
        : KilnEditorIEditorExtensions<T>(KilnBlockKind::Reverb, owner, "00kMultiReverbParam16/")
    {
    }
};

template <class T> class KilnAdInsertionEditorIEditorExtensions : public KilnEditorIEditorExtensions<T> {
public:
    explicit KilnAdInsertionEditorIEditorExtensions(KilnEditorAddOn* owner)
        : KilnEditorIEditorExtensions<T>(KilnBlockKind::AdInsertion, owner, "FDkMultiInsertionBlockParam16/")
    {
    }
};

// The window maker of editor class T.
template <class T> QWidget* makeKilnWindow(KilnBlockKind kind, KilnEditorAddOn* owner)
{
    switch (kind) {
    case KilnBlockKind::Insertion:
        return new KilnInsertionEditorIEditorExtensions<T>(owner);
    case KilnBlockKind::Chorus:
        return new KilnChorusEditorIEditorExtensions<T>(owner);
    case KilnBlockKind::Reverb:
        return new KilnReverbEditorIEditorExtensions<T>(owner);
    case KilnBlockKind::AdInsertion:
        return new KilnAdInsertionEditorIEditorExtensions<T>(owner);
    }
    return nullptr;
}
