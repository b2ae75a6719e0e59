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
#include <string>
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
    void applyHostParameter(ParamID, double, std::int32_t* result) override
    {
        if (result != nullptr)
            *result = 0;
    }
    void setParameterValue(ParamID, std::int32_t) override { calls.push_back("setParameterValue"); }

    bool legacyHost = false;
    bool audioInputsInUse = false;
    bool integrationStarted = false;
    HostPortList audioInputs;
    HostPortList midiOutputs;
    std::vector<std::string> calls;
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
