#include "content/Interface.h"

#include "content/Configuration.h"
#include "content/ContentRequest.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"

#include <cstdio>
#include <cstring>

namespace ContSrv {
namespace {

// Kinds whose data files are named by their number.
bool isNumberedKind(std::uint32_t type)
{
    return (type >= ContType_Template && type <= ContType_Remote) ||
           (type >= ContType_PatternChain && type <= ContType_WaveImage);
}

bool isFixedNameKind(std::uint32_t type)
{
    return type >= ContType_System && type <= ContType_SeqChain;
}

bool inRange(std::uint32_t value, std::uint32_t min, std::uint32_t max)
{
    return value >= min && value <= max;
}

// Hands the number of every slot from first to last (inclusive, within the
// table) that can be read to found(id, number); the first id it accepts,
// or ModelPartId_Void.
template <class Found>
std::uint16_t findSlot(UserContentsTable& table, std::uint32_t first, std::uint32_t last, Found found)
{
    for (std::uint32_t id = first; id <= last && id < table.getElementCount(); ++id) {
        std::uint32_t number = ContentNumber_Void;
        if (table[static_cast<std::uint16_t>(id)].contentNumber.get(number, false) == ModelSrv::ModelRes_Success &&
            found(static_cast<std::uint16_t>(id), number))
            return static_cast<std::uint16_t>(id);
    }
    return ModelSrv::ModelPartId_Void;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and the handshake

Interface::Interface(EvtSrv::EventPortManager* manager, const Capacities& capacities, const char* presetRoot,
                     bool startLocal)
    : EvtSrv::EventPort(manager)
    , contentsSums(capacities)
    , isServer(true)
{
    const std::string contents = std::string(presetRoot != nullptr ? presetRoot : "") + "/contents/";
    // Preset sizes in their order: click voices, then the catalogues of the
    // preset kinds (the song catalogue sits between patterns and templates).
    const std::string names[8] = {
        contents + "click_voice.cfg", contents + "voice.cfg", contents + "waveform.cfg", contents + "arpeggio.cfg",
        contents + "pattern.cfg",     contents + "song.cfg",  contents + "template.cfg", contents + "inittemplate.cfg",
    };
    for (std::size_t i = 0; i < presetSums.size(); ++i)
        presetSums[i] = getPresetContentsSize(names[i]);

    makePublic(PortName, nullptr);

    std::uint16_t sums[ContentsServiceModel::SumsCount];
    std::copy(contentsSums.begin(), contentsSums.end(), sums);
    std::copy(presetSums.begin(), presetSums.end(), sums + contentsSums.size());
    model = new ContentsServiceModel(manager, sums);
    if (startLocal)
        model->startAsLocalServer(ModelName, true);
    else
        model->startAsServer(ModelName, true, nullptr);
}

Interface::Interface(EvtSrv::EventPortManager* manager, const char* clientName)
    : Interface(manager, clientName, true)
{
}

Interface::Interface(EvtSrv::EventPortManager* manager, const char* clientName, bool connectNow)
    : EvtSrv::EventPort(manager)
{
    if (connectNow)
        connectClient(clientName);
}

std::uint32_t Interface::connectClient(const char* clientName)
{
    if (model != nullptr || isServer)
        return ContRes_DoNothing;
    EvtSrv::EventPortManager* manager = getEventPortManager();
    EvtSrv::MemoryHolder holder;
    if (connect(PortName, clientName, &holder, &holder, EvtSrv::ConBehave_Void) != EvtSrv::EvtRes_Success)
        return ContRes_CanNotConnect;
    holder.rewind();
    Capacities capacities{};
    PresetSizes presets{};
    unsigned char flag = 0;
    bool complete = true;
    for (std::uint16_t& value : capacities)
        complete = EvtSrv::readUShort(holder, value) && complete;
    for (std::uint16_t& value : presets)
        complete = EvtSrv::readUShort(holder, value) && complete;
    complete = EvtSrv::readByte(holder, flag) && complete;
    if (!complete) {
        // A server that answers without its capacities is not the content
        // server this port can work with.
        disconnect(PortName, nullptr);
        return ContRes_CanNotConnect;
    }
    contentsSums = capacities;
    presetSums = presets;
    standAlone = flag != 0;

    if (ModelSrv::ModelRoot* root = ModelSrv::ModelRoot::getModelClientProxy(manager, ModelName)) {
        model = dynamic_cast<ContentsServiceModel*>(root);
        if (model == nullptr)
            ModelSrv::ModelRoot::releaseModel(root);
        return model != nullptr ? ContRes_Success : ContRes_ModelError;
    }
    std::uint16_t sums[ContentsServiceModel::SumsCount];
    std::copy(contentsSums.begin(), contentsSums.end(), sums);
    std::copy(presetSums.begin(), presetSums.end(), sums + contentsSums.size());
    auto* own = new ContentsServiceModel(manager, sums);
    if (own->startAsClient(ModelName, ModelSrv::ModelRoot::CachePeriod_Stop, EvtSrv::ConBehave_Void) !=
        ModelSrv::ModelRes_Success) {
        ModelSrv::ModelRoot::releaseModel(own);
        return ContRes_ModelError;
    }
    model = own;
    return ContRes_Success;
}

Interface::Interface(EvtSrv::EventPortManager* manager, const Capacities& capacities)
    : EvtSrv::EventPort(manager)
    , contentsSums(capacities)
{
}

Interface::~Interface()
{
    if (isServer)
        makeLocal(nullptr);
    else
        disconnect(PortName, nullptr);
    releaseModelReference();
}

void Interface::releaseModelReference()
{
    if (model == nullptr)
        return;
    if (voiceUpdaterRegistered) {
        UserContentsTable& voices = model->userVoices;
        for (std::uint16_t id = 0; id < voices.getElementCount(); ++id)
            voices[id].contentNumber.removeUpdater(&voiceContentNumberUpdater, false);
        voiceUpdaterRegistered = false;
    }
    ModelSrv::ModelRoot::releaseModel(model);
    model = nullptr;
}

std::uint32_t Interface::receiveConnection(const char* clientName, EvtSrv::MemoryHolder* request,
                                           EvtSrv::MemoryHolder* reply)
{
    const std::uint32_t result = EvtSrv::EventPort::receiveConnection(clientName, request, reply);
    setClientPortIndex(getClientPortIndex(clientName), clientName);
    if (reply != nullptr) {
        for (std::uint16_t value : contentsSums)
            EvtSrv::writeUShort(*reply, value);
        for (std::uint16_t value : presetSums)
            EvtSrv::writeUShort(*reply, value);
        EvtSrv::writeByte(*reply, standAlone ? 1 : 0);
    }
    return result;
}

void Interface::setClientPortIndex(std::uint32_t, const char*)
{
}

std::uint32_t Interface::registerVoiceContentNumberUpdater()
{
    if (model == nullptr)
        return ContRes_ModelError;
    if (voiceUpdaterRegistered)
        return ContRes_Success;
    voiceUpdaterRegistered = true;
    UserContentsTable& voices = model->userVoices;
    for (std::uint16_t id = 0; id < voices.getElementCount(); ++id)
        voices[id].contentNumber.addUpdater(&voiceContentNumberUpdater, true, ModelSrv::ModelPartIndex_All);
    return ContRes_Success;
}

void Interface::VoiceContentNumberUpdater::update(ModelSrv::ModelPart* part, const std::uint32_t& value, std::uint16_t)
{
    ModelSrv::ModelPart* record = part != nullptr ? part->getParentNode() : nullptr;
    if (record == nullptr)
        return;
    if (value == ContentNumber_Void)
        m_owner->updateVoiceDecrease(record->getId());
    else
        m_owner->updateVoiceIncrease(record->getId(), value);
}

// ---------------------------------------------------------------------------
// Data file names

std::uint32_t Interface::formatDataFilename(std::uint32_t type, std::uint32_t number, std::string& name)
{
    const ContentTypeNames& names = getContentTypeNames(type);
    if (isFixedNameKind(type)) {
        name = names.fixedFileName;
        return ContRes_Success;
    }
    if (!isNumberedKind(type))
        return ContRes_DoNothing;
    char text[64];
    std::snprintf(text, sizeof text, names.fileNameFormat, static_cast<int>(number), names.extension);
    name = text;
    return ContRes_Success;
}

std::uint32_t Interface::parseContentNumber(std::uint32_t type, const char* name)
{
    if (name == nullptr)
        return ContentNumber_Void;
    if (type == ContType_Voice) {
        // Exactly six hexadecimal digits in capitals; a shorter name or any
        // other character carries no number (and nothing past the
        // terminator is read).
        std::uint32_t number = 0;
        for (int i = 0; i < 6; ++i) {
            const char c = name[i];
            if (c >= '0' && c <= '9')
                number = number * 16 + static_cast<std::uint32_t>(c - '0');
            else if (c >= 'A' && c <= 'F')
                number = number * 16 + static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return ContentNumber_Void;
        }
        return number;
    }
    if (!isNumberedKind(type))
        return ContentNumber_Void;
    // Leading decimal digits; the value stops growing long before it could
    // overflow.
    std::uint32_t number = 0;
    for (const char* p = name; *p >= '0' && *p <= '9' && number < 100000000u; ++p)
        number = number * 10 + static_cast<std::uint32_t>(*p - '0');
    return number;
}

std::uint32_t Interface::createDataFilename(std::uint32_t type, std::uint32_t number, std::string& name)
{
    return formatDataFilename(type, number, name);
}

std::uint32_t Interface::createTemporaryFilename(std::uint32_t type, std::string& name)
{
    if (isFixedNameKind(type)) {
        name = std::string("tmp_") + getContentTypeNames(type).fixedFileName;
        return ContRes_Success;
    }
    if (!isNumberedKind(type))
        return ContRes_DoNothing;
    std::uint32_t number = 999;
    if (type == ContType_Waveform || type == ContType_WaveImage)
        number = 9999;
    else if (type == ContType_Voice)
        number = ContentNumber_Temporary;
    return formatDataFilename(type, number, name);
}

std::uint32_t Interface::getContentNumberFromFilename(std::uint32_t type, const char* name)
{
    return parseContentNumber(type, name);
}

const char* Interface::getConfigurationName(std::uint32_t type)
{
    return getContentTypeNames(type).catalogue;
}

const char* Interface::getSubDirectoryName(std::uint32_t type)
{
    return getContentTypeNames(type).subdirectory;
}

const char* Interface::getDataFileExtension(std::uint32_t type)
{
    return getContentTypeNames(type).extension;
}

std::uint32_t Interface::exchangeExtension(std::string& path, const char* from, const char* to)
{
    if (from == nullptr || *from == '\0' || to == nullptr)
        return ContRes_DoNothing;
    const std::size_t at = path.find(from);
    if (at == std::string::npos)
        return ContRes_DoNothing;
    path.replace(at, std::strlen(from), to);
    return ContRes_Success;
}

std::string Interface::getEmptyContnetName(std::uint32_t type, std::uint16_t id) const
{
    switch (type) {
    case ContType_Performance:
        return "112:InitializedPerform";
    case ContType_Voice:
        return id >= getDrumVoiceIdMin() && id <= getDrumVoiceIdMax() ? "272:Initialized Drum"
                                                                      : "272:Initialized Voice";
    case ContType_Arpeggio:
        return "271:";
    case ContType_Waveform:
        return "256:";
    case ContType_Master:
        return "Initialized Master";
    case ContType_Template:
        return "Initialized Multi";
    case ContType_Remote:
        return "Init Template";
    default:
        return "";
    }
}

// ---------------------------------------------------------------------------
// Voice ids and numbers

std::uint16_t Interface::getNormalVoiceIdMax() const
{
    return static_cast<std::uint16_t>(contentsSums[Sum_NormalVoice] - 1);
}

std::uint16_t Interface::getDrumVoiceIdMin() const
{
    return contentsSums[Sum_NormalVoice];
}

std::uint16_t Interface::getDrumVoiceIdMax() const
{
    return static_cast<std::uint16_t>(contentsSums[Sum_NormalVoice] + contentsSums[Sum_DrumVoice] - 1);
}

std::uint16_t Interface::getMixingVoiceIdMin() const
{
    return static_cast<std::uint16_t>(contentsSums[Sum_NormalVoice] + contentsSums[Sum_DrumVoice]);
}

std::uint16_t Interface::getMixingVoiceIdMax() const
{
    return static_cast<std::uint16_t>(getMixingVoiceIdMin() + contentsSums[Sum_MixingVoice] - 1);
}

std::uint16_t Interface::getSampleVoiceIdMin() const
{
    return static_cast<std::uint16_t>(getMixingVoiceIdMin() + contentsSums[Sum_MixingVoice]);
}

std::uint16_t Interface::getSampleVoiceIdMax() const
{
    return static_cast<std::uint16_t>(getSampleVoiceIdMin() + contentsSums[Sum_SampleVoice] - 1);
}

std::uint32_t Interface::getVoiceContentNumberLimit(std::uint32_t voiceType, std::uint32_t number, std::uint32_t& min,
                                                    std::uint32_t& max)
{
    // Owner n of a type whose owners hold 0x100 numbers each from base.
    const auto owner = [&](std::uint32_t base) {
        min = base + number * 0x100;
        max = base - 1 + (number + 1) * 0x100;
    };
    const bool all = number == ContentNumber_All;
    switch (voiceType) {
    case VoiceType_User:
        switch (number) {
        case ContentNumber_All:
            min = 0x3F0900, max = 0x3F281F;
            break;
        case ContentNumber_Bank1:
            min = 0x3F0900, max = 0x3F097F;
            break;
        case ContentNumber_Bank2:
            min = 0x3F0A00, max = 0x3F0A7F;
            break;
        case ContentNumber_Bank3:
            min = 0x3F0B00, max = 0x3F0B7F;
            break;
        case ContentNumber_Bank4:
            min = 0x3F0C00, max = 0x3F0C7F;
            break;
        case ContentNumber_BankDrum:
            min = 0x3F2800, max = 0x3F281F;
            break;
        default:
            min = max = number;
            break;
        }
        break;
    case VoiceType_Song:
    case VoiceType_Multi:
        if (all)
            min = 0x3F8000, max = voiceType == VoiceType_Song ? 0x3FBFFF : 0x3FFFFF;
        else
            owner(0x3F8000);
        break;
    case VoiceType_Pattern:
        if (all)
            min = 0x3FC000, max = 0x3FFFFF;
        else
            owner(0x3FC000);
        break;
    case VoiceType_Sequencer:
        min = 0x3F8000, max = 0x3FFFFF;
        break;
    case VoiceType_PresetSong:
        if (all)
            min = 0x408000, max = 0x40FFFF;
        else
            owner(0x408000);
        break;
    case VoiceType_PresetMulti:
        if (all)
            min = 0x428000, max = 0x44FFFF;
        else
            owner(0x428000);
        break;
    case VoiceType_InitialMulti:
        if (all)
            min = 0x418000, max = 0x41FFFF;
        else
            owner(0x418000);
        break;
    default:
        if (all)
            min = 0x3F0900, max = 0x3FFFFF;
        else
            min = max = number;
        break;
    }
    return ContRes_Success;
}

std::uint32_t Interface::getPerformanceContentNumberLimit(std::uint32_t number, std::uint32_t& min, std::uint32_t& max)
{
    switch (number) {
    case ContentNumber_All:
        min = 0, max = 511;
        break;
    case ContentNumber_Bank1:
        min = 0, max = 127;
        break;
    case ContentNumber_Bank2:
        min = 128, max = 255;
        break;
    case ContentNumber_Bank3:
        min = 256, max = 383;
        break;
    case ContentNumber_Bank4:
        min = 384, max = 511;
        break;
    default:
        min = max = number;
        break;
    }
    return ContRes_Success;
}

std::uint32_t Interface::setOffsets(std::uint32_t mixing, std::uint32_t sample)
{
    if (model == nullptr)
        return ContRes_ModelError;
    model->voiceOffset.set(&mixing, 0, false);
    model->voiceOffset.set(&sample, 1, false);
    return ContRes_Success;
}

std::uint32_t Interface::setCurrentPatternNumber(std::uint32_t n)
{
    return setOffsets(n * 0x100 + 0x8480, n * 0x100 + 0x8E00);
}

std::uint32_t Interface::setCurrentSongNumber(std::uint32_t n)
{
    return setOffsets(n * 0x100 + 0x4480, n * 0x100 + 0x4E00);
}

std::uint32_t Interface::setCurrentMultiNumber(std::uint32_t n)
{
    return setCurrentSongNumber(n);
}

std::uint32_t Interface::setCurrentPresetSongNumber(std::uint32_t n)
{
    return setOffsets(n * 0x100 + 0x14480, n * 0x100 + 0x14E00);
}

std::uint32_t Interface::setCurrentPresetMultiNumber(std::uint32_t n)
{
    const std::uint32_t slot = (n & 0x7F) + (n >> 7) * 0x100;
    return setOffsets(slot * 0x100 + 0x34480, slot * 0x100 + 0x34E00);
}

std::uint32_t Interface::setCurrentInitialMultiNumber(std::uint32_t n)
{
    return setOffsets(n * 0x100 + 0x24480, n * 0x100 + 0x24E00);
}

// ---------------------------------------------------------------------------
// The voice number map

void Interface::updateVoiceIncrease(std::uint16_t id, std::uint32_t number)
{
    std::lock_guard guard(userVoiceIdsLock);
    // A slot that held another number no longer holds it.
    if (auto held = voiceNumbersById.find(id); held != voiceNumbersById.end()) {
        if (held->second == number)
            return;
        if (auto entry = userVoiceIds.find(held->second); entry != userVoiceIds.end() && entry->second == id)
            userVoiceIds.erase(entry);
        voiceNumbersById.erase(held);
    }
    // An entry of the number for another slot stays (the first one wins).
    if (userVoiceIds.emplace(number, id).second)
        voiceNumbersById[id] = number;
}

void Interface::updateVoiceDecrease(std::uint16_t id)
{
    if (id < getMixingVoiceIdMin() || id > getSampleVoiceIdMax())
        return;
    std::lock_guard guard(userVoiceIdsLock);
    voiceNumbersById.erase(id);
    for (auto it = userVoiceIds.begin(); it != userVoiceIds.end(); ++it) {
        if (it->second == id) {
            userVoiceIds.erase(it);
            return;
        }
    }
}

std::uint16_t Interface::getUserVoiceId(std::uint32_t number) const
{
    std::lock_guard guard(userVoiceIdsLock);
    const auto it = userVoiceIds.find(number);
    return it != userVoiceIds.end() ? it->second : ModelSrv::ModelPartId_Void;
}

bool Interface::removeUserVoiceId(std::uint32_t number)
{
    std::lock_guard guard(userVoiceIdsLock);
    const auto it = userVoiceIds.find(number);
    if (it == userVoiceIds.end() || it->second < getMixingVoiceIdMin() || it->second > getSampleVoiceIdMax())
        return false;
    if (auto held = voiceNumbersById.find(it->second); held != voiceNumbersById.end() && held->second == number)
        voiceNumbersById.erase(held);
    userVoiceIds.erase(it);
    return true;
}

std::uint16_t Interface::getUserVoiceIdMin(std::uint32_t number) const
{
    if (inRange(number, 0x3F0900, 0x3F097F) || inRange(number, 0x3F0A00, 0x3F0A7F) ||
        inRange(number, 0x3F0B00, 0x3F0B7F) || inRange(number, 0x3F0C00, 0x3F0C7F))
        return getNormalVoiceIdMin();
    if (inRange(number, 0x3F2800, 0x3F281F))
        return getDrumVoiceIdMin();
    if (inRange(number, 0x3F8000, 0x3FFFFF))
        return (number & 0x80) != 0 ? getMixingVoiceIdMin() : getSampleVoiceIdMin();
    return getNormalVoiceIdMin();
}

std::uint16_t Interface::getUserVoiceIdMax(std::uint32_t number) const
{
    if (inRange(number, 0x3F0900, 0x3F097F) || inRange(number, 0x3F0A00, 0x3F0A7F) ||
        inRange(number, 0x3F0B00, 0x3F0B7F) || inRange(number, 0x3F0C00, 0x3F0C7F))
        return getNormalVoiceIdMax();
    if (inRange(number, 0x3F2800, 0x3F281F))
        return getDrumVoiceIdMax();
    if (inRange(number, 0x3F8000, 0x3FFFFF))
        return (number & 0x80) != 0 ? getMixingVoiceIdMax() : getSampleVoiceIdMax();
    return getSampleVoiceIdMax();
}

std::uint16_t Interface::getVoiceUnusedContentId(UserContentsTable& voices, std::uint32_t number)
{
    std::set<std::uint16_t> mapped;
    {
        std::lock_guard guard(userVoiceIdsLock);
        for (const auto& [mappedNumber, id] : userVoiceIds)
            mapped.insert(id);
    }
    // An empty range (max below min) has no slot; the bounds are 16-bit
    // values, so a max of 0xFFFF below min 0 is caught by the table size.
    return findSlot(
        voices, getUserVoiceIdMin(number), getUserVoiceIdMax(number),
        [&](std::uint16_t id, std::uint32_t held) { return mapped.count(id) == 0 && held == ContentNumber_Void; });
}

std::uint16_t Interface::getUnusedContentId(UserContentsTable& table, std::uint16_t first, std::uint16_t last)
{
    // ModelPartId_Void as last is the highest id there can be: to the end.
    return findSlot(table, first, last, [](std::uint16_t, std::uint32_t held) { return held == ContentNumber_Void; });
}

std::uint16_t Interface::getContentId(std::uint32_t type, std::uint32_t number) const
{
    if (model == nullptr)
        return ModelSrv::ModelPartId_Void;
    if (type == ContType_Voice)
        return getUserVoiceId(number);
    if (isFixedNameKind(type))
        return 0;
    UserContentsTable* table = nullptr;
    switch (type) {
    case ContType_PatternChain:
    case ContType_PatternMixing:
        table = &model->userPatterns;
        break;
    case ContType_SongMixing:
        table = &model->userSongs;
        break;
    case ContType_Waveform:
        if (number == ContentNumber_DummyWaveform)
            return ModelSrv::ModelPartId_Void;
        table = &model->userWaveforms;
        break;
    default:
        table = getContentsTable(type);
        break;
    }
    if (table == nullptr)
        return ModelSrv::ModelPartId_Void;
    const auto id = static_cast<std::uint16_t>(number & 0xFFFF);
    return id < table->getElementCount() ? id : ModelSrv::ModelPartId_Void;
}

std::uint32_t Interface::getVoiceContentNumber(std::uint32_t number) const
{
    if (model == nullptr)
        return number;
    std::uint32_t offset = 0;
    if (inRange(number, 0x3F3200, 0x3F327F)) {
        if (model->voiceOffset.get(&offset, 1, false) == ModelSrv::ModelRes_Success)
            return number + offset;
    } else if (inRange(number, 0x3F3C00, 0x3F3C0F)) {
        if (model->voiceOffset.get(&offset, 0, false) == ModelSrv::ModelRes_Success)
            return number + offset;
    }
    return number;
}

std::uint32_t Interface::getSampleVoiceNumber(std::uint32_t type, std::uint32_t owner, std::uint32_t k) const
{
    if (type == ContType_Pattern && owner < contentsSums[Sum_Pattern])
        return 0x3FC000 + owner * 0x100 + (k & 0x7F);
    if (type == ContType_Song && owner < contentsSums[Sum_Song])
        return 0x3F8000 + owner * 0x100 + (k & 0x7F);
    return ContentNumber_Void;
}

std::uint32_t Interface::getMixingVoiceNumber(std::uint32_t type, std::uint32_t owner, std::uint32_t k) const
{
    const std::uint32_t v = owner * 0x100 + (k & 0x0F);
    if (type == ContType_Template && owner < contentsSums[Sum_Template])
        return 0x3F8080 + v;
    if (type == ContType_Pattern && owner < contentsSums[Sum_Pattern])
        return 0x3FC080 + v;
    if (type == ContType_Song && owner < contentsSums[Sum_Song])
        return 0x3F8080 + v;
    return ContentNumber_Void;
}

std::uint64_t Interface::getMixingVoiceCapacity(std::uint32_t type) const
{
    if (type == ContType_Template || type == ContType_Pattern || type == ContType_Song)
        return 16;
    return contentsSums[Sum_MixingVoice];
}

std::uint64_t Interface::getSampleVoiceCapacity(std::uint32_t type) const
{
    if (type == ContType_Pattern || type == ContType_Song)
        return 128;
    return contentsSums[Sum_SampleVoice];
}

namespace {

// Counts the slots of [first, last] whose number lies in [min, max] and is
// not excluded.
std::uint64_t countVoices(UserContentsTable& voices, std::uint32_t first, std::uint32_t last, std::uint32_t min,
                          std::uint32_t max, std::uint32_t excluded)
{
    std::uint64_t sum = 0;
    findSlot(voices, first, last, [&](std::uint16_t, std::uint32_t number) {
        if (number != excluded && number >= min && number <= max)
            ++sum;
        return false;
    });
    return sum;
}

} // namespace

std::uint32_t Interface::getOwnerVoiceType(std::uint32_t type)
{
    switch (type) {
    case ContType_Template:
        return VoiceType_Multi;
    case ContType_Pattern:
        return VoiceType_Pattern;
    case ContType_Song:
        return VoiceType_Song;
    default:
        return 0;
    }
}

std::uint32_t Interface::getSequencerVoiceSum(std::uint64_t& mixingSum, std::uint64_t& sampleSum, std::uint32_t type,
                                              std::uint32_t owner)
{
    // Kind 0: every sequencer owner.
    const std::uint32_t voiceType = type == ContType_Void ? VoiceType_Sequencer : getOwnerVoiceType(type);
    if (voiceType == 0)
        return ContRes_DoNothing;
    return sumOwnerVoices(mixingSum, sampleSum, voiceType, owner, ContentNumber_Void);
}

std::uint32_t Interface::getSequencerVoiceSum(std::uint64_t& mixingSum, std::uint64_t& sampleSum,
                                              std::uint32_t excluded)
{
    return sumOwnerVoices(mixingSum, sampleSum, VoiceType_Sequencer, ContentNumber_All, excluded);
}

std::uint32_t Interface::sumOwnerVoices(std::uint64_t& mixingSum, std::uint64_t& sampleSum, std::uint32_t voiceType,
                                        std::uint32_t owner, std::uint32_t excluded)
{
    if (model == nullptr)
        return ContRes_ModelError;
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    getVoiceContentNumberLimit(voiceType, owner, min, max);
    UserContentsTable& voices = model->userVoices;
    mixingSum = countVoices(voices, getMixingVoiceIdMin(), getMixingVoiceIdMax(), min, max, excluded);
    sampleSum = countVoices(voices, getSampleVoiceIdMin(), getSampleVoiceIdMax(), min, max, excluded);
    return ContRes_Success;
}

std::uint32_t Interface::getSampleVoiceContainer(std::uint32_t type, std::uint32_t owner, std::set<std::uint32_t>& used)
{
    if (type != ContType_Pattern && type != ContType_Song)
        return ContRes_DoNothing;
    if (model == nullptr)
        return ContRes_ModelError;
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    getVoiceContentNumberLimit(getOwnerVoiceType(type), owner, min, max);
    findSlot(model->userVoices, getSampleVoiceIdMin(), getSampleVoiceIdMax(), [&](std::uint16_t, std::uint32_t number) {
        if (number >= min && number <= max)
            used.insert(number & 0x7F);
        return false;
    });
    return ContRes_Success;
}

std::uint32_t Interface::getUnusedSampleVoiceNumber(std::uint32_t type, std::uint32_t owner,
                                                    std::vector<std::uint32_t>& numbers)
{
    if (numbers.empty())
        return ContRes_DoNothing;
    std::uint64_t mixing = 0;
    std::uint64_t sample = 0;
    const std::uint32_t summed = getSequencerVoiceSum(mixing, sample, ContentNumber_Void);
    if (summed != ContRes_Success)
        return summed;
    if (sample + numbers.size() > getSampleVoiceCapacity(ContType_Void))
        return ContRes_SampleVoiceFull;
    std::set<std::uint32_t> used;
    const std::uint32_t result = getSampleVoiceContainer(type, owner, used);
    if (result != ContRes_Success)
        return result;
    const std::uint64_t capacity = getSampleVoiceCapacity(type);
    if (used.size() + numbers.size() > capacity)
        return ContRes_SampleVoiceFull;
    std::size_t filled = 0;
    for (std::uint32_t index = 0; index < capacity && filled < numbers.size(); ++index)
        if (used.count(index) == 0)
            numbers[filled++] = index;
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// Single values

std::uint32_t Interface::getText(ModelSrv::ModelPart& leaf, std::uint32_t size, std::string& out)
{
    if (model == nullptr)
        return ContRes_ModelError;
    std::vector<char> buffer(size + 1, '\0');
    if (leaf.getFromServer(buffer.data(), ModelSrv::ModelPartIndex_All, model, false) != ModelSrv::ModelRes_Success)
        return ContRes_ModelError;
    buffer[size] = '\0';
    out = buffer.data();
    return ContRes_Success;
}

#define CONTSRV_TEXT_VALUE(Name, leaf, size)                                                                           \
    std::uint32_t Interface::get##Name(std::string& out)                                                               \
    {                                                                                                                  \
        return model != nullptr ? getText(model->leaf, size, out) : ContRes_ModelError;                                \
    }                                                                                                                  \
    std::uint32_t Interface::set##Name(const char* text)                                                               \
    {                                                                                                                  \
        if (model == nullptr)                                                                                          \
            return ContRes_ModelError;                                                                                 \
        model->leaf.setString(text, false);                                                                            \
        return ContRes_Success;                                                                                        \
    }

CONTSRV_TEXT_VALUE(WorkDirectory, workDirectoryName, 256)
CONTSRV_TEXT_VALUE(PresetDirectory, presetDirectoryName, 256)
CONTSRV_TEXT_VALUE(StorageDirectory, storageDirectoryName, 256)
CONTSRV_TEXT_VALUE(FirmwareVersion, firmwareVersion, 64)
CONTSRV_TEXT_VALUE(KernelVersion, kernelVersion, 64)
CONTSRV_TEXT_VALUE(ContentsVersion, contentsVersion, 64)

#undef CONTSRV_TEXT_VALUE

namespace {

// A byte leaf's value: ContRes_ModelError without a model or when the leaf
// cannot be read (out unchanged).
template <class Leaf>
std::uint32_t readValue(ContentsServiceModel* model, Leaf ContentsServiceModel::*leaf, std::uint8_t& out)
{
    if (model == nullptr)
        return ContRes_ModelError;
    unsigned char value = 0;
    if ((model->*leaf).get(value, false) != ModelSrv::ModelRes_Success)
        return ContRes_ModelError;
    out = value;
    return ContRes_Success;
}

// Sets a leaf of the model; ContRes_ModelError without one.
template <class Leaf, class T>
std::uint32_t writeValue(ContentsServiceModel* model, Leaf ContentsServiceModel::*leaf, T value)
{
    if (model == nullptr)
        return ContRes_ModelError;
    (model->*leaf).set(value, false);
    return ContRes_Success;
}

} // namespace

std::uint32_t Interface::getIdentifyVersion(std::uint8_t& out)
{
    return readValue(model, &ContentsServiceModel::identifyVersion, out);
}

std::uint32_t Interface::setIdentifyVersion(std::uint8_t value)
{
    return writeValue(model, &ContentsServiceModel::identifyVersion, value);
}

std::uint32_t Interface::setMessageId(std::uint16_t value)
{
    return writeValue(model, &ContentsServiceModel::messageId, value);
}

std::uint32_t Interface::getClavierType(std::uint8_t& out)
{
    return readValue(model, &ContentsServiceModel::clavierType, out);
}

std::uint32_t Interface::setClavierType(std::uint8_t value)
{
    return writeValue(model, &ContentsServiceModel::clavierType, value);
}

std::uint32_t Interface::clearFavoriteEditFlag()
{
    if (model == nullptr)
        return ContRes_ModelError;
    const unsigned char zero = 0;
    model->favoriteEditFlag.set(&zero, 0, false);
    model->favoriteEditFlag.set(&zero, 1, false);
    return ContRes_Success;
}

std::uint32_t Interface::overwriteFavoriteEditFlag(std::uint32_t type)
{
    if (model == nullptr)
        return ContRes_ModelError;
    const unsigned char one = 1;
    if (type == ContType_Voice)
        model->favoriteEditFlag.set(&one, 0, true);
    else if (type == ContType_Performance)
        model->favoriteEditFlag.set(&one, 1, true);
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// Text lists

void Interface::encodeStringList(EvtSrv::MemoryHolder& holder, const std::vector<std::string>& list)
{
    Request::encode(holder, Request::TextList{list});
}

std::uint32_t Interface::decodeStringList(EvtSrv::MemoryHolder& holder, std::vector<std::string>& list)
{
    Request::TextList texts;
    const std::uint32_t result = Request::decode(holder, texts);
    if (result == ContRes_Success)
        list.insert(list.end(), texts.texts.begin(), texts.texts.end());
    return result;
}

} // namespace ContSrv
