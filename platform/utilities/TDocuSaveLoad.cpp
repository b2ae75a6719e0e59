#include "platform/utilities/TDocuSaveLoad.h"

#include "platform/com/Com.h"
#include "platform/utilities/DialogSeam.h"
#include "platform/utilities/Dialogs.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSaveFile>

namespace NS_Utilities {

namespace {

constexpr std::int32_t kCancelled = 1;
constexpr std::int32_t kKept = -1;

DialogSeam::Answer askSaveChanges(QWidget* parent, const QString& document)
{
    if (DialogSeam* seam = dialogSeam())
        return seam->askSaveChanges(parent, document);
    const QString name = document.isEmpty() ? QCoreApplication::translate("TDocuSaveLoad", "the document")
                                            : QFileInfo(document).fileName();
    const auto answer = QMessageBox::question(
        parent, QCoreApplication::applicationName(),
        QCoreApplication::translate("TDocuSaveLoad", "Do you want to save the changes to %1?").arg(name),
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

    const QString path = chooseOpenFile(parent, m_workingDirectory, filterFor(ext));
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
    QString path = chooseSaveFile(parent, m_workingDirectory, filterFor(ext));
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        warnSaveFailed(parent, path, file.errorString());
        return E_FAIL;
    }
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    std::int32_t result = DSL_saveViaStream(out, ext);
    if (result == 0 && out.status() != QDataStream::Ok)
        result = E_FAIL;
    if (result != 0) {
        const QString reason = file.error() != QFileDevice::NoError
                                   ? file.errorString()
                                   : QCoreApplication::translate("TDocuSaveLoad", "The document could not be written.");
        file.cancelWriting();
        file.commit(); // removes the temporary file; the target stays as it was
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

void TDocuSaveLoad::removeStaleSaveTemporaries(const QString& path)
{
    const QFileInfo target(path);
    const QString name = target.fileName();
    if (name.isEmpty())
        return;
    // The temporary files of QSaveFile: the target's name, a dot and six
    // random letters or digits.
    const QRegularExpression temporary(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(name) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    const QDir folder = target.absoluteDir();
    const QStringList candidates =
        folder.entryList({name + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& candidate : candidates)
        if (temporary.match(candidate).hasMatch())
            QFile::remove(folder.filePath(candidate));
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
