/*
 * Registers a bridge with its assistant on construction; destroying the bridge leaves that
 * registration in place.
 */
#include "bulkdump/BulkDumpBridge.h"

#include "bulkdump/BulkDumpAssistant.h"

namespace BDA {

BulkDumpBridge::BulkDumpBridge(BulkDumpAssistant* assistant)
{
    if (assistant != nullptr)
        assistant->registerBDABridge(this);
}

BulkDumpBridge::~BulkDumpBridge() = default;

} // namespace BDA
