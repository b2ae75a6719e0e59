#pragma once

// The mailslot substitute: message inboxes and named manual-reset events
// between processes of one user, as AF_UNIX datagram sockets in the user's
// private folder.
//
// The folder is $TMPDIR (else /tmp) + "/tirn-<uid>", mode 0700, owned by
// the user; a symlink, a foreign owner or another mode is refused. Every
// inbox and event is a socket file in it, so paths must fit in sun_path.
//
// An inbox receives whole messages (one datagram each) and learns the uid of
// every sender from the kernel (SO_PASSCRED). A named event is a second
// datagram socket that counts as signalled while it holds a byte: set
// writes one, reset drains it. All sockets are non-blocking. Failures set
// getLastError() (an errno value).

#include "platform/win32/Waitable.h"
#include "platform/win32/win32_export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Win32 {

// The user's private folder, created when missing. False (errno in
// getLastError) when it cannot be made safe.
TIRN_WIN32_API bool getUserFolder(std::string& folder);
// name with every byte but letters, digits, '_' and '-' written as %XX.
TIRN_WIN32_API std::string encodeFileName(std::string_view name);
// Whether path names a file directly inside folder (no subfolders, no
// "." or ".." parts).
TIRN_WIN32_API bool isPathInFolder(const std::string& path, const std::string& folder);
// Longest path a socket file may have.
TIRN_WIN32_API std::size_t getMaximumSocketPath();
// Whether a datagram socket is bound at path and takes messages; a file
// nobody listens on (left by a dead process) counts as missing.
TIRN_WIN32_API bool isMailSlotListening(const std::string& path);

class TIRN_WIN32_API MailSlot {
public:
    enum class Next { Message, Empty, Error };

    MailSlot() = default;
    // Closes the socket and removes its file.
    ~MailSlot();
    MailSlot(const MailSlot&) = delete;
    MailSlot& operator=(const MailSlot&) = delete;

    // Binds the inbox at path; a stale file of that path is replaced.
    bool create(const std::string& path);
    bool isValid() const { return m_descriptor >= 0; }
    const std::string& getPath() const { return m_path; }
    // The size in bytes of the next message (Message), Empty, or Error.
    Next getNextMessageSize(std::uint32_t& size);
    // Takes the next message: at most capacity bytes go to buffer (the rest
    // of a longer message is lost). Answers the message's whole size, or -1
    // (nothing waiting: getLastError() EAGAIN). senderUid is the sender's
    // uid, or -1 when the kernel gave none.
    long read(void* buffer, std::size_t capacity, long& senderUid);
    // Takes the next message off the inbox unread.
    void drop();

private:
    int m_descriptor = -1;
    std::string m_path;
};

// A writer to another process's inbox.
class TIRN_WIN32_API MailSlotWriter {
public:
    enum class Write { Done, WouldBlock, TooLarge, Failed };

    MailSlotWriter() = default;
    ~MailSlotWriter();
    MailSlotWriter(const MailSlotWriter&) = delete;
    MailSlotWriter& operator=(const MailSlotWriter&) = delete;

    // False when nobody listens at path.
    bool open(const std::string& path);
    bool isValid() const { return m_descriptor >= 0; }
    // Writes one whole message.
    Write write(const void* data, std::size_t length);
    // Signalled while the inbox has room for a message.
    Waitable* getWritable() { return &m_writable; }

private:
    int m_descriptor = -1;
    DescriptorWaitable m_writable{-1, Waitable::Direction::Writable};
};

// A manual-reset event that other processes of the user can set by name.
class TIRN_WIN32_API NamedEvent final : public Waitable {
public:
    NamedEvent() = default;
    // The owner's file is removed.
    ~NamedEvent() override;
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    // The owner's side, not signalled; a stale file of that path is replaced.
    bool create(const std::string& path);
    // Another process's event, for set only.
    bool open(const std::string& path);
    bool isValid() const { return m_descriptor >= 0; }
    bool set();
    // Owner only: drains the bytes.
    bool reset();
    bool isSignalled() const;
    int waitDescriptor() const override { return m_owner ? m_descriptor : -1; }

private:
    int m_descriptor = -1;
    bool m_owner = false;
    std::string m_path;
};

} // namespace Win32
