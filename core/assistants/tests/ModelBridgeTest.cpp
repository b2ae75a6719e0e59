#include "core/assistants/N4VAssistant.h"
#include "core/assistants/tests/AssistantRig.h"

#include "content/ContentTypes.h"
#include "content/ContentsServiceModel.h"
#include "content/Data.h"
#include "content/File.h"
#include "eventports/EventPortManager.h"
#include "modeltree/StateTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "station/StationServer.h"
#include "tests/support/ContentServerFixture.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using CoreAssistTesting::MemoryRef;
using CoreAssistTesting::SendingMemory;

namespace {

// A bridge over a memory, with folders of its own in the file table.
struct Bridge {
    Bridge()
        : root(ContentTest::uniqueRoot("bridge"))
        , bridge(std::make_unique<N4VAssistant>(memory.get(), (root + "/preset").c_str(), (root + "/user").c_str()))
    {
    }
    CMA::Assistant& model() const { return *bridge->model(); }

    MemoryRef memory{SendingMemory::make()};
    std::string root;
    std::unique_ptr<N4VAssistant> bridge;
};

class ModelBridge : public ::testing::Test {
protected:
    Bridge rig;
    N4VAssistant& bridge = *rig.bridge;
    CMA::Assistant& model = rig.model();
};

// Hears the engine's output group while a value reaches its updaters.
class GroupProbe : public ModelSrv::ModelUpdater<std::uint8_t> {
public:
    explicit GroupProbe(CMA::Assistant* model)
        : m_model(model)
    {
    }
    void update(ModelSrv::ModelPart*, const std::uint8_t&, std::uint16_t) override
    {
        groups.push_back(m_model->currentGroupId());
    }
    using ModelSrv::ModelUpdater<std::uint8_t>::update;
    std::vector<std::uint16_t> groups;

private:
    CMA::Assistant* m_model;
};

TEST(ModelBridgeSetUp, OnlyTheDirectCarrierAndNoEnvironment)
{
    TestSupport::ScopedEnvironment environment;
    for (const char* name : {"EVTSRV_STOP_FIFO", "EVTSRV_STOP_SOCKET", "EVTSRV_STOP_THREAD", "EVTSRV_STOP_CGCP"})
        environment.set(name, nullptr);
    Bridge rig;
    ASSERT_NE(rig.bridge->manager(), nullptr);
    EXPECT_EQ(rig.bridge->manager()->getCarrierManagerSum(), 1u);
    for (const char* name : {"EVTSRV_STOP_FIFO", "EVTSRV_STOP_SOCKET", "EVTSRV_STOP_THREAD"})
        EXPECT_EQ(std::getenv(name), nullptr) << name;
}

TEST(ModelBridgeSetUp, TheStationServerAndTheEngineGetTheirValues)
{
    const N4VAssistant::StationServerSettings s = N4VAssistant::stationServerSettings("P", "U");
    const std::array<std::uint16_t, 12> capacities{128, 128, 512, 384, 32, 256, 0, 2049, 256, 0, 0, 30};
    EXPECT_EQ(s.capacities, capacities);
    EXPECT_STREQ(s.presetFolder, "P");
    EXPECT_STREQ(s.userFolder, "U");
    EXPECT_TRUE(s.startLocal);
    EXPECT_EQ(s.keyboardModel, 1);

    const CMA::CoreModelSpec spec = N4VAssistant::coreModelSpec();
    struct Field {
        const char* name;
        int value, expected;
    };
    const Field fields[] = {
        {"multi parts", spec.multi.partSum, 16},
        {"multi audio-input parts", spec.multi.audioInputPartSum, 2},
        {"multi A/D insertion", spec.multi.insertionEffectSum, 2},
        {"voice parts", spec.voice.partSum, 16},
        {"voice insertion", spec.voice.insertionBlockSum, 2},
        {"voice elements", spec.voice.elementSum, 73},
        {"metronome first", spec.metronome.partSum, 1},
        {"metronome insertion", spec.metronome.insertionBlockSum, 2},
        {"metronome elements", spec.metronome.elementSum, 1},
        {"waveform parts", spec.waveform.partSum, 1},
        {"waveform elements", spec.waveform.elementSum, 1},
        {"waveform key banks", spec.waveform.keybankSum, 1},
        {"system first", spec.system.leading, 0},
        {"system audio-input parts", spec.system.audioInputPartSum, 2},
        {"system A/D insertion", spec.system.insertionBlockSum, 2},
        {"system micro tunings", spec.system.microTuningSum, 0},
        {"system quick setups", spec.system.quickSetupSum, 6},
        {"master", spec.master.zoneSum, 4},
        {"remote", spec.remote.controllerSum, 12},
        {"local servers", spec.localServer, 1},
    };
    for (const Field& f : fields)
        EXPECT_EQ(f.value, f.expected) << f.name;

    // The live services are built with them.
    Bridge rig;
    EXPECT_EQ(rig.model().getVoiceModel(15)->elements.getElementCount(), 73);
    ContSrv::ContentsServiceModel& contents = *rig.bridge->stationServer()->getModelRoot();
    EXPECT_EQ(contents.userPerformances.getElementCount(), 512);
    EXPECT_EQ(contents.userVoices.getElementCount(), 384 + 32 + 256);
}

TEST(ModelBridgeSetUp, BridgesComeAndGoAndShareNothing)
{
    for (int i = 0; i < 3; ++i)
        Bridge once;
    Bridge first;
    Bridge second;
    EXPECT_NE(first.bridge->manager(), second.bridge->manager());
    EXPECT_NE(&first.model(), &second.model());
    EXPECT_NE(first.bridge->stationServer(), second.bridge->stationServer());
    const std::uint8_t volume = 17;
    first.model().getMultiModel()->parts[2].param8.writeValue(&volume, 10, true);
    std::uint8_t a = 0, b = 0;
    first.model().getMultiModel()->parts[2].param8.readValue(&a, 10, false);
    second.model().getMultiModel()->parts[2].param8.readValue(&b, 10, false);
    EXPECT_EQ(a, volume);
    EXPECT_NE(b, volume);
}

TEST_F(ModelBridge, AWriteSuspendsTheOutputWithGroup38AndResumesIt)
{
    auto& block = model.getMultiModel()->parts[1].param8;
    auto* probe = new GroupProbe(&model); // the block owns it
    block.addUpdater(probe, false, ModelSrv::ModelPartIndex_All);
    const std::uint16_t before = model.currentGroupId();
    const std::size_t depth = model.getGroupIdTool()->stackDepth();

    std::uint8_t current = 0;
    block.readValue(&current, 10, false);
    EXPECT_TRUE(bridge.setCurrent({&block, 10}, current == 5 ? 6 : 5, true));
    ASSERT_FALSE(probe->groups.empty());
    EXPECT_EQ(probe->groups.back(), 38);
    EXPECT_EQ(model.currentGroupId(), before);
    EXPECT_EQ(model.getGroupIdTool()->stackDepth(), depth);

    // A write the base refuses (no such value) resumes all the same.
    EXPECT_FALSE(bridge.setCurrent({&block, 9999}, 1, true));
    EXPECT_FALSE(bridge.setString({&block, 10}, QStringLiteral("x")));
    EXPECT_EQ(model.currentGroupId(), before);
    EXPECT_EQ(model.getGroupIdTool()->stackDepth(), depth);
}

TEST_F(ModelBridge, NodeNamesFollowTheirRules)
{
    CMA::MultiParameterModel& multi = *model.getMultiModel();
    struct Case {
        const char* given;
        const char* shown;
    };
    const Case cases[] = {
        {"param8", ""},
        {"param16", ""},
        {"common", "Master"},
        {"insertion", "Common"},
        {"pNETshare", "pNETshare"},
        {"volume", "Volume"},
        {"Volume", "Volume"},
        {"", ""},
        {"1st", "1st"},
    };
    const char* const saved = multi.reverb.getName();
    for (const Case& c : cases) {
        multi.reverb.setName(c.given);
        QString name = QStringLiteral("stale");
        EXPECT_TRUE(bridge.getParamNodeName(&multi.reverb, name)) << c.given;
        EXPECT_EQ(name, QString::fromLatin1(c.shown)) << c.given;
    }
    multi.reverb.setName(saved);

    CMA::VoiceParameterModel& voice = *model.getVoiceModel(3);
    voice.initialize(CMA::VoiceParameterModel::VoiceType_Drum, true);
    const std::pair<int, const char*> keys[] = {{0, "Drum Key C0"}, {13, "Drum Key C#1"}, {72, "Drum Key C6"}};
    for (const auto& [element, text] : keys) {
        QString name;
        EXPECT_TRUE(bridge.getParamNodeName(&voice.elements[static_cast<std::uint16_t>(element)], name));
        EXPECT_EQ(name, QString::fromLatin1(text));
    }
    // A normal voice's elements keep their own names.
    voice.initialize(CMA::VoiceParameterModel::VoiceType_Normal, true);
    QString name;
    EXPECT_TRUE(bridge.getParamNodeName(&voice.elements[0], name));
    EXPECT_FALSE(name.startsWith(QLatin1String("Drum Key")));
}

TEST_F(ModelBridge, ParameterNamesComeFromTheBlocksTable)
{
    auto& block = model.getMultiModel()->parts[0].param8;
    std::vector<std::string> table;
    ASSERT_EQ(block.getElementNames(table), ModelSrv::ModelRes_Success);
    ASSERT_GT(table.size(), 10u);
    QString name;
    bool ok = false;
    EXPECT_TRUE(bridge.getParamName({&block, 10}, name, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(name, QString::fromLatin1(table[10].c_str()));
    // The whole block: the value picks the parameter.
    QString byValue;
    EXPECT_TRUE(bridge.getNameFromValue({&block, -1}, 10, byValue));
    EXPECT_EQ(byValue, name);
    EXPECT_FALSE(bridge.getParamName({&block, static_cast<std::int32_t>(table.size())}, name, &ok));
    EXPECT_FALSE(ok);
}

TEST_F(ModelBridge, ModesSetTheStateAndTheDisplayNames)
{
    CMA::MultiParameterModel& multi = *model.getMultiModel();
    auto names = [&] {
        return std::vector<std::string>{multi.getName(),
                                        multi.parts[0].getName(),
                                        model.getAdditionalModel()->parts[0].getName(),
                                        model.getArpeggioModel()->parts[0].getName(),
                                        model.getArpeggioModel()->partsFlag[0].getName(),
                                        model.getVoiceModel(0)->getName()};
    };
    const std::vector<std::string> multiNames{"Multi", "Part1", "Part1", "Part1", "Part1", "Part1"};
    EXPECT_EQ(model.currentGeneralState(), StmcSrv::StateTyp_GeneralMulti); // the bridge starts in multi mode
    EXPECT_EQ(names(), multiNames);

    EXPECT_TRUE(bridge.changeMode(0));
    EXPECT_EQ(model.currentGeneralState(), StmcSrv::StateTyp_GeneralVoice);
    EXPECT_EQ(names(), std::vector<std::string>(6, ""));

    EXPECT_FALSE(bridge.changeMode(1));
    EXPECT_FALSE(bridge.changeMode(4));
    EXPECT_EQ(model.currentGeneralState(), StmcSrv::StateTyp_GeneralVoice);
    EXPECT_EQ(names(), std::vector<std::string>(6, ""));

    EXPECT_TRUE(bridge.changeMode(2));
    EXPECT_EQ(model.currentGeneralState(), StmcSrv::StateTyp_GeneralMulti);
    EXPECT_EQ(names(), multiNames);
}

TEST_F(ModelBridge, ModelImagesRoundTripAndPart16IsRefused)
{
    using Read = std::function<bool(QByteArray&)>;
    using Write = std::function<bool(const QByteArray&)>;
    struct Pair {
        const char* name;
        Read read;
        Write write;
        ModelSrv::ModelParameters<std::uint8_t>* block; // a block inside, changed in between
        std::uint16_t index;
    };
    CMA::MultiParameterModel& multi = *model.getMultiModel();
    CMA::ArpeggioParameterModel& arpeggio = *model.getArpeggioModel();
    CMA::VoiceParameterModel& voice = *model.getVoiceModel(4);
    const Pair pairs[] = {
        {"multi", [&](QByteArray& b) { return bridge.readMultiModel(b, false); },
         [&](const QByteArray& b) { return bridge.writeMultiModel(b, false); }, &multi.parts[5].param8, 10},
        {"arpeggio", [&](QByteArray& b) { return bridge.readArpeggioModel(b); },
         [&](const QByteArray& b) { return bridge.writeArpeggioModel(b); }, &arpeggio.parts[2].param8, 1},
        {"voice", [&](QByteArray& b) { return bridge.readVoiceModel(b, 4); },
         [&](const QByteArray& b) { return bridge.writeVoiceModel(b, 4); }, &voice.common.param8, 15},
        {"multi part", [&](QByteArray& b) { return bridge.readMultiPartModel(b, 5); },
         [&](const QByteArray& b) { return bridge.writeMultiPartModel(b, 5); }, &multi.parts[5].param8, 10},
        {"arpeggio part", [&](QByteArray& b) { return bridge.readArpeggioPartModel(b, 2); },
         [&](const QByteArray& b) { return bridge.writeArpeggioPartModel(b, 2); }, &arpeggio.parts[2].param8, 1},
        {"arpeggio part flag", [&](QByteArray& b) { return bridge.readArpeggioPartFlagModel(b, 2); },
         [&](const QByteArray& b) { return bridge.writeArpeggioPartFlagModel(b, 2); }, &arpeggio.partsFlag[2].param8,
         0},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        QByteArray image;
        ASSERT_TRUE(p.read(image));
        ASSERT_FALSE(image.isEmpty());
        std::uint8_t value = 0;
        p.block->readValue(&value, p.index, false);
        const std::uint8_t other = value == 0 ? 1 : 0;
        p.block->writeValue(&other, p.index, true);
        QByteArray changed;
        ASSERT_TRUE(p.read(changed));
        EXPECT_NE(changed, image);
        // Written back, the image restores the value (the engine's own
        // rules may move others as the values arrive).
        ASSERT_TRUE(p.write(image));
        std::uint8_t restored = 0;
        p.block->readValue(&restored, p.index, false);
        EXPECT_EQ(restored, value);
        // An image of another size is refused whole.
        EXPECT_FALSE(p.write(image.left(image.size() - 1)));
        EXPECT_FALSE(p.write(image + QByteArray(1, '\0')));
    }
    EXPECT_EQ(bridge.multiPartModelSize(),
              static_cast<int>(multi.parts[0].getMemorySize(ModelSrv::ModelPartIndex_All)));
    EXPECT_GT(bridge.voiceModelSize(), 0);

    QByteArray bytes(64, '\0');
    EXPECT_FALSE(bridge.readVoiceModel(bytes, 16));
    EXPECT_FALSE(bridge.writeVoiceModel(bytes, 16));
    EXPECT_FALSE(bridge.readMultiPartModel(bytes, 16));
    EXPECT_FALSE(bridge.writeMultiPartModel(bytes, 16));
    EXPECT_FALSE(bridge.readArpeggioPartModel(bytes, 16));
    EXPECT_FALSE(bridge.writeArpeggioPartModel(bytes, 16));
    EXPECT_FALSE(bridge.readArpeggioPartFlagModel(bytes, 16));
    EXPECT_FALSE(bridge.writeArpeggioPartFlagModel(bytes, 16));
    EXPECT_FALSE(bridge.setElementCorrectType(16, 0, 1));
    EXPECT_FALSE(bridge.readVoiceModel(bytes, -1));
    EXPECT_EQ(bridge.partOfVoiceModel(&voice.elements[7]), 4);
    EXPECT_EQ(bridge.partOfVoiceModel(&multi.parts[7]), -1);
}

TEST_F(ModelBridge, ContentNamesAreCollectedWithTheirNumbers)
{
    QMap<int, QString> voices;
    ASSERT_TRUE(bridge.collectVoiceNames(voices));
    EXPECT_TRUE(voices.contains(0x3F0900)); // user bank 1, program 0
    EXPECT_FALSE(voices.contains(0x3F0980));
    EXPECT_EQ(voices.value(0x3F0901), bridge.voiceContentName(0x3F0901));

    QMap<int, QString> arpeggios;
    EXPECT_TRUE(bridge.collectArpeggioNames(arpeggios));
    for (int number : arpeggios.keys())
        EXPECT_TRUE((number >= 1 && number < 8192) || number >= 8192) << number;
    QMap<int, QString> waveforms;
    EXPECT_TRUE(bridge.collectWaveformNames(waveforms));
    EXPECT_FALSE(waveforms.contains(0));
}

TEST_F(ModelBridge, FavouritesAreMarkedAndClearedThroughTheFavouriteLeaf)
{
    auto& leaf = model.getAdditionalModel()->favorite.param8;
    auto shown = [&] {
        std::vector<int> values;
        for (std::uint16_t i = 0; i < 4; ++i) {
            std::uint8_t v = 0;
            leaf.readValue(&v, i, false);
            values.push_back(v);
        }
        return values;
    };
    bool favourite = true;
    ASSERT_TRUE(bridge.voiceFavoriteState(0x3F0901, favourite));
    EXPECT_FALSE(favourite);
    ASSERT_TRUE(bridge.markFavoriteVoice(0x3F0901, true));
    ASSERT_TRUE(bridge.voiceFavoriteState(0x3F0901, favourite));
    EXPECT_TRUE(favourite);
    EXPECT_EQ(shown(), (std::vector<int>{0x3F, 0x09, 0x01, 1}));

    ASSERT_TRUE(bridge.markFavoriteVoice(0x3F0A05, true));
    ASSERT_TRUE(bridge.unmarkFavoriteVoices(true));
    ASSERT_TRUE(bridge.voiceFavoriteState(0x3F0901, favourite));
    EXPECT_FALSE(favourite);
    ASSERT_TRUE(bridge.voiceFavoriteState(0x3F0A05, favourite));
    EXPECT_FALSE(favourite);
    EXPECT_EQ(shown().back(), 0);
}

} // namespace

namespace {

TEST_F(ModelBridge, EffectCategoriesRelatedFilesAndTheTemporaryVoice)
{
    CMA::MultiParameterModel& multi = *model.getMultiModel();
    const int last = bridge.effectTypeCategory(&multi.reverb, 0xFFFF);
    EXPECT_EQ(bridge.effectTypeCategory(&multi.reverb, 0), 0);
    EXPECT_GT(last, 0); // the last type lies in the last category
    EXPECT_EQ(bridge.effectTypeCategory(&multi.parts[0], 5), 0);
    EXPECT_EQ(bridge.effectTypeCategory(&multi.reverb, -1), 0);

    ASSERT_TRUE(bridge.setVoiceRelatedFiles({"kick.wav", "snare.wav"}, 9, 1));
    QStringList files;
    ASSERT_TRUE(bridge.voiceRelatedFiles(files, 9, 1));
    EXPECT_EQ(files, (QStringList{"kick.wav", "snare.wav"}));
    EXPECT_FALSE(bridge.voiceRelatedFiles(files, 17, 0));

    const unsigned char bytes[] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(bridge.writeTemporaryVoiceFile(bytes, sizeof bytes));
    CMA::JobTools& tools = *model.getJobTools();
    ContSrv::DataFile* file = tools.openContentDataFile(ContSrv::ContType_Voice, 0xFFFFFF, ContSrv::OpenMode_Read);
    ASSERT_NE(file, nullptr);
    ContSrv::Data* data = tools.catchContentData(file);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data->getData()), static_cast<qsizetype>(data->getSize())),
              QByteArray("\x01\x02\x03\x04\x05"));
    tools.releaseContentData(file, data);
    tools.closeContentDataFile(file);
}

TEST_F(ModelBridge, SystemEffectsGoBackToTheirInitialValues)
{
    CMA::SystemParameterModel& system = *model.getSystemModel();
    auto& block = system.audioInputParts[1].param8;
    std::uint8_t initial = 0;
    block.readValue(&initial, 1, false);
    const std::uint8_t other = initial == 0 ? 1 : 0;
    block.writeValue(&other, 1, true);
    ASSERT_TRUE(bridge.initializeSystemEffects());
    std::uint8_t after = 0;
    block.readValue(&after, 1, false);
    EXPECT_EQ(after, initial);
}

} // namespace
