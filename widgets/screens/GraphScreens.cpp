// The graph and EQ curve editors as the element and EQ pages show them, bound
// to a small memory of sample values: an element's three stacked envelopes
// (the amplitude one with the half-damper area), its key scaling, and the
// part, element and master EQ curves with a band being dragged.

#include "ScreenRegistry.h"
#include "platform/memapi/StdIMemAPI.h"
#include "widgets/C2BandEqCurve.h"
#include "widgets/C3BandEqCurve.h"
#include "widgets/CCommonLFO.h"
#include "widgets/CDisplayGraphs.h"
#include "widgets/CEnvelopeEdit.h"
#include "widgets/CFilterEdit.h"
#include "widgets/CMasterEqCurve.h"
#include "widgets/CScaleGraph.h"

#include <QCoreApplication>
#include <QMap>
#include <QMouseEvent>
#include <QPalette>

namespace {

// Named parameters with a range, a default and a value; one channel each.
class ScreenMemory : public StdIMemAPI {
public:
    // One entry of the memory. The number repeats the key it is stored under in m_params. A lookup
    // of a number that was never added yields a value-initialised Param, so its range, default and
    // value all read as 0.
    struct Param {
        std::int16_t param;
        int min;
        int max;
        int defaultValue;
        int value;
    };
    // Numbers run from 1 in the order of the calls, so 0 never belongs to a parameter and
    // inserting a call earlier shifts all later numbers. Nothing here clamps the value to its
    // range. Each name is meant to be added once: a second add would point the name at a new
    // number and leave the first entry behind under its old one.
    void add(const QString& name, int min, int max, int defaultValue, int value)
    {
        const auto param = static_cast<std::int16_t>(m_params.size() + 1);
        m_names.insert(name, param);
        m_params.insert(param, {param, min, max, defaultValue, value});
    }
    // Turns a named address into one variant by looking its name up in m_names. The list is
    // emptied first, so both failures, a null pointer (E_POINTER) and an unknown name (E_FAIL),
    // leave it empty, while a return of 0 means it holds exactly one entry. bind() relies on that
    // when it takes first().
    std::int32_t MAPI_parse(TCompleteAddress& out, const QString* namedAddress) const override
    {
        out.variants.clear();
        if (namedAddress == nullptr)
            return E_POINTER;
        // Only the text before the first semicolon counts. A graph addressed as
        // "FCkPegHoldTime;FCkPegHoldLevel" therefore resolves to kPegHoldTime itself.
        QString name = namedAddress->section(QLatin1Char(';'), 0, 0);
        // Drops the two-character prefix that join() puts before each name: "FCkDistance" becomes
        // "kDistance". A name already starting with k is looked up as it stands.
        if (name.size() > 2 && !name.startsWith(QLatin1Char('k')))
            name = name.mid(2);
        const auto it = m_names.constFind(name);
        if (it == m_names.constEnd())
            return E_FAIL;
        out.variants.append({{kBlock, 0, *it}, 0, 1});
        return 0;
    }
    // The four getters look only at the parameter number. Block, channel and the other arguments
    // are ignored, and the trailing pointer is never written, so an unknown number shows up merely
    // as a result of 0.
    int MAPI_getIndParam(std::int16_t, std::int16_t param, std::int16_t, bool, std::int32_t*) const override
    {
        return m_params.value(param).value;
    }
    int MAPI_getIndParamMin(std::int16_t, std::int16_t param, std::int16_t, std::int32_t*) const override
    {
        return m_params.value(param).min;
    }
    int MAPI_getIndParamMax(std::int16_t, std::int16_t param, std::int16_t, std::int32_t*) const override
    {
        return m_params.value(param).max;
    }
    int MAPI_getIndParamDefault(std::int16_t, std::int16_t param, std::int16_t, bool, std::int32_t*) const override
    {
        return m_params.value(param).defaultValue;
    }

    // What the editor core's binding does for a page: every proxy under
    // root, children first, gets this memory and its address for channel 0.
    void bind(QObject* node)
    {
        // Recursion comes first, so whatever a parent does in its own applyConnection finds the
        // proxies below it already addressed.
        for (QObject* child : node->children())
            bind(child);
        // TMemProxy is reached by class name through Qt's meta-object system, which returns a
        // pointer already adjusted to that base; that is why a static_cast from void* is enough.
        // Objects that are no proxy give null and are skipped, though their children have been
        // visited by then.
        auto* proxy = static_cast<TMemProxy*>(node->qt_metacast("TMemProxy"));
        if (proxy == nullptr)
            return;
        proxy->setMemAPI(this);
        TCompleteAddress parsed;
        const QString name = proxy->namedAddress();
        // When the name is unknown the proxy still gets the memory and still goes through
        // applyConnection below, but its address is left as it was.
        if (MAPI_parse(parsed, &name) == 0) {
            proxy->setAddressVariants(parsed.variants);
            proxy->setCurrentAddress(parsed.variants.first());
        }
        // The helper lives until the function returns, so it is in force while applyConnection
        // runs on the next line. Narrowing its scope would let the connection happen without it.
        TMemSilentHelper silent(proxy->silentCounter(), 0);
        proxy->applyConnection(proxy->resolveFor(0, -1, -1));
    }

private:
    static constexpr std::int16_t kBlock = 21;
    // Two maps filled together by add(): the first leads from name to number, the second from
    // number to range and value. Every number found in the first must exist in the second.
    QMap<QString, std::int16_t> m_names;
    QMap<std::int16_t, Param> m_params;
};

// Builds the sample memory on first use and hands out the same object afterwards. It is never
// deleted, because bind() gives its raw address to the proxies, which may live until the program
// ends. All panels built here share it.
ScreenMemory& memory()
{
    static ScreenMemory* mem = [] {
        auto* m = new ScreenMemory;
        // Index i ties these arrays together: i = 1 adds kPegAttackTime with 30 and
        // kPegAttackLevel with 110. The stage names must match those in envelope(), or bind() will
        // not find the parameters. Times default to 0 and levels to 64.
        const char* stages[] = {"Hold", "Attack", "Decay1", "Decay2", "Release"};
        const int pitchTimes[] = {10, 30, 50, 70, 40};
        const int pitchLevels[] = {64, 110, 80, 70, 64};
        const int filterTimes[] = {0, 20, 60, 90, 60};
        const int filterLevels[] = {40, 120, 90, 75, 20};
        for (int i = 0; i < 5; ++i) {
            m->add(QStringLiteral("kPeg%1Time").arg(QLatin1String(stages[i])), 0, 127, 0, pitchTimes[i]);
            m->add(QStringLiteral("kPeg%1Level").arg(QLatin1String(stages[i])), 0, 127, 64, pitchLevels[i]);
            m->add(QStringLiteral("kFeg%1Time").arg(QLatin1String(stages[i])), 0, 127, 0, filterTimes[i]);
            m->add(QStringLiteral("kFeg%1Level").arg(QLatin1String(stages[i])), 0, 127, 64, filterLevels[i]);
        }
        // The amplitude envelope does not follow the time and level pairing of the other two: it
        // opens with an initial level, has no hold stage, and ends in a sustain time and a switch.
        // Hence its own table, whose names are listed again in graphsPanel().
        const std::pair<const char*, int> amplitude[] = {
            {"kAegInitLevel", 0},     {"kAegAttackTime", 10},  {"kAegAttackLevel", 127}, {"kAegDecay1Time", 40},
            {"kAegDecay1Level", 100}, {"kAegDecay2Time", 60},  {"kAegDecay2Level", 90},  {"kAegReleaseTime", 50},
            {"kAegSustainTime", 110}, {"kHalfDamperSwitch", 1}};
        // The switch runs from 0 to 1, everything else from 0 to 127. Wrapping the name in
        // QByteArray compares the characters; comparing two const char pointers would compare
        // addresses.
        for (const auto& [name, value] : amplitude)
            m->add(QLatin1String(name), 0, QByteArray(name) == "kHalfDamperSwitch" ? 1 : 127, 0, value);
        const int notes[] = {30, 55, 70, 100};
        const int offsets[] = {90, 64, 64, 20};
        // Break points default to 36, 48, 60 and 72, an octave of twelve notes apart, while the
        // sample notes are spread wider and rise from 30 to 100.
        for (int i = 0; i < 4; ++i) {
            m->add(QStringLiteral("kLevelScalingBreakPoint%1").arg(i + 1), 0, 127, 36 + 12 * i, notes[i]);
            m->add(QStringLiteral("kLevelScalingOffset%1").arg(i + 1), 0, 127, 64, offsets[i]);
        }
        // Part EQ: Q, then frequency and gain of the low, middle and high band.
        m->add(QStringLiteral("kEqMidResonance"), 0, 31, 7, 12);
        const int partFreq[] = {14, 30, 45};
        const int partGain[] = {76, 52, 70};
        // Gains are stored around a centre of 64, so 32 to 96 means 32 either way and the sample
        // gains 76, 52 and 70 are +12, -12 and +6. The curve in graphsPanel() is given a matching
        // real gain of -32 to 32.
        for (int i = 0; i < 3; ++i) {
            m->add(QStringLiteral("kEqFrequency%1").arg(i + 1), 4, 58, 20, partFreq[i]);
            m->add(QStringLiteral("kEqGain%1").arg(i + 1), 32, 96, 64, partGain[i]);
        }
        m->add(QStringLiteral("kElementEqResonance"), 0, 31, 10, 6);
        m->add(QStringLiteral("kElementEqFrequency1"), 4, 250, 100, 120);
        m->add(QStringLiteral("kElementEqGain1"), 32, 96, 64, 78);
        m->add(QStringLiteral("kElementEqFrequency2"), 4, 250, 200, 200);
        // The second element band sits at the centre value 64, so it has no boost or cut; the
        // first, with 78, is 14 above it.
        m->add(QStringLiteral("kElementEqGain2"), 32, 96, 64, 64);
        const int masterFreq[] = {8, 20, 32, 44, 56};
        const int masterGain[] = {70, 58, 66, 60, 72};
        // Master gains reach only 12 either side of 64, in step with the narrower gain range
        // passed to eqCurve() for this curve. The Q values come out as 10, 18, 26, 34 and 42.
        for (int i = 0; i < 5; ++i) {
            m->add(QStringLiteral("kMasterGain%1").arg(i + 1), 52, 76, 64, masterGain[i]);
            m->add(QStringLiteral("kMasterFrequency%1").arg(i + 1), 0, 66, 30, masterFreq[i]);
            m->add(QStringLiteral("kMasterQ%1").arg(i + 1), 1, 120, 7, 10 + 8 * i);
        }
        m->add(QStringLiteral("kLfoDelayTime"), 0, 127, 0, 20);
        m->add(QStringLiteral("kLfoFadeInTime"), 0, 127, 0, 60);
        m->add(QStringLiteral("kLfoHoldTime"), 0, 127, 127, 70);
        m->add(QStringLiteral("kLfoFadeOutTime"), 0, 127, 0, 90);
        m->add(QStringLiteral("kFilterResonance"), 0, 127, 16, 90);
        m->add(QStringLiteral("kFilterCutoffFrequency"), 0, 255, 128, 150);
        m->add(QStringLiteral("kDistance"), 0, 255, 128, 170);
        // Shapes exist for the two outer bands alone; graphsPanel() leaves the field empty for
        // bands 2 to 4.
        m->add(QStringLiteral("kMasterShape1"), 0, 1, 0, 0);
        m->add(QStringLiteral("kMasterShape5"), 0, 1, 0, 1);
        return m;
    }();
    return *mem;
}

// Builds the semicolon list that setNamedAddress() takes. An empty name stays as an empty field,
// so the names after it keep their positions: "kA", "" and "kB" give "FCkA;;FCkB".
QString join(const QStringList& names)
{
    QStringList parts;
    for (const QString& name : names)
        parts << (name.isEmpty() ? QString() : QStringLiteral("FC") + name);
    return parts.join(QLatin1Char(';'));
}

// Yields ten names, each stage's time before its level, so "kPeg" gives kPegHoldTime,
// kPegHoldLevel, kPegAttackTime and so on to kPegReleaseLevel. This works for the prefixes kPeg
// and kFeg, for which memory() adds all ten names.
QStringList envelope(const char* prefix)
{
    QStringList names;
    for (const char* stage : {"Hold", "Attack", "Decay1", "Decay2", "Release"})
        names << QStringLiteral("%1%2Time").arg(QLatin1String(prefix), QLatin1String(stage))
              << QStringLiteral("%1%2Level").arg(QLatin1String(prefix), QLatin1String(stage));
    return names;
}

// Each count tells the graph how many pictures its pixmap is divided into, so an image and its
// count have to change together. A resource path that cannot be loaded gives a null pixmap, not an
// error.
void cursors(CGraphEdit* graph)
{
    graph->setLrCursorPixmap(QPixmap(QStringLiteral(":/img/editor/hurv_cur_l_r.png")));
    graph->setLrCursorPixmapCount(3);
    graph->setUpDownCursorPixmap(QPixmap(QStringLiteral(":/img/editor/hurv_cur_up_dow.png")));
    graph->setUpDownCursorPixmapCount(3);
    graph->setCrossCursorPixmap(QPixmap(QStringLiteral(":/img/editor/hurv_cur_crs_scale.png")));
    graph->setCrossCursorPixmapCount(16);
}

// Makes one layer of the envelope stack. All layers share the same rectangle in the frame, and Qt
// draws later siblings above earlier ones, so the order of the calls decides which one lies on
// top. The flag for the top layer only changes its handle setting; it does not raise the widget.
CEnvelopeEdit* envelopeGraph(QWidget* frame, CEnvelopeEdit::EnvType type, bool top, const QColor& colour,
                             const QString& address)
{
    auto* graph = new CEnvelopeEdit(frame);
    graph->setGeometry(0, 0, 301, 80);
    graph->setGraphRect(QRect(0, 0, 301, 77));
    graph->setIsShowHideHandle(!top);
    graph->setShowHideHandle(false);
    graph->setLineColor(colour);
    graph->setHandleColor(QColor(255, 255, 255));
    graph->setTextColor(QColor(255, 255, 255));
    graph->setAlpha(90);
    cursors(graph);
    graph->setEnvelopeType(type);
    // The address has to be set before graphsPanel() calls bind(), which reads it back from the
    // proxy to find the parameter.
    graph->setNamedAddress(address);
    return graph;
}

// Sets up what the three EQ curves have in common. The gain range is given as a whole number and
// the real gain is half of it: 64 gives -64 to 64 and -32 to 32, 24 gives -24 to 24 and -12 to 12.
// The division is an integer one, so an odd range would lose its half. The handle image is
// declared to hold as many pictures as there are bands.
void eqCurve(CEqCurve* curve, QRect geometry, int bands, int gainRange, QRect area, double ratio, const char* handles)
{
    curve->setGeometry(geometry);
    curve->setBandCount(bands);
    curve->setGainMin(-gainRange);
    curve->setGainMax(gainRange);
    curve->setRealgainMin(-gainRange / 2);
    curve->setRealgainMax(gainRange / 2);
    curve->setGraphArea(area);
    curve->setRatioValue(ratio);
    curve->setHandleImage(QPixmap(QString::fromLatin1(handles)));
    curve->setnHandleImages(bands);
}

// Sends a left-button press at a point in the widget's own coordinates. sendEvent delivers before
// it returns, so the event can live on the stack. No release follows, which leaves the widget in
// whatever state a held button puts it.
void press(QWidget* widget, QPoint at)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Builds the whole page in a fixed order: create and address the editors, bind them, polish them,
// and only then put them into the dragged and highlighted states. The panel has no parent, so the
// caller owns it, and it owns everything created below.
QWidget* graphsPanel()
{
    auto* panel = new QWidget;
    panel->resize(680, 560);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(28, 30, 34));
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);

    auto* stack = new QWidget(panel);
    stack->setGeometry(10, 10, 301, 80);
    // Pitch, then amplitude, then filter, so the filter envelope ends up in front. Its pointer is
    // kept because one of its points is highlighted at the end.
    envelopeGraph(stack, CEnvelopeEdit::kPitchEnvelope, false, QColor(170, 60, 220), join(envelope("kPeg")));
    QStringList amplitude{"kAegInitLevel",   "kAegAttackTime",   "kAegAttackLevel", "kAegDecay1Time",
                          "kAegDecay1Level", "kAegDecay2Time",   "kAegDecay2Level", "kAegReleaseTime",
                          "kAegSustainTime", "kHalfDamperSwitch"};
    envelopeGraph(stack, CEnvelopeEdit::kAmplitudeEnvelope, false, QColor(230, 40, 40), join(amplitude));
    CEnvelopeEdit* filter =
        envelopeGraph(stack, CEnvelopeEdit::kFilterEnvelope, true, QColor(60, 140, 255), join(envelope("kFeg")));

    auto* scale = new CScaleGraph(panel);
    scale->setGeometry(330, 10, 301, 80);
    scale->setGraphRect(QRect(0, 0, 301, 77));
    scale->setIsAntialiasing(true);
    scale->setIsShowHideHandle(false);
    scale->setLineColor(QColor(120, 220, 120));
    scale->setHandleColor(QColor(255, 255, 255));
    scale->setTextColor(QColor(255, 255, 255));
    cursors(scale);
    QStringList scaleNames;
    for (int i = 1; i <= 4; ++i)
        scaleNames << QStringLiteral("kLevelScalingBreakPoint%1").arg(i)
                   << QStringLiteral("kLevelScalingOffset%1").arg(i);
    scale->setNamedAddress(join(scaleNames));

    auto* part = new C3BandEqCurve(panel);
    // The area is given by two corner points, which QRect counts as inside: 18 to 227 and 10 to 88
    // make 210 by 79 pixels.
    eqCurve(part, QRect(10, 110, 245, 100), 3, 64, QRect(QPoint(18, 10), QPoint(227, 88)), 0.9,
            ":/img/editor/hurv_mkr_eq_3.png");
    // Resonance leads, followed by frequency and gain for each band. Being first, it is also the
    // name bind() resolves for the curve as a whole.
    QStringList partNames{"kEqMidResonance"};
    for (int i = 1; i <= 3; ++i)
        partNames << QStringLiteral("kEqFrequency%1").arg(i) << QStringLiteral("kEqGain%1").arg(i);
    part->setNamedAddress(join(partNames));

    auto* element = new C2BandEqCurve(panel);
    eqCurve(element, QRect(10, 225, 245, 100), 2, 64, QRect(QPoint(18, 10), QPoint(227, 88)), 0.9,
            ":/img/editor/hurv_mkr_eq_2.png");
    element->setNamedAddress(join(
        {"kElementEqResonance", "kElementEqFrequency1", "kElementEqGain1", "kElementEqFrequency2", "kElementEqGain2"}));
    element->setTypeParameter(1);
    element->setCustomMinMax(true, 83, 251);

    auto* master = new CMasterEqCurve(panel);
    eqCurve(master, QRect(270, 110, 372, 100), 5, 24, QRect(QPoint(18, 10), QPoint(352, 88)), 3.8,
            ":/img/editor/hurv_mkr_eq_5.png");
    QStringList masterNames;
    // Every band takes four fields, gain, frequency, Q and shape, which makes twenty in all.
    // Leaving out the empty shape of bands 2 to 4 instead of keeping its place would shift all the
    // fields behind it.
    for (int i = 1; i <= 5; ++i) {
        masterNames << QStringLiteral("kMasterGain%1").arg(i) << QStringLiteral("kMasterFrequency%1").arg(i)
                    << QStringLiteral("kMasterQ%1").arg(i);
        masterNames << ((i == 1 || i == 5) ? QStringLiteral("kMasterShape%1").arg(i) : QString());
    }
    master->setNamedAddress(join(masterNames));

    auto* lfo = new CCommonLFO(panel);
    lfo->setGeometry(10, 340, 301, 80);
    lfo->setGraphRect(QRect(0, 0, 301, 77));
    lfo->setIsShowHideHandle(false);
    lfo->setLineColor(QColor(200, 200, 200));
    lfo->setHandleColor(QColor(255, 255, 255));
    lfo->setTextColor(QColor(255, 255, 255));
    cursors(lfo);
    // Four handles go with the four times named in the address below.
    lfo->setHandleCount(CCommonLFO::k4Handle);
    lfo->setNamedAddress(join({"kLfoDelayTime", "kLfoFadeInTime", "kLfoHoldTime", "kLfoFadeOutTime"}));
    lfo->changeWave(0);
    lfo->changeInterval(4);

    auto* filterGraph = new CFilterEdit(panel);
    filterGraph->setGeometry(330, 340, 301, 80);
    filterGraph->setGraphRect(QRect(0, 0, 301, 77));
    filterGraph->setIsShowHideHandle(false);
    filterGraph->setLineColor(QColor(255, 220, 90));
    filterGraph->setHandleColor(QColor(255, 255, 255));
    cursors(filterGraph);
    filterGraph->setNamedAddress(join({"kFilterResonance", "kFilterCutoffFrequency", "kDistance"}));

    // These three small graphs are given no address here; their values come straight from the
    // setters.
    auto* depth = new CDepth(panel);
    depth->setGeometry(10, 440, 100, 50);
    depth->setLineColor(QColor(255, 255, 255));
    depth->setDepthParam(110);
    auto* velocity = new CVelocitySense(panel);
    velocity->setGeometry(130, 440, 100, 50);
    velocity->setLineColor(QColor(255, 255, 255));
    velocity->offsetDrawLinePos(20);
    velocity->depthValue(80);
    velocity->offsetValue(70);
    auto* follow = new CFollow(panel);
    follow->setGeometry(250, 440, 100, 50);
    follow->setLineColor(QColor(255, 255, 255));
    follow->centerNotePos(40);
    follow->sensitivityParam(12);

    // Runs once all addresses are set, since a name given later would not be looked up. It also
    // comes before the press below, so the master curve already has its sample values.
    memory().bind(panel);
    // Qt polishes a widget on its first show, and this panel has not been shown yet. Asking for it
    // here runs that step now, after binding; a widget already polished is left alone.
    panel->ensurePolished();
    for (QWidget* child : panel->findChildren<QWidget*>())
        child->ensurePolished();
    // A band being dragged and a highlighted envelope point.
    master->setDoubleBufferUpdate(true);
    master->flushErasePixmap(true);
    // Index 2 is the third rectangle. It is read only now, when the curve has been bound and
    // polished, and the button stays down to keep the drag on view.
    press(master, master->rectArray().value(2).center());
    filter->setSpotlight(2);
    filterGraph->setType(CFilterEdit::kDualLpf);
    return panel;
}

// The context is not used. Each call makes a new panel, but all of them read the one memory().
TIRN_SCREEN(WidgetsGraphs, "widgets-graphs", [](Screens::Context&) { return graphsPanel(); });

} // namespace
