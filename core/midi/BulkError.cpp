#include "core/midi/BulkError.h"

namespace Bulk {

int registerErrorMetaType()
{
    static const int id = qRegisterMetaType<Bulk::Error>("Bulk::Error");
    return id;
}

namespace {
// Connections by signature string may come before anybody asks.
const int registeredAtLoad = registerErrorMetaType();
} // namespace

} // namespace Bulk
