/*
 * Commands from the memory become text entries in one list, in call order, while changed parameter
 * ids go to a second list. Queries answer from public fields and leave no entry. A test sets those
 * fields, lets the memory run, then reads copies through reports() and log(); clear() empties both
 * lists between phases.
 */
#pragma once

// A plug-in connection that records what the memory asks of it and answers
// from fields the test sets. Any thread.

#include "core/memory/VstIVstConnect.h"

#include <QMutex>
#include <QMutexLocker>

#include <string>
#include <vector>

class FakeHostConnection final : public VstIVstConnect {
public:
    void sendMidiToHost(const std::uint8_t*, std::int32_t) override { record("sendMidiToHost"); }
    HostPortList* getAudioInputPorts() override { return audioInputsGiven ? &audioInputs : nullptr; }
    void setAudioInputPorts(const char* const ids[4]) override
    {
        QMutexLocker lock(&mutex);
        // A null id is stored as "", so afterwards it looks the same as an empty one.
        for (int k = 0; k < 4; ++k)
            audioInputsSet[k] = ids[k] != nullptr ? ids[k] : "";
        // Pushed directly because record() would lock the mutex this method already holds, and a
        // QMutex is not recursive by default: the call would deadlock.
        calls.push_back("setAudioInputPorts");
    }
    HostPortList* getMidiOutputPorts() override { return midiPortsGiven ? &midiPorts : nullptr; }
    void setMidiOutputPort(const char* id) override { record("setMidiOutputPort " + std::string(id ? id : "")); }
    void selectHostChannel(std::int32_t channel) override { record("selectHostChannel " + std::to_string(channel)); }
    void saveVoicePreset(std::int32_t bank, std::int32_t number) override
    {
        // Arguments follow the name after single spaces: bank 1, number 5 gives "saveVoicePreset 1
        // 5".
        record("saveVoicePreset " + std::to_string(bank) + " " + std::to_string(number));
    }
    void editGesture(std::int32_t, std::uint32_t) override { record("editGesture"); }
    void parameterChanged(std::uint32_t id) override
    {
        QMutexLocker lock(&mutex);
        // Kept out of calls, so log() never shows parameter changes; repeated ids stay as separate
        // entries.
        reported.push_back(id);
    }
    void restartLatency() override { record("restartLatency"); }
    bool isLegacyHost() override { return legacyHost; }
    std::int32_t getHostMode() override { return hostMode; }

    std::vector<std::uint32_t> reports()
    {
        QMutexLocker lock(&mutex);
        return reported;
    }
    std::vector<std::string> log()
    {
        QMutexLocker lock(&mutex);
        return calls;
    }
    void clear()
    {
        // Only the two lists are emptied; audioInputsSet and the answer fields keep their values.
        QMutexLocker lock(&mutex);
        reported.clear();
        calls.clear();
    }

    std::int32_t hostMode = 0;
    bool legacyHost = true;
    bool audioInputsGiven = true;
    bool midiPortsGiven = true;
    HostPortList audioInputs;
    HostPortList midiPorts;
    std::string audioInputsSet[4];

private:
    void record(const std::string& call)
    {
        QMutexLocker lock(&mutex);
        calls.push_back(call);
    }

    QMutex mutex;
    std::vector<std::uint32_t> reported;
    std::vector<std::string> calls;
};
