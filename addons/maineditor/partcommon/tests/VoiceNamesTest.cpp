// Names the instrument changes, by a change of one character or a dump,
// shown in the General page's name field online: no write-back when the
// field is left, the typing ended by a rename, and the quick setup names'
// observers told as well. Expected addresses come from the address oracle.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/partcommon/PartCommonGeneral.h"
#include "tests/support/AddressOracle.h"
#include "widgets/CNameEditor.h"
#include "widgets/CVPopup.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

using VoiceNames = PageTesting::PageHarness;

// Changes the editor sent to these addresses after the journal's entry
// `mark`.
std::size_t changesTo(const vi::VirtualInstrument& instrument, const std::vector<TestSupport::Bytes>& addresses,
                      std::size_t mark)
{
    const std::vector<vi::Entry> journal = instrument.journal();
    std::size_t count = 0;
    for (std::size_t i = mark; i < journal.size(); ++i)
        for (const TestSupport::Bytes& address : addresses)
            count += journal[i].dir == vi::Direction::In && journal[i].parsed.kind == vi::Kind::ParameterChange &&
                     journal[i].parsed.address == vi::Address{address[0], address[1], address[2]};
    return count;
}

TEST_F(VoiceNames, ANameTheInstrumentChangesIsShownAndNotWrittenBack)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    auto* p = show(new PartCommonGeneral(window.get()), 0);
    settle();
    ASSERT_TRUE(ensureOnline()) << describe();
    CNameEditor* field = p->voiceNameEdit;
    ASSERT_FALSE(field->text().isEmpty());
    TestSupport::OracleContext part1;
    part1.device = kDevice;
    const TestSupport::OracleAddress name = TestSupport::AddressOracle().lookup("FEkVoiceCommon/kName", part1);
    ASSERT_TRUE(name.name);
    ASSERT_EQ(name.characterAddresses.size(), 20u);
    const auto at = [&](std::size_t character) {
        const TestSupport::Bytes& address = name.characterAddresses.at(character);
        return vi::Address{address[0], address[1], address[2]};
    };
    instrument.setCurrentPartSilently(0);

    // A change of one character, as the instrument's panel sends it.
    QString expected = field->text();
    expected[0] = QLatin1Char('X');
    const std::uint8_t x[] = {'X'};
    ASSERT_TRUE(instrument.panelEdit(at(0), x));
    ASSERT_TRUE(pumpUntil([&] { return field->text() == expected; })) << field->text().toStdString() << describe();

    // A click into the field and out again is no edit: nothing goes to the
    // instrument and the undo history stays empty.
    memory->MAPI_clearUndoRedo();
    std::size_t mark = instrument.journal().size();
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    p->category1->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_FALSE(field->hasFocus());
    // A request behind it: once its answer is in, a write-back would be too.
    instrument.requestParameter(at(0));
    ASSERT_TRUE(pumpUntil([&] {
        for (const vi::Entry& entry : instrument.journal())
            if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::ParameterChange &&
                entry.parsed.address == at(0))
                return true;
        return false;
    })) << describe();
    EXPECT_EQ(changesTo(instrument, name.characterAddresses, mark), 1u) << "only the request's answer" << describe();
    EXPECT_NE(memory->MAPI_canUndoRedo(true), 0) << "no undo step";

    // A dump of the whole voice.
    const std::string dumped = "Dumped Voice";
    instrument.withMemory([&](vi::Memory& memory) {
        std::vector<std::uint8_t> bytes(20, ' ');
        std::copy(dumped.begin(), dumped.end(), bytes.begin());
        ASSERT_TRUE(memory.write(at(0), bytes, vi::Context::ofPart(0)));
    });
    ASSERT_TRUE(instrument.sendPartVoiceDump(0));
    ASSERT_TRUE(pumpUntil([&] { return field->text() == QString::fromStdString(dumped); })) << describe();

    // A control character the instrument holds is shown as it is stored.
    expected = QStringLiteral("D\x07mped Voice");
    const std::uint8_t bell[] = {0x07};
    ASSERT_TRUE(instrument.panelEdit(at(1), bell));
    ASSERT_TRUE(pumpUntil([&] { return field->text() == expected; })) << field->text().toStdString() << describe();

    // A rename while the musician types ends the typing: the field shows
    // the instrument's name, and leaving it writes nothing.
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Typed"));
    ASSERT_EQ(field->text(), QStringLiteral("Typed"));
    expected = QStringLiteral("Y\x07mped Voice");
    const std::uint8_t y[] = {'Y'};
    ASSERT_TRUE(instrument.panelEdit(at(0), y));
    ASSERT_TRUE(pumpUntil([&] { return field->text() == expected; })) << field->text().toStdString() << describe();
    EXPECT_FALSE(field->hasFocus()) << "the typing ended";
    mark = instrument.journal().size();
    p->category1->setFocus(Qt::MouseFocusReason);
    settle();
    instrument.requestParameter(at(1));
    ASSERT_TRUE(pumpUntil([&] { return changesTo(instrument, name.characterAddresses, mark) > 0; })) << describe();
    EXPECT_EQ(changesTo(instrument, name.characterAddresses, mark), 1u) << "only the request's answer" << describe();
    EXPECT_EQ(field->text(), expected);
}

TEST_F(VoiceNames, VoiceAndQuickSetupNamesTellTheirObserversOfAReceivedChange)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    auto* p = show(new PartCommonGeneral(window.get()), 0);
    settle();
    ASSERT_TRUE(ensureOnline()) << describe();
    // A second field on quick setup 2's name, bound as a page binds it.
    CNameEditor setupField(p);
    IMemAPI::TSingleAddress setup{};
    ASSERT_TRUE(resolve(QStringLiteral("0001kSystemQuickSetup/kName"), 0, 0, setup));
    setupField.setMemAPI(memory);
    setupField.setCurrentAddress(setup);
    setupField.setAddressBound(true);
    setupField.connectMemAPI();

    TestSupport::OracleContext context;
    context.bound = 1;
    context.device = kDevice;
    const TestSupport::OracleAddress setupName =
        TestSupport::AddressOracle().lookup("FDkSystemQuickSetup/kName", context);
    ASSERT_TRUE(setupName.name);
    const TestSupport::Bytes& first = setupName.characterAddresses.at(0);
    const std::uint8_t q[] = {'Q'};
    ASSERT_TRUE(instrument.panelEdit(vi::Address{first[0], first[1], first[2]}, q));
    ASSERT_TRUE(pumpUntil([&] { return setupField.text().startsWith(QLatin1Char('Q')); }))
        << setupField.text().toStdString() << describe();
    QString stored;
    ASSERT_EQ(memory->MAPI_getStringParam(setup.block, setup.param, setup.channel, stored), 0);
    EXPECT_EQ(setupField.text(), stored.trimmed());

    const TestSupport::OracleAddress voiceName = TestSupport::AddressOracle().lookup("FEkVoiceCommon/kName", context);
    const TestSupport::Bytes& last = voiceName.characterAddresses.at(19);
    instrument.setCurrentPartSilently(0);
    const std::uint8_t z[] = {'Z'};
    ASSERT_TRUE(instrument.panelEdit(vi::Address{last[0], last[1], last[2]}, z));
    ASSERT_TRUE(pumpUntil([&] { return p->voiceNameEdit->text().endsWith(QLatin1Char('Z')); }))
        << p->voiceNameEdit->text().toStdString() << describe();
}

} // namespace
