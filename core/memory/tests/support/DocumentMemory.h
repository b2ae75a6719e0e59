#pragma once

// The parameter memory as the document suites, fuzzers and benchmarks of
// this folder build it: over the real models and content server, its
// parameters registered and the built-in content below a root of its own.
// The operations of other areas that the document needs (the mode
// switch's saved state, the bulk bracket and token, the host kind) are
// stood in for here.

#include "content/ContentTypes.h"
#include "core/assistants/N4VAssistant.h"
#include "core/factory/FactoryContent.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/midi/BulkSender.h"
#include "tests/support/ContentServerFixture.h"

#include <memory>
#include <string>

namespace CoreMemoryTesting {

// A memory over the real models and content server, its parameters
// registered and the built-in content below its own root. The operations
// of the mode switch and the bulk bracket are stood in for as far as the
// document needs them.
class DocumentMemory final : public N4VIMemAPI {
public:
    // The test installs its own bridge: only the model service's initialisation.
    std::int32_t initialize() override { return ModelServiceIMemAPI::initialize(); }
    static DocumentMemory* make()
    {
        auto* memory = new DocumentMemory;
        finishConstruction(memory);
        const std::string root = ContentTest::uniqueRoot("document");
        memory->m_rootFolder = QString::fromStdString(root);
        N4VCore::registerBuiltInContent(root);
        auto* bridge = new N4VAssistant(memory, (root + "/Preset").c_str(), (root + "/UserTemplate").c_str());
        memory->setAssistant(bridge);
        bridge->registerParameterNames();
        return memory;
    }

    bool isVoiceMode() override { return m_voiceMode; }
    bool otherModeSaved() override { return m_voiceMode ? m_savedMultiMode.saved : m_savedVoiceMode.saved; }
    std::int32_t getOtherModeMultiData(QByteArray* out) override
    {
        *out = m_voiceMode ? m_savedMultiMode.multi : m_savedVoiceMode.multi;
        return 0;
    }
    std::int32_t getOtherModeArpeggioData(QByteArray* out) override
    {
        *out = m_voiceMode ? m_savedMultiMode.arpeggio : m_savedVoiceMode.arpeggio;
        return 0;
    }
    std::int32_t getOtherModePartVoiceData(QByteArray* out, int part) override
    {
        *out = m_voiceMode ? m_savedMultiMode.partVoices[part] : m_savedVoiceMode.voice;
        return 0;
    }
    int hostKind() override { return host; }
    bool isBulkEditBracketOpen() const override { return bracket; }
    bool beginBulk() override { return !tokenHeld; }
    void endBulk() override {}
    std::int32_t cancelBulk() override
    {
        ++cancels;
        m_bulkIdle = true;
        return 0;
    }
    std::int32_t queueBulkBlock(int, int) override
    {
        ++sentBlocks;
        return 0;
    }

    N4VAssistant* bridge() const { return dynamic_cast<N4VAssistant*>(ModelServiceIMemAPI::assistant()); }
    CMA::Assistant* model() const { return bridge()->model(); }
    void setVoiceMode(bool on) { m_voiceMode = on; }
    void setBulkIdle(bool idle) { m_bulkIdle = idle; }
    void dropRootFolder() { m_rootFolder.clear(); }
    bool restore() { return restoreUserTemplates(); }
    // The voice mode visited once: its edit kept while in multi mode.
    void keepVoiceModeState()
    {
        QByteArray multi, arpeggio, voice;
        bridge()->readMultiModel(multi, false);
        bridge()->readArpeggioModel(arpeggio);
        bridge()->readVoiceModel(voice, 0);
        setOtherModeMultiData(multi);
        setOtherModeArpeggioData(arpeggio);
        setOtherModePartVoiceData(voice, 0);
    }
    const N4VMemory::SavedVoiceModeState& savedVoice() const { return m_savedVoiceMode; }
    CSynchronousBulkSender* makeSender()
    {
        auto* sender = new CSynchronousBulkSender(this);
        m_owned.bulkSender = sender; // the teardown deletes it
        return sender;
    }

    int host = 1;
    bool bracket = false;
    bool tokenHeld = false;
    int cancels = 0;
    int sentBlocks = 0;
};

struct ReleaseMemory {
    void operator()(DocumentMemory* memory) const { memory->Release(); }
};
using MemoryRef = std::unique_ptr<DocumentMemory, ReleaseMemory>;

} // namespace CoreMemoryTesting
