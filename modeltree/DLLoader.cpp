#include "modeltree/DLLoader.h"

#include "platform/cvljstd/JDebug.h"
#include "platform/win32/DynamicLibrary.h"

#include <cerrno>
#include <string_view>

namespace UtilSrv {

namespace {

bool endsWith(const std::string& name, std::string_view end)
{
    return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

std::string dllAsSo(std::string name)
{
    constexpr std::string_view dll = ".dll";
    if (endsWith(name, dll))
        name.replace(name.size() - dll.size(), dll.size(), ".so");
    return name;
}

// A bare name: "<name>.so", whether it was given with ".dll", ".so" or none.
std::string soName(const std::string& name)
{
    const std::string so = dllAsSo(name);
    return endsWith(so, ".so") ? so : so + ".so";
}

} // namespace

DLLoader::DLLoader(const char* name)
{
    open(name);
}

DLLoader::~DLLoader()
{
    close();
}

std::string DLLoader::resolvePath(const std::string& name)
{
    if (name.empty())
        return {};
    // A full path names its file as it stands (a versioned library such as
    // libz.so.1.2.13 among them); only the Windows spelling ".dll", which
    // the dynamic invoker composes, means ".so".
    if (name.front() == '/')
        return dllAsSo(name);
    if (name.find('/') != std::string::npos || name == "." || name == "..")
        return {};
    const std::string folder = Win32::getModuleFolder(reinterpret_cast<const void*>(&DLLoader::resolvePath));
    if (folder.empty())
        return {};
    return folder + "/" + soName(name);
}

void DLLoader::open(const char* name)
{
    close();
    const std::string path = resolvePath(name != nullptr ? name : "");
    int error = EINVAL;
    std::string message;
    if (!path.empty())
        m_handle = Win32::openLibrary(path, error, &message);
    if (m_handle == nullptr)
        JSTD::JDebug::dumpError("DLLoader failed to open library [%s] / error [%d].\n", name != nullptr ? name : "",
                                error);
}

void DLLoader::close()
{
    Win32::closeLibrary(m_handle);
    m_handle = nullptr;
}

std::uint64_t DLLoader::function(const char* name)
{
    if (m_handle == nullptr)
        return 0;
    int error = 0;
    void* address = Win32::findLibrarySymbol(m_handle, name, error);
    if (address == nullptr)
        JSTD::JDebug::dumpError("DLLoader failed to get function [%s] / error [%d].\n", name != nullptr ? name : "",
                                error);
    return reinterpret_cast<std::uint64_t>(address);
}

EvtSrv::PortFinder* PortFinderLoader::createPortFinder()
{
    using Create = EvtSrv::PortFinder* (*)();
    const std::uint64_t address = function("launcher_createPortFinder");
    return address != 0 ? reinterpret_cast<Create>(address)() : nullptr;
}

void PortFinderLoader::destroyPortFinder(EvtSrv::PortFinder* finder)
{
    using Destroy = void (*)(EvtSrv::PortFinder*);
    const std::uint64_t address = function("launcher_destroyPortFinder");
    if (address != 0)
        reinterpret_cast<Destroy>(address)(finder);
}

} // namespace UtilSrv
