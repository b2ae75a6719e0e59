/*
 * Registers and removes waveform entries and moves sample data between wave files and a waveform's
 * key banks. Loading finds or creates the waveform, has waveSaveLoader transfer the samples, then
 * inserts a key bank built from the wave file's settings. Saving runs the other way: the key bank
 * supplies the wave ids and settings, then waveSaveLoader writes the file. Two further methods
 * flatten the key banks' wave references into a list and put such a list back, so they depend on
 * the same entry order.
 */
#include "content/File.h"
#include "content/GenericWaveFile.h"
#include "content/Utility.h"
#include "station/StationServer.h"
#include "station/WaveSaveLoader.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace ContSrv {

namespace {

using K = WaveformData::Keybank;

// The file name after its last "/".
std::string baseName(const char* path)
{
    // A null path is treated as empty text, because constructing std::string from a null pointer
    // is undefined.
    const std::string text = path != nullptr ? path : "";
    const std::size_t slash = text.rfind('/');
    // "kits/kick.wav" gives "kick.wav", text without a slash comes back whole, and text ending in
    // a slash gives an empty name.
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

} // namespace

// Returns ContentNumber_Void when the name is null or the entry is not accepted; the configuration
// is rewritten only once the entry is in place.
std::uint32_t StationServer::createWaveform(std::uint32_t number, const char* name)
{
    if (name == nullptr)
        return ContentNumber_Void;
    ProjectFile::EntryElement entry;
    entry.name = name;
    // One byte outside ASCII drops the whole name, not just that character. The cast matters where
    // char is signed: byte 0xC3 would be -61 there and never reach 0x80.
    if (std::any_of(entry.name.begin(), entry.name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        entry.name.clear();
    entry.number = number;
    entry.favorite = 0;
    if (setEntryInformation(ContType_Waveform, entry) != ContRes_Success)
        return ContentNumber_Void;
    overwriteConfiguration(ContType_Waveform, false);
    return entry.number;
}

std::uint32_t StationServer::removeWaveform(std::uint32_t number)
{
    // Removal works on content ids, so the waveform number is translated first. A failed removal
    // leaves the configuration unwritten.
    const std::uint32_t result = removeContent(ContType_Waveform, getContentId(ContType_Waveform, number), true);
    if (result == ContRes_Success)
        overwriteConfiguration(ContType_Waveform, false);
    return result;
}

std::uint32_t StationServer::createKeybankFromWaveFile(const GenericWaveFile& file, std::uint32_t leftWaveId,
                                                       std::uint32_t rightWaveId, WaveformData& waveform,
                                                       std::uint32_t key)
{
    K keybank;
    // ContentNumber_All spreads the sample over notes 0 to 127 around the file's own center note.
    // A single key ignores that center note: key 60 sets low, high and center to 60, so the sample
    // plays untransposed on that key.
    if (key == ContentNumber_All) {
        keybank.setU8(K::Offset_NoteLow, 0);
        keybank.setU8(K::Offset_NoteHigh, 127);
        keybank.setU8(K::Offset_CenterNote, file.getCenterNote());
    } else {
        const auto note = static_cast<std::uint8_t>(key);
        keybank.setU8(K::Offset_NoteLow, note);
        keybank.setU8(K::Offset_NoteHigh, note);
        keybank.setU8(K::Offset_CenterNote, note);
    }
    keybank.setU8(K::Offset_VelocityLow, file.getVelocityLow());
    keybank.setU8(K::Offset_VelocityHigh, file.getVelocityHigh());
    keybank.setU8(K::Offset_Volume, file.getVolume());
    keybank.setU8(K::Offset_Pan, file.getPan());
    keybank.setU8(K::Offset_CoarseTune, file.getCoarseTune());
    keybank.setU8(K::Offset_FineTune, file.getFineTune());
    // The channel count decides later whether the right wave counts: getWaveInfoFromKeybank and
    // setWaveInfoToKeybank use the right-hand fields only when this byte is 2.
    keybank.setU8(K::Offset_Channels, static_cast<std::uint8_t>(file.getSampleBlockCount()));
    keybank.setU8(K::Offset_LoopType, static_cast<std::uint8_t>(file.getLoopType()));
    keybank.setU32(K::Offset_SampleRate, file.getSampleRate());
    keybank.setU32(K::Offset_LoopStart, file.getLoopStartPoint());
    keybank.setU32(K::Offset_LoopEnd, file.getLoopEndPoint());
    keybank.setU32(K::Offset_SampleLength, file.getSampleLength());
    // Address and id are stored as a pair for each side. Code that changes one must change the
    // other too, as setWaveInfoToKeybank does.
    keybank.setU32(K::Offset_WaveAddressLeft, getWaveAddress(leftWaveId));
    keybank.setU32(K::Offset_WaveAddressRight, getWaveAddress(rightWaveId));
    keybank.setU32(K::Offset_WaveIdLeft, leftWaveId);
    keybank.setU32(K::Offset_WaveIdRight, rightWaveId);
    return waveform.insertKeybank(keybank, 0);
}

std::uint32_t StationServer::getWaveFileInfoFromKeybank(WaveformData& waveform, std::uint32_t keybankIndex,
                                                        GenericWaveFile& file, std::uint32_t& leftWaveId,
                                                        std::uint32_t& rightWaveId)
{
    // The check is made on the full 32-bit index, before the cast below narrows it; index 65536
    // would otherwise become 0 and read the first key bank.
    if (keybankIndex >= waveform.getKeybankSum())
        return ContRes_EmptyContent;
    K keybank;
    const std::uint32_t result = waveform.getKeybank(keybank, static_cast<std::uint16_t>(keybankIndex));
    if (result != ContRes_Success)
        return result;
    // The ids and the file are written only from here on, so a failed call leaves the caller's
    // values as they were.
    leftWaveId = keybank.getU32(K::Offset_WaveIdLeft);
    rightWaveId = keybank.getU32(K::Offset_WaveIdRight);
    file.setNoteLow(keybank.getU8(K::Offset_NoteLow));
    file.setNoteHigh(keybank.getU8(K::Offset_NoteHigh));
    file.setVelocityLow(keybank.getU8(K::Offset_VelocityLow));
    file.setVelocityHigh(keybank.getU8(K::Offset_VelocityHigh));
    file.setVolume(keybank.getU8(K::Offset_Volume));
    file.setPan(keybank.getU8(K::Offset_Pan));
    file.setCenterNote(keybank.getU8(K::Offset_CenterNote));
    file.setCoarseTune(keybank.getU8(K::Offset_CoarseTune));
    file.setFineTune(keybank.getU8(K::Offset_FineTune));
    file.setSampleBlockCount(keybank.getU8(K::Offset_Channels));
    // createKeybankFromWaveFile stores no bit depth in the key bank, so the depth is a constant
    // here.
    file.setBitsPerSample(16);
    file.setSampleRate(keybank.getU32(K::Offset_SampleRate));
    file.setLoopType(static_cast<GenericWaveFile::LoopType>(keybank.getU8(K::Offset_LoopType)));
    file.setLoopStartPoint(keybank.getU32(K::Offset_LoopStart));
    file.setLoopEndPoint(keybank.getU32(K::Offset_LoopEnd));
    file.setSampleLength(keybank.getU32(K::Offset_SampleLength));
    return ContRes_Success;
}

// Lists the waves in key bank order, one entry for each key bank and a second one, the right side,
// straight after it when the channel count is 2. Channel counts 1, 2, 1 give four entries: left,
// left, right, left. A waveform without key banks gives an empty list and success; on an error the
// list keeps the entries gathered so far.
std::uint32_t StationServer::getWaveInfoFromKeybank(WaveformData& waveform,
                                                    std::vector<ProjectFile::_WaveInfo>& waveInfos)
{
    waveInfos.clear();
    std::uint32_t result = ContRes_Success;
    for (std::uint16_t i = 0; i < waveform.getKeybankSum(); ++i) {
        K keybank;
        if ((result = waveform.getKeybank(keybank, i)) != ContRes_Success)
            return result;
        const std::uint32_t left = keybank.getU32(K::Offset_WaveIdLeft);
        waveInfos.push_back({getWaveSize(left), left, getWaveAddress(left)});
        if (keybank.getU8(K::Offset_Channels) == 2) {
            const std::uint32_t right = keybank.getU32(K::Offset_WaveIdRight);
            waveInfos.push_back({getWaveSize(right), right, getWaveAddress(right)});
        }
    }
    return result;
}

// Takes the list in the order getWaveInfoFromKeybank builds it, with next running ahead of i by
// one for each stereo key bank passed. For channel counts 1, 2, 1, entry 0 goes to the first key
// bank, 1 and 2 to the second, 3 to the third. Key banks before a failing one have already been
// changed.
std::uint32_t StationServer::setWaveInfoToKeybank(WaveformData& waveform,
                                                  const std::vector<ProjectFile::_WaveInfo>& waveInfos)
{
    std::size_t next = 0;
    const std::uint16_t sum = waveform.getKeybankSum();
    for (std::uint16_t i = 0; i < sum && next < waveInfos.size(); ++i) {
        K keybank;
        std::uint32_t result = waveform.getKeybank(keybank, i);
        if (result != ContRes_Success)
            return result;
        const ProjectFile::_WaveInfo& left = waveInfos[next++];
        keybank.setU32(K::Offset_WaveAddressLeft, left.waveAddress);
        keybank.setU32(K::Offset_WaveIdLeft, left.waveId);
        if (keybank.getU8(K::Offset_Channels) == 2) {
            // A list that ends after a stereo key bank's left entry.
            if (next >= waveInfos.size())
                return ContRes_BadFileFormat;
            const ProjectFile::_WaveInfo& right = waveInfos[next++];
            keybank.setU32(K::Offset_WaveAddressRight, right.waveAddress);
            keybank.setU32(K::Offset_WaveIdRight, right.waveId);
        }
        // The key bank is a local copy, so the new addresses and ids reach the waveform only
        // through this call.
        if ((result = waveform.setKeybank(keybank, i)) != ContRes_Success)
            return result;
    }
    // Entries left over mean the list does not fit the waveform. A list that ends earlier, on a
    // key bank boundary, is accepted and the remaining key banks keep their values.
    return next < waveInfos.size() ? ContRes_BadFileFormat : ContRes_Success;
}

// Cancelling is not an error: the method can return ContRes_Success without having added a key
// bank, and only the final progress value tells the two apart.
std::uint32_t StationServer::loadWaveImage(std::uint32_t portIndex, GenericWaveFile& file, std::uint32_t waveIdLeft,
                                           std::uint32_t waveIdRight, std::uint32_t waveformNumber, std::uint32_t key,
                                           std::uint32_t)
{
    const std::uint32_t projectId = file.getProjectId();
    std::string path;
    // Any failure to get a file name leads to creating the waveform. The created flag records
    // this, so that a later failure undoes only what this call added.
    std::uint32_t result = getWaveformFileName(waveformNumber, path);
    bool created = false;
    if (result != ContRes_Success) {
        const std::uint32_t number = createWaveform(waveformNumber, baseName(file.getFilename()).c_str());
        result = number == ContentNumber_Void ? ContRes_WaveformFull : getWaveformFileName(number, path);
        created = number != ContentNumber_Void;
    }
    bool cancelled = false;
    // Stays void unless the key bank was inserted, so the closing progress message names a
    // waveform only after a full load.
    std::uint32_t loaded = ContentNumber_Void;
    if (result != ContRes_Success) {
        sendLoadProgress(portIndex, projectId, ProgressValue_ErrorEnd, result, ContentNumber_Void, true);
    } else {
        WaveformFile waveformFile(path.c_str(), OpenMode_ReadWrite);
        std::unique_ptr<WaveformData> data(waveformFile.getResult() == ContRes_Success ? waveformFile.openWaveformData()
                                                                                       : nullptr);
        // Null covers both a file that did not open and one whose waveform data could not be read.
        if (!data) {
            result = ContRes_OpenError;
        } else if (data->getFreeKeybankSum() == 0) {
            // No sample data moves when the key bank has no room.
            result = ContRes_KeybankFull;
        } else if (!waveSaveLoader) {
            result = ContRes_DoNothing;
        } else {
            result = waveSaveLoader->load(portIndex, file, waveIdLeft, waveIdRight, 950);
            cancelled = waveSaveLoader->wasCancelled();
            // The loader may report success for a cancelled transfer, so both are checked before a
            // key bank refers to the waves.
            if (result == ContRes_Success && !cancelled) {
                result = createKeybankFromWaveFile(file, waveIdLeft, waveIdRight, *data, key);
                if (result == ContRes_Success)
                    loaded = waveformNumber;
            }
        }
        if (data) {
            // The data is closed on every path that opened it, with release() ending the
            // unique_ptr's ownership. The close result counts only if nothing went wrong before,
            // which keeps the first error.
            const std::uint32_t closed = waveformFile.closeWaveformData(data.release());
            if (result == ContRes_Success && !cancelled)
                result = closed;
        }
        if (result != ContRes_Success)
            sendLoadProgress(portIndex, projectId, ProgressValue_ErrorEnd, result, ContentNumber_Void, true);
        else if (cancelled)
            sendLoadProgress(portIndex, projectId, ProgressValue_CancelEnd, result, ContentNumber_Void, true);
        else
            sendLoadProgress(portIndex, projectId, ProgressValue_End, result, loaded, true);
    }
    // This runs after the block above, so the WaveformFile object is already destroyed when its
    // file is deleted. The path can be empty if the name lookup failed after creation.
    if (created && (result != ContRes_Success || cancelled)) {
        if (!path.empty())
            Utility::remove(path.c_str());
        removeWaveform(waveformNumber);
    }
    return result;
}

std::uint32_t StationServer::saveWaveImage(std::uint32_t portIndex, GenericWaveFile& file, std::uint32_t waveformNumber,
                                           std::uint32_t keybankIndex, std::uint32_t& progress)
{
    std::string path;
    std::uint32_t result = getWaveformFileName(waveformNumber, path);
    if (result != ContRes_Success) {
        progress = ProgressValue_ErrorEnd;
        return result;
    }
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    {
        // The inner scope ends the use of the waveform file before the transfer starts; the save
        // needs only the ids and the settings copied into file.
        WaveformFile waveformFile(path.c_str(), OpenMode_Read);
        std::unique_ptr<WaveformData> data(waveformFile.getResult() == ContRes_Success ? waveformFile.openWaveformData()
                                                                                       : nullptr);
        if (!data) {
            result = ContRes_OpenError;
        } else {
            result = getWaveFileInfoFromKeybank(*data, keybankIndex, file, left, right);
            waveformFile.closeWaveformData(data.release());
        }
    }
    bool cancelled = false;
    if (result == ContRes_Success) {
        result = waveSaveLoader ? waveSaveLoader->save(portIndex, left, right, file, 900) : ContRes_DoNothing;
        cancelled = waveSaveLoader && waveSaveLoader->wasCancelled();
    }
    // An error outranks a cancel, so ProgressValue_CancelEnd appears only together with
    // ContRes_Success.
    progress = result != ContRes_Success ? ProgressValue_ErrorEnd
               : cancelled               ? ProgressValue_CancelEnd
                                         : ProgressValue_End;
    sendSaveProgress(portIndex, file.getProjectId(), progress, result, true);
    return result;
}

} // namespace ContSrv
