/*
 * Moves node records and count items between model nodes and content data, and owns the compare
 * buffers handed out to callers. Both writing entry points end in writeRecord, which differs only
 * in how much of the node's image it copies. Reading goes through applyRecord, which asks
 * takeRecord for a checked pointer into the data and only then touches the node; the waveform
 * readers add a send step. Records carry no type tag, so a reader must visit them in the order
 * they were written. Each record operation leaves its length in sizeBuffer, which applyRecord
 * reads back straight after takeRecord.
 */
#include "parammodel/jobs/JobTools.h"

#include "content/Data.h"
#include "modeltree/ModelNode.h"
#include "modeltree/ModelPart.h"
#include "parammodel/messaging/tools/SendMessageTools.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace CMA {

namespace {

ContSrv::Data* makeCompareBuffer()
{
    // An empty write buffer; its header carries the host byte-order mark.
    return new ContSrv::Data(ContSrv::OpenMode_Write, JobTools::CompareBufferCapacity);
}

} // namespace

JobTools::JobTools(CoreModel* coreModel_, SendMessageTools* sendTools, GeneralStateManagementTool* generalState,
                   ActionStateManagementTool* actionState, GroupIdManagementTool* groupId,
                   RecevedMidiCtrlManagementTool* receivedControl, ContSrv::Work* work_,
                   EvtSrv::EventPortManager* manager)
    : coreModel(coreModel_)
    , messageTools(sendTools)
    , generalStateTool(generalState)
    , actionStateTool(actionState)
    , groupIdTool(groupId)
    , receivedControlTool(receivedControl)
    , work(work_)
    , eventPortManager(manager)
{
    // Built whole or not at all: a failing allocation frees what exists.
    std::unique_ptr<ContSrv::Data> multi(makeCompareBuffer());
    // The destructor does not run for an object whose constructor throws, so these locals own the
    // buffers until the last allocation has succeeded; the release calls below cannot throw.
    std::array<std::unique_ptr<ContSrv::Data>, CompareBufferParts> parts;
    for (auto& part : parts)
        part.reset(makeCompareBuffer());
    workData = multi.release();
    for (std::size_t i = 0; i < parts.size(); ++i)
        partData[i] = parts[i].release();
}

JobTools::~JobTools()
{
    delete workData;
    for (ContSrv::Data* part : partData)
        delete part;
}

// The buffer stays owned by this object, so callers must not delete it. Without rewind they
// continue at the position the last user left.
ContSrv::Data* JobTools::getMultiCompareBuffer(bool rewind)
{
    if (rewind)
        workData->rewind();
    return workData;
}

ContSrv::Data* JobTools::getVoiceCompareBuffer(std::uint16_t part, bool rewind)
{
    if (part >= partData.size())
        return nullptr;
    if (rewind)
        partData[part]->rewind();
    return partData[part];
}

// With copyImage false and a 40-byte image over 10 held bytes, from is 10 and the last 30 bytes
// are copied; with 100 bytes held, from is 40 and nothing is copied.
void JobTools::writeRecord(ContSrv::Data* data, ModelSrv::ModelNode& node, bool copyImage)
{
    std::uint32_t size = 0;
    void* image = node.createMemoryImage(size, nullptr, ModelSrv::ModelPartIndex_All);
    sizeBuffer = size;
    if (data->write(&sizeBuffer, 1) == 1) {
        // A placeholder keeps the bytes the buffer held before; what lies
        // beyond them takes the node's image, so that a reader finds valid
        // values there.
        const std::uint64_t start = static_cast<std::uint64_t>(data->tell());
        // Measured after the length is written and before getCurrentPointer, which may extend the
        // used size and so hide how many bytes were really there.
        const std::uint64_t held = data->getSize() > start ? data->getSize() - start : 0;
        unsigned char* target = data->getCurrentPointer(size);
        const std::uint64_t from = copyImage ? 0 : std::min<std::uint64_t>(held, size);
        if (target != nullptr && image != nullptr && size > from)
            std::memcpy(target + from, static_cast<const unsigned char*>(image) + from, size - from);
    }
    // Outside the branch, so the image is also freed when the length could not be written.
    ModelSrv::ModelPart::destroyMemoryImage(image);
}

void JobTools::writeCount(ContSrv::Data* data, std::uint32_t count)
{
    data->write(&count, 1);
}

bool JobTools::readCount(ContSrv::Data* data, std::uint32_t& count)
{
    const std::int32_t start = data->tell();
    // The size test comes first, so a tail shorter than 4 bytes is not read at all.
    if (data->getSize() - static_cast<std::uint64_t>(start) < 4 || data->read(&count, 1) != 1) {
        data->raiseReadError();
        return false;
    }
    return true;
}

void JobTools::serializeDataFromOptionalNode(ContSrv::Data* data, ModelSrv::ModelNode& node)
{
    writeRecord(data, node, true);
}

void JobTools::skipData(ContSrv::Data* data, ModelSrv::ModelNode& node)
{
    writeRecord(data, node, false);
}

// The result points into the data's own buffer: use it before that buffer changes, and do not free
// it.
const unsigned char* JobTools::takeRecord(ContSrv::Data& data, const std::uint32_t* expected)
{
    const std::int32_t start = data.tell();
    const std::uint64_t rest = data.getSize() - static_cast<std::uint64_t>(start);
    std::uint32_t length = 0;
    if (rest < 4 || data.read(&length, 1) != 1) {
        data.raiseReadError();
        return nullptr;
    }
    sizeBuffer = length;
    // rest is at least 4 here, so the subtraction cannot wrap. With rest 20, a length of 16 passes
    // and 17 is refused.
    if (length > rest - 4) {
        // The record runs past the data: leave it where it starts.
        data.seek(start, 0);
        data.raiseReadError();
        return nullptr;
    }
    // Within the used size: a write buffer does not grow here.
    const unsigned char* image = data.getCurrentPointer(length);
    // Checked only after getCurrentPointer has moved past the image, so the next record can still
    // be read after a mismatch.
    if (expected != nullptr && length != *expected) {
        data.raiseReadError();
        return nullptr;
    }
    return image;
}

bool JobTools::applyRecord(ContSrv::Data* data, ModelSrv::ModelNode& node, bool force)
{
    const std::uint32_t expected = node.getMemorySize(ModelSrv::ModelPartIndex_All);
    const unsigned char* image = takeRecord(*data, &expected);
    if (image == nullptr)
        return false;
    // takeRecord has just stored the length in sizeBuffer, and it equals expected here.
    node.setMemoryImage(image, sizeBuffer, force, ModelSrv::ModelPartIndex_All);
    return true;
}

void JobTools::deserializeDataToOptionalNode(ContSrv::Data* data, ModelSrv::ModelNode& node, bool force)
{
    applyRecord(data, node, force);
}

// Does nothing without send tools; part is narrowed to its low 8 bits.
void JobTools::flushWaveform(std::uint16_t part)
{
    if (messageTools != nullptr)
        messageTools->sendTgiBulkWaveform(static_cast<std::uint8_t>(part));
}

void JobTools::deserializeDataToWaveformKeybankNode(ContSrv::Data* data, std::uint16_t part,
                                                    WaveParameterModel::KeybankNode& node)
{
    applyRecord(data, node, true);
    flushWaveform(part);
}

void JobTools::deserializeDataToWaveformCommonNode(ContSrv::Data* data, std::uint16_t part,
                                                   WaveParameterModel::CommonNode& node)
{
    applyRecord(data, node, true);
    flushWaveform(part);
}

// With no expected size, any length that fits the data is accepted.
void JobTools::skipData(ContSrv::Data* data)
{
    takeRecord(*data, nullptr);
}

} // namespace CMA
