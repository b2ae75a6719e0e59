/*
 * Checks the wrapper that joins an effect, its storage, an editor and the host, and then the
 * events handed to mouse handlers. Parameter changes enter the wrapper and go either to the host
 * or to the storage, depending on the binding table, while commands and queries cross between
 * effect and editor. The editors write to a log, which makes the order of closing and deleting
 * visible. The event tests need no wrapper: a back-end answers in window coordinates and JEvent
 * converts them with its current origin.
 */
#include "addons/effects/framework/JBitmap.h"
#include "addons/effects/framework/JConverters.h"
#include "addons/effects/framework/JN4VEventImp.h"
#include "addons/effects/framework/JN4VParameterStorage.h"
#include "addons/effects/framework/tests/FrameworkFakes.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using JFrameworkTest::RecordingEditor;
using JFrameworkTest::RecordingHost;

namespace {

const JParameterDef kParameters[] = {
    {JParameterInfo::Continuous, 0.0f, 127.0f, 0.0f, "Bound", "", kConvLinear5x2, nullptr, 0},
    {JParameterInfo::Continuous, 0.0f, 1.0f, 0.0f, "Free", "", kConvLinear5x2, nullptr, 0},
};
const float kValues[] = {0.0f, 0.0f};
const JProgramDef kPrograms[] = {{"Init", kValues}};
// Parameter 0 is bound to host index 3. The table is passed without a count, so the pair with -2
// in place of a parameter index closes it.
const JBindingPair kBindings[] = {{0, 3}, {-2, 0}};

class EffectWrapper : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* effect = new JOldEffect(&wrapper);
        // The effect and the wrapper are given the same storage, and the fixture keeps a plain
        // pointer to read values back.
        storage = new JN4VParameterStorage;
        storage->setBindingTable(kBindings);
        effect->attachStorage(storage, kParameters, kPrograms, 1, 2);
        wrapper.setEffect(effect);
        wrapper.setStorage(storage);
    }
    // Declared first: the wrapper's editor logs into it while it is torn down.
    std::vector<std::string> log;
    // Declared before the wrapper, which is given its address, so the host is destroyed after it.
    RecordingHost host;
    JN4VWrapper wrapper{&host};
    JN4VParameterStorage* storage = nullptr;
};

TEST_F(EffectWrapper, ABoundParameterGoesToTheHostAndAnUnboundOneToTheEffect)
{
    // 0.7 of 0..127 is 88.9: the host gets the truncated 88.
    wrapper.parameterChanged(0, 0.7f);
    ASSERT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(host.writes[0], (std::pair<std::int32_t, std::int32_t>{3, 88}));
    EXPECT_EQ(storage->getValue(0), 0.0f); // until the memory echoes it

    wrapper.parameterChanged(1, 0.25f);
    // The count stays at 1: an unbound parameter never reaches the host, and its value can be read
    // at once.
    EXPECT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(storage->getValue(1), 0.25f);
}

TEST_F(EffectWrapper, TheTimeRecordIs84ZeroBytesAndFlagsTwo)
{
    JTimeInfo record;
    // The filler makes any byte that fillTimeInfo leaves untouched show up as non-zero.
    std::memset(&record, 0xAB, sizeof record);
    wrapper.fillTimeInfo(&record);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    for (std::size_t i = 0; i < 84; ++i) {
        ASSERT_EQ(bytes[i], 0) << i;
    }
    // The flags lie after the 84 zero bytes, or their value of 2 would have failed the loop.
    EXPECT_EQ(record.flags, 2u);
    wrapper.fillTimeInfo(nullptr);
}

TEST_F(EffectWrapper, CommandsAndQueriesCrossToTheOtherSide)
{
    EXPECT_FALSE(wrapper.editorCommand(5, nullptr)); // no editor yet
    auto* editor = new RecordingEditor(&wrapper, &log);
    wrapper.setEditor(editor);
    EXPECT_TRUE(wrapper.editorCommand(5, nullptr));
    // The answer is written through an untyped pointer, so the variable must have the type that
    // the query number implies: an editor pointer here, a double for the sample rate.
    JGuiEditor* answered = nullptr;
    EXPECT_TRUE(wrapper.editorQueryInterface(JEffectQuery::GuiEditor, &answered));
    EXPECT_EQ(answered, editor);
    double rate = 0.0;
    EXPECT_TRUE(wrapper.effectQueryInterface(JEffectQuery::SampleRate, &rate));
    EXPECT_EQ(rate, 44100.0);
    EXPECT_FALSE(wrapper.effectCommand(1, nullptr));

    // The same editor again changes nothing; a new one replaces it.
    wrapper.setEditor(editor);
    // Setting the same pointer must not delete the object it is about to keep, so the log holds
    // nothing but the command.
    EXPECT_EQ(log, (std::vector<std::string>{"command 5"}));
    wrapper.setEditor(new RecordingEditor(&wrapper, &log));
    EXPECT_EQ(log, (std::vector<std::string>{"command 5", "editor closed", "editor deleted"}));
}

TEST(EffectWrapperTeardown, TheEditorGoesBeforeTheEffect)
{
    std::vector<std::string> log;
    {
        RecordingHost host;
        JN4VWrapper wrapper(&host);
        wrapper.setEffect(new JEffect(&wrapper));
        wrapper.setEditor(new RecordingEditor(&wrapper, &log));
        // The editor is already attached, so creating the buffer sends it command 3, the first
        // entry in the log. The inner scope then ends and tears the wrapper down before the log is
        // checked.
        wrapper.effect()->createVuBuffer(1);
    }
    // The effect's close then sends its commands to nobody.
    EXPECT_EQ(log, (std::vector<std::string>{"command 3", "editor closed", "editor deleted"}));
}

TEST_F(EffectWrapper, BitmapsComeFromTheTableOrNotAtAll)
{
    JFrameworkTest::ensureApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath("strip.png");
    QImage image(4, 6, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
    // The table stores a bare pointer into these bytes, so they have to live as long as the table
    // is used.
    const QByteArray latin = path.toLatin1();
    const JBitmapEntry bitmaps[] = {{11, latin.constData()}, {12, "/no/such/picture.png"}, {0, nullptr}};
    storage->setBitmapTable(bitmaps);
    // The caller owns the returned bitmap, hence the unique_ptr.
    std::unique_ptr<JBitmapImp> found(wrapper.createBitmapImp(11));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getId(), 11);
    EXPECT_EQ(found->getWidth(), 4);
    EXPECT_EQ(found->getHeight(), 6);
    // A listed picture that cannot be loaded still gives an object, of size 0 x 0, whereas the
    // unlisted number 13 gives null. Callers have to tell the two apart.
    std::unique_ptr<JBitmapImp> broken(wrapper.createBitmapImp(12));
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getWidth(), 0);
    EXPECT_EQ(broken->getHeight(), 0);
    EXPECT_EQ(wrapper.createBitmapImp(13), nullptr);
}

// An event back-end with fixed answers.
class FixedEventImp : public JEventImp {
public:
    JPoint position{115, 65};
    JPoint cursorSetTo{-1, -1};
    void getPosition(JPoint& out) const override { out = position; }
    std::int32_t getButtons() const override { return 1; }
    std::int32_t getModifiers() const override { return 2; }
    std::int32_t getTime() const override { return 1234; }
    std::int32_t getDoubleClickInterval() const override { return 200; }
    void auxiliaryA() override {}
    void auxiliaryB() override {}
    void showCursor() override {}
    void hideCursor() override {}
    void setCursorPosition(const JPoint& hostPoint) override { cursorSetTo = hostPoint; }
    void getCursorPosition(JPoint& out) const override { out = {30, 40}; }
};

TEST(EffectEvents, TheStateRestoresTheOriginWhateverTheHandlerDid)
{
    FixedEventImp imp;
    JEvent event(&imp);
    event.setOrigin({5, 6});
    {
        // The origin is saved here and put back when the scope ends, so this object must exist
        // before the handler moves the origin.
        JEventStateSt state(&event);
        event.setOrigin({100, 50});
        JPoint local;
        event.getPosition(local);
        // 115 - 100 and 65 - 50 give 15, 15.
        EXPECT_EQ(local, (JPoint{15, 15}));
        JRect rect{100, 50, 110, 60};
        // The rectangle is converted in place, which is why the next call, given the same
        // variable, returns the starting values.
        EXPECT_EQ(event.rectToLocal(rect), (JRect{0, 0, 10, 10}));
        EXPECT_EQ(event.rectToWindow(rect), (JRect{100, 50, 110, 60}));
    }
    JPoint origin;
    EXPECT_EQ(event.getOrigin(origin), (JPoint{5, 6}));
}

TEST(EffectEvents, DoubleClickIntervalAndCursorPositions)
{
    FixedEventImp imp;
    JEvent event(&imp);
    EXPECT_EQ(event.getDoubleClickInterval(), 200);
    event.setDoubleClickInterval(350);
    EXPECT_EQ(event.getDoubleClickInterval(), 350);
    // Zero drops the override, and the back-end's 200 applies again.
    event.setDoubleClickInterval(0);
    EXPECT_EQ(event.getDoubleClickInterval(), 200);
    event.setOrigin({10, 20});
    // Setting adds the origin, so local 0, 0 arrives as 10, 20; reading subtracts it, so the
    // back-end's 30, 40 becomes 20, 20.
    event.setCursorPosition({0, 0});
    EXPECT_EQ(imp.cursorSetTo, (JPoint{10, 20}));
    JPoint cursor;
    EXPECT_EQ(event.getCursorPosition(cursor), (JPoint{20, 20}));
    EXPECT_EQ(event.getButtons(), 1);
    EXPECT_EQ(event.getModifiers(), 2);
    EXPECT_EQ(event.getTime(), 1234);
}

TEST(EffectEvents, TheQtBackEndAnswersWhatTheHostComputed)
{
    // Qt requires an application object before any widget is created.
    JFrameworkTest::ensureApplication();
    QWidget host;
    QElapsedTimer clock;
    clock.start();
    const JPoint position{7, 9};
    JN4VEventImp imp(&host, &clock, &position, 4, 8);
    JPoint out;
    imp.getPosition(out);
    EXPECT_EQ(out, position);
    EXPECT_EQ(imp.getButtons(), 4);
    EXPECT_EQ(imp.getModifiers(), 8);
    // The clock has only just started, so 0 is a valid answer.
    EXPECT_GE(imp.getTime(), 0);
    EXPECT_EQ(imp.getDoubleClickInterval(), 200);
    imp.hideCursor();
    EXPECT_EQ(host.cursor().shape(), Qt::BlankCursor);
    imp.showCursor();
    EXPECT_EQ(host.cursor().shape(), Qt::ArrowCursor);
    JN4VEventImp bare(nullptr, nullptr, nullptr, 0, 0);
    // out still holds 7, 9 from above, so this shows that a missing position is written as 0, 0
    // and not skipped. Without a widget, the cursor calls below have to do nothing.
    bare.getPosition(out);
    EXPECT_EQ(out, (JPoint{0, 0}));
    EXPECT_EQ(bare.getTime(), 0);
    bare.hideCursor();
    bare.setCursorPosition({1, 1});
}

} // namespace
