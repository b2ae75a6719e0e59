// The sequencer driver over alsa-lib: nothing but the calls themselves.

#include "platform/winmm/SequencerDriver.h"

#include <cerrno>

namespace WinMM {

namespace {

// Stands in as alsa-lib's error handler while open() runs. The parameters, varargs included, have
// to match snd_lib_error_handler_t, and the empty body drops the message.
void quietAlsaErrors(const char*, int, const char*, int, const char*, ...)
{
}

// The kernel's largest client pool, in 28-byte event cells.
constexpr std::size_t kPoolCells = 2000;

// Wraps one sequencer handle. While it is null, calls answer with -ENODEV, an empty list, false or
// POLLERR instead of reaching alsa-lib. No lock is taken here, so callers must keep close() apart
// from calls still using the handle.
class AlsaSequencerDriver : public SequencerDriver {
public:
    ~AlsaSequencerDriver() override { close(); }

    // Returns our client number, or alsa-lib's negative error. On an open driver it returns the
    // existing number and ignores clientName.
    int open(const std::string& clientName) override
    {
        if (m_seq != nullptr)
            return snd_seq_client_id(m_seq);
        // A machine without a sequencer is no error: keep alsa-lib quiet, and
        // give the process back the handler it had.
        const snd_lib_error_handler_t saved = snd_lib_error;
        snd_lib_error_set_handler(quietAlsaErrors);
        // Nonblocking mode makes input and output return -EAGAIN where they would otherwise sleep.
        const int result = snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
        snd_lib_error_set_handler(saved);
        if (result < 0) {
            m_seq = nullptr;
            return result;
        }
        snd_seq_set_client_name(m_seq, clientName.c_str());
        // Larger pools where the kernel allows (best effort): more events in
        // flight, and long messages from software clients fit our input.
        snd_seq_set_client_pool_output(m_seq, kPoolCells);
        snd_seq_set_client_pool_input(m_seq, kPoolCells);
        return snd_seq_client_id(m_seq);
    }

    void close() override
    {
        if (m_seq != nullptr)
            snd_seq_close(m_seq);
        // Clearing the handle lets the destructor follow an explicit close(), and lets open() be
        // called again.
        m_seq = nullptr;
    }

    std::vector<SequencerPort> ports() override
    {
        std::vector<SequencerPort> list;
        if (m_seq == nullptr)
            return list;
        snd_seq_client_info_t* client = nullptr;
        snd_seq_port_info_t* port = nullptr;
        // These records live on this function's stack, so they need no free and are allocated
        // once, outside the loops.
        snd_seq_client_info_alloca(&client);
        snd_seq_port_info_alloca(&port);
        const int self = snd_seq_client_id(m_seq);
        // The query looks for the next number above the one held, so -1 lets client 0 be found.
        snd_seq_client_info_set_client(client, -1);
        while (snd_seq_query_next_client(m_seq, client) >= 0) {
            const int id = snd_seq_client_info_get_client(client);
            if (id == self)
                continue;
            snd_seq_port_info_set_client(port, id);
            // Restarts the port search for each client. Left at port 3 from the previous client,
            // it would skip this client's ports 0 to 3.
            snd_seq_port_info_set_port(port, -1);
            while (snd_seq_query_next_port(m_seq, port) >= 0) {
                SequencerPort info;
                info.client = id;
                info.port = snd_seq_port_info_get_port(port);
                info.clientName = snd_seq_client_info_get_name(client);
                info.portName = snd_seq_port_info_get_name(port);
                info.capability = snd_seq_port_info_get_capability(port);
                info.type = snd_seq_port_info_get_type(port);
                info.kernelClient = snd_seq_client_info_get_type(client) == SND_SEQ_KERNEL_CLIENT;
                list.push_back(std::move(info));
            }
        }
        return list;
    }

    int createPort(const std::string& name, unsigned capability, unsigned type) override
    {
        return m_seq != nullptr ? snd_seq_create_simple_port(m_seq, name.c_str(), capability, type) : -ENODEV;
    }

    int deletePort(int port) override { return m_seq != nullptr ? snd_seq_delete_simple_port(m_seq, port) : -ENODEV; }

    int connectFrom(int ourPort, int client, int port) override
    {
        return m_seq != nullptr ? snd_seq_connect_from(m_seq, ourPort, client, port) : -ENODEV;
    }

    int connectTo(int ourPort, int client, int port) override
    {
        return m_seq != nullptr ? snd_seq_connect_to(m_seq, ourPort, client, port) : -ENODEV;
    }

    bool connected(int ourPort, int client, int port, bool fromOther) override
    {
        if (m_seq == nullptr)
            return false;
        snd_seq_port_subscribe_t* subscription = nullptr;
        if (snd_seq_port_subscribe_malloc(&subscription) < 0)
            return false;
        const snd_seq_addr_t ours{static_cast<unsigned char>(snd_seq_client_id(m_seq)),
                                  static_cast<unsigned char>(ourPort)};
        const snd_seq_addr_t other{static_cast<unsigned char>(client), static_cast<unsigned char>(port)};
        // A subscription is looked up by its direction. With ours 128:0 and other 20:0, fromOther
        // asks for 20:0 to 128:0, otherwise for 128:0 to 20:0.
        snd_seq_port_subscribe_set_sender(subscription, fromOther ? &other : &ours);
        snd_seq_port_subscribe_set_dest(subscription, fromOther ? &ours : &other);
        // A failed lookup of whatever cause counts as not connected.
        const bool found = snd_seq_get_port_subscription(m_seq, subscription) == 0;
        snd_seq_port_subscribe_free(subscription);
        return found;
    }

    int output(snd_seq_event_t& event) override
    {
        if (m_seq == nullptr)
            return -ENODEV;
        // Sends past alsa-lib's output buffer, so no drain has to follow. Success may give a
        // positive byte count, which becomes 0 below; negative errors such as -EAGAIN pass
        // through.
        const int result = snd_seq_event_output_direct(m_seq, &event);
        return result < 0 ? result : 0;
    }

    std::vector<pollfd> pollDescriptors() override
    {
        std::vector<pollfd> fds;
        if (m_seq == nullptr)
            return fds;
        const int count = snd_seq_poll_descriptors_count(m_seq, POLLIN);
        if (count <= 0)
            return fds;
        fds.resize(static_cast<std::size_t>(count));
        const int filled = snd_seq_poll_descriptors(m_seq, fds.data(), static_cast<unsigned>(count), POLLIN);
        // Keeps just the entries alsa-lib filled in; an error leaves the list empty.
        fds.resize(static_cast<std::size_t>(filled < 0 ? 0 : filled));
        return fds;
    }

    // Expects the descriptors from pollDescriptors() after poll() has run on them, and folds their
    // results into one event mask.
    unsigned short pollEvents(std::vector<pollfd>& fds) override
    {
        unsigned short revents = 0;
        if (m_seq == nullptr ||
            snd_seq_poll_descriptors_revents(m_seq, fds.data(), static_cast<unsigned>(fds.size()), &revents) < 0)
            return POLLERR;
        return revents;
    }

    int input(snd_seq_event_t** event) override
    {
        // The event points into alsa-lib's own input buffer: it must not be freed, and must be
        // used or copied before the next input call.
        return m_seq != nullptr ? snd_seq_event_input(m_seq, event) : -ENODEV;
    }

private:
    snd_seq_t* m_seq = nullptr;
};

} // namespace

SequencerDriver::~SequencerDriver() = default;

// Each call makes a separate driver, still closed; it closes its handle when the last shared owner
// lets go.
std::shared_ptr<SequencerDriver> alsaSequencerDriver()
{
    return std::make_shared<AlsaSequencerDriver>();
}

} // namespace WinMM
