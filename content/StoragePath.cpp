/*
 * Decides whether a path belongs to a storage area and holds on to its folder while a file
 * operation uses it. confine checks a path at one moment, first as text and then with its symbolic
 * links resolved. Pinned works at the time of use: areaOf picks the registered area, walkToFolder
 * opens the way down one component at a time, and the result is a path that goes through the open
 * folder's descriptor. The registered areas are shared by the process behind one mutex, and areaOf
 * copies the area out so that the walk runs without it.
 */
#include "content/StoragePath.h"

#include "content/ContentTypes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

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
    // Cuts components off the end until something exists. If "/s" links to "/data/s" and "new" is
    // missing, "/s/new/a" moves "a" and then "new" into rest, resolves "/s" and gives
    // "/data/s/new/a". The path has to be absolute, or the search for the last slash fails.
    std::string existing = normalized;
    std::string rest;
    while (true) {
        struct stat status {};
        // lstat also succeeds for a link whose target is missing. realpath then fails and the path
        // is refused instead of being treated as a name not yet taken.
        if (::lstat(existing.c_str(), &status) == 0) {
            std::unique_ptr<char, decltype(&std::free)> real(::realpath(existing.c_str(), nullptr), &std::free);
            if (!real)
                return {};
            std::string resolved = real.get();
            if (!rest.empty())
                resolved += (resolved == "/" ? "" : "/") + rest;
            return resolved;
        }
        // "/" is the last thing tried, which ends the loop.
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
    // Checked first, because an empty text is a prefix of every path.
    if (r.empty())
        return false;
    if (r == "/")
        return !p.empty() && p.front() == '/';
    if (p.compare(0, r.size(), r) != 0)
        return false;
    // The character after the prefix decides: with root "/s", "/s/x" has "/" at index 2 and is
    // inside, while "/sx" has "x" there and is not.
    return p.size() == r.size() || p[r.size()] == '/';
}

std::uint32_t normalize(const std::string& path, std::string& out)
{
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
        return ContRes_IllegalFileName;
    std::vector<std::string> parts;
    std::size_t start = 1;
    // A path ending in "/" gets one last round with an empty part, which is skipped like the one
    // from "//".
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        // ".." is taken as text, without asking the disk: "/a/./b//../c" becomes "/a/c" even if
        // "b" is a link.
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
    // Written only at the end, so a refused path leaves out as it was.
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
    // The textual check comes first and keeps paths outside the root from reaching the disk
    // lookups below.
    if (!isInside(normalized, normalRoot) || (!allowRoot && normalized == normalRoot))
        return ContRes_IllegalFileName;

    // The links on the way: what the existing part really names must stay
    // in the storage area, or in a place the area's own links lead to.
    const std::string resolved = resolveExisting(normalized);
    if (resolved.empty())
        return ContRes_IllegalFileName;
    // The root may itself be reached through a link, so both sides are compared in resolved form.
    // A root that cannot be resolved is compared as written.
    std::string realRoot = resolveExisting(normalRoot);
    if (realRoot.empty())
        realRoot = normalRoot;
    bool inside = isInside(resolved, realRoot);
    for (const std::string& followed : followedRoots) {
        if (inside)
            break;
        std::string normalFollowed;
        // "/" as a followed root would hold every absolute path and make the check meaningless.
        if (normalize(followed, normalFollowed) != ContRes_Success || normalFollowed == "/")
            continue;
        const std::string realFollowed = resolveExisting(normalFollowed);
        inside = !realFollowed.empty() && isInside(resolved, realFollowed);
    }
    if (!inside)
        return ContRes_IllegalFileName;
    // The caller gets the normalised path, not the resolved one, so names stay as the client knows
    // them.
    out = normalized;
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// Areas and pinned paths

namespace {

// A root as registered and where it really is; a path given under either
// is walked from the real one.
struct Root {
    std::string named;
    std::string real;

    // Rewrites path onto the real root; false when path is not under it.
    bool holds(std::string& path) const
    {
        // The real root is tried first, so a path already rewritten is left alone. With named "/s"
        // and real "/data/s", "/s/x" becomes "/data/s/x".
        if (isInside(path, real))
            return true;
        if (!isInside(path, named))
            return false;
        path = real + path.substr(named.size());
        return true;
    }
};

struct Area {
    Root root;
    std::vector<Root> followed;
};

Root rootOf(const std::string& normal)
{
    // Resolved once, at registration; a root that moves later is noticed only when the area is
    // registered again.
    const std::string real = resolveExisting(normal);
    return {normal, real.empty() ? normal : real};
}

std::mutex& areaLock()
{
    // A local static is created on first use, so the lock is ready even if it is needed while
    // other globals are still being set up.
    static std::mutex lock;
    return lock;
}

std::map<const void*, Area>& areas()
{
    // Keyed by the owner's address, which serves as an identity and is not dereferenced. Use it
    // only with areaLock held.
    static std::map<const void*, Area> registered;
    return registered;
}

// The area whose root holds path most closely, with path rewritten onto
// its real root; false when none does or path is a root itself.
bool areaOf(std::string& path, Area& out)
{
    std::lock_guard guard(areaLock());
    bool found = false;
    std::string onRoot;
    for (const auto& [owner, area] : areas()) {
        std::string candidate = path;
        // With areas at "/data" and "/data/s", a path below "/data/s" takes the second, as the
        // longer real root is the closer one.
        if (area.root.holds(candidate) && (!found || area.root.real.size() > out.root.real.size())) {
            out = area;
            onRoot = candidate;
            found = true;
        }
    }
    if (!found || onRoot == out.root.real)
        return false;
    path = onRoot;
    return true;
}

std::vector<std::string> components(const std::string& path, const std::string& base)
{
    std::vector<std::string> parts;
    // Skips the base and the slash after it; for "/" that slash is the base itself. The path has
    // to lie under base: "/data/s/a/b" with base "/data/s" starts at 8 and gives "a" and "b".
    std::size_t start = base == "/" ? 1 : base.size() + 1;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Opens the folder that holds target's last component, walking from the
// area's root (or the followed root that holds target) without following a
// link; a link on the way is taken only where its target lies in the area
// or a followed root again, and the walk starts over there. -1 when refused.
int walkToFolder(std::string target, const Area& area, std::string& leaf)
{
    // Each link taken costs one round, so links that lead to each other end in a refusal after 16
    // rounds.
    for (int hops = 0; hops < 16; ++hops) {
        std::string base;
        if (area.root.holds(target)) {
            base = area.root.real;
        } else {
            for (const Root& followed : area.followed)
                if (base.empty() && followed.holds(target))
                    base = followed.real;
        }
        // A target equal to its base has no last component to hand back.
        if (base.empty() || target == base)
            return -1;
        const std::vector<std::string> parts = components(target, base);
        // O_PATH gives a descriptor that only marks the place, so the folder needs no read
        // permission.
        int folder = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return -1;
        std::string walked = base;
        bool restarted = false;
        // Stops before the last component, which goes back in leaf unopened. With a single
        // component the base itself is the folder.
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            // O_NOFOLLOW together with O_PATH opens a link itself, so fstat below can tell it from
            // a folder.
            const int next = ::openat(folder, parts[i].c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
            struct stat status {};
            if (next < 0 || ::fstat(next, &status) != 0) {
                if (next >= 0)
                    ::close(next);
                ::close(folder);
                return -1;
            }
            // The new folder is opened relative to the old one, so the old descriptor can be
            // closed only now.
            if (S_ISDIR(status.st_mode)) {
                ::close(folder);
                folder = next;
                walked += (walked == "/" ? "" : "/") + parts[i];
                continue;
            }
            ::close(next);
            char link[PATH_MAX];
            // Anything that is neither folder nor link gets length -1 and is refused. readlinkat
            // writes no closing NUL, hence the explicit length below.
            const ssize_t length =
                S_ISLNK(status.st_mode) ? ::readlinkat(folder, parts[i].c_str(), link, sizeof link - 1) : -1;
            ::close(folder);
            if (length <= 0)
                return -1;
            std::string leadsTo(link, static_cast<std::size_t>(length));
            if (leadsTo.front() != '/')
                leadsTo = walked + "/" + leadsTo;
            // The components not yet walked follow the link's target: in "a/b/f" with "a" leading
            // to "/media/usb", the next round walks "/media/usb/b/f".
            for (std::size_t rest = i + 1; rest < parts.size(); ++rest)
                leadsTo += "/" + parts[rest];
            if (normalize(leadsTo, target) != ContRes_Success)
                return -1;
            restarted = true;
            break;
        }
        if (restarted)
            continue;
        leaf = parts.back();
        // The descriptor now belongs to the caller, who has to close it.
        return folder;
    }
    return -1;
}

bool hasDescriptorPaths()
{
    // Asked once per process; the answer is kept for later calls.
    static const bool present = ::access("/proc/self/fd", X_OK) == 0;
    return present;
}

} // namespace

void registerArea(const void* owner, const std::string& root, const std::vector<std::string>& followedRoots)
{
    Area area;
    std::string normal;
    // A root that cannot be normalised changes nothing, so an earlier registration of this owner
    // stays in force.
    if (normalize(root, normal) != ContRes_Success)
        return;
    area.root = rootOf(normal);
    for (const std::string& followed : followedRoots)
        if (normalize(followed, normal) == ContRes_Success && normal != "/")
            area.followed.push_back(rootOf(normal));
    // Taken after the roots are resolved, so disk access does not hold up other threads.
    std::lock_guard guard(areaLock());
    areas()[owner] = std::move(area);
}

void unregisterArea(const void* owner)
{
    std::lock_guard guard(areaLock());
    areas().erase(owner);
}

Pinned::Pinned(const char* path)
{
    if (path == nullptr)
        return;
    m_path = path;
    // From here on a plain return means the path is used as given; only a failed walk withdraws
    // this.
    m_usable = true;
    std::string normal;
    if (!hasDescriptorPaths() || normalize(m_path, normal) != ContRes_Success)
        return;
    Area area;
    if (!areaOf(normal, area))
        return;
    std::string leaf;
    m_folder = walkToFolder(normal, area, leaf);
    if (m_folder < 0) {
        m_usable = false;
        return;
    }
    // The descriptor leads to the folder that was walked even if its name now stands for something
    // else. Descriptor 7 and leaf "a.txt" give "/proc/self/fd/7/a.txt".
    m_path = "/proc/self/fd/" + std::to_string(m_folder) + "/" + leaf;
}

Pinned::~Pinned()
{
    // After this the number may be given to another file, so the text from c_str() must not be
    // used any longer.
    if (m_folder >= 0)
        ::close(m_folder);
}

} // namespace StoragePath
} // namespace ContSrv
