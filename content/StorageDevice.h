#pragma once

// ContSrv::StorageDevice and ContSrv::StorageDeviceManager: the storage
// devices below the server's storage directory. The internal storage is
// always there; removable media come and go as a device agent announces
// them (its log at start, request 62 later). A formatted device gets a
// display name from its volume label and its mount point, and a symbolic
// link of that name in the storage directory that leads to its mount
// point (on this host symbolic links are not made, so there are none).
//
// Threads: the manager is used by the server's request threads and its
// worker (the format job); every operation takes the manager's short lock.
// A device pointer from find/get stays valid only while the caller holds
// that lock (lock()/unlock(), or a Lock).

#include "content/ContentTypes.h"
#include "content/cvlcontsrv_export.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ContSrv {

class CVLCONTSRV_API StorageDevice {
public:
    enum _FileSystem : std::uint32_t {
        FileSystem_Void = 0, // unformatted, or a file system not listed here
        FileSystem_Vfat = 1,
        FileSystem_Iso9660 = 2,
        FileSystem_Yaffs2 = 3,
    };

    // Null texts are empty. The kind comes from fileSystemText ("vfat",
    // "iso9660" or "mac_partition_map", "yaffs2"); a device that takes no
    // label is named "unformatted device (" + its media name + ")".
    StorageDevice(const char* device, const char* mountPoint, const char* fileSystemText, const char* label,
                  bool removable);
    virtual ~StorageDevice();
    StorageDevice(const StorageDevice&) = delete;
    StorageDevice& operator=(const StorageDevice&) = delete;

    // ContRes_DoNothing for an unformatted device or a null label. Else the
    // label loses its trailing blanks and the name becomes label + "_" +
    // media name, or the media name alone for an empty label or "NO NAME".
    std::uint32_t setVolumeLabel(const char* label);

    static _FileSystem fileSystemOf(const char* text);

    const std::string& getName() const { return name; }
    const std::string& getDevice() const { return device; }
    const std::string& getVolumeLabel() const { return volumeLabel; }
    // Null when the device has no mount point.
    const char* getMountPoint() const { return mountPoint.empty() ? nullptr : mountPoint.c_str(); }
    _FileSystem getFileSystem() const { return fileSystem; }
    bool isFormatted() const { return fileSystem != FileSystem_Void; }
    bool isRemovable() const { return removable; }

private:
    // The text after the first "/media/" of the mount point, appended to
    // the name; a mount point with "internal" names the device "internal".
    void appendMediaName();

    std::string name;
    std::string device;
    std::string mountPoint;
    std::string volumeLabel;
    _FileSystem fileSystem = FileSystem_Void;
    bool removable = true;
};

class CVLCONTSRV_API StorageDeviceManager {
public:
    // One line of the device agent's log, split into its fields: each field
    // ends with a comma (text after the last comma is dropped). A line with
    // fewer than two fields gives false.
    struct LogLine {
        std::string action; // "connect", or anything else for a device that went
        std::string device;
        std::string mountPoint;
        std::string fileSystem;
        std::string label;
    };
    static bool parseLogLine(const std::string& line, LogLine& out);

    inline static const char* const AgentLogPath = "/tmp/cs-agent-log";
    inline static const char* const InternalDevice = "/dev/mtdblock7";

    // linkDirectory: the storage directory, ending with "/". Adds the
    // internal device (mounted at linkDirectory + "internal"), then reads
    // the agent's log.
    explicit StorageDeviceManager(const char* linkDirectory);
    // Removes the links of the removable devices.
    virtual ~StorageDeviceManager();
    StorageDeviceManager(const StorageDeviceManager&) = delete;
    StorageDeviceManager& operator=(const StorageDeviceManager&) = delete;

    // Applies one parsed log line, or a device change request: "connect"
    // with a file system adds a device, "connect" with only a mount point
    // an unformatted one, "connect" with neither nothing; another action
    // removes the device.
    void apply(const LogLine& line);

    std::uint16_t getDeviceSum() const;
    // Null beyond the end. The pointer is valid while the lock is held.
    StorageDevice* getDevice(std::uint16_t index) const;
    StorageDevice* findDevice(const char* device) const;
    StorageDevice* findDeviceByName(const char* name) const;

    // ContRes_DoNothing for a null device or mount point (a listed device of
    // that node is removed all the same); else the old device of the node
    // goes, the new one is added and linked; ContRes_Success.
    std::uint32_t addDevice(const char* device, const char* mountPoint, const char* fileSystemText, const char* label);
    std::uint32_t removeDevice(const char* device);
    // After a format: ContRes_DoNothing for an unknown or internal device;
    // else the answer of setVolumeLabel, the link following the new name.
    std::uint32_t relabelDevice(const char* device, const char* label);

    // The names of the listed devices of a known file system, in order.
    std::vector<std::string> getDeviceNames() const;
    // The mount points of the removable devices (where their links lead).
    std::vector<std::string> getMountPoints() const;
    const std::string& getLinkDirectory() const { return linkDirectory; }

    void lock() const { m_lock.lock(); }
    void unlock() const { m_lock.unlock(); }

    // A device name that can be a link name: not empty, no "/", not "." or
    // "..".
    static bool isLinkName(const std::string& name);

protected:
    // The links; virtual so that tests can watch them. A link is made only
    // for a formatted device with a mount point and a link name; removing
    // one removes a symbolic link only, never a file or a directory.
    virtual std::uint32_t makeLink(const StorageDevice& device);
    virtual std::uint32_t removeLink(const StorageDevice& device);
    // Reads the agent's log (the text file layer of this host gives no
    // lines).
    void readAgentLog();

private:
    std::uint32_t addDeviceLocked(const char* device, const char* mountPoint, const char* fileSystemText,
                                  const char* label);
    std::uint32_t removeDeviceLocked(const char* device);
    StorageDevice* findLocked(const char* device) const;

    std::vector<std::unique_ptr<StorageDevice>> devices;
    std::string linkDirectory;
    // Short lock over the list; recursive so that a holder of lock() may
    // call the operations.
    mutable std::recursive_mutex m_lock;
};

} // namespace ContSrv
