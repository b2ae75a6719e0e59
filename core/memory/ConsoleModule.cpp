#include "core/memory/ConsoleModule.h"

#include <QFileInfo>

#include <dlfcn.h>

QString consoleModuleFolder()
{
    // Any symbol of this library names the file it was loaded from.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&consoleModuleFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
}
