#include "eventports/ResultCodes.h"

#include <iterator>

namespace EvtSrv {
namespace {

struct ResultName {
    std::uint32_t code;
    const char* name;
};

// Searched from the first entry; the first equal code wins.
constexpr ResultName resultNames[] = {
    {EvtRes_Void, "Void"},
    {EvtRes_Success, "Success"},
    {EvtRes_UnknownError, "UnknownError"},
    {EvtRes_CanNotConnect, "CanNotConnect"},
    {EvtRes_DenyConnect, "DenyConnect"},
    {EvtRes_AlreadyConnected, "AlreadyConnected"},
    {EvtRes_AlreadyDisconnected, "AlreadyDisconnected"},
    {EvtRes_AlreadyPublic, "AlreadyPublic"},
    {EvtRes_AlreadyLocal, "AlreadyLocal"},
    {EvtRes_LpcPortError, "LpcPortError"},
    {EvtRes_ThreadPortError, "ThreadPortError"},
    {EvtRes_IpcPortError, "IpcPortError"},
    {EvtRes_NetworkPortError, "NetworkPortError"},
    {EvtRes_CgcpPortError, "CgcpPortError"},
    {EvtRes_TimeOut, "TimeOut"},
    {EvtRes_OutOfIndex, "OutOfIndex"},
    {EvtRes_InvalidName, "InvalidName"},
    {EvtRes_DoNothing, "DoNothing"},
    {EvtRes_InProgress, "InProgress"},
    {EvtRes_Suspend, "Suspend"},
    {EvtRes_Discard, "Discard"},
    {EvtRes_Delay, "Delay"},
    {EvtRes_Retry, "Retry"},
    {EvtRes_DiscardReturn, "DiscardReturn"},
    {EvtRes_ContinuousReceive, "ContinuousReceive"},
    {EvtRes_Terminated, "Terminated"},
};
static_assert(std::size(resultNames) == 26);

} // namespace

const char* cvn_get_result_message(std::uint32_t code)
{
    for (const ResultName& entry : resultNames)
        if (entry.code == code)
            return entry.name;
    return "";
}

} // namespace EvtSrv
