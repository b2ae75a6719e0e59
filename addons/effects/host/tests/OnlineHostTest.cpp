// Online: a dial turned in the effect editor host reaches the virtual
// instrument at the chorus block's parameter, and a change made on the
// instrument's panel moves the dial back.
#include "tests/support/online/OnlineRig.h"

#include "addons/effects/host/tests/HostFixture.h"
#include "core/memory/N4VIMemAPI.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTimerEvent>

#include <cmath>
#include <memory>
#include <optional>

namespace {

using OnlineTesting::OnlineRig;
using OnlineEffectHost = OnlineRig;

TEST_F(OnlineEffectHost, ADialTurnReachesTheInstrumentAndAPanelChangeComesBack)
{
    ASSERT_TRUE(bringUp());
    ASSERT_TRUE(pumpUntil([&] { return online() == 1; }));
    ASSERT_EQ(memory->offerSync(true, true, true), 0);
    ASSERT_TRUE(pumpUntil([&] { return online() == 2; })) << describe();

    auto editor = std::make_unique<HostTesting::TestKilnEditor>();
    const std::vector<CSimpleNotifier*> watchers = HostTesting::attachWatchers(*editor, *memory);
    ASSERT_NE(watchers[0], nullptr);
    const CSimpleNotifier& watcher = *watchers[0];
    instrument.clearJournal();

    // A mouse of the test's own: the process-wide one would outlive the
    // rig's application.
    const QPointingDevice mouse(QStringLiteral("test mouse"), 1, QInputDevice::DeviceType::Mouse,
                                QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3);
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local(at);
        QMouseEvent event(type, local, local, QPointF(editor->mapToGlobal(at)), button, buttons, Qt::NoModifier,
                          &mouse);
        QApplication::sendEvent(editor.get(), &event);
    };
    const int before = watcher.getValue();
    send(QEvent::MouseButtonPress, {12, 35}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {35, 12}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, {58, 35}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {58, 35}, Qt::LeftButton, Qt::NoButton);
    const int turned = memory->MAPI_getIndParam(watcher.block, watcher.param, watcher.channel);
    ASSERT_NE(turned, before);

    // The last change of the multi's chorus block that arrived carries the
    // value the dial wrote.
    std::optional<vi::Entry> change;
    const auto lastChorusChange = [&] {
        for (const vi::Entry& entry : instrument.journal()) {
            if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::ParameterChange &&
                entry.parsed.address.hi == 0x36 && entry.parsed.address.mid == 0x02)
                change = entry;
        }
        return change.has_value() && vi::Codec::valueOf(change->parsed.data) == static_cast<std::uint32_t>(turned);
    };
    ASSERT_TRUE(pumpUntil(lastChorusChange)) << describe();

    // The panel changes that parameter back: the dial follows.
    const std::vector<std::uint8_t> data =
        vi::Codec::valueBytes(static_cast<std::uint32_t>(before), change->parsed.data.size());
    ASSERT_TRUE(instrument.panelEdit(change->parsed.address, data));
    const auto dialShows = [&](int value) {
        QTimerEvent tick(editor->idleTimerId());
        QApplication::sendEvent(editor.get(), &tick);
        return std::lround(editor->storage()->toPlain(HostTesting::kDialParameter, editor->gui->dial->getValue())) ==
               value;
    };
    ASSERT_TRUE(pumpUntil([&] { return dialShows(before); })) << describe();
    editor.reset();
}

} // namespace
