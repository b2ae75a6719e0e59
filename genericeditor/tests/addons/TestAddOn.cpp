// A test add-on: its extensions come from the table of its variant, and
// every call the host makes is written to the journal.
//   1 an editor: a window extension, Edit, File, Bulk and Help entries, a
//     shortcut without a menu, a dialog and an embeddable widget;
//   2 a setup add-on: Edit and File entries and a dialog without a menu;
//   3 a factory that makes nothing;
//   4 an add-on that counts -1 extensions;
//   5 the main editor's stand-in: its window extension under its identity.

#include "genericeditor/GenericEditorPluginInterface.h"
#include "genericeditor/tests/addons/TestJournal.h"
#include "platform/memapi/IEditorHost.h"

#include <QByteArray>
#include <QVariant>
#include <QWidget>

#include <atomic>
#include <iterator>
#include <string>

namespace {

// Decides what executeExtension returns: nothing for a command, a window without parent for Window
// and Widget, and a dialog on the host's widget for Dialog.
enum class Kind { Command, Window, Dialog, Widget };

// One extension. Its id is its position in the table plus one, and the numbers and flags go into
// the descriptor unchanged.
struct Row {
    const char* menuPath; // null: no menu entry
    const char* shortcut; // null: none
    std::int16_t group;
    std::int16_t order;
    std::uint16_t flags;
    Kind kind;
};

#if TEST_ADDON_VARIANT == 1
const QUuid kAddOnId(QStringLiteral("{11111111-1111-4111-8111-111111111111}"));
// Names the variant in journal lines, captions and object names, so tests that look for journal
// text depend on it.
const char kTag[] = "editor";
// The order of the rows fixes the ids: the window is 1, Undo is 2 and the widget is 13. A row put
// in the middle shifts every id after it. The rows are not in menu order; Help stands before File
// although its group number is higher.
constexpr Row kRows[] = {
    {nullptr, nullptr, 2200, 2200, 0x0141, Kind::Window},
    {"&Edit[/]&Undo", "Ctrl+Z", 200, 100, 0x0011, Kind::Command},
    {"&Edit[/]&Redo", "Ctrl+Y", 200, 200, 0x0011, Kind::Command},
    {"&Edit[/]&Copy", "Ctrl+C", 200, 300, 0x0013, Kind::Command},
    {"&Edit[/]&Paste", "Ctrl+V", 200, 400, 0x0011, Kind::Command},
    {"&Edit[/]&Mixing Compare", "Ctrl+M", 200, 1000, 0x0013, Kind::Command},
    {"&Edit[/]&Voice Compare", "Ctrl+P", 200, 1100, 0x0011, Kind::Command},
    {"&Help[/]&Manual", "F1", 500, 100, 0x0011, Kind::Command},
    {nullptr, "Ctrl+K", 2200, 2200, 0x0011, Kind::Command},
    {"&File[/]&New", "Ctrl+N", 100, 100, 0x0011, Kind::Command},
    {"&File[/]&Open...", "Ctrl+O", 100, 200, 0x0011, Kind::Command},
    {"&Bulk[/]&Data Sync...", "Ctrl+D", 300, 100, 0x0011, Kind::Dialog},
    {nullptr, nullptr, 2200, 2200, 0x0001, Kind::Widget},
};
#elif TEST_ADDON_VARIANT == 2
const QUuid kAddOnId(QStringLiteral("{22222222-2222-4222-8222-222222222222}"));
const char kTag[] = "setup";
// The order numbers interleave with those of variant 1. Sorted by them, File reads New 100, Open
// 200, Save 300, Save As 400, Setup 500, so a host must merge the entries of both add-ons to get
// it right.
constexpr Row kRows[] = {
    {"&Edit[/]Initialize Current &Mixing...", "Ctrl+Del", 200, 500, 0x0013, Kind::Dialog},
    {"&Edit[/]Initialize Current Part &Voice...", "Del", 200, 600, 0x0011, Kind::Dialog},
    {"&File[/]&Setup...", nullptr, 100, 500, 0x0013, Kind::Dialog},
    {"&File[/]&Hardware Utility...", nullptr, 100, 600, 0x0011, Kind::Dialog},
    {"&File[/]&Save", "Ctrl+S", 100, 300, 0x0011, Kind::Command},
    {"&File[/]Save &As...", nullptr, 100, 400, 0x0011, Kind::Command},
    {nullptr, nullptr, 2200, 2200, 0x0001, Kind::Dialog},
};
#elif TEST_ADDON_VARIANT == 5
// Stands in for the main editor add-on (its identity): its window.
const QUuid kAddOnId(QStringLiteral("{95304B36-33F5-4803-B8D7-8DFFC9E2C22B}"));
const char kTag[] = "main";
constexpr Row kRows[] = {
    {nullptr, nullptr, 2200, 2200, 0x0141, Kind::Window},
};
#else
const QUuid kAddOnId(QStringLiteral("{33333333-3333-4333-8333-333333333333}"));
const char kTag[] = "other";
// Variants 3 and 4 compile with this row as well, since the code below needs a table, although one
// makes no add-on and the other reports -1 extensions.
constexpr Row kRows[] = {
    {"&Edit[/]&Nothing", nullptr, 200, 100, 0x0011, Kind::Command},
};
#endif

constexpr int kRowCount = static_cast<int>(std::size(kRows));

// Builds the common journal form, such as "execute editor 2".
std::string line(const char* what, std::uint32_t id)
{
    return std::string(what) + " " + kTag + " " + std::to_string(id);
}

class TestAddOn;

// Serves as window, widget and dialog alike. It is a QWidget and an IEditorExtensions side by
// side, so getting from one to the other takes a dynamic_cast.
class TestWindow final : public QWidget, public IEditorExtensions {
public:
    // The initial state is 92 bytes of 0x40 plus the id, for example 0x41 for id 1, so windows
    // with different ids save different states.
    TestWindow(TestAddOn* addOn, std::uint32_t id, QWidget* parent, Qt::WindowFlags flags)
        : QWidget(parent, flags)
        , m_addOn(addOn)
        , m_id(id)
        , m_state(92, static_cast<char>(0x40 + id))
    {
        setObjectName(QString::fromLatin1(kTag) + QString::number(id));
        resize(200, 100);
    }
    ~TestWindow() override { TestJournal::add(line("gone", m_id)); }

    // The call is journaled before the null check, so a refused one leaves a line too.
    std::int32_t saveState(QVariant* out) override
    {
        TestJournal::add(line("saveState", m_id));
        if (out == nullptr)
            return E_FAIL;
        *out = m_state;
        return 0;
    }
    // A null argument counts as an empty state and is journaled with size 0. A state of another
    // length than 92 is ignored, yet the call still reports success; the journaled size is what
    // tells them apart.
    std::int32_t restoreState(const QVariant* in) override
    {
        const QByteArray bytes = in != nullptr ? in->toByteArray() : QByteArray();
        TestJournal::add(line("restoreState", m_id) + " " + std::to_string(bytes.size()));
        if (bytes.size() == 92)
            m_state = bytes;
        return 0;
    }
    // The pointer is not kept. The journal just tells a connection from a disconnection, which
    // arrives as null.
    std::int32_t attach(IMemAPI* memory) override
    {
        TestJournal::add(line(memory != nullptr ? "attach" : "attach-null", m_id));
        return 0;
    }
    std::int32_t reserved() override { return E_NOTIMPL; }
    std::int32_t getAddOn(IGenericEditorPluginInterface** out) override;

private:
    // A plain pointer without a reference of its own, so the window does not keep the add-on
    // alive.
    TestAddOn* m_addOn;
    std::uint32_t m_id;
    QByteArray m_state;
};

class TestAddOn final : public IGenericEditorPluginInterface {
public:
    HRESULT QueryInterface(const GUID& iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IGenericEditorPluginInterface) {
            // The reference is taken for the caller, who has to release it. An unknown interface
            // gives a null pointer and leaves the count alone.
            AddRef();
            *out = static_cast<IGenericEditorPluginInterface*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return m_count.fetch_add(1) + 1; }
    std::uint32_t Release() override
    {
        // fetch_sub returns the old count, so one is taken off to get what is left. The value
        // stays in a local because no member may be read after the delete.
        const std::uint32_t left = m_count.fetch_sub(1) - 1;
        if (left == 0) {
            TestJournal::add(std::string("released ") + kTag);
            delete this;
        }
        return left;
    }
    // The line ends in " null" when either pointer is missing. The host is stored without a
    // reference and used later as the source of a dialog's parent.
    std::int32_t initialize(IMemAPI* memory, IEditorHost* host) override
    {
        TestJournal::add(std::string("initialize ") + kTag + (memory != nullptr && host != nullptr ? "" : " null"));
        m_host = host;
        return 0;
    }
    std::int32_t reserved1() override { return 0; }
    std::int32_t reserved2() override { return 0; }
    int getExtensionCount(std::int32_t* result) override
    {
        if (result != nullptr)
            *result = 0;
#if TEST_ADDON_VARIANT == 4
        // The result still says success, so the host has to notice the negative count itself.
        return -1;
#else
        return kRowCount;
#endif
    }
    ExtensionDescriptor* getExtensionDescriptor(std::uint32_t id, std::int32_t* result) override
    {
        // Ids start at 1: in variant 1, ids 1 to 13 are valid, while 0 and 14 give null and E_FAIL
        // and are not counted as made.
        if (id < 1 || id > static_cast<std::uint32_t>(kRowCount)) {
            if (result != nullptr)
                *result = E_FAIL;
            return nullptr;
        }
        const Row& row = kRows[id - 1];
        // The caller owns the descriptor and returns it through freeExtensionDescriptor. Shortcut
        // and menu path are set just when the row has them.
        auto* descriptor = new ExtensionDescriptor;
        descriptor->addOnId = kAddOnId;
        descriptor->caption = new QString(QStringLiteral("Test ") + QString::fromLatin1(kTag));
        if (row.shortcut != nullptr)
            descriptor->shortcut = new QKeySequence(QString::fromLatin1(row.shortcut));
        if (row.menuPath != nullptr)
            descriptor->menuPath = new QString(QString::fromUtf8(row.menuPath));
        descriptor->menuGroup = row.group;
        descriptor->menuOrder = row.order;
        descriptor->flags = row.flags;
        // Pairs with descriptorFreed below; equal counts mean that as many descriptors came back
        // as were handed out.
        TestJournal::descriptorMade();
        if (result != nullptr)
            *result = 0;
        return descriptor;
    }
    ExtensionDescriptor* describeExtension(std::uint32_t id, std::int32_t* result) override
    {
        // Makes a descriptor of its own, which counts as made and must be freed like the others.
        return getExtensionDescriptor(id, result);
    }
    std::int32_t freeExtensionDescriptor(ExtensionDescriptor* descriptor) override
    {
        if (descriptor == nullptr)
            return E_FAIL;
        TestJournal::descriptorFreed();
        delete descriptor;
        return 0;
    }
    // A null return has two meanings: a command that ran, with result 0, or an id out of range,
    // with E_FAIL. The call is journaled in both cases.
    QWidget* executeExtension(std::uint32_t id, std::int32_t* result) override
    {
        TestJournal::add(line("execute", id));
        if (result != nullptr)
            *result = 0;
        if (id < 1 || id > static_cast<std::uint32_t>(kRowCount)) {
            if (result != nullptr)
                *result = E_FAIL;
            return nullptr;
        }
        switch (kRows[id - 1].kind) {
        case Kind::Command:
            return nullptr;
        case Kind::Window:
        case Kind::Widget:
            return new TestWindow(this, id, nullptr, Qt::WindowFlags());
        case Kind::Dialog: {
            QWidget* parent = nullptr;
            // Without a host the parent stays null. With a parent, Qt::Dialog keeps the widget a
            // window of its own, and Qt deletes it together with that parent.
            if (m_host != nullptr)
                m_host->hostWidget(&parent);
            return new TestWindow(this, id, parent, Qt::Dialog);
        }
        }
        return nullptr;
    }
    IEditorExtensions* queryEditorExtensions(QWidget* widget, std::int32_t* result) override
    {
        // Gives null for a null widget and for one that is not an IEditorExtensions; both are
        // reported as E_FAIL.
        auto* face = dynamic_cast<IEditorExtensions*>(widget);
        if (result != nullptr)
            *result = face != nullptr ? 0 : E_FAIL;
        return face;
    }
    std::int32_t reserved3() override
    {
        return E_NOTIMPL;
    }
    std::int32_t reserved4() override
    {
        return 0;
    }

private:
    // Starts at 1, the reference that belongs to the factory's caller.
    std::atomic<std::uint32_t> m_count{1};
    IEditorHost* m_host = nullptr;
};

// Defined down here because turning a TestAddOn pointer into its base needs the complete class. No
// reference is added for the caller.
std::int32_t TestWindow::getAddOn(IGenericEditorPluginInterface** out)
{
    if (out == nullptr)
        return E_FAIL;
    *out = m_addOn;
    return 0;
}

} // namespace

IGenericEditorPluginInterface* n4v_factory()
{
    // Written before the variant is considered, so a factory that makes nothing still shows that
    // it was asked.
    TestJournal::add(std::string("factory ") + kTag);
#if TEST_ADDON_VARIANT == 3
    return nullptr;
#else
    return new TestAddOn;
#endif
}
