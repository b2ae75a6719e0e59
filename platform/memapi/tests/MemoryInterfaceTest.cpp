/*
 * Checks the memory interface from a caller's side: the order of its virtual table, reference
 * counting, locking, error texts, preferences, signal connections, the blink timer and component
 * streams. The tests build their own memories and share no state but the sandboxed settings setup.
 * For streams, a small memory with a one-number document is saved through MAPI_saveIStream into a
 * byte buffer and loaded back from it, which shows the bridge between component streams and data
 * streams.
 */
#include "platform/com/IStream.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/memapi/StdIMemAPI.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QObject>
#include <QStandardPaths>
#include <QString>
#include <QTimer>

#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <thread>

namespace {

// The table position of a virtual member function (Itanium C++ ABI: the
// pointer holds 1 + the byte offset in the table).
template <typename M> std::size_t slotOf(M member)
{
    // A member pointer here is two words, the table entry and an adjustment of this; another size
    // would make the copy below read the wrong bytes.
    static_assert(sizeof(M) == 2 * sizeof(std::uintptr_t));
    std::uintptr_t raw[2];
    // The language has no cast from a member pointer to an integer, so the bytes are copied.
    std::memcpy(raw, &member, sizeof raw);
    // With 8-byte pointers, the operation at position 3 lies at offset 24 and is stored as 25: (25
    // - 1) / 8 = 3. The formula holds for virtual functions only; a non-virtual one stores its
    // address instead.
    return (raw[0] - 1) / sizeof(void*);
}

// The expected position is written as a literal, not computed, so that a reordering of the
// interface cannot move both sides together.
struct SlotRow {
    const char* name;
    std::size_t position;
    std::size_t expected;
};

// Creates no application, unlike MemoryFixture; the blink timer test needs to begin without one.
// Test mode sends the standard paths to separate test locations.
class MemoryInterface : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
    SettingsSandbox m_settings;
};

} // namespace

// Callers built against the interface reach an operation by its position, so a virtual inserted or
// moved in the middle breaks them without a compile error. For example, one added before MAPI_lock
// would shift it from 45 to 46, and every later row would fail with it. A new operation also has
// to leave the destructor and StdIMemAPI's first own position where the last check expects them.
TEST_F(MemoryInterface, OperationsKeepTheirTablePositions)
{
    const SlotRow rows[] = {
        {"QueryInterface", slotOf(&IMemAPI::QueryInterface), 0},
        {"AddRef", slotOf(&IMemAPI::AddRef), 1},
        {"Release", slotOf(&IMemAPI::Release), 2},
        {"MAPI_stringList", slotOf(&IMemAPI::MAPI_stringList), 3},
        {"MAPI_translateErrorCode", slotOf(&IMemAPI::MAPI_translateErrorCode), 4},
        {"MAPI_forceRecursiveUpdate", slotOf(&IMemAPI::MAPI_forceRecursiveUpdate), 5},
        {"MAPI_associateEditor", slotOf(&IMemAPI::MAPI_associateEditor), 6},
        {"MAPI_getAssociatedEditor", slotOf(&IMemAPI::MAPI_getAssociatedEditor), 7},
        {"MAPI_registerWindowControl", slotOf(&IMemAPI::MAPI_registerWindowControl), 8},
        {"MAPI_sendWindowControl", slotOf(&IMemAPI::MAPI_sendWindowControl), 9},
        {"MAPI_undoRedo", slotOf(&IMemAPI::MAPI_undoRedo), 10},
        {"MAPI_addUndoSnapshot", slotOf(&IMemAPI::MAPI_addUndoSnapshot), 11},
        {"MAPI_addUndoBuffer", slotOf(&IMemAPI::MAPI_addUndoBuffer), 12},
        {"MAPI_clearUndoRedo", slotOf(&IMemAPI::MAPI_clearUndoRedo), 13},
        {"MAPI_startTotalRecall", slotOf(&IMemAPI::MAPI_startTotalRecall), 14},
        {"MAPI_totalRecallSettings", slotOf(&IMemAPI::MAPI_totalRecallSettings), 15},
        {"MAPI_abortTotalRecall", slotOf(&IMemAPI::MAPI_abortTotalRecall), 16},
        {"MAPI_ignoreIntermediateChanges", slotOf(&IMemAPI::MAPI_ignoreIntermediateChanges), 17},
        {"MAPI_setIgnoreIntermediateChanges", slotOf(&IMemAPI::MAPI_setIgnoreIntermediateChanges), 18},
        {"MAPI_closingDown", slotOf(&IMemAPI::MAPI_closingDown), 19},
        {"MAPI_qself", slotOf(&IMemAPI::MAPI_qself), 20},
        {"MAPI_online", slotOf(&IMemAPI::MAPI_online), 21},
        {"MAPI_setOnline", slotOf(&IMemAPI::MAPI_setOnline), 22},
        {"MAPI_pairCopy", slotOf(&IMemAPI::MAPI_pairCopy), 23},
        {"MAPI_pairBreak", slotOf(&IMemAPI::MAPI_pairBreak), 24},
        {"MAPI_getNumElements", slotOf(&IMemAPI::MAPI_getNumElements), 25},
        {"MAPI_getNumParams", slotOf(&IMemAPI::MAPI_getNumParams), 26},
        {"MAPI_getNumChannels", slotOf(&IMemAPI::MAPI_getNumChannels), 27},
        {"MAPI_getLibData", slotOf(&IMemAPI::MAPI_getLibData), 28},
        {"MAPI_setLibData", slotOf(&IMemAPI::MAPI_setLibData), 29},
        {"MAPI_getLibInfo", slotOf(&IMemAPI::MAPI_getLibInfo), 30},
        {"MAPI_registerObserver", slotOf(&IMemAPI::MAPI_registerObserver), 31},
        {"MAPI_unregisterObserver", slotOf(&IMemAPI::MAPI_unregisterObserver), 32},
        {"MAPI_findObserver", slotOf(&IMemAPI::MAPI_findObserver), 33},
        {"MAPI_getIndParamDefault", slotOf(&IMemAPI::MAPI_getIndParamDefault), 34},
        {"MAPI_getIndParamMin", slotOf(&IMemAPI::MAPI_getIndParamMin), 35},
        {"MAPI_getIndParamMax", slotOf(&IMemAPI::MAPI_getIndParamMax), 36},
        {"MAPI_getIndParam", slotOf(&IMemAPI::MAPI_getIndParam), 37},
        {"MAPI_setIndParam", slotOf(&IMemAPI::MAPI_setIndParam), 38},
        {"MAPI_dirtyAllFlags", slotOf(&IMemAPI::MAPI_dirtyAllFlags), 39},
        {"MAPI_lcdFlags", slotOf(&IMemAPI::MAPI_lcdFlags), 40},
        {"MAPI_smFlags", slotOf(&IMemAPI::MAPI_smFlags), 41},
        {"MAPI_parse", slotOf(&IMemAPI::MAPI_parse), 42},
        {"MAPI_assignServerChannel", slotOf(&IMemAPI::MAPI_assignServerChannel), 43},
        {"MAPI_assignServer", slotOf(&IMemAPI::MAPI_assignServer), 44},
        {"MAPI_lock", slotOf(&IMemAPI::MAPI_lock), 45},
        {"MAPI_tryLock", slotOf(&IMemAPI::MAPI_tryLock), 46},
        {"MAPI_suspendNotifications", slotOf(&IMemAPI::MAPI_suspendNotifications), 47},
        {"MAPI_setIncomingMidiMsgParamChangeHandle", slotOf(&IMemAPI::MAPI_setIncomingMidiMsgParamChangeHandle), 48},
        {"MAPI_memApiTaskObject", slotOf(&IMemAPI::MAPI_memApiTaskObject), 49},
        {"MAPI_blocked", slotOf(&IMemAPI::MAPI_blocked), 50},
        {"MAPI_sendMIDI", slotOf(&IMemAPI::MAPI_sendMIDI), 51},
        {"MAPI_readMIDI", slotOf(&IMemAPI::MAPI_readMIDI), 52},
        {"MAPI_setMIDIProxy", slotOf(&IMemAPI::MAPI_setMIDIProxy), 53},
        {"MAPI_setWorkspace", slotOf(&IMemAPI::MAPI_setWorkspace), 54},
        {"MAPI_workspace", slotOf(&IMemAPI::MAPI_workspace), 55},
        {"MAPI_getMIDIProxy", slotOf(&IMemAPI::MAPI_getMIDIProxy), 56},
        {"MAPI_midiProxyCount", slotOf(&IMemAPI::MAPI_midiProxyCount), 57},
        {"MAPI_cs", slotOf(&IMemAPI::MAPI_cs), 58},
        {"MAPI_prefs", slotOf(&IMemAPI::MAPI_prefs), 59},
        {"MAPI_getIndParamDirectMemAPI", slotOf(&IMemAPI::MAPI_getIndParamDirectMemAPI), 60},
        {"MAPI_getElementDirty", slotOf(&IMemAPI::MAPI_getElementDirty), 61},
        {"MAPI_getIndParamDirty", slotOf(&IMemAPI::MAPI_getIndParamDirty), 62},
        {"MAPI_getIndFloatParam", slotOf(&IMemAPI::MAPI_getIndFloatParam), 63},
        {"MAPI_getDisplayStringForValue", slotOf(&IMemAPI::MAPI_getDisplayStringForValue), 64},
        {"MAPI_frequency", slotOf(&IMemAPI::MAPI_frequency), 65},
        {"MAPI_faderConvertLinearToNonLinear", slotOf(&IMemAPI::MAPI_faderConvertLinearToNonLinear), 66},
        {"MAPI_faderConvertNonLinearToLinear", slotOf(&IMemAPI::MAPI_faderConvertNonLinearToLinear), 67},
        {"MAPI_xtndInterface", slotOf(&IMemAPI::MAPI_xtndInterface), 68},
        {"MAPI_translateSymbolicNames", slotOf(&IMemAPI::MAPI_translateSymbolicNames), 69},
        {"MAPI_maxAllChannels", slotOf(&IMemAPI::MAPI_maxAllChannels), 70},
        {"MAPI_blinkingTimer", slotOf(&IMemAPI::MAPI_blinkingTimer), 71},
        {"MAPI_postParamChangeMIDImsg", slotOf(&IMemAPI::MAPI_postParamChangeMIDImsg), 72},
        {"MAPI_identicalElements", slotOf(&IMemAPI::MAPI_identicalElements), 73},
        {"MAPI_signalSlot", slotOf(&IMemAPI::MAPI_signalSlot), 74},
        {"MAPI_slotSignal", slotOf(&IMemAPI::MAPI_slotSignal), 75},
        {"MAPI_serviceFrequentTasks", slotOf(&IMemAPI::MAPI_serviceFrequentTasks), 76},
        {"MAPI_MPNotify", slotOf(&IMemAPI::MAPI_MPNotify), 77},
        {"MAPI_saveDataStream", slotOf(&IMemAPI::MAPI_saveDataStream), 78},
        {"MAPI_loadDataStream", slotOf(&IMemAPI::MAPI_loadDataStream), 79},
        {"MAPI_getIndParamEditState", slotOf(&IMemAPI::MAPI_getIndParamEditState), 80},
        {"MAPI_saveIStream", slotOf(&IMemAPI::MAPI_saveIStream), 81},
        {"MAPI_loadIStream", slotOf(&IMemAPI::MAPI_loadIStream), 82},
        {"MAPI_receiveMIDI", slotOf(&IMemAPI::MAPI_receiveMIDI), 83},
        {"MAPI_applyMidiPorts", slotOf(&IMemAPI::MAPI_applyMidiPorts), 84},
        {"MAPI_getRV362FromInpatch", slotOf(&IMemAPI::MAPI_getRV362FromInpatch), 85},
        {"MAPI_setRV362FromInpatch", slotOf(&IMemAPI::MAPI_setRV362FromInpatch), 86},
        {"MAPI_reqMeterData", slotOf(&IMemAPI::MAPI_reqMeterData), 87},
        {"MAPI_meterTable", slotOf(&IMemAPI::MAPI_meterTable), 88},
        {"MAPI_reqTimeCodeCounter", slotOf(&IMemAPI::MAPI_reqTimeCodeCounter), 89},
        {"MAPI_fsNotifier", slotOf(&IMemAPI::MAPI_fsNotifier), 90},
        {"MAPI_showInformation", slotOf(&IMemAPI::MAPI_showInformation), 91},
        {"MAPI_hideInformation", slotOf(&IMemAPI::MAPI_hideInformation), 92},
        {"MAPI_knobGuide", slotOf(&IMemAPI::MAPI_knobGuide), 93},
        {"MAPI_knobMouseControl", slotOf(&IMemAPI::MAPI_knobMouseControl), 94},
        {"MAPI_sliderMouseControl", slotOf(&IMemAPI::MAPI_sliderMouseControl), 95},
        {"MAPI_incDecAction", slotOf(&IMemAPI::MAPI_incDecAction), 96},
    };
    // Keeps a row from being dropped unnoticed: positions 0 to 96 make 97 rows.
    static_assert(std::size(rows) == 97, "rows 0-96");
    for (const SlotRow& row : rows)
        EXPECT_EQ(row.position, row.expected) << row.name;
    // The destructor takes two places on this ABI, so the standard memory's
    // own first operation follows at 99.
    EXPECT_EQ(slotOf(&StdIMemAPI::MAPI_suspended), 99u);
}

TEST_F(MemoryInterface, QueryInterfaceAnswersTheMemoryOrNothing)
{
    // On the heap because the last Release deletes the object; a local one would be destroyed
    // twice.
    auto* memory = new StdIMemAPI;
    // Starts as a non-null dummy, so the comparison below passes only if the call really wrote its
    // answer. It is never dereferenced.
    void* face = reinterpret_cast<void*>(1);
    ASSERT_EQ(memory->QueryInterface(IID_IMemAPI, &face), S_OK);
    EXPECT_EQ(face, static_cast<IMemAPI*>(memory));
    ASSERT_EQ(memory->QueryInterface(IID_IUnknown, &face), S_OK);
    // The count goes from 1 at creation to 3 through the two successful queries, and to 4 here.
    EXPECT_EQ(memory->AddRef(), 4u) << "creator + two answers + this";

    const GUID other = {0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
    // face still holds the previous answer at this point, so the null check that follows shows
    // that a refused query clears it.
    EXPECT_EQ(memory->QueryInterface(other, &face), E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(memory->QueryInterface(IID_IMemAPI, nullptr), E_POINTER);

    // Going from 4 to 3 also shows that the two refused queries added no reference. Each of the
    // four references is given back once, and memory must not be used after the fourth.
    EXPECT_EQ(memory->Release(), 3u);
    EXPECT_EQ(memory->Release(), 2u);
    EXPECT_EQ(memory->Release(), 1u);
    EXPECT_EQ(memory->Release(), 0u) << "the last release deletes (the leak check sees it)";
}

// The argument selects the operation: false only asks, answering E_FAIL until the memory is marked
// and 0 afterwards; true sets the mark.
TEST_F(MemoryInterface, ClosingDownIsAskedWithFalseAndMarkedWithTrue)
{
    StdIMemAPI memory;
    EXPECT_EQ(memory.MAPI_closingDown(false), E_FAIL);
    EXPECT_EQ(memory.MAPI_closingDown(true), 0);
    EXPECT_EQ(memory.MAPI_closingDown(false), 0);
}

TEST_F(MemoryInterface, TheLockIsRecursiveAndOnlyItsHolderReleasesIt)
{
    StdIMemAPI memory;
    // Runs one lock operation on a new thread and returns its answer. The join makes the thread's
    // write to answer visible before it is read, and lets the steps of the test follow one another
    // strictly.
    auto otherThread = [&memory](bool tryLock) {
        std::int32_t answer = 0;
        std::thread([&] {
            answer = tryLock ? memory.MAPI_tryLock() : memory.MAPI_lock(false);
            // A successful try must be undone on the same thread, since only the holder can
            // release it; otherwise the lock would stay with a thread that has ended.
            if (tryLock && answer == 0)
                memory.MAPI_lock(false);
        }).join();
        return answer;
    };

    ASSERT_EQ(memory.MAPI_lock(true), 0);
    // Takes the depth to 2, so it needs two releases: after the first the other thread still
    // fails, after the second it gets the lock.
    ASSERT_EQ(memory.MAPI_tryLock(), 0) << "the holder takes it again";
    EXPECT_EQ(otherThread(true), E_FAIL) << "held: another thread's try fails";
    EXPECT_EQ(otherThread(false), E_FAIL) << "a foreign unlock is refused";
    EXPECT_EQ(memory.MAPI_lock(false), 0);
    EXPECT_EQ(otherThread(true), E_FAIL) << "still held once";
    EXPECT_EQ(memory.MAPI_lock(false), 0);
    // A release too many is refused and must not upset the count, which the other thread's
    // successful try then confirms.
    EXPECT_EQ(memory.MAPI_lock(false), E_FAIL) << "no longer held";
    EXPECT_EQ(otherThread(true), 0);
}

TEST_F(MemoryInterface, ErrorCodesGetTexts)
{
    StdIMemAPI memory;
    struct Case {
        std::int32_t code;
        const char* text;
    };
    // The first three codes have texts of their own; the others fall back to the number as eight
    // upper-case hexadecimal digits, so 42 (0x2A) is padded to 0x0000002A. The cast is needed
    // because 0x800704C7 exceeds the signed 32-bit range; it becomes negative, yet is printed as
    // its unsigned bits.
    const Case cases[] = {
        {E_FAIL, "The operation failed."},
        {E_ABORT, "The operation was cancelled."},
        {E_INVALIDARG, "One or more arguments are invalid."},
        {static_cast<std::int32_t>(0x800704C7u), "Error 0x800704C7"},
        {42, "Error 0x0000002A"},
    };
    for (const Case& c : cases) {
        QString text;
        EXPECT_EQ(memory.MAPI_translateErrorCode(c.code, &text), 0);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << std::hex << c.code;
    }
    EXPECT_EQ(memory.MAPI_translateErrorCode(E_FAIL, nullptr), E_POINTER);
}

TEST_F(MemoryInterface, WidgetPreferencesComeFromThePreferenceService)
{
    StdIMemAPI memory;
    IPrefsQuery* prefs = memory.MAPI_prefs();
    ASSERT_NE(prefs, nullptr);
    // The numbers are preference keys: 520 decides MAPI_knobGuide and 517 is passed on by
    // MAPI_knobMouseControl.
    prefs->setValue(520, 1);
    prefs->setValue(517, 0);
    prefs->setValue(518, 0);
    prefs->setValue(540, 0);
    EXPECT_TRUE(memory.MAPI_knobGuide());
    EXPECT_EQ(memory.MAPI_knobMouseControl(), 0);

    // Changes the values after they were read once, so an answer remembered from the first round
    // would fail: the guide goes from true to false and the knob control from 0 to 2.
    prefs->setValue(520, 0);
    prefs->setValue(517, 2);
    prefs->setValue(518, IMemAPI::Relative);
    prefs->setValue(540, 3);
    EXPECT_FALSE(memory.MAPI_knobGuide());
    EXPECT_EQ(memory.MAPI_knobMouseControl(), 2);
    EXPECT_EQ(memory.MAPI_sliderMouseControl(), 3);
    EXPECT_EQ(memory.MAPI_incDecAction(), 3);
}

namespace {

// Stands in for the object that callers connect to through the memory. Both this class and
// Receiver need the generated .moc included at the end of the file, because Q_OBJECT is used in a
// source file.
class Facade : public QObject {
    Q_OBJECT
signals:
    void bulkEnd(bool ok);
};

class Receiver : public QObject {
    Q_OBJECT
public slots:
    // Records the argument as well as the call, so the test sees that the signal's value came
    // through and not just that something fired.
    void slotBulkEnd(bool ok)
    {
        ++calls;
        last = ok;
    }

public:
    int calls = 0;
    bool last = false;
};

} // namespace

TEST_F(MemoryInterface, SignalSlotConnectsAndDisconnectsTheFacadesSignals)
{
    StdIMemAPI memory;
    Facade facade;
    Receiver receiver;
    // The leading 2 and 1 are what Qt's SIGNAL and SLOT macros put before a signature. The blanks
    // inside the parentheses are tolerated, as Qt normalises signatures when connecting.
    EXPECT_EQ(memory.MAPI_signalSlot("2bulkEnd( bool )", &receiver, "1slotBulkEnd( bool )", true), E_FAIL)
        << "no facade yet";
    memory.setQSelf(&facade);
    ASSERT_EQ(memory.MAPI_qself(), &facade);

    ASSERT_EQ(memory.MAPI_signalSlot("2bulkEnd( bool )", &receiver, "1slotBulkEnd( bool )", true), 0);
    emit facade.bulkEnd(true);
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_TRUE(receiver.last);

    // The last argument chooses between connecting (true) and disconnecting (false); the same
    // signatures name the connection to remove.
    ASSERT_EQ(memory.MAPI_signalSlot("2bulkEnd( bool )", &receiver, "1slotBulkEnd( bool )", false), 0);
    emit facade.bulkEnd(false);
    // Still 1 after the second emit, so the connection is really gone.
    EXPECT_EQ(receiver.calls, 1);

    // An unknown signal and a null receiver are both reported as E_FAIL to the caller.
    EXPECT_EQ(memory.MAPI_signalSlot("2noSuchSignal()", &receiver, "1slotBulkEnd(bool)", true), E_FAIL);
    EXPECT_EQ(memory.MAPI_signalSlot("2bulkEnd(bool)", nullptr, "1slotBulkEnd(bool)", true), E_FAIL);
}

TEST_F(MemoryInterface, BlinkTimerExistsOnlyWithAnApplication)
{
    StdIMemAPI memory;
    std::int32_t err = 0;
    bool phase = true;
    // Both out values start as the opposite of failure or as a set flag, so E_FAIL must have been
    // written by the call. The failed attempt is not remembered: the same memory delivers a timer
    // once the application exists.
    EXPECT_EQ(memory.MAPI_blinkingTimer(&phase, &err), nullptr);
    EXPECT_EQ(err, E_FAIL);

    int argc = 1;
    char name[] = "memapi_tests";
    char* argv[] = {name, nullptr};
    // Declared after memory, so it is destroyed first and the memory outlives the application
    // here. argc and argv must outlive it in turn, as it keeps references to them.
    QCoreApplication app(argc, argv);
    QTimer* timer = memory.MAPI_blinkingTimer(&phase, &err);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_TRUE(timer->isActive());
    // Both out pointers may be null, and a repeated call returns the existing timer, not a second
    // one.
    EXPECT_EQ(memory.MAPI_blinkingTimer(nullptr, nullptr), timer) << "one timer for every button";
}

namespace {

// An in-memory component stream.
class ByteStream final : public IStream {
public:
    HRESULT QueryInterface(const GUID&, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // No count is kept, because the stream is a local variable of the test and its scope ends its
    // life, not a Release.
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    HRESULT Read(void* data, std::uint32_t size, std::uint32_t* read) override
    {
        // Cuts the request to what is left. With 4 bytes stored, a read of 4 answers S_OK; the
        // next gets n = 0, copies nothing and answers S_FALSE, which is how the end of the stream
        // shows.
        const auto n = static_cast<std::uint32_t>(std::min<qsizetype>(size, bytes.size() - position));
        std::memcpy(data, bytes.constData() + position, n);
        position += n;
        if (read != nullptr)
            *read = n;
        return n == size ? S_OK : S_FALSE;
    }
    HRESULT Write(const void* data, std::uint32_t size, std::uint32_t* written) override
    {
        // Appends at the end whatever the read position is, so a stream just written can be read
        // from its start without a Seek.
        bytes.append(static_cast<const char*>(data), size);
        if (written != nullptr)
            *written = size;
        return S_OK;
    }
    // Refused, so saving and loading in this test have to work strictly front to back.
    HRESULT Seek(std::int64_t, SeekOrigin, std::uint64_t*) override { return E_NOTIMPL; }

    QByteArray bytes;
    qsizetype position = 0;
};

// A memory whose document is one number.
class NumberMemory final : public StdIMemAPI {
public:
    // Overrides just the data stream pair; the test then calls the inherited component stream
    // operations, which have to end up here.
    std::int32_t MAPI_saveDataStream(QDataStream& out) override
    {
        out << number;
        return 0;
    }
    std::int32_t MAPI_loadDataStream(QDataStream* in) override
    {
        *in >> number;
        // Reading past the end leaves the stream's status other than Ok, and that is the only sign
        // of failure, as the extraction itself reports nothing.
        return in->status() == QDataStream::Ok ? 0 : E_FAIL;
    }
    qint32 number = 0;
};

} // namespace

TEST_F(MemoryInterface, ComponentStreamsCarryTheDataStreams)
{
    NumberMemory source;
    source.number = 0x01020304;
    ByteStream stream;
    ASSERT_EQ(source.MAPI_saveIStream(&stream), 0);
    // The number's four bytes, high byte first as QDataStream writes by default, and nothing else:
    // no length or header is added around the document.
    EXPECT_EQ(stream.bytes, QByteArray("\x01\x02\x03\x04", 4));

    NumberMemory target;
    // Uses up all four bytes, so the second load below finds an empty stream and must fail instead
    // of succeeding with old data.
    ASSERT_EQ(target.MAPI_loadIStream(&stream), 0);
    EXPECT_EQ(target.number, 0x01020304);
    EXPECT_EQ(target.MAPI_loadIStream(&stream), E_FAIL) << "nothing left to read";
    EXPECT_EQ(target.MAPI_saveIStream(nullptr), E_POINTER);
}

#include "MemoryInterfaceTest.moc"
