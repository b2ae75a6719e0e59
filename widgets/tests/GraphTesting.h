#pragma once

// The element parameters the graph editors bind to, registered in an
// in-memory parameter memory, and small helpers that drive a graph with
// mouse events and render its double buffer.

#include "platform/memapi/TParamInfo.h"
#include "tests/support/TestIMemAPI.h"
#include "widgets/CGraphEdit.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QEvent>
#include <QImage>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace GraphTesting {

inline constexpr std::int16_t kElementBlock = 21;

// One element parameter: its name in the table and its range.
struct ElementParam {
    const char* name;
    std::int16_t param;
    int min;
    int max;
    int defaultValue;
};

// Envelope, key-scaling and test parameters of the element table.
inline const ElementParam kElementParams[] = {
    {"kPegHoldTime", 1, 0, 127, 0},
    {"kPegHoldLevel", 2, 0, 127, 64},
    {"kPegAttackTime", 3, 0, 127, 0},
    {"kPegAttackLevel", 4, 0, 127, 64},
    {"kPegDecay1Time", 5, 0, 127, 0},
    {"kPegDecay1Level", 6, 0, 127, 64},
    {"kPegDecay2Time", 7, 0, 127, 0},
    {"kPegDecay2Level", 8, 0, 127, 64},
    {"kPegReleaseTime", 9, 0, 127, 0},
    {"kPegReleaseLevel", 10, 0, 127, 64},
    {"kFegHoldTime", 11, 0, 127, 0},
    {"kFegHoldLevel", 12, 0, 127, 64},
    {"kFegAttackTime", 13, 0, 127, 0},
    {"kFegAttackLevel", 14, 0, 127, 64},
    {"kFegDecay1Time", 15, 0, 127, 0},
    {"kFegDecay1Level", 16, 0, 127, 64},
    {"kFegDecay2Time", 17, 0, 127, 0},
    {"kFegDecay2Level", 18, 0, 127, 64},
    {"kFegReleaseTime", 19, 0, 127, 0},
    {"kFegReleaseLevel", 20, 0, 127, 64},
    {"kAegInitLevel", 21, 0, 127, 0},
    {"kAegAttackTime", 22, 0, 127, 0},
    {"kAegAttackLevel", 23, 0, 127, 127},
    {"kAegDecay1Time", 24, 0, 127, 64},
    {"kAegDecay1Level", 25, 0, 127, 127},
    {"kAegDecay2Time", 26, 0, 127, 64},
    {"kAegDecay2Level", 27, 0, 127, 127},
    {"kAegReleaseTime", 28, 0, 127, 64},
    {"kAegSustainTime", 29, 0, 127, 64},
    {"kHalfDamperSwitch", 30, 0, 1, 0},
    {"kLevelScalingBreakPoint1", 31, 0, 127, 36},
    {"kLevelScalingOffset1", 32, 0, 127, 64},
    {"kLevelScalingBreakPoint2", 33, 0, 127, 48},
    {"kLevelScalingOffset2", 34, 0, 127, 64},
    {"kLevelScalingBreakPoint3", 35, 0, 127, 60},
    {"kLevelScalingOffset3", 36, 0, 127, 64},
    {"kLevelScalingBreakPoint4", 37, 0, 127, 72},
    {"kLevelScalingOffset4", 38, 0, 127, 64},
    {"kFilterResonance", 50, 0, 127, 16},
    {"kFilterCutoffFrequency", 51, 0, 255, 128},
    {"kDistance", 52, 0, 255, 128},
    {"kLfoDelayTime", 53, 0, 127, 0},
    {"kLfoFadeInTime", 54, 0, 127, 0},
    {"kLfoHoldTime", 55, 0, 127, 127},
    {"kLfoFadeOutTime", 56, 0, 127, 0},
    // Test parameters of the base graph: a 0..100 and a 0..60 axis, an
    // axis narrower in the memory than in the widget, and a fixed one.
    {"kTestX", 40, 0, 100, 50},
    {"kTestY", 41, 0, 60, 30},
    {"kTestX2", 42, 0, 100, 20},
    {"kTestY2", 43, 0, 60, 10},
    {"kTestNarrow", 44, 10, 40, 20},
    {"kTestFixed", 45, 3, 3, 3},
    // A short axis, one value a pixel: 0..10.
    {"kTestTen", 46, 0, 10, 5},
};

// "FCkVoiceElementParam8/<name>;..." for the names given.
inline QString elementAddress(const QStringList& names)
{
    QStringList parts;
    for (const QString& name : names)
        parts << (name.isEmpty() ? QString() : QStringLiteral("FCkVoiceElementParam8/") + name);
    return parts.join(QLatin1Char(';'));
}

inline QStringList envelopeNames(const QString& prefix)
{
    QStringList names;
    for (const char* stage : {"Hold", "Attack", "Decay1", "Decay2", "Release"})
        names << prefix + QLatin1String(stage) + QStringLiteral("Time")
              << prefix + QLatin1String(stage) + QStringLiteral("Level");
    return names;
}

inline QStringList amplitudeNames()
{
    return {QStringLiteral("kAegInitLevel"),    QStringLiteral("kAegAttackTime"),  QStringLiteral("kAegAttackLevel"),
            QStringLiteral("kAegDecay1Time"),   QStringLiteral("kAegDecay1Level"), QStringLiteral("kAegDecay2Time"),
            QStringLiteral("kAegDecay2Level"),  QStringLiteral("kAegReleaseTime"), QStringLiteral("kAegSustainTime"),
            QStringLiteral("kHalfDamperSwitch")};
}

inline QStringList scaleNames()
{
    QStringList names;
    for (int i = 1; i <= 4; ++i)
        names << QStringLiteral("kLevelScalingBreakPoint%1").arg(i) << QStringLiteral("kLevelScalingOffset%1").arg(i);
    return names;
}

// Lets posted reports and deferred deletions arrive.
inline void drainEvents()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The memory of a model that refuses more than the parameter's range
// says (a ceiling below a parameter's maximum, as a neighbour's value
// limits it) and reports some parameters as not editable.
class GraphMemory : public TestIMemAPI {
public:
    std::int32_t MAPI_setIndParam(std::int16_t block, std::int16_t param, std::int16_t channel, int value,
                                  std::uint32_t dirtyFlags, EPostAction postAction) override
    {
        if (param == ceilingParam)
            value = qMin(value, ceiling);
        return TestIMemAPI::MAPI_setIndParam(block, param, channel, value, dirtyFlags, postAction);
    }
    std::int32_t MAPI_getIndParamEditState(std::int16_t block, std::int16_t param, std::int16_t channel, bool& flag1,
                                           bool& editable) override
    {
        if (param == readOnlyParam)
            editable = false;
        return TestIMemAPI::MAPI_getIndParamEditState(block, param, channel, flag1, editable);
    }

    std::int16_t ceilingParam = -1;
    int ceiling = 0;
    std::int16_t readOnlyParam = -1;
};

class GraphMemoryFixture : public ::testing::Test {
protected:
    GraphMemoryFixture()
    {
        for (const ElementParam& p : kElementParams)
            memory->addParameter({QStringLiteral("kVoiceElementParam8/") + QLatin1String(p.name),
                                  kElementBlock,
                                  p.param,
                                  1,
                                  p.min,
                                  p.max,
                                  p.defaultValue,
                                  {},
                                  {},
                                  QStringLiteral("Element")});
    }

    static std::int16_t paramOf(const char* name)
    {
        for (const ElementParam& p : kElementParams)
            if (qstrcmp(p.name, name) == 0)
                return p.param;
        ADD_FAILURE() << "no parameter " << name;
        return -1;
    }
    int stored(const char* name) const { return memory->MAPI_getIndParam(kElementBlock, paramOf(name), 0); }
    // Writes as the instrument would, and lets the watchers report.
    void set(const char* name, int value)
    {
        memory->MAPI_setIndParam(kElementBlock, paramOf(name), 0, value, 0xFFFFFFFFu, IMemAPI::ePostNotify);
        drain();
    }
    static void drain() { drainEvents(); }
    // Binds the graph as the core binds a page, polishes it (the points
    // are built) and lets the watchers' first reports arrive.
    void bind(QWidget& graph)
    {
        memory->bindWidgetTree(&graph, 0, -1, -1);
        graph.ensurePolished();
        drain();
    }

    std::unique_ptr<GraphMemory> memory = std::make_unique<GraphMemory>();
};

// Renders the graph's double buffer now (the points get their screen
// positions) and answers the picture.
inline QImage render(CGraphEdit& graph)
{
    graph.setDoubleBufferUpdate(true);
    graph.flushErasePixmap(true);
    return graph.doubleBufferPixmap().toImage();
}

inline void mouse(QWidget& widget, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), widget.mapToGlobal(QPointF(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}
inline void press(QWidget& widget, QPoint pos)
{
    mouse(widget, QEvent::MouseButtonPress, pos);
}
inline void moveTo(QWidget& widget, QPoint pos)
{
    mouse(widget, QEvent::MouseMove, pos);
}
inline void release(QWidget& widget, QPoint pos)
{
    mouse(widget, QEvent::MouseButtonRelease, pos);
}

// The slots a class declares itself, in declaration order.
inline QStringList ownSlots(const QObject& object)
{
    const QMetaObject* meta = object.metaObject();
    QStringList names;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        if (meta->method(i).methodType() == QMetaMethod::Slot)
            names << QString::fromLatin1(meta->method(i).methodSignature());
    return names;
}

// The (parameter, value) records a copy (operation 3) of the proxy writes.
inline QList<std::pair<int, int>> copiedRecords(TMemProxy& proxy)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QDataStream stream(&buffer);
    stream.setVersion(QDataStream::Qt_6_4);
    proxy.process(reinterpret_cast<const Q_UINT8*>(&stream), 3, 0);
    buffer.seek(0);
    QList<std::pair<int, int>> records;
    while (true) {
        TParamInfoReader record(&stream);
        if (!record.isValid())
            break;
        records.append({record.parameter(), record.value()});
    }
    return records;
}

inline QPoint screenOf(const CGraphEdit::GraphPoint& point)
{
    return {point.screenX, point.screenY};
}

// A cursor strip of `frames` frames of 8 x 8 pixels.
inline QPixmap cursorStrip(int frames)
{
    QPixmap strip(8, 8 * frames);
    strip.fill(Qt::white);
    return strip;
}

} // namespace GraphTesting
