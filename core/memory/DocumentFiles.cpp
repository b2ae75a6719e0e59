/*
 * Loads whole documents from disk, tells why refused bytes are no usable document, and converts
 * related-file lists to and from bytes. Size and count limits are checked before the memory is
 * reserved or the loop starts, so a bad length costs nothing. The list's reader and writer must
 * keep the same stream version and layout.
 */
#include "core/memory/DocumentFiles.h"

#include "content/ContentTypes.h"
#include "content/ProjectFile.h"
#include "content/Utility.h"

#include <QDataStream>
#include <QIODevice>
#include <QRegularExpression>

namespace N4VMemory {

std::int32_t documentRefusal(const QByteArray& bytes, std::uint64_t size)
{
    if (size > kLargestDocument)
        return kDocumentTooLarge;
    // Every bundle starts with the format's name, up to its terminating zero.
    const char* head = reinterpret_cast<const char*>(ContSrv::ProjectFile::default_file_header);
    // The + 1 takes in the terminating zero, so a longer name that merely begins with the same
    // letters does not match.
    const QByteArray name(head, static_cast<qsizetype>(qstrlen(head) + 1));
    return bytes.startsWith(name) ? kDamagedDocument : kNotADocument;
}

bool readDocumentFile(const QString& path, QByteArray& bytes)
{
    int handle = -1;
    const QByteArray name = path.toLocal8Bit();
    if (::Utility::openFile(name.constData(), handle) != ContSrv::ContRes_Success)
        return false;
    std::uint64_t size = 0;
    // The limit is tested before the resize below: 67,108,864 bytes still pass, one more fails
    // without a buffer being made.
    bool read = ::Utility::size(handle, size) == ContSrv::ContRes_Success && size <= kLargestDocument;
    if (read) {
        bytes.resize(static_cast<qsizetype>(size));
        // An empty file succeeds with empty bytes and skips the read.
        read = size == 0 || ::Utility::read(handle, 0, bytes.data(), size) == ContSrv::ContRes_Success;
    }
    ::Utility::close(handle);
    if (!read)
        bytes.clear();
    return read;
}

bool isEditorDocumentPath(const QString& path)
{
    // At least one character must precede the dot, and mixed case fails: "a.q0e" matches, ".q0e"
    // and "a.Q0e" do not.
    static const QRegularExpression editorDocument(QRegularExpression::anchoredPattern("..*\\.(Q0E|q0e)"));
    return editorDocument.match(path).hasMatch();
}

bool readRelatedFileList(const QByteArray* bytes, QStringList& files)
{
    files.clear();
    if (bytes == nullptr || bytes->isEmpty())
        return true;
    QDataStream in(*bytes);
    in.setVersion(QDataStream::Qt_6_4);
    qint32 count = 0;
    in >> count;
    // One to three bytes cannot hold the count and give an empty list, not an error.
    if (in.status() != QDataStream::Ok)
        return true;
    if (count < 0 || count > kMostRelatedFiles)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        QString name;
        in >> name;
        // The text that failed is dropped, while those read before it stay in files.
        if (in.status() != QDataStream::Ok)
            break;
        files.append(name);
    }
    return true;
}

QByteArray relatedFileListBytes(const QStringList& files)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << static_cast<qint32>(files.size());
    for (const QString& file : files)
        out << file;
    return bytes;
}

} // namespace N4VMemory
