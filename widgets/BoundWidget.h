#pragma once

#include "platform/memapi/TMemProxy.h"
#include "platform/memapi/TParamInfo.h"
#include "platform/utilities/Utilities.h"
#include "widgets/DoubleBuffered.h"
#include "widgets/widgets_export.h"

#include <QDataStream>
#include <QEnterEvent>
#include <QWheelEvent>

#include <cstring>
#include <optional>
#include <utility>

class QWidget;

namespace NS_Widgets {

// The nearest of widget and its ancestors whose meta-object answers
// "IEditorExtensions" (an editor window), or null.
WIDGETS_API QWidget* editorExtensionsOf(QWidget* widget);

// The whole wheel steps of an event: angle delta / 120, truncated towards
// zero (so +-119 is no step).
inline int wheelSteps(const QWheelEvent* event)
{
    return event->angleDelta().y() / 120;
}

} // namespace NS_Widgets

namespace NS_Widgets {

// The value an observer operation asks a bound widget to show, from the
// stored value: -1 the value in extra, 1 and 4 the default and the
// alternative default (the plain default where there is none), 2 the value
// of a pasted record whose block fits this address. Every other operation,
// copy (3) among them, keeps the stored value: each widget writes its own
// copy records.
inline int operationValue(IMemAPI* mem, const IMemAPI::TSingleAddress& at, int stored, QDataStream* stream,
                          int operation, Q_UINT32 extra)
{
    switch (operation) {
    case -1:
        return static_cast<int>(extra);
    case 1:
        return mem->MAPI_getIndParamDefault(at.block, at.param, at.channel, false, nullptr);
    case 4: {
        std::int32_t err = 0;
        const int alternative = mem->MAPI_getIndParamDefault(at.block, at.param, at.channel, true, &err);
        return err == 0 ? alternative : mem->MAPI_getIndParamDefault(at.block, at.param, at.channel, false, nullptr);
    }
    case 2:
        if (stream != nullptr) {
            TParamInfoReader record(stream);
            if (record.isValid() && mem->MAPI_identicalElements(at.block, at.param, record.block(), nullptr))
                return record.value();
        }
        return stored;
    default:
        return stored;
    }
}

} // namespace NS_Widgets

// A Qt widget bound to the parameter behind its named address: the pattern
// every parameter widget shares, written once.
//
// - It shows: process() reads the value on the GUI thread (a call on any
//   other thread only posts itself back through MAPI_postObserverEvent)
//   and puts it into the widget's Qt state through showValue() under the
//   silent counter, so the change handler the Qt state runs writes nothing.
// - It writes: the widget's change handler calls writeValue(), which writes
//   through the memory only when the change came from the user (counter
//   0), and takes back the stored value when the memory clamped it.
// - Undo snapshots and the Ctrl-click reset are the memory's (its event
//   filter sees the widget's events first); a widget adds no undo step.
// - Wheel: wheelEvent calls wheelStep() with whole steps; afterwards the
//   focus goes to the nearest editor window.
// - Entering shows the parameter's information, leaving hides it.
//
// A class derived from it declares Q_OBJECT, the three properties
// namedAddress, undoEnable and numDefaultKind and the four public slots
// (the three setters and process) that forward here (see README), and
// implements showValue(). qt_metacast("TMemProxy") answers the proxy face.
// A class that overrides process() calls unregisterEverywhere() first in
// its destructor. GUI thread, except process.
template <class QtBase> class WIDGETS_API TBoundWidget : public TDoubleBuffered<QtBase>, public TMemProxy {
public:
    explicit TBoundWidget(QWidget* parent = nullptr)
        : TDoubleBuffered<QtBase>(parent)
    {
    }
    template <class First, class Second, class... Rest>
    TBoundWidget(First&& first, Second&& second, Rest&&... rest)
        : TDoubleBuffered<QtBase>(std::forward<First>(first), std::forward<Second>(second), std::forward<Rest>(rest)...)
    {
    }
    ~TBoundWidget() override { unregisterEverywhere(); }

    // The observer callback (any thread): 0 re-read, -1 the value in extra,
    // 1 and 4 the default and the alternative default, 2 paste one record,
    // 3 copy one record (the widget does not change).
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override
    {
        if (!NS_Utilities::mainThreadRunning()) {
            MAPI_postObserverEvent(memAPI(), this);
            return;
        }
        IMemAPI* mem = memAPI();
        if (mem == nullptr || !memAPIReady())
            return;
        setWidgetShowState(this);
        if (const std::optional<int> value = operationValueToShow(*mem, data, operation, extra))
            showSilently(*value);
    }

    // The value an observer operation asks the widget to show (see
    // NS_Widgets::operationValue); nothing for a copy, which writes the
    // widget's record to the stream in data instead.
    std::optional<int> operationValueToShow(IMemAPI& mem, const Q_UINT8* data, int operation, Q_UINT32 extra)
    {
        const int stored = mem.MAPI_getIndParam(block, param, channel, false, nullptr);
        auto* stream = reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data));
        const int value = NS_Widgets::operationValue(&mem, *this, stored, stream, operation, extra);
        if (operation != 3)
            return value;
        if (stream != nullptr)
            TParamInfoWriter(this, value, stream, -1);
        return std::nullopt;
    }

    // The observer callback of a slider whose range is the parameter's
    // (QtBase a QAbstractSlider): the range is taken silently, then the
    // value process() would show goes through the slider's own setter under
    // the operation's silent counter (an unchanged value announces itself
    // again). Answers the shown value's display text in table tableId, or
    // nothing where nothing was shown (no ready memory, a call off the GUI
    // thread, which posts itself back, or a copy).
    std::optional<QString> processRangedSlider(const Q_UINT8* data, int operation, Q_UINT32 extra, int tableId)
    {
        IMemAPI* mem = memAPI();
        if (mem == nullptr || !memAPIReady())
            return std::nullopt;
        if (!NS_Utilities::mainThreadRunning()) {
            MAPI_postObserverEvent(mem, this);
            return std::nullopt;
        }
        {
            TMemSilentHelper silent(m_silent, 0);
            this->setRange(mem->MAPI_getIndParamMin(block, param, channel, nullptr),
                           mem->MAPI_getIndParamMax(block, param, channel, nullptr));
        }
        const std::optional<int> value = operationValueToShow(*mem, data, operation, extra);
        if (!value)
            return std::nullopt;
        {
            TMemSilentHelper silent(m_silent, operation);
            if (*value != this->value())
                this->setValue(*value);
            else
                emit this->QtBase::valueChanged(*value);
        }
        QString text;
        mem->MAPI_getDisplayStringForValue(static_cast<std::int16_t>(channel + firstChannel), tableId, &text, nullptr,
                                           this->value(), 0, block, param);
        return text;
    }

    // Puts value into the widget's Qt state with the silent counter raised,
    // then marks the picture for update and schedules a repaint.
    void showSilently(int value)
    {
        {
            TMemSilentHelper silent(m_silent, 0);
            showValue(value);
        }
        this->setDoubleBufferUpdate(true);
        this->update();
    }

    enum WriteRule : unsigned {
        // Write nothing when the stored value equals the new one.
        CompareFirst = 1,
        // Take back the stored value when it differs from the written one.
        ReReadAfter = 2,
        // Write only while the address is bound.
        RequireBound = 4,
    };
    // The write path of a user change. Answers whether it wrote.
    bool writeValue(int value, unsigned rules = ReReadAfter)
    {
        IMemAPI* mem = memAPI();
        if (mem == nullptr || !memAPIReady() || m_silent != 0)
            return false;
        if ((rules & RequireBound) && !m_addressBound)
            return false;
        if ((rules & CompareFirst) && mem->MAPI_getIndParam(block, param, channel, false, nullptr) == value)
            return false;
        mem->MAPI_setIndParam(block, param, channel, value, mem->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
        if (rules & ReReadAfter) {
            const int stored = mem->MAPI_getIndParam(block, param, channel, false, nullptr);
            if (stored != value)
                showSilently(stored);
        }
        return true;
    }

    // Form A registers only a bound address; form B also an unbound one and
    // keeps the counter raised meanwhile, so a value delivered at
    // registration is shown and never written back.
    void connectFormA() { TMemProxy::connectMemAPI(); }
    void connectFormB()
    {
        IMemAPI* mem = memAPI();
        if (mem == nullptr || !memAPIReady())
            return;
        TMemSilentHelper silent(m_silent, 0);
        mem->MAPI_registerObserver(this, observerKey());
    }
    // The single-address disconnect; the bound flag is cleared in any case.
    void disconnectSingle() { TMemProxy::disconnectMemAPI(); }

    // Steps the value by whole wheel steps (through wheelStep) and then
    // gives the focus to the nearest editor window, if there is one.
    void handleWheel(QWheelEvent* event)
    {
        const int steps = NS_Widgets::wheelSteps(event);
        if (steps != 0)
            wheelStep(steps);
        event->accept();
        if (QWidget* window = NS_Widgets::editorExtensionsOf(this))
            window->setFocus(Qt::OtherFocusReason);
    }

    void* qt_metacast(const char* name) override
    {
        if (name != nullptr && std::strcmp(name, "TMemProxy") == 0)
            return static_cast<TMemProxy*>(this);
        return TDoubleBuffered<QtBase>::qt_metacast(name);
    }

protected:
    // Puts a value read from the memory into the widget's Qt state.
    virtual void showValue(int value) = 0;
    // Moves the value by steps through the Qt value setter (which runs the
    // write path); widgets that take the wheel override it.
    virtual void wheelStep(int steps) { (void)steps; }

    void enterEvent(QEnterEvent* event) override
    {
        showInformation();
        TDoubleBuffered<QtBase>::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        hideInformation();
        TDoubleBuffered<QtBase>::leaveEvent(event);
    }
};
