#include "platform/com/Com.h"
#include "platform/utilities/DialogSeam.h"
#include "platform/utilities/Dialogs.h"
#include "platform/utilities/TDocuSaveLoad.h"

#include <QApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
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
        if (duringSave)
            duringSave();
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
    std::function<void()> duringSave;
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

TEST_F(Document, WhatAKilledSaveLeftGoesAtTheNextSaveOrOpenAndAMusiciansFilesStay)
{
    dialogs.saveName = path("song.Q0E");
    ASSERT_EQ(document.DSL_saveAs(nullptr, 0), 0);
    // What a save killed before it renamed its temporary file leaves, and
    // files a musician keeps beside the document, some of which share the
    // look of a temporary file.
    const QString stale[] = {TDocuSaveLoad::saveTemporaryName(path("song.Q0E"), QStringLiteral("fwSbsp7Q")),
                             TDocuSaveLoad::saveTemporaryName(path("song.Q0E"), QStringLiteral("A1b2C3d4"))};
    const char* kept[] = {"song.Q0E.backup",
                          "song.Q0E.bak",
                          "song.Q0E.orig01",
                          "song.Q0E.v2copy",
                          "song.Q0E~",
                          "song.Q0E.fwSbsp",
                          ".song.Q0E.tirn-save-short",
                          ".song.Q0E.tirn-save-A1b2C3d4.txt",
                          ".other.Q0E.tirn-save-A1b2C3d4",
                          "x.song.Q0E.tirn-save-A1b2C3d4"};
    // A save of the same file still writing (another copy of the program):
    // its temporary file is newer than the save that cleans up.
    const QString running = TDocuSaveLoad::saveTemporaryName(path("song.Q0E"), QStringLiteral("Running1"));
    const auto write = [](const QString& file, const QByteArray& bytes, const QDateTime& when) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
        f.write(bytes);
        // Written out first: the close would otherwise stamp the file anew.
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    const QDateTime anHourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const auto leave = [&] {
        for (const QString& name : stale)
            write(name, document.bytes, anHourAgo);
        for (const char* name : kept)
            write(path(name), "kept", anHourAgo);
        write(running, "writing", QDateTime::currentDateTimeUtc().addSecs(600));
    };
    QStringList expected{"song.Q0E", QFileInfo(running).fileName()};
    for (const char* name : kept)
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
    EXPECT_EQ(contents(path("song.Q0E")), document.bytes);
    for (const char* name : kept)
        EXPECT_EQ(contents(path(name)), QByteArray("kept")) << name;

    leave();
    dialogs.openName = path("song.Q0E");
    ASSERT_EQ(document.DSL_load(nullptr, 0), 0);
    EXPECT_EQ(present(), expected) << "an open";
}

// A save writes a hidden temporary file of its own beside the document and
// renames it into place; the replaced document keeps its permissions.
TEST_F(Document, ASaveReplacesTheDocumentThroughItsOwnTemporaryFile)
{
    dialogs.saveName = path("song.Q0E");
    ASSERT_EQ(document.DSL_saveAs(nullptr, 0), 0);
    ASSERT_TRUE(QFile::setPermissions(path("song.Q0E"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QStringList during;
    document.bytes = QByteArray("second version");
    document.duringSave = [&] { during = files(); };
    ASSERT_EQ(document.DSL_save(nullptr, 0), 0);
    ASSERT_EQ(during.size(), 2) << during.join(QLatin1Char(' ')).toStdString();
    during.removeAll(QStringLiteral("song.Q0E"));
    ASSERT_EQ(during.size(), 1);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\.song\\.Q0E\\.tirn-save-[A-Za-z0-9]{8}$")).match(during[0]).hasMatch())
        << during[0].toStdString();
    EXPECT_EQ(files(), QStringList{"song.Q0E"});
    EXPECT_EQ(contents(path("song.Q0E")), QByteArray("second version"));
    EXPECT_EQ(QFile::permissions(path("song.Q0E")) &
                  (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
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
