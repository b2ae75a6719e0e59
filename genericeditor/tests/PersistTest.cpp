// The persist stream: a document saved by one component loads into another
// byte for byte with the main window's state; a damaged stream is refused
// before anything changes.

#include "genericeditor/ClientIStream.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/CompIPropertyPage.h"
#include "genericeditor/GenericEditorPluginInterface.h"
#include "genericeditor/tests/HostFixture.h"
#include "platform/com/IPersistStream.h"
#include "platform/memapi/IClientServices.h"
#include "platform/memapi/IMemAPI.h"

#include <QBuffer>
#include <QDataStream>
#include <QVariant>
#include <QWidget>
#include <QtEndian>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace HostTesting;

// A parameter the document keeps (the system's master tune).
constexpr std::int16_t kBlock = 2;
constexpr std::int16_t kParam = 1;

// Returns the bytes one component writes. The result of Save is checked here with an EXPECT, so a
// failed save marks the test but still returns whatever was written.
QByteArray save(CompIMPInitialise& component)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The stream starts with one reference, which the Release below gives back. The buffer is a
    // local, so the stream has to be let go before this function returns.
    auto* stream = new ClientIStream();
    stream->attach(&buffer);
    const HRESULT saved = component.persistStream()->Save(stream, 1);
    stream->Release();
    EXPECT_EQ(saved, S_OK);
    return bytes;
}

// Hands the result back unchecked, because callers expect success from good bytes and E_FAIL from
// damaged ones.
HRESULT load(CompIMPInitialise& component, const QByteArray& bytes)
{
    // QBuffer needs a byte array it may modify, so it gets a copy of the const argument.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    auto* stream = new ClientIStream();
    stream->attach(&buffer);
    const HRESULT loaded = component.persistStream()->Load(stream);
    stream->Release();
    return loaded;
}

class Persist : public HostFixture {};

TEST_F(Persist, SaveThenLoadRestoresTheDocumentAndTheWindowState)
{
    CompIMPInitialise& first = make();
    IMemAPI* memory = first.memAPI();
    // Picks a value that differs from the current one: 1000 becomes 1001, anything else becomes
    // 1000. Without a real change, the load below could not be told from a component that kept its
    // defaults.
    const int tune = memory->MAPI_getIndParam(kBlock, kParam, 0) == 1000 ? 1001 : 1000;
    ASSERT_EQ(
        memory->MAPI_setIndParam(kBlock, kParam, 0, tune, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify),
        0);
    // The window's state as it would be after a session.
    QWidget* window = nullptr;
    ASSERT_EQ(first.clientServices()->findExtensionWindow(kEditorId, 1, &window), 0);
    // The test window keeps a state only when it is 92 bytes long, and it starts out filled with
    // 0x41 for id 1. The value 0x5a therefore shows that this state, and not the initial one, went
    // through the stream.
    const QByteArray windowState(92, '\x5a');
    const QVariant given(windowState);
    dynamic_cast<IEditorExtensions*>(window)->restoreState(&given);
    const QByteArray saved = save(first);
    ASSERT_FALSE(saved.isEmpty());

    // The second component is built by hand, with its memory made before it is connected. The
    // assertion on the tune then proves that it does not hold the saved value before the load.
    auto second = std::make_unique<CompIMPInitialise>();
    ASSERT_EQ(second->createMemAPI(), 0);
    ASSERT_EQ(second->VST_MPConnect(), 0);
    ASSERT_NE(second->memAPI()->MAPI_getIndParam(kBlock, kParam, 0), tune);
    // The restoreState call on the first window wrote the same journal line that is looked for
    // below. Clearing here makes sure the line found comes from the load.
    TestJournal::clear();
    ASSERT_GE(load(*second, saved), 0);
    EXPECT_EQ(second->memAPI()->MAPI_getIndParam(kBlock, kParam, 0), tune);
    EXPECT_EQ(second->ui()->state(0).toByteArray(), windowState);
    EXPECT_TRUE(journalHas("restoreState editor 1 92"));
    // The state went through byte for byte.
    const QByteArray again = save(*second);
    // The saved form is big-endian: magic at 0, version at 4, state length at 8, the state from
    // 12, then the document's length and the document. The comparison starts at 8 and so takes in
    // the length word and the state, but not the document.
    const quint32 stateLength = qFromBigEndian<quint32>(saved.constData() + 8);
    EXPECT_EQ(again.mid(8, 4 + stateLength), saved.mid(8, 4 + stateLength));
}

TEST_F(Persist, ADamagedStreamIsRefusedAndChangesNothing)
{
    CompIMPInitialise& target = make();
    IMemAPI* memory = target.memAPI();
    const auto tuneTo = [memory](int value) {
        return memory->MAPI_setIndParam(kBlock, kParam, 0, value, memory->MAPI_dirtyAllFlags(nullptr),
                                        IMemAPI::ePostNotify);
    };
    // A good stream of another document to damage, then the document the
    // damaged streams must leave alone.
    ASSERT_EQ(tuneTo(1001), 0);
    // The good stream carries 1001 while the target goes back to 1000 afterwards, so a damaged
    // copy that was partly applied would show in the parameter.
    const QByteArray good = save(target);
    ASSERT_EQ(tuneTo(1000), 0);
    // Set after the save, so the target's state differs from the one in the stream and an
    // overwritten state can be noticed.
    target.ui()->setState(1, QStringLiteral("kept"));
    const QByteArray stateBefore = target.ui()->stateBytes();

    // Takes the array by value, so each case changes its own copy and the good stream stays whole.
    const auto setWord = [](QByteArray bytes, qsizetype at, quint32 value) {
        qToBigEndian(value, bytes.data() + at);
        return bytes;
    };
    const quint32 stateLength = qFromBigEndian<quint32>(good.constData() + 8);
    // Offset of the document's length word. With a state of 100 bytes it is 112, and the document
    // itself starts at 116.
    const qsizetype documentAt = 12 + stateLength;
    // A frame of the saved form around a state and a document.
    const auto frame = [&good](const QByteArray& state, const QByteArray& document) {
        QByteArray bytes = good.left(8);
        QByteArray length(4, '\0');
        qToBigEndian(static_cast<quint32>(state.size()), length.data());
        bytes += length + state;
        qToBigEndian(static_cast<quint32>(document.size()), length.data());
        return bytes + length + document;
    };
    // Proves that the helper rebuilds the good stream exactly. The cases made with it then differ
    // from a valid stream just in the part that was swapped, not in their framing.
    ASSERT_EQ(frame(good.mid(12, stateLength), good.mid(documentAt + 4)), good);
    const quint32 documentLength = qFromBigEndian<quint32>(good.constData() + documentAt);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The first cases break the framing: cuts, wrong words, and lengths off by one in either
    // direction. Those built with frame() have correct lengths, so the contents themselves must be
    // refused; five bytes, for instance, hold no more than the type and null flag of one value.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"magic only", good.left(4)},
        {"cut in the state", good.left(14)},
        {"cut in the document", good.left(good.size() - 1)},
        {"wrong magic", setWord(good, 0, 0x12345678)},
        {"wrong version", setWord(good, 4, 2)},
        {"state longer than the stream", setWord(good, 8, 0x7ffffff0)},
        {"document longer than the stream", setWord(good, documentAt, documentLength + 1)},
        {"document shorter than the stream", setWord(good, documentAt, documentLength - 1)},
        {"a byte after the document", good + QByteArray(1, '\0')},
        {"state that is not four values", frame(good.mid(12, 5), good.mid(documentAt + 4))},
        {"state with bytes after its values", frame(good.mid(12, stateLength) + "x", good.mid(documentAt + 4))},
        {"zeros after byte 200", good.left(200) + QByteArray(good.size() - 200, '\0')},
        {"a document of zeros", frame(good.mid(12, stateLength), QByteArray(documentLength, '\0'))},
    };
    // The cases share one target, so each has to leave it untouched for the next. E_FAIL alone is
    // not enough: the parameter and the state bytes are compared too.
    for (const Case& each : cases) {
        EXPECT_EQ(load(target, each.bytes), E_FAIL) << each.name;
        EXPECT_EQ(memory->MAPI_getIndParam(kBlock, kParam, 0), 1000) << each.name;
        EXPECT_EQ(target.ui()->stateBytes(), stateBefore) << each.name;
    }
    // The undamaged stream loads.
    EXPECT_GE(load(target, good), 0);
    EXPECT_EQ(memory->MAPI_getIndParam(kBlock, kParam, 0), 1001);
    EXPECT_EQ(target.persistStream()->Load(nullptr), E_FAIL);
    EXPECT_EQ(target.persistStream()->Save(nullptr, 1), E_FAIL);
}

// The window state comes from outside with the host's project: only the
// kinds a window state is written as are read, and a block or a text
// claiming more bytes than there are is refused.
TEST(WindowState, OnlyPlainValuesAreReadFromOutsideBytes)
{
    // Writes the values one after another with no count in front. The fixed stream version keeps
    // the bytes the same whichever Qt 6 library runs the test.
    const auto stateOf = [](const std::vector<QVariant>& values) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        for (const QVariant& value : values)
            out << value;
        return bytes;
    };
    const QByteArray block(40, 'x');
    // One value of each accepted kind: a block, a text, a number and an empty value, which must
    // come back invalid.
    const QByteArray plain = stateOf({QVariant(block), QVariant(QStringLiteral("text")), QVariant(7), QVariant()});
    QVariant values[CompUIServer::kStateValues];
    ASSERT_TRUE(CompUIServer::parseState(plain, values));
    EXPECT_EQ(values[0].toByteArray(), block);
    EXPECT_EQ(values[1].toString(), QStringLiteral("text"));
    EXPECT_EQ(values[2].toInt(), 7);
    EXPECT_FALSE(values[3].isValid());

    // A claimed length past the end: the block's length word follows its
    // type (4 bytes) and null flag (1 byte).
    QByteArray claiming = plain;
    // An ordinary length just under 2 GB, not the 0xFFFFFFFF that marks a null array, while the
    // block really has 40 bytes.
    qToBigEndian<quint32>(0x7FFFFFF0u, claiming.data() + 5);
    const struct {
        const char* what;
        QByteArray bytes;
    } refused[] = {
        {"a list of numbers", stateOf({QVariant::fromValue(QList<int>{1, 2, 3}), QVariant(), QVariant(), QVariant()})},
        {"a list of values", stateOf({QVariant(QVariantList{1, 2}), QVariant(), QVariant(), QVariant()})},
        {"a block claiming 2 GB", claiming},
        {"three values", stateOf({QVariant(1), QVariant(2), QVariant(3)})},
    };
    for (const auto& c : refused) {
        // The output starts out filled, so a refusal can be seen to leave its first slot as it
        // was.
        QVariant kept[CompUIServer::kStateValues] = {QVariant(1), QVariant(2), QVariant(3), QVariant(4)};
        EXPECT_FALSE(CompUIServer::parseState(c.bytes, kept)) << c.what;
        EXPECT_EQ(kept[0].toInt(), 1) << c.what;
    }
}

TEST(ClientStream, ReadsWritesAndSeeksItsDevice)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    auto* stream = new ClientIStream();
    std::uint32_t count = 0;
    EXPECT_EQ(stream->Write("x", 1, &count), E_FAIL) << "no device";
    stream->attach(&buffer);
    // The device is opened after it was attached, so the stream has to use its state at the time
    // of each call.
    buffer.open(QIODevice::ReadWrite);
    EXPECT_EQ(stream->Write("abcdef", 6, &count), S_OK);
    EXPECT_EQ(count, 6u);
    std::uint64_t position = 0;
    // Six bytes are written, so four back from the end is position 2.
    EXPECT_EQ(stream->Seek(-4, IStream::SeekEnd, &position), S_OK);
    EXPECT_EQ(position, 2u);
    char read[8] = {};
    // Eight bytes are asked for and four are left: a short read gives S_FALSE with the real count,
    // not an error.
    EXPECT_EQ(stream->Read(read, 8, &count), S_FALSE);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(std::string(read, 4), "cdef");
    EXPECT_EQ(stream->Seek(-1, IStream::SeekSet, &position), E_FAIL);
    void* face = nullptr;
    EXPECT_EQ(stream->QueryInterface(IID_IStream, &face), S_OK);
    EXPECT_EQ(face, static_cast<IStream*>(stream));
    // QueryInterface added a second reference, so the first Release leaves one and the second ends
    // the stream, which must not be used after it.
    EXPECT_EQ(stream->Release(), 1u);
    EXPECT_EQ(stream->Release(), 0u);
}

} // namespace
