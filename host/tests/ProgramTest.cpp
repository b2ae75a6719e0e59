// The program's run: the first copy in this process with the stand-in
// plug-in, later copies as processes of the real program, each run with a
// runtime folder of its own.

#include "host/CApplication.h"
#include "host/HandOverFrame.h"
#include "host/InstanceGuard.h"
#include "host/StandaloneMain.h"
#include "host/VSTHost.h"
#include "host/VSTMainWindow.h"
#include "host/tests/HostTestSupport.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SettingsSandbox.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace standalone;
using hosttest::fake;

namespace {

// runStandalone's arguments, writable as main's are.
struct Arguments {
    // The pointers aim into this object's own strings, so they are collected only after the list
    // has been moved in. Use the object in place: a copy's pointers would still lead to the first
    // object's strings.
    explicit Arguments(std::vector<std::string> list)
        : strings(std::move(list))
    {
        for (std::string& s : strings)
            pointers.push_back(s.data());
        // main's argv ends with a null pointer that argc does not count, and argc() likewise
        // leaves it out.
        pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(strings.size()); }
    char** argv() { return pointers.data(); }
    std::vector<std::string> strings;
    std::vector<char*> pointers;
};

// The steps a run takes once its window is up; each calls next() when done.
std::vector<std::function<void(std::function<void()>)>> steps;

// Runs step k and hands it a callback that queues step k + 1 on the event loop. The queueing lets
// the current step return first, so steps do not nest. An index past the last step ends the chain.
void runSteps(std::size_t k)
{
    if (k >= steps.size())
        return;
    steps[k]([k] { QTimer::singleShot(0, [k] { runSteps(k + 1); }); });
}

void startSteps()
{
    // The zero timer lets the started hook return before the first step runs from the event loop.
    QTimer::singleShot(0, [] { runSteps(0); });
}

// The starting values stand for failure, so a copy that never reports its end fails both the exit
// code and the status check.
struct SecondCopy {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
};

} // namespace

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake().reset();
        steps.clear();
        setStartedHook(&startSteps);
        // Each box adds two entries, title then text, so errorBox.value(1) is the text of the
        // first box.
        setErrorBoxSeam([this](const QString& title, const QString& text) { errorBox << title << text; });
    }
    // The hook and the seam outlive a test, and the seam holds this fixture's address. The steps
    // hold references to the test body's locals. All of them must go before the next test.
    void TearDown() override
    {
        setStartedHook(nullptr);
        setErrorBoxSeam(nullptr);
        steps.clear();
    }

    // Starts a later copy with args; next() runs when it has ended.
    void secondCopy(const QStringList& args, SecondCopy* result, std::function<void()> next)
    {
        auto* process = new QProcess;
        // The copy inherits this process's environment. Sharing the runtime folder is what lets it
        // find the first copy, and its own working folder makes its relative paths differ from the
        // first copy's.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(copyFolder);
        // The result is kept as a pointer, so it must live until the process ends. The process
        // object has no parent and is removed with deleteLater, because it is still sending its
        // signal here.
        QObject::connect(process, &QProcess::finished, [process, result, next](int code, QProcess::ExitStatus st) {
            result->exitCode = code;
            result->status = st;
            process->deleteLater();
            next();
        });
        process->start(HOST_PROGRAM, args);
    }

    QTemporaryDir runtime;
    QTemporaryDir copyFolderDir;
    // Initialised from copyFolderDir, so it must stay declared after it.
    const QString copyFolder = copyFolderDir.path();
    SettingsSandbox sandbox;
    QStringList errorBox;
};

TEST_F(ProgramTest, MissingModuleShowsTheErrorBoxAndEnds1)
{
    // Kept in a variable because the environment below is given a pointer into its bytes.
    const QByteArray folder = runtime.path().toUtf8();
    TestSupport::ScopedEnvironment env{{"XDG_RUNTIME_DIR", folder.constData()},
                                       {"TIRN6_TIRN8_VST3", "/nowhere/TIRN6_TIRN8.vst3"}};
    Arguments args({"TIRN6_TIRN8 Editor"});
    EXPECT_EQ(runStandalone(args.argc(), args.argv()), 1);
    EXPECT_EQ(errorBox, (QStringList{"TIRN6/TIRN8 Editor", "Editor Open Error."}));
}

TEST_F(ProgramTest, WrongVersionShowsTheErrorBoxAndEnds1)
{
    fake().version = "1.6.9";
    const QByteArray folder = runtime.path().toUtf8();
    TestSupport::ScopedEnvironment env{{"XDG_RUNTIME_DIR", folder.constData()}, {"TIRN6_TIRN8_VST3", FAKE_PLUGIN_SO}};
    Arguments args({"TIRN6_TIRN8 Editor"});
    EXPECT_EQ(runStandalone(args.argc(), args.argv()), 1);
    EXPECT_EQ(errorBox.value(1), "Editor Open Error.");
}

TEST_F(ProgramTest, GuardThatCannotBeSetUpEnds2)
{
    {
        // This folder is never created, so the guard has nowhere to put its files.
        const QByteArray missing = runtime.filePath("missing").toUtf8();
        TestSupport::ScopedEnvironment env{{"XDG_RUNTIME_DIR", missing.constData()},
                                           {"TIRN6_TIRN8_VST3", FAKE_PLUGIN_SO}};
        Arguments args({"TIRN6_TIRN8 Editor"});
        EXPECT_EQ(runStandalone(args.argc(), args.argv()), 2);
    }
    {
        // A folder whose socket path no local socket can take.
        const QString deep = runtime.filePath(QString(120, 'd'));
        ASSERT_TRUE(QDir().mkpath(deep));
        QFile::setPermissions(deep, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray folder = deep.toUtf8();
        TestSupport::ScopedEnvironment env{{"XDG_RUNTIME_DIR", folder.constData()},
                                           {"TIRN6_TIRN8_VST3", FAKE_PLUGIN_SO}};
        Arguments args({"TIRN6_TIRN8 Editor"});
        EXPECT_EQ(runStandalone(args.argc(), args.argv()), 2);
    }
    // Unlike a failed start, which ends with 1 and a message, this ending is silent. The empty
    // call list shows that the guard comes before the module is loaded.
    EXPECT_TRUE(errorBox.isEmpty());
    EXPECT_TRUE(fake().calls.empty()) << "nothing loaded";
}

TEST_F(ProgramTest, LaterCopiesHandOverAndEnd)
{
    const QByteArray folder = runtime.path().toUtf8();
    TestSupport::ScopedEnvironment env{{"XDG_RUNTIME_DIR", folder.constData()}, {"TIRN6_TIRN8_VST3", FAKE_PLUGIN_SO}};
    // A killed copy's lock does not block this start.
    {
        // A short process supplies the id of something that has ended. QProcess reports 0 once its
        // process is gone, and in that case the fixed number is written instead.
        QProcess gone;
        gone.start("true", {});
        ASSERT_TRUE(gone.waitForFinished());
        QFile lock(runtime.filePath("TIRN6_TIRN8 Editor.lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // The lock has the process id, the application name and the machine name on a line each,
        // as QLockFile writes them. The machine name matters because a process id means something
        // only on its own machine.
        lock.write(QByteArray::number(gone.processId() != 0 ? gone.processId() : 999999) + "\nTIRN6_TIRN8 Editor\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
    }

    // 5 + 250 + 4 = 259 characters, to show that a long path is handed over uncut.
    const QString longPath = "/tmp/" + QString(250, 'l') + ".Q0E";
    SecondCopy withPath, withoutArgument, emptyArgument, whileModal, longOne, relative;
    std::vector<std::u16string> beforeModal;
    // Both flags start at the value that fails the checks below, so a step that never ran cannot
    // pass unnoticed.
    bool minimisedBefore = false;
    bool minimisedAfter = true;
    QDialog* dialog = nullptr;

    // The steps refer to this function's locals. That holds because they run inside runStandalone
    // below, before the locals go.
    steps = {
        [&](auto next) { secondCopy({"/songs/first.Q0E"}, &withPath, next); },
        [&](auto next) {
            currentHost()->mainWindow()->showMinimized();
            minimisedBefore = currentHost()->mainWindow()->isMinimized();
            secondCopy({}, &withoutArgument, next);
        },
        [&](auto next) {
            // Read one step later, when the copy without argument has ended and its request has
            // reached the window.
            minimisedAfter = currentHost()->mainWindow()->isMinimized();
            // An empty argument opens nothing: the list of opened paths below has no entry for it.
            secondCopy({""}, &emptyArgument, next);
        },
        [&](auto next) { secondCopy({longPath}, &longOne, next); },
        // A relative path is the later copy's: it arrives made absolute.
        [&](auto next) { secondCopy({"songs/relative.Q0E"}, &relative, next); },
        [&](auto next) {
            beforeModal = fake().states;
            dialog = new QDialog(currentHost()->mainWindow());
            dialog->setModal(true);
            // show() returns at once, unlike exec(), so the step can go on to start the copy while
            // the dialog keeps the window blocked.
            dialog->show();
            secondCopy({"/songs/ignored.Q0E"}, &whileModal, next);
        },
        [&](auto next) {
            // The dialog is a child of the window, so it is deleted while its parent still exists.
            // Closing the window then ends the run, and runStandalone returns.
            delete dialog;
            currentHost()->mainWindow()->close();
            next();
        },
    };
    Arguments args({"TIRN6_TIRN8 Editor", "/songs/own.Q0E"});
    EXPECT_EQ(runStandalone(args.argc(), args.argv()), 0);

    // The copy started during the modal dialog also ends with 0, so a later copy's exit code does
    // not tell whether its path was opened.
    for (const SecondCopy* copy : {&withPath, &withoutArgument, &emptyArgument, &longOne, &relative, &whileModal}) {
        EXPECT_EQ(copy->status, QProcess::NormalExit);
        EXPECT_EQ(copy->exitCode, 0);
    }
    EXPECT_TRUE(minimisedBefore);
    EXPECT_FALSE(minimisedAfter) << "a start without argument brings the window back";
    // The zero is added as a one-character string because appending a literal would stop at its
    // first zero and add nothing.
    const std::vector<std::u16string> opened = {
        u"/songs/own.Q0E" + std::u16string(1, u'\0'), u"/songs/first.Q0E" + std::u16string(1, u'\0'),
        longPath.toStdU16String() + std::u16string(1, u'\0'),
        (QDir(copyFolder).filePath("songs/relative.Q0E")).toStdU16String() + std::u16string(1, u'\0')};
    EXPECT_EQ(beforeModal, opened) << "own argument first, then each handed-over path whole";
    EXPECT_EQ(fake().states, opened) << "nothing while a modal dialog is up";
    EXPECT_TRUE(errorBox.isEmpty());
}
