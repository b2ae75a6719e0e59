/*
 * Redirects the native QSettings paths when an object is constructed, then lets a test seed the
 * system scope and read the user scope back; the static helpers do not check that a sandbox
 * exists, so construct one first.
 */
#pragma once

// Points the user and system settings of this process at a temporary
// folder, so tests never touch the real settings.

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SettingsSandbox {
public:
    SettingsSandbox()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("user"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dir.filePath("system"));
    }

    static QStringList userList(const QString& key)
    {
        // Fallbacks are off so that a list set with setSystemList() does not show up here as a
        // user value.
        QSettings settings(QSettings::UserScope, organization(), application());
        settings.setFallbacksEnabled(false);
        return settings.value(key).toStringList();
    }

    static void setSystemList(const QString& key, const QStringList& value)
    {
        QSettings settings(QSettings::SystemScope, organization(), application());
        settings.setValue(key, value);
    }

    static QString organization() { return QStringLiteral("CORVEL"); }
    static QString application() { return QStringLiteral("Tirn6Tirn8EditorTest"); }

private:
    QTemporaryDir m_dir;
};
