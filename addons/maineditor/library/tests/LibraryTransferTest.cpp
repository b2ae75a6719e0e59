// Voice transfers of the voice library window: the payload it writes, the
// clipboard paste, the drop tests and the drag image.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/library/LibraryVoice.h"
#include "addons/maineditor/library/VoicePayload.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace {

using PageTesting::PageHarness;

class LibraryTransferTest : public PageHarness {
protected:
    LibraryVoice* openBankView()
    {
        window->voiceLibrary();
        settle();
        auto* library = qobject_cast<LibraryVoice*>(window->openLibrary());
        if (library != nullptr) {
            library->doBank();
            library->bankList()->allOpen();
        }
        return library;
    }
    static int index(const LibraryVoice& library, int bank, int number)
    {
        return static_cast<int>(library.bankRows().indexOf(LibraryVoice::VoiceRef{bank, number}));
    }
    QString name(int bank, int number)
    {
        QString text;
        memory->voiceName(static_cast<std::uint32_t>(bank), number, &text);
        return text;
    }
    static std::unique_ptr<QMimeData> mime(const QByteArray& bytes)
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(QString::fromLatin1(VoicePayload::MimeType), bytes);
        return data;
    }
    QByteArray payload(std::uint64_t source, int mode, int drum, const QList<std::pair<int, int>>& voices)
    {
        VoicePayload::VoicePayloadHeader header;
        header.sourceWindow = source;
        header.mode = static_cast<std::uint8_t>(mode);
        header.drum = drum;
        QList<VoicePayload::VoicePayloadRecord> records;
        for (const auto& [bank, number] : voices) {
            VoicePayload::VoicePayloadRecord record;
            record.bank = bank;
            record.number = number;
            memory->readVoice(&record.blockA, &record.blockB, bank, number);
            record.name = name(bank, number).toLatin1();
            records.append(record);
        }
        return VoicePayload::write(header, records);
    }
};

TEST_F(LibraryTransferTest, AWholeBankCopyHoldsOneRecordPerVoiceOfTheBank)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = openBankView();
    ASSERT_NE(library, nullptr);
    const int first = index(*library, 9, 0);
    ASSERT_GE(first, 0);
    library->bankList()->selectFolderOf(first);
    library->doCopy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const auto parsed = VoicePayload::parse(data->data(QString::fromLatin1(VoicePayload::MimeType)));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->header.mode, 1);
    EXPECT_EQ(parsed->header.sourceWindow, window->voiceSourceId());
    EXPECT_EQ(parsed->records.size(), library->bankList()->folderItemsOf(first).size());
    for (const auto& record : parsed->records)
        EXPECT_EQ(record.bank, 9);
}

TEST_F(LibraryTransferTest, PastingThreeVoicesOntoTheSecondToLastVoiceWritesTwo)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = openBankView();
    ASSERT_NE(library, nullptr);
    library->bankList()->selectItems({index(*library, 9, 0), index(*library, 9, 1), index(*library, 9, 2)});
    library->doCopy();
    const QList<int> bank10 = library->bankList()->folderItemsOf(index(*library, 10, 0));
    ASSERT_GE(bank10.size(), 3);
    const int secondToLast = bank10[bank10.size() - 2];
    const auto lastRef = library->bankRows()[bank10.last()];
    const auto beforeRef = library->bankRows()[bank10[bank10.size() - 3]];
    const QString untouched = name(beforeRef.bank, beforeRef.number);
    library->bankList()->showItem(secondToLast);
    ASSERT_TRUE(library->canPaste());
    library->doPaste();
    const auto target = library->bankRows()[secondToLast];
    EXPECT_EQ(name(target.bank, target.number), name(9, 0));
    EXPECT_EQ(name(lastRef.bank, lastRef.number), name(9, 1));
    EXPECT_EQ(name(beforeRef.bank, beforeRef.number), untouched);
    EXPECT_EQ(library->bankList()->selectedItems(), (QList<int>{secondToLast, bank10.last()}));
}

TEST_F(LibraryTransferTest, DropTestsFollowDrumKindSearchAndOwnership)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = openBankView();
    ASSERT_NE(library, nullptr);
    const std::uint64_t own = window->voiceSourceId();
    const auto drum = mime(payload(own + 1, 0, 1, {{14, 0}}));
    for (const auto& [bank, accepted] :
         {std::pair{9, false}, {10, false}, {11, false}, {16, false}, {15, true}, {0, false}}) {
        const int target = index(*library, bank, 3);
        if (target < 0)
            continue;
        int action = 0;
        EXPECT_EQ(library->canDropOnItem(target, drum.get(), &action), accepted) << bank;
    }
    // With search text only one voice is accepted.
    const auto two = mime(payload(own + 1, 0, 0, {{0, 1}, {0, 2}}));
    const auto one = mime(payload(own + 1, 0, 0, {{0, 1}}));
    int action = 0;
    EXPECT_TRUE(library->canDropOnItem(index(*library, 10, 4), two.get(), &action));
    library->searchWord->QLineEdit::setText(QStringLiteral("o"));
    EXPECT_FALSE(library->canDropOnItem(index(*library, 10, 4), two.get(), &action));
    EXPECT_TRUE(library->canDropOnItem(index(*library, 10, 4), one.get(), &action));
    library->searchWord->QLineEdit::setText(QString());

    // A bank onto its own folder is refused in its own window, not elsewhere.
    const auto bank9 = mime(payload(own, 1, 0, {{9, 0}, {9, 1}}));
    EXPECT_FALSE(library->canDropOnFolder(index(*library, 9, 0), bank9.get(), &action));
    EXPECT_TRUE(library->canDropOnFolder(index(*library, 10, 0), bank9.get(), &action));
    EXPECT_EQ(action, Qt::CopyAction);

    // A payload carrying this window's id but not made by its own drag is
    // copied, never moved.
    const auto forged = mime(payload(own, 0, 0, {{9, 0}, {9, 1}}));
    action = 0;
    EXPECT_TRUE(library->canDropOnItem(index(*library, 9, 5), forged.get(), &action));
    EXPECT_EQ(action, Qt::CopyAction);
}

TEST_F(LibraryTransferTest, ARecordWithoutContentFromAnotherWindowLeavesTheTargetAlone)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = openBankView();
    ASSERT_NE(library, nullptr);
    VoicePayload::VoicePayloadHeader header;
    header.sourceWindow = window->voiceSourceId() + 7;
    VoicePayload::VoicePayloadRecord empty;
    empty.bank = 9;
    empty.number = 0;
    empty.name = "1:Empty";
    const auto data = mime(VoicePayload::write(header, {empty}));
    const QString before = name(10, 2);
    library->pasteVoices(data.get(), index(*library, 10, 2), false);
    EXPECT_EQ(name(10, 2), before);
}

TEST(LibraryVoiceMove, MovedVoicesLandAtTheDropPointAndTheOthersClose)
{
    const QList<int> bank = {0, 1, 2, 3, 4, 5, 6, 7};
    struct MoveCase {
        QList<int> moved;
        int at;
        QList<int> order;
        int k;
    } const cases[] = {
        {{0, 1}, 5, {2, 3, 4, 0, 1, 5, 6, 7}, 3},
        {{6, 7}, 2, {0, 1, 6, 7, 2, 3, 4, 5}, 2},
        {{3}, 0, {3, 0, 1, 2, 4, 5, 6, 7}, 0},
        {{1, 4}, 7, {0, 2, 3, 5, 6, 1, 4, 7}, 5},
    };
    for (const MoveCase& c : cases) {
        int k = -1;
        EXPECT_EQ(LibraryVoice::moveOrder(bank, c.moved, c.at, &k), c.order) << c.at;
        EXPECT_EQ(k, c.k) << c.at;
    }
}

TEST_F(LibraryTransferTest, TheDragImageOfFiveNamesFadesFrom192To140)
{
    ASSERT_TRUE(bringUpOffline());
    const QImage image = LibraryVoice::dragImage({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"),
                                                  QStringLiteral("Four"), QStringLiteral("Five")});
    ASSERT_FALSE(image.isNull());
    const int bandHeight = image.height() / 5;
    const int expected[] = {192, 179, 166, 153, 140};
    for (int i = 0; i < 5; ++i) {
        // The band's left edge holds no text (names start 2 pixels in).
        const QColor pixel = image.pixelColor(0, i * bandHeight + bandHeight / 2);
        EXPECT_EQ(pixel.alpha(), expected[i]) << i;
    }
}

TEST_F(LibraryTransferTest, OnlineAPastedVoiceReachesTheInstrument)
{
    ASSERT_TRUE(bringUpOnline());
    LibraryVoice* library = openBankView();
    ASSERT_NE(library, nullptr);
    library->bankList()->selectItems({index(*library, 0, 5)});
    library->doCopy();
    const int target = index(*library, 9, 6);
    ASSERT_GE(target, 0);
    library->bankList()->showItem(target);
    ASSERT_TRUE(library->canPaste());
    const std::size_t before = received(vi::Kind::BulkDump);
    library->doPaste();
    EXPECT_TRUE(pumpUntil([&] { return received(vi::Kind::BulkDump) > before; })) << "the stored voice";
    EXPECT_EQ(LibraryVoice::displayName(name(9, 6)), LibraryVoice::displayName(name(0, 5)));
    EXPECT_FALSE(library->overlay()->isVisible()) << "the overlay goes when the paste is done";
}

} // namespace
