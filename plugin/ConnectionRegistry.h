#pragma once

// The editor connections the module's controllers hold, process-wide. A
// processor is handed a connection's address in a message; it uses the
// address only when a controller of this module holds that connection, and
// a controller that lets its connection go first unlinks every processor
// from it. Any thread; the registry's own lock guards its lists and is held
// while a processor is unlinked, never while a connection is called.

#include <mutex>
#include <vector>

class VstIEditorConnect;

namespace tirnplugin {

// A processor as the registry sees it.
class ConnectionUser {
public:
    // The connection is going: stop using it, wait until no call of the
    // user's is inside it, and unregister from it. Called under the
    // registry's lock, on the thread that lets the connection go.
    virtual void connectionEnding(VstIEditorConnect* connection) = 0;

protected:
    ~ConnectionUser() = default;
};

class ConnectionRegistry {
public:
    static ConnectionRegistry& instance();

    void add(VstIEditorConnect* connection);
    // Unlinks every user of the connection, then forgets it.
    void remove(VstIEditorConnect* connection);
    bool contains(VstIEditorConnect* connection);
    // Links user to a registered connection (dropping any earlier link of
    // the user); false and no link when the connection is not registered.
    bool link(VstIEditorConnect* connection, ConnectionUser* user);
    // Forgets the user's link, if any.
    void unlink(ConnectionUser* user);
    // How many connections are registered.
    std::size_t size();

private:
    struct Entry {
        VstIEditorConnect* connection;
        std::vector<ConnectionUser*> users;
    };
    std::mutex lock_; // guards entries_
    std::vector<Entry> entries_;
};

} // namespace tirnplugin
