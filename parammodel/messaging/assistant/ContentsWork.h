#pragma once

// CMA::ContentsWork: the engine's client of the content server, connected
// as ContSrv::cmsName. The jobs reach contents through it (JobTools::getWork);
// the server's notices to the engine arrive here.

#include "content/Work.h"
#include "parammodel/cvlcma_export.h"

namespace EvtSrv {
class EventPortManager;
} // namespace EvtSrv

namespace CMA {

class CVLCMA_API ContentsWork : public ContSrv::Work {
public:
    // Connects to the server of manager under name; without a server the
    // work stays unconnected and its content operations fail.
    ContentsWork(EvtSrv::EventPortManager* manager, const char* name);
    ~ContentsWork() override;
};

} // namespace CMA
