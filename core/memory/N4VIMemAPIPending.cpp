#include "core/memory/N4VIMemAPI.h"

// The memory's own operations whose behaviour has not joined the core yet:
// each answers its failure result (E_NOTIMPL, false, null, 0 or nothing),
// and the overridden inherited ones keep the base's behaviour. Each moves
// to the file of its aspect when its behaviour lands.

namespace {

// The status of a host-parameter operation: not published.
void notPublished(int* status)
{
    if (status != nullptr)
        *status = E_FAIL;
}

} // namespace

std::int32_t N4VIMemAPI::applyMidiPorts(bool)
{
    return E_NOTIMPL;
}

CMidiPortNameManager* N4VIMemAPI::portNameManager()
{
    return nullptr;
}

std::int32_t N4VIMemAPI::applyModePreference()
{
    return E_NOTIMPL;
}

std::uint32_t N4VIMemAPI::hostParameterNumber(std::int16_t, std::int16_t, std::int16_t, int* status)
{
    notPublished(status);
    return 0;
}

IMemAPI::TSingleBaseAddress N4VIMemAPI::addressFromHostParameterNumber(std::uint32_t, int* status)
{
    notPublished(status);
    return {-1, -1, -1};
}

int N4VIMemAPI::getHostParameterDefault(std::uint32_t, int* status)
{
    notPublished(status);
    return 0;
}

int N4VIMemAPI::getHostParameterMinimum(std::uint32_t, int* status)
{
    notPublished(status);
    return 0;
}

int N4VIMemAPI::getHostParameterMaximum(std::uint32_t, int* status)
{
    notPublished(status);
    return 0;
}

int N4VIMemAPI::getHostParameterValue(std::uint32_t, int* status)
{
    notPublished(status);
    return 0;
}

std::int32_t N4VIMemAPI::setHostParameter(std::uint32_t, int)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::getHostParameterText(std::uint32_t, QString*, int)
{
    return E_NOTIMPL;
}

int N4VIMemAPI::effectCategoryOfType(std::int16_t, std::int16_t, std::int16_t, int)
{
    return 0;
}

std::int32_t N4VIMemAPI::currentVoiceNameText(std::uint32_t, QString*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::voiceName(std::uint32_t, int, QString*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::getVoiceNames(QMap<int, QMap<int, QString>>*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::isFavoriteVoice(std::uint32_t, int, bool*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::setFavoriteVoice(std::uint32_t, int, bool)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::clearFavoriteVoices()
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::arpeggioName(int, QString*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::getArpeggioNames(QMap<int, QString>*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::waveformName(std::uint32_t, int, QString*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::getWaveformNames(QMap<int, QMap<int, QString>>*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::getContentKind24Names(QMap<int, QString>*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::getMultiData(QByteArray*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::setMultiData(const QByteArray&)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::getMultiPartData(QByteArray*, int)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::setMultiPartData(const QByteArray&, int)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::getPartVoiceSettings(QByteArray*, std::uint32_t)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::setPartVoiceSettings(const QByteArray&, std::uint32_t)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::getArpeggioData(QByteArray*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::setArpeggioData(const QByteArray&)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::getArpeggioPartData(QByteArray*, int)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::setArpeggioPartData(const QByteArray&, int)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::getArpeggioPartFlagData(QByteArray*, int)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::setArpeggioPartFlagData(const QByteArray&, int)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::getPartVoiceData(QByteArray*, int)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::setPartVoiceData(const QByteArray&, int)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::readVoice(QByteArray*, QByteArray*, int, int)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::storeVoice(const char*, QByteArray*, QByteArray*, std::uint32_t, std::uint32_t)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::captureCompareBaselines()
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::capturePartCompareBaseline(int)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::multiCompare(bool)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::voiceCompare(std::uint32_t, bool)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::dropVoiceCompare(int)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::getVoiceCompareBaseline(int, QByteArray*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::setVoiceCompareBaseline(int, const QByteArray&)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::getVoiceModeCompareMulti(QByteArray*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::setVoiceModeCompareMulti(const QByteArray&)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::getVoiceModeCompareArpeggio(QByteArray*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::setVoiceModeCompareArpeggio(const QByteArray&)
{
    return E_NOTIMPL;
}

bool N4VIMemAPI::chooseInstrumentPorts()
{
    return false;
}

std::int32_t N4VIMemAPI::listProjectEntries(QByteArray*, QStringList*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::listDocumentVoices(QString*, QMap<int, QString>*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::emitCancelCompare()
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::emitCancelLibrary()
{
    return E_NOTIMPL;
}

bool N4VIMemAPI::isVoiceMode()
{
    return false;
}

bool N4VIMemAPI::otherModeSaved()
{
    return false;
}

std::int32_t N4VIMemAPI::getOtherModeMultiData(QByteArray*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::getOtherModeArpeggioData(QByteArray*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::getOtherModePartVoiceData(QByteArray*, int)
{
    return E_NOTIMPL;
}

bool N4VIMemAPI::getDocumentData(QByteArray&)
{
    return false;
}

bool N4VIMemAPI::setDocumentData(const QByteArray&)
{
    return false;
}

void N4VIMemAPI::releaseMidiPorts()
{
}

int N4VIMemAPI::hostKind()
{
    return 2; // no host connection
}

void N4VIMemAPI::waitBulk(bool)
{
}

void N4VIMemAPI::restartHostComponent()
{
}

bool N4VIMemAPI::setEditorMode(int)
{
    return false;
}

HostPortList* N4VIMemAPI::hostAudioInputList()
{
    return nullptr;
}

HostPortList* N4VIMemAPI::sortedHostAudioInputs(HostPortList*, const HostPortList*)
{
    return nullptr;
}

std::int32_t N4VIMemAPI::proposePortPairs(HostPortList, HostPortEntry*)
{
    return E_NOTIMPL;
}

void N4VIMemAPI::setHostAudioInputs(const char* const*)
{
}

HostPortList* N4VIMemAPI::hostMidiPortList()
{
    return nullptr;
}

void N4VIMemAPI::setHostMidiPort(const char*)
{
}

void N4VIMemAPI::selectHostPart(int)
{
}

void N4VIMemAPI::rescanMidiPorts(bool)
{
}

void N4VIMemAPI::saveVstPreset(int, int)
{
}

bool N4VIMemAPI::hostAudioInputsConfigured()
{
    return false;
}

bool N4VIMemAPI::isInstrumentPortName(const char*)
{
    return false;
}

bool N4VIMemAPI::portsAssigned()
{
    return false;
}

TMemLeaf N4VIMemAPI::hostParameterLeaf(std::uint32_t)
{
    return {nullptr, -1};
}

// --- inherited operations the core overrides (the base's behaviour till then)

std::int32_t N4VIMemAPI::MAPI_loadDataStream(QDataStream* in)
{
    return ModelServiceIMemAPI::MAPI_loadDataStream(in);
}

void N4VIMemAPI::reportHostParameterChange(std::int16_t, std::int16_t, std::int16_t)
{
}
