/*
 * Pins the core's shared texts, address tables and process-wide objects to literal values written
 * out here, so that an accidental edit of a constant fails a test. The two text functions are
 * tried with numbers they know and with numbers outside their range. Only the last test touches
 * mutable objects. It reads them without filling them, and its emptiness checks hold only while
 * nothing else in the same process has put entries in before.
 */
#include "core/constants/CoreTexts.h"
#include "core/constants/CoreAddresses.h"
#include "core/constants/ProcessObjects.h"

#include <QMutexLocker>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace N4VCore;

TEST(CoreTexts, DocumentEntryNamesInDocumentOrder)
{
    const std::string_view expected[] = {
        "SystemModel",  "MasterEqModel",         "MasterEffectModel",      "AdInsertionModel",    "AudioInputModel",
        "BypassModel",  "AdditionalCommonModel", "AdditionalPartsModel",   "MultiModel",          "ArpeggioModel",
        "VoiceModel",   "VoiceModeMultiModel",   "VoiceModeArpeggioModel", "VoiceModeVoiceModel", "EditorData",
        "FavoriteData",
    };
    // ASSERT ends the test on a size mismatch. The loop indexes expected by the other array's size
    // and could otherwise read past its end.
    ASSERT_EQ(std::size(expected), kDocumentEntryNames.size());
    for (std::size_t i = 0; i < kDocumentEntryNames.size(); ++i)
        EXPECT_EQ(kDocumentEntryNames[i], expected[i]) << i;
    EXPECT_EQ(std::string(kDocumentEntryFilePrefix) + std::string(kDocumentEntryNames[0]), "::SystemModel");
}

TEST(CoreTexts, FixedTexts)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {kDocumentExtension, ".Q0E"},
        {kPresetFolderSuffix, "/Preset"},
        {kUserTemplateFolderSuffix, "/UserTemplate"},
        {kInsertionAPrefix, "InsA "},
        {kInsertionBPrefix, "InsB "},
        {kVocoderPrefix, "Voco "},
        {kUnknownPortName, "<unknown port name>"},
        {kSyncStatusCanceled, "Canceled"},
        {kSyncStatusFailedToStart, "Failed in the start"},
        {kSyncStatusSynchronizing, "Synchronizing"},
        {kSyncStatusComplete, "Complete"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(text, expected);
}

TEST(CoreTexts, SyncScopeByFeatureAndEditorMode)
{
    struct Case {
        int feature;
        int editorMode;
        std::string_view text;
    };
    // Features 3 and 9 lie just outside the known range of 4 to 8. The mode matters for 6 and 7
    // only, and mode 2 shows that the mix text is not tied to mode 1.
    const Case cases[] = {
        {3, 0, ""},
        {4, 0, " Global : "},
        {5, 1, " Global : "},
        {6, 0, " Current Voice : "},
        {7, 0, " Current Voice : "},
        {6, 1, " Current Mix : "},
        {7, 2, " Current Mix : "},
        {8, 0, " Voice : "},
        {9, 0, ""},
        {-1, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(syncScopeText(c.feature, c.editorMode), c.text) << c.feature << "/" << c.editorMode;
}

TEST(CoreTexts, SyncErrorTexts)
{
    // The numbers 0, 8 and -3 reach the default branch and give an empty text.
    const std::pair<int, std::string_view> cases[] = {
        {0, ""},
        {1, "Sync Error"},
        {2, "Sync Error"},
        {3, "Sync Error"},
        {4, "Firmware Version Error"},
        {5, "Sync Error"},
        {6, "Incorrect Hardware"},
        {7, "Sync Error - Busy"},
        {8, ""},
        {-3, ""},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(syncErrorText(error), text) << error;
}

TEST(CoreAddresses, BulkBlocksAndReceiveAddresses)
{
    const BulkBlockAddress blocks[] = {
        {0x0E, 0x5F, 0x00, 0},
        {0x0E, 0x0F, 0x00, 3},
        {0x0E, 0x2F, 0x00, 3},
        {0x11, 0x00, 0x00, 14},
    };
    // Must hold before the loop indexes blocks and before entry 3 is read below.
    ASSERT_EQ(std::size(blocks), kBulkBlocks.size());
    for (std::size_t i = 0; i < kBulkBlocks.size(); ++i)
        EXPECT_EQ(kBulkBlocks[i], blocks[i]) << i;
    EXPECT_EQ(kBulkBlocks[3].kind, BulkBlockAddress::kNoKind);

    using N4VEditorMidi::Address;
    const Address addresses[] = {{0x64, 0x01, 0x00}, {0x64, 0x00, 0x00}, {0x70, 0x00, 0x0B}, {0x70, 0x05, 0x00},
                                 {0x65, 0x00, 0x00}, {0x65, 0x00, 0x01}, {0x65, 0x00, 0x02}};
    ASSERT_EQ(std::size(addresses), kReceiveHandlerAddresses.size());
    for (std::size_t i = 0; i < kReceiveHandlerAddresses.size(); ++i)
        EXPECT_EQ(kReceiveHandlerAddresses[i], addresses[i]) << i;
}

TEST(ProcessObjects, StartEmptyAndTheMutexIsReentrant)
{
    // With a non-recursive mutex the second locker would block this thread for good. Both locks
    // last until the test ends, so the lists stay guarded while they are read.
    QMutexLocker outer(&portBookkeepingMutex());
    // A holder of the lock calls code that takes it again.
    QMutexLocker inner(&portBookkeepingMutex());
    const PortBookkeeping& lists = portBookkeeping();
    EXPECT_TRUE(lists.portsInUse.isEmpty());
    EXPECT_TRUE(lists.portsPromised.isEmpty());
    EXPECT_TRUE(lists.hostNamesInUse.isEmpty());
    EXPECT_TRUE(lists.hostNamesPromised.isEmpty());
    EXPECT_TRUE(lists.waitingDocuments.isEmpty());
    EXPECT_TRUE(lists.awaitingPorts.isEmpty());
    // A second call has to return the same object, or the documents would not share their
    // bookkeeping.
    EXPECT_EQ(&portBookkeeping(), &lists);
    EXPECT_TRUE(mergeableTemplates().empty());
}
