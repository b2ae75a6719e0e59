#pragma once

// N4VAssistant: the model bridge between the parameter memory's model-service
// base and the services below it. The base asks it, leaf by leaf, for
// values, ranges, names and texts and has it set values; its set-up brings
// one document's services up in the one order that works (the event-port
// manager with only the direct carrier, the station server, the parameter
// engine with the editor's send bridge, then the job, storage and bulk
// assistants), and the memory's operations reach the models and contents
// through it.
//
// Threads: set-up and tear-down on the memory's creating thread; every other
// call in its caller's thread under the memory's mutex (the direct carrier
// runs every event in the caller's thread). No lock of its own.
//
// Without an event-port manager (a failed allocation) the bridge has no
// services: every operation answers false, 0 or an empty result, and so
// does every per-part operation for a part outside 0 to 15. Nothing is
// logged.

#include "core/assistants/N4VBulkAssistant.h"
#include "core/assistants/N4VJobAssistant.h"
#include "core/assistants/N4VStorageAssistant.h"
#include "core/console_export.h"
#include "modelservice/ModelServiceAssistant.h"
#include "parammodel/CoreModel.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

namespace CMA {
class Assistant;
class SendMessageBridge;
} // namespace CMA
namespace ContSrv {
class Data;
class StationServer;
class Work;
} // namespace ContSrv
namespace EvtSrv {
class EventPortManager;
}
namespace ModelSrv {
class ModelPart;
}

class CONSOLE_API N4VAssistant : public ModelServiceAssistant {
public:
    // The sixteen values the station server is built with.
    struct StationServerSettings {
        std::array<std::uint16_t, 12> capacities; // in the content server's order
        const char* presetFolder;
        const char* userFolder;
        bool startLocal;
        std::uint8_t keyboardModel;
    };
    static StationServerSettings stationServerSettings(const char* presetFolder, const char* userFolder);
    // The model sizes the parameter engine is built with.
    static CMA::CoreModelSpec coreModelSpec();
    // The carriers of the bridge's manager: the direct one only.
    static std::uint32_t managerBehaviour();

    N4VAssistant(ModelServiceIMemAPI* memory, const char* presetFolder, const char* userFolder);
    ~N4VAssistant() override;

    // ---- the base's operations
    // Registers the memory's named addresses and maps over the engine.
    void registerParameterNames() override;
    // Writes with the engine's MIDI output suspended (group 38).
    bool setCurrent(const TMemLeaf& leaf, int value, bool force) override;
    bool getNameFromValue(const TMemLeaf& leaf, int value, QString& name) override;
    bool getParamName(const TMemLeaf& leaf, QString& name, bool* ok) override;
    bool setString(const TMemLeaf& leaf, const QString& text) override;
    bool getParamNodeName(void* node, QString& name) override;

    // ---- the services (null without them)
    EvtSrv::EventPortManager* manager() const;
    CMA::Assistant* model() const;
    ContSrv::StationServer* stationServer() const;
    ContSrv::Work* work() const;
    CN4VJobAssistant* jobAssistant() const { return m_jobAssistant; }
    CN4VStorageAssistant* storageAssistant() const { return m_storageAssistant; }
    CN4VBulkAssistant* bulkAssistant() const { return m_bulkAssistant; }

    // ---- mode
    // 0 voice, 2 and 3 multi; any other mode false and nothing changes.
    bool changeMode(int mode);
    // The per-part marks cleared, then mixing number selected.
    bool resetMixing(int number);

    // ---- model data (byte images of the models)
    int multiModelSize();
    int arpeggioModelSize();
    int voiceModelSize();
    int multiPartModelSize();
    int arpeggioPartModelSize();
    int arpeggioPartFlagModelSize();
    bool readMultiModel(QByteArray& bytes, bool withCurrent);
    bool writeMultiModel(const QByteArray& bytes, bool withCurrent);
    bool readArpeggioModel(QByteArray& bytes);
    bool writeArpeggioModel(const QByteArray& bytes);
    bool readVoiceModel(QByteArray& bytes, int part);
    bool writeVoiceModel(const QByteArray& bytes, int part);
    bool readMultiPartModel(QByteArray& bytes, int part);
    bool writeMultiPartModel(const QByteArray& bytes, int part);
    bool readArpeggioPartModel(QByteArray& bytes, int part);
    bool writeArpeggioPartModel(const QByteArray& bytes, int part);
    bool readArpeggioPartFlagModel(QByteArray& bytes, int part);
    bool writeArpeggioPartFlagModel(const QByteArray& bytes, int part);
    // The part 0 to 15 whose voice model the node belongs to; -1 if none.
    int partOfVoiceModel(void* node);
    bool setElementCorrectType(int part, int element, int type);
    // The system model's master EQ, master effect, A/D insertion and both
    // audio-input parts back to their initial values.
    bool initializeSystemEffects();
    // The category of an effect type of a reverb, chorus, insertion or
    // master effect node; 0 for any other node or a negative type.
    int effectTypeCategory(void* node, int type);
    // A received message handed to the engine as from outside.
    bool passSystemExclusive(int length, const unsigned char* bytes);
    bool receiveProgramChange(int part, int program);

    // ---- contents
    QString voiceContentName(std::uint32_t number);
    // Numbers above 8191 are user arpeggios (number - 8192).
    QString arpeggioContentName(std::uint32_t number);
    QString waveformContentName(bool user, std::uint32_t number);
    // Content number -> name, for every voice of the 17 banks.
    bool collectVoiceNames(QMap<int, QString>& names);
    // Preset arpeggios from 1, then user arpeggios from 8192.
    bool collectArpeggioNames(QMap<int, QString>& names);
    // Preset waveforms from the second on, numbered from 1; then user
    // waveforms from 8193.
    bool collectWaveformNames(QMap<int, QString>& names);
    bool collectContentKind24Names(QMap<int, QString>& names);
    bool voiceFavoriteState(std::uint32_t number, bool& favourite);
    // Sets the voice's favourite flag and shows it in the favourite leaf.
    bool markFavoriteVoice(std::uint32_t number, bool flag);
    // Clears every voice's favourite flag; with show, each cleared voice
    // also passes the favourite leaf.
    bool unmarkFavoriteVoices(bool show);
    void reloadAllConfiguration();
    // The related files of the voice at (bank index, program).
    bool voiceRelatedFiles(QStringList& files, int bankIndex, int program);
    bool setVoiceRelatedFiles(const QStringList& files, int bankIndex, int program);
    // The bytes as the data file of the temporary voice (0xFFFFFF).
    bool writeTemporaryVoiceFile(const unsigned char* bytes, unsigned length);

    // ---- forwarders to the assistants
    bool voiceInitNormalJob(int part, int all, int waveform, int common, const char* flags);
    bool voiceInitDrumJob(int part, int all, int waveform, int common, const bool* keys);
    bool mixInitJob(int a, int b, int c, const char* parts, const char* audioParts);
    bool storeMixVoiceJob(int number, int bankIndex, int program);
    bool storeVoiceJob(int bankIndex, int program);
    bool reflectInitialMultiJob(int a, int b);
    bool storeMixingAndSelect(int current, int number);
    bool reflectTemporaryVoice(int part);
    // The voice's stored bytes (the payload only).
    bool readVoiceContent(QByteArray& out, int bankIndex, int program);
    bool storeVoiceContent(const char* name, const QByteArray& bytes, int bankIndex, int program);
    // Whether bytes are a whole voice of the type a drum bank or another
    // bank holds (see CN4VJobAssistant::isWholeVoiceContent).
    bool isWholeVoiceContent(const QByteArray& bytes, bool drum, bool exact = false);
    bool setContentNameOfKind5(std::uint32_t number, const char* name);
    bool setContentNameOfKind6(std::uint32_t number, const char* name);
    bool importLibrary(const QByteArray& bundle);
    bool listProjectMixings(const QByteArray& bundle, QStringList& out);
    bool listProjectVoices(int kind, const QByteArray& bundle, QMap<int, QString>& voices);
    bool importPart(int kind, const QByteArray& bundle, std::uint32_t contentNumber, QByteArray& out);
    void setDeviceNumber(int number);
    bool prepareBulk(int bulkType);
    bool addBulkBlock(int which, int number);
    void clearBulk();
    int bulkProgress();
    bool transmitNextBlock();
    bool requestNextBlock();
    bool sendBulkEnd();

private:
    struct Services;

    // Set-up steps 1 to 8.
    void setUp(const char* presetFolder, const char* userFolder);
    bool validPart(int part) const;
    ModelSrv::ModelPart* voicePart(int part) const;
    // Shows a voice and its flag in the additional model's favourite leaf.
    void showFavorite(std::uint32_t number, bool flag);

    // Members in order.
    ModelServiceIMemAPI* m_memory;
    std::unique_ptr<Services> m_services;
    CN4VJobAssistant* m_jobAssistant = nullptr;         // owned
    CN4VStorageAssistant* m_storageAssistant = nullptr; // owned
    CN4VBulkAssistant* m_bulkAssistant = nullptr;       // owned
};
