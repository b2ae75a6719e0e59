// The entry code, the main editor add-on and the file add-on: descriptors
// read as raw bytes, reference counting, the preconditions of
// executeExtension and the commands' targets; the real modules loaded by
// the generic editor.

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/mainEditorAddOn.h"
#include "addons/maineditor/tests/AddOnFixture.h"
#include "addons/saveload/SaveLoadAddOn.h"

#include <QByteArray>
#include <QKeySequence>
#include <QUuid>

#include <cstring>

using AddOnTesting::AddOnFixture;

namespace {

// The fields of a descriptor by offset, as a host reads them.
struct RawDescriptor {
    // The sixteen bytes at the start; the other fields are named in the order of their offsets,
    // not laid out like the descriptor itself.
    QUuid id;
    const QString* caption;
    const QKeySequence* shortcut;
    const QString* menuPath;
    std::int16_t group;
    std::int16_t order;
    std::uint16_t flags;
    std::int32_t hostValueA;
    std::int32_t hostValueB;
    std::uint8_t hostFlag;
    std::int32_t tail[4];
};

// Copies the bytes instead of casting the pointer, so neither alignment nor aliasing matters. T
// has to be a type that may be copied bytewise.
template <typename T> T at(const unsigned char* bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// Reads at fixed offsets and not through the type's members, so a member moved or resized shows as
// a wrong value. The pointers sit 8 bytes apart (32, 40, 48), which takes a 64-bit build. Bytes 16
// to 31, 62 to 71 and 81 to 83 are not looked at. The strings are not copied: the pointers are
// good only until the descriptor is freed.
RawDescriptor readRaw(const ExtensionDescriptor* descriptor)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(descriptor);
    RawDescriptor raw{};
    std::memcpy(&raw.id, bytes, 16);
    raw.caption = at<const QString*>(bytes, 32);
    raw.shortcut = at<const QKeySequence*>(bytes, 40);
    raw.menuPath = at<const QString*>(bytes, 48);
    raw.group = at<std::int16_t>(bytes, 56);
    raw.order = at<std::int16_t>(bytes, 58);
    raw.flags = at<std::uint16_t>(bytes, 60);
    raw.hostValueA = at<std::int32_t>(bytes, 72);
    raw.hostValueB = at<std::int32_t>(bytes, 76);
    raw.hostFlag = at<std::uint8_t>(bytes, 80);
    // Four values at 84, 88, 92 and 96.
    for (int k = 0; k < 4; ++k)
        raw.tail[k] = at<std::int32_t>(bytes, 84 + 4 * k);
    return raw;
}

// E_FAIL and, below it, E_NOINTERFACE, cast to the signed type in which the add-ons give their
// results.
constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);
constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002u);

// One row of the expected tables. A null text here means the descriptor's own pointer must be
// null, not that it points to an empty string.
struct Expected {
    std::uint32_t id;
    const char* menuPath; // null: none
    const char* shortcut; // null: none
    std::int16_t group;
    std::int16_t order;
    std::uint16_t flags;
};

} // namespace

class MainEditorAddOnTest : public AddOnFixture {
protected:
    // The add-on is made but not initialised, because one of the tests calls it in that state; the
    // others call initialize themselves.
    void SetUp() override
    {
        AddOnFixture::SetUp();
        addOn = mainEditorAddOn::create();
        ASSERT_NE(addOn, nullptr);
    }
    // The add-on goes first, while the memory it was given still exists. It is null when a test
    // has already given back the last reference.
    void TearDown() override
    {
        if (addOn != nullptr)
            addOn->Release();
        AddOnFixture::TearDown();
    }
    IGenericEditorPluginInterface* addOn = nullptr;
};

TEST_F(MainEditorAddOnTest, DescriptorsFollowTheTableInEveryHostKind)
{
    ASSERT_EQ(addOn->initialize(memory, &host), 0);
    std::int32_t result = -1;
    // The count is the return value and the status goes through the pointer, which may be null.
    EXPECT_EQ(addOn->getExtensionCount(&result), 9);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(addOn->getExtensionCount(nullptr), 9);

    // The host kind changes under an add-on that is already initialised, so the descriptors have
    // to follow the kind at the time of the call.
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        setHostKind(kind);
        const bool standAlone = kind == 1;
        // Only row 8 depends on the kind: it has a menu entry with kind 1, and otherwise neither
        // menu path nor shortcut, with the group and order of row 1.
        const Expected rows[] = {
            {1, nullptr, nullptr, 2200, 2200, 0x0141},
            {2, "&Edit[/]&Undo", "Ctrl+Z", 200, 100, 0x0011},
            {3, "&Edit[/]&Redo", "Ctrl+Y", 200, 200, 0x0011},
            {4, "&Edit[/]&Copy", "Ctrl+C", 200, 300, 0x0013},
            {5, "&Edit[/]&Paste", "Ctrl+V", 200, 400, 0x0011},
            {6, "&Edit[/]&Mixing Compare", "Ctrl+M", 200, 1000, 0x0013},
            {7, "&Edit[/]&Voice Compare", "Ctrl+P", 200, 1100, 0x0011},
            standAlone ? Expected{8, "&Edit[/]MI&DI Reset", nullptr, 200, 1200, 0x0013}
                       : Expected{8, nullptr, nullptr, 2200, 2200, 0x0001},
            {9, "&Help[/]&Manual", "F1", 500, 100, 0x0011},
        };
        for (const Expected& row : rows) {
            SCOPED_TRACE(row.id);
            // Set to a value that is not success, so the 0 expected below must have been written
            // by the call.
            result = -1;
            ExtensionDescriptor* descriptor = addOn->describeExtension(row.id, &result);
            ASSERT_NE(descriptor, nullptr);
            EXPECT_EQ(result, 0);
            const RawDescriptor raw = readRaw(descriptor);
            EXPECT_EQ(raw.id, QUuid(QStringLiteral("{95304B36-33F5-4803-B8D7-8DFFC9E2C22B}")));
            ASSERT_NE(raw.caption, nullptr);
            // The blank at the end of the first caption belongs to it; the comparison is exact.
            EXPECT_EQ(*raw.caption,
                      standAlone ? QStringLiteral("TIRN6/TIRN8 Editor ") : QStringLiteral("TIRN6/TIRN8 Fennick"));
            if (row.menuPath == nullptr) {
                EXPECT_EQ(raw.menuPath, nullptr);
            } else {
                ASSERT_NE(raw.menuPath, nullptr);
                EXPECT_EQ(*raw.menuPath, QString::fromLatin1(row.menuPath));
            }
            if (row.shortcut == nullptr) {
                EXPECT_EQ(raw.shortcut, nullptr);
            } else {
                ASSERT_NE(raw.shortcut, nullptr);
                EXPECT_EQ(*raw.shortcut, QKeySequence(QString::fromLatin1(row.shortcut)));
            }
            EXPECT_EQ(raw.group, row.group);
            EXPECT_EQ(raw.order, row.order);
            EXPECT_EQ(raw.flags, row.flags);
            // Extension 1, the one that makes a window, has its own pair of values; the commands
            // share 100 and 100.
            EXPECT_EQ(raw.hostValueA, row.id == 1 ? 1000 : 100);
            EXPECT_EQ(raw.hostValueB, row.id == 1 ? 2200 : 100);
            EXPECT_EQ(raw.hostFlag, 1);
            EXPECT_EQ(raw.tail[0], 0);
            EXPECT_EQ(raw.tail[1], 0);
            EXPECT_EQ(raw.tail[2], -1);
            EXPECT_EQ(raw.tail[3], -1);
            // Comes last in the loop, since the raw copy still points at texts reached through the
            // descriptor.
            EXPECT_EQ(addOn->freeExtensionDescriptor(descriptor), 0);
        }
        // The ids just outside 1 to 9. The status starts at 0 here, so the failure has to be
        // written too.
        for (std::uint32_t id : {0u, 10u}) {
            result = 0;
            EXPECT_EQ(addOn->getExtensionDescriptor(id, &result), nullptr);
            EXPECT_EQ(result, kFail);
        }
    }
    EXPECT_EQ(addOn->freeExtensionDescriptor(nullptr), kFail);
}

TEST_F(MainEditorAddOnTest, InterfaceLookupCountsAndReleaseDestroys)
{
    void* unknown = nullptr;
    void* plugin = nullptr;
    EXPECT_EQ(addOn->QueryInterface(IID_IUnknown, &unknown), 0);
    EXPECT_EQ(addOn->QueryInterface(IID_IGenericEditorPluginInterface, &plugin), 0);
    // Both lookups must give the very same pointer as the factory did.
    EXPECT_EQ(unknown, static_cast<void*>(addOn));
    EXPECT_EQ(plugin, static_cast<void*>(addOn));
    const GUID foreign = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    // Starts out non-null to prove that a failed lookup clears it.
    void* none = addOn;
    EXPECT_EQ(addOn->QueryInterface(foreign, &none), kNoInterface);
    EXPECT_EQ(none, nullptr);
    // 1 from the factory, 2 from the lookups.
    EXPECT_EQ(addOn->AddRef(), 4u);
    EXPECT_EQ(addOn->Release(), 3u);
    EXPECT_EQ(addOn->Release(), 2u);
    EXPECT_EQ(addOn->Release(), 1u);
    EXPECT_EQ(addOn->Release(), 0u); // ASan reports a leak or a use after free
    // The last Release destroyed the object; null keeps TearDown from releasing it again.
    addOn = nullptr;
}

TEST_F(MainEditorAddOnTest, ExecuteChecksItsPreconditions)
{
    std::int32_t result = 0;
    // The checks go through the states in turn: not initialised, no memory, no host, then both.
    // The add-on is initialised anew each time, so a later call has to replace what an earlier one
    // set.
    EXPECT_EQ(addOn->executeExtension(1, &result), nullptr) << "before initialize";
    EXPECT_EQ(result, kFail);

    // A memory without the document facade.
    addOn->initialize(nullptr, &host);
    result = 0;
    EXPECT_EQ(addOn->executeExtension(1, &result), nullptr);
    EXPECT_EQ(result, kFail);

    addOn->initialize(memory, nullptr);
    result = 0;
    EXPECT_EQ(addOn->executeExtension(2, &result), nullptr) << "without a host";
    EXPECT_EQ(result, kFail);

    addOn->initialize(memory, &host);
    for (std::uint32_t id : {0u, 10u}) {
        result = 0;
        EXPECT_EQ(addOn->executeExtension(id, &result), nullptr);
        EXPECT_EQ(result, kFail);
    }
    // The commands on the window do nothing while there is none.
    for (std::uint32_t id = 4; id <= 8; ++id) {
        // No widget and the status 0: a missing window is no error for these commands, unlike an
        // unknown id.
        result = -1;
        EXPECT_EQ(addOn->executeExtension(id, &result), nullptr);
        EXPECT_EQ(result, 0);
    }
    // Any value other than 0 and the failure code would do; it only has to come back unchanged.
    host.manualResult = 7;
    result = 0;
    EXPECT_EQ(addOn->executeExtension(9, &result), nullptr);
    EXPECT_EQ(result, 7) << "the manual's answer is the result";
    // The list holds exactly one call, so none of the refused or idle commands above asked the
    // host for a manual or a refresh.
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("showManual VST_TIRN6_TIRN8")});
    EXPECT_EQ(addOn->queryEditorExtensions(nullptr, &result), nullptr);
    EXPECT_EQ(result, 0) << "this add-on answers 0 in every case";
}

TEST_F(MainEditorAddOnTest, ExtensionOneMakesAWindowEachTimeAndTheCommandsFollowTheNewest)
{
    addOn->initialize(memory, &host);
    auto* self = static_cast<mainEditorAddOn*>(addOn);
    std::int32_t result = -1;
    // The window has no parent and the test owns it. Declared inside the test, it is destroyed
    // before TearDown releases the add-on and the memory.
    std::unique_ptr<QWidget> first(addOn->executeExtension(1, &result));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(first->parentWidget(), nullptr);
    std::unique_ptr<QWidget> second(addOn->executeExtension(1, &result));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // The second window replaces the first as the target; the first lives on but no longer gets
    // the commands.
    EXPECT_EQ(static_cast<QWidget*>(self->window()), second.get());

    IEditorExtensions* face = addOn->queryEditorExtensions(second.get(), &result);
    ASSERT_NE(face, nullptr);
    IGenericEditorPluginInterface* owner = nullptr;
    EXPECT_EQ(face->getAddOn(&owner), 0);
    EXPECT_EQ(owner, addOn);
    // Qt's lookup by class name must lead to the same interface pointer as the add-on's own query.
    EXPECT_EQ(static_cast<IEditorExtensions*>(second->qt_metacast("IEditorExtensions")), face);

    // Neither window is attached to the memory yet. The 6 among these must not leave the compare
    // switched on, since the next 6, after attaching, is expected to turn it on.
    for (std::uint32_t id = 4; id <= 8; ++id) {
        result = -1;
        EXPECT_EQ(addOn->executeExtension(id, &result), nullptr);
        EXPECT_EQ(result, 0);
    }
    // The compares (6, 7) reach the newest window only.
    auto* firstWindow = static_cast<MainEditorIEditorExtensions*>(first.get());
    auto* secondWindow = static_cast<MainEditorIEditorExtensions*>(second.get());
    ASSERT_EQ(firstWindow->attach(memory), 0);
    ASSERT_EQ(face->attach(memory), 0);
    memory->MAPI_setIndParam(201, 1, 0, 1, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    // Command 6 is a switch: this call turns the compare on and the next one turns it off again.
    addOn->executeExtension(6, &result);
    EXPECT_TRUE(secondWindow->isMixingCompare());
    EXPECT_FALSE(firstWindow->isMixingCompare());
    addOn->executeExtension(6, &result);
    EXPECT_FALSE(secondWindow->isMixingCompare());
    // The first window still exists here, so null also shows that the add-on does not fall back to
    // an older one.
    second.reset();
    EXPECT_EQ(self->window(), nullptr) << "the add-on only follows the window";
}

class SaveLoadAddOnTest : public AddOnFixture {
protected:
    // Initialised at once, as the test on this fixture needs the add-on ready from the start.
    void SetUp() override
    {
        AddOnFixture::SetUp();
        addOn = SaveLoadAddOn::create();
        ASSERT_NE(addOn, nullptr);
        addOn->initialize(memory, &host);
    }
    void TearDown() override
    {
        addOn->Release();
        AddOnFixture::TearDown();
    }
    IGenericEditorPluginInterface* addOn = nullptr;
};

TEST_F(SaveLoadAddOnTest, DescriptorsAreTheFileMenu)
{
    std::int32_t result = -1;
    EXPECT_EQ(addOn->getExtensionCount(&result), 4);
    EXPECT_EQ(result, 0);
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        setHostKind(kind);
        // Only the shortcut of Save depends on the kind: Ctrl+S with kind 1, and none with 0 or 2.
        const Expected rows[] = {
            {1, "&File[/]&New", "Ctrl+N", 100, 100, 0x0011},
            {2, "&File[/]&Open...", "Ctrl+O", 100, 200, 0x0011},
            {3, "&File[/]&Save", kind == 1 ? "Ctrl+S" : nullptr, 100, 300, 0x0011},
            {4, "&File[/]Save &As...", nullptr, 100, 400, 0x0011},
        };
        for (const Expected& row : rows) {
            SCOPED_TRACE(row.id);
            ExtensionDescriptor* descriptor = addOn->getExtensionDescriptor(row.id, &result);
            ASSERT_NE(descriptor, nullptr);
            const RawDescriptor raw = readRaw(descriptor);
            EXPECT_EQ(raw.id, QUuid(QStringLiteral("{9D2D1E8B-FBF8-4B34-8E98-DB7F619DFAEF}")));
            EXPECT_EQ(*raw.caption, QStringLiteral("SaveLoad Actions"));
            ASSERT_NE(raw.menuPath, nullptr);
            EXPECT_EQ(*raw.menuPath, QString::fromLatin1(row.menuPath));
            // The shortcut's pointer is checked for null only where none is expected; the other
            // rows read the key through it.
            if (row.shortcut == nullptr)
                EXPECT_EQ(raw.shortcut, nullptr);
            else
                EXPECT_EQ(*raw.shortcut, QKeySequence(QString::fromLatin1(row.shortcut)));
            EXPECT_EQ(raw.group, row.group);
            EXPECT_EQ(raw.order, row.order);
            EXPECT_EQ(raw.flags, row.flags);
            EXPECT_EQ(raw.hostValueA, 100);
            EXPECT_EQ(addOn->freeExtensionDescriptor(descriptor), 0);
        }
        // This add-on ends at 4, so 5 is the first id past it. Describing and executing must
        // refuse the same ids, and the status is set back to 0 between the two so that each has to
        // report its own failure.
        for (std::uint32_t id : {0u, 5u, 10u}) {
            result = 0;
            EXPECT_EQ(addOn->getExtensionDescriptor(id, &result), nullptr);
            EXPECT_EQ(result, kFail);
            result = 0;
            EXPECT_EQ(addOn->executeExtension(id, &result), nullptr);
            EXPECT_EQ(result, kFail);
        }
    }
    // An ordinary widget that no add-on made: the answer is null as well, but with E_FAIL, where
    // the main editor add-on gives 0.
    QWidget plain;
    EXPECT_EQ(addOn->queryEditorExtensions(&plain, &result), nullptr);
    EXPECT_EQ(result, kFail) << "the file add-on reports a widget that is no window";
}
