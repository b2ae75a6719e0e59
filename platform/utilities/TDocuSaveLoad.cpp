#include "platform/utilities/TDocuSaveLoad.h"

#include "platform/com/Com.h"
#include "platform/utilities/DialogSeam.h"
#include "platform/utilities/Dialogs.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NS_Utilities {

namespace {

constexpr std::int32_t kCancelled = 1;
constexpr std::int32_t kKept = -1;

// A save's temporary file: this marker, eight hexadecimal digits of the
// document's name (see nameKey), a dash and the random part. Only a save
// makes such names, so the clean-up cannot meet a musician's own file; the
// name's length does not depend on the document's, so every name the
// filesystem takes can be saved.
constexpr char kTemporaryMarker[] = ".tirn-save-";
constexpr int kNameKeyLength = 8;
constexpr int kRandomLength = 8;
constexpr int kCreateAttempts = 16;
// Links followed from the document to the file a save replaces, as many as
// the system follows when it opens a path.
constexpr int kLinkLimit = 40;

QString randomPart()
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString out;
    for (int i = 0; i < kRandomLength; ++i)
        out += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof kAlphabet - 1))]);
    return out;
}

// The part of a temporary's name that tells whose it is: the first digits
// of a digest of the document's file name, the same in every run.
QString nameKey(const QString& fileName)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(fileName.toUtf8(), QCryptographicHash::Sha256).toHex().left(kNameKeyLength));
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file a save of path replaces: every link of a chain is followed
// (a link's own folder may be elsewhere), so each link stays a link. Empty
// when the chain is longer than the system would follow (a loop).
QString resolvedTarget(const QString& path)
{
    QFileInfo info(path);
    for (int links = 0; info.isSymLink(); ++links) {
        if (links == kLinkLimit)
            return QString();
        info.setFile(info.symLinkTarget());
    }
    return info.absoluteFilePath();
}

// Writes a document beside its target and puts it in the target's place
// only once all of it is written and on the disk: a save that fails or is
// killed leaves the target as it was.
class SaveTemporary {
public:
    explicit SaveTemporary(const QString& path)
        : m_target(resolvedTarget(path))
    {
    }
    ~SaveTemporary() { discard(); }
    SaveTemporary(const SaveTemporary&) = delete;
    SaveTemporary& operator=(const SaveTemporary&) = delete;

    // Creates the temporary file, never one that exists already. A target
    // the user may not write is refused here, before anything is written:
    // the rename would need only the folder's permission.
    bool open()
    {
        if (m_target.isEmpty())
            return fail(ELOOP);
        const QByteArray target = QFile::encodeName(m_target);
        struct stat status {};
        if (::lstat(target.constData(), &status) == 0 &&
            ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            return fail(errno);
        for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
            m_file.setFileName(TDocuSaveLoad::saveTemporaryName(m_target, randomPart()));
            // Unbuffered: every write reaches the system at once, so a
            // full disk is told on the write that meets it.
            if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
                return true;
            if (m_file.exists())
                continue; // the random part was taken: another try
            return false;
        }
        return false;
    }
    QIODevice* device() { return &m_file; }

    // Flushes and syncs the temporary file, gives it the target's
    // permissions and renames it over the target.
    bool commit()
    {
        if (!m_file.isOpen() || !m_file.flush())
            return false;
        if (::fsync(m_file.handle()) != 0)
            return fail(errno);
        if (QFileInfo::exists(m_target))
            m_file.setPermissions(QFile::permissions(m_target));
        m_file.close();
        if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_target).constData()) != 0)
            return fail(errno);
        m_committed = true;
        return true;
    }

    // A step failed: a write, the sync or the rename.
    bool failed() const { return !m_error.isEmpty() || m_file.error() != QFileDevice::NoError; }
    // Why the last step failed, as the system tells it.
    QString errorString() const { return m_error.isEmpty() ? m_file.errorString() : m_error; }

    // Removes the temporary file unless it became the target.
    void discard()
    {
        if (m_committed || m_file.fileName().isEmpty())
            return;
        m_file.close();
        QFile::remove(m_file.fileName());
        m_file.setFileName(QString());
    }

private:
    bool fail(int error)
    {
        m_error = systemReason(error);
        return false;
    }

    QString m_target;
    QFile m_file;
    QString m_error;
    bool m_committed = false;
};

DialogSeam::Answer askSaveChanges(QWidget* parent, const QString& document)
{
    const QString name = document.isEmpty() ? QCoreApplication::translate("TDocuSaveLoad", "the document")
                                            : QFileInfo(document).fileName();
    const QString question =
        QCoreApplication::translate("TDocuSaveLoad", "Do you want to save the changes to %1?").arg(name);
    if (DialogSeam* seam = dialogSeam())
        return seam->askSaveChanges(parent, question);
    const auto answer =
        QMessageBox::question(parent, QCoreApplication::applicationName(), question,
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return DialogSeam::Save;
    if (answer == QMessageBox::Discard)
        return DialogSeam::Discard;
    return DialogSeam::Cancel;
}

QString chooseOpenFile(QWidget* parent, const QString& directory, const QString& filter)
{
    if (DialogSeam* seam = dialogSeam())
        return seam->openFileName(parent, directory, filter);
    return QFileDialog::getOpenFileName(parent, QCoreApplication::translate("TDocuSaveLoad", "Open"), directory,
                                        filter);
}

QString chooseSaveFile(QWidget* parent, const QString& directory, const QString& filter)
{
    if (DialogSeam* seam = dialogSeam())
        return seam->saveFileName(parent, directory, filter);
    // The dialog asks before it overwrites an existing file.
    return QFileDialog::getSaveFileName(parent, QCoreApplication::translate("TDocuSaveLoad", "Save As"), directory,
                                        filter);
}

// The one report of a save that failed, whichever command or question asked
// for it.
void warnSaveFailed(QWidget* parent, const QString& path, const QString& reason)
{
    warningMessage(parent, QString(),
                   QCoreApplication::translate("TDocuSaveLoad", "The document could not be saved as \"%1\".\n\n%2")
                       .arg(QDir::toNativeSeparators(path), reason));
}

} // namespace

TDocuSaveLoad::TDocuSaveLoad() = default;
TDocuSaveLoad::~TDocuSaveLoad() = default;

QString TDocuSaveLoad::DSL_moduleName() const
{
    return QCoreApplication::applicationName();
}

void TDocuSaveLoad::DSL_newSession()
{
    if (DSL_discardCurrentDocument(nullptr, 0) < 0)
        return;
    DSL_eraseCurrentDocument(0);
}

std::int32_t TDocuSaveLoad::DSL_save(QWidget* parent, int ext)
{
    if (m_file.isEmpty())
        return DSL_saveAs(parent, ext);
    return saveTo(parent, m_file, ext);
}

std::int32_t TDocuSaveLoad::DSL_okToLoad(QWidget*, int, const QString&)
{
    return 0;
}

std::int32_t TDocuSaveLoad::DSL_load(QWidget* parent, int ext)
{
    // A save that failed in the question has told why itself.
    if (DSL_discardCurrentDocument(parent, ext) != 0)
        return E_ABORT;

    const QString path = chooseOpenFile(parent, dialogFolder(), filterFor(ext));
    if (path.isEmpty())
        return kCancelled;
    const int chosen = extensionIndex(path) >= 0 ? extensionIndex(path) : ext;
    if (const std::int32_t ok = DSL_okToLoad(parent, chosen, path); ok != 0)
        return ok;

    // Opened and checked before anything is erased: a file that cannot be
    // read or will not load leaves the document as it was.
    removeStaleSaveTemporaries(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return E_FAIL;
    if (const std::int32_t check = DSL_checkLoad(file, chosen); check != 0)
        return check < 0 ? check : E_FAIL;
    if (!file.seek(0))
        return E_FAIL;
    DSL_eraseCurrentDocument(chosen);
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    const std::int32_t result = DSL_loadViaStream(in, chosen);
    file.close();
    if (result != 0) {
        DSL_documentSaved(false);
        DSL_documentDirty(true);
        return result;
    }
    QString loaded = path;
    DSL_updateDocumentStatus(loaded);
    m_workingDirectory = QFileInfo(path).absolutePath();
    return 0;
}

std::int32_t TDocuSaveLoad::DSL_saveAs(QWidget* parent, int ext)
{
    // The dialog proposes the document's own name, or a new one.
    const QString proposed = m_file.isEmpty()
                                 ? QCoreApplication::translate("TDocuSaveLoad", "Untitled") + suffixFor(ext)
                                 : QFileInfo(m_file).fileName();
    QString path = chooseSaveFile(parent, QDir(dialogFolder()).filePath(proposed), filterFor(ext));
    if (path.isEmpty())
        return kCancelled;
    const QString suffix = suffixFor(ext);
    if (!suffix.isEmpty() && !path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    return saveTo(parent, path, ext);
}

std::int32_t TDocuSaveLoad::saveTo(QWidget* parent, const QString& path, int ext)
{
    // The target is replaced only when the whole document was written.
    removeStaleSaveTemporaries(path);
    SaveTemporary file(path);
    if (!file.open()) {
        warnSaveFailed(parent, path, file.errorString());
        return E_FAIL;
    }
    QDataStream out(file.device());
    out.setVersion(QDataStream::Qt_6_4);
    std::int32_t result = DSL_saveViaStream(out, ext);
    if (result == 0 && out.status() != QDataStream::Ok)
        result = E_FAIL;
    if (result != 0) {
        // The temporary file goes, the target stays as it was.
        const QString reason = file.failed()
                                   ? file.errorString()
                                   : QCoreApplication::translate("TDocuSaveLoad", "The document could not be written.");
        file.discard();
        warnSaveFailed(parent, path, reason);
        return result < 0 ? result : E_FAIL;
    }
    if (!file.commit()) {
        warnSaveFailed(parent, path, file.errorString());
        return E_FAIL;
    }
    QString saved = path;
    DSL_updateDocumentStatus(saved);
    m_workingDirectory = QFileInfo(path).absolutePath();
    return 0;
}

void TDocuSaveLoad::DSL_documentDirty(bool dirty)
{
    m_dirty = dirty;
}

void TDocuSaveLoad::DSL_documentSaved(bool saved)
{
    m_saved = saved;
}

std::int32_t TDocuSaveLoad::DSL_saveViaStream(QDataStream&, int)
{
    return E_NOTIMPL;
}

std::int32_t TDocuSaveLoad::DSL_loadViaStream(QDataStream&, int)
{
    return E_NOTIMPL;
}

std::int32_t TDocuSaveLoad::DSL_loadTest(const QString& file, int)
{
    return QFileInfo::exists(file) && extensionIndex(file) >= 0 ? 0 : E_FAIL;
}

std::int32_t TDocuSaveLoad::DSL_checkLoad(QIODevice&, int)
{
    return 0;
}

QString TDocuSaveLoad::saveTemporaryName(const QString& path, const QString& random)
{
    const QFileInfo target(path);
    return target.absoluteDir().filePath(QLatin1String(kTemporaryMarker) + nameKey(target.fileName()) +
                                         QLatin1Char('-') + random);
}

void TDocuSaveLoad::removeStaleSaveTemporaries(const QString& path, const QDateTime& before)
{
    // A save writes beside the file it replaces, which for a linked
    // document is the end of the chain of links.
    QStringList places{QFileInfo(path).absoluteFilePath()};
    if (const QString target = resolvedTarget(path); !target.isEmpty() && target != places.first())
        places << target;
    for (const QString& place : places) {
        const QFileInfo target(place);
        if (target.fileName().isEmpty())
            continue;
        const QString prefix = QLatin1String(kTemporaryMarker) + nameKey(target.fileName()) + QLatin1Char('-');
        const QRegularExpression temporary(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(prefix) + QStringLiteral("[A-Za-z0-9]{%1}").arg(kRandomLength)));
        const QFileInfoList candidates = target.absoluteDir().entryInfoList(
            {prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        for (const QFileInfo& candidate : candidates)
            if (temporary.match(candidate.fileName()).hasMatch() && candidate.lastModified() < before)
                QFile::remove(candidate.absoluteFilePath());
    }
}

void TDocuSaveLoad::DSL_eraseCurrentDocument(int)
{
    m_dirty = false;
    m_saved = false;
    m_file.clear();
}

void TDocuSaveLoad::DSL_updateDocumentStatus(QString& path)
{
    m_file = path;
    m_saved = true;
    m_dirty = false;
}

QString TDocuSaveLoad::DSL_hostAppName() const
{
    return QCoreApplication::applicationName();
}

int TDocuSaveLoad::DSL_documentKind() const
{
    return 0;
}

std::int32_t TDocuSaveLoad::DSL_discardCurrentDocument(QWidget* parent, int ext)
{
    if (!m_dirty)
        return 0;
    switch (askSaveChanges(parent, m_file)) {
    case DialogSeam::Discard:
        return 0;
    case DialogSeam::Cancel:
        return kKept;
    case DialogSeam::Save:
        break;
    }
    const std::int32_t saved = DSL_save(parent, ext);
    if (saved == 0)
        return 0;
    return saved == kCancelled ? kKept : (saved < 0 ? saved : kKept);
}

void TDocuSaveLoad::DSL_clearDocuSaveLoadState()
{
    m_file.clear();
    m_saved = false;
    m_dirty = false;
}

void TDocuSaveLoad::DSL_setWorkingDirectry(const QString& directory)
{
    m_workingDirectory = directory;
}

QString TDocuSaveLoad::DSL_getWorkingDirectry() const
{
    return m_workingDirectory;
}

QString TDocuSaveLoad::dialogFolder() const
{
    for (const QString& folder : {m_file.isEmpty() ? QString() : QFileInfo(m_file).absolutePath(), m_workingDirectory})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

int TDocuSaveLoad::registerExtension(const QString& suffix, const QString& description)
{
    for (int i = 0; i < m_extensions.size(); ++i)
        if (m_extensions.at(i).suffix == suffix)
            return i;
    m_extensions.append({suffix, description});
    return static_cast<int>(m_extensions.size() - 1);
}

int TDocuSaveLoad::extensionIndex(const QString& path) const
{
    for (int i = 0; i < m_extensions.size(); ++i)
        if (path.endsWith(m_extensions.at(i).suffix, Qt::CaseSensitive))
            return i;
    return -1;
}

QString TDocuSaveLoad::suffixFor(int ext) const
{
    if (ext >= 0 && ext < m_extensions.size())
        return m_extensions.at(ext).suffix;
    return m_extensions.isEmpty() ? QString() : m_extensions.first().suffix;
}

QString TDocuSaveLoad::filterFor(int ext) const
{
    QStringList filters;
    for (int i = 0; i < m_extensions.size(); ++i) {
        if (ext >= 0 && ext < m_extensions.size() && i != ext)
            continue;
        const Extension& e = m_extensions.at(i);
        const QString pattern = QLatin1Char('*') + e.suffix;
        QString patterns = pattern;
        if (pattern.toLower() != pattern)
            patterns += QLatin1Char(' ') + pattern.toLower();
        filters << QStringLiteral("%1 (%2)").arg(e.description, patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace NS_Utilities
