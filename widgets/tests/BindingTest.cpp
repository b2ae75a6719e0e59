/*
 * Exercises the link between one slider and a test memory in both directions, then focus, copying
 * and hue. `bind` puts a CReferenceSlider on a page, gives it an address and has the memory bind
 * the page's tree; after that `write` plays a change from outside, and `setValue` or a wheel event
 * plays the user. The checks lean on running counts, the memory's list of writes and the slider's
 * own `writes` and `renders`, so a test clears the list or notes a count before the step it
 * measures.
 */
#include "PropertyTable.h"
#include "ReferenceSlider.h"
#include "WidgetMemory.h"

#include <QBuffer>
#include <QDataStream>
#include <QTest>
#include <QWidget>

#include <thread>

using namespace WidgetTesting;

namespace {

// An editor window as the add-ons make one: a widget whose second base is
// the editor extensions face.
class IEditorExtensions {
public:
    virtual ~IEditorExtensions() = default;
};

class EditorWindow : public QWidget, public IEditorExtensions {
    Q_OBJECT
public:
    EditorWindow() { setFocusPolicy(Qt::StrongFocus); }
};

class Binding : public WidgetMemoryFixture {
protected:
    // A page with one slider for part `part`, bound as the core binds.
    CReferenceSlider* bind(QWidget& page, int part)
    {
        // The page owns the slider. The address is set before the tree is bound, so the slider
        // already has it by then. The part becomes the channel: bind(page, 2) followed by
        // setValue(60) records a write of 60 on channel 2.
        auto* slider = new CReferenceSlider(&page);
        slider->setNamedAddress(QStringLiteral("FEkPart/kLevel"));
        memory->bindWidgetTree(&page, part, -1, -1);
        return slider;
    }

    static void wheel(QWidget* widget, int delta)
    {
        // The angle delta counts eighths of a degree, so 120 is one notch of a common wheel.
        // sendEvent delivers before it returns, so the caller can check the value at once.
        QWheelEvent event(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &event);
    }
};

TEST_F(Binding, TheReferenceWidgetHasTheBoundWidgetsFace)
{
    CReferenceSlider slider;
    expectBoundWidgetFace(slider);
    // TMemProxy is a further base of the slider, so it can lie at another address than the
    // QObject. A void pointer carries no type to correct this, hence qt_metacast must return the
    // already shifted address.
    EXPECT_EQ(static_cast<TMemProxy*>(slider.qt_metacast("TMemProxy")), static_cast<TMemProxy*>(&slider));
    EXPECT_EQ(slider.qt_metacast("QAbstractSlider"), static_cast<QObject*>(&slider));
}

TEST_F(Binding, AValueDeliveredAtBindingOrByANotificationIsNeverWrittenBack)
{
    write(3, 25);
    write(5, 70);
    memory->clearWrites();
    QWidget page;
    CReferenceSlider* slider = bind(page, 3);
    EXPECT_EQ(slider->value(), 25) << "shown at registration";
    memory->bindWidgetTree(&page, 5, -1, -1);
    EXPECT_EQ(slider->value(), 70) << "shown at re-binding";
    write(5, 71);
    EXPECT_EQ(slider->value(), 71) << "shown by a notification";
    slider->process(nullptr, -1, 33);
    EXPECT_EQ(slider->value(), 33) << "a value handed in";
    // The one record is the test's own write(5, 71). An echo by the slider would add another.
    EXPECT_EQ(memory->writes(), (QList<TestIMemAPI::Write>{{kPartBlock, kLevel, 5, 71}}));
    EXPECT_EQ(slider->writes, 0);
    EXPECT_EQ(slider->silentCount(), 0);
}

TEST_F(Binding, AUserChangeWritesOnceAndAClampedValueShowsClamped)
{
    QWidget page;
    CReferenceSlider* slider = bind(page, 2);
    // The slider's range is made wider than the parameter's, so 120 gets past the slider and it is
    // the memory that cuts it to kLevelMax.
    slider->setRange(0, 127);
    memory->clearWrites();
    slider->setValue(60);
    EXPECT_EQ(memory->writes(), (QList<TestIMemAPI::Write>{{kPartBlock, kLevel, 2, 60}}));
    EXPECT_EQ(slider->writes, 1);

    memory->clearWrites();
    slider->setValue(120);
    EXPECT_EQ(stored(2), kLevelMax);
    EXPECT_EQ(slider->value(), kLevelMax) << "the stored value is taken back";
    EXPECT_EQ(memory->writes(), (QList<TestIMemAPI::Write>{{kPartBlock, kLevel, 2, kLevelMax}}));
}

TEST_F(Binding, AValueWrittenOnAnotherThreadShowsOnceThePostedCallRan)
{
    QWidget page;
    CReferenceSlider* slider = bind(page, 1);
    memory->clearWrites();
    // join() proves both writes are done, yet no event has been processed on this thread since, so
    // the call posted to the GUI thread is still waiting.
    std::thread([&] {
        write(1, 10);
        write(1, 20);
    }).join();
    EXPECT_EQ(slider->value(), kLevelDefault) << "untouched until the posted call runs";
    write(1, 30); // on the GUI thread again: shown at once
    EXPECT_EQ(slider->value(), 30);
    std::thread([&] { write(1, 45); }).join();
    ASSERT_TRUE(processUntil([&] { return slider->value() == 45; }));
    // Runs whatever is still queued; a late call that carried an old 10 or 20 instead of reading
    // the memory would overwrite 45 here.
    drain();
    EXPECT_EQ(slider->value(), 45) << "the value read when the call ran";
    EXPECT_EQ(memory->writes().size(), 4) << "nothing written back";
    EXPECT_EQ(slider->writes, 0);
}

TEST_F(Binding, WheelStepsAreWholeAndTheFocusGoesToTheEditorWindow)
{
    EditorWindow window;
    auto* frame = new QWidget(&window);
    CReferenceSlider* slider = bind(*frame, 0);
    slider->setRange(0, 127);
    write(0, 50);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    slider->setFocusPolicy(Qt::StrongFocus);
    slider->setFocus();
    memory->clearWrites();

    // Less than a full 120 is no step. Both signs are tried because a division that rounds down
    // would turn -119 into -1 step, while truncation gives 0.
    for (int delta : {119, -119}) {
        wheel(slider, delta);
        EXPECT_EQ(slider->value(), 50) << delta;
    }
    EXPECT_TRUE(memory->writes().isEmpty());
    EXPECT_TRUE(window.hasFocus()) << "the focus went to the editor window";

    slider->setFocus();
    // -240 / 120 is two steps down, 50 to 48, in a single write; the 360 below is three up, 48 to
    // 51.
    wheel(slider, -240);
    EXPECT_EQ(slider->value(), 48);
    EXPECT_EQ(stored(0), 48);
    EXPECT_EQ(memory->writes().size(), 1) << "a wheel step is one user change";
    wheel(slider, 360);
    EXPECT_EQ(stored(0), 51);
}

TEST_F(Binding, WithoutAnEditorWindowTheFocusStays)
{
    QWidget window;
    CReferenceSlider* slider = bind(window, 0);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    slider->setFocusPolicy(Qt::StrongFocus);
    slider->setFocus();
    wheel(slider, 120);
    EXPECT_TRUE(slider->hasFocus());
    EXPECT_EQ(slider->value(), kLevelDefault + 1);
}

TEST_F(Binding, ACopyWritesExactlyOneRecordAndChangesNothing)
{
    QWidget page;
    CReferenceSlider* slider = bind(page, 4);
    write(4, 77);
    memory->clearWrites();
    const int renders = slider->renders;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream.setVersion(QDataStream::Qt_6_4);
    slider->copyParameters(stream, 0);
    buffer.close();

    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(QDataStream::Qt_6_4);
    TParamInfoReader record(&in);
    ASSERT_TRUE(record.isValid());
    EXPECT_EQ(record.block(), kPartBlock);
    EXPECT_EQ(record.value(), 77);
    EXPECT_TRUE(in.atEnd()) << "exactly one record";
    EXPECT_EQ(slider->value(), 77);
    EXPECT_EQ(slider->renders, renders);
    EXPECT_TRUE(memory->writes().isEmpty());
}

// A new hue turns the picture once; an unchanged picture is not drawn
// again for it, a value changed since is.
TEST_F(Binding, TheSameHueTwiceTurnsOnceAndAHiddenWidgetTurnsAtShow)
{
    QWidget page;
    page.resize(100, 100);
    CReferenceSlider* slider = bind(page, 0);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const int shown = slider->renders;
    // A pixmap's cacheKey changes when its content does, so equal keys show that the picture was
    // left alone, and `renders` tells a fresh drawing from a mere turn.
    const qint64 plain = slider->doubleBufferPixmap().cacheKey();
    slider->setColorConversionHue(120);
    const qint64 turned = slider->doubleBufferPixmap().cacheKey();
    EXPECT_NE(turned, plain);
    slider->setColorConversionHue(120);
    EXPECT_EQ(slider->doubleBufferPixmap().cacheKey(), turned) << "the same hue changes nothing";
    EXPECT_EQ(slider->renders, shown) << "the picture stood: it was turned, not drawn again";
    // The rendered picture is in the hue: red turned by 120 is green.
    const QColor bar = slider->doubleBufferPixmap().toImage().pixelColor(30, 59);
    EXPECT_GT(bar.green(), bar.red());

    slider->hide();
    slider->setColorConversionHue(240);
    EXPECT_EQ(slider->doubleBufferPixmap().cacheKey(), turned) << "a hidden widget waits";
    slider->show();
    // The hue counts from the drawn red, not from the last turn: red by 240 is blue, whereas the
    // green of 120 turned by 240 more would be red again.
    const QColor blue = slider->doubleBufferPixmap().toImage().pixelColor(30, 59);
    EXPECT_GT(blue.blue(), blue.red()) << "and turns at Show";

    // A value shown in between is drawn, in the hue that follows.
    write(0, kLevelMax);
    slider->setColorConversionHue(120);
    EXPECT_GT(slider->renders, shown);
    const QColor high = slider->doubleBufferPixmap().toImage().pixelColor(30, 20);
    EXPECT_GT(high.green(), high.red()) << "the higher bar, turned by 120";
}

TEST_F(Binding, EnteringShowsTheParametersInformationAndLeavingHidesIt)
{
    QWidget page;
    CReferenceSlider* slider = bind(page, 0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(slider, &enter);
    EXPECT_EQ(memory->shown, static_cast<TMemProxy*>(slider));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(slider, &leave);
    EXPECT_EQ(memory->shown, nullptr);
    EXPECT_EQ(memory->hides, 1);
}

} // namespace

#include "BindingTest.moc"
