// Random bytes as an editor document: the load must check them whole and
// either take them or change nothing, never crash or read past them. The
// memory is built once per process.

#include "core/memory/tests/support/DocumentMemory.h"
#include "tests/support/FuzzRequire.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ContentTest::PortSettings ports;
    static CoreMemoryTesting::DocumentMemory* memory = CoreMemoryTesting::DocumentMemory::make();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const bool sound = memory->checkDocumentData(bytes);
    const bool loaded = memory->setDocumentData(bytes);
    FuzzSupport::require(loaded == sound, "a document loads exactly when it checks sound");
    return 0;
}
