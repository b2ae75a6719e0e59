#pragma once

// One memory for a fuzz program, made on first use, with its settings in a
// folder of their own (the machine's are never read or written).

#include "core/memory/N4VIMemAPI.h"

#include <QSettings>
#include <QTemporaryDir>

inline N4VIMemAPI* fuzzMemory()
{
    static QTemporaryDir folder;
    static N4VIMemAPI* made = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.filePath("user"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, folder.filePath("system"));
        return N4VIMemAPI::create();
    }();
    return made;
}
