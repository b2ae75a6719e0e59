// Sends arbitrary (AH, AM, AL) through the toolbox's received-bulk rules in
// every state: each group of four bytes (at most 64 of them) picks the
// state (general state, master on, compare flag, part 0's voice type), then
// the block's address goes through the mode check, the load and the store,
// as the bulk dump assistant would send a header, its blocks and its
// footer.
//
// Built twice: parammodel_ReceivedBulkRules_fuzzer passes no models, so
// every load and store ends right after the rules have decided, and runs
// thousands of inputs a second; parammodel_ReceivedBulkLoads_fuzzer
// (TIRN_FUZZ_BULK_WITH_MODELS) lets the first two steps load and store on
// a temporary set, hundreds of times the work of the rules.
//
// Checked: every answer is one of the rules' results; the remembered
// header target is the last header's, or cleared after a footer, and no
// other block touches it; status bits and the output group are as they
// were.

#include "modeltree/StateTypes.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/tests/ToolBench.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <initializer_list>

using FuzzSupport::require;
using namespace CMA::JOB;

namespace {

struct Target {
    JobTest::ToolBench bench;
    CMA::TemporaryCoreModel* set = bench.tools.createTemporaryModel();
};

Target& target()
{
    static Target* instance = new Target; // kept for the whole run
    return *instance;
}

bool isRuleResult(std::uint32_t result)
{
    for (std::uint32_t known :
         {Result_Success, Result_DoNothing, Result_UnknownError, Result_OpenContentsError, Result_ArgumentError,
          Result_CurrentStateError, Result_VoiceTypeError, Result_EditCompareModeError,
          Result_IllegalContentsNumberError, Result_MixingVoiceContentsError, Result_MixingVoiceFullError})
        if (result == known)
            return true;
    return false;
}

constexpr std::uint32_t generalStates[] = {StmcSrv::StateTyp_GeneralVoice, StmcSrv::StateTyp_GeneralPerformance,
                                           StmcSrv::StateTyp_GeneralMulti, StmcSrv::StateTyp_GeneralDemo};

void enterState(JobTest::ToolBench& bench, std::uint8_t state)
{
    bench.general.setGeneralState(generalStates[state & 3]);
    bench.general.setMasterState((state & 4) != 0 ? StmcSrv::StateTyp_MasterOn : StmcSrv::StateTyp_MasterOff);
    bench.tools.setCompareStateFlag((state & 8) != 0);
    // The rules read only the voice type: the type leaf alone is switched,
    // not the whole voice initialised (73 drum keys) on every change.
    const std::uint8_t type = (state & 16) != 0 ? 1 : 0;
    CMA::VoiceParameterModel* voice = bench.set.getVoiceModel(0);
    if (voice->getVoiceType() != type)
        voice->common.type.writeValue(type, false);
}

// Steps of one input: enough for headers, blocks and footers in every
// order, short enough that each run stays quick.
constexpr std::size_t kMaxSteps = 64;
// With models, the loads and stores of the first steps work on the
// temporary set (a voice, multi, master or remote initialised, serialised,
// reflected); other steps pass no set, so their actions end in
// Result_UnknownError right after the rules have decided.
#ifdef TIRN_FUZZ_BULK_WITH_MODELS
constexpr std::size_t kStepsWithModels = 2;
#else
constexpr std::size_t kStepsWithModels = 0;
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    Target& t = target();
    CMA::JobTools& tools = t.bench.tools;
    CMA::RecevedMidiCtrlManagementTool& received = t.bench.received;
    received.clearBulkHeaderAddress();
    const std::uint32_t status = t.bench.action.status();
    const std::uint16_t group = tools.currentGroupId();
    for (std::size_t i = 0; i + 4 <= size && i < 4 * kMaxSteps; i += 4) {
        const std::uint8_t hi = bytes[i + 1], mid = bytes[i + 2], low = bytes[i + 3];
        enterState(t.bench, bytes[i]);
        const std::uint8_t oldMid = received.bulkHeaderAddressMid(), oldLow = received.bulkHeaderAddressLow();

        require(isRuleResult(tools.checkModeForReceivedSysExBulk(t.set, hi, mid, low)), "mode check result");
        if (hi == 0x0E)
            require(received.bulkHeaderAddressMid() == mid && received.bulkHeaderAddressLow() == low,
                    "header remembered");
        else if (hi == 0x0F)
            require(received.bulkHeaderAddressMid() == CMA::RecevedMidiCtrlManagementTool::NoAddress &&
                        received.bulkHeaderAddressLow() == CMA::RecevedMidiCtrlManagementTool::NoAddress,
                    "footer clears");
        else
            require(received.bulkHeaderAddressMid() == oldMid && received.bulkHeaderAddressLow() == oldLow,
                    "block keeps the target");
        const std::uint8_t keptMid = received.bulkHeaderAddressMid(), keptLow = received.bulkHeaderAddressLow();

        CMA::TemporaryCoreModel* set = i < 4 * kStepsWithModels ? t.set : nullptr;
        require(isRuleResult(tools.loadForReceivedSysExBulk(set, mid, low)), "load result");
        require(isRuleResult(tools.storeForReceivedSysExBulk(set, mid, low)), "store result");
        require(received.bulkHeaderAddressMid() == keptMid && received.bulkHeaderAddressLow() == keptLow,
                "load and store keep the target");
        require(t.bench.action.status() == status, "status bits as they were");
        require(tools.currentGroupId() == group, "output group as it was");
    }
    return 0;
}
