#pragma once

// What the widget services are tried on: a memory whose knob values are
// inside values, and small bound knobs that drag, wheel and key edits
// change as a real knob would.

#include "core/memory/HostParameterNumber.h"
#include "core/memory/InsideValues.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "platform/memapi/TMemProxy.h"
#include "platform/memapi/TParamInfo.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace WidgetTest {

inline constexpr std::int16_t kKnobBlock = 200;
inline constexpr std::int16_t kKnobParams = 16;
inline constexpr int kDefault = 64;
// The one knob parameter published to the host, and its number there (the
// memory's own numbering).
inline constexpr std::int16_t kPublishedParam = 2;
inline constexpr std::uint32_t kHostNumber = N4VMemory::hostParameterNumberOf(kKnobBlock, kPublishedParam, 0);

// A memory with the knobs' values, the controller assignments (default =
// parameter number), the edit flags and a document to save.
class WidgetMemory final : public N4VIMemAPI {
public:
    static WidgetMemory* make()
    {
        auto* memory = new WidgetMemory;
        finishConstruction(memory);
        for (int p = 0; p < kKnobParams; ++p) {
            const std::string name = "kValue" + std::to_string(p);
            ::addInsideValMap(memory, "kTestKnobs", name.c_str(), kKnobBlock, p, 0, 0, 2047, kDefault);
        }
        ::addParamNameMap(memory, kKnobBlock, 0, "Cutoff");
        IMemAPI::TSingleBaseAddress published{};
        published.block = kKnobBlock;
        published.param = kPublishedParam;
        memory->addHostInside(kHostNumber, published);
        for (int p = 12; p <= 22; ++p) {
            const std::string name = "kAssign" + std::to_string(p);
            ::addInsideValMap(memory, "kSystemParam8", name.c_str(), 1, p, 0, 0, 127, p);
        }
        using namespace N4VMemory::Inside;
        ::addInsideValMap(memory, "kEditFlag", "kAll", kEditFlagBlock, kEditFlagAll, 0, 0, 1, 0);
        ::addInsideValMap(memory, "kEditFlag", "kGlobal", kEditFlagBlock, kEditFlagGlobal, 0, 0, 1, 0);
        ::addInsideValMap(memory, "kEditFlag", "kMulti", kEditFlagBlock, kEditFlagMulti, 0, 0, 1, 0);
        ::addInsideValMap(memory, "kEditFlag", "kVST", kEditFlagBlock, kEditFlagVst, 0, 0, 1, 0);
        for (int part = 0; part < N4VMemory::kParts; ++part)
            ::addInsideValMap(memory, "kEditFlag", "kVoice", kEditFlagBlock, kEditFlagVoice, part, 0, 1, 0);
        return memory;
    }
    // A bare memory: the test builds what it needs around it.
    std::int32_t initialize() override { return ModelServiceIMemAPI::initialize(); }

    bool getDocumentData(QByteArray& out) override
    {
        ++documentReads;
        if (!documentOk)
            return false;
        out = document;
        return true;
    }
    IPrefsQuery* MAPI_prefs() const override { return withoutPrefs ? nullptr : N4VIMemAPI::MAPI_prefs(); }
    std::int32_t captureCompareBaselines() override
    {
        ++baselines;
        return 0;
    }

    QObject* lastKeyWidget() const { return m_widgetUndo.lastKeyWidget.data(); }
    bool hasPendingSnapshot() const { return !m_widgetUndo.pending.isNull(); }
    int value(std::int16_t param) const { return MAPI_getIndParam(kKnobBlock, param, 0); }

    QByteArray document;
    bool documentOk = true;
    int documentReads = 0;
    bool withoutPrefs = false;
    int baselines = 0;
};

struct ReleaseMemory {
    void operator()(WidgetMemory* memory) const { memory->Release(); }
};

// A knob: a drag changes its value by the distance moved up, a wheel step
// or the Up key by one. With more addresses it records and resets all of
// them (its first address is the one it edits).
class Knob : public QWidget, public TMemProxy {
    Q_OBJECT
public:
    explicit Knob(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        resize(40, 40);
    }
    ~Knob() override { unregisterEverywhere(); }

    void process(const Q_UINT8* data, int op, Q_UINT32) override
    {
        IMemAPI* mem = memAPI();
        if (op == 0)
            ++notices;
        if (op != 3 || mem == nullptr)
            return;
        auto* stream = reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data));
        for (const IMemAPI::TSingleAddress& a : getAddressList()) {
            TParamInfo info;
            info.block = a.block;
            info.index = a.channel;
            info.parameter = a.param;
            info.value = mem->MAPI_getIndParam(a.block, a.param, a.channel);
            TParamInfoWriter(info, stream);
        }
    }
    QList<IMemAPI::TSingleAddress> getAddressList() const override
    {
        return addresses.isEmpty() ? TMemProxy::getAddressList() : addresses;
    }

    // What each binding saw: the re-binding counter and whether the
    // memory's facade was quiet.
    struct Binding {
        std::string name;
        int counter;
        bool facadeQuiet;
    };
    void applyConnection(int channel) override
    {
        if (bindings != nullptr) {
            QObject* facade = memAPI() != nullptr ? memAPI()->MAPI_qself() : nullptr;
            bindings->push_back(
                {objectName().toStdString(), silentCount(), facade != nullptr && facade->signalsBlocked()});
        }
        TMemProxy::applyConnection(channel);
    }

    void reset2AltDefaults(std::uint32_t flags) override
    {
        ++altResets;
        TMemProxy::reset2AltDefaults(flags);
    }

    int value() const { return memAPI()->MAPI_getIndParam(block, param, channel); }
    void write(int v)
    {
        IMemAPI* mem = memAPI();
        mem->MAPI_setIndParam(block, param, channel, v, mem->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    }

    QList<IMemAPI::TSingleAddress> addresses;
    std::vector<Binding>* bindings = nullptr;
    int presses = 0;
    int doubleClicks = 0;
    int altResets = 0;
    // Changes of its addresses the memory told it of.
    int notices = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        ++presses;
        m_lastY = static_cast<int>(e->position().y());
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { ++doubleClicks; }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const int y = static_cast<int>(e->position().y());
        if (y != m_lastY)
            write(value() + (m_lastY - y));
        m_lastY = y;
    }
    void wheelEvent(QWheelEvent* e) override { write(value() + e->angleDelta().y() / 120); }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Up)
            write(value() + 1);
    }

private:
    int m_lastY = 0;
};

// Connected to the undo signals by their signatures.
class Receiver : public QObject {
    Q_OBJECT
public:
    std::vector<std::pair<bool, QList<IMemAPI::TSingleBaseAddress>>> undone;
    int statuses = 0;

public slots:
    void performed(bool undo, QList<IMemAPI::TSingleBaseAddress> addresses) { undone.emplace_back(undo, addresses); }
    void status() { ++statuses; }
};

// A record of the given values (block, channel, parameter, value).
inline QBuffer* record(std::initializer_list<TParamInfo> values)
{
    auto* buffer = new QBuffer;
    buffer->open(QIODevice::WriteOnly);
    {
        QDataStream out(buffer);
        out.setVersion(QDataStream::Qt_6_4);
        for (const TParamInfo& v : values)
            TParamInfoWriter(v, &out);
    }
    buffer->close();
    return buffer;
}

} // namespace WidgetTest
