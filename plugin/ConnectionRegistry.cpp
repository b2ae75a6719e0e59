/*
 * Keeps one list of registered connections, each with the users linked to it, behind a single
 * mutex that every list access takes. A connection must be added before link accepts it, and
 * remove tells its linked users before dropping the entry.
 */
#include "plugin/ConnectionRegistry.h"

#include <algorithm>

namespace tirnplugin {

ConnectionRegistry& ConnectionRegistry::instance()
{
    static ConnectionRegistry registry;
    return registry;
}

void ConnectionRegistry::add(VstIEditorConnect* connection)
{
    if (connection == nullptr)
        return;
    std::lock_guard<std::mutex> guard(lock_);
    for (const Entry& e : entries_)
        if (e.connection == connection)
            return;
    entries_.push_back({connection, {}});
}

void ConnectionRegistry::remove(VstIEditorConnect* connection)
{
    // The lock is held through the callbacks, so no user can link while the connection ends. It is
    // not recursive: connectionEnding must not call the registry on this thread.
    std::lock_guard<std::mutex> guard(lock_);
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.connection == connection; });
    if (it == entries_.end())
        return;
    for (ConnectionUser* user : it->users)
        user->connectionEnding(connection);
    entries_.erase(it);
}

bool ConnectionRegistry::contains(VstIEditorConnect* connection)
{
    std::lock_guard<std::mutex> guard(lock_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.connection == connection; });
}

bool ConnectionRegistry::link(VstIEditorConnect* connection, ConnectionUser* user)
{
    std::lock_guard<std::mutex> guard(lock_);
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.connection == connection; });
    if (it == entries_.end())
        return false;
    // Clearing the user from every entry first leaves it in one list, once, so remove calls it a
    // single time.
    for (Entry& e : entries_)
        e.users.erase(std::remove(e.users.begin(), e.users.end(), user), e.users.end());
    it->users.push_back(user);
    return true;
}

void ConnectionRegistry::unlink(ConnectionUser* user)
{
    // A user must be unlinked before it is destroyed, since remove calls through the stored
    // pointer.
    std::lock_guard<std::mutex> guard(lock_);
    for (Entry& e : entries_)
        e.users.erase(std::remove(e.users.begin(), e.users.end(), user), e.users.end());
}

std::size_t ConnectionRegistry::size()
{
    std::lock_guard<std::mutex> guard(lock_);
    return entries_.size();
}

} // namespace tirnplugin
