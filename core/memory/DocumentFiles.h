#pragma once

// Reading editor documents and other project files from disk for the
// memory's operations (whole regular files of bounded size only), and the
// list of files a voice depends on as it travels with the voice's bytes.

#include "core/console_export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace N4VMemory {

// An editor document is at most this big; anything larger is refused.
inline constexpr std::uint64_t kLargestDocument = 64u * 1024u * 1024u;

// The whole regular file at path, at most kLargestDocument bytes; false for
// anything else (a pipe or device is refused when opened, never read).
CONSOLE_API bool readDocumentFile(const QString& path, QByteArray& bytes);

// A path naming an editor document: something, then ".Q0E" or ".q0e".
CONSOLE_API bool isEditorDocumentPath(const QString& path);

// A related-file list names at most this many files.
inline constexpr qint32 kMostRelatedFiles = 4096;

// A related-file list (QDataStream, Qt 6.4): a 32-bit count, then that many
// texts. Reading stops early at the end of the data (or at a text that does
// not read whole); no bytes are an empty list. False, with files empty, for
// a count below 0 or above kMostRelatedFiles.
CONSOLE_API bool readRelatedFileList(const QByteArray* bytes, QStringList& files);
CONSOLE_API QByteArray relatedFileListBytes(const QStringList& files);

} // namespace N4VMemory
