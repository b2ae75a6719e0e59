#pragma once

// The network and storage side of the station server: commands run
// without a shell with their output captured, the browser of hosts and
// shared directories with the logins that worked, the mount-point names of
// shared directories, and the storage formatter.
//
// Nothing runs on the PC: a command's run step starts no process and
// records exit status 0, so the lists hold only remembered hosts and
// formatting changes nothing. A process-wide observer (a test seam) sees
// every command that would run, as its argument list; a password never
// travels in an argument list.

#include "station/cvlappcs_export.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ContSrv {

class CVLAPPCS_API ShellCommand {
public:
    // Sees the argument list of a command that would run and answers the
    // exit status the run records (tests make a run fail this way).
    using Observer = std::function<std::int32_t(const std::vector<std::string>& command)>;
    // Sets (or, with an empty observer, clears) the observer of every run.
    static void setObserver(Observer observer);

    ShellCommand(std::string program, std::vector<std::string> arguments);
    // Removes the capture file.
    ~ShellCommand();
    ShellCommand(const ShellCommand&) = delete;
    ShellCommand& operator=(const ShellCommand&) = delete;

    // Runs the command once (later calls answer the first result). With
    // captureOutput its output goes to a new 0600 file in the user's
    // private folder and the lines read back are answered (null when the
    // file could not be made, or without capture). Lines are read in pieces
    // of at most 255 characters, as the browsers parse them.
    const std::vector<std::string>* execute(bool captureOutput, bool captureErrors);
    std::int32_t getResult() const { return exitStatus; }
    // A secret the program reads from its input (a password), never an
    // argument; overwritten when the command goes.
    void setSecretInput(const std::string& secret) { secretInput = secret; }
    const std::string& getOutputFileName() const { return outputFileName; }

private:
    std::vector<std::string> command;
    bool executed = false;
    bool captured = false;
    std::vector<std::string> lines;
    std::int32_t exitStatus = 0;
    std::string outputFileName;
    std::string secretInput;
};

class CVLAPPCS_API NetBrowser {
public:
    struct Login {
        std::string user;
        std::string password;
    };
    // The remembered logins stop growing once their texts reach this many
    // characters.
    static constexpr std::size_t LoginTextLimit = 256;

    NetBrowser() = default;
    // Overwrites every remembered password.
    virtual ~NetBrowser();
    NetBrowser(const NetBrowser&) = delete;
    NetBrowser& operator=(const NetBrowser&) = delete;

    // The browsed hosts (when browsing worked), then the remembered hosts
    // not in the list yet, in ascending order. ContRes_Success.
    std::uint32_t getHostList(std::vector<std::string>& hosts);
    // Without user or password: the host's remembered login (none:
    // ContRes_LoginFailure; a login that fails is forgotten). With them: a
    // listing that works remembers the login.
    std::uint32_t getSharedDirectoryList(const char* host, const char* user, const char* password,
                                         std::vector<std::string>& shares);

    const Login* findLogin(const std::string& host) const;
    // Kept only while the limit allows; a remembered host keeps its first login.
    void rememberLogin(const std::string& host, const std::string& user, const std::string& password);
    void forgetLogin(const std::string& host);

protected:
    virtual std::uint32_t browseHosts(std::vector<std::string>& entries) = 0;
    virtual std::uint32_t toHostName(const std::string& entry, std::string& name) = 0;
    virtual std::uint32_t browseSharedDirectories(std::vector<std::string>& shares, const char* host, const char* user,
                                                  const char* password) = 0;

private:
    std::size_t loginTextSize() const;
    static void wipe(Login& login);

    std::map<std::string, Login> logins;
};

class CVLAPPCS_API SambaBrowser : public NetBrowser {
public:
    // The host named by a line of the network-view output ("\\NAME
    // comment"): false for a line that names none.
    static bool parseHostLine(const std::string& line, std::size_t index, std::string& host);
    // The share named by line index of a host's listing: lines 0 to 6 are
    // its header; a later line with "Disk" after its first blank names the
    // share before that blank.
    static bool parseShareLine(const std::string& line, std::size_t index, std::string& share);

protected:
    std::uint32_t browseHosts(std::vector<std::string>& entries) override;
    std::uint32_t toHostName(const std::string& entry, std::string& name) override;
    std::uint32_t browseSharedDirectories(std::vector<std::string>& shares, const char* host, const char* user,
                                          const char* password) override;
};

class CVLAPPCS_API StorageFormatter {
public:
    // Runs the instrument's unmount, erase and mount programs (kind 3, the
    // internal flash device) or its sector-size, format and registration
    // programs (any other kind); nothing runs on the PC. A null device
    // answers ContRes_InvalidParameter, else ContRes_Success.
    std::uint32_t format(const char* device, const char* mountPoint, const char* label, std::uint32_t kind);
    // The character device of a flash block device: the first "mtdblock"
    // becomes "mtd".
    static std::string flashCharacterDevice(const std::string& device);
};

} // namespace ContSrv
