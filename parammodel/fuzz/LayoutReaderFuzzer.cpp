// Reads arbitrary bytes as a multi, voice, master or remote layout into a
// temporary set, as multi data into the models a multi job reflects into,
// as master, remote or system data into the live models through their jobs,
// searches them as multi and voice data, and recalls them as a part's voice
// and as the metronome voice.
//
// Checked: a reader answers success or Result_OpenContentsError, never
// changes the used size nor reads past it; a search answers with the
// position inside the data.

#include "content/Data.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/MasterJobs.h"
#include "parammodel/jobs/MultiJobs.h"
#include "parammodel/jobs/RemoteSystemJobs.h"
#include "parammodel/jobs/VoiceJobs.h"
#include "parammodel/jobs/tests/ToolBench.h"
#include "tests/support/FuzzRequire.h"

#include <algorithm>
#include <cstdint>
#include <memory>

using FuzzSupport::require;

namespace {

struct Target {
    JobTest::ToolBench bench;
    CMA::TemporaryCoreModel* set = bench.tools.createTemporaryModel();
    CMA::VoiceRecallBase recall{&bench.tools, CMA::EvtTyp_ReflectOfVoice};
    CMA::MultiRecallBase multiReader{&bench.tools, CMA::EvtTyp_ReflectOfMulti};
    CMA::MasterReflect master{&bench.tools};
    CMA::RemoteReflect remote{&bench.tools};
    CMA::SystemReflect system{&bench.tools};
};

Target& target()
{
    static Target* instance = new Target; // kept for the whole run
    return *instance;
}

// Kinds from 0x80 on read into the live models through the jobs; below,
// into the temporary set (bits 2 and up: the voice part).
std::uint32_t readLayout(Target& t, std::uint8_t kind, ContSrv::Data& data)
{
    CMA::JobTools& tools = t.bench.tools;
    std::uint32_t parts = 0;
    if (kind >= 0x80) {
        switch ((kind - 0x80) % 3) {
        case 0:
            return t.master.deserializeMasterData(&data);
        case 1:
            return t.remote.deserializeRemoteData(&data);
        default:
            return t.system.deserializeSystemData(&data);
        }
    }
    switch (kind % 4) {
    case 0:
        return tools.deserializeMultiDataToTemporaryModel(t.set, &data, parts);
    case 1:
        return tools.deserializeVoiceDataToTemporaryModel(t.set, &data, static_cast<std::uint16_t>((kind >> 2) % 17));
    case 2:
        return tools.deserializeMasterDataToTemporaryModel(t.set, &data);
    default:
        return tools.deserializeRemoteDataToTemporaryModel(t.set, &data);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 2)
        return 0;
    Target& t = target();
    const std::uint8_t kind = bytes[0];
    const std::uint8_t search = bytes[1];
    ContSrv::Data data(ContSrv::OpenMode_Read, size - 2);
    std::copy_n(bytes + 2, size - 2, data.getData());

    const std::uint32_t result = readLayout(t, kind, data);
    require(result == CMA::JOB::Result_Success || result == CMA::JOB::Result_OpenContentsError, "reader result");
    require(data.getSize() == size - 2, "used size unchanged");
    require(data.tell() >= 0 && static_cast<std::uint64_t>(data.tell()) <= data.getSize(), "position inside");

    data.rewind();
    std::uint32_t parts = 0;
    const std::uint32_t multi = t.multiReader.deserializeMultiData(&data, parts);
    require(multi == CMA::JOB::Result_Success || multi == CMA::JOB::Result_OpenContentsError, "multi reader result");
    require(data.getSize() == size - 2, "used size unchanged by the multi reader");
    require(data.tell() >= 0 && static_cast<std::uint64_t>(data.tell()) <= data.getSize(), "multi position inside");
    data.rewind();
    // The same bytes as a stored voice of a part and as a click voice.
    for (const std::uint16_t part : {static_cast<std::uint16_t>(kind % 16), std::uint16_t{16}}) {
        data.rewind();
        const std::uint32_t recalled =
            part < 16 ? t.recall.recallVoiceData(&data, part) : t.recall.recallMetronomeData(&data, part);
        require(recalled == CMA::JOB::Result_Success || recalled == CMA::JOB::Result_OpenContentsError,
                "recall result");
        require(data.getSize() == size - 2, "recall leaves the size");
        require(data.tell() >= 0 && static_cast<std::uint64_t>(data.tell()) <= data.getSize(), "recall inside");
    }

    const auto position = static_cast<CMA::JobTools::SearchPos>(search % 12);
    const std::uint16_t index = static_cast<std::uint16_t>(search >> 4);
    for (bool multi : {true, false}) {
        const bool found = multi ? t.bench.tools.multiSearchHead(&data, position, index)
                                 : t.bench.tools.voiceSearchHead(&data, position, index);
        require(static_cast<std::uint64_t>(data.tell()) <= data.getSize(), "search inside");
        if (found)
            require(!data.hasReadError(), "found without error");
    }
    return 0;
}
