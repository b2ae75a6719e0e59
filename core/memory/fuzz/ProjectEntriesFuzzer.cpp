// Random bytes as a project file whose mixings are listed: every offset
// and count is checked; a list is only replaced when the bytes read.

#include "core/memory/tests/support/DocumentMemory.h"
#include "tests/support/FuzzRequire.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ContentTest::PortSettings ports;
    static CoreMemoryTesting::DocumentMemory* memory = CoreMemoryTesting::DocumentMemory::make();
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList entries{QStringLiteral("kept")};
    if (memory->listProjectEntries(&bytes, &entries) != 0)
        FuzzSupport::require(entries == QStringList{QStringLiteral("kept")}, "a failed list leaves the output");
    return 0;
}
