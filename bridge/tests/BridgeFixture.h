#pragma once

// Connections made as a plug-in makes them, in a QApplication on the
// offscreen platform, with recording processor and controller faces.

#include "bridge/CVSTEditorConnect.h"
#include "bridge/VstBridgeApi.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QMutex>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace BridgeTesting {

// The processor's face: what the editor played for the host. Any thread.
class RecordingEffect final : public VstIEffectInterface {
public:
    void sendMidiToHost(const std::uint8_t* bytes, std::int32_t length) override
    {
        QMutexLocker lock(&m_lock);
        m_sent.emplace_back(bytes, bytes + length);
    }
    std::vector<std::vector<std::uint8_t>> sent()
    {
        QMutexLocker lock(&m_lock);
        return m_sent;
    }

private:
    QMutex m_lock;
    std::vector<std::vector<std::uint8_t>> m_sent;
};

// The controller's face, answering from fields the test sets.
class RecordingController final : public VstIControllerInterface {
public:
    HostPortList* getAudioInputPorts() override { return &audioInputs; }
    void setAudioInputPorts(const char* const[4]) override { calls.push_back("setAudioInputPorts"); }
    HostPortList* getMidiOutputPorts() override { return &midiOutputs; }
    void setMidiOutputPort(const char*) override { calls.push_back("setMidiOutputPort"); }
    void selectHostChannel(std::int32_t channel) override
    {
        calls.push_back("selectHostChannel " + std::to_string(channel));
    }
    void saveVoicePreset(std::int32_t, std::int32_t) override { calls.push_back("saveVoicePreset"); }
    void restartLatency() override { calls.push_back("restartLatency"); }
    bool isLegacyHost() override { return legacyHost; }
    bool hasAudioInputsInUse() override { return audioInputsInUse; }
    void setStateLoaded(bool loaded) override { calls.push_back(loaded ? "setStateLoaded 1" : "setStateLoaded 0"); }
    bool isHostIntegrationStarted() override { return integrationStarted; }
    // Plain values over 0..applyRange, as a controller converts them; any
    // thread (the host's audio thread calls it).
    bool applyHostParameter(ParamID id, double normalized, std::int32_t* result) override
    {
        if (result != nullptr)
            *result = 0;
        const auto plain = static_cast<std::int32_t>(normalized * applyRange + 0.5);
        QMutexLocker lock(&m_heldLock);
        const auto found = m_held.find(id);
        if (found != m_held.end() && found->second == plain)
            return false;
        m_held[id] = plain;
        if (result != nullptr)
            *result = plain;
        return true;
    }
    void setParameterValue(ParamID id, std::int32_t value) override
    {
        calls.push_back("setParameterValue " + std::to_string(id) + " " + std::to_string(value));
    }

    bool legacyHost = false;
    bool audioInputsInUse = false;
    bool integrationStarted = false;
    HostPortList audioInputs;
    HostPortList midiOutputs;
    std::vector<std::string> calls;
    int applyRange = 127;

private:
    QMutex m_heldLock;
    std::map<ParamID, std::int32_t> m_held;
};

// The host's side of the observers: every callback, in order, as text
// ("perform <id> <value>", "begin <id>", "end <id>"). Any thread.
class HostLog {
public:
    static void perform(void* context, ParamID id, std::int32_t value)
    {
        static_cast<HostLog*>(context)->add("perform " + std::to_string(id) + " " + std::to_string(value));
    }
    static void begin(void* context, ParamID id) { static_cast<HostLog*>(context)->add("begin " + std::to_string(id)); }
    static void end(void* context, ParamID id) { static_cast<HostLog*>(context)->add("end " + std::to_string(id)); }

    void add(std::string line)
    {
        QMutexLocker lock(&m_lock);
        m_lines.push_back(std::move(line));
    }
    std::vector<std::string> take()
    {
        QMutexLocker lock(&m_lock);
        return std::exchange(m_lines, {});
    }

private:
    QMutex m_lock;
    std::vector<std::string> m_lines;
};

// Ends the application when the suite ends rather than among the static
// objects at exit, where Qt's input devices may already be gone.
class ApplicationEnd final : public ::testing::Environment {
public:
    void TearDown() override { delete QApplication::instance(); }
};

class BridgeFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "bridge_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void TearDown() override
    {
        if (connection != nullptr)
            connection->destroy();
        connection = nullptr;
        QCoreApplication::processEvents();
    }
    CVSTEditorConnect& make()
    {
        VstIEditorConnect* made = nullptr;
        made = new CVSTEditorConnect();
        connection = static_cast<CVSTEditorConnect*>(made);
        return *connection;
    }

    SettingsSandbox sandbox;
    CVSTEditorConnect* connection = nullptr;
};

} // namespace BridgeTesting
