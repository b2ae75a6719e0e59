// The effect parameter pages: the form as a table, the add-on editor asked
// for by type through recording client services, the generic knobs named
// for the type, the deferred rebuild after a type change (counted, never
// timed) and the insertion pages' re-binding.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/effects/EffectParamSuperClass.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/memapi/IClientServices.h"
#include "platform/memapi/StdIMemAPI.h"
#include "tests/support/FormTable.h"
#include "tests/support/online/OracleChecks.h"
#include "widgets/CExpress.h"
#include "widgets/CLabelDisplay.h"
#include "widgets/CPopupDial.h"
#include "widgets/CTextSlider.h"
#include "widgets/CVPopup.h"

#include <QStackedWidget>
#include <QUuid>

#include <algorithm>
#include <map>

namespace {

using PageTesting::PageHarness;
using TirnTesting::FormTableRow;

// Client services that record what the pages ask for and make plain
// widgets of a chosen size (or fail).
class RecordingServices final : public IClientServices {
public:
    // The calls that hand back a widget through `out` null it before they fail, so a page that
    // looks at the pointer and ignores the result still finds no widget.
    std::int32_t hostWidget(QWidget** out) override
    {
        *out = nullptr;
        return E_FAIL;
    }
    std::int32_t refresh(bool) override { return 0; }
    std::int32_t findHostMenu(const QString&, QMenu**) override { return E_FAIL; }
    std::int32_t showManual(const QString&) override { return 0; }
    std::int32_t findExtensionWindow(const QUuid&, int, QWidget** out) override
    {
        *out = nullptr;
        return E_FAIL;
    }
    std::int32_t openExtensionWindow(const QUuid&, int, QWidget** out) override
    {
        *out = nullptr;
        return E_FAIL;
    }
    // The request is recorded before the outcome is decided, so a failing creation counts in
    // `asked` as well. The GUID is copied by value, which needs a non-null `addOn`.
    HRESULT createExtensionWidget(const GUID* addOn, int extension, QWidget** out, void*, bool) override
    {
        asked.append({*addOn, extension});
        *out = nullptr;
        // An HRESULT of zero or more means success. With `result` 0 a widget is made; with E_FAIL
        // alone `out` stays null; with E_FAIL and `widgetWithFailure` the caller gets both a
        // widget and a failure.
        if (widgetWithFailure || result >= 0) {
            // The widget is made without a parent, so nothing here owns it: the page has to embed
            // or delete it, and `lastMade` shows which happened.
            auto* made = new QWidget;
            made->resize(size);
            made->setObjectName(QStringLiteral("addOnEditor"));
            // Qt drops a dynamic property that is set to an invalid QVariant, so this plain widget
            // carries no named address.
            made->setProperty("namedAddress", QVariant());
            *out = made;
            lastMade = made;
        }
        return result;
    }
    // Qt hides a widget and puts it at the origin of its new parent when it is re-parented, so the
    // move and the visibility have to come after setParent. `pos` is dereferenced and must not be
    // null.
    std::int32_t embedWidget(QWidget* widget, QWidget* parent, const QPoint* pos, bool show) override
    {
        widget->setParent(parent);
        widget->move(*pos);
        widget->setVisible(show);
        return 0;
    }
    std::int32_t preparePortRefresh() override { return 0; }

    // One request for an add-on editor, with the add-on and the extension number the page passed.
    struct Ask {
        GUID addOn;
        int extension;
    };
    // Requests in the order they came. Tests clear the list just before the step they measure, so
    // its size then counts the editors asked for in that step.
    QList<Ask> asked;
    // The value createExtensionWidget returns; 0 is success.
    HRESULT result = 0;
    bool widgetWithFailure = false;
    // The default fills the 375 x 180 add-on area exactly; tests that check centring choose a
    // smaller size.
    QSize size{375, 180};
    // A QPointer turns null when its widget is deleted, which lets a test see that the page
    // disposed of a widget it could not use.
    QPointer<QWidget> lastMade;
};

// For example, "00kMultiChorusParam16" and 6 give "00kMultiChorusParam16/kParameter6".
QString parameterAddress(const QString& prefix, int k)
{
    return prefix + QStringLiteral("/kParameter") + QString::number(k);
}

// The effect editor registry as the instrument's add-ons publish it: the
// page, the block's type number, the add-on's GUID and library, the
// extension that makes the window and the editor class it holds.
struct RegistryRow {
    EffectEditorRow::Page page;
    // Type numbers are counted per page: the add-on that is type 17 on both insertion pages is
    // type 16 on the chorus page, so a type means nothing without its page.
    int type;
    const char* guid;
    const char* library;
    // One add-on has a different extension for each page it serves. The flanger, for example, uses
    // 1 for the part insertion, 2 for the chorus and 3 for the A/D insertion.
    int extension;
    // Compared as text with the class name from the window's meta-object, so it has to be spelled
    // exactly as the class is declared.
    const char* editorClass;
};

// The rows are compared with each page's own registry in both content and number, so a type added
// to or taken from a page needs the same change here. The equaliser breaks the pattern of its
// neighbours: its A/D extension is 2, not 3.
constexpr RegistryRow kRegistry[] = {
    {EffectEditorRow::PartInsertion, 17, "{0642D776-AA2E-4A3A-95D3-9F619A81186E}", "vst_tirn6_tirn8_kilnFlanger_addon",
     1, "KilnFlangerEditor"},
    {EffectEditorRow::PartInsertion, 21, "{0B6364F7-5001-444B-A9DD-8CC020E12A3B}",
     "vst_tirn6_tirn8_kilnPhaserMono_addon", 1, "KilnPhaserMonoEditor"},
    {EffectEditorRow::PartInsertion, 22, "{D577377B-3003-49BB-B0EC-5C01694FBDA7}",
     "vst_tirn6_tirn8_kilnPhaserStereo_addon", 1, "KilnPhaserStereoEditor"},
    {EffectEditorRow::PartInsertion, 48, "{6CF6426E-4B07-453C-AF0D-F36444049E2F}", "vst_tirn6_tirn8_kilnEq738_addon", 1,
     "KilnEq738Editor"},
    {EffectEditorRow::ADInsertion, 17, "{0642D776-AA2E-4A3A-95D3-9F619A81186E}", "vst_tirn6_tirn8_kilnFlanger_addon", 3,
     "KilnFlangerEditor"},
    {EffectEditorRow::ADInsertion, 21, "{0B6364F7-5001-444B-A9DD-8CC020E12A3B}", "vst_tirn6_tirn8_kilnPhaserMono_addon",
     3, "KilnPhaserMonoEditor"},
    {EffectEditorRow::ADInsertion, 22, "{D577377B-3003-49BB-B0EC-5C01694FBDA7}",
     "vst_tirn6_tirn8_kilnPhaserStereo_addon", 3, "KilnPhaserStereoEditor"},
    {EffectEditorRow::ADInsertion, 48, "{6CF6426E-4B07-453C-AF0D-F36444049E2F}", "vst_tirn6_tirn8_kilnEq738_addon", 2,
     "KilnEq738Editor"},
    {EffectEditorRow::Chorus, 16, "{0642D776-AA2E-4A3A-95D3-9F619A81186E}", "vst_tirn6_tirn8_kilnFlanger_addon", 2,
     "KilnFlangerEditor"},
    {EffectEditorRow::Chorus, 19, "{0B6364F7-5001-444B-A9DD-8CC020E12A3B}", "vst_tirn6_tirn8_kilnPhaserMono_addon", 2,
     "KilnPhaserMonoEditor"},
    {EffectEditorRow::Chorus, 20, "{D577377B-3003-49BB-B0EC-5C01694FBDA7}", "vst_tirn6_tirn8_kilnPhaserStereo_addon", 2,
     "KilnPhaserStereoEditor"},
    {EffectEditorRow::Reverb, 1, "{B0C4803F-A6D3-4503-B7ED-5EA18B21EA4A}", "vst_tirn6_tirn8_kilnReverbHall_addon", 1,
     "KilnReverbHallEditor"},
    {EffectEditorRow::Reverb, 4, "{FE6DE772-986C-4181-AEC5-9773AA39EA08}", "vst_tirn6_tirn8_kilnReverbRoom_addon", 1,
     "KilnReverbRoomEditor"},
};

// Goes field by field, so two GUIDs are compared as values and the letter case of the table's text
// does not matter.
QUuid uuidOf(const GUID& g)
{
    return QUuid(g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5],
                 g.Data4[6], g.Data4[7]);
}

// Shows one page at a time in a host widget and can put the recorder in place of the memory
// object's client services. Tests bring the harness up first, then install the recorder, then show
// a page.
class EffectParamPage : public PageHarness {
protected:
    // The order matters. The page goes first, while the services it may still call are in place;
    // then the memory object is given its earlier services, because the recorder dies with this
    // fixture; the harness, which holds the host's parent window, goes last.
    void TearDown() override
    {
        host.reset();
        if (auto* std = dynamic_cast<StdIMemAPI*>(memory))
            std->setClientServices(previous);
        PageHarness::TearDown();
    }

    // Needs the memory object, so it comes after a successful bring-up. Call it once per test: a
    // second call would save the recorder itself as the services to restore. A failed ASSERT
    // leaves this helper, not the test that called it.
    void installServices()
    {
        auto* std = dynamic_cast<StdIMemAPI*>(memory);
        ASSERT_NE(std, nullptr);
        previous = std->MAPI_cs();
        std->setClientServices(&services);
    }

    // A page of the given kind in a host in the window's page area,
    // attached and shown.
    template <class Page> Page* showPage(bool attach = true)
    {
        // The new host is built first and the old one is destroyed by the assignment, together
        // with the page inside it. A pointer from an earlier showPage call is therefore dangling
        // after this line.
        host = std::make_unique<QWidget>(window->editorFrame());
        host->setGeometry(203, 0, 515, 540);
        auto* made = new Page(host.get());
        made->move(6, 300);
        // Attached before the host is shown, so the page already has its memory object when its
        // show event arrives.
        if (attach)
            made->attachMemAPI(memory);
        host->show();
        settle();
        return made;
    }

    // Owns the page as a Qt child. It is itself a child of the window's frame, so it must be reset
    // before that window is destroyed.
    std::unique_ptr<QWidget> host;
    RecordingServices services;
    IClientServices* previous = nullptr;
};

// Builds the rows in member order: seven for the page's frame, then title, dial and value field
// for each of sixteen parameters, 7 + 3 * 16 = 55 in all.
QList<FormTableRow> expectedForm()
{
    const QString page = QStringLiteral("EffectParamSuperClass");
    const QString knobs = QStringLiteral("effectParamBackground");
    const QString prefix = QStringLiteral("00kMultiChorusParam16");
    QList<FormTableRow> rows{
        {QStringLiteral("effectTitleLabel"), QStringLiteral("CExpress"), page, QString(), QRect(5, 0, 498, 13)},
        {QStringLiteral("effectCategory"), QStringLiteral("CLabelDisplay"), page, prefix + "/kCategoryIndex",
         QRect(9, 25, 99, 12)},
        {QStringLiteral("effectType"), QStringLiteral("CVPopup"), page, prefix + "/kTypeIndex", QRect(1, 50, 124, 17)},
        {QStringLiteral("effectPreset"), QStringLiteral("CVPopup"), page, prefix + "/kTemplateNumber",
         QRect(1, 78, 124, 17)},
        {QStringLiteral("stackParamAddOn"), QStringLiteral("QStackedWidget"), page, QString(),
         QRect(128, 13, 375, 180)},
        // The stack raises its current page, the knob panel, last.
        {QStringLiteral("effectAddOnBackground"), QStringLiteral("CBgFrame"), QStringLiteral("stackParamAddOn"),
         QString(), QRect(0, 0, 375, 180)},
        {knobs, QStringLiteral("CBgFrame"), QStringLiteral("stackParamAddOn"), QString(), QRect(0, 0, 375, 180)},
    };
    // Parameters fill a grid of four columns and four rows, left to right and then down. Parameter
    // 6 gives c = 1 and r = 1, so its dial sits at (1 + 94, 14 + 47) = (95, 61) and its value
    // field at (118, 61).
    for (int k = 1; k <= 16; ++k) {
        const int c = (k - 1) % 4;
        const int r = (k - 1) / 4;
        const QString n = QString::number(k);
        rows.append(
            {"effectTitleParam" + n, QStringLiteral("CExpress"), knobs, QString(), QRect(94 * c, 3 + 47 * r, 90, 8)});
        // The dial and the value field carry the same address, as they are two views of one
        // parameter.
        rows.append({"effectDialParam" + n, QStringLiteral("CPopupDial"), knobs, parameterAddress(prefix, k),
                     QRect(1 + 94 * c, 14 + 47 * r, 23, 23)});
        rows.append({"effectTextParam" + n, QStringLiteral("CTextSlider"), knobs, parameterAddress(prefix, k),
                     QRect(24 + 94 * c, 14 + 47 * r, 66, 10)});
    }
    return rows;
}

TEST_F(EffectParamPage, TheFormIsTheTableOfFiftyFiveMembers)
{
    ASSERT_TRUE(bringUpOffline());
    EffectParamChorus p;
    QList<FormTableRow> table = TirnTesting::formTable(p);
    // The stack's own helper objects are no members of the form.
    table.removeIf([](const FormTableRow& row) { return row.name.isEmpty(); });
    // The page draws each parameter's cell under the knob panel's other
    // text items, which re-attaches those after the panel's widgets: the
    // widgets and the text items each keep the member order.
    QList<FormTableRow> expected = expectedForm();
    // The CExpress entries are the text items here; the other classes in the table are widgets.
    const auto isWidget = [](const FormTableRow& row) { return row.className != QLatin1String("CExpress"); };
    // The partition must be stable: it sets aside how widgets and text items are interleaved, yet
    // a swapped pair within either group still fails the comparison. Both lists are split by the
    // same rule so they can be compared directly.
    std::stable_partition(table.begin(), table.end(), isWidget);
    std::stable_partition(expected.begin(), expected.end(), isWidget);
    EXPECT_EQ(table, expected);
    EXPECT_EQ(table.size(), 55);
    // Written out as literals, this row does not depend on the grid arithmetic in expectedForm, so
    // an error shared by the loop and the form would still show.
    EXPECT_EQ(TirnTesting::formTableRow(p, QStringLiteral("effectDialParam6")),
              (FormTableRow{QStringLiteral("effectDialParam6"), QStringLiteral("CPopupDial"),
                            QStringLiteral("effectParamBackground"),
                            QStringLiteral("00kMultiChorusParam16/kParameter6"), QRect(95, 61, 23, 23)}));
    EXPECT_TRUE(TirnTesting::formPictureFaults(
                    p, QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/effects/EffectParamSuperClass.ui"))
                    .isEmpty());
    EXPECT_EQ(p.size(), QSize(503, 194));
    EXPECT_EQ(p.effectType->categorySplit(), QStringLiteral(":"));
    EXPECT_EQ(p.effectType->trimLabel(), QString(QChar(0xFB02)));
    EXPECT_EQ(p.effectType->popupGeometry(), QRect(-59, -118, 186, 249));
    EXPECT_EQ(p.effectPreset->popupGeometry(), QRect(-2, -78, 129, 173));
    // The lists are separated by semicolons and shrink by one address from category to type to
    // preset; the preset's list starts directly with the first parameter.
    EXPECT_EQ(p.effectCategory->undoNamedAddressList().split(';').size(), 18);
    EXPECT_EQ(p.effectType->undoNamedAddressList().split(';').size(), 17);
    EXPECT_EQ(p.effectPreset->undoNamedAddressList().split(';').size(), 16);
    EXPECT_EQ(p.effectPreset->undoNamedAddressList().split(';').first(),
              QStringLiteral("00kMultiChorusParam16/kParameter1"));
    EXPECT_EQ(p.knob(6)->namedAddress(), QStringLiteral("00kMultiChorusParam16/kParameter6"));
    EXPECT_EQ(p.valueField(6)->namedAddress(), QStringLiteral("00kMultiChorusParam16/kParameter6"));
    // Read as a pattern and its replacement, the pair strips the unit and keeps the number with an
    // optional k: "12.5ms" becomes "12.5" and "1.0kHz" becomes "1.0k". Text that ends in another
    // unit does not match.
    EXPECT_EQ(p.knob(16)->replaceBefore(), QStringLiteral("([-+0-9.]+k{0,1})(ms|Hz|dB|deg)$"));
    EXPECT_EQ(p.knob(16)->replaceAfter(), QStringLiteral("\\1"));
    EXPECT_EQ(p.title(1)->foregroundColor(), QColor(179, 179, 179));
    EXPECT_EQ(p.effectTitleLabel->backgroundPixmap().size(), QSize(498, 13));
}

// One kind of page with what its constructor alone must have set up.
struct Variant {
    const char* name;
    // A factory, because each page is to be built inside the loop after the bring-up. It returns a
    // bare new object, which the loop takes into a unique_ptr.
    std::function<EffectParamSuperClass*()> make;
    const char* prefix;
    EffectEditorRow::Page page;
    bool hasBar;
};

TEST_F(EffectParamPage, EachKindHasItsBlockPicturesAndRegistryRows)
{
    ASSERT_TRUE(bringUpOffline());
    const Variant variants[] = {
        {"part insertion", [] { return new EffectParamPartInsertion; }, "FCkVoiceInsertionBlockParam16",
         EffectEditorRow::PartInsertion, true},
        {"A/D insertion", [] { return new EffectParamADInsertion; }, "FDkMultiInsertionBlockParam16",
         EffectEditorRow::ADInsertion, true},
        {"chorus", [] { return new EffectParamChorus; }, "00kMultiChorusParam16", EffectEditorRow::Chorus, true},
        {"reverb", [] { return new EffectParamReverb; }, "00kMultiReverbParam16", EffectEditorRow::Reverb, true},
    };
    for (const Variant& v : variants) {
        std::unique_ptr<EffectParamSuperClass> p(v.make());
        // The page is neither attached nor told a part or block here, so this is the address that
        // construction leaves in place.
        EXPECT_EQ(p->effectType->namedAddress(), QString::fromLatin1(v.prefix) + "/kTypeIndex") << v.name;
        // Counting the expected rows lets the size check below catch a registry entry that the
        // table does not know; the loop by itself proves only that the known ones are there.
        std::size_t rows = 0;
        for (const RegistryRow& row : kRegistry) {
            if (row.page != v.page)
                continue;
            ++rows;
            const auto found = p->registry().find(row.type);
            // Has to be an ASSERT, since the iterator is dereferenced right after it.
            ASSERT_NE(found, p->registry().end()) << v.name << " type " << row.type;
            EXPECT_EQ(uuidOf(found->second.addOn), QUuid(QString::fromLatin1(row.guid))) << v.name << " " << row.type;
            EXPECT_EQ(found->second.extension, row.extension) << v.name << " " << row.type;
        }
        EXPECT_EQ(p->registry().size(), rows) << v.name;
        EXPECT_FALSE(p->effectTitleLabel->backgroundPixmap().isNull()) << v.name;
        EXPECT_FALSE(p->backgroundPixmap().isNull()) << v.name;
    }
    // The master page is the exception: it has no editors and no pictures for itself or its bar,
    // while its add-on area still has a full-size background.
    EffectParamMaster master;
    EXPECT_TRUE(master.registry().empty());
    EXPECT_TRUE(master.backgroundPixmap().isNull());
    EXPECT_TRUE(master.effectTitleLabel->backgroundPixmap().isNull());
    EXPECT_EQ(master.effectAddOnBackground->backgroundPixmap().size(), QSize(375, 180));
}

// Exposes the protected registry entry point.
class RegisteringChorus : public EffectParamChorus {
public:
    using EffectParamSuperClass::registerEditor;
};

TEST_F(EffectParamPage, ASecondRowForATypeKeepsTheFirst)
{
    ASSERT_TRUE(bringUpOffline());
    RegisteringChorus p;
    // Taken as a copy, so that it keeps the old value even if the registration below were to
    // overwrite the entry.
    const GUID first = p.registry().at(16).addOn;
    // Type 16 already belongs to the chorus page with extension 2. The null GUID and the 9 differ
    // from both stored values, so a replacement would show in either check.
    p.registerEditor(16, GUID_NULL, 9);
    EXPECT_EQ(p.registry().at(16).addOn, first);
    EXPECT_EQ(p.registry().at(16).extension, 2);
}

TEST_F(EffectParamPage, EveryRegisteredTypeAsksForItsEditorAndTheMasterNever)
{
    ASSERT_TRUE(bringUpOffline());
    installServices();
    const struct {
        EffectEditorRow::Page page;
        const char* typeAddress;
    } blocks[] = {
        {EffectEditorRow::PartInsertion, "FCkVoiceInsertionBlockParam16/kTypeIndex"},
        {EffectEditorRow::ADInsertion, "0000kMultiInsertionBlockParam16/kTypeIndex"},
        {EffectEditorRow::Chorus, "00kMultiChorusParam16/kTypeIndex"},
        {EffectEditorRow::Reverb, "00kMultiReverbParam16/kTypeIndex"},
    };
    for (const auto& b : blocks) {
        for (const RegistryRow& row : kRegistry) {
            if (row.page != b.page)
                continue;
            // The type is in memory before the page exists, so the page finds it when it binds and
            // the test need not wait for a delayed rebuild.
            ASSERT_TRUE(write(QString::fromLatin1(b.typeAddress), row.type)) << row.type;
            // The page of the previous round is still alive at this point and may react to the
            // write, so its requests are dropped before the new page is made.
            services.asked.clear();
            EffectParamSuperClass* p = nullptr;
            switch (b.page) {
            case EffectEditorRow::PartInsertion: {
                auto* page = showPage<EffectParamPartInsertion>();
                // The insertion pages have to be told which part or block they show; the chorus
                // and reverb pages below each have a single block and need no such call.
                page->setPartInsertion(0, 0);
                p = page;
                break;
            }
            case EffectEditorRow::ADInsertion: {
                auto* page = showPage<EffectParamADInsertion>();
                page->setInsertion(0);
                p = page;
                break;
            }
            case EffectEditorRow::Chorus:
                p = showPage<EffectParamChorus>();
                break;
            case EffectEditorRow::Reverb:
                p = showPage<EffectParamReverb>();
                break;
            }
            ASSERT_EQ(p->effectType->value(), row.type);
            // Attaching, showing and choosing a block may each ask for an editor, so the number is
            // left open and the last request is the one that counts.
            ASSERT_FALSE(services.asked.isEmpty()) << b.typeAddress << " " << row.type;
            EXPECT_EQ(uuidOf(services.asked.last().addOn), QUuid(QString::fromLatin1(row.guid)))
                << b.typeAddress << " " << row.type;
            EXPECT_EQ(services.asked.last().extension, row.extension) << b.typeAddress << " " << row.type;
            // Index 1 of the stack is the add-on area and index 0 the panel of generic knobs.
            EXPECT_EQ(p->stackParamAddOn->currentIndex(), 1);
            ASSERT_NE(p->addOnEditor(), nullptr);
            EXPECT_EQ(p->addOnEditor()->parentWidget(), p->effectAddOnBackground);
        }
    }
    // The master page registers no types, so it must stay on its knob panel without asking the
    // services for anything.
    services.asked.clear();
    auto* master = showPage<EffectParamMaster>();
    EXPECT_TRUE(services.asked.isEmpty());
    EXPECT_EQ(master->stackParamAddOn->currentIndex(), 0);
    EXPECT_EQ(master->addOnEditor(), nullptr);
}

TEST_F(EffectParamPage, AnEditorIsCentredWithTheFractionDroppedAndFollowsPartAndBlock)
{
    ASSERT_TRUE(bringUpOffline());
    installServices();
    // Both blocks of part 3 get the same type. The later move to block 1 then changes the block
    // alone, and an editor exists on either side of it.
    ASSERT_TRUE(write(QStringLiteral("FCkVoiceInsertionBlockParam16/kTypeIndex"), 22, 3, 0));
    ASSERT_TRUE(write(QStringLiteral("FCkVoiceInsertionBlockParam16/kTypeIndex"), 22, 3, 1));
    auto* p = showPage<EffectParamPartInsertion>();
    p->setPartInsertion(3, 0);
    ASSERT_NE(p->addOnEditor(), nullptr);
    EXPECT_EQ(p->addOnEditor()->pos(), QPoint(0, 0));
    EXPECT_TRUE(p->addOnEditor()->isVisible());

    // One pixel narrower than the area: (375 - 374) / 2 is 0.5 and has to become 0.
    services.size = QSize(374, 180);
    p->rebuild();
    ASSERT_NE(p->addOnEditor(), nullptr);
    EXPECT_EQ(p->addOnEditor()->pos(), QPoint(0, 0));
    // Here the free space is 63 by 14, so the position is 31.5 by 7 and lands on (31, 7).
    services.size = QSize(312, 166);
    p->rebuild();
    EXPECT_EQ(p->addOnEditor()->pos(), QPoint(31, 7));

    // The editor's own widgets follow the page's part and block.
    QPointer<CPopupDial> knob = new CPopupDial(nullptr);
    knob->setNamedAddress(QStringLiteral("FCkVoiceInsertionBlockParam16/kParameter1"));
    services.size = QSize(375, 180);
    p->rebuild();
    // The dial becomes a child of the editor, so it is bound along with it and is deleted when the
    // editor is replaced.
    knob->setParent(p->addOnEditor());
    p->bindAddOnEditor();
    IMemAPI::TSingleAddress expected{};
    {
        IMemAPI::TCompleteAddress address;
        const QString name = QStringLiteral("FCkVoiceInsertionBlockParam16/kParameter1");
        ASSERT_EQ(memory->MAPI_parse(address, &name), 0);
        // The name stands for the first block, so the parsed address is moved on by one to get
        // what a dial must hold once the page shows block 1.
        expected = address.variants.first();
        expected.block += 1;
    }
    // Moving to another block builds a new editor even though the type is the same. The old editor
    // takes the dial with it, which the QPointer reports.
    p->setPartInsertion(3, 1);
    EXPECT_TRUE(knob.isNull()) << "a rebuild replaced the editor";
    ASSERT_NE(p->addOnEditor(), nullptr);
    // The new dial is named without part or block. Binding must take both from the page, giving
    // channel 3 and the second block.
    auto* fresh = new CPopupDial(p->addOnEditor());
    fresh->setNamedAddress(QStringLiteral("FCkVoiceInsertionBlockParam16/kParameter1"));
    p->bindAddOnEditor();
    EXPECT_TRUE(fresh->isAddressBound());
    EXPECT_EQ(fresh->block, expected.block);
    EXPECT_EQ(fresh->channel, 3);
    EXPECT_EQ(fresh->param, expected.param);
}

// The parameter rows of the catalogue by type: a type shows the knobs of
// its own parameters, titled by them; a row the type lacks ("---", no
// values) shows nothing.
TEST_F(EffectParamPage, WithoutAnEditorTheKnobsOfTheTypesParametersShow)
{
    ASSERT_TRUE(bringUpOffline());
    installServices();
    // Keyed by parameter number. The gaps, 6 to 10 and 16, are parameters this type lacks, and
    // their cells have to stay empty.
    const std::map<int, QString> hall{
        {1, "Reverb Time"},         {2, "Diffusion"},       {3, "Initial Delay"}, {4, "HPF Cutoff"},
        {5, "LPF Cutoff"},          {11, "Reverb Delay"},   {12, "Density"},      {13, "ER/Rev Balance"},
        {14, "Feedback High Damp"}, {15, "Feedback Level"},
    };
    // As an insertion the same effect also has parameter 10, so eleven knobs show there instead of
    // ten.
    std::map<int, QString> insertionHall = hall;
    insertionHall[10] = QStringLiteral("Dry/Wet Balance");
    struct Case {
        const char* name;
        int kind; // 0 reverb, 1 chorus, 2 part insertion
        int type;
        std::map<int, QString> titles;
    };
    // None of these types is registered for its page, so no editor takes the place of the knobs.
    // The hall is type 3 in the reverb block but 1 in the other two.
    const Case cases[] = {
        {"reverb QWD Hall", 0, 3, hall}, {"chorus QWD Hall", 1, 1, hall}, {"insertion QWD Hall", 2, 1, insertionHall},
        {"reverb No Effect", 0, 0, {}},  {"chorus No Effect", 1, 0, {}},  {"insertion Thru", 2, 0, {}},
    };
    for (const Case& c : cases) {
        EffectParamSuperClass* p = nullptr;
        if (c.kind == 0)
            p = showPage<EffectParamReverb>();
        else if (c.kind == 1)
            p = showPage<EffectParamChorus>();
        else
            p = showPage<EffectParamPartInsertion>();
        CVPopup* type = p->effectType;
        // The write below reads block, parameter and channel from the popup, and these mean
        // something only once it is bound. Using them sends the type to exactly the block the page
        // shows.
        ASSERT_TRUE(type->isAddressBound()) << c.name;
        ASSERT_EQ(memory->MAPI_setIndParam(type->block, type->param, type->channel, c.type,
                                           memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify),
                  0)
            << c.name;
        settle();
        // What the type change itself caused is dropped first, so the check below sees the
        // requests of this one rebuild.
        services.asked.clear();
        p->rebuild();
        EXPECT_TRUE(services.asked.isEmpty()) << c.name << ": a type without an editor asks for none";
        EXPECT_EQ(p->stackParamAddOn->currentIndex(), 0) << c.name;
        // A parameter's cell and the dark field of its value show with its
        // knob, and nothing of them where the type lacks the parameter: there
        // the panel is its bare ground, of one colour along each pixel row
        // (the gap between the first two columns at x 92 shows it).
        const QImage panel = p->effectParamBackground->grab().toImage();
        for (int k = 1; k <= 16; ++k) {
            const auto found = c.titles.find(k);
            const bool shown = found != c.titles.end();
            EXPECT_EQ(p->knob(k)->isVisible(), shown) << c.name << " knob " << k;
            EXPECT_EQ(p->valueField(k)->isVisible(), shown) << c.name << " value " << k;
            EXPECT_EQ(p->title(k)->text(), shown ? found->second : QString()) << c.name << " title " << k;
            // The top left corner of the parameter's cell. Parameter 6 gives (94, 47), so its two
            // sample points are (120, 62) in the value field and (180, 80) below it.
            const int x = 94 * ((k - 1) % 4);
            const int y = 47 * ((k - 1) / 4);
            const QPoint field(x + 26, y + 15); // the left end of the value's field
            const QPoint cell(x + 86, y + 33);  // the cell below its field, right of its knob
            // Each point is compared with x 92 on its own pixel row, not with a fixed colour, so a
            // ground that changes from row to row does not disturb the result.
            for (const QPoint at : {field, cell})
                EXPECT_EQ(panel.pixel(at) != panel.pixel(92, at.y()), shown)
                    << c.name << " parameter " << k << (at == field ? " field" : " cell");
        }
    }
    auto* p = showPage<EffectParamChorus>();
    const QString type = QStringLiteral("00kMultiChorusParam16/kTypeIndex");
    services.asked.clear();

    // A failing creation shows the knobs; a widget that came with the
    // failure is deleted.
    ASSERT_TRUE(write(type, 16));
    // The services now return a widget and a failure together. The page must go by the result:
    // delete the widget and fall back to the knobs, after asking just once.
    services.result = E_FAIL;
    services.widgetWithFailure = true;
    p->rebuild();
    EXPECT_EQ(services.asked.size(), 1);
    EXPECT_TRUE(services.lastMade.isNull());
    EXPECT_EQ(p->addOnEditor(), nullptr);
    EXPECT_EQ(p->stackParamAddOn->currentIndex(), 0);
    EXPECT_TRUE(p->knob(1)->isVisible());

    // Made: a rebuild with the same type gives a new instance; hiding
    // deletes it and showing makes another.
    services.result = 0;
    services.widgetWithFailure = false;
    p->rebuild();
    QPointer<QWidget> first = p->addOnEditor();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(p->stackParamAddOn->currentIndex(), 1);
    // The type has not changed, yet an explicit rebuild replaces the editor, so callers must not
    // keep a plain pointer to it across the call.
    p->rebuild();
    EXPECT_TRUE(first.isNull());
    QPointer<QWidget> second = p->addOnEditor();
    ASSERT_FALSE(second.isNull());
    // Hiding deletes the editor before the call returns; no events are run before the check.
    p->hide();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(p->addOnEditor(), nullptr);
    p->show();
    EXPECT_NE(p->addOnEditor(), nullptr);
}

// Counts rebuilds by the editors the services make.
TEST_F(EffectParamPage, ATypeChangeRebuildsOnceAndAHiddenPageArmsNoTimer)
{
    ASSERT_TRUE(bringUpOffline());
    installServices();
    const QString type = QStringLiteral("00kMultiChorusParam16/kTypeIndex");
    // The page starts on type 16, so that picking 19 below is a real change.
    ASSERT_TRUE(write(type, 16));
    auto* p = showPage<EffectParamChorus>();
    services.asked.clear();

    // A type chosen in the list.
    p->effectType->popupSelected(19);
    // Choosing a type arms a timer and does not rebuild at once. Until it fires, painting of the
    // stack is switched off, so the old content does not change step by step on the screen.
    EXPECT_NE(p->rebuildTimerId(), 0);
    EXPECT_FALSE(p->stackParamAddOn->updatesEnabled());
    QTRY_COMPARE(services.asked.size(), 1);
    EXPECT_EQ(services.asked.first().addOn, p->registry().at(19).addOn);
    EXPECT_TRUE(p->stackParamAddOn->updatesEnabled());
    // Once the first rebuild has been seen, more events are run so that a second one would show up
    // in the count.
    settle();
    EXPECT_EQ(services.asked.size(), 1);

    // An announcement no value follows: one rebuild after the wait, the
    // stack frozen meanwhile.
    services.asked.clear();
    // Invoked by name through the meta-object. On the same thread the call runs at once, so the
    // timer can be checked on the next line.
    QMetaObject::invokeMethod(p, "typeChangeStart");
    EXPECT_NE(p->typeChangeTimerId(), 0);
    EXPECT_FALSE(p->stackParamAddOn->updatesEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(services.asked.size(), 1, 5000);
    EXPECT_TRUE(p->stackParamAddOn->updatesEnabled());
    EXPECT_EQ(p->typeChangeTimerId(), 0);

    // Announcement then value: the value's short delay wins, once.
    services.asked.clear();
    QMetaObject::invokeMethod(p, "typeChangeStart");
    // The value arrives while the longer wait is running. It must cancel that wait and arm the
    // short delay, since leaving both timers running would build the editor twice.
    ASSERT_TRUE(write(type, 20));
    settle();
    EXPECT_EQ(p->typeChangeTimerId(), 0);
    QTRY_COMPARE(services.asked.size(), 1);

    // A hidden page arms nothing.
    p->hide();
    // Both ways into a delayed rebuild are tried on the hidden page. It has no editor to replace,
    // and showing it makes one anyway.
    QMetaObject::invokeMethod(p, "typeChangeStart");
    QMetaObject::invokeMethod(p, "typeChangeRequest");
    EXPECT_EQ(p->typeChangeTimerId(), 0);
    EXPECT_EQ(p->rebuildTimerId(), 0);
}

TEST_F(EffectParamPage, APageDeletedWhileBothTimersRunTakesItsRegistrationAlong)
{
    ASSERT_TRUE(bringUpOffline());
    installServices();
    auto* p = showPage<EffectParamChorus>();
    // Arms the short delay first and the longer wait after it, so that the page is destroyed with
    // work pending.
    QMetaObject::invokeMethod(p, "typeChangeRequest");
    QMetaObject::invokeMethod(p, "typeChangeStart");
    ASSERT_NE(p->typeChangeTimerId(), 0);
    // The watcher is registered under the address of the popup's TMemProxy part, which can differ
    // from the address of the popup itself, hence the cast to that base before the conversion to a
    // number. It must be computed while the page still exists.
    const quint64 key = static_cast<quint64>(reinterpret_cast<quintptr>(static_cast<TMemProxy*>(p->effectType)));
    delete p;
    settle();
    // E_FAIL means that nothing was left to remove under this key, so the deleted page had already
    // withdrawn its watcher and cannot be called back later.
    EXPECT_EQ(memory->removeTypeChangeWatchers(key), E_FAIL);
}

TEST_F(EffectParamPage, TheInsertionPagesRebindOnlyOnAChange)
{
    ASSERT_TRUE(bringUpOffline());
    installServices();
    auto* p = showPage<EffectParamPartInsertion>();
    const QPixmap barA(QStringLiteral(":/img/editor/hurv_bar_efc_ins_a.png"));
    const QPixmap barB(QStringLiteral(":/img/editor/hurv_bar_efc_ins_b.png"));
    p->setPartInsertion(3, 0);
    EXPECT_EQ(p->effectTitleLabel->backgroundPixmap().toImage(), barA.toImage());
    EXPECT_EQ(p->knob(1)->channel, 3);
    // The first block's number serves as the base; the second block must be exactly one above it,
    // whatever the base is.
    const std::int16_t blockA = p->knob(1)->block;
    p->setPartInsertion(3, 1);
    EXPECT_EQ(p->effectTitleLabel->backgroundPixmap().toImage(), barB.toImage());
    EXPECT_EQ(p->knob(1)->block, blockA + 1);
    const int asked = static_cast<int>(services.asked.size());
    p->setPartInsertion(3, 1);
    EXPECT_EQ(services.asked.size(), asked) << "the same call does nothing";
    // A new part with the same block moves the widgets to channel 4 and leaves the bar of block B.
    p->setPartInsertion(4, 1);
    EXPECT_EQ(p->effectTitleLabel->backgroundPixmap().toImage(), barB.toImage());
    EXPECT_EQ(p->knob(1)->channel, 4);

    // Other block values are stored, the bar stays.
    p->setPartInsertion(4, 5);
    EXPECT_EQ(p->block(), 5);
    EXPECT_EQ(p->effectTitleLabel->backgroundPixmap().toImage(), barB.toImage());
}

TEST_F(EffectParamPage, TheADPageKeepsItsEditorWhenBothBlocksHoldOneType)
{
    ASSERT_TRUE(bringUpOffline());
    installServices();
    // With type 21 in both blocks, switching between them needs no other editor. Unlike the part
    // insertion page, this page then keeps the window it has.
    ASSERT_TRUE(write(QStringLiteral("0000kMultiInsertionBlockParam16/kTypeIndex"), 21));
    ASSERT_TRUE(write(QStringLiteral("0001kMultiInsertionBlockParam16/kTypeIndex"), 21));
    auto* p = showPage<EffectParamADInsertion>();
    p->setInsertion(0);
    QPointer<QWidget> editor = p->addOnEditor();
    ASSERT_FALSE(editor.isNull());
    p->setInsertion(1);
    // The pointers could also be equal if both were null, so the next check makes sure that the
    // editor is still alive.
    EXPECT_EQ(p->addOnEditor(), editor.data());
    EXPECT_FALSE(editor.isNull());

    // Block A holds another type: the re-bind rebuilds at once.
    ASSERT_TRUE(write(QStringLiteral("0000kMultiInsertionBlockParam16/kTypeIndex"), 48));
    services.asked.clear();
    p->setInsertion(0);
    // Counted without running any events in between, so the new editor has to come from
    // setInsertion itself and not from a timer.
    ASSERT_EQ(services.asked.size(), 1);
    // Extension 2 identifies the equaliser, as the other A/D editors in the table use 3.
    EXPECT_EQ(services.asked.first().extension, 2);
    EXPECT_TRUE(editor.isNull());
}

TEST_F(EffectParamPage, AClickOnTheCategoryOpensTheTypeList)
{
    ASSERT_TRUE(bringUpOffline());
    installServices();
    auto* p = showPage<EffectParamChorus>();
    // The list must be closed to begin with, otherwise the check after the click would prove
    // nothing.
    ASSERT_FALSE(p->effectType->isPopupOpened());
    QTest::mouseClick(p->effectCategory, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_TRUE(p->effectType->isPopupOpened());
    // Closes the list again, so that no open popup outlives the test.
    p->effectType->selectCancel();
}

TEST_F(EffectParamPage, ThePartLookLeavesTheBar)
{
    ASSERT_TRUE(bringUpOffline());
    EffectParamChorus p;
    // The bar is kept as an image from before the switch, because it must be left alone while the
    // page and its knob panel change their pictures.
    const QImage bar = p.effectTitleLabel->backgroundPixmap().toImage();
    p.setPartBackground(true);
    EXPECT_EQ(p.backgroundPixmap().toImage(),
              QPixmap(QStringLiteral(":/img/editor/hurv_bak_efc_detail_par_com.png")).toImage());
    EXPECT_EQ(p.effectParamBackground->backgroundPixmap().toImage(),
              QPixmap(QStringLiteral(":/img/editor/hurv_bak_efc_detail_par_knob.png")).toImage());
    EXPECT_EQ(p.effectTitleLabel->backgroundPixmap().toImage(), bar);
    p.setPartBackground(false);
    EXPECT_EQ(p.backgroundPixmap().toImage(),
              QPixmap(QStringLiteral(":/img/editor/hurv_bak_efc_detail_mul_com.png")).toImage());
}

TEST_F(EffectParamPage, AKnobReachesTheInstrumentAndATypeChangedThereRenamesTheTitles)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    installServices();
    const QString type = QStringLiteral("00kMultiChorusParam16/kTypeIndex");
    const QString first = QStringLiteral("00kMultiChorusParam16/kParameter1");
    auto* p = showPage<EffectParamChorus>();
    ASSERT_TRUE(p->knob(1)->isVisible());
    // Turned as a musician turns it: the instrument takes the bytes its
    // address map gives the chorus's first parameter.
    EXPECT_TRUE(PageTesting::turnReachesExactly(*this, p->knob(1), first, 0, 0)) << describe();

    // A type change reaching the memory renames the titles and rebuilds
    // once, after the short delay.
    QStringList titles;
    for (int k = 1; k <= 16; ++k)
        titles << p->title(k)->text();
    services.asked.clear();
    const int current = value(type);
    // The new type has to differ from the current one, or no change would be sent: 1 turns into 3
    // and anything else into 1. Neither is registered for the chorus, so the knob titles stay in
    // use.
    const int other = current == 1 ? 3 : 1;
    // Counted before the write, so that a larger number afterwards proves a message for this
    // change reached the instrument.
    const std::size_t sent = received(vi::Kind::ParameterChange);
    ASSERT_TRUE(write(type, other));
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > sent; })) << describe();
    ASSERT_TRUE(pumpUntil([&] { return p->effectType->value() == other; }));
    // Zero means that no rebuild is pending, so the titles read next are those of the new type.
    QTRY_COMPARE(p->rebuildTimerId(), 0);
    QStringList renamed;
    for (int k = 1; k <= 16; ++k)
        renamed << p->title(k)->text();
    EXPECT_NE(renamed, titles);
    settle();
    EXPECT_TRUE(services.asked.isEmpty()) << "types 1 and 3 have no editor";
}

} // namespace

// The page through the real generic editor with the six effect add-on
// modules: for every registered type its client services load the add-on,
// execute the extension, and the page embeds the editor window it made.
TEST_F(EffectParamPage, TheGenericEditorMakesEveryRegisteredTypesEditorWindow)
{
    const QStringList modules = CompIMPInitialise::addOnModules();
    // The module list is shared by the whole test program. Restoring it in a destructor also
    // covers a failing ASSERT, which leaves the test body early.
    struct RestoreModules {
        QStringList names;
        ~RestoreModules() { CompIMPInitialise::setAddOnModules(names); }
    } restore{modules};
    CompIMPInitialise::setAddOnModules(
        {QStringLiteral("vst_tirn6_tirn8_kilnPhaserStereo_addon"),
         QStringLiteral("vst_tirn6_tirn8_kilnPhaserMono_addon"), QStringLiteral("vst_tirn6_tirn8_kilnFlanger_addon"),
         QStringLiteral("vst_tirn6_tirn8_kilnEq738_addon"), QStringLiteral("vst_tirn6_tirn8_kilnReverbHall_addon"),
         QStringLiteral("vst_tirn6_tirn8_kilnReverbRoom_addon")});

    // The recorder is not installed in this test, so the page's requests go to the client services
    // the memory object already has.
    ASSERT_TRUE(bringUpOffline());
    ASSERT_EQ(component->VST_MPConnect(), 0);
    for (const RegistryRow& row : kRegistry) {
        SCOPED_TRACE(std::string(row.library) + " extension " + std::to_string(row.extension) + " type " +
                     std::to_string(row.type));
        EffectParamSuperClass* p = nullptr;
        switch (row.page) {
        case EffectEditorRow::PartInsertion: {
            // The type goes to part 2, block 1, and the page is pointed at the same place
            // afterwards. Using values other than zero also shows that the page looks up its own
            // part and block.
            ASSERT_TRUE(write(QStringLiteral("FCkVoiceInsertionBlockParam16/kTypeIndex"), row.type, 2, 1));
            auto* page = showPage<EffectParamPartInsertion>();
            page->setPartInsertion(2, 1);
            p = page;
            break;
        }
        case EffectEditorRow::ADInsertion: {
            ASSERT_TRUE(write(QStringLiteral("0001kMultiInsertionBlockParam16/kTypeIndex"), row.type));
            auto* page = showPage<EffectParamADInsertion>();
            page->setInsertion(1);
            p = page;
            break;
        }
        case EffectEditorRow::Chorus:
            ASSERT_TRUE(write(QStringLiteral("00kMultiChorusParam16/kTypeIndex"), row.type));
            p = showPage<EffectParamChorus>();
            break;
        case EffectEditorRow::Reverb:
            ASSERT_TRUE(write(QStringLiteral("00kMultiReverbParam16/kTypeIndex"), row.type));
            p = showPage<EffectParamReverb>();
            break;
        }
        settle();
        ASSERT_EQ(p->effectType->value(), row.type);
        QPointer<QWidget> editor = p->addOnEditor();
        ASSERT_FALSE(editor.isNull()) << "no editor window: the generic knobs show";
        EXPECT_TRUE(editor->inherits("KilnEditor")) << editor->metaObject()->className();
        EXPECT_STREQ(editor->metaObject()->className(), row.editorClass);
        EXPECT_EQ(editor->parentWidget(), p->effectAddOnBackground);
        EXPECT_EQ(p->stackParamAddOn->currentIndex(), 1);
        EXPECT_TRUE(editor->isVisible());
        // Centred in the 375 x 180 area.
        EXPECT_EQ(editor->pos(), QPoint((375 - editor->width()) / 2, (180 - editor->height()) / 2));
    }

    // A type without an editor: the window goes, the knobs come.
    ASSERT_TRUE(write(QStringLiteral("FCkVoiceInsertionBlockParam16/kTypeIndex"), 22, 2, 1));
    auto* p = showPage<EffectParamPartInsertion>();
    p->setPartInsertion(2, 1);
    settle();
    QPointer<QWidget> editor = p->addOnEditor();
    ASSERT_FALSE(editor.isNull());
    ASSERT_TRUE(write(QStringLiteral("FCkVoiceInsertionBlockParam16/kTypeIndex"), 0, 2, 1));
    // Rebuilt directly instead of waiting for the delay that follows a type change, so the result
    // does not depend on a timer.
    p->rebuild();
    settle();
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(p->stackParamAddOn->currentIndex(), 0);
}
