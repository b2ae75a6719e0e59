/*
 * Tests the equaliser curves with two, three and five bands: how parameter values reach the
 * drawing engine, and how mouse gestures on the band handles become parameter writes. The fixture
 * registers a fixed parameter table in a test memory, configures a curve, binds it to a part,
 * polishes it and then clears the write log. From there a test changes parameters through set() or
 * sends mouse events, and checks the stored values, the order of the writes, the engine's band
 * data or pixels of the rendered picture. Modifier keys for drags come from a global override that
 * the fixture resets.
 */
#include "GraphTesting.h"
#include "PropertyTable.h"
#include "platform/utilities/WidgetHelpers.h"
#include "widgets/C2BandEqCurve.h"
#include "widgets/C3BandEqCurve.h"
#include "widgets/CMasterEqCurve.h"

#include <QSignalSpy>

using namespace GraphTesting;

namespace {

constexpr std::int16_t kMasterBlock = 50;
constexpr std::int16_t kPartEqBlock = 40;
constexpr std::int16_t kElementEqBlock = 22;

// One row of the parameter table. The block and param numbers address the value in the memory.
// More than one channel means that the value exists once per part, which stored() and set() use to
// choose the channel.
struct EqParam {
    const char* name;
    std::int16_t block;
    std::int16_t param;
    std::int16_t channels;
    int min;
    int max;
    int defaultValue;
};

// The param numbers follow the order of the address strings below, so a list of written numbers
// can be read as positions in the address. In the master block 12 and 16 are left out, where bands
// 3 and 4 would have had a shape.
const EqParam kEqParams[] = {
    // The part EQ of the three-band curve (16 parts).
    {"kMultiPartEqParam8/kEqMidResonance", kPartEqBlock, 1, 16, 0, 31, 7},
    {"kMultiPartEqParam8/kEqLowFrequency", kPartEqBlock, 2, 16, 4, 40, 20},
    {"kMultiPartEqParam8/kEqLowGain", kPartEqBlock, 3, 16, 32, 96, 64},
    {"kMultiPartEqParam8/kEqMidFrequency", kPartEqBlock, 4, 16, 14, 54, 28},
    {"kMultiPartEqParam8/kEqMidGain", kPartEqBlock, 5, 16, 32, 96, 64},
    {"kMultiPartEqParam8/kEqHighFrequency", kPartEqBlock, 6, 16, 28, 58, 40},
    {"kMultiPartEqParam8/kEqHighGain", kPartEqBlock, 7, 16, 32, 96, 64},
    // The element EQ of the two-band curve.
    {"kElementEq/kEqResonance", kElementEqBlock, 1, 1, 0, 31, 10},
    {"kElementEq/kEqFrequency1", kElementEqBlock, 2, 1, 4, 250, 100},
    {"kElementEq/kEqGain1", kElementEqBlock, 3, 1, 32, 96, 64},
    {"kElementEq/kEqFrequency2", kElementEqBlock, 4, 1, 4, 250, 200},
    {"kElementEq/kEqGain2", kElementEqBlock, 5, 1, 32, 96, 64},
    // The master EQ: gain, frequency, Q and shape per band.
    {"kMasterEq/kGain1", kMasterBlock, 1, 1, 52, 76, 64},
    {"kMasterEq/kFrequency1", kMasterBlock, 2, 1, 0, 60, 10},
    {"kMasterEq/kQ1", kMasterBlock, 3, 1, 1, 120, 7},
    {"kMasterEq/kShape1", kMasterBlock, 4, 1, 0, 1, 0},
    {"kMasterEq/kGain2", kMasterBlock, 5, 1, 52, 76, 64},
    {"kMasterEq/kFrequency2", kMasterBlock, 6, 1, 0, 60, 20},
    {"kMasterEq/kQ2", kMasterBlock, 7, 1, 1, 120, 7},
    {"kMasterEq/kShape2", kMasterBlock, 8, 1, 0, 1, 1},
    {"kMasterEq/kGain3", kMasterBlock, 9, 1, 52, 76, 64},
    {"kMasterEq/kFrequency3", kMasterBlock, 10, 1, 0, 60, 30},
    {"kMasterEq/kQ3", kMasterBlock, 11, 1, 1, 120, 7},
    {"kMasterEq/kGain4", kMasterBlock, 13, 1, 52, 76, 64},
    {"kMasterEq/kFrequency4", kMasterBlock, 14, 1, 0, 60, 40},
    {"kMasterEq/kQ4", kMasterBlock, 15, 1, 1, 120, 7},
    {"kMasterEq/kGain5", kMasterBlock, 17, 1, 52, 76, 64},
    {"kMasterEq/kFrequency5", kMasterBlock, 18, 1, 0, 60, 50},
    {"kMasterEq/kQ5", kMasterBlock, 19, 1, 1, 120, 7},
    {"kMasterEq/kShape5", kMasterBlock, 20, 1, 0, 1, 0},
};

// The Q comes first and belongs to the middle band alone; after it, frequency and gain alternate
// from low to high. The curve finds its parameters by position, so the order must not change.
const QString kPartAddress = QStringLiteral(
    "FEkMultiPartEqParam8/kEqMidResonance;FEkMultiPartEqParam8/kEqLowFrequency;FEkMultiPartEqParam8/kEqLowGain;"
    "FEkMultiPartEqParam8/kEqMidFrequency;FEkMultiPartEqParam8/kEqMidGain;FEkMultiPartEqParam8/kEqHighFrequency;"
    "FEkMultiPartEqParam8/kEqHighGain");
const QString kElementAddress =
    QStringLiteral("kElementEq/kEqResonance;kElementEq/kEqFrequency1;kElementEq/kEqGain1;kElementEq/kEqFrequency2;"
                   "kElementEq/kEqGain2");

// Builds four address parts per band: gain, frequency, Q and shape. A band without a shape still
// gets an empty part, because dropping it would shift the parts of the bands that follow. With
// withShapes false, the five shape parts are empty.
QString masterAddress(bool withShapes = true)
{
    QStringList parts;
    for (int band = 1; band <= 5; ++band) {
        parts << QStringLiteral("kMasterEq/kGain%1").arg(band) << QStringLiteral("kMasterEq/kFrequency%1").arg(band)
              << QStringLiteral("kMasterEq/kQ%1").arg(band);
        const bool shape = withShapes && (band == 1 || band == 2 || band == 5);
        parts << (shape ? QStringLiteral("kMasterEq/kShape%1").arg(band) : QString());
    }
    return parts.join(QLatin1Char(';'));
}

class EqCurve : public ::testing::Test {
protected:
    // The table is registered before a test body runs, so a curve built there finds its addresses
    // when it is bound.
    EqCurve()
    {
        for (const EqParam& p : kEqParams)
            memory->addParameter(
                {QLatin1String(p.name), p.block, p.param, p.channels, p.min, p.max, p.defaultValue, {}, {}, QString()});
    }
    // Removes the modifier override even when a test leaves early through an assertion or, like
    // the Alt test, ends with Alt still set. Otherwise the key would appear held in the next test.
    ~EqCurve() override { NS_Utilities::overrideModifierState(std::nullopt); }

    // Finds a row by the last segment of its name. The added slash forces a match of the whole
    // segment, and these segments are unique in the table. An unknown name fails the test but
    // still returns the first row, so the reference stays valid and the test can go on.
    static const EqParam& byName(const char* name)
    {
        for (const EqParam& p : kEqParams)
            if (QByteArray(p.name).endsWith(QByteArray("/") + name))
                return p;
        ADD_FAILURE() << name;
        return kEqParams[0];
    }
    // Parameters with several channels are read for kPart, the others at channel 0. set() must
    // choose the channel the same way, or a test would read a different value from the one it
    // wrote.
    int stored(const char* name) const
    {
        const EqParam& p = byName(name);
        return memory->MAPI_getIndParam(p.block, p.param, p.channels > 1 ? kPart : 0);
    }
    void set(const char* name, int value)
    {
        const EqParam& p = byName(name);
        memory->MAPI_setIndParam(p.block, p.param, p.channels > 1 ? kPart : 0, value, 0xFFFFFFFFu,
                                 IMemAPI::ePostNotify);
        // The notification is posted, not delivered at once. Draining the queue here means that
        // bound curves have seen the new value when set() returns.
        drainEvents();
    }
    // Returns the param numbers in the order of writing, without their block. That is enough as
    // long as a test looks at one curve's block, since numbers repeat between blocks.
    QList<int> writtenParams() const
    {
        QList<int> params;
        for (const TestIMemAPI::Write& w : memory->writes())
            params << w.param;
        return params;
    }

    // A curve configured as its page configures it, bound and polished.
    void make(CEqCurve& curve, const QString& address, int bands, int gainRange, int realRange, int right, double ratio)
    {
        curve.resize(right + 20, 100);
        curve.setBandCount(bands);
        curve.setGainMin(-gainRange);
        curve.setGainMax(gainRange);
        curve.setRealgainMin(-realRange);
        curve.setRealgainMax(realRange);
        // A QRect made from two corner points includes both of them, so right = 227 gives a width
        // of 227 - 18 + 1 = 210 and a height of 79.
        curve.setGraphArea(QRect(QPoint(18, 10), QPoint(right, 88)));
        curve.setRatioValue(ratio);
        curve.setnHandleImages(bands);
        curve.setCrossLrCursorPixmap(cursorStrip(3));
        curve.setCrossLrCursorPixmapCount(3);
        curve.setCrossUpDownCursorPixmap(cursorStrip(3));
        curve.setCrossUpDownCursorPixmapCount(3);
        curve.setUpDownCursorPixmap(cursorStrip(3));
        curve.setUpDownCursorPixmapCount(3);
        curve.setCrossCursorPixmap(cursorStrip(16));
        curve.setCrossCursorPixmapCount(16);
        curve.setNamedAddress(address);
        memory->bindWidgetTree(&curve, kPart, -1, -1);
        // Polishing creates the engine instance; until then getEqData() is null and the setters do
        // nothing. It comes after the configuration and the binding, so the engine starts with the
        // final area and band count.
        curve.ensurePolished();
        drainEvents();
        // Clears whatever was logged while setting up, so that a test counts just the writes it
        // causes itself.
        memory->clearWrites();
    }
    void makePart(C3BandEqCurve& curve) { make(curve, kPartAddress, 3, 64, 32, 227, 0.9); }
    void makeElement(C2BandEqCurve& curve) { make(curve, kElementAddress, 2, 64, 32, 227, 0.9); }
    // The master curve shows 24 steps either side of the middle but lets a drag use 12, which
    // matches its gain parameters of 52 to 76 around 64.
    void makeMaster(CMasterEqCurve& curve, bool withShapes = true)
    {
        make(curve, masterAddress(withShapes), 5, 24, 12, 352, 3.8);
    }

    static QImage render(CEqCurve& curve)
    {
        curve.setDoubleBufferUpdate(true);
        curve.flushErasePixmap(true);
        return curve.doubleBufferPixmap().toImage();
    }
    // The centre of band's hit rectangle.
    static QPoint handle(const CEqCurve& curve, int band) { return curve.rectArray().value(band).center(); }
    // Builds the event as Qt would: a move has no causing button but reports the held one, and a
    // release reports none held. With the default argument a plain hover also carries the left
    // button, so the curve has to tell hover from drag by its own pressed state. The modifiers
    // here travel in the event and are independent of the override that drag() uses.
    static void mouse(QWidget& widget, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(pos), widget.mapToGlobal(QPointF(pos)),
                          type == QEvent::MouseMove ? Qt::NoButton : button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), modifiers);
        QCoreApplication::sendEvent(&widget, &event);
    }
    // A drag of band by (dx, dy) with modifiers held at the press.
    static void drag(CEqCurve& curve, int band, QPoint by, Qt::KeyboardModifiers held = Qt::NoModifier)
    {
        // Set before the press, since the curve chooses the kind of drag from the keys held at
        // that moment.
        NS_Utilities::overrideModifierState(held);
        const QPoint at = handle(curve, band);
        mouse(curve, QEvent::MouseButtonPress, at);
        mouse(curve, QEvent::MouseMove, at + by);
        mouse(curve, QEvent::MouseButtonRelease, at + by);
        // Leaves an override of no keys instead of removing it, so a key really held on the
        // machine cannot influence the rest of the test.
        NS_Utilities::overrideModifierState(Qt::KeyboardModifiers());
    }

    // A channel other than 0, so a curve that ignored its part and used the first channel would be
    // noticed.
    static constexpr std::int16_t kPart = 3;
    // Belongs to the fixture and so outlives the curves, which are local to the test bodies.
    std::unique_ptr<GraphMemory> memory = std::make_unique<GraphMemory>();
};

TEST_F(EqCurve, HasTheDesignerPropertiesSignalsAndSlots)
{
    C3BandEqCurve curve;
    WidgetTesting::expectBoundWidgetFace(curve);
    WidgetTesting::expectProperties(curve, {
                                               {"pixmap", "QPixmap", true, nullptr, {}},
                                               {"handleImage", "QPixmap", true, nullptr, {}},
                                               {"nHandleImages", "int", true, nullptr, 3},
                                               {"crossLrCursorPixmap", "QPixmap", true, nullptr, {}},
                                               {"crossUpDownCursorPixmap", "QPixmap", true, nullptr, {}},
                                               {"upDownCursorPixmap", "QPixmap", true, nullptr, {}},
                                               {"crossCursorPixmap", "QPixmap", true, nullptr, {}},
                                               {"crossLrCursorPixmapCount", "int", true, nullptr, 3},
                                               {"crossUpDownCursorPixmapCount", "int", true, nullptr, 3},
                                               {"upDownCursorPixmapCount", "int", true, nullptr, 3},
                                               {"crossCursorPixmapCount", "int", true, nullptr, 16},
                                               {"bandCount", "int", true, nullptr, 3},
                                               {"gainMin", "int", true, nullptr, -64},
                                               {"gainMax", "int", true, nullptr, 64},
                                               {"realgainMin", "int", true, nullptr, -32},
                                               {"realgainMax", "int", true, nullptr, 32},
                                               {"graphArea", "QRect", true, nullptr, QRect(18, 10, 210, 79)},
                                               {"ratioValue", "double", true, nullptr, 0.9},
                                           });
    const QMetaObject& base = CEqCurve::staticMetaObject;
    QStringList names;
    // Starting at the offset leaves out what CEqCurve inherits. Comparing the method list as a
    // whole also fixes its order and fails when a method is added, which a search for single names
    // would miss.
    for (int i = base.propertyOffset(); i < base.propertyCount(); ++i)
        names << QLatin1String(base.property(i).name());
    EXPECT_EQ(names.mid(0, 4), (QStringList{"namedAddress", "undoEnable", "numDefaultKind", "pixmap"}));
    EXPECT_EQ(names.last(), QStringLiteral("ratioValue"));
    QStringList methods;
    for (int i = base.methodOffset(); i < base.methodCount(); ++i)
        methods << QString::fromLatin1(base.method(i).methodSignature());
    EXPECT_EQ(methods,
              (QStringList{"requestUpdateRecalc()", "mouseOnHandle(int)", "process(const Q_UINT8*,int,Q_UINT32)",
                           "setNamedAddress(QString)", "setUndoEnable(bool)", "setNumDefaultKind(int)",
                           "memapiChangeEvent(int)", "forceUpdateRecalc()"}));
    EXPECT_EQ(ownSlots(curve),
              (QStringList{"setNamedAddress(QString)", "setUndoEnable(bool)", "setNumDefaultKind(int)"}));
    C2BandEqCurve two;
    EXPECT_EQ(ownSlots(two), (QStringList{"setNamedAddress(QString)", "setUndoEnable(bool)", "setNumDefaultKind(int)",
                                          "setTypeParameter(int)"}));
    EXPECT_EQ(curve.focusPolicy(), Qt::ClickFocus);
    EXPECT_TRUE(curve.hasMouseTracking());
}

TEST_F(EqCurve, TheEngineGetsEveryBandFromItsParameters)
{
    set("kEqMidResonance", 31);
    set("kEqLowGain", 76);
    set("kEqMidFrequency", 50);
    // Created after the parameters were changed, so the engine must take the values from the
    // memory at binding and cannot rely on a later change notice.
    C3BandEqCurve curve;
    makePart(curve);
    render(curve);
    const SEqBands& bands = *curve.getEqData()->bands;
    ASSERT_EQ(bands.bandCount, 3);
    EXPECT_EQ(curve.count(), 210);
    // A gain step is 100 engine units from the middle value 64, so 76 gives (76 - 64) * 100 =
    // 1200. Frequencies are scaled by the ratio and truncated: 20, 50 and 40 become 18, 45 and 36.
    // Type 5 is a low shelf, 1 a peak and 4 a high shelf.
    const struct {
        int type;
        int gain;
        int freq;
    } expected[] = {
        {5, 1200, static_cast<int>(20 * 0.9)},
        {1, 0, static_cast<int>(50 * 0.9)},
        {4, 0, static_cast<int>(40 * 0.9)},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bands.bands[i].type, expected[i].type);
        EXPECT_EQ(bands.bands[i].gain, expected[i].gain);
        EXPECT_EQ(bands.bands[i].freq, expected[i].freq);
    }
    EXPECT_EQ(bands.bands[1].qIndex, 40) << "Q value 31";
    EXPECT_EQ(bands.bands[0].qIndex, 17) << "a band without Q reads Q value 0";
    EXPECT_EQ(curve.getQIndex(0), nullptr);
    EXPECT_NE(curve.getQIndex(1), nullptr);
}

TEST_F(EqCurve, QTablesAndGainSteps)
{
    CMasterEqCurve master;
    makeMaster(master);
    C3BandEqCurve part;
    makePart(part);
    // The same Q value means different things per curve: 3 is a small entry near the start of the
    // master table, while the part table begins at index 17 with value 0. Values beyond either
    // end, such as 0 and 200 for the master or 40 for the part, take the index of the nearest end.
    const struct {
        CEqCurve* curve;
        int value;
        int qIndex;
    } cases[] = {
        {&master, 1, 0}, {&master, 3, 10}, {&master, 120, 42}, {&master, 0, 0}, {&master, 200, 42},
        {&part, 0, 17},  {&part, 31, 40},  {&part, 15, 28},    {&part, 40, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        c.curve->setQ(static_cast<uchar>(c.value), 1);
        EXPECT_EQ(c.curve->engineBand(1)->qIndex, c.qIndex);
    }
    for (CEqCurve* curve : {static_cast<CEqCurve*>(&master), static_cast<CEqCurve*>(&part)}) {
        curve->setGain(64, 0);
        EXPECT_EQ(curve->engineBand(0)->gain, 0);
        curve->setGain(76, 0);
        EXPECT_EQ(curve->engineBand(0)->gain, 1200);
    }
    // Without polishing there is no engine, and both setters must return without touching it.
    C3BandEqCurve unpolished;
    unpolished.setBandCount(3);
    unpolished.setGain(76, 0); // no engine instance yet: nothing
    unpolished.setQ(3, 1);
    EXPECT_EQ(unpolished.getEqData(), nullptr);
}

TEST_F(EqCurve, AShiftDragFollowsTheFirstDirection)
{
    // The first move decides the axis by its larger component. The tie at (3, 3) goes to the gain,
    // and the signs do not matter, as the last two cases show.
    const struct {
        QPoint by;
        bool frequency;
        bool gain;
    } cases[] = {
        {{10, 3}, true, false},
        {{3, 3}, false, true},
        {{-2, -9}, false, true},
        {{-12, 4}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.by.x() << "," << c.by.y());
        set("kEqMidFrequency", 28);
        set("kEqMidGain", 64);
        // The parameters were put back first because the previous case's drag wrote to the shared
        // memory. Making the curve afterwards also clears those writes from the log.
        C3BandEqCurve curve;
        makePart(curve);
        drag(curve, 1, c.by, Qt::ShiftModifier);
        EXPECT_EQ(stored("kEqMidFrequency") != 28, c.frequency);
        EXPECT_EQ(stored("kEqMidGain") != 64, c.gain);
        // Param 5 is the middle gain and 4 the middle frequency. The locked axis must not be
        // written at all; rewriting its old value would already fail here.
        EXPECT_FALSE(writtenParams().contains(c.frequency ? 5 : 4));
    }
    // Without Shift both follow the pointer.
    set("kEqMidFrequency", 28);
    set("kEqMidGain", 64);
    C3BandEqCurve curve;
    makePart(curve);
    drag(curve, 1, {10, -10});
    EXPECT_NE(stored("kEqMidFrequency"), 28);
    EXPECT_NE(stored("kEqMidGain"), 64);
}

// A press on a handle, a jitter of a pixel and a release change nothing;
// a drag that comes back to the press point ends on the stored values.
TEST_F(EqCurve, AClickOrADragBackToThePressLeavesTheBandAsStored)
{
    enum Kind { Part, Element, Master };
    // The values are chosen so that going through pixels could lose a step. A frequency of 9
    // becomes 9 * 0.9 = 8.1 and is kept as 8, and 8 / 0.9 truncates to 8, not 9. A band computed
    // anew from the handle position would drift by one on a mere click.
    const struct {
        Kind kind;
        int band;
        const char* frequency;
        int freq;
        const char* gainName;
        int gain;
    } cases[] = {
        {Part, 0, "kEqLowFrequency", 9, "kEqLowGain", 45},    {Part, 0, "kEqLowFrequency", 23, "kEqLowGain", 70},
        {Part, 2, "kEqHighFrequency", 37, "kEqHighGain", 83}, {Part, 1, "kEqMidFrequency", 31, "kEqMidGain", 59},
        {Element, 0, "kEqFrequency1", 57, "kEqGain1", 41},    {Element, 1, "kEqFrequency2", 133, "kEqGain2", 77},
        {Element, 1, "kEqFrequency2", 211, "kEqGain2", 66},   {Master, 0, "kFrequency1", 13, "kGain1", 55},
        {Master, 2, "kFrequency3", 41, "kGain3", 71},         {Master, 4, "kFrequency5", 59, "kGain5", 63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frequency << "=" << c.freq << " " << c.gainName << "=" << c.gain);
        set(c.frequency, c.freq);
        set(c.gainName, c.gain);
        std::unique_ptr<CEqCurve> curve;
        if (c.kind == Part) {
            auto* made = new C3BandEqCurve;
            curve.reset(made);
            makePart(*made);
        } else if (c.kind == Element) {
            auto* made = new C2BandEqCurve;
            curve.reset(made);
            makeElement(*made);
        } else {
            auto* made = new CMasterEqCurve;
            curve.reset(made);
            makeMaster(*made);
        }
        // Taken once and used for the presses that follow; without a handle image the hit
        // rectangle stays where it was seeded.
        const QPoint at = handle(*curve, c.band);
        mouse(*curve, QEvent::MouseButtonPress, at);
        ASSERT_TRUE(curve->isPressed());
        ASSERT_EQ(curve->getCurrentBand(), c.band);
        mouse(*curve, QEvent::MouseButtonRelease, at);
        mouse(*curve, QEvent::MouseButtonPress, at);
        mouse(*curve, QEvent::MouseMove, at);
        // These offsets stay within one pixel of the press in either direction, which must still
        // count as a click.
        for (const QPoint by : {QPoint(1, 0), QPoint(0, 1), QPoint(-1, -1), QPoint(1, -1), QPoint(0, 0)})
            mouse(*curve, QEvent::MouseMove, at + by);
        mouse(*curve, QEvent::MouseButtonRelease, at);
        EXPECT_TRUE(memory->writes().isEmpty()) << "a click writes nothing";

        mouse(*curve, QEvent::MouseButtonPress, at);
        // Far enough to start a real drag. The check for a non-empty log below proves that it did,
        // so the equal values at the end are the result of coming back and not of nothing having
        // happened.
        mouse(*curve, QEvent::MouseMove, at + QPoint(9, -7));
        mouse(*curve, QEvent::MouseMove, at);
        mouse(*curve, QEvent::MouseButtonRelease, at);
        EXPECT_FALSE(memory->writes().isEmpty());
        EXPECT_EQ(stored(c.frequency), c.freq);
        EXPECT_EQ(stored(c.gainName), c.gain);
        memory->clearWrites();
    }
}

// A sideways drag moves the handle with the pointer and leaves the gain.
TEST_F(EqCurve, ASidewaysDragMovesTheHandleByThePointersTravel)
{
    // The handle's x of a frequency value: left + min(trunc(254 e),
    // max(trunc(unit e), 0)), e = count / 255, unit = trunc(f * ratio).
    const auto handleX = [](const CEqCurve& curve, int f) {
        // With a width of 210, e is about 0.824. A frequency of 30 has unit 27, which gives
        // trunc(22.2) = 22 and x = 18 + 22 = 40. The cap trunc(254 e) = 209 ends at x = 227, the
        // right edge of the graph.
        const double e = curve.graphArea().width() / 255.0;
        const int unit = static_cast<int>(f * curve.ratioValue());
        return curve.graphArea().left() + std::min(static_cast<int>(254 * e), std::max(static_cast<int>(unit * e), 0));
    };
    set("kEqMidFrequency", 30);
    set("kEqMidGain", 58);
    C3BandEqCurve curve;
    makePart(curve);
    const int from = handleX(curve, 30);
    // The travels add up to 12, which the last check uses to show that the rounding of single
    // drags does not pile up.
    for (const int dx : {12, -12, 17, -5}) {
        SCOPED_TRACE(dx);
        const int before = stored("kEqMidFrequency");
        // The press lands on the seeded hit rectangle in each round, although the band has moved
        // since. The result must therefore follow from the travel added to the stored value, not
        // from the pointer's position.
        drag(curve, 1, {dx, 0});
        // A step is 0.74 pixels here, and each end of the way rounds.
        EXPECT_NEAR(handleX(curve, stored("kEqMidFrequency")), handleX(curve, before) + dx, 2);
        EXPECT_EQ(stored("kEqMidGain"), 58);
    }
    EXPECT_NEAR(handleX(curve, stored("kEqMidFrequency")), from + 12, 3);
}

TEST_F(EqCurve, AnAltDragSetsTheQOfInnerBandsOnly)
{
    C3BandEqCurve curve;
    makePart(curve);
    // Two pixels upwards raise the Q by one, so 10 pixels take it from 7 to 12. The next drag of
    // 100 would reach 62 and is held at 31.
    drag(curve, 1, {0, -10}, Qt::AltModifier);
    EXPECT_EQ(stored("kEqMidResonance"), 7 + 5);
    EXPECT_EQ(writtenParams(), (QList<int>{1})) << "only the Q";
    EXPECT_EQ(curve.cursorFrame(), 0);

    drag(curve, 1, {0, -100}, Qt::AltModifier);
    EXPECT_EQ(stored("kEqMidResonance"), 31) << "never above the maximum";

    memory->clearWrites();
    // The events are sent one by one here because the cursor has to be checked during the drag,
    // before the release that drag() would add.
    NS_Utilities::overrideModifierState(Qt::AltModifier);
    const QPoint at = handle(curve, 0);
    mouse(curve, QEvent::MouseButtonPress, at);
    mouse(curve, QEvent::MouseMove, at + QPoint(0, -10));
    EXPECT_EQ(curve.cursorState().shape(), Qt::ArrowCursor) << "the low shelf has no Q";
    mouse(curve, QEvent::MouseButtonRelease, at + QPoint(0, -10));
    EXPECT_TRUE(memory->writes().isEmpty());
}

TEST_F(EqCurve, ADragBeyondTheTopStopsAtTheDefaultPlusTheRealRange)
{
    C3BandEqCurve curve;
    makePart(curve);
    // The scale must reach further than the real range, or a stop at the real range could not be
    // told from the end of the scale.
    ASSERT_GT(curve.gainMax(), curve.realgainMax());
    // The travel is longer than the graph is high, so the limit decides the result: 64 + 32 = 96
    // at the top, and 64 - 32 = 32 for the way down.
    drag(curve, 2, {0, -200});
    EXPECT_EQ(stored("kEqHighGain"), 64 + 32);
    drag(curve, 2, {0, 400});
    EXPECT_EQ(stored("kEqHighGain"), 64 - 32);
}

TEST_F(EqCurve, CtrlOrARightPressStartsNothing)
{
    C3BandEqCurve curve;
    makePart(curve);
    const QPoint at = handle(curve, 1);
    // Ctrl is passed in the event itself here and not through the override. Neither press may set
    // the pressed state, so the moves that follow count as hovering and write nothing.
    for (const auto& [button, modifiers] : {std::pair{Qt::LeftButton, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                            std::pair{Qt::RightButton, Qt::KeyboardModifiers()}}) {
        mouse(curve, QEvent::MouseButtonPress, at, button, modifiers);
        EXPECT_FALSE(curve.isPressed());
        mouse(curve, QEvent::MouseMove, at + QPoint(20, -20), button, modifiers);
        mouse(curve, QEvent::MouseButtonRelease, at + QPoint(20, -20), button, modifiers);
    }
    EXPECT_TRUE(memory->writes().isEmpty());
}

TEST_F(EqCurve, HoveringReportsTheHandleUnlessASpotlightIsSet)
{
    C3BandEqCurve curve;
    makePart(curve);
    QSignalSpy spy(&curve, &CEqCurve::mouseOnHandle);
    mouse(curve, QEvent::MouseMove, handle(curve, 2));
    // The point (2, 2) lies outside the graph area, so leaving a handle is reported as -1.
    mouse(curve, QEvent::MouseMove, {2, 2});
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), -1);
    EXPECT_EQ(curve.cursorState().shape(), Qt::ArrowCursor);

    // With a spotlight the curve still tracks the band under the pointer and shows a hand, but
    // hovering and clicking no longer emit the signal, so the count stays at 2.
    curve.setSpotlight(1);
    mouse(curve, QEvent::MouseMove, handle(curve, 2));
    EXPECT_EQ(curve.getCurrentBand(), 2);
    EXPECT_EQ(curve.cursorState().shape(), Qt::PointingHandCursor);
    mouse(curve, QEvent::MouseButtonPress, handle(curve, 2));
    mouse(curve, QEvent::MouseButtonRelease, handle(curve, 2));
    EXPECT_EQ(spy.size(), 2);
}

TEST_F(EqCurve, ResetTakesTheBandUnderThePointerOrEveryParameter)
{
    const char* changed[] = {"kEqMidResonance", "kEqLowFrequency",  "kEqLowGain", "kEqMidFrequency",
                             "kEqMidGain",      "kEqHighFrequency", "kEqHighGain"};
    // These values differ from the defaults in the table, so a reset has something to change for
    // each parameter.
    const int values[] = {20, 30, 80, 40, 40, 50, 90};
    C3BandEqCurve curve;
    makePart(curve);
    // Clears the log last, because the changes made here must not be counted as writes of the
    // reset that follows.
    const auto change = [&] {
        for (int i = 0; i < 7; ++i)
            set(changed[i], values[i]);
        render(curve);
        memory->clearWrites();
    };
    change();
    mouse(curve, QEvent::MouseMove, handle(curve, 2));
    ASSERT_EQ(curve.getCurrentBand(), 2);
    curve.process(nullptr, 1, 0);
    // The gain is written before the frequency. The high band has no Q, so param 1 must be missing
    // from the list.
    EXPECT_EQ(writtenParams(), (QList<int>{7, 6})) << "band 2's gain and frequency only";

    change();
    mouse(curve, QEvent::MouseMove, {2, 2});
    curve.process(nullptr, 1, 0);
    // With no band under the pointer the reset goes through the observed parameters in address
    // order.
    EXPECT_EQ(writtenParams(), (QList<int>{1, 2, 3, 4, 5, 6, 7})) << "every observed parameter";

    change();
    curve.process(nullptr, 2, 0);
    EXPECT_TRUE(memory->writes().isEmpty()) << "paste changes nothing";
    // Copying reads the same seven parameters in the same order, starting with param 1 at its
    // changed value 20, and writes nothing.
    const QList<std::pair<int, int>> records = copiedRecords(curve);
    ASSERT_EQ(records.size(), 7) << "one record per notifier";
    EXPECT_EQ(records.first(), std::pair(1, 20));
    EXPECT_TRUE(memory->writes().isEmpty());

    // The two-band curve's band 1 shares the widget's Q.
    C2BandEqCurve two;
    makeElement(two);
    set("kEqResonance", 20);
    set("kEqGain2", 70);
    render(two);
    memory->clearWrites();
    // The pointer is put on band 1, so its reset also returns the common Q from 20 to 10, which
    // changes band 0 as well.
    mouse(two, QEvent::MouseMove, handle(two, 1));
    ASSERT_EQ(two.getCurrentBand(), 1);
    two.process(nullptr, 1, 0);
    EXPECT_EQ(stored("kEqResonance"), 10);
    EXPECT_EQ(stored("kEqGain2"), 64);
}

TEST_F(EqCurve, MasterShapesSwitchBetweenShelfAndPeak)
{
    CMasterEqCurve curve;
    makeMaster(curve);
    render(curve);
    // Shape 2 has the default 1 in the table, so band 1 is a peak from the start, while shapes 1
    // and 5 default to 0 and make the outer bands shelves.
    EXPECT_EQ(curve.engineBand(0)->type, 5) << "shape 0: low shelf";
    EXPECT_EQ(curve.engineBand(4)->type, 4) << "shape 0: high shelf";
    EXPECT_EQ(curve.engineBand(1)->type, 1);

    drag(curve, 0, {0, -10}, Qt::AltModifier);
    EXPECT_EQ(stored("kQ1"), 7) << "a shelf has no Q";
    EXPECT_EQ(curve.cursorState().shape(), Qt::ArrowCursor);

    set("kShape1", 1);
    render(curve);
    EXPECT_EQ(curve.engineBand(0)->type, 1);
    // The same drag had no effect while the band was a shelf. As a peak it raises the Q by 10 / 2
    // = 5, from 7 to 12.
    drag(curve, 0, {0, -10}, Qt::AltModifier);
    EXPECT_EQ(stored("kQ1"), 12);

    curve.setShape(2, 0); // ignored
    EXPECT_EQ(curve.engineBand(0)->type, 1);
    EXPECT_EQ(curve.getShaIndex(2), nullptr) << "the third band's part is empty";

    CMasterEqCurve noShapes;
    makeMaster(noShapes, false);
    EXPECT_EQ(noShapes.getShaIndex(0), nullptr);
    EXPECT_EQ(noShapes.getShaParameter(0), 0);
    // Five bands with gain, frequency and Q make 15; the empty shape parts add no entry. A missing
    // shape then reads as 0, which leaves band 0 a low shelf.
    EXPECT_EQ(noShapes.getSimpleList().size(), 15);
    render(noShapes);
    EXPECT_EQ(noShapes.engineBand(0)->type, 5);
}

TEST_F(EqCurve, TwoBandTypesDecideCurvesAndHandles)
{
    C2BandEqCurve curve;
    makeElement(curve);
    // Type 1 uses a single peak: the second band is switched off in the engine and its handle
    // hidden as well, with a null rectangle so that the pointer cannot reach it.
    curve.setTypeParameter(1);
    QImage picture = render(curve);
    EXPECT_EQ(curve.engineBand(0)->type, 1);
    EXPECT_EQ(curve.engineBand(0)->enabled, 1);
    EXPECT_EQ(curve.engineBand(1)->enabled, 0);
    EXPECT_TRUE(curve.isDrawHandle(0));
    EXPECT_FALSE(curve.isDrawHandle(1));
    EXPECT_TRUE(curve.rectArray().at(1).isNull()) << "the hidden handle cannot be hit";

    curve.setTypeParameter(5);
    set("kEqGain1", 90);
    render(curve);
    const SEqCurve& sum = *curve.getEqData()->curve;
    // Only the first count entries are compared, since the array can be longer than the curve.
    // Band 0 has a gain of 90 here, so a sum of zero shows that this type leaves it out.
    EXPECT_TRUE(std::all_of(sum.samples.begin(), sum.samples.begin() + sum.count, [](int s) { return s == 0; }))
        << "a flat sum";
    EXPECT_TRUE(curve.rectArray().at(0).isNull());

    curve.setTypeParameter(3);
    picture = render(curve);
    const int boost = curve.GainMemToYPos(64 + 32, 0);
    // The area's 78 pixel steps cover 128 gain steps, so 32 steps are 19.5 pixels, truncated to 19
    // above the centre line. The line stands at this fixed height although the stored gain is 90.
    EXPECT_EQ(boost, curve.centreY() - static_cast<int>(32 * (78.0f / 128.0f)));
    EXPECT_EQ(picture.pixelColor(100, boost), QColor(255, 255, 255)) << "the boost line";
    EXPECT_EQ(picture.pixelColor(100, curve.centreY()).alpha(), 0) << "no curve";
}

TEST_F(EqCurve, ACustomRangeStopsBandZeroOnly)
{
    C2BandEqCurve curve;
    makeElement(curve);
    curve.setCustomMinMax(true, 46, 182);
    // 300 pixels is more than the width of the graph, so the range limit stops the band in either
    // direction and not the length of the drag.
    drag(curve, 0, {-300, 0});
    EXPECT_EQ(stored("kEqFrequency1"), 46);
    drag(curve, 0, {300, 0});
    EXPECT_EQ(stored("kEqFrequency1"), 182);
    drag(curve, 1, {300, 0});
    EXPECT_EQ(stored("kEqFrequency2"), 250) << "band 1 keeps the parameter's range";
    // Switching the custom range off ignores the two numbers passed with it, and the minimum is
    // the parameter's own 4 again.
    curve.setCustomMinMax(false, 46, 182);
    EXPECT_EQ(curve.getFreqMinParameter(0), 4);
}

TEST_F(EqCurve, WithoutAHandleImageHandlesAreSmallEllipsesOnFixedHitRectangles)
{
    C3BandEqCurve curve;
    makePart(curve);
    const QList<QRect> seeded = curve.rectArray();
    ASSERT_EQ(seeded.size(), 3);
    const int x = curve.FreqMemToXPos(curve.freqUnit(28));
    const int y = curve.GainMemToYPos(64, 1);
    // The hit rectangle is 4 by 4 pixels, from two before the position to one after it.
    EXPECT_EQ(seeded.at(1), QRect(QPoint(x - 2, y - 2), QPoint(x + 1, y + 1)));
    drag(curve, 1, {20, -20});
    const QImage picture = render(curve);
    // Without an image the hit rectangles keep their first place although the band was dragged and
    // drawn elsewhere. The drawn ellipse is therefore looked up from the stored values below, not
    // from the rectangles.
    EXPECT_EQ(curve.rectArray(), seeded);
    const int x2 = curve.FreqMemToXPos(curve.freqUnit(stored("kEqMidFrequency")));
    const int y2 = curve.GainMemToYPos(stored("kEqMidGain"), 1);
    // The ellipse's box begins at the band's position, so its top edge is three pixels to the
    // right and its empty middle three further down.
    EXPECT_NE(picture.pixelColor(x2 + 3, y2).alpha(), 0) << "the ellipse's top";
    EXPECT_EQ(picture.pixelColor(x2 + 3, y2 + 3).alpha(), 0) << "not filled";
}

TEST_F(EqCurve, TheDraggedBandIsDrawnLastInItsOnColourAndHighlightedFrame)
{
    set("kEqLowGain", 76); // the sum leaves the centre line at the low end
    C3BandEqCurve curve;
    // A handle strip of two frames per band: normal and highlighted.
    QImage strip(6, 6 * 6, QImage::Format_ARGB32);
    // Each frame has its own red value, 10 times its number, so a single pixel tells which frame
    // was drawn.
    for (int frame = 0; frame < 6; ++frame)
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 6; ++col)
                strip.setPixelColor(col, frame * 6 + row, QColor(10 * frame, 100, 200));
    curve.setHandleImage(QPixmap::fromImage(strip));
    makePart(curve);
    // Close to the left edge the boosted low band and the sum have left the centre line, so just
    // the flat bands 1 and 2 cross this pixel and the later one covers the other.
    const QPoint low(curve.graphArea().left() + 3, curve.centreY());
    EXPECT_EQ(render(curve).pixelColor(low), QColor(107, 7, 137)) << "band 2 over band 1";

    render(curve);
    const QPoint at = handle(curve, 1);
    mouse(curve, QEvent::MouseButtonPress, at);
    const QImage picture = render(curve);
    EXPECT_EQ(picture.pixelColor(low), QColor(0, 255, 0)) << "the dragged band 1, last, in its on-colour";
    const int hx = curve.FreqMemToXPos(curve.freqUnit(28));
    const int hy = curve.GainMemToYPos(64, 1);
    // A band's two frames follow each other, normal first, so highlighted band 1 uses frame 2 * 1
    // + 1 = 3, with a red value of 30.
    EXPECT_EQ(picture.pixelColor(hx, hy), QColor(10 * 3, 100, 200)) << "frame 2 x 1 + 1";
    mouse(curve, QEvent::MouseButtonRelease, at);
}

TEST_F(EqCurve, OutOfRangeSizesAndCountsReadNothingBeyondTheirLists)
{
    {
        C3BandEqCurve curve; // more bands than the engine holds and than the list gives
        curve.resize(300, 100);
        // Twenty bands are asked for while the address names seven parameters. The engine stops at
        // 16 bands, and a band without an entry returns null for its gain instead of reading past
        // the list. Hovering and resetting are run as well because they also look bands up.
        curve.setBandCount(20);
        curve.setGainMin(-64);
        curve.setGainMax(64);
        curve.setGraphArea(QRect(QPoint(18, 10), QPoint(227, 88)));
        curve.setNamedAddress(kPartAddress);
        memory->bindWidgetTree(&curve, kPart, -1, -1);
        curve.ensurePolished();
        render(curve);
        mouse(curve, QEvent::MouseMove, {30, 49});
        curve.process(nullptr, 1, 0);
        EXPECT_EQ(curve.getEqData()->bands->bandCount, 16);
        EXPECT_EQ(curve.getGainIndex(19), nullptr);
    }
    {
        C3BandEqCurve curve; // wider than the engine draws
        // The area is 617 - 18 + 1 = 600 pixels wide, and the engine's count must stop at 571.
        make(curve, kPartAddress, 3, 64, 32, 18 + 599, 0.9);
        EXPECT_EQ(curve.count(), 571);
        render(curve);
    }
    // No width, no height and neither. Positions are scaled by these sizes, so binding, rendering
    // and pressing must cope with zero; no drag may start and nothing may be drawn. The buffer
    // itself may even be null.
    for (const QRect area : {QRect(18, 10, 0, 79), QRect(18, 10, 210, 0), QRect()}) {
        C3BandEqCurve curve; // nothing to draw on
        curve.resize(300, 100);
        curve.setBandCount(3);
        curve.setGainMin(-64);
        curve.setGainMax(64);
        curve.setGraphArea(area);
        curve.setNamedAddress(kPartAddress);
        memory->bindWidgetTree(&curve, kPart, -1, -1);
        curve.ensurePolished();
        const QImage picture = render(curve);
        mouse(curve, QEvent::MouseButtonPress, {30, 49});
        EXPECT_FALSE(curve.isPressed());
        EXPECT_TRUE(picture.isNull() || picture.pixelColor(30, 49).alpha() == 0);
    }
}

} // namespace
