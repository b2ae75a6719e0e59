#include "content/StoragePath.h"

#include "content/ContentTypes.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace ContSrv {
namespace StoragePath {
namespace {

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The path with every symbolic link of its existing part resolved; the part
// that does not exist yet is appended unchanged. Empty when nothing of it
// can be resolved.
std::string resolveExisting(const std::string& normalized)
{
    std::string existing = normalized;
    std::string rest;
    while (true) {
        struct stat status {};
        if (::lstat(existing.c_str(), &status) == 0) {
            std::unique_ptr<char, decltype(&std::free)> real(::realpath(existing.c_str(), nullptr), &std::free);
            if (!real)
                return {};
            std::string resolved = real.get();
            if (!rest.empty())
                resolved += (resolved == "/" ? "" : "/") + rest;
            return resolved;
        }
        if (existing == "/")
            return {};
        const std::size_t slash = existing.rfind('/');
        const std::string last = existing.substr(slash + 1);
        rest = rest.empty() ? last : last + "/" + rest;
        existing = slash == 0 ? "/" : existing.substr(0, slash);
    }
}

} // namespace

bool isInside(const std::string& path, const std::string& root)
{
    const std::string r = withoutTrailingSlash(root);
    const std::string p = withoutTrailingSlash(path);
    if (r.empty())
        return false;
    if (r == "/")
        return !p.empty() && p.front() == '/';
    if (p.compare(0, r.size(), r) != 0)
        return false;
    return p.size() == r.size() || p[r.size()] == '/';
}

std::uint32_t normalize(const std::string& path, std::string& out)
{
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
        return ContRes_IllegalFileName;
    std::vector<std::string> parts;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (parts.empty())
                return ContRes_IllegalFileName;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    out = result.empty() ? "/" : result;
    return ContRes_Success;
}

std::uint32_t confine(const std::string& path, const std::string& root, bool allowRoot,
                      const std::vector<std::string>& followedRoots, std::string& out)
{
    std::string normalized;
    std::string normalRoot;
    if (normalize(path, normalized) != ContRes_Success || normalize(root, normalRoot) != ContRes_Success)
        return ContRes_IllegalFileName;
    if (!isInside(normalized, normalRoot) || (!allowRoot && normalized == normalRoot))
        return ContRes_IllegalFileName;

    // The links on the way: what the existing part really names must stay
    // in the storage area, or in a place the area's own links lead to.
    const std::string resolved = resolveExisting(normalized);
    if (resolved.empty())
        return ContRes_IllegalFileName;
    std::string realRoot = resolveExisting(normalRoot);
    if (realRoot.empty())
        realRoot = normalRoot;
    bool inside = isInside(resolved, realRoot);
    for (const std::string& followed : followedRoots) {
        if (inside)
            break;
        std::string normalFollowed;
        if (normalize(followed, normalFollowed) != ContRes_Success || normalFollowed == "/")
            continue;
        const std::string realFollowed = resolveExisting(normalFollowed);
        inside = !realFollowed.empty() && isInside(resolved, realFollowed);
    }
    if (!inside)
        return ContRes_IllegalFileName;
    out = normalized;
    return ContRes_Success;
}

} // namespace StoragePath
} // namespace ContSrv
