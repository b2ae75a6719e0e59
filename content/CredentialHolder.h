#pragma once

// ContSrv::CredentialHolder: where a storage client leaves a share
// password for the content server of its own process, so that the password
// never travels in an event. The client deposits it under the host and the
// user and sends the key it gets back in place of the password; the server
// takes it out (once) for the one call that needs it. A password taken, or
// withdrawn, is gone from the holder; memory that held it is wiped.
//
// One holder per content server, reached through the server's port manager.
// A client never holds the holder itself: the operations by manager run
// under the lock that also guards the holder's end, so a server stopping
// meanwhile cannot leave a client with a holder that is gone. Every
// operation takes the holder's short lock; callable from any thread.

#include "content/cvlcontsrv_export.h"

#include <map>
#include <mutex>
#include <string>

namespace EvtSrv {
class EventPortManager;
}

namespace ContSrv {

class CVLCONTSRV_API CredentialHolder {
public:
    // Registers the holder for the server of manager (null: unregistered).
    explicit CredentialHolder(EvtSrv::EventPortManager* manager);
    ~CredentialHolder();
    CredentialHolder(const CredentialHolder&) = delete;
    CredentialHolder& operator=(const CredentialHolder&) = delete;

    // Deposits the password with the holder of the content server that
    // lives in manager's process and serves it, and sets key; false (key
    // empty) when there is no such holder.
    static bool depositWith(EvtSrv::EventPortManager* manager, const std::string& host, const std::string& user,
                            const std::string& password, std::string& key);
    // Drops the password of key from manager's holder, when both are there.
    static void withdrawWith(EvtSrv::EventPortManager* manager, const std::string& key);
    // Whether manager has a holder, and it holds no password.
    static bool isEmptyWith(EvtSrv::EventPortManager* manager);

    // Keeps the password and answers a fresh random key for it.
    std::string deposit(const std::string& host, const std::string& user, const std::string& password);
    // Takes the password of key out of the holder; false (password empty)
    // for an unknown key or one given for another host or user.
    bool take(const std::string& key, const std::string& host, const std::string& user, std::string& password);
    // Drops the password of key, when it is still there.
    void withdraw(const std::string& key);
    bool isEmpty() const;

    // Overwrites the characters of text, then empties it.
    static void wipe(std::string& text);

private:
    struct Entry {
        std::string host;
        std::string user;
        std::string password;
    };

    EvtSrv::EventPortManager* m_manager;
    mutable std::mutex m_lock;
    std::map<std::string, Entry> m_entries;
};

} // namespace ContSrv
