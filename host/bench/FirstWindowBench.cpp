// The stand-alone program's first window: from the start of the program to
// the main editor window's first paint, and from the moment the editor's
// last add-on library had loaded to that paint. Each iteration is a new
// process (host_first_window_probe beside this program: the program's own
// start, the plug-in bundle of the build tree) under a virtual X server of
// the benchmark's own, with a settings folder and runtime folder of its own,
// so every start is a first one.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::int64_t now()
{
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    return static_cast<std::int64_t>(at.tv_sec) * 1000000000 + at.tv_nsec;
}

QString ownFolder()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(QLatin1Char('/'), 0, -2);
}

// A virtual X server for the benchmark's run: the editor's page embeds only
// into X11 windows.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x1024x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            m_pid = -1;
            close(fds[0]);
            return;
        }
        // The server writes its display number once it accepts clients.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            m_display = QStringLiteral(":") + QString::fromStdString(number);
    }
    ~VirtualDisplay()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Empty when no server runs.
    const QString& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    QString m_display;
};

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "host_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

VirtualDisplay& display()
{
    static VirtualDisplay server;
    return server;
}

struct Start {
    std::int64_t fromStart = 0;  // ns, program start to first paint
    std::int64_t fromAddOns = 0; // ns, last add-on library loaded to first paint
};

// One start of the program to its first paint; an error text when there
// was no figure.
std::optional<Start> startOnce(QString& error)
{
    const QString probe = ownFolder() + QStringLiteral("/host_first_window_probe");
    if (!QFileInfo(probe).isExecutable()) {
        error = QStringLiteral("no ") + probe;
        return std::nullopt;
    }
    if (display().display().isEmpty()) {
        error = QStringLiteral("no virtual X server (Xvfb) could be started");
        return std::nullopt;
    }
    QTemporaryDir home;
    if (!home.isValid()) {
        error = QStringLiteral("no temporary folder");
        return std::nullopt;
    }
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display().display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    environment.remove(QStringLiteral("TIRN6_TIRN8_VST3"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const std::int64_t started = now();
    process.start(probe, {});
    if (!process.waitForStarted(60000) || !process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(10000);
        error = QStringLiteral("the program did not reach its first paint");
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = QStringLiteral("the program ended before its first paint: ") +
                QString::fromLocal8Bit(process.readAllStandardError()).right(400);
        return std::nullopt;
    }
    std::int64_t addOns = 0;
    std::int64_t painted = 0;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 2)
            continue;
        if (words[0] == "addons")
            addOns = words[1].toLongLong();
        else if (words[0] == "painted")
            painted = words[1].toLongLong();
    }
    if (addOns <= started || painted <= addOns) {
        error = QStringLiteral("the program's moments are out of order");
        return std::nullopt;
    }
    return Start{painted - started, painted - addOns};
}

void firstWindow(benchmark::State& state, bool fromAddOns)
{
    application();
    for (auto _ : state) {
        QString error;
        const std::optional<Start> start = startOnce(error);
        if (!start) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        state.SetIterationTime(static_cast<double>(fromAddOns ? start->fromAddOns : start->fromStart) / 1e9);
    }
}

void BM_FirstWindowFromStart(benchmark::State& state)
{
    firstWindow(state, false);
}
BENCHMARK(BM_FirstWindowFromStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_FirstWindowFromAddOnsLoaded(benchmark::State& state)
{
    firstWindow(state, true);
}
BENCHMARK(BM_FirstWindowFromAddOnsLoaded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
