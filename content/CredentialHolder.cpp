/*
 * Keeps passwords in a map under random keys and finds the holder of a port manager through one
 * registry shared by the process. The static operations call the holder while they still hold the
 * registry lock, which a registered holder's destructor needs before it can go on. Where both
 * locks are held, the registry lock comes first and the holder's own second; keep that order, or
 * two threads can block each other.
 */
#include "content/CredentialHolder.h"

#include <cstdio>
#include <random>

namespace ContSrv {
namespace {

// Built on first call, so a holder made during static initialisation elsewhere finds the lock
// ready.
std::mutex& registryLock()
{
    static std::mutex lock;
    return lock;
}

std::map<EvtSrv::EventPortManager*, CredentialHolder*>& registry()
{
    static std::map<EvtSrv::EventPortManager*, CredentialHolder*> holders;
    return holders;
}

std::string randomKey()
{
    std::random_device source;
    std::string key;
    char digits[9];
    for (int i = 0; i < 4; ++i) {
        // Padding to eight digits keeps the key at 32 characters: 0x1f becomes 0000001f.
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(source()));
        key += digits;
    }
    return key;
}

} // namespace

CredentialHolder::CredentialHolder(EvtSrv::EventPortManager* manager)
    : m_manager(manager)
{
    if (m_manager == nullptr)
        return;
    std::lock_guard guard(registryLock());
    registry()[m_manager] = this;
}

CredentialHolder::~CredentialHolder()
{
    if (m_manager != nullptr) {
        std::lock_guard guard(registryLock());
        auto it = registry().find(m_manager);
        // A later holder for the same manager replaces the entry, so an older one must not remove
        // a registration that is no longer its own.
        if (it != registry().end() && it->second == this)
            registry().erase(it);
    }
    std::lock_guard guard(m_lock);
    for (auto& [key, entry] : m_entries)
        wipe(entry.password);
}

bool CredentialHolder::depositWith(EvtSrv::EventPortManager* manager, const std::string& host, const std::string& user,
                                   const std::string& password, std::string& key)
{
    key.clear();
    if (manager == nullptr)
        return false;
    std::lock_guard guard(registryLock());
    auto it = registry().find(manager);
    if (it == registry().end())
        return false;
    key = it->second->deposit(host, user, password);
    return true;
}

void CredentialHolder::withdrawWith(EvtSrv::EventPortManager* manager, const std::string& key)
{
    if (manager == nullptr)
        return;
    std::lock_guard guard(registryLock());
    auto it = registry().find(manager);
    if (it != registry().end())
        it->second->withdraw(key);
}

bool CredentialHolder::isEmptyWith(EvtSrv::EventPortManager* manager)
{
    if (manager == nullptr)
        return false;
    std::lock_guard guard(registryLock());
    auto it = registry().find(manager);
    return it != registry().end() && it->second->isEmpty();
}

std::string CredentialHolder::deposit(const std::string& host, const std::string& user, const std::string& password)
{
    std::lock_guard guard(m_lock);
    std::string key;
    // Draws again on a collision, so a live entry is not overwritten.
    do {
        key = randomKey();
    } while (m_entries.count(key) != 0);
    m_entries[key] = Entry{host, user, password};
    return key;
}

bool CredentialHolder::take(const std::string& key, const std::string& host, const std::string& user,
                            std::string& password)
{
    // Clearing first means that both failure returns leave password empty.
    wipe(password);
    std::lock_guard guard(m_lock);
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return false;
    const bool matches = it->second.host == host && it->second.user == user;
    if (matches)
        password.swap(it->second.password);
    // Runs on a mismatch too: a key presented with the wrong host or user is used up.
    wipe(it->second.password);
    m_entries.erase(it);
    return matches;
}

void CredentialHolder::withdraw(const std::string& key)
{
    std::lock_guard guard(m_lock);
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    wipe(it->second.password);
    m_entries.erase(it);
}

bool CredentialHolder::isEmpty() const
{
    std::lock_guard guard(m_lock);
    return m_entries.empty();
}

void CredentialHolder::wipe(std::string& text)
{
    // Writing through volatile keeps the compiler from dropping the zeros as dead stores before
    // clear().
    volatile char* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
    text.clear();
}

} // namespace ContSrv
