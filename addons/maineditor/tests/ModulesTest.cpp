// The real add-on modules loaded by the generic editor: the main editor
// window placed in the container, and the File commands run by their keys
// on the host window against a real document.

#include "addons/saveload/SaveLoadAddOn.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "genericeditor/CForeignWindowWrapper.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/CompIPropertyPage.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/DialogSeam.h"
#include "platform/utilities/TDocuSaveLoad.h"
#include "tests/support/FakeHostConnection.h"
#include "tests/support/SettingsSandbox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

class ApplicationEnd final : public ::testing::Environment {
public:
    void TearDown() override { delete QApplication::instance(); }
};
const auto* const s_application = ::testing::AddGlobalTestEnvironment(new ApplicationEnd);

// Answers the document dialogs from the test.
class Seam final : public NS_Utilities::DialogSeam {
public:
    Answer askSaveChanges(QWidget*, const QString& question) override
    {
        ++questions;
        lastQuestion = question;
        return saveChanges;
    }
    QString openFileName(QWidget*, const QString&, const QString&) override
    {
        ++opens;
        return openAnswer;
    }
    QString saveFileName(QWidget*, const QString&, const QString&) override
    {
        ++saves;
        return saveAnswer;
    }
    void warning(const QWidget*, const QString&, const QString& text) override { warnings << text; }

    Answer saveChanges = Discard;
    QString openAnswer;
    QString saveAnswer;
    QString lastQuestion;
    int questions = 0;
    int opens = 0;
    int saves = 0;
    QStringList warnings;
};

// Folder permissions hold for this thread while it lives, also for root:
// the rights that override them are taken out of the thread's effective
// set and given back at the end.
class FolderRightsApply {
public:
    FolderRightsApply()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        m_changed = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~FolderRightsApply()
    {
        if (m_changed)
            syscall(SYS_capset, &m_header, m_saved);
    }
    FolderRightsApply(const FolderRightsApply&) = delete;
    FolderRightsApply& operator=(const FolderRightsApply&) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_changed = false;
};

// A folder on a disk with little room left: a small filesystem of its own
// where this process may mount one, else the disk of the test's folder
// under a limit on the size of the files this process writes. Either way a
// write that meets the end is cut short part-way, and the next one fails.
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = ::mount("tirn-small-disk", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            "size=16m,mode=0700") == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    QString folder() const { return m_folder; }
    bool mounted() const { return m_mounted; }
    // Why a write that finds no room fails.
    int fullError() const { return m_mounted ? ENOSPC : EFBIG; }

    // While it lives, a file written in the folder takes no more than
    // `bytes` more bytes.
    class Room {
    public:
        Room(const SmallDisk& disk, qint64 bytes)
            : m_mounted(disk.m_mounted)
        {
            if (m_mounted) {
                m_filler = disk.m_folder + QStringLiteral("/filler/space");
                QDir().mkpath(QFileInfo(m_filler).absolutePath());
                struct statvfs status {};
                if (::statvfs(QFile::encodeName(disk.m_folder).constData(), &status) != 0)
                    return;
                qint64 fill = qint64(status.f_bavail) * qint64(status.f_frsize) - bytes;
                QFile filler(m_filler);
                if (fill <= 0 || !filler.open(QIODevice::WriteOnly))
                    return;
                const QByteArray block(64 * 1024, '\0');
                while (fill > 0) {
                    const qint64 written = filler.write(block.constData(), std::min<qint64>(fill, block.size()));
                    if (written <= 0)
                        return;
                    fill -= written;
                }
                m_left = filler.flush();
                return;
            }
            // Past the limit a write fails with EFBIG and the signal that
            // would end the process is ignored.
            m_signal = std::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &m_limit);
            rlimit limited = m_limit;
            limited.rlim_cur = rlim_t(bytes);
            m_left = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
        }
        ~Room()
        {
            if (m_mounted) {
                QFile::remove(m_filler);
                return;
            }
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
            std::signal(SIGXFSZ, m_signal);
        }
        Room(const Room&) = delete;
        Room& operator=(const Room&) = delete;

        bool left() const { return m_left; }

    private:
        bool m_mounted;
        bool m_left = false;
        QString m_filler;
        rlimit m_limit{};
        void (*m_signal)(int) = SIG_DFL;
    };
    Room leaveRoom(qint64 bytes) const { return Room(*this, bytes); }

private:
    QString m_folder;
    bool m_mounted = false;
};

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Modules : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "maineditor_module_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void SetUp() override
    {
        CompIMPInitialise::setAddOnModules(
            {QStringLiteral("vst_tirn6_tirn8_mainEditor_addon"), QStringLiteral("vst_tirn6_tirn8_saveload_addon")});
        NS_Utilities::setDialogSeam(&seam);
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        stop();
        NS_Utilities::setDialogSeam(nullptr);
        CompIMPInitialise::setAddOnModules(CompIMPInitialise::defaultAddOnModules());
    }

    // A stand-alone host's component, connected and shown on the page.
    void start()
    {
        component = std::make_unique<CompIMPInitialise>();
        ASSERT_EQ(component->createMemAPI(), 0);
        memory = dynamic_cast<N4VIMemAPI*>(component->memAPI());
        ASSERT_NE(memory, nullptr);
        connection.hostMode = 1;
        memory->setHostConnection(&connection);
        ASSERT_EQ(component->VST_MPConnect(), 0);
        page = new CompIPropertyPage();
        page->VST_SetObjects(component.get());
        ASSERT_EQ(page->Activate(0, nullptr), 0);
        wrapper = component->ui()->wrapper();
        QApplication::setActiveWindow(wrapper);
        ASSERT_TRUE(QTest::qWaitForWindowActive(wrapper));
    }
    NS_Utilities::TDocuSaveLoad* document() const
    {
        return dynamic_cast<NS_Utilities::TDocuSaveLoad*>(memory->MAPI_qself());
    }
    // The file command waiting or running, if any.
    static QObject* pendingCommand()
    {
        return QCoreApplication::instance()->findChild<QObject*>(QLatin1String(SaveLoadHelper::kObjectName),
                                                                 Qt::FindDirectChildrenOnly);
    }
    // Runs the key and waits until its command object has gone.
    void run(QKeyCombination keys)
    {
        QTest::keyClick(wrapper, keys.key(), keys.keyboardModifiers());
        ASSERT_NE(pendingCommand(), nullptr) << "the key started a command";
        ASSERT_TRUE(QTest::qWaitFor([] { return pendingCommand() == nullptr; }, 60000));
    }

    // Runs a File entry of the host's menu bar by its text.
    void runEntry(const QString& text)
    {
        QAction* entry = nullptr;
        for (QAction* menu : static_cast<QMainWindow*>(wrapper)->menuBar()->actions())
            if (menu->menu() != nullptr)
                for (QAction* action : menu->menu()->actions())
                    if (action->text() == text)
                        entry = action;
        ASSERT_NE(entry, nullptr) << text.toStdString();
        entry->trigger();
        ASSERT_NE(pendingCommand(), nullptr) << "the entry started a command";
        ASSERT_TRUE(QTest::qWaitFor([] { return pendingCommand() == nullptr; }, 60000));
    }
    // An edit on the instrument's part 1, as a widget writes it.
    void edit()
    {
        IMemAPI::TCompleteAddress address;
        const QString name = QStringLiteral("00kMultiPartParam8/kDetune");
        ASSERT_EQ(memory->MAPI_parse(address, &name), 0);
        ASSERT_FALSE(address.variants.isEmpty());
        const IMemAPI::TSingleAddress& a = address.variants.first();
        const int now = memory->MAPI_getIndParam(a.block, a.param, a.channel);
        memory->MAPI_setIndParam(a.block, a.param, a.channel, now == 64 ? 65 : 64, memory->MAPI_dirtyAllFlags(nullptr),
                                 IMemAPI::ePostNotify);
        ASSERT_TRUE(QTest::qWaitFor([&] { return document()->isDocumentDirty(); }, 10000));
    }
    // The one warning of a failed save: it names the file and gives the
    // system's reason.
    void expectOneSaveWarning(const QString& path, int error)
    {
        EXPECT_EQ(seam.warnings.join(QLatin1Char('|')).toStdString(),
                  QStringLiteral("The document could not be saved as \"%1\".\n\n%2")
                      .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error)))
                      .toStdString());
        seam.warnings.clear();
    }
    // The title of the window the editor stands in.
    QString title() const { return wrapper->window()->windowTitle(); }

    // Closes the document's component as the host would on quitting.
    void stop()
    {
        if (page != nullptr)
            page->Release();
        page = nullptr;
        if (component != nullptr && component->memAPI() != nullptr)
            dynamic_cast<N4VIMemAPI*>(component->memAPI())->setHostConnection(nullptr);
        component.reset();
        memory = nullptr;
        wrapper = nullptr;
    }

    SettingsSandbox settings;
    Seam seam;
    QTemporaryDir folder;
    FakeHostConnection connection;
    std::unique_ptr<CompIMPInitialise> component;
    N4VIMemAPI* memory = nullptr;
    CompIPropertyPage* page = nullptr;
    QWidget* wrapper = nullptr;
};

} // namespace

TEST_F(Modules, TheMainEditorWindowStandsInTheContainer)
{
    start();
    ASSERT_EQ(component->addOnCount(), 2);
    QWidget* window = nullptr;
    for (QObject* child : component->ui()->mainWidget()->children()) {
        if (child->inherits("MainEditorIEditorExtensions"))
            window = qobject_cast<QWidget*>(child);
    }
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(1014, 655));
    EXPECT_NE(window->qt_metacast("IEditorExtensions"), nullptr);
}

TEST_F(Modules, NewOpenAndSaveRunFromTheirKeys)
{
    start();
    const QString path = folder.filePath(QStringLiteral("song.Q0E"));
    seam.saveAnswer = path;
    run(Qt::CTRL | Qt::Key_S); // no file yet: Save As
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(document()->documentFile(), path);

    run(Qt::CTRL | Qt::Key_N);
    EXPECT_TRUE(document()->documentFile().isEmpty());

    seam.openAnswer = path;
    run(Qt::CTRL | Qt::Key_O);
    EXPECT_EQ(document()->documentFile(), path);
    EXPECT_TRUE(seam.warnings.isEmpty()) << seam.warnings.join(QLatin1Char('|')).toStdString();
    // The folder of the dialogs is kept as preference 537.
    EXPECT_EQ(memory->MAPI_prefs()->value(SaveLoadHelper::kWorkingDirectoryPreference).toString(),
              document()->DSL_getWorkingDirectry());
}

TEST_F(Modules, ACancelledOpenShowsNothing)
{
    start();
    seam.openAnswer.clear();
    run(Qt::CTRL | Qt::Key_O);
    EXPECT_EQ(seam.opens, 1);
    EXPECT_TRUE(seam.warnings.isEmpty());
}

TEST_F(Modules, ACorruptFileIsReportedWithItsError)
{
    start();
    const QString good = folder.filePath(QStringLiteral("good.Q0E"));
    seam.saveAnswer = good;
    run(Qt::CTRL | Qt::Key_S);
    ASSERT_TRUE(QFileInfo::exists(good));

    const QString bad = folder.filePath(QStringLiteral("bad.Q0E"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a document");
    file.close();
    seam.openAnswer = bad;
    run(Qt::CTRL | Qt::Key_O);
    ASSERT_EQ(seam.warnings.size(), 1);
    EXPECT_EQ(seam.warnings[0], QStringLiteral("Load operation not complete due to an error.\n\n"
                                               "The file is not a TIRN6/TIRN8 Editor document."));
    EXPECT_TRUE(QFileInfo(good).size() > 0) << "the saved file stays";
}

TEST_F(Modules, ASaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    start();
    const QString sub = folder.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString path = sub + QStringLiteral("/song.Q0E");
    seam.saveAnswer = path;
    run(Qt::CTRL | Qt::Key_S);
    const QByteArray before = contentsOf(path);
    ASSERT_FALSE(before.isEmpty());

    // A different document, saved over the old file.
    run(Qt::CTRL | Qt::Key_N);
    ASSERT_TRUE(document()->documentFile().isEmpty());
    const QFile::Permissions open = QFile::permissions(sub);
    ASSERT_TRUE(QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner));
    {
        FolderRightsApply rights;
        run(Qt::CTRL | Qt::Key_S);
    }
    QFile::setPermissions(sub, open);
    EXPECT_EQ(seam.saves, 2);
    EXPECT_TRUE(document()->documentFile().isEmpty()) << "the document is not called saved";
    EXPECT_EQ(contentsOf(path), before) << "the old file is intact";
    EXPECT_EQ(QDir(sub).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("song.Q0E")})
        << "no temporary file is left";
}

// The editor closing before a command ran: the command is dropped, the
// memory goes unlocked and nothing touches it afterwards.
TEST_F(Modules, ACommandPendingWhenTheEditorClosesIsDropped)
{
    start();
    seam.saveAnswer = folder.filePath(QStringLiteral("never.Q0E"));
    QTest::keyClick(wrapper, Qt::Key_S, Qt::ControlModifier);
    ASSERT_NE(pendingCommand(), nullptr);
    stop();
    EXPECT_TRUE(QTest::qWaitFor([] { return pendingCommand() == nullptr; }, 60000));
    QTest::qWait(SaveLoadHelper::kDelayMs * 2);
    EXPECT_EQ(seam.saves, 0);
    EXPECT_FALSE(QFileInfo::exists(seam.saveAnswer));
}

TEST_F(Modules, TheWorkingFolderSurvivesARestart)
{
    start();
    const QString sub = folder.filePath(QStringLiteral("songs"));
    ASSERT_TRUE(QDir().mkpath(sub));
    seam.saveAnswer = sub + QStringLiteral("/first.Q0E");
    run(Qt::CTRL | Qt::Key_S);
    ASSERT_EQ(document()->documentFile(), seam.saveAnswer);
    const QString working = document()->DSL_getWorkingDirectry();
    ASSERT_EQ(QDir(working).canonicalPath(), QDir(sub).canonicalPath());
    stop();

    start();
    EXPECT_EQ(memory->MAPI_prefs()->value(SaveLoadHelper::kWorkingDirectoryPreference).toString(), working);
    // The next dialog opens there.
    seam.openAnswer.clear();
    run(Qt::CTRL | Qt::Key_O);
    EXPECT_EQ(document()->DSL_getWorkingDirectry(), working);
}

// Save, Save As and the questions of New, Open and closing all report a
// save that failed, once, with the file and the system's reason; the
// document stays unsaved and open and what is on the disk stays as it was.
// The save fails where it makes its own file (the document's folder became
// a plain file) or where it puts that file in place (the document became a
// folder); both fail for root too.
TEST_F(Modules, AFailedSaveIsReportedOnceOnEveryRoad)
{
    const struct {
        const char* what;
        int error;
        std::function<void(const QString& sub, const QStringList& documents)> spoil;
    } causes[] = {
        {"the folder became a plain file", ENOTDIR,
         [](const QString& sub, const QStringList&) {
             ASSERT_TRUE(QDir(sub).removeRecursively());
             QFile plain(sub);
             ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
             plain.write("not a folder");
         }},
        {"the document became a folder", EISDIR,
         [](const QString&, const QStringList& documents) {
             for (const QString& document : documents) {
                 QFile::remove(document);
                 ASSERT_TRUE(QDir().mkpath(document + QStringLiteral("/kept")));
             }
         }},
    };
    for (const auto& cause : causes) {
        SCOPED_TRACE(cause.what);
        start();
        const QString sub = folder.filePath(QString::fromLatin1(cause.what));
        ASSERT_TRUE(QDir().mkpath(sub));
        const QString path = sub + QStringLiteral("/song.Q0E");
        const QString elsewhere = sub + QStringLiteral("/other.Q0E");
        seam.saveAnswer = path;
        run(Qt::CTRL | Qt::Key_S);
        ASSERT_EQ(document()->documentFile(), path);
        ASSERT_TRUE(seam.warnings.isEmpty());
        cause.spoil(sub, {path, elsewhere});
        const auto untouched = [&] {
            if (cause.error == ENOTDIR) {
                EXPECT_EQ(contentsOf(sub), QByteArray("not a folder"));
                return;
            }
            EXPECT_TRUE(QDir(sub).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no temporary file is left";
            for (const QString& document : {path, elsewhere})
                EXPECT_EQ(QDir(document).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                          QStringList{QStringLiteral("kept")});
        };

        edit();
        run(Qt::CTRL | Qt::Key_S);
        SCOPED_TRACE("Save");
        expectOneSaveWarning(path, cause.error);
        EXPECT_TRUE(document()->isDocumentDirty());
        untouched();

        seam.saveAnswer = elsewhere;
        runEntry(QStringLiteral("Save &As..."));
        SCOPED_TRACE("Save As");
        expectOneSaveWarning(elsewhere, cause.error);
        EXPECT_EQ(document()->documentFile(), path);
        untouched();

        // Asked to save the changes first, each command keeps the document.
        seam.saveChanges = NS_Utilities::DialogSeam::Save;
        run(Qt::CTRL | Qt::Key_N);
        SCOPED_TRACE("New");
        expectOneSaveWarning(path, cause.error);
        EXPECT_EQ(document()->documentFile(), path);
        EXPECT_TRUE(document()->isDocumentDirty());

        const int opens = seam.opens;
        run(Qt::CTRL | Qt::Key_O);
        SCOPED_TRACE("Open");
        expectOneSaveWarning(path, cause.error);
        EXPECT_EQ(seam.opens, opens) << "no file is chosen after the failed save";
        EXPECT_EQ(document()->documentFile(), path);

        auto* facade = dynamic_cast<N4VQObject*>(memory->MAPI_qself());
        ASSERT_NE(facade, nullptr);
        const int questions = seam.questions;
        EXPECT_NE(facade->closeConfirm(), 0) << "the editor stays open";
        EXPECT_EQ(seam.questions, questions + 1);
        SCOPED_TRACE("closing");
        expectOneSaveWarning(path, cause.error);
        untouched();
        seam.saveChanges = NS_Utilities::DialogSeam::Discard;
        stop();
    }
}

// The window's title and the question before the document goes name the
// document by its own file, after Save As and after Save; a save that
// fails leaves the title as it was. The folder of the dialogs, kept in the
// settings, is the document's.
TEST_F(Modules, TheTitleAndTheSaveQuestionNameTheDocumentsOwnFile)
{
    start();
    const QString song = folder.filePath(QStringLiteral("MySong.Q0E"));
    seam.saveAnswer = song;
    runEntry(QStringLiteral("Save &As..."));
    ASSERT_EQ(document()->documentFile(), song);
    const QString named = QStringLiteral("MySong.Q0E - TIRN6/TIRN8 Editor");
    EXPECT_TRUE(title().startsWith(named)) << title().toStdString();

    edit();
    run(Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(seam.saves, 1) << "Save asks for no name";
    EXPECT_FALSE(document()->isDocumentDirty());
    EXPECT_TRUE(title().startsWith(named)) << title().toStdString();

    // Saved as a name that is a folder: the file written cannot be put in
    // its place.
    edit();
    const QString taken = folder.filePath(QStringLiteral("Taken.Q0E"));
    ASSERT_TRUE(QDir().mkpath(taken));
    seam.saveAnswer = taken;
    runEntry(QStringLiteral("Save &As..."));
    expectOneSaveWarning(taken, EISDIR);
    EXPECT_TRUE(title().startsWith(named)) << title().toStdString();
    EXPECT_EQ(document()->documentFile(), song);

    seam.saveChanges = NS_Utilities::DialogSeam::Cancel;
    run(Qt::CTRL | Qt::Key_N);
    EXPECT_EQ(seam.lastQuestion.toStdString(), "Do you want to save the changes to MySong.Q0E?");
    EXPECT_EQ(document()->documentFile(), song);
    EXPECT_EQ(memory->MAPI_prefs()->value(SaveLoadHelper::kWorkingDirectoryPreference).toString().toStdString(),
              QFileInfo(song).absolutePath().toStdString());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString(),
              "MySong.Q0E")
        << "no temporary file is left";
}

// A disk that fills up while a save writes: the warning gives the system's
// reason, the old file stays as it was and the save's own file goes.
TEST_F(Modules, ASaveThatFillsTheDiskIsToldWhy)
{
    start();
    SmallDisk disk(folder.filePath(QStringLiteral("disk")));
    SCOPED_TRACE(disk.mounted() ? "a small filesystem" : "a limit on the size of files");
    const QString path = disk.folder() + QStringLiteral("/song.Q0E");
    seam.saveAnswer = path;
    run(Qt::CTRL | Qt::Key_S);
    const QByteArray before = contentsOf(path);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(seam.warnings.isEmpty()) << seam.warnings.join(QLatin1Char('|')).toStdString();

    edit();
    {
        const SmallDisk::Room room = disk.leaveRoom(before.size() / 2);
        ASSERT_TRUE(room.left()) << "the disk could not be filled";
        run(Qt::CTRL | Qt::Key_S);
    }
    expectOneSaveWarning(path, disk.fullError());
    EXPECT_EQ(contentsOf(path), before);
    EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString(),
              "song.Q0E");
    EXPECT_TRUE(document()->isDocumentDirty());
    EXPECT_EQ(document()->documentFile(), path);
}

// Each kind of file that will not open is named for what it is.
TEST_F(Modules, EachRefusedFileIsToldWhatIsWrongWithIt)
{
    start();
    const QString good = folder.filePath(QStringLiteral("good.Q0E"));
    seam.saveAnswer = good;
    run(Qt::CTRL | Qt::Key_S);
    const QByteArray saved = contentsOf(good);
    ASSERT_FALSE(saved.isEmpty());

    struct Case {
        const char* name;
        std::function<void(QFile&)> fill;
        QString reason;
    };
    const QString notOurs = QStringLiteral("The file is not a TIRN6/TIRN8 Editor document.");
    const QString damaged = QStringLiteral("The document is damaged or incomplete.");
    const Case cases[] = {
        {"text.Q0E", [](QFile& f) { f.write("not a document"); }, notOurs},
        {"empty.Q0E", [](QFile&) {}, notOurs},
        {"half.Q0E", [&](QFile& f) { f.write(saved.left(saved.size() / 2)); }, damaged},
        {"header.Q0E", [&](QFile& f) { f.write(saved.left(64)); }, damaged},
        {"large.Q0E", [](QFile& f) { f.resize(64LL * 1024 * 1024 + 1); },
         QStringLiteral("The file is too large to be a TIRN6/TIRN8 Editor document.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            c.fill(file);
        }
        seam.warnings.clear();
        seam.openAnswer = path;
        run(Qt::CTRL | Qt::Key_O);
        ASSERT_EQ(seam.warnings.size(), 1);
        EXPECT_EQ(seam.warnings[0], QStringLiteral("Load operation not complete due to an error.\n\n") + c.reason);
        EXPECT_EQ(document()->documentFile(), good) << "the open document stays";
        QFile::remove(path);
    }
}

// Catalogues the built-in content does not have are empty lists: making the
// memory, New and Open print no read error for them.
TEST_F(Modules, MissingCataloguesAreNoReadErrors)
{
    JSTD::JDebug::Capture capture;
    start();
    const QString path = folder.filePath(QStringLiteral("song.Q0E"));
    seam.saveAnswer = path;
    run(Qt::CTRL | Qt::Key_S);
    run(Qt::CTRL | Qt::Key_N);
    seam.openAnswer = path;
    run(Qt::CTRL | Qt::Key_O);
    ASSERT_EQ(document()->documentFile(), path);
    EXPECT_EQ(capture.text().find("can't read data from configuration file"), std::string::npos) << capture.text();
}

// A document opened well may be synchronised again: the offer is no longer
// held back.
TEST_F(Modules, AGoodOpenLiftsTheHoldOnTheSyncOffer)
{
    start();
    const QString path = folder.filePath(QStringLiteral("song.Q0E"));
    seam.saveAnswer = path;
    run(Qt::CTRL | Qt::Key_S);
    memory->setPreventSyncDialog(true);
    ASSERT_EQ(memory->offerSync(false, false, false), 1) << "held back";
    seam.openAnswer = path;
    run(Qt::CTRL | Qt::Key_O);
    ASSERT_EQ(document()->documentFile(), path);
    EXPECT_EQ(memory->offerSync(false, false, false), 0);
}

// A document saved fresh, opened and saved again is the same file: nothing
// of a new document is left for a load to change. So it is for the document
// the editor starts with and for the one File New makes.
TEST_F(Modules, AFreshDocumentSavedOpenedAndSavedAgainIsTheSameFile)
{
    start();
    for (const char* road : {"start", "File New"}) {
        SCOPED_TRACE(road);
        if (QByteArray(road) == "File New")
            run(Qt::CTRL | Qt::Key_N);
        const QString first = folder.filePath(QStringLiteral("first.Q0E"));
        seam.saveAnswer = first;
        runEntry(QStringLiteral("Save &As..."));
        const QByteArray saved = contentsOf(first);
        ASSERT_FALSE(saved.isEmpty());

        seam.openAnswer = first;
        run(Qt::CTRL | Qt::Key_O);
        ASSERT_EQ(document()->documentFile(), first);
        const QString second = folder.filePath(QStringLiteral("second.Q0E"));
        seam.saveAnswer = second;
        runEntry(QStringLiteral("Save &As..."));
        ASSERT_EQ(document()->documentFile(), second);
        const QByteArray again = contentsOf(second);
        ASSERT_EQ(again.size(), saved.size());
        qsizetype differing = 0;
        qsizetype firstDifference = -1;
        for (qsizetype i = 0; i < saved.size(); ++i)
            if (saved[i] != again[i] && differing++ == 0)
                firstDifference = i;
        EXPECT_EQ(differing, 0) << "first at byte " << firstDifference;
        EXPECT_TRUE(seam.warnings.isEmpty()) << seam.warnings.join(QLatin1Char('|')).toStdString();
        QFile::remove(first);
        QFile::remove(second);
    }
}

// The elements a normal part voice does not use hold their initial values
// from the start, as the element table gives them.
TEST_F(Modules, TheElementsANormalVoiceLeavesUnusedStartAtTheirInitialValues)
{
    start();
    const struct {
        const char* name;
        int value;
    } cases[] = {
        {"0008kVoiceElementParam8/kFineTune", 64},     {"0008kVoiceElementParam8/kLevelScalingBreakPoint2", 48},
        {"0508kVoiceElementParam8/kEq1Frequency", 54}, {"0F72kVoiceElementParam8/kCommonLfoBox1DepthRatio", 127},
        {"0F72kVoiceElementParam8/kCoarseTune", 64},   {"0740kVoiceElementParam16/kWaveNumber", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IMemAPI::TCompleteAddress address;
        const QString name = QString::fromLatin1(c.name);
        ASSERT_EQ(memory->MAPI_parse(address, &name), 0);
        ASSERT_FALSE(address.variants.isEmpty());
        const IMemAPI::TSingleAddress& a = address.variants.first();
        EXPECT_EQ(memory->MAPI_getIndParam(a.block, a.param, a.channel), c.value);
    }
}
