// The connection's host-parameter path as a host's audio thread drives it,
// and the document exchange with the host's project, on a factory-made
// memory (offscreen).

#include "bridge/CVSTEditorConnect.h"
#include "core/memory/N4VIMemAPI.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Times four operations on a live connection: posting a host value that repeats, posting one that
// changes, reading the state and loading it. A Rig in each benchmark starts the shared
// application, makes the connection, registers a controller and an observer, and ends them when
// the benchmark returns. A benchmark checks ok() before it touches the memory. The values are read
// back from the memory as proof that the timed calls had their effect; for host values that needs
// flushHostInput first.
constexpr ParamID kVolume1 = 37012000;

// The platform and the settings path are set before the application is made, so that it starts
// offscreen and the settings of the user who runs the bench stay untouched. argc and argv are
// static because QApplication keeps referring to them for its whole life.
QApplication& application()
{
    static QTemporaryDir folder;
    static int argc = 1;
    static char name[] = "bridge_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.filePath("user"));
    // Never destroyed: deleted among the static objects at exit, it would
    // outlive parts of Qt it needs.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A controller over 0..127 that holds one value per parameter.
class Controller final : public VstIControllerInterface {
public:
    HostPortList* getAudioInputPorts() override { return nullptr; }
    void setAudioInputPorts(const char* const[4]) override {}
    HostPortList* getMidiOutputPorts() override { return nullptr; }
    void setMidiOutputPort(const char*) override {}
    void selectHostChannel(std::int32_t) override {}
    void saveVoicePreset(std::int32_t, std::int32_t) override {}
    void restartLatency() override {}
    bool isLegacyHost() override { return false; }
    bool hasAudioInputsInUse() override { return false; }
    void setStateLoaded(bool) override {}
    bool isHostIntegrationStarted() override { return false; }
    bool applyHostParameter(ParamID, double normalized, std::int32_t* result) override
    {
        // Adding 0.5 rounds to the nearest step: 100 / 127.0 comes back as about 100.5 and is cut
        // to 100, even if the product falls a little short of 100.
        const auto plain = static_cast<std::int32_t>(normalized * 127 + 0.5);
        *result = 0;
        if (plain == held)
            return false;
        held = plain;
        *result = plain;
        return true;
    }
    void setParameterValue(ParamID, std::int32_t) override {}

    // -1 lies outside 0..127, so the first host value counts as a change, even 0.
    std::int32_t held = -1;
};

void perform(void*, ParamID, std::int32_t)
{
}
void gesture(void*, ParamID)
{
}

struct Rig {
    explicit Rig(benchmark::State& state)
    {
        application();
        connection = static_cast<CVSTEditorConnect*>(getVSTEditorConnectObject(nullptr));
        if (connection == nullptr || connection->memory() == nullptr) {
            // SkipWithError does not leave the function, hence the return; the benchmark then sees
            // ok() false and returns as well.
            state.SkipWithError("no memory: the editor core is not beside the bridge");
            return;
        }
        connection->setController(&controller);
        observer = getVSTObserverObject(nullptr, this, kVolume1, 37, 12, 0, &perform, 2, &gesture, &gesture);
        connection->addObserver(observer);
    }
    // The observer is taken off the connection before either ends, and it is destroyed here
    // because the side that made it ends it. The controller is a member, so it outlives the
    // connection that points to it.
    ~Rig()
    {
        if (connection != nullptr) {
            connection->removeObserver(observer);
            connection->destroy();
        }
        if (observer != nullptr)
            observer->destroy();
    }
    bool ok() const { return connection != nullptr && connection->memory() != nullptr; }
    int volume() const { return connection->memory()->MAPI_getIndParam(37, 12, 0); }

    Controller controller;
    CVSTEditorConnect* connection = nullptr;
    VstIObserver* observer = nullptr;
};

void BM_HostValueUnchanged(benchmark::State& state)
{
    Rig rig(state);
    if (!rig.ok())
        return;
    // Puts 100 in place before the clock starts, so that the timed calls repeat a value already
    // held.
    rig.connection->setParamFromHost(kVolume1, 100 / 127.0);
    // The host's thread only posts; the inbox's worker hands the value on.
    if (!rig.connection->flushHostInput() || rig.volume() != 100) {
        state.SkipWithError("the host value did not reach the editor");
        return;
    }
    for (auto _ : state)
        rig.connection->setParamFromHost(kVolume1, 100 / 127.0);
    if (!rig.connection->flushHostInput() || rig.volume() != 100)
        state.SkipWithError("the value moved");
}
BENCHMARK(BM_HostValueUnchanged);

void BM_HostValueChanged(benchmark::State& state)
{
    Rig rig(state);
    if (!rig.ok())
        return;
    int value = 0;
    for (auto _ : state) {
        // Runs 1, 2, ... 127, 0, 1, so two calls in a row never carry the same value, not even at
        // the wrap.
        value = (value + 1) % 128;
        rig.connection->setParamFromHost(kVolume1, value / 127.0);
    }
    if (!rig.connection->flushHostInput() || rig.volume() != value)
        state.SkipWithError("the last host value did not reach the editor");
}
BENCHMARK(BM_HostValueChanged);

void BM_GetState(benchmark::State& state)
{
    Rig rig(state);
    if (!rig.ok())
        return;
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = rig.connection->getState()->size();
        if (bytes == 0) {
            state.SkipWithError("no state");
            return;
        }
    }
    state.counters["state_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GetState)->Unit(benchmark::kMillisecond);

void BM_SetState(benchmark::State& state)
{
    Rig rig(state);
    if (!rig.ok())
        return;
    // Marks the document with 99 before the state is taken; finding 99 again later shows that the
    // state was loaded.
    rig.connection->memory()->MAPI_setIndParam(37, 12, 3, 99, 0, IMemAPI::ePostNotify);
    const QByteArray bytes = *rig.connection->getState();
    N4VIMemAPI* memory = rig.connection->memory();
    for (auto _ : state) {
        // Overwrites the mark with 1 outside the measured time, so that a 99 left from the
        // previous pass can't pass for a load.
        state.PauseTiming();
        memory->MAPI_setIndParam(37, 12, 3, 1, 0, IMemAPI::ePostNotify);
        state.ResumeTiming();
        rig.connection->setState(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                 static_cast<std::int32_t>(bytes.size()));
        if (memory->MAPI_getIndParam(37, 12, 3) != 99) {
            state.SkipWithError("the state did not load");
            return;
        }
    }
    state.counters["state_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SetState)->Unit(benchmark::kMillisecond);

} // namespace
