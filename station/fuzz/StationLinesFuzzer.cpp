// Feeds the host and share line parsers and the mount-point name reader
// arbitrary lines. A parsed host or share is a part of its line without a
// blank; a mount point built from parsed fields reads back to them.

#include "content/Utility.h"
#include "station/NetBrowser.h"
#include "station/StationServer.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <string>

using namespace ContSrv;
using FuzzSupport::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t index = bytes[0] % 12;
    const std::string line(reinterpret_cast<const char*>(bytes + 1), size - 1);

    std::string host;
    if (SambaBrowser::parseHostLine(line, index, host)) {
        require(host.find(' ') == std::string::npos, "a host name holds no blank");
        require(line.compare(2, host.size(), host) == 0, "a host name comes from its line");
    }
    std::string share;
    if (SambaBrowser::parseShareLine(line, index, share)) {
        require(index > 6, "the listing's header names no share");
        require(share.find(' ') == std::string::npos, "a share name holds no blank");
        require(line.compare(0, share.size(), share) == 0, "a share name starts its line");
    }

    // Remount's reading of a mount point's name.
    std::string user, hostField, shareField;
    if (StationServer::parseMountPointName(line, user, hostField, shareField)) {
        require(line.compare(0, 5, "__smb") == 0, "a mount point's name starts with its marker");
        std::string name;
        if (Netpath::generate(user.c_str(), "", hostField.c_str(), shareField.c_str(), name) == 0) {
            std::string u, h, s;
            require(StationServer::parseMountPointName(name, u, h, s), "a generated name parses");
            require(u == user && h == hostField && s == shareField, "the fields read back");
        }
    }
    return 0;
}
