/*
 * Runs New, Open, Save and Save As against real folders, with the dialogs answered by a script. A
 * test sets the name or answer the next dialog gives, calls the document, then checks the result
 * code, the bytes on disk, the document's state and what the dialogs were asked or told. The fake
 * document hands over plain bytes and fails on demand, so errors in the middle of a save or load
 * can be produced at will. The fixture installs the script before each of its tests and takes it
 * away afterwards; the last test works without it and shows a real modal box.
 */
#include "platform/com/Com.h"
#include "platform/utilities/DialogSeam.h"
#include "platform/utilities/Dialogs.h"
#include "platform/utilities/TDocuSaveLoad.h"
#include "tests/support/OrdinaryUser.h"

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

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

using NS_Utilities::DialogSeam;
using NS_Utilities::TDocuSaveLoad;

namespace {

// The facade's shape: a Qt object that is also the document.
class FakeDocument : public QObject, public TDocuSaveLoad {
    Q_OBJECT
public:
    // The first extension registered gets index 0, which is the ext the tests pass to the
    // document.
    FakeDocument() { registerExtension(QStringLiteral(".Q0E"), QStringLiteral("TIRN6/TIRN8 Editor Files")); }

    std::int32_t DSL_saveViaStream(QDataStream& stream, int) override
    {
        QIODevice* device = stream.device();
        // Half of the bytes, 8 of the default 17, reach the device before the error. A save that
        // wrote straight onto the target would therefore leave visible damage.
        if (failSaveHalfway) {
            device->write(bytes.left(bytes.size() / 2));
            return E_FAIL;
        }
        // Runs in the middle of a save, before the bytes are written and before the target is
        // replaced, so a test can look at the folder at that moment.
        if (duringSave)
            duringSave();
        // A short write, or -1 from a failed one, counts as a failed save.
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
        // Reading to the end moved the position; this puts the device back to the start, as
        // DSL_checkLoad promises its caller.
        file.seek(0);
        return checkResult;
    }
    void DSL_eraseCurrentDocument(int ext) override
    {
        // Counts the call and then lets the base class do the erasing, which forgets the file and
        // the dirty flag. Tests read the count to learn whether a load or New got as far as
        // erasing.
        ++erased;
        TDocuSaveLoad::DSL_eraseCurrentDocument(ext);
    }

    // The length is given because the text ends in two control bytes: 15 characters and these two
    // make 17, without the closing null.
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
        // Counted so that a test can also prove that no question was asked.
        ++questions;
        return answer;
    }
    QString openFileName(QWidget*, const QString& directory, const QString& filter) override
    {
        lastFilter = filter;
        lastDirectory = directory;
        // An empty name stands for a file dialog the user cancelled; the same holds for saveName.
        return openName;
    }
    QString saveFileName(QWidget*, const QString& directory, const QString&) override
    {
        // For Save As this holds the folder together with the proposed file name, not the folder
        // alone.
        lastDirectory = directory;
        return saveName;
    }
    void warning(const QWidget*, const QString&, const QString& text) override { warnings << text; }

    // With Cancel as the default, a test that sets no answer keeps its modified document.
    Answer answer = Cancel;
    QString openName;
    QString saveName;
    QString lastFilter;
    QString lastDirectory;
    QStringList warnings;
    int questions = 0;
};

// A document with scripted dialogs; a test that runs as an ordinary user
// makes its folder itself.
class DocumentAsUser : public ::testing::Test {
protected:
    // The seam receives a pointer to a member of this fixture, so TearDown has to take it back
    // before the fixture is destroyed, or later dialogs would reach a dead object.
    void SetUp() override { NS_Utilities::setDialogSeam(&dialogs); }
    void TearDown() override { NS_Utilities::setDialogSeam(nullptr); }

    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        // A file that is missing or cannot be read gives an empty array, so comparing the result
        // with non-empty bytes also proves that the file exists.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The warnings shown, one a line.
    std::string warningsShown() const { return dialogs.warnings.join(QLatin1Char('\n')).toStdString(); }
    // The one warning of a failed save of path, with the system's reason.
    static std::string saveWarning(const QString& path, int error)
    {
        // The path is the name the user chose, even where that is a link. Comparing this text with
        // warningsShown() also checks the count, since a second warning would add a line.
        return QStringLiteral("The document could not be saved as \"%1\".\n\n%2")
            .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error)))
            .toStdString();
    }

    ScriptedDialogs dialogs;
    FakeDocument document;
};

// The same in a folder of the test's own.
class Document : public DocumentAsUser {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Hidden is needed because a save's temporary name begins with a dot; without it a leftover
    // would go unnoticed.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(Document, SaveAsAppendsTheExtensionAndOpenHandsTheBytesBack)
{
    // The name has no extension, so the file becomes x.Q0E.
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
    // One erase in all: Save As leaves the document alone and the load erases it once.
    EXPECT_EQ(document.erased, 1);
    EXPECT_TRUE(document.isDocumentSaved());
    // One registered suffix gives two patterns, so files with a lower-case extension are offered
    // as well.
    EXPECT_EQ(dialogs.lastFilter, QStringLiteral("TIRN6/TIRN8 Editor Files (*.Q0E *.q0e)"));
    EXPECT_EQ(dialogs.lastDirectory, QDir(dir.path()).absolutePath());

    // extensionIndex compares case and answers -1 for this name, yet Save As must not turn it into
    // y.q0e.Q0E.
    dialogs.saveName = path("y.q0e");
    ASSERT_EQ(document.DSL_saveAs(nullptr, 0), 0);
    EXPECT_TRUE(QFile::exists(path("y.q0e"))) << "a lower-case extension is accepted as it is";
}

TEST_F(Document, SaveChangesQuestion)
{
    // One row for each way through the question. The text in what also names the row's file, so
    // the rows cannot see each other's output.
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
    // Discard answers 0 and leaves the document dirty, because the question itself erases nothing;
    // that is left to the caller. A cancelled save counts as a cancelled question, -1, while a
    // failed save hands its own error on.
    const Case cases[] = {
        {"not dirty", false, DialogSeam::Cancel, false, false, 0, false, false},
        {"Save succeeds", true, DialogSeam::Save, false, false, 0, false, true},
        {"Save fails", true, DialogSeam::Save, true, false, E_FAIL, true, false},
        {"Save is cancelled", true, DialogSeam::Save, false, true, -1, true, false},
        {"Discard", true, DialogSeam::Discard, false, false, 0, true, false},
        {"Cancel", true, DialogSeam::Cancel, false, false, -1, true, false},
    };
    for (const Case& c : cases) {
        // A new document has no file, so answering Save leads to Save As and its file dialog. That
        // is what allows the empty name below to cancel the save.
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

    // Differs from the saved bytes in length and content, so even a partly overwritten song.Q0E
    // would be noticed.
    document.bytes = QByteArray(4096, 'n');
    document.failSaveHalfway = true;
    document.DSL_documentDirty(true);
    EXPECT_EQ(document.DSL_save(nullptr, 0), E_FAIL);
    EXPECT_EQ(contents(path("song.Q0E")), before);
    // The same list as before the save: the half-written temporary file is gone and nothing else
    // was added.
    EXPECT_EQ(files(), filesBefore);
    EXPECT_TRUE(document.isDocumentDirty());
}

TEST_F(Document, OpenCancelledFailedOrUnreadable)
{
    // A cancelled file dialog.
    dialogs.openName.clear();
    // A cancelled file dialog answers 1, a cancelled question E_ABORT, so a caller can tell them
    // apart.
    EXPECT_EQ(document.DSL_load(nullptr, 0), 1);
    EXPECT_EQ(document.erased, 0);

    // A dirty document whose "save changes?" is cancelled.
    document.DSL_documentDirty(true);
    dialogs.answer = DialogSeam::Cancel;
    // openName is still empty, so E_ABORT instead of 1 shows that the question comes before the
    // file dialog.
    EXPECT_EQ(document.DSL_load(nullptr, 0), E_ABORT);
    EXPECT_TRUE(document.isDocumentDirty());
    // Marked clean again so that the opens below are not stopped by the question.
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
    // Unlike E_FAIL, so finding it again proves that the loader's own result is handed through.
    // checkResult is still 0, so the file passes the check and the document is erased before this
    // failure.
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
    // Discard lets the open go past the question. What keeps the document below is then the
    // refused file, not the user's answer.
    dialogs.answer = DialogSeam::Discard;
    QFile file(path("half.Q0E"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half a document");
    file.close();
    dialogs.openName = path("half.Q0E");

    document.checkResult = E_FAIL;
    EXPECT_EQ(document.DSL_load(nullptr, 0), E_FAIL);
    EXPECT_EQ(document.checked, QByteArray("half a document"));
    // Neither the agreed discard nor the refused file has erased anything: the check lies between
    // the question and the erase.
    EXPECT_EQ(document.erased, 0);
    EXPECT_TRUE(document.loaded.isEmpty());
    EXPECT_EQ(document.documentFile(), path("kept.Q0E"));
    EXPECT_TRUE(document.isDocumentDirty()) << "closing still asks about the edit";
    // Saved and dirty are separate flags: the document has a file and also an edit that the file
    // lacks.
    EXPECT_TRUE(document.isDocumentSaved());

    // Accepted, the load reads the file from its start.
    document.checkResult = 0;
    EXPECT_EQ(document.DSL_load(nullptr, 0), 0);
    // The check has already read this device to its end, so the complete text shows that the load
    // began at the first byte.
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
    // Equal to the second stale name. The near misses below are made from it by cutting three
    // characters off, adding an ending or putting a letter in front, so each differs from a real
    // temporary name in one respect.
    const QString own = TDocuSaveLoad::saveTemporaryName(path("song.Q0E"), QStringLiteral("A1b2C3d4"));
    const QStringList kept{
        QStringLiteral("song.Q0E.backup"), QStringLiteral("song.Q0E.bak"), QStringLiteral("song.Q0E.orig01"),
        QStringLiteral("song.Q0E.v2copy"), QStringLiteral("song.Q0E~"), QStringLiteral("song.Q0E.fwSbsp"),
        QStringLiteral(".song.Q0E.tirn-save-A1b2C3d4"), QFileInfo(own).fileName().chopped(3),
        QFileInfo(own).fileName() + QStringLiteral(".txt"), QStringLiteral("x") + QFileInfo(own).fileName(),
        // another document's, which its own save cleans up
        QFileInfo(TDocuSaveLoad::saveTemporaryName(path("other.Q0E"), QStringLiteral("A1b2C3d4"))).fileName()};
    // A save of the same file still writing (another copy of the program):
    // its temporary file is newer than the save that cleans up.
    const QString running = TDocuSaveLoad::saveTemporaryName(path("song.Q0E"), QStringLiteral("Running1"));
    // ASSERT_ macros return from the function they stand in and need it to be void. A failure here
    // leaves the lambda and is recorded, but the test runs on.
    const auto write = [](const QString& file, const QByteArray& bytes, const QDateTime& when) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
        f.write(bytes);
        // Written out first: the close would otherwise stamp the file anew.
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    const QDateTime anHourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    // Called before the save and again before the open, since the save has by then removed the
    // stale files.
    const auto leave = [&] {
        for (const QString& name : stale)
            write(name, document.bytes, anHourAgo);
        for (const QString& name : kept)
            write(dir.filePath(name), "kept", anHourAgo);
        // Ten minutes ahead, so the file counts as written after the start of the save or open
        // under test, however slowly the test runs.
        write(running, "writing", QDateTime::currentDateTimeUtc().addSecs(600));
    };
    QStringList expected = kept;
    expected << "song.Q0E" << QFileInfo(running).fileName();
    // Both lists are sorted the same way before they are compared, because entryList uses an order
    // of its own.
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
    for (const QString& name : kept)
        EXPECT_EQ(contents(dir.filePath(name)), QByteArray("kept")) << name.toStdString();

    // The save just made left the document clean, so this open asks no question.
    leave();
    dialogs.openName = path("song.Q0E");
    ASSERT_EQ(document.DSL_load(nullptr, 0), 0);
    EXPECT_EQ(present(), expected) << "an open";
}

// A save writes a hidden temporary file of its own beside the document and
// renames it into place; the replaced document keeps its permissions. The
// temporary's name is short whatever the document's name.
TEST_F(Document, ASaveReplacesTheDocumentThroughItsOwnTemporaryFile)
{
    dialogs.saveName = path("song.Q0E");
    ASSERT_EQ(document.DSL_saveAs(nullptr, 0), 0);
    // Owner read and write plus group read, 0640. A save that left the new file with owner-only
    // rights would lose the group's bit and be noticed at the end.
    ASSERT_TRUE(QFile::setPermissions(path("song.Q0E"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QStringList during;
    document.bytes = QByteArray("second version");
    document.duringSave = [&] { during = files(); };
    ASSERT_EQ(document.DSL_save(nullptr, 0), 0);
    // Two files in the middle of the save: the old document, still in place, and the temporary one
    // beside it.
    ASSERT_EQ(during.size(), 2) << during.join(QLatin1Char(' ')).toStdString();
    during.removeAll(QStringLiteral("song.Q0E"));
    ASSERT_EQ(during.size(), 1);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\.tirn-save-[0-9a-f]{8}-[A-Za-z0-9]{8}$")).match(during[0]).hasMatch())
        << during[0].toStdString();
    EXPECT_EQ(files(), QStringList{"song.Q0E"});
    EXPECT_EQ(contents(path("song.Q0E")), QByteArray("second version"));
    // Qt also reports what the current user may do, in bits of their own, so the mask keeps just
    // the owner, group and other bits that matter here.
    EXPECT_EQ(QFile::permissions(path("song.Q0E")) &
                  (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

// What a killed save of a linked document left lies beside the file the
// links end at: the next save or open through the link removes it there.
TEST_F(Document, WhatAKilledSaveOfALinkedDocumentLeftGoesBesideTheFileItLinksTo)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString target = path("real/target.Q0E");
    {
        // The block closes the file, which writes its buffered bytes out before the links are
        // used.
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document.bytes);
    }
    // The link texts are relative and resolved from the folder the link lies in. link2 leads to
    // link and that to the target, so it takes two steps.
    ASSERT_EQ(::symlink("real/target.Q0E", path("link.Q0E").toLocal8Bit().constData()), 0);
    ASSERT_EQ(::symlink("link.Q0E", path("link2.Q0E").toLocal8Bit().constData()), 0);
    // Made from the target's path: the name and the folder of a leftover follow the file at the
    // end of the links, not the link the user chose.
    const QString stale = TDocuSaveLoad::saveTemporaryName(target, QStringLiteral("fwSbsp7Q"));
    const auto leave = [&] {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a save");
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    };
    // The two ways to reach the cleanup. Each takes the link as the dialog's answer, so the
    // document never hears of the target directly.
    const struct {
        const char* name;
        std::function<std::int32_t(const QString&)> run;
    } roads[] = {
        {"save",
         [&](const QString& link) {
             dialogs.saveName = link;
             return document.DSL_saveAs(nullptr, 0);
         }},
        {"open",
         [&](const QString& link) {
             dialogs.openName = link;
             return document.DSL_load(nullptr, 0);
         }},
    };
    for (const char* link : {"link.Q0E", "link2.Q0E"})
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(road.name) + " through " + link);
            // Put back for each of the four runs, since the run before has removed it.
            leave();
            ASSERT_EQ(road.run(path(link)), 0);
            EXPECT_FALSE(QFileInfo::exists(stale));
            EXPECT_EQ(QDir(path("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"target.Q0E"});
        }
}

// A save through links replaces the file at the end of them, however many
// there are; every link stays a link and the document keeps the name it was
// saved under. A chain that never ends is refused with the system's reason.
TEST_F(DocumentAsUser, ASaveThroughLinksReplacesTheFileTheyEndAtAndKeepsEveryLink)
{
    // The folder is made after this check, so it belongs to the user who runs the rest of the
    // test.
    if (TestSupport::ranAsOrdinaryUserInChild())
        return;
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    const auto at = [&](const char* name) { return own.filePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(QDir(own.path()).mkdir(QStringLiteral("real")));
    const auto link = [&](const char* text, const char* name) {
        ASSERT_EQ(::symlink(text, at(name).toLocal8Bit().constData()), 0) << name;
    };
    link("real/target.Q0E", "link.Q0E");
    link("link.Q0E", "link2.Q0E");
    // An absolute link to a file that does not exist. Saving through it has to create real/new.Q0E
    // and not replace the link.
    link(at("real/new.Q0E").toLocal8Bit().constData(), "ahead.Q0E"); // its file is not there yet
    // The two links point at each other, so following them never reaches a file.
    link("loop2.Q0E", "loop1.Q0E");
    link("loop1.Q0E", "loop2.Q0E");
    {
        QFile file(at("real/target.Q0E"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old bytes");
    }
    const auto linkText = [&](const char* name) {
        // Reads the text stored in the link without following it, so a link that was written anew
        // with another target shows up even if it is still a link.
        return QString::fromStdString(std::filesystem::read_symlink(at(name).toStdString()).string());
    };
    const QStringList links{"ahead.Q0E", "link.Q0E", "link2.Q0E", "loop1.Q0E", "loop2.Q0E"};
    QStringList texts;
    for (const QString& name : links)
        texts << linkText(name.toLatin1().constData());

    // The first two rows end at the same file, by two links and by one.
    const struct {
        const char* save;
        const char* file; // the file that takes the bytes, none when refused
    } cases[] = {
        {"link2.Q0E", "real/target.Q0E"},
        {"link.Q0E", "real/target.Q0E"},
        {"ahead.Q0E", "real/new.Q0E"},
        {"loop1.Q0E", nullptr},
    };
    int version = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.save);
        // Each row writes its own number, so the bytes of an earlier row cannot pass for a
        // successful save through the next link.
        document.bytes = QByteArray("version ") + QByteArray::number(++version);
        dialogs.warnings.clear();
        dialogs.saveName = at(c.save);
        const std::int32_t result = document.DSL_saveAs(nullptr, 0);
        if (c.file != nullptr) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(contents(at(c.file)), document.bytes);
            // The document keeps the link's name and not the target's, so its next plain save goes
            // through the link again.
            EXPECT_EQ(document.documentFile(), at(c.save));
            EXPECT_TRUE(dialogs.warnings.isEmpty()) << warningsShown();
        } else {
            EXPECT_EQ(result, E_FAIL);
            // ELOOP is the system's error for too many links, and the warning names the link the
            // user chose.
            EXPECT_EQ(warningsShown(), saveWarning(at(c.save), ELOOP));
        }
        for (qsizetype i = 0; i < links.size(); ++i) {
            EXPECT_TRUE(QFileInfo(own.filePath(links[i])).isSymLink()) << links[i].toStdString();
            EXPECT_EQ(linkText(links[i].toLatin1().constData()), texts[i]) << links[i].toStdString();
        }
        // System is needed because Qt otherwise leaves out links that lead to no file, such as the
        // two that form the loop.
        QStringList files = QDir(own.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        files.sort();
        EXPECT_EQ(files, links) << "nothing but the links beside them";
    }
    EXPECT_EQ(QDir(at("real")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"new.Q0E", "target.Q0E"}));
}

// An existing document the user may not write is refused before anything
// is written, also through a link, though the folder would let a rename
// replace it: one warning with the system's reason, the file unchanged.
TEST_F(DocumentAsUser, ADocumentTheUserMayNotWriteIsRefusedBeforeAnythingIsWritten)
{
    // Root may write a file whatever its permission bits say, so the refusal can be seen only as
    // an ordinary user.
    if (TestSupport::ranAsOrdinaryUserInChild())
        return;
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    const QString song = own.filePath(QStringLiteral("song.Q0E"));
    const QString link = own.filePath(QStringLiteral("link.Q0E"));
    dialogs.saveName = song;
    ASSERT_EQ(document.DSL_saveAs(nullptr, 0), 0);
    const QByteArray before = document.bytes;
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(song, readOnly));
    ASSERT_EQ(::symlink("song.Q0E", link.toLocal8Bit().constData()), 0);

    // Both names lead to the same read-only file, directly and through the link, and both must be
    // refused alike.
    for (const QString& save : {song, link}) {
        SCOPED_TRACE(save.toStdString());
        document.bytes = QByteArray("never written");
        document.DSL_documentDirty(true);
        dialogs.warnings.clear();
        dialogs.saveName = save;
        EXPECT_EQ(document.DSL_saveAs(nullptr, 0), E_FAIL);
        // Through the link, the warning still names the link and not the file that caused the
        // refusal.
        EXPECT_EQ(warningsShown(), saveWarning(save, EACCES));
        EXPECT_EQ(contents(song), before);
        // Leaves out the bits for the current user, which Qt adds by itself, and compares the
        // stored ones.
        EXPECT_EQ(QFile::permissions(song) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), readOnly);
        EXPECT_TRUE(document.isDocumentDirty());
        // A refused Save As does not move the document to the new name: after the attempt through
        // the link it still belongs to song.Q0E.
        EXPECT_EQ(document.documentFile(), song);
        QStringList files = QDir(own.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        files.sort();
        EXPECT_EQ(files, (QStringList{"link.Q0E", "song.Q0E"})) << "no temporary is left";
    }
}

// Every name the filesystem takes can be saved under: the temporary's name
// does not grow with the document's. Long names of Japanese characters
// take three bytes each.
TEST_F(DocumentAsUser, EveryNameTheFilesystemTakesCanBeSavedAndOpened)
{
    if (TestSupport::ranAsOrdinaryUserInChild())
        return;
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    // The limit counts bytes, not characters, and depends on the filesystem of this folder. An
    // error gives -1, which the next line catches along with limits too small for the fixed
    // lengths below.
    const long longest = ::pathconf(QFile::encodeName(own.path()).constData(), _PC_NAME_MAX);
    ASSERT_GT(longest, 248);
    for (const long bytes : {235L, 236L, 248L, longest}) {
        SCOPED_TRACE(bytes);
        // "曲" is three bytes in UTF-8; letters fill up to the length.
        const long stem = bytes - 4;
        // For 236 bytes the stem is 232: 77 characters of three bytes make 231, one letter fills
        // up to 232, and ".Q0E" adds the last 4.
        QString name = QString(stem / 3, QChar(0x66F2)) + QString(stem % 3, QLatin1Char('a')) + ".Q0E";
        ASSERT_EQ(name.toUtf8().size(), bytes);
        const QString file = own.filePath(name);
        document.bytes = QByteArray("saved as ") + QByteArray::number(bytes);
        dialogs.warnings.clear();
        dialogs.saveName = file;
        ASSERT_EQ(document.DSL_saveAs(nullptr, 0), 0) << warningsShown();
        // Changed so that the plain save has something new to write and cannot pass on the bytes
        // of the Save As before it.
        document.bytes += " again";
        ASSERT_EQ(document.DSL_save(nullptr, 0), 0) << warningsShown();
        EXPECT_EQ(contents(file), document.bytes);
        dialogs.openName = file;
        ASSERT_EQ(document.DSL_load(nullptr, 0), 0);
        EXPECT_EQ(document.loaded, document.bytes);
        EXPECT_EQ(document.documentFile(), file);
        EXPECT_EQ(QDir(own.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        // Removed so that the next length finds nothing but its own file in the folder.
        QFile::remove(file);
    }
}

// Open and Save As start in the document's folder, else in the folder used
// last, else in the user's home; Save As proposes the document's name, or
// "Untitled.Q0E" for a new one.
TEST_F(Document, OpenAndSaveAsStartInTheDocumentsFolderElseTheLastElseHome)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("last")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("songs")));
    const QString home = QDir::homePath();
    // Each row gives the starting state and what the dialogs must then be offered; an empty
    // lastUsed means that no folder has been used yet.
    const struct {
        const char* what;
        QString document; // saved there first, none when empty
        QString lastUsed;
        QString folder;
        QString proposed;
    } cases[] = {
        {"a new document, nothing used yet", {}, {}, home, "Untitled.Q0E"},
        {"a new document", {}, path("last"), path("last"), "Untitled.Q0E"},
        {"the last folder is gone", {}, path("gone"), home, "Untitled.Q0E"},
        {"a saved document", path("songs/song.Q0E"), path("last"), path("songs"), "song.Q0E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDocument fresh;
        if (!c.document.isEmpty()) {
            dialogs.saveName = c.document;
            ASSERT_EQ(fresh.DSL_saveAs(nullptr, 0), 0);
        }
        // Set after the save, which makes the document's own folder the working one. In the last
        // row the two then differ, and the document's folder has to win.
        fresh.DSL_setWorkingDirectry(c.lastUsed);
        dialogs.openName.clear();
        // The empty name cancels the open at once; it runs just to record the folder the dialog
        // was given.
        EXPECT_EQ(fresh.DSL_load(nullptr, 0), 1);
        EXPECT_EQ(dialogs.lastDirectory, c.folder);
        // The proposal is saved as it stands.
        dialogs.saveName = path("chosen.Q0E");
        ASSERT_EQ(fresh.DSL_saveAs(nullptr, 0), 0);
        // Save As passes folder and proposed name as one path, for a new document with nothing
        // used yet Untitled.Q0E in the home folder.
        EXPECT_EQ(dialogs.lastDirectory, QDir(c.folder).filePath(c.proposed));
        EXPECT_EQ(contents(path("chosen.Q0E")), fresh.bytes);
    }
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
    // The first erase in this test, so the cancelled New above added nothing to the count.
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
    // The match needs the dot and the exact case: "Q0E" has no dot and "a.q0e" differs in case, so
    // both give -1.
    for (const Case& c : {Case{"a.Q0E", 0}, Case{"a.q0e", -1}, Case{"a.txt", -1}, Case{"Q0E", -1}})
        EXPECT_EQ(document.extensionIndex(QString::fromLatin1(c.path)), c.index) << c.path;
    // Registering a suffix again answers the index it already has and adds no second entry.
    EXPECT_EQ(document.registerExtension(QStringLiteral(".Q0E"), QString()), 0) << "registered once";

    document.DSL_setWorkingDirectry(QStringLiteral("/music"));
    // A named variable, because DSL_updateDocumentStatus takes its path by non-const reference.
    QString file = path("a.Q0E");
    document.DSL_updateDocumentStatus(file);
    // File, saved and dirty are now all set, so the clearing below has each of them to reset.
    document.DSL_documentDirty(true);
    document.DSL_clearDocuSaveLoadState();
    EXPECT_TRUE(document.documentFile().isEmpty());
    EXPECT_FALSE(document.isDocumentSaved());
    EXPECT_FALSE(document.isDocumentDirty());
    EXPECT_EQ(document.DSL_getWorkingDirectry(), QStringLiteral("/music"));
    EXPECT_EQ(document.extensionIndex(QStringLiteral("b.Q0E")), 0);

    QObject* facade = &document;
    // A cast sideways from one base class to the other, resolved at run time. It works for a
    // holder of a plain QObject pointer because the object derives from both, and must find the
    // same subobject as the direct cast.
    EXPECT_EQ(dynamic_cast<TDocuSaveLoad*>(facade), static_cast<TDocuSaveLoad*>(&document));
}

// warningMessage does not return while its box is open, so the timer, served by the box's own
// event loop, has to notice the box and close it.
TEST(DocumentWithoutSeam, AModalWarningBoxIsSeenAndRejectedByATimer)
{
    // The application keeps using argc and argv, so they are declared before it and outlive it.
    int argc = 1;
    char name[] = "utilities_document_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    EXPECT_FALSE(NS_Utilities::isActiveModalWidget());

    bool sawModal = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // A tick that comes while no box is showing does nothing and leaves the work to the next,
        // 10 ms later.
        if (!NS_Utilities::isActiveModalWidget())
            return;
        sawModal = true;
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    poll.start();
    // Returns once a tick has rejected the box; without the timer started above, the test would
    // wait here for a user.
    NS_Utilities::warningMessage(nullptr, QStringLiteral("Title"), QStringLiteral("Text"));
    EXPECT_TRUE(sawModal);
    EXPECT_FALSE(NS_Utilities::isActiveModalWidget());
}

#include "DocumentTest.moc"
