/*
 * Connects the arpeggio model to the system-exclusive output for as long as the object lives. The
 * constructor binds four message descriptions, common and part in 8 and 16 bits, to the assistant,
 * hands each to one updater and registers the updaters on the model's blocks. The destructor takes
 * the registrations back before it frees the updaters, so the model must still exist then.
 */
#include "parammodel/messaging/updaters/ArpeggioParameterUpdater.h"

#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/messaging/messages/SysExAddressTables.h"

namespace CMA {

// Pastes one name into both identifiers, so an address table cannot be paired with the spec table
// of another block.
#define TIRN_ARP_TABLE(name) SysExTable(sysEx##name##AddrTable, sysEx##name##SpecTable)

ArpeggioParameterUpdater::ArpeggioParameterUpdater(Assistant* assistant, TGInterfaceBuffer*,
                                                   SysExMessageBuffer* sysExBuffer)
    : commonSpec8(7, TIRN_ARP_TABLE(PerfArpCommonParam8), TIRN_ARP_TABLE(MultiArpCommonParam8),
                  TIRN_ARP_TABLE(NormalVoiceArpCommonParam8), TIRN_ARP_TABLE(DrumVoiceArpCommonParam8))
    , commonSpec16(1, TIRN_ARP_TABLE(PerfArpCommonParam16), TIRN_ARP_TABLE(MultiArpCommonParam16),
                   TIRN_ARP_TABLE(NormalVoiceArpCommonParam16), TIRN_ARP_TABLE(DrumVoiceArpCommonParam16))
    , partSpec8(40, TIRN_ARP_TABLE(PerfArpPartParam8), TIRN_ARP_TABLE(MultiArpPartParam8),
                TIRN_ARP_TABLE(NormalVoiceArpPartParam8), TIRN_ARP_TABLE(DrumVoiceArpPartParam8))
    , partSpec16(6, TIRN_ARP_TABLE(PerfArpPartParam16), TIRN_ARP_TABLE(MultiArpPartParam16),
                 TIRN_ARP_TABLE(NormalVoiceArpPartParam16), TIRN_ARP_TABLE(DrumVoiceArpPartParam16))
    , model(assistant->getArpeggioModel())
{
    commonSpec8.initAssistant(assistant);
    commonSpec16.initAssistant(assistant);
    partSpec8.initAssistant(assistant);
    partSpec16.initAssistant(assistant);

    common8 = new ArpeggioUpdaterToSendMIDIMeassage<std::uint8_t>(&commonSpec8, assistant, sysExBuffer);
    common16 = new ArpeggioUpdaterToSendMIDIMeassage<std::uint16_t>(&commonSpec16, assistant, sysExBuffer);
    part8 = new ArpeggioUpdaterToSendMIDIMeassage<std::uint8_t>(&partSpec8, assistant, sysExBuffer);
    part16 = new ArpeggioUpdaterToSendMIDIMeassage<std::uint16_t>(&partSpec16, assistant, sysExBuffer);

    model->common.param8.addUpdater(common8, false, ModelSrv::ModelPartIndex_All);
    model->common.param16.addUpdater(common16, false, ModelSrv::ModelPartIndex_All);
    // The parts share one updater per value width, so neither updater may keep state that belongs
    // to a single part.
    for (std::uint16_t part = 0; part < ArpeggioParameterModel::getPartSum(); ++part) {
        model->parts[part].param8.addUpdater(part8, false, ModelSrv::ModelPartIndex_All);
        model->parts[part].param16.addUpdater(part16, false, ModelSrv::ModelPartIndex_All);
    }
}

#undef TIRN_ARP_TABLE

ArpeggioParameterUpdater::~ArpeggioParameterUpdater()
{
    // Unregister first: a block that still held a deleted updater would call freed memory on its
    // next write. The descriptions are members and outlive this body, so the updaters' pointers to
    // them stay valid until the deletes.
    model->common.param8.removeUpdater(common8, false);
    model->common.param16.removeUpdater(common16, false);
    for (std::uint16_t part = 0; part < ArpeggioParameterModel::getPartSum(); ++part) {
        model->parts[part].param8.removeUpdater(part8, false);
        model->parts[part].param16.removeUpdater(part16, false);
    }
    delete common8;
    delete common16;
    delete part8;
    delete part16;
}

} // namespace CMA
