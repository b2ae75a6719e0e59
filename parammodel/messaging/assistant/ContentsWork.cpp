#include "parammodel/messaging/assistant/ContentsWork.h"

namespace CMA {

ContentsWork::ContentsWork(EvtSrv::EventPortManager* manager, const char* name)
    : ContSrv::Work(manager, name, false)
{
    // Connected last, so that the notices sent at connection find this
    // class's operations.
    connectToServer();
}

ContentsWork::~ContentsWork() = default;

} // namespace CMA
