// Every test process of this suite gets its own home folder before anything
// reads settings, so preference files never leak between tests, parallel
// runs or the user's real profile. QSettings fixes its folders at first
// use, so this runs before main.

#include <QByteArray>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

struct SettingsSandbox {
    SettingsSandbox()
    {
        if (home.isValid()) {
            qputenv("HOME", home.path().toLocal8Bit());
            qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
        }
        QStandardPaths::setTestModeEnabled(true);
    }
    QTemporaryDir home;
};

const SettingsSandbox s_sandbox;

} // namespace
