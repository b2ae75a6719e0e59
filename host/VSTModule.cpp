/*
 * Loads a plug-in's shared library, runs its start-up entries and finds the library on disk. The
 * constructor goes through dlopen, ModuleEntry, InitDll and GetPluginFactory in that order, and
 * unload() goes back the same way, so the factory is released while its code is still mapped. A
 * constructor that gives up leaves the object unusable rather than throwing, so callers check
 * usable().
 */
#include "host/VSTModule.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace standalone {

namespace {

using GetFactory = vst3::IPluginFactory* (*)();
using ModuleEntry = bool (*)(void*);
using NoArgument = bool (*)();

// Null when the module does not export the name, which is why each caller tests the result before
// calling it.
template <class F> F entry(void* handle, const char* name)
{
    return reinterpret_cast<F>(dlsym(handle, name));
}

constexpr char kBundleName[] = "TIRN6_TIRN8.vst3";
constexpr char kModuleInBundle[] = "Contents/x86_64-linux/TIRN6_TIRN8.so";

QString moduleIn(const QString& folder)
{
    const QString path =
        QDir(folder).filePath(QLatin1String(kBundleName) + QLatin1Char('/') + QLatin1String(kModuleInBundle));
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace

VSTModule::VSTModule(const QString& path)
{
    if (path.isEmpty())
        return;
    const QByteArray native = QFile::encodeName(path);
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps
    // the module's symbols from resolving those of libraries loaded afterwards.
    handle_ = dlopen(native.constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr)
        return;
    if (auto moduleEntry = entry<ModuleEntry>(handle_, "ModuleEntry"); moduleEntry && !moduleEntry(handle_)) {
        dlclose(handle_);
        handle_ = nullptr;
        return;
    }
    // ModuleEntry has succeeded or is absent by now, so ModuleExit balances it; ExitDll is left
    // out because InitDll did not succeed. Clearing handle_ keeps the destructor from closing the
    // library again.
    if (auto initDll = entry<NoArgument>(handle_, "InitDll"); initDll && !initDll()) {
        if (auto moduleExit = entry<NoArgument>(handle_, "ModuleExit"))
            moduleExit();
        dlclose(handle_);
        handle_ = nullptr;
        return;
    }
    // Without a factory the handle stays open and usable() is false; the destructor then runs the
    // exit entries and closes it.
    if (auto getFactory = entry<GetFactory>(handle_, "GetPluginFactory"))
        factory_ = getFactory();
}

VSTModule::~VSTModule()
{
    unload();
}

void VSTModule::unload()
{
    if (factory_ != nullptr)
        factory_->release();
    factory_ = nullptr;
    if (handle_ == nullptr)
        return;
    if (auto exitDll = entry<NoArgument>(handle_, "ExitDll"))
        exitDll();
    if (auto moduleExit = entry<NoArgument>(handle_, "ModuleExit"))
        moduleExit();
    dlclose(handle_);
    handle_ = nullptr;
}

QString findPluginModule(const QString& programFolder)
{
    const QString given = qEnvironmentVariable("TIRN6_TIRN8_VST3");
    if (!given.isEmpty()) {
        const QFileInfo info(given);
        if (info.isFile())
            return info.absoluteFilePath();
        if (info.isDir()) {
            // A folder is first taken as the bundle itself, then as a folder that holds the
            // bundle. With /opt/a, Contents/x86_64-linux is looked for directly in /opt/a, then in
            // /opt/a/TIRN6_TIRN8.vst3.
            const QString inside = QDir(given).filePath(QLatin1String(kModuleInBundle));
            if (QFileInfo(inside).isFile())
                return inside;
            if (QString in = moduleIn(given); !in.isEmpty())
                return in;
        }
        return {}; // named, but not there: nothing else is tried
    }
    QStringList folders{programFolder, QDir(programFolder).filePath(QStringLiteral("../lib/vst3"))};
    folders << QDir::home().filePath(QStringLiteral(".vst3")) << QStringLiteral("/usr/local/lib/vst3")
            << QStringLiteral("/usr/lib/vst3");
    for (const QString& folder : folders)
        if (QString path = moduleIn(folder); !path.isEmpty())
            return QFileInfo(path).absoluteFilePath();
    return {};
}

} // namespace standalone
