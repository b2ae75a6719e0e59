#pragma once

#include "platform/utilities/utilities_export.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>

class QDataStream;
class QIODevice;
class QWidget;

namespace NS_Utilities {

// The document side of the editor's Qt facade: New, Open, Save and Save
// As with their dialogs ("save changes?", file choosers, overwrite checks),
// the document's file, dirty and saved state, and the hooks that read and
// write the document itself (DSL_saveViaStream, DSL_loadViaStream).
//
// Saves go through a temporary file that replaces the target only when
// the whole document was written; a linked document's links are followed
// to the file they end at, which is replaced while every link stays; an
// existing file the user may not write is refused before anything is
// written. A failed or cancelled save leaves the previous file as it was
// and is told the user in a warning with the system's reason; what a
// killed save left beside the file goes at the next save or open. A load
// opens and checks the file before the current document is erased. GUI
// thread.
class UTILITIES_API TDocuSaveLoad {
public:
    TDocuSaveLoad();
    virtual ~TDocuSaveLoad();

    virtual QString DSL_moduleName() const;
    // New: asks about unsaved changes first, then erases the document.
    virtual void DSL_newSession();
    // Save to the document's file, or Save As when it has none.
    // 0 saved, 1 cancelled, else the error.
    virtual std::int32_t DSL_save(QWidget* parent, int ext);
    // 0: the file may be loaded.
    virtual std::int32_t DSL_okToLoad(QWidget* parent, int ext, const QString& file);
    // Open: 0 loaded, 1 cancelled, E_ABORT when "save changes?" was
    // cancelled or its save failed (and told so), else the error: a file that cannot be opened or that
    // DSL_checkLoad refuses leaves the document as it was; after a failed
    // load the document is dirty, not saved.
    virtual std::int32_t DSL_load(QWidget* parent, int ext);
    // Save As: 0 saved, 1 cancelled, else the error. The dialog proposes
    // the document's name, or "Untitled" with the extension for a new one.
    virtual std::int32_t DSL_saveAs(QWidget* parent, int ext);
    virtual void DSL_documentDirty(bool dirty);
    virtual void DSL_documentSaved(bool saved);
    // The document's own bytes; 0 or an error.
    virtual std::int32_t DSL_saveViaStream(QDataStream& stream, int ext);
    virtual std::int32_t DSL_loadViaStream(QDataStream& stream, int ext);
    // 0 when the file exists and its extension is registered.
    virtual std::int32_t DSL_loadTest(const QString& file, int ext);
    // Open asks this before the current document is erased: 0 when the
    // opened file will load, else the error (the document then stays as
    // it was). The device is rewound afterwards. The default accepts.
    virtual std::int32_t DSL_checkLoad(QIODevice& file, int ext);
    // Forgets the document: not dirty, no file.
    virtual void DSL_eraseCurrentDocument(int ext);
    // path becomes the document's file: saved, not dirty.
    virtual void DSL_updateDocumentStatus(QString& path);
    virtual QString DSL_hostAppName() const;
    virtual int DSL_documentKind() const;

    // Asks whether to save a modified document and saves when asked to.
    // 0: go ahead; -1: the user kept the document (cancelled, also in the
    // save); the save's error when it failed (the document is kept).
    std::int32_t DSL_discardCurrentDocument(QWidget* parent, int ext);
    // No file, not saved, not dirty; the working folder and the
    // extensions stay.
    void DSL_clearDocuSaveLoadState();
    void DSL_setWorkingDirectry(const QString& directory);
    QString DSL_getWorkingDirectry() const;

    // suffix with its dot (".Q0E"); answers its index.
    int registerExtension(const QString& suffix, const QString& description);
    // The registered extension the path ends with (case-sensitive), or -1.
    int extensionIndex(const QString& path) const;

    // Removes what saves of the file at path left behind when they were
    // killed before their temporary file replaced the target: the files
    // beside it, and beside the file at the end of its links, named as only
    // a save of that file makes them (saveTemporaryName), last written
    // before `before` (the start of the running save or open; a save still
    // writing is left alone). A musician's own files beside the document,
    // and the temporaries of other documents, never match.
    static void removeStaleSaveTemporaries(const QString& path,
                                           const QDateTime& before = QDateTime::currentDateTimeUtc());
    // The name a save's temporary file gets beside the file at path, with
    // random as its random part (eight letters or digits):
    // ".tirn-save-", eight hexadecimal digits that stand for the file's
    // name, "-" and the random part; 28 bytes, whatever the file's name.
    static QString saveTemporaryName(const QString& path, const QString& random);

    bool isDocumentDirty() const { return m_dirty; }
    bool isDocumentSaved() const { return m_saved; }
    QString documentFile() const { return m_file; }

private:
    struct Extension {
        QString suffix;
        QString description;
    };
    QString filterFor(int ext) const;
    // Where Open and Save As start: the document's folder, else the folder
    // last used, else the user's home.
    QString dialogFolder() const;
    QString suffixFor(int ext) const;
    // A failure is told the user in one warning naming the file and why.
    std::int32_t saveTo(QWidget* parent, const QString& path, int ext);

    QList<Extension> m_extensions;
    QString m_file;
    QString m_workingDirectory;
    bool m_dirty = false;
    bool m_saved = false;
};

} // namespace NS_Utilities
