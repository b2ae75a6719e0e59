// Online: SPEED turned in the stereo phaser's window, opened for the multi's
// chorus block, reaches the virtual instrument; the instrument's panel
// turns it back.
#include "tests/support/online/OnlineRig.h"

#include "addons/effects/addon/KilnEditorAddOn.h"
#include "addons/effects/framework/JDial.h"
#include "addons/effects/framework/JGuiEditor.h"
#include "addons/effects/framework/JN4VParameterStorage.h"
#include "addons/effects/framework/JTextEdit.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "parammodel/messaging/messages/EffectCatalogue.h"

#include <QApplication>
#include <QLibrary>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTimerEvent>

#include <cmath>
#include <memory>
#include <optional>

namespace {

using OnlineTesting::OnlineRig;
using OnlineEffectAddOn = OnlineRig;
using Factory = IGenericEditorPluginInterface* (*)();

TEST_F(OnlineEffectAddOn, SpeedReachesTheInstrumentAndAPanelChangeTurnsItBack)
{
    ASSERT_TRUE(bringUp());
    // The order matters: online() has to reach 1 before the sync is offered, and 2 before the test
    // edits anything.
    ASSERT_TRUE(pumpUntil([&] { return online() == 1; }));
    ASSERT_EQ(memory->offerSync(true, true, true), 0);
    ASSERT_TRUE(pumpUntil([&] { return online() == 2; })) << describe();

    // Leaving the test destroys this QLibrary but does not unload the module, so the add-on's code
    // stays available for the calls at the end.
    QLibrary module(CompIMPInitialise::addOnFolder() + QStringLiteral("/vst_tirn6_tirn8_kilnPhaserStereo_addon"));
    const auto factory = reinterpret_cast<Factory>(module.resolve("n4v_factory"));
    ASSERT_NE(factory, nullptr) << module.errorString().toStdString();
    IGenericEditorPluginInterface* addOn = factory();
    ASSERT_NE(addOn, nullptr);
    // Extension 2 of the phaser's row is the Chorus kind. The window has no parent, so the
    // unique_ptr owns it, also when an assertion leaves the test early.
    std::unique_ptr<QWidget> window(addOn->executeExtension(2, nullptr));
    ASSERT_NE(window, nullptr);
    IEditorExtensions* face = addOn->queryEditorExtensions(window.get(), nullptr);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->attach(memory), 0);
    auto* editor = dynamic_cast<KilnEditor*>(window.get());
    ASSERT_NE(editor, nullptr);
    QCoreApplication::processEvents();
    // Slot 0 watches kParameter1, since attach stores the watcher of parameter n at n - 1. The
    // window keeps the watcher, so this reference ends with window.reset().
    const CSimpleNotifier& speed = *editor->notifier(0);
    // Cleared after the pending events are handled, so that what is found later comes from the
    // drag below.
    instrument.clearJournal();

    // A mouse of the test's own: the process-wide one would outlive the
    // rig's application.
    const QPointingDevice mouse(QStringLiteral("test mouse"), 1, QInputDevice::DeviceType::Mouse,
                                QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3);
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        // One point serves as local, scene and global position. The device is passed explicitly,
        // so the event does not fall back on the primary pointing device.
        const QPointF local(at);
        QMouseEvent event(type, local, local, local, Qt::LeftButton, buttons, Qt::NoModifier, &mouse);
        QApplication::sendEvent(window.get(), &event);
    };
    const int before = speed.getValue();
    send(QEvent::MouseButtonPress, {72, 45}, Qt::LeftButton);
    send(QEvent::MouseMove, {81, 36}, Qt::LeftButton);
    send(QEvent::MouseMove, {90, 45}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {90, 45}, Qt::NoButton);
    // Read from the memory at the watcher's own address, so this is the value the model holds and
    // not merely what the knob shows.
    const int turned = memory->MAPI_getIndParam(speed.block, speed.param, speed.channel);
    ASSERT_NE(turned, before);

    std::optional<vi::Entry> change;
    const auto arrived = [&] {
        // The drag may send several changes, so the scan keeps the last one for 36 02 and compares
        // only that with the final value. An intermediate value makes the poll go on instead of
        // failing. The entry stays in change, because its address and length are needed below.
        for (const vi::Entry& entry : instrument.journal()) {
            if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::ParameterChange &&
                entry.parsed.address.hi == 0x36 && entry.parsed.address.mid == 0x02)
                change = entry;
        }
        return change.has_value() && vi::Codec::valueOf(change->parsed.data) == static_cast<std::uint32_t>(turned);
    };
    ASSERT_TRUE(pumpUntil(arrived)) << describe();

    // The old value is encoded in as many bytes as the captured change carried, so the panel edit
    // has the same width as the parameter.
    const std::vector<std::uint8_t> data =
        vi::Codec::valueBytes(static_cast<std::uint32_t>(before), change->parsed.data.size());
    ASSERT_TRUE(instrument.panelEdit(change->parsed.address, data));
    const auto knobShows = [&](int value) {
        // The editor picks up outside changes on its idle timer, so each poll sends that timer
        // event itself. The stored value is then turned into plain units and rounded before it is
        // compared with the integer.
        QTimerEvent tick(editor->idleTimerId());
        QApplication::sendEvent(editor, &tick);
        return std::lround(editor->storage()->toPlain(0, editor->storage()->getValue(0))) == value;
    };
    ASSERT_TRUE(pumpUntil([&] { return knobShows(before); })) << describe();
    // The window goes first, because it holds a plain pointer to the add-on, which this Release
    // may delete.
    window.reset();
    addOn->Release();
}

TEST_F(OnlineEffectAddOn, AReverbSliderReachesTheInstrument)
{
    ASSERT_TRUE(bringUp());
    ASSERT_TRUE(pumpUntil([&] { return online() == 1; }));
    ASSERT_EQ(memory->offerSync(true, true, true), 0);
    ASSERT_TRUE(pumpUntil([&] { return online() == 2; })) << describe();

    QLibrary module(CompIMPInitialise::addOnFolder() + QStringLiteral("/vst_tirn6_tirn8_kilnReverbHall_addon"));
    const auto factory = reinterpret_cast<Factory>(module.resolve("n4v_factory"));
    ASSERT_NE(factory, nullptr) << module.errorString().toStdString();
    IGenericEditorPluginInterface* addOn = factory();
    ASSERT_NE(addOn, nullptr);
    // The hall reverb has a single extension, so id 1 is its Reverb window.
    std::unique_ptr<QWidget> window(addOn->executeExtension(1, nullptr));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(addOn->queryEditorExtensions(window.get(), nullptr)->attach(memory), 0);
    auto* editor = dynamic_cast<KilnEditor*>(window.get());
    ASSERT_NE(editor, nullptr);
    QCoreApplication::processEvents();
    // Slot 8 is kParameter9, the one the slider at these coordinates moves.
    const CSimpleNotifier& decay = *editor->notifier(8);
    instrument.clearJournal();

    // Local to the test for the same reason as in the test above: it must not outlive the rig's
    // application.
    const QPointingDevice mouse(QStringLiteral("test mouse"), 1, QInputDevice::DeviceType::Mouse,
                                QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3);
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        const QPointF local(at);
        QMouseEvent event(type, local, local, local, Qt::LeftButton, buttons, Qt::NoModifier, &mouse);
        QApplication::sendEvent(window.get(), &event);
    };
    const int before = decay.getValue();
    send(QEvent::MouseButtonPress, {240, 146}, Qt::LeftButton);
    send(QEvent::MouseMove, {260, 146}, Qt::LeftButton);
    send(QEvent::MouseMove, {280, 146}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {280, 146}, Qt::NoButton);
    // Must differ from before, or the wait below could be met by a slider that never moved.
    const int moved = memory->MAPI_getIndParam(decay.block, decay.param, decay.channel);
    ASSERT_NE(moved, before);
    // The multi's reverb block is 36 01 on the instrument.
    const auto arrived = [&] {
        // Local to the poll, unlike in the phaser test: nothing after the wait needs the entry, so
        // each poll scans the journal afresh and judges the last matching change.
        std::optional<vi::Entry> change;
        for (const vi::Entry& entry : instrument.journal()) {
            if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::ParameterChange &&
                entry.parsed.address.hi == 0x36 && entry.parsed.address.mid == 0x01)
                change = entry;
        }
        return change.has_value() && vi::Codec::valueOf(change->parsed.data) == static_cast<std::uint32_t>(moved);
    };
    ASSERT_TRUE(pumpUntil(arrived)) << describe();
    window.reset();
    addOn->Release();
}

// The EQ's top band spans 60..124 in the instrument's memory: 124 set on
// the instrument's panel shows with its name from the engine's table and
// the knob at its end, and the knob's own value goes back as 124.
TEST_F(OnlineEffectAddOn, TheEqsTopFrequencyAt124ShowsAndGoesBackUnchanged)
{
    ASSERT_TRUE(bringUp());
    ASSERT_TRUE(pumpUntil([&] { return online() == 1; }));
    ASSERT_EQ(memory->offerSync(true, true, true), 0);
    ASSERT_TRUE(pumpUntil([&] { return online() == 2; })) << describe();

    // The A/D input's first insertion block holds the EQ.
    const QString typeName = QStringLiteral("0000kMultiInsertionBlockParam16/kTypeIndex");
    IMemAPI::TCompleteAddress type;
    ASSERT_EQ(memory->MAPI_parse(type, &typeName), 0);
    ASSERT_FALSE(type.variants.isEmpty());
    // The first variant is enough for one fixed block. Its channel is relative to firstChannel,
    // and the sum is narrowed to the 16-bit type the setter takes.
    const IMemAPI::TSingleAddress& t = type.variants.first();
    ASSERT_EQ(memory->MAPI_setIndParam(t.block, t.param, static_cast<std::int16_t>(t.channel + t.firstChannel), 48,
                                       memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify),
              0);

    QLibrary module(CompIMPInitialise::addOnFolder() + QStringLiteral("/vst_tirn6_tirn8_kilnEq738_addon"));
    const auto factory = reinterpret_cast<Factory>(module.resolve("n4v_factory"));
    ASSERT_NE(factory, nullptr) << module.errorString().toStdString();
    IGenericEditorPluginInterface* addOn = factory();
    ASSERT_NE(addOn, nullptr);
    // Extension 2 of the EQ's row is AdInsertion, the kind whose window edits the A/D input's
    // insertion blocks.
    std::unique_ptr<QWidget> window(addOn->executeExtension(2, nullptr));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(addOn->queryEditorExtensions(window.get(), nullptr)->attach(memory), 0);
    // The window's address prefix begins with FDk, whereas the type was set under 0000k, so the
    // block is given here as 0. This comes after attach, which makes the watchers, and the check
    // of isAddressBound below confirms that the top frequency has an address.
    memory->bindWidgetTreeBlock(window.get(), 0);
    auto* editor = dynamic_cast<KilnEditor*>(window.get());
    ASSERT_NE(editor, nullptr);
    QCoreApplication::processEvents();
    // Slot 11 is kParameter12. The same 11 is the tag of its controls and the index passed to
    // valueChanged.
    const CSimpleNotifier& top = *editor->notifier(11);
    ASSERT_TRUE(top.isAddressBound());
    const auto held = [&] { return memory->MAPI_getIndParam(top.block, top.param, top.channel); };
    // Stands in for the editor's idle timer, so that each poll refreshes the window without
    // waiting for real time to pass.
    const auto tick = [&] {
        QTimerEvent event(editor->idleTimerId());
        QApplication::sendEvent(editor, &event);
    };
    JDial* knob = nullptr;
    JTextEdit* text = nullptr;
    const auto& controls = editor->guiEditor()->controls();
    // A knob and a text field share the tag 11, so the type tells them apart. Empty places in the
    // list are skipped.
    for (std::int32_t i = 0; i < controls.count(); ++i) {
        JControl* control = controls.atOrNull(i);
        if (control == nullptr || control->getTag() != 11)
            continue;
        if (auto* dial = dynamic_cast<JDial*>(control))
            knob = dial;
        else if (auto* edit = dynamic_cast<JTextEdit*>(control))
            text = edit;
    }
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(text, nullptr);

    // The block's address on the instrument: where a change of the knob goes.
    instrument.clearJournal();
    // One step down from the current value makes a real change, so that a message is sent whose
    // address can be learned. The journal was just cleared, so the scan needs no address filter
    // and waits until the last change equals the value held.
    editor->guiEditor()->valueChanged(11, knob->stepValue(knob->getValue(), -1));
    std::optional<vi::Entry> change;
    ASSERT_TRUE(pumpUntil([&] {
        for (const vi::Entry& entry : instrument.journal())
            if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::ParameterChange)
                change = entry;
        return change.has_value() && vi::Codec::valueOf(change->parsed.data) == static_cast<std::uint32_t>(held());
    })) << describe();
    // Copied together with the length in change, which give the place and width for the panel edit
    // and for the final read of the instrument's memory.
    const vi::Address address = change->parsed.address;

    ASSERT_TRUE(instrument.panelEdit(address, vi::Codec::valueBytes(124, change->parsed.data.size())));
    // Two waits in turn: first the memory must hold 124, then the knob must follow. A failure thus
    // tells which half of the path stopped.
    ASSERT_TRUE(pumpUntil([&] {
        tick();
        return held() == 124;
    })) << describe();
    ASSERT_TRUE(pumpUntil([&] {
        tick();
        // An exact comparison is meant: 124 is the top of the range 60..124, so the knob has to
        // stand at 1.0, not merely near it.
        return knob->getValue() == 1.0f;
    })) << "the knob at its end";
    // The text is refreshed before it is read. The buffer is zeroed and one byte larger than the
    // length passed, so it stays terminated.
    text->updateText();
    char shown[256] = {};
    text->getText(shown, 255);
    // The names are indexed by the raw value, 124, not by its distance from 60. Both sides are
    // trimmed, so padding does not count.
    EXPECT_EQ(QString::fromLatin1(shown).trimmed(),
              QString::fromLatin1(CMA::effectValueNameTables[83 - 1].names[124]).trimmed());

    // The knob's value written back is 124, here and on the instrument.
    instrument.clearJournal();
    // Sends the knob's own position back through the conversion. Rounding that fell short would
    // leave 123 here.
    editor->guiEditor()->valueChanged(11, knob->getValue());
    tick();
    EXPECT_EQ(held(), 124);
    bool idle = false;
    // Once idle has been seen it stays true, so a later busy moment does not undo the wait.
    ASSERT_TRUE(pumpUntil([&] { return idle = idle || instrument.idle(); }));
    std::vector<std::uint8_t> bytes;
    // Reads the instrument's memory instead of the journal, so the check holds whether or not
    // writing an unchanged value sends a message. The bytes are copied out inside the callback and
    // compared afterwards.
    instrument.withMemory([&](vi::Memory& m) { bytes = m.read(address, change->parsed.data.size()); });
    EXPECT_EQ(bytes, vi::Codec::valueBytes(124, change->parsed.data.size())) << describe();
    window.reset();
    addOn->Release();
}

} // namespace
