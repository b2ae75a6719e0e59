#pragma once

// UtilSrv::DLLoader and UtilSrv::PortFinderLoader: libraries loaded by full
// path.
//
// A name is resolved without any search path: an absolute path is taken as
// it is (a ".dll" ending becomes ".so"); any other name must be a plain file
// name and means <name>.so (".dll" replaced by ".so") in the folder of the
// system-services library. The file and every folder up to the root must
// belong to the user or root and not be writable by group or others (a
// sticky folder such as /tmp may lie above the library's own). Failures are printed
// through the diagnostic print and leave a null handle or a 0 address.

#include "eventports/cvlsyssrv_export.h"

#include <cstdint>
#include <string>

namespace EvtSrv {
class PortFinder;
}

namespace UtilSrv {

class CVLSYSSRV_API DLLoader {
public:
    DLLoader() = default;
    // Opens name (see open).
    explicit DLLoader(const char* name);
    // close().
    virtual ~DLLoader();
    DLLoader(const DLLoader&) = delete;
    DLLoader& operator=(const DLLoader&) = delete;

    // Loads the library; on failure prints "DLLoader failed to open library
    // [name] / error [n]." and keeps a null handle. A loaded library is
    // closed first.
    void open(const char* name);
    // Unloads the library when one is loaded.
    void close();
    // The function's address, or 0 (printed when the lookup fails).
    std::uint64_t function(const char* name);
    void* getHandle() const { return m_handle; }
    void setHandle(void* handle) { m_handle = handle; }

    // The file a name stands for; "" for a name that is neither absolute nor
    // a plain file name.
    static std::string resolvePath(const std::string& name);

private:
    void* m_handle = nullptr;
};

class CVLSYSSRV_API PortFinderLoader : public DLLoader {
public:
    using DLLoader::DLLoader;
    // The library's launcher_createPortFinder(), or null without it.
    EvtSrv::PortFinder* createPortFinder();
    // The library's launcher_destroyPortFinder(finder), when it has one.
    void destroyPortFinder(EvtSrv::PortFinder* finder);
};

} // namespace UtilSrv
