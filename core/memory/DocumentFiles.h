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

// Why a file will not open as an editor document (errors of their own, so
// the user is told which): not such a document at all, one that is damaged
// or cut short, or more than a document can be.
inline constexpr std::int32_t kNotADocument = static_cast<std::int32_t>(0x80040301u);
inline constexpr std::int32_t kDamagedDocument = static_cast<std::int32_t>(0x80040302u);
inline constexpr std::int32_t kDocumentTooLarge = static_cast<std::int32_t>(0x80040303u);

// Which of the three errors above the bytes of a refused document are,
// judged by their size and the head every editor document starts with.
CONSOLE_API std::int32_t documentRefusal(const QByteArray& bytes, std::uint64_t size);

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
