// The toolbox's contents: data and waveform files, content numbers, names
// with their categories and the mixing voices, all through the engine's
// content work.

#include "parammodel/jobs/JobTools.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/File.h"
#include "content/Work.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/MultiParameterTables.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/LeafText.h"
#include "parammodel/messaging/tools/SendMessageTools.h"

#include <algorithm>
#include <iterator>

namespace CMA {

namespace {

// Arpeggio numbers above this one are user arpeggios.
constexpr std::uint32_t lastPresetArpeggio = 8191;
// Stays one above lastPresetArpeggio, so that subtracting it starts the user numbers at 0.
constexpr std::uint32_t firstUserArpeggio = 8192;
// The performance banks begin at LSB 64 of MSB 63.
constexpr std::uint8_t performanceBankMsb = 0x3F;
constexpr std::uint8_t firstPerformanceBankLsb = 0x40;
// Programs per bank in the performance numbering: each step of the LSB moves the content number on
// by this much.
constexpr std::uint32_t performanceBankSize = 128;
// The remote content name: 13 characters of the template, 12 of the VSTi.
constexpr std::size_t remoteTemplateChars = 13;
constexpr std::size_t remoteVstiChars = 12;
// "Voice Category (Main)" and "(Sub)"; the multi's categories.
constexpr std::uint16_t categoryMain = 0;
constexpr std::uint16_t categorySub = 1;
// Fills the last two category arguments of addCategoryString, since the setters here pass on a
// main and a sub category and nothing more.
constexpr std::uint32_t noCategory = 0xFFFFFFFF;

// An empty content counts as a success for the name getters, so their result does not tell a
// caller whether the slot holds anything.
std::uint32_t nameResult(std::uint32_t result)
{
    return result == ContSrv::ContRes_Success || result == ContSrv::ContRes_EmptyContent ? JOB::Result_Success
                                                                                         : JOB::Result_UnknownError;
}

// Folds each engine result other than success into one unknown error. Where the caller has to tell
// "nothing to do" or "full" apart, as with the mixing voices, the result is mapped by hand
// instead.
std::uint32_t successOrUnknown(std::uint32_t result)
{
    return result == ContSrv::ContRes_Success ? JOB::Result_Success : JOB::Result_UnknownError;
}

using detail::leafText;
using detail::readParam;

} // namespace

// ---- files

ContSrv::DataFile* JobTools::openContentDataFile(const char* path, std::uint32_t mode)
{
    if (path == nullptr)
        return nullptr;
    // A read/write file is built directly and needs no work object; the other modes go through the
    // work and give null without one. Either way the caller gives the file back through
    // closeContentDataFile.
    if (mode == ContSrv::OpenMode_ReadWrite)
        return new ContSrv::DataFile(path, mode);
    return work != nullptr ? work->openDataFile(path, mode) : nullptr;
}

ContSrv::DataFile* JobTools::openContentDataFile(std::uint32_t type, std::uint32_t number, std::uint32_t mode)
{
    std::string path;
    // The work turns type and number into a path, so this overload needs it even for read/write,
    // where the path overload does not.
    if (work == nullptr || work->getDataFilePath(type, number, path) != ContSrv::ContRes_Success)
        return nullptr;
    return openContentDataFile(path.c_str(), mode);
}

ContSrv::Data* JobTools::catchContentData(ContSrv::DataFile* file)
{
    // The data belongs to this file: hand the same file to releaseContentData to give it back.
    return file != nullptr ? file->openData() : nullptr;
}

std::uint32_t JobTools::releaseContentData(ContSrv::DataFile* file, ContSrv::Data* data)
{
    // Unlike closing, releasing without a file is an error, because the file itself does the
    // release.
    if (file == nullptr)
        return JOB::Result_UnknownError;
    return successOrUnknown(file->closeData(data));
}

std::uint32_t JobTools::closeContentDataFile(ContSrv::DataFile* file)
{
    // Null counts as already closed, so a caller may close after a failed open without testing
    // first.
    if (file == nullptr)
        return JOB::Result_Success;
    // With no work to take the file back, it is deleted here. The result is an error although the
    // object is gone, so the caller must not use the pointer or close it again.
    if (work == nullptr) {
        delete file;
        return JOB::Result_UnknownError;
    }
    return successOrUnknown(work->closeDataFile(file, ContSrv::ContType_Void));
}

ContSrv::WaveformFile* JobTools::openWaveformDataFile(std::uint32_t number, std::uint32_t mode)
{
    return work != nullptr ? work->openWaveformFile(number, mode) : nullptr;
}

std::uint32_t JobTools::closeWaveformDataFile(ContSrv::WaveformFile* file)
{
    if (file == nullptr)
        return JOB::Result_Success;
    // Same rule as for data files: the file is deleted here and the error does not mean that it is
    // still open.
    if (work == nullptr) {
        delete file;
        return JOB::Result_UnknownError;
    }
    return successOrUnknown(work->closeWaveformFile(file));
}

ContSrv::WaveformData* JobTools::catchWaveformData(ContSrv::WaveformFile* file)
{
    return file != nullptr ? file->openWaveformData() : nullptr;
}

std::uint32_t JobTools::releaseWaveformData(ContSrv::WaveformFile* file, ContSrv::WaveformData* data)
{
    if (file == nullptr)
        return JOB::Result_UnknownError;
    return successOrUnknown(file->closeWaveformData(data));
}

// ---- numbers

std::uint32_t JobTools::getVoiceContentNumber(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program)
{
    // One byte per field, so the parts cannot overlap: MSB 0x3F, LSB 0x08 and program 5 give
    // 0x3F0805.
    return (std::uint32_t{msb} << 16) | (std::uint32_t{lsb} << 8) | program;
}

std::uint32_t JobTools::getVoiceContentNumber(std::uint16_t bank, std::uint8_t program)
{
    // The bank is an index into voiceBankSelTable, not a bank select value; an index past the
    // table gives the void number.
    if (bank >= std::size(voiceBankSelTable))
        return ContSrv::ContentNumber_Void;
    return getVoiceContentNumber(voiceBankSelTable[bank].msb, voiceBankSelTable[bank].lsb, program);
}

std::uint32_t JobTools::getPerfContentNumber(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program)
{
    // The accepted LSBs start at 0x40 and run for as many banks as multiBankSelTable has entries.
    // Anything outside gives the temporary number, where the voice lookup gives the void one.
    if (msb != performanceBankMsb || lsb < firstPerformanceBankLsb ||
        lsb >= firstPerformanceBankLsb + std::size(multiBankSelTable))
        return ContSrv::ContentNumber_Temporary;
    // The check above keeps the difference from going negative. LSB 0x42 with program 10 gives 2 *
    // 128 + 10 = 266. The program has to be 0 to 127 for the number to stay within its bank.
    return (lsb - firstPerformanceBankLsb) * performanceBankSize + program;
}

std::uint32_t JobTools::getPerfContentNumber(std::uint16_t bank, std::uint8_t program)
{
    if (bank >= std::size(multiBankSelTable))
        return ContSrv::ContentNumber_Temporary;
    // The table's values still pass the range check of the other overload, so an entry with
    // another MSB also gives the temporary number.
    return getPerfContentNumber(multiBankSelTable[bank].msb, multiBankSelTable[bank].lsb, program);
}

std::uint32_t JobTools::correctUserWaveformContentNumber(std::uint32_t number, bool)
{
    // The number comes back as it is, whatever the flag says.
    return number;
}

// ---- names

std::uint32_t JobTools::getVoiceContentName(std::uint32_t number, std::string& name)
{
    if (work == nullptr)
        return JOB::Result_UnknownError;
    return nameResult(work->getContentName(ContSrv::ContType_Voice, number, name));
}

std::uint32_t JobTools::getWaveformContentName(std::uint32_t number, std::uint8_t user, std::string& name)
{
    // The flag is strictly 0 for preset or 1 for user. It is tested before the work, so a bad flag
    // gives the argument error even when there is no work.
    if (user > 1)
        return JOB::Result_ArgumentError;
    if (work == nullptr)
        return JOB::Result_UnknownError;
    // Preset and user waveforms are separate content types, each with its own numbers, so the
    // number is passed on without an offset.
    const std::uint32_t type = user == 1 ? ContSrv::ContType_Waveform : ContSrv::ContType_PresetWaveform;
    return nameResult(work->getContentName(type, number, name));
}

std::uint32_t JobTools::getArpeggioContentName(std::uint32_t number, std::uint8_t user, std::string& name)
{
    if (user > 1)
        return JOB::Result_ArgumentError;
    if (work == nullptr)
        return JOB::Result_UnknownError;
    const std::uint32_t type = user == 1 ? ContSrv::ContType_Arpeggio : ContSrv::ContType_PresetArpeggio;
    return nameResult(work->getContentName(type, number, name));
}

std::uint32_t JobTools::getArpeggioContentName(std::uint32_t number, std::string& name)
{
    // Splits one continuous range into the two types: 8191 is still preset 8191, 8192 becomes user
    // 0 and 8200 becomes user 8.
    if (number > lastPresetArpeggio)
        return getArpeggioContentName(number - firstUserArpeggio, 1, name);
    return getArpeggioContentName(number, 0, name);
}

std::uint32_t JobTools::setVoiceContentName(std::uint32_t number, std::uint16_t part, const char* name,
                                            std::uint8_t main, std::uint8_t sub, std::uint8_t, std::uint8_t)
{
    if (work == nullptr)
        return JOB::Result_UnknownError;
    std::string text;
    // A given name goes with the categories passed in, and the part is then not looked at. A null
    // name means the live voice of the part, whose own categories replace main and sub.
    if (name != nullptr) {
        text = name;
    } else {
        VoiceParameterModel* voice = getVoiceModel(part);
        if (voice == nullptr)
            return JOB::Result_ArgumentError;
        text = leafText(voice->common.name);
        main = readParam(voice->common.param8, categoryMain);
        sub = readParam(voice->common.param8, categorySub);
    }
    // Works on text in place, so it has to follow the choice of the name and come before the text
    // is handed to the engine.
    ContSrv::Work::addCategoryString(text, main, sub, noCategory, noCategory);
    return successOrUnknown(work->setContentName(ContSrv::ContType_Voice, number, text.c_str(), true));
}

std::uint32_t JobTools::setPerformanceContentName(std::uint32_t number, const char* name, std::uint8_t main,
                                                  std::uint8_t sub)
{
    if (work == nullptr)
        return JOB::Result_UnknownError;
    std::string text;
    // As for voices, a null name takes both the name and the categories from the live model and
    // ignores the main and sub passed in.
    if (name != nullptr) {
        text = name;
    } else {
        MultiParameterModel* multi = getMultiModel();
        text = leafText(multi->common.name);
        main = readParam(multi->common.param8, categoryMain);
        sub = readParam(multi->common.param8, categorySub);
    }
    ContSrv::Work::addCategoryString(text, main, sub, noCategory, noCategory);
    return successOrUnknown(work->setContentName(ContSrv::ContType_Performance, number, text.c_str(), true));
}

std::uint32_t JobTools::setTemplateName(std::uint32_t number, const char* name)
{
    if (work == nullptr)
        return JOB::Result_UnknownError;
    // Template names are stored bare, without the category string that voice and performance names
    // get. A null name takes the live multi's.
    const std::string text = name != nullptr ? std::string(name) : leafText(getMultiModel()->common.name);
    return successOrUnknown(work->setContentName(ContSrv::ContType_Template, number, text.c_str(), true));
}

std::uint32_t JobTools::setMasterContentName(std::uint32_t number, const char* name)
{
    if (work == nullptr)
        return JOB::Result_UnknownError;
    const std::string text = name != nullptr ? std::string(name) : leafText(getMasterModel()->common.name);
    return successOrUnknown(work->setContentName(ContSrv::ContType_Master, number, text.c_str(), true));
}

std::uint32_t JobTools::setRemoteContentName(std::uint32_t number, const char* templateName, const char* vstiName)
{
    if (work == nullptr)
        return JOB::Result_UnknownError;
    RemoteParameterModel* remote = getRemoteModel();
    // The two halves fall back separately: a given template name can be joined with the live
    // model's VSTi name, or the other way round.
    const std::string first =
        templateName != nullptr ? std::string(templateName) : leafText(remote->common.templateName);
    const std::string second = vstiName != nullptr ? std::string(vstiName) : leafText(remote->common.vstiName);
    // Each half padded with blanks to its width; a zero byte is a blank.
    std::string text(remoteTemplateChars + remoteVstiChars, ' ');
    // Longer names are cut and shorter ones leave the blanks standing, so the text is always 25
    // characters: a 4 character template name is followed by 9 blanks, and the VSTi name starts at
    // index 13.
    std::copy_n(first.begin(), std::min(first.size(), remoteTemplateChars), text.begin());
    std::copy_n(second.begin(), std::min(second.size(), remoteVstiChars), text.begin() + remoteTemplateChars);
    // The text is passed on as a C string, so a zero byte left in the first half would end it
    // there and lose the VSTi half.
    std::replace(text.begin(), text.end(), '\0', ' ');
    return successOrUnknown(work->setContentName(ContSrv::ContType_Remote, number, text.c_str(), true));
}

// ---- mixing voices

std::uint32_t JobTools::copyMixingVoice(std::uint32_t sourceType, std::uint32_t source, std::uint32_t sourceVoice,
                                        std::uint32_t destinationType, std::uint32_t destination,
                                        std::uint32_t destinationVoice)
{
    if (work == nullptr)
        return JOB::Result_MixingVoiceContentsError;
    const std::uint32_t result =
        work->copyMixingVoice(sourceType, source, sourceVoice, destinationType, destination, destinationVoice);
    if (result == ContSrv::ContRes_Success)
        return JOB::Result_Success;
    // Kept apart from success, so that a caller can tell that nothing was copied.
    if (result == ContSrv::ContRes_DoNothing)
        return JOB::Result_DoNothing;
    // A full store is announced here each time, while checkMixingVoiceStoreSpace leaves the
    // message to its argument.
    if (result == ContSrv::ContRes_MixingVoiceFull) {
        messageTools->sendBdaMessage();
        return JOB::Result_MixingVoiceFullError;
    }
    return JOB::Result_MixingVoiceContentsError;
}

std::uint32_t JobTools::copyMixingVoiceAll(std::uint32_t sourceType, std::uint32_t source,
                                           std::uint32_t destinationType, std::uint32_t destination)
{
    // The "all" number in both voice places turns the single copy into one of the whole set, with
    // the same results and the same message when full.
    return copyMixingVoice(sourceType, source, ContSrv::ContentNumber_All, destinationType, destination,
                           ContSrv::ContentNumber_All);
}

std::uint32_t JobTools::removeMixingVoice(std::uint32_t type, std::uint32_t number, std::uint32_t voice)
{
    if (work == nullptr)
        return JOB::Result_MixingVoiceContentsError;
    const std::uint32_t result = work->removeMixingVoice(type, number, voice);
    if (result == ContSrv::ContRes_Success)
        return JOB::Result_Success;
    if (result == ContSrv::ContRes_DoNothing)
        return JOB::Result_DoNothing;
    return JOB::Result_MixingVoiceContentsError;
}

std::uint32_t JobTools::checkMixingVoiceStoreSpace(bool showMessage)
{
    std::uint64_t used = 0;
    std::uint64_t capacity = 0;
    // The sum is taken over all templates together, not for a single one.
    if (work == nullptr || work->getMixingVoiceSum(ContSrv::ContType_Template, ContSrv::ContentNumber_All, used,
                                                   capacity) != ContSrv::ContRes_Success)
        return JOB::Result_MixingVoiceContentsError;
    // There has to be room for at least one more: with a capacity of 256, 255 used passes and 256
    // is full. A capacity of 0 is full as well.
    if (used < capacity)
        return JOB::Result_Success;
    if (showMessage)
        messageTools->sendBdaMessage();
    return JOB::Result_MixingVoiceFullError;
}

std::uint32_t JobTools::checkPresenceOfMixVoiceContent(std::uint32_t number)
{
    ContSrv::_ContentInfo info;
    // Presence is judged by the result alone; the information read is dropped.
    if (work == nullptr ||
        work->getContentInformation(ContSrv::ContType_Voice, number, info) != ContSrv::ContRes_Success)
        return JOB::Result_MixingVoiceContentsError;
    return JOB::Result_Success;
}

std::uint32_t JobTools::setCurrentMultiNumber(std::uint32_t number)
{
    // Without a work there is nothing to set, and that still counts as success.
    if (work != nullptr)
        work->setCurrentMultiNumber(ContSrv::ContType_Template, number);
    return JOB::Result_Success;
}

std::uint32_t JobTools::checkCopyVoiceInMultiStore()
{
    if (work != nullptr)
        work->checkCopyVoiceInMultiStore();
    return JOB::Result_Success;
}

std::uint32_t JobTools::getLastSampleVoiceNumber(std::uint32_t& number)
{
    // Set first, so that the caller reads a defined number when there is no work, and so that a
    // successful call that found no voice can be recognised by the void number below.
    number = ContSrv::ContentNumber_Void;
    if (work == nullptr || work->getLastSampleVoice(number) != ContSrv::ContRes_Success ||
        number == ContSrv::ContentNumber_Void)
        return JOB::Result_UnknownError;
    return JOB::Result_Success;
}

std::uint32_t JobTools::setRelatedWaveformFile(std::uint32_t number, const std::vector<std::uint32_t>& waveforms)
{
    if (work == nullptr)
        return JOB::Result_UnknownError;
    return successOrUnknown(work->setRelatedWaveformFiles(number, waveforms, true));
}

} // namespace CMA
