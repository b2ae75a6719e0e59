// Page copy and paste of the part tree through the system clipboard: the
// payload byte for byte, damaged payloads, the voice-mode exclusions, the
// drum and normal voices kept apart, temporary pages for the missing ones,
// an element paste with the correction held off, and the warning when no
// page can be had. The window's real pages, counted as the page table
// makes them.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/tree/PagePayload.h"
#include "addons/maineditor/tree/TreeAndInfo.h"
#include "addons/maineditor/tree/TreePages.h"
#include "addons/maineditor/tree/TreePart.h"
#include "platform/memapi/TMemProxy.h"
#include "platform/utilities/DialogSeam.h"
#include "platform/utilities/GuiResources.h"
#include "widgets/CGraphEdit.h"
#include "widgets/CTextSlider.h"

#include <QClipboard>
#include <QMimeData>
#include <QSet>
#include <QtEndian>

#include <array>
#include <map>
#include <vector>

namespace {

using PageTesting::PageHarness;
using ValueTable = TreePart::ValueTable;

const QString kDetune = QStringLiteral("FEkMultiPartParam8/kDetune");
const QString kReceiveChannel = QStringLiteral("FEkMultiPartParam8/kReceiveChannel");
// On the General page, and pasted in every mode.
const QString kNoteShift = QStringLiteral("FEkMultiPartParam8/kNoteShift");
const QString kName = QStringLiteral("FEkVoiceCommon/kName");
const QString kCoarseTune = QStringLiteral("FCkVoiceElementParam8/kCoarseTune");
// The element's value correction keeps these strictly ascending.
const QString kBreakPoints[] = {QStringLiteral("FCkVoiceElementParam8/kLevelScalingBreakPoint1"),
                                QStringLiteral("FCkVoiceElementParam8/kLevelScalingBreakPoint2"),
                                QStringLiteral("FCkVoiceElementParam8/kLevelScalingBreakPoint3"),
                                QStringLiteral("FCkVoiceElementParam8/kLevelScalingBreakPoint4")};
const QString kOffset = QStringLiteral("FCkVoiceElementParam8/kLevelScalingOffset1");

// How many real pages of each kind the page table made, and how many of
// them are alive.
std::map<PageKind, int> made;
std::map<PageKind, int> alive;
// The table's own constructors, which the counting ones call.
std::array<PageMaker, kPageKinds> realMakers{};

template <PageKind Kind> CEditor* countingMaker(MainEditorIEditorExtensions* window)
{
    const PageMaker real = realMakers[static_cast<std::size_t>(Kind)];
    CEditor* page = real != nullptr ? real(window) : nullptr;
    if (page != nullptr) {
        ++made[Kind];
        ++alive[Kind];
        QObject::connect(page, &QObject::destroyed, [] { --alive[Kind]; });
    }
    return page;
}

class WarningSeam final : public NS_Utilities::DialogSeam {
public:
    Answer askSaveChanges(QWidget*, const QString&) override { return Discard; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
    void warning(const QWidget*, const QString&, const QString& text) override { warnings << text; }
    QStringList warnings;
};

QByteArray le(std::int32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}
QByteArray header(std::int32_t mode, std::int32_t type, std::int32_t count)
{
    return le(mode) + le(type) + le(count);
}
QByteArray intEntry(const QByteArray& key, std::int32_t value)
{
    return le(2) + le(static_cast<std::int32_t>(key.size())) + key + le(value);
}
QByteArray textEntry(const QByteArray& key, const QByteArray& text)
{
    return le(10) + le(static_cast<std::int32_t>(key.size())) + key + le(static_cast<std::int32_t>(text.size())) + text;
}

constexpr const char* kGeneralType = "application/x-corvel-vst_tirn6_tirn8-part-common-general";
constexpr const char* kOscillatorType = "application/x-corvel-vst_tirn6_tirn8-part-element-oscillator-pitch";

class RealPageCopy : public PageHarness {
protected:
    void SetUp() override
    {
        PageHarness::SetUp();
        attachWindow = false;
        made = {};
        alive = {};
        using K = PageKind;
        const auto count = [](PageKind kind, PageMaker counting) {
            realMakers[static_cast<std::size_t>(kind)] = setPageMaker(kind, counting);
        };
        count(K::PartCommonGeneral, &countingMaker<K::PartCommonGeneral>);
        count(K::PartCommonArpeggiator, &countingMaker<K::PartCommonArpeggiator>);
        count(K::PartCommonControlSet, &countingMaker<K::PartCommonControlSet>);
        count(K::PartCommonLFO, &countingMaker<K::PartCommonLFO>);
        count(K::PartCommonEffect, &countingMaker<K::PartCommonEffect>);
        count(K::ElementOscillatorPitch, &countingMaker<K::ElementOscillatorPitch>);
        count(K::ElementFilterTypeFEG, &countingMaker<K::ElementFilterTypeFEG>);
        count(K::ElementFilterScale, &countingMaker<K::ElementFilterScale>);
        count(K::ElementAmplitudeLevelPanAEG, &countingMaker<K::ElementAmplitudeLevelPanAEG>);
        count(K::ElementAmplitudeScale, &countingMaker<K::ElementAmplitudeScale>);
        count(K::ElementLFOEQ, &countingMaker<K::ElementLFOEQ>);
        count(K::ElementAll, &countingMaker<K::ElementAll>);
        QApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        page = nullptr;
        // The window's own tree goes with the window.
        tree = nullptr;
        for (int i = static_cast<int>(PageKind::PartCommonGeneral); i <= static_cast<int>(PageKind::ElementAll); ++i)
            setPageMaker(static_cast<PageKind>(i), realMakers[static_cast<std::size_t>(i)]);
        NS_Utilities::overrideGuiResources(std::nullopt, std::nullopt);
        NS_Utilities::setDialogSeam(nullptr);
        QApplication::clipboard()->clear();
        PageHarness::TearDown();
    }
    TreePart& makeTree(int part = 0)
    {
        if (window->attach(memory) != 0)
            ADD_FAILURE() << "the window did not attach";
        // The attach's own selection reaches the tree once its notifications
        // have run; only then is the part the window's choice.
        settle();
        tree = window->treeAndInfo()->partTree();
        selectPart(part);
        return *tree;
    }
    // Another part as the window selects it (the mixer's part buttons): the
    // window passes it to its tree, and its part state agrees, so no later
    // notification takes the tree back.
    void selectPart(int part)
    {
        window->selectMultiPart(part);
        settle();
    }
    void setVoiceMode(bool on)
    {
        ASSERT_TRUE(write(QStringLiteral("00kEditorState/kMode"), on ? 0 : 1));
        settle();
        window->updateMode();
        ASSERT_EQ(window->isVoiceMode(), on);
    }
    const QMimeData* clipboard() const { return QApplication::clipboard()->mimeData(QClipboard::Clipboard); }
    void putOnClipboard(const char* type, const QByteArray& bytes)
    {
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(type), bytes);
        QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    }
    QString name(int part) const
    {
        QString text;
        const IMemAPI::TSingleAddress at = address(kName, part);
        memory->MAPI_getStringParam(at.block, at.param, at.channel, text);
        return text;
    }
    void setName(int part, const QString& text)
    {
        const IMemAPI::TSingleAddress at = address(kName, part);
        ASSERT_EQ(memory->MAPI_setStringParam(at.block, at.param, at.channel, text), 0);
    }
    IMemAPI::TSingleAddress address(const QString& named, int part) const
    {
        IMemAPI::TCompleteAddress parsed;
        QString text = named;
        memory->MAPI_parse(parsed, &text);
        IMemAPI::TSingleAddress single = parsed.variants.value(0);
        single.channel = static_cast<std::int16_t>(part);
        return single;
    }

    // The General page of part 1, shown.
    TreePart& generalPage()
    {
        TreePart& t = makeTree(0);
        t.selectNormalPartCommon->click();
        t.selectPartCommonGeneral->click();
        settle();
        EXPECT_STREQ(t.copyMimeType(), kGeneralType);
        return t;
    }
    void putOnClipboard(const QByteArray& bytes) { putOnClipboard(kGeneralType, bytes); }
    // Each payload under the General page's type: Paste is not offered,
    // and forced it writes nothing, keeps the undo history and, online,
    // sends nothing.
    void refuseEach(bool online)
    {
        TreePart& t = generalPage();
        const QString lfoSpeed = QStringLiteral("FEkVoiceCommonParam8/kLfoSpeed");
        const int speed = value(lfoSpeed);
        const QString fitsNothing =
            QCoreApplication::translate("mainEditorAddOn", "Nothing on the clipboard fits this page.");
        const struct {
            const char* what;
            QByteArray bytes;
            QString info;
        } cases[] = {
            {"the LFO page's payload", header(0, 0, 1) + intEntry(lfoSpeed.toLatin1(), speed == 5 ? 6 : 5),
             fitsNothing},
            {"one unknown key", header(0, 0, 1) + intEntry("FEkMultiPartParam8/kNoSuchParameter", 5), fitsNothing},
            {"a damaged payload", header(0, 0, 3) + intEntry("FEkMultiPartParam8/kDetune", 70), QString()},
        };
        for (const auto& c : cases) {
            window->muteAll();
            ASSERT_TRUE(window->canUndo()) << c.what;
            if (online) {
                ASSERT_TRUE(pumpUntil([&] { return memory->isBulkIdle(); })) << c.what;
            }
            const std::size_t dumps = received(vi::Kind::BulkDump);
            const std::size_t changes = received(vi::Kind::ChangeRequest);
            window->hideInfo();
            putOnClipboard(c.bytes);
            EXPECT_FALSE(t.canPaste()) << c.what;
            t.pastePage();
            settle();
            EXPECT_EQ(value(lfoSpeed), speed) << c.what;
            EXPECT_TRUE(window->canUndo()) << c.what << ": the history stands";
            EXPECT_EQ(window->infoMessage(), c.info) << c.what;
            if (online) {
                // What a guard left armed sends goes out at once.
                EXPECT_TRUE(memory->isBulkIdle()) << c.what;
                settle();
                EXPECT_EQ(received(vi::Kind::BulkDump), dumps) << c.what << ": nothing is sent";
                EXPECT_EQ(received(vi::Kind::ChangeRequest), changes) << c.what;
            }
        }
    }

    TreePart* tree = nullptr;
};

TEST_F(RealPageCopy, ThePayloadIsWrittenByteForByteAndReadBack)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree(2);
    ASSERT_TRUE(write(QStringLiteral("FEkVoiceCommon/kType"), 0, 2));
    setVoiceMode(true);
    ValueTable one{{kDetune, QVariant(70)}};
    std::unique_ptr<QMimeData> data(t.makePageMimeData(one, kGeneralType));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), QStringList{QString::fromLatin1(kGeneralType)});
    EXPECT_EQ(data->data(QString::fromLatin1(kGeneralType)),
              header(1, 0, 1) + intEntry("FEkMultiPartParam8/kDetune", 70));

    // Two entries in the table's own order; the reader rebuilds the table.
    ValueTable two{{kDetune, QVariant(70)}, {kName, QVariant(QStringLiteral("Bright Pad"))}};
    data.reset(t.makePageMimeData(two, kGeneralType));
    ASSERT_NE(data, nullptr);
    QByteArray entries;
    for (auto it = two.cbegin(); it != two.cend(); ++it)
        entries += it.key() == kName ? textEntry("FEkVoiceCommon/kName", "Bright Pad")
                                     : intEntry("FEkMultiPartParam8/kDetune", 70);
    EXPECT_EQ(data->data(QString::fromLatin1(kGeneralType)), header(1, 0, 2) + entries);
    bool differ = true;
    EXPECT_EQ(t.readPageMimeData(data.get(), kGeneralType, differ), two);
    EXPECT_FALSE(differ);
    EXPECT_TRUE(t.readPageMimeData(data.get(), kOscillatorType, differ).isEmpty());

    // Nothing to write: no data, and the clipboard keeps what it had.
    EXPECT_EQ(t.makePageMimeData({}, kGeneralType), nullptr);
    putOnClipboard(kOscillatorType, header(0, 0, 1) + intEntry("FCkVoiceElementParam8/kPan", 3));
    t.setCopyTarget(TreePart::CopyPartCommonPage);
    t.selectPartCommonGeneral->click();
    auto* general = t.page(PageKind::PartCommonGeneral);
    ASSERT_NE(general, nullptr);
    // A page whose widgets name no address: the binding of the copy leaves
    // them all unbound.
    for (QObject* object : general->findChildren<QObject*>())
        if (auto* proxy = dynamic_cast<TMemProxy*>(object)) {
            proxy->disconnectMemAPI();
            proxy->setNamedAddress(QString());
        }
    t.copyPage();
    EXPECT_TRUE(clipboard()->hasFormat(QString::fromLatin1(kOscillatorType)));
    EXPECT_FALSE(clipboard()->hasFormat(QString::fromLatin1(kGeneralType)));
}

TEST_F(RealPageCopy, GeneralFromVoiceModeKeepsTheMultiPartSettingsOfAMultiModePart)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree(1);
    setVoiceMode(true);
    // In voice mode the window shows the voice, held as part 1.
    ASSERT_EQ(t.part(), 0);
    t.selectNormalPartCommon->click();
    t.selectPartCommonGeneral->click();
    ASSERT_EQ(t.copyTarget(), TreePart::CopyPartCommonPage);
    ASSERT_TRUE(write(kDetune, 70, 0));
    ASSERT_TRUE(write(kReceiveChannel, 5, 0));
    ASSERT_TRUE(write(kNoteShift, 50, 0));
    t.copyPage();
    ASSERT_TRUE(clipboard()->hasFormat(QString::fromLatin1(kGeneralType)));

    // Multi mode, part 4: the paste exclusion list stays as it was.
    setVoiceMode(false);
    ASSERT_TRUE(write(kDetune, 60, 3));
    ASSERT_TRUE(write(kReceiveChannel, 3, 3));
    ASSERT_TRUE(write(kNoteShift, 64, 3));
    selectPart(3);
    t.selectPartCommonGeneral->click();
    ASSERT_TRUE(t.canPaste());
    t.pastePage();
    EXPECT_EQ(value(kNoteShift, 3), 50);
    EXPECT_EQ(value(kDetune, 3), 60);
    EXPECT_EQ(value(kReceiveChannel, 3), 3);

    // Back in voice mode the same payload writes every value.
    setVoiceMode(true);
    t.setPart(3);
    settle();
    t.selectPartCommonGeneral->click();
    t.pastePage();
    EXPECT_EQ(value(kDetune, 3), 70);
    EXPECT_EQ(value(kReceiveChannel, 3), 5);
}

TEST_F(RealPageCopy, TheArpeggiatorCopyLeavesTheVoiceNameOut)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree(0);
    t.selectPartCommonArpeggiator->click();
    setName(0, QStringLiteral("Warm Pad"));
    t.copyPage();
    bool differ = false;
    const ValueTable table =
        t.readPageMimeData(clipboard(), "application/x-corvel-vst_tirn6_tirn8-part-common-arpeggiator", differ);
    EXPECT_FALSE(table.isEmpty());
    EXPECT_FALSE(table.contains(kName));

    // The name editor does give its name to a table without the list.
    ValueTable names;
    t.collectValues(t.page(PageKind::PartCommonArpeggiator), names, {});
    EXPECT_EQ(names.value(kName).toString().trimmed(), QStringLiteral("Warm Pad"));
}

TEST_F(RealPageCopy, GraphEditorsFixedAddressesAndSecondWidgetsAreNotCollected)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree(2);
    CEditor* general = t.page(PageKind::PartCommonGeneral);
    ASSERT_NE(general, nullptr);
    // Addresses of the Control Set page, which the General page has none of.
    const QString graphed = QStringLiteral("FEkMultiPartParam8/kReceiveFc1");
    const QString underGraphed = QStringLiteral("FEkMultiPartParam8/kReceiveFc2");
    const QString unboundAddress = QStringLiteral("FEkMultiPartParam8/kReceivePb");
    const QString fixedAddress = QStringLiteral("01kMultiPartParam8/kPan");
    auto* graph = new CGraphEdit(general);
    graph->setNamedAddress(graphed);
    auto* underGraph = new CTextSlider(graph);
    underGraph->setNamedAddress(underGraphed);
    auto* fixed = new CTextSlider(general);
    fixed->setNamedAddress(fixedAddress);
    // The page shows the detune twice already: a third widget.
    auto* second = new CTextSlider(general);
    second->setNamedAddress(kDetune);
    auto* unbound = new CTextSlider(general);
    unbound->setNamedAddress(unboundAddress);
    t.bindPartPage(general, true);
    unbound->disconnectMemAPI();
    ASSERT_TRUE(write(kDetune, 33, 2));

    ValueTable table;
    t.collectValues(general, table, {});
    for (const QString& left : {graphed, underGraphed, unboundAddress, fixedAddress})
        EXPECT_FALSE(table.contains(left)) << left.toStdString();
    EXPECT_TRUE(table.contains(kReceiveChannel));
    EXPECT_EQ(table.value(kDetune), QVariant(33));
    EXPECT_EQ(table.keys().count(kDetune), 1);

    // Every widget of an address takes the pasted value; graph editors too.
    ASSERT_TRUE(write(graphed, 0, 2));
    ValueTable paste{{kDetune, QVariant(40)}, {graphed, QVariant(1)}};
    t.applyValues(general, paste, {});
    EXPECT_EQ(value(kDetune, 2), 40);
    EXPECT_EQ(value(graphed, 2), 1);
}

TEST_F(RealPageCopy, DrumAndNormalVoicePayloadsNeverMix)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree(1);
    ASSERT_TRUE(write(QStringLiteral("FEkVoiceCommon/kType"), 1, 1));
    t.setPart(1);
    settle();
    ASSERT_TRUE(t.isDrumVoice());
    // A drum voice copies no All page.
    t.setCopyTarget(TreePart::CopyAll);
    EXPECT_EQ(t.copyMimeType(), nullptr);
    t.copyPage();
    EXPECT_TRUE(clipboard() == nullptr || clipboard()->formats().isEmpty());

    t.selectDrumPartCommon->click();
    ASSERT_EQ(t.copyTarget(), TreePart::CopyPartCommon);
    t.copyPage();
    ASSERT_FALSE(clipboard()->formats().isEmpty());
    EXPECT_TRUE(t.canPaste());

    // Part 3 holds a normal voice: no type can be pasted there.
    ASSERT_TRUE(write(QStringLiteral("FEkVoiceCommon/kType"), 0, 2));
    selectPart(2);
    ASSERT_FALSE(t.isDrumVoice());
    const QByteArray drumPayload = clipboard()->data(clipboard()->formats().first());
    for (int target = TreePart::CopyPartCommon; target <= TreePart::CopyNone; ++target) {
        t.setCopyTarget(target);
        if (const char* type = t.copyMimeType())
            putOnClipboard(type, drumPayload);
        EXPECT_FALSE(t.canPaste()) << target;
    }
}

TEST_F(RealPageCopy, TheWholePartCommonBuildsTheMissingPagesForAMoment)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree(0);
    // General (shown at the first part) and Effect (made with the tree).
    ASSERT_NE(t.page(PageKind::PartCommonGeneral), nullptr);
    ASSERT_NE(t.page(PageKind::PartCommonEffect), nullptr);
    ASSERT_EQ(t.page(PageKind::PartCommonLFO), nullptr);
    t.selectNormalPartCommon->click();
    ASSERT_EQ(t.copyTarget(), TreePart::CopyPartCommon);
    ASSERT_TRUE(write(kDetune, 30, 0));
    t.copyPage();
    for (PageKind kind : {PageKind::PartCommonArpeggiator, PageKind::PartCommonControlSet, PageKind::PartCommonLFO}) {
        EXPECT_EQ(made[kind], 1);
        EXPECT_EQ(alive[kind], 0);
        EXPECT_EQ(t.page(kind), nullptr);
    }
    for (auto it = t.partMap().cbegin(); it != t.partMap().cend(); ++it)
        EXPECT_TRUE(it.key() == t.page(PageKind::PartCommonGeneral) || it.key() == t.page(PageKind::PartCommonEffect));
    EXPECT_TRUE(t.itemMark()->isVisibleTo(&t));
    const QString type = QStringLiteral("application/x-corvel-vst_tirn6_tirn8-part-common");
    ASSERT_EQ(clipboard()->formats(), QStringList{type});
    bool differ = false;
    const ValueTable table =
        t.readPageMimeData(clipboard(), "application/x-corvel-vst_tirn6_tirn8-part-common", differ);
    // One parameter of each page: General, Arpeggiator, Control Set, LFO
    // and Effect.
    for (const char* address :
         {"FEkMultiPartParam8/kDetune", "FEkArpeggioPartParam8/kSwitch", "FEkMultiPartParam8/kReceiveAt",
          "FEkVoiceCommonParam8/kLfoBox1Destination", "FEkVoiceInsertionParam16/kTypeIndex"})
        EXPECT_TRUE(table.contains(QString::fromLatin1(address))) << address;
    EXPECT_EQ(table.value(kDetune).toInt(), 30);
}

TEST_F(RealPageCopy, AnElementPageGoesToAnotherWindowWithTheCorrectionHeldOffWhileItLands)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree(1);
    t.selectNormalElement->click();
    t.selectElement3->click();
    // The Amplitude Scale page, with the break points and their offsets.
    t.selectElementAmplitude->click();
    t.selectElementAmplitudeScale->click();
    settle();
    ASSERT_EQ(t.currentPage(), t.page(PageKind::ElementAmplitudeScale));
    ASSERT_EQ(t.copyTarget(), TreePart::CopyElementPage);
    const QString type = QString::fromLatin1(t.copyMimeType());
    ASSERT_TRUE(write(kOffset, 70, 1, 2));
    // High break points, written from the top down so that the correction
    // leaves them as written.
    const int points[] = {100, 110, 120, 127};
    for (int i = 3; i >= 0; --i)
        ASSERT_TRUE(write(kBreakPoints[i], points[i], 1, 2));
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(value(kBreakPoints[i], 1, 2), points[i]);
    t.copyPage();
    ASSERT_TRUE(clipboard()->hasFormat(type));

    // A second editor with a memory of its own: part 5, element 6.
    FakeHostConnection otherConnection;
    CompIMPInitialise otherComponent(nullptr);
    ASSERT_EQ(otherComponent.createMemAPI(), 0);
    auto* other = dynamic_cast<N4VIMemAPI*>(otherComponent.memAPI());
    ASSERT_NE(other, nullptr);
    other->setHostConnection(&otherConnection);
    MainEditorIEditorExtensions target(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
    ASSERT_EQ(target.attach(other), 0);
    settle();
    const auto at = [&](const QString& name) {
        IMemAPI::TSingleAddress single{};
        EXPECT_TRUE(resolve(name, 4, 5, single)) << name.toStdString();
        return single;
    };
    const auto read = [&](const QString& name) {
        const IMemAPI::TSingleAddress a = at(name);
        return other->MAPI_getIndParam(a.block, a.param, a.channel);
    };
    const auto put = [&](const QString& name, int v) {
        const IMemAPI::TSingleAddress a = at(name);
        return other->MAPI_setIndParam(a.block, a.param, a.channel, v, other->MAPI_dirtyAllFlags(nullptr),
                                       IMemAPI::ePostNotify) == 0;
    };
    ASSERT_TRUE(put(kOffset, 64));
    // Written first, 100 would stand above the second break point, which
    // the correction would not let it.
    ASSERT_LE(read(kBreakPoints[1]), points[0]);
    target.selectMultiPart(4);
    settle();
    TreePart& u = *target.treeAndInfo()->partTree();
    u.selectNormalElement->click();
    u.selectElement6->click();
    u.selectElementAmplitude->click();
    u.selectElementAmplitudeScale->click();
    settle();
    ASSERT_EQ(u.copyTarget(), TreePart::CopyElementPage);
    ASSERT_TRUE(u.canPaste());
    target.muteAll();
    ASSERT_TRUE(target.canUndo()) << "an undo step before the paste";
    u.pastePage();

    EXPECT_EQ(read(kOffset), 70);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read(kBreakPoints[i]), points[i]) << "break point " << i + 1 << " landed uncorrected";
    EXPECT_EQ(value(kOffset, 1, 2), 70) << "the copied part is untouched";
    EXPECT_FALSE(target.canUndo());
    // Afterwards the correction is on again: the first break point stays
    // below the second.
    ASSERT_TRUE(put(kBreakPoints[0], 127));
    EXPECT_EQ(read(kBreakPoints[0]), points[1] - 1);
}

TEST_F(RealPageCopy, DamagedPayloadsChangeNothingAndValuesKeepToTheirRange)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree(0);
    t.selectPartCommonGeneral->click();
    ASSERT_TRUE(write(kNoteShift, 64, 0));
    const QByteArray shift = "FEkMultiPartParam8/kNoteShift";
    const QByteArray good = intEntry(shift, 10);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"short header", header(0, 0, 1).left(10)},
        {"count zero", header(0, 0, 0)},
        {"count beyond the bytes", header(0, 0, 3) + good},
        {"key past the end", header(0, 0, 1) + le(2) + le(200) + shift + le(10)},
        {"value cut off", header(0, 0, 1) + good.left(good.size() - 2)},
        {"type 3", header(0, 0, 1) + le(3) + le(static_cast<std::int32_t>(shift.size())) + shift + le(10)},
        {"non-ASCII key", header(0, 0, 1) + intEntry("FEkMultiPartParam8/kNote\xe4hift", 10)},
        {"empty key", header(0, 0, 1) + intEntry("", 10)},
        {"a key twice", header(0, 0, 2) + good + intEntry(shift, 11)},
        {"bytes after the last entry", header(0, 0, 1) + good + QByteArray(1, 'x')},
        {"negative string length",
         header(0, 0, 1) + le(10) + le(static_cast<std::int32_t>(shift.size())) + shift + le(-4)},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(PagePayload::parse(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        putOnClipboard(kGeneralType, c.bytes);
        EXPECT_FALSE(t.canPaste()) << c.what;
        t.pastePage();
        EXPECT_EQ(value(kNoteShift, 0), 64) << c.what;
    }

    // Values outside the parameter's range are brought into it.
    putOnClipboard(kGeneralType, header(0, 0, 1) + intEntry(shift, 100000));
    t.pastePage();
    EXPECT_EQ(value(kNoteShift, 0),
              memory->MAPI_getIndParamMax(address(kNoteShift, 0).block, address(kNoteShift, 0).param, 0, nullptr));
    putOnClipboard(kGeneralType, header(0, 0, 1) + intEntry(shift, -100000));
    t.pastePage();
    EXPECT_EQ(value(kNoteShift, 0),
              memory->MAPI_getIndParamMin(address(kNoteShift, 0).block, address(kNoteShift, 0).param, 0, nullptr));

    // A text keeps its printable ASCII characters only.
    t.selectPartCommonArpeggiator->click();
    putOnClipboard("application/x-corvel-vst_tirn6_tirn8-part-common-arpeggiator",
                   header(0, 0, 1) + textEntry("FEkVoiceCommon/kName", "Bell\x01\xff Pad"));
    t.pastePage();
    EXPECT_EQ(name(0).trimmed(), QStringLiteral("Bell Pad"));
}

TEST_F(RealPageCopy, WhenNoPageCanBeHadTheWarningComesOnceAndNothingIsCopied)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree(0);
    t.selectNormalElement->click();
    ASSERT_EQ(t.copyTarget(), TreePart::CopyElement);
    // Only the shown Oscillator / Pitch page exists: leave none.
    t.selectNormalPartCommon->click();
    t.selectNormalElement->click();
    for (int i = static_cast<int>(PageKind::ElementOscillatorPitch); i <= static_cast<int>(PageKind::ElementLFOEQ); ++i)
        ASSERT_EQ(t.page(static_cast<PageKind>(i)) != nullptr,
                  static_cast<PageKind>(i) == PageKind::ElementOscillatorPitch);
    delete t.page(PageKind::ElementOscillatorPitch);
    settle();
    WarningSeam seam;
    NS_Utilities::setDialogSeam(&seam);
    NS_Utilities::overrideGuiResources(NS_Utilities::GuiObjectCounts{4500, 10}, std::nullopt);
    ASSERT_FALSE(window->hasGuiResources());
    t.copyPage();
    EXPECT_EQ(seam.warnings.size(), 1);
    EXPECT_TRUE(clipboard() == nullptr || clipboard()->formats().isEmpty());
}

TEST_F(RealPageCopy, OnlineThePasteReachesTheInstrumentInOneBulkOnceTheGuardCloses)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    TreePart& t = makeTree(1);
    t.selectNormalElement->click();
    t.selectElement2->click();
    t.selectElementOscillatorPitch->click();
    const int tune = value(kCoarseTune, 1, 1) == 70 ? 71 : 70;
    ASSERT_TRUE(write(kCoarseTune, tune, 1, 1));
    t.copyPage();
    ASSERT_TRUE(clipboard()->hasFormat(QString::fromLatin1(kOscillatorType)));
    selectPart(4);
    t.selectElement2->click();
    t.selectElementOscillatorPitch->click();
    settle();
    ASSERT_TRUE(ensureOnline()) << describe();
    window->muteAll();
    ASSERT_TRUE(window->canUndo()) << "an undo step before the paste";
    ASSERT_TRUE(pumpUntil([&] { return memory->isBulkIdle(); }));
    const std::size_t dumps = received(vi::Kind::BulkDump);
    t.pastePage();
    EXPECT_EQ(value(kCoarseTune, 4, 1), tune);
    ASSERT_TRUE(pumpUntil([&] { return memory->isBulkIdle() && received(vi::Kind::BulkDump) > dumps; })) << describe();
    EXPECT_FALSE(window->canUndo());
}

TEST_F(RealPageCopy, APayloadThatFitsNoWidgetOfThePageIsRefusedWhole)
{
    ASSERT_TRUE(bringUpOffline());
    refuseEach(false);
}

TEST_F(RealPageCopy, OnlineARefusedPayloadSendsNothing)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    refuseEach(true);
}

TEST_F(RealPageCopy, TheClipboardIsParsedOncePerChangeAndALargePayloadNever)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = generalPage();
    const QByteArray detune = header(0, 0, 1) + intEntry("FEkMultiPartParam8/kDetune", 70);
    putOnClipboard(detune);
    const int before = t.payloadParses();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(t.canPaste());
        window->updateMenuEnable(true);
    }
    EXPECT_EQ(t.payloadParses(), before + 1);
    putOnClipboard(detune);
    EXPECT_TRUE(t.canPaste());
    EXPECT_EQ(t.payloadParses(), before + 2) << "a new clipboard is parsed again";

    // A name of 300 KiB would fit the page, but no page payload is that big.
    putOnClipboard(header(0, 0, 1) + textEntry("FEkVoiceCommon/kName", QByteArray(300 * 1024, 'a')));
    EXPECT_FALSE(t.canPaste());
    window->muteAll();
    t.pastePage();
    EXPECT_EQ(t.payloadParses(), before + 2) << "refused unread";
    EXPECT_TRUE(window->canUndo());
}

} // namespace
