#include "platform/com/Com.h"
#include "platform/utilities/DialogSeam.h"
#include "platform/utilities/Dialogs.h"
#include "platform/utilities/TDocuSaveLoad.h"

#include <QApplication>
#include <QDataStream>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using NS_Utilities::DialogSeam;
using NS_Utilities::TDocuSaveLoad;

namespace {

// The facade's shape: a Qt object that is also the document.
class FakeDocument : public QObject, public TDocuSaveLoad {
    Q_OBJECT
public:
    FakeDocument() { registerExtension(QStringLiteral(".Q0E"), QStringLiteral("TIRN6/TIRN8 Editor Files")); }

    std::int32_t DSL_saveViaStream(QDataStream& stream, int) override
    {
        QIODevice* device = stream.device();
        if (failSaveHalfway) {
            device->write(bytes.left(bytes.size() / 2));
            return E_FAIL;
        }
        return device->write(bytes) == bytes.size() ? 0 : E_FAIL;
    }
    std::int32_t DSL_loadViaStream(QDataStream& stream, int) override
    {
        loaded = stream.device()->readAll();
        return loadResult;
    }
    std::int32_t DSL_checkLoad(QIODevice& file, int) override
    {
        checked = file.readAll();
        file.seek(0);
        return checkResult;
    }
    void DSL_eraseCurrentDocument(int ext) override
    {
        ++erased;
        TDocuSaveLoad::DSL_eraseCurrentDocument(ext);
    }

    QByteArray bytes = QByteArray("document bytes \x01\x02", 17);
    bool failSaveHalfway = false;
    std::int32_t loadResult = 0;
    std::int32_t checkResult = 0;
    QByteArray checked;
    QByteArray loaded;
    int erased = 0;
};

// Answers the dialogs as a script says.
class ScriptedDialogs final : public DialogSeam {
public:
    Answer askSaveChanges(QWidget*, const QString&) override
    {
        ++questions;
        return answer;
    }
    QString openFileName(QWidget*, const QString& directory, const QString& filter) override
    {
        lastFilter = filter;
        lastDirectory = directory;
        return openName;
    }
    QString saveFileName(QWidget*, const QString& directory, const QString&) override
    {
        lastDirectory = directory;
        return saveName;
    }
    void warning(const QWidget*, const QString&, const QString& text) override { warnings << text; }

    Answer answer = Cancel;
    QString openName;
    QString saveName;
    QString lastFilter;
    QString lastDirectory;
    QStringList warnings;
    int questions = 0;
};

class Document : public ::testing::Test {
protected:
    void SetUp() override { NS_Utilities::setDialogSeam(&dialogs); }
    void TearDown() override { NS_Utilities::setDialogSeam(nullptr); }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FakeDocument document;
};

} // namespace

TEST_F(Document, SaveAsAppendsTheExtensionAndOpenHandsTheBytesBack)
{
    dialogs.saveName = path("x");
    ASSERT_EQ(document.DSL_saveAs(nullptr, 0), 0);
    EXPECT_EQ(contents(path("x.Q0E")), document.bytes);
    EXPECT_EQ(document.documentFile(), path("x.Q0E"));
    EXPECT_TRUE(document.isDocumentSaved());
    EXPECT_FALSE(document.isDocumentDirty());
    EXPECT_EQ(document.DSL_getWorkingDirectry(), QDir(dir.path()).absolutePath());

    dialogs.openName = path("x.Q0E");
    ASSERT_EQ(document.DSL_load(nullptr, 0), 0);
    EXPECT_EQ(document.loaded, document.bytes);
    EXPECT_EQ(document.erased, 1);
    EXPECT_TRUE(document.isDocumentSaved());
    EXPECT_EQ(dialogs.lastFilter, QStringLiteral("TIRN6/TIRN8 Editor Files (*.Q0E *.q0e)"));
    EXPECT_EQ(dialogs.lastDirectory, QDir(dir.path()).absolutePath());

    dialogs.saveName = path("y.q0e");
    ASSERT_EQ(document.DSL_saveAs(nullptr, 0), 0);
    EXPECT_TRUE(QFile::exists(path("y.q0e"))) << "a lower-case extension is accepted as it is";
}

TEST_F(Document, SaveChangesQuestion)
{
    struct Case {
        const char* what;
        bool dirty;
        DialogSeam::Answer answer;
        bool saveFails;
        bool saveCancelled;
        std::int32_t expected;
        bool stillDirty;
        bool written;
    };
    const Case cases[] = {
        {"not dirty", false, DialogSeam::Cancel, false, false, 0, false, false},
        {"Save succeeds", true, DialogSeam::Save, false, false, 0, false, true},
        {"Save fails", true, DialogSeam::Save, true, false, E_FAIL, true, false},
        {"Save is cancelled", true, DialogSeam::Save, false, true, -1, true, false},
        {"Discard", true, DialogSeam::Discard, false, false, 0, true, false},
        {"Cancel", true, DialogSeam::Cancel, false, false, -1, true, false},
    };
    for (const Case& c : cases) {
        FakeDocument doc;
        const QString target = path(c.what) + QStringLiteral(".Q0E");
        doc.DSL_documentDirty(c.dirty);
        doc.failSaveHalfway = c.saveFails;
        dialogs.answer = c.answer;
        dialogs.questions = 0;
        dialogs.saveName = c.saveCancelled ? QString() : target;
        EXPECT_EQ(doc.DSL_discardCurrentDocument(nullptr, 0), c.expected) << c.what;
        EXPECT_EQ(dialogs.questions, c.dirty ? 1 : 0) << c.what;
        EXPECT_EQ(doc.isDocumentDirty(), c.stillDirty) << c.what;
        EXPECT_EQ(QFile::exists(target), c.written) << c.what;
    }
}

TEST_F(Document, AFailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    dialogs.saveName = path("song.Q0E");
    ASSERT_EQ(document.DSL_saveAs(nullptr, 0), 0);
    const QByteArray before = document.bytes;
    const QStringList filesBefore = files();

    document.bytes = QByteArray(4096, 'n');
    document.failSaveHalfway = true;
    document.DSL_documentDirty(true);
    EXPECT_EQ(document.DSL_save(nullptr, 0), E_FAIL);
    EXPECT_EQ(contents(path("song.Q0E")), before);
    EXPECT_EQ(files(), filesBefore);
    EXPECT_TRUE(document.isDocumentDirty());
}

TEST_F(Document, OpenCancelledFailedOrUnreadable)
{
    // A cancelled file dialog.
    dialogs.openName.clear();
    EXPECT_EQ(document.DSL_load(nullptr, 0), 1);
    EXPECT_EQ(document.erased, 0);

    // A dirty document whose "save changes?" is cancelled.
    document.DSL_documentDirty(true);
    dialogs.answer = DialogSeam::Cancel;
    EXPECT_EQ(document.DSL_load(nullptr, 0), E_ABORT);
    EXPECT_TRUE(document.isDocumentDirty());
    document.DSL_documentDirty(false);

    // A file that cannot be opened leaves the document untouched.
    dialogs.openName = path("missing.Q0E");
    EXPECT_EQ(document.DSL_load(nullptr, 0), E_FAIL);
    EXPECT_EQ(document.erased, 0);

    // A load that fails returns its code; the document is dirty, not saved.
    QFile file(path("bad.Q0E"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("garbage");
    file.close();
    dialogs.openName = path("bad.Q0E");
    document.loadResult = static_cast<std::int32_t>(0x80040201u);
    EXPECT_EQ(document.DSL_load(nullptr, 0), static_cast<std::int32_t>(0x80040201u));
    EXPECT_TRUE(document.isDocumentDirty());
    EXPECT_FALSE(document.isDocumentSaved());
    EXPECT_TRUE(document.documentFile().isEmpty());
}

TEST_F(Document, AFileTheDocumentRefusesIsCheckedBeforeAnythingIsErased)
{
    dialogs.saveName = path("kept.Q0E");
    ASSERT_EQ(document.DSL_saveAs(nullptr, 0), 0);
    document.DSL_documentDirty(true);
    dialogs.answer = DialogSeam::Discard;
    QFile file(path("half.Q0E"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half a document");
    file.close();
    dialogs.openName = path("half.Q0E");

    document.checkResult = E_FAIL;
    EXPECT_EQ(document.DSL_load(nullptr, 0), E_FAIL);
    EXPECT_EQ(document.checked, QByteArray("half a document"));
    EXPECT_EQ(document.erased, 0);
    EXPECT_TRUE(document.loaded.isEmpty());
    EXPECT_EQ(document.documentFile(), path("kept.Q0E"));
    EXPECT_TRUE(document.isDocumentDirty()) << "closing still asks about the edit";
    EXPECT_TRUE(document.isDocumentSaved());

    // Accepted, the load reads the file from its start.
    document.checkResult = 0;
    EXPECT_EQ(document.DSL_load(nullptr, 0), 0);
    EXPECT_EQ(document.loaded, QByteArray("half a document"));
    EXPECT_EQ(document.erased, 1);
    EXPECT_EQ(document.documentFile(), path("half.Q0E"));
}

TEST_F(Document, WhatAKilledSaveLeftGoesAtTheNextSaveOrOpen)
{
    dialogs.saveName = path("song.Q0E");
    ASSERT_EQ(document.DSL_saveAs(nullptr, 0), 0);
    // The temporary files a save killed before its commit leaves, and names
    // that only look alike.
    const char* stale[] = {"song.Q0E.fwSbsp", "song.Q0E.A1b2C3"};
    const char* others[] = {"song.Q0E.fwSbs",   "song.Q0E.fwSbsp7",    "song.Q0E.fw-bsp",
                            "other.Q0E.fwSbsp", "song.Q0E.fwSbsp.txt", "xsong.Q0E.fwSbsp"};
    const auto leave = [&] {
        for (const char* name : stale) {
            QFile file(path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(document.bytes);
        }
        for (const char* name : others) {
            QFile file(path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
    };
    QStringList expected{"song.Q0E"};
    for (const char* name : others)
        expected << QString::fromLatin1(name);
    expected.sort();
    const auto present = [&] {
        QStringList names = files();
        names.sort();
        return names;
    };

    leave();
    ASSERT_EQ(document.DSL_save(nullptr, 0), 0);
    EXPECT_EQ(present(), expected) << "a save";

    leave();
    dialogs.openName = path("song.Q0E");
    ASSERT_EQ(document.DSL_load(nullptr, 0), 0);
    EXPECT_EQ(present(), expected) << "an open";
}

TEST_F(Document, NewAsksFirstAndErasesOnlyWhenAllowed)
{
    document.DSL_documentDirty(true);
    dialogs.answer = DialogSeam::Cancel;
    document.DSL_newSession();
    EXPECT_EQ(document.erased, 0);
    EXPECT_TRUE(document.isDocumentDirty());

    dialogs.answer = DialogSeam::Discard;
    document.DSL_newSession();
    EXPECT_EQ(document.erased, 1);
    EXPECT_FALSE(document.isDocumentDirty());

    dialogs.saveName = path("kept.Q0E");
    ASSERT_EQ(document.DSL_saveAs(nullptr, 0), 0);
    EXPECT_EQ(document.DSL_loadTest(path("kept.Q0E"), 0), 0);
    EXPECT_EQ(document.DSL_loadTest(path("absent.Q0E"), 0), E_FAIL);
}

TEST_F(Document, ExtensionsStateAndTheFacadeCast)
{
    struct Case {
        const char* path;
        int index;
    };
    for (const Case& c : {Case{"a.Q0E", 0}, Case{"a.q0e", -1}, Case{"a.txt", -1}, Case{"Q0E", -1}})
        EXPECT_EQ(document.extensionIndex(QString::fromLatin1(c.path)), c.index) << c.path;
    EXPECT_EQ(document.registerExtension(QStringLiteral(".Q0E"), QString()), 0) << "registered once";

    document.DSL_setWorkingDirectry(QStringLiteral("/music"));
    QString file = path("a.Q0E");
    document.DSL_updateDocumentStatus(file);
    document.DSL_documentDirty(true);
    document.DSL_clearDocuSaveLoadState();
    EXPECT_TRUE(document.documentFile().isEmpty());
    EXPECT_FALSE(document.isDocumentSaved());
    EXPECT_FALSE(document.isDocumentDirty());
    EXPECT_EQ(document.DSL_getWorkingDirectry(), QStringLiteral("/music"));
    EXPECT_EQ(document.extensionIndex(QStringLiteral("b.Q0E")), 0);

    QObject* facade = &document;
    EXPECT_EQ(dynamic_cast<TDocuSaveLoad*>(facade), static_cast<TDocuSaveLoad*>(&document));
}

TEST(DocumentWithoutSeam, AModalWarningBoxIsSeenAndRejectedByATimer)
{
    int argc = 1;
    char name[] = "utilities_document_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    EXPECT_FALSE(NS_Utilities::isActiveModalWidget());

    bool sawModal = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!NS_Utilities::isActiveModalWidget())
            return;
        sawModal = true;
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    poll.start();
    NS_Utilities::warningMessage(nullptr, QStringLiteral("Title"), QStringLiteral("Text"));
    EXPECT_TRUE(sawModal);
    EXPECT_FALSE(NS_Utilities::isActiveModalWidget());
}

#include "DocumentTest.moc"
