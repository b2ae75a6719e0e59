#pragma once

// Starts the carrier peer program (CarrierPeer.cpp) with posix_spawn and
// reads its report lines. The peer is ended (by its process id) and
// reaped when the object goes.

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace PeerTest {

class PeerProcess {
public:
    // arguments: after the program name; the report descriptor is added.
    explicit PeerProcess(std::vector<std::string> arguments)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        m_read = ends[0];
        constexpr int reportFd = 3;
        arguments.insert(arguments.begin(), TIRN_CARRIER_PEER);
        arguments.push_back(std::to_string(reportFd));
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], reportFd);
        if (::posix_spawn(&m_pid, TIRN_CARRIER_PEER, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
    }
    ~PeerProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_read >= 0)
            ::close(m_read);
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool isRunning() const { return m_pid > 0; }

    // The next report line, or "" when none came within milliseconds.
    std::string readLine(int milliseconds = 20000)
    {
        for (;;) {
            const auto end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            pollfd entry{m_read, POLLIN, 0};
            if (::poll(&entry, 1, milliseconds) <= 0)
                return "";
            char chunk[256];
            const ssize_t got = ::read(m_read, chunk, sizeof chunk);
            if (got <= 0)
                return "";
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // Waits until the peer ends by itself; its exit code or -1.
    int wait()
    {
        int status = 0;
        if (m_pid <= 0 || ::waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_read = -1;
    std::string m_buffer;
};

} // namespace PeerTest
