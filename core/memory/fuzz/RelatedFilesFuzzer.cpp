// Random bytes as the list of files a dragged voice depends on: a count
// and texts read with their status checked, never more than the cap.

#include "core/memory/DocumentFiles.h"
#include "tests/support/FuzzRequire.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList files;
    const bool read = N4VMemory::readRelatedFileList(&bytes, files);
    FuzzSupport::require(files.size() <= N4VMemory::kMostRelatedFiles, "the list is capped");
    FuzzSupport::require(read || files.isEmpty(), "a refused list lists nothing");
    if (read) {
        QStringList again;
        const QByteArray written = N4VMemory::relatedFileListBytes(files);
        FuzzSupport::require(N4VMemory::readRelatedFileList(&written, again) && again == files,
                             "a list read back as written");
    }
    return 0;
}
