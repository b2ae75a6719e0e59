#pragma once

// Fixtures of the effect framework's suites: the application the Qt
// back-ends need, a fake memory that answers ranges and texts, a recording
// host, a recording core and GUI editor.

#include "addons/effects/framework/JEffect.h"
#include "addons/effects/framework/JGuiEditor.h"
#include "addons/effects/framework/JN4VWrapper.h"
#include "addons/effects/framework/JPluginCore.h"
#include "modelservice/ModelServiceIMemAPI.h"
#include "platform/memapi/TMemProxy.h"
#include "platform/utilities/FontSubstitutes.h"

#include <QApplication>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace JFrameworkTest {

// One application for the whole program (pixmaps and fonts need it), with
// the editor's font substitutes registered.
inline void ensureApplication()
{
    NS_Utilities::registerFontSubstitutes();
    static int argc = 1;
    static char name[] = "effect_framework_tests";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app(QApplication::instance() == nullptr ? new QApplication(argc, argv)
                                                                                 : nullptr);
}

// A member that makes the application before the members after it.
struct ApplicationFirst {
    ApplicationFirst() { ensureApplication(); }
};

using Address = std::tuple<std::int16_t, std::int16_t, std::int16_t>; // block, param, channel

// A memory that answers ranges and value texts for the addresses it was
// given, and records the addresses it was asked for.
class FakeMemory : public ModelServiceIMemAPI {
public:
    struct Range {
        int min;
        int max;
    };
    std::map<Address, Range> ranges;
    std::map<Address, std::vector<std::string>> texts; // of min, min+1, ...
    mutable std::vector<Address> asked;

    int MAPI_getIndParamMin(std::int16_t block, std::int16_t param, std::int16_t channel, std::int32_t*) const override
    {
        asked.emplace_back(block, param, channel);
        auto it = ranges.find({block, param, channel});
        return it != ranges.end() ? it->second.min : 0;
    }
    int MAPI_getIndParamMax(std::int16_t block, std::int16_t param, std::int16_t channel, std::int32_t*) const override
    {
        asked.emplace_back(block, param, channel);
        auto it = ranges.find({block, param, channel});
        return it != ranges.end() ? it->second.max : 0;
    }
    std::int32_t MAPI_getRawStringForValue(std::int16_t block, std::int16_t param, std::int16_t channel, int value,
                                           std::string* out) const override
    {
        asked.emplace_back(block, param, channel);
        auto range = ranges.find({block, param, channel});
        auto list = texts.find({block, param, channel});
        if (range == ranges.end() || list == texts.end() || out == nullptr) {
            return -1;
        }
        const int at = value - range->second.min;
        if (at < 0 || at >= static_cast<int>(list->second.size())) {
            return -1;
        }
        *out = list->second[static_cast<std::size_t>(at)];
        return 0;
    }
};

// A bare binding: an address and nothing that watches it.
class AddressProxy : public TMemProxy {
public:
    void process(const Q_UINT8*, int, Q_UINT32) override {}
};

// The instrument side of the wrapper: every write, in order.
class RecordingHost : public JN4VWrapperHost {
public:
    std::vector<std::pair<std::int32_t, std::int32_t>> writes;
    void writeParameter(std::int32_t slot, std::int32_t value) override { writes.emplace_back(slot, value); }
};

// A core that logs its calls as text, and reads the effect's rate while
// it is told a new one.
class RecordingCore : public JPluginCore {
public:
    RecordingCore(JEffect* effect, std::vector<std::string>* log)
        : JPluginCore(effect)
        , m_log(log)
    {
    }
    ~RecordingCore() override { m_log->push_back("deleted"); }
    void setParameter(std::int32_t index, float plain) override
    {
        m_log->push_back("parameter " + std::to_string(index) + " " + std::to_string(plain));
    }
    void setProgram(std::int32_t index) override { m_log->push_back("program " + std::to_string(index)); }
    void setChannelCounts(std::int32_t in, std::int32_t out) override
    {
        m_log->push_back("channels " + std::to_string(in) + " " + std::to_string(out));
    }
    void setSampleRate(double rate) override
    {
        double seen = 0.0;
        effect()->queryInterface(JEffectQuery::SampleRate, &seen);
        m_log->push_back("rate " + std::to_string(static_cast<int>(rate)) + " seen " +
                         std::to_string(static_cast<int>(seen)));
    }
    void setBlockSize(std::int32_t frames) override { m_log->push_back("block " + std::to_string(frames)); }
    void onActivate() override { m_log->push_back("activate"); }
    void onDeactivate() override { m_log->push_back("deactivate"); }
    void setVuBuffer(JVuBuffer* buffer) override
    {
        JPluginCore::setVuBuffer(buffer);
        m_log->push_back(buffer != nullptr ? "vu" : "vu null");
    }
    void setMidiEvent(JMidiEvent* event) override
    {
        JPluginCore::setMidiEvent(event);
        m_log->push_back(event != nullptr ? "midi" : "midi null");
    }

private:
    std::vector<std::string>* m_log;
};

// A GUI editor that records the commands it receives.
class RecordingEditor : public JGuiEditor {
public:
    RecordingEditor(JEditorWrapper* wrapper, std::vector<std::string>* log)
        : JGuiEditor(wrapper)
        , m_log(log)
    {
    }
    ~RecordingEditor() override { m_log->push_back("editor deleted"); }
    void close() override
    {
        m_log->push_back("editor closed");
        JGuiEditor::close();
    }
    bool command(std::int32_t number, void*) override
    {
        m_log->push_back("command " + std::to_string(number));
        return true;
    }

private:
    std::vector<std::string>* m_log;
};

} // namespace JFrameworkTest
