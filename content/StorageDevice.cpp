/*
 * Keeps the list of storage devices in step with what a device agent reports, gives each device a
 * display name and maintains the link that carries it. An agent line is split by parseLogLine and
 * goes through apply to addDeviceLocked or removeDeviceLocked, which also make or remove the link.
 * Threads share the list, so the public operations take the lock before touching it, and the
 * functions ending in Locked expect it to be held already. A link's path is built from the
 * device's current name, so a link has to go before the name changes.
 */
#include "content/StorageDevice.h"

#include "content/File.h"
#include "content/Utility.h"

#include <sys/stat.h>

#include <cstring>

namespace ContSrv {

// ---------------------------------------------------------------------------
// StorageDevice

StorageDevice::StorageDevice(const char* device, const char* mountPoint, const char* fileSystemText, const char* label,
                             bool removable)
    : device(device != nullptr ? device : "")
    , mountPoint(mountPoint != nullptr ? mountPoint : "")
    , fileSystem(fileSystemOf(fileSystemText))
    , removable(removable)
{
    // The file system is already initialised, so isFormatted inside setVolumeLabel sees its final
    // value. A null label on a formatted device takes this branch too: "vfat" at "/media/sda1"
    // without a label is named "unformatted device (sda1)".
    if (setVolumeLabel(label) != ContRes_Success) {
        name = "unformatted device (";
        appendMediaName();
        name += ")";
    }
}

StorageDevice::~StorageDevice() = default;

StorageDevice::_FileSystem StorageDevice::fileSystemOf(const char* text)
{
    if (text == nullptr)
        return FileSystem_Void;
    if (std::strcmp(text, "vfat") == 0)
        return FileSystem_Vfat;
    if (std::strcmp(text, "iso9660") == 0 || std::strcmp(text, "mac_partition_map") == 0)
        return FileSystem_Iso9660;
    if (std::strcmp(text, "yaffs2") == 0)
        return FileSystem_Yaffs2;
    // Any other text, the empty one included, counts as unformatted. The comparison is
    // case-sensitive.
    return FileSystem_Void;
}

std::uint32_t StorageDevice::setVolumeLabel(const char* label)
{
    if (!isFormatted() || label == nullptr)
        return ContRes_DoNothing;
    volumeLabel = label;
    // The blanks go before the comparison below, so a label padded to a fixed width, such as "NO
    // NAME    ", is still recognised.
    while (!volumeLabel.empty() && volumeLabel.back() == ' ')
        volumeLabel.pop_back();
    // With mount point "/media/sda1", the label "STICK  " gives "STICK_sda1" and "NO NAME" gives
    // "sda1".
    name = volumeLabel.empty() || volumeLabel == "NO NAME" ? std::string() : volumeLabel + "_";
    appendMediaName();
    return ContRes_Success;
}

void StorageDevice::appendMediaName()
{
    // The 7 below is the length of "/media/". Everything after it is taken: "/media/usb/part1"
    // adds "usb/part1", a name that isLinkName then refuses for its slash.
    const std::size_t media = mountPoint.find("/media/");
    if (media != std::string::npos)
        name += mountPoint.substr(media + 7);
    else if (mountPoint.find("internal") != std::string::npos)
        name = "internal";
}

// ---------------------------------------------------------------------------
// StorageDeviceManager

bool StorageDeviceManager::parseLogLine(const std::string& line, LogLine& out)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // A field is stored only when its closing comma is found:
    // "connect,/dev/sda1,/media/sda1,vfat,STICK," gives five fields, and without the last comma
    // "STICK" would be lost.
    for (std::size_t comma = line.find(','); comma != std::string::npos; comma = line.find(',', start)) {
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    if (fields.size() < 2)
        return false;
    // Pads a short line with empty fields, so the indexes below exist, and drops fields after the
    // fifth.
    fields.resize(5);
    out = LogLine{fields[0], fields[1], fields[2], fields[3], fields[4]};
    return true;
}

StorageDeviceManager::StorageDeviceManager(const char* linkDirectory)
    : linkDirectory(linkDirectory != nullptr ? linkDirectory : "")
{
    const std::string internal = this->linkDirectory + "internal";
    // The label is empty, not null, so setVolumeLabel succeeds and the name comes from the mount
    // point alone.
    devices.push_back(std::make_unique<StorageDevice>(InternalDevice, internal.c_str(), "yaffs2", "", false));
    // Needs the internal device listed first, so that it keeps index 0. Virtual calls made from a
    // constructor stay in this class, so links for logged devices go through this makeLink, not a
    // subclass's.
    readAgentLog();
}

StorageDeviceManager::~StorageDeviceManager()
{
    std::lock_guard guard(m_lock);
    // Only the base's links here: a subclass is gone by now.
    for (const auto& device : devices)
        if (device->isRemovable())
            StorageDeviceManager::removeLink(*device);
    devices.clear();
}

void StorageDeviceManager::readAgentLog()
{
    TextFile file(AgentLogPath, OpenMode_Read);
    char buffer[256];
    while (const char* text = file.fgetc(buffer, sizeof buffer)) {
        std::string line = text;
        // The line end is cut off so that it cannot become part of a field.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        LogLine parsed;
        if (parseLogLine(line, parsed))
            apply(parsed);
    }
}

void StorageDeviceManager::apply(const LogLine& line)
{
    std::lock_guard guard(m_lock);
    if (line.action != "connect") {
        removeDeviceLocked(line.device.c_str());
    } else if (!line.fileSystem.empty()) {
        addDeviceLocked(line.device.c_str(), line.mountPoint.c_str(), line.fileSystem.c_str(), line.label.c_str());
    } else if (!line.mountPoint.empty()) {
        // The null file system makes the device unformatted, so addDeviceLocked lists it but makes
        // no link.
        addDeviceLocked(line.device.c_str(), line.mountPoint.c_str(), nullptr, nullptr);
    }
}

std::uint16_t StorageDeviceManager::getDeviceSum() const
{
    std::lock_guard guard(m_lock);
    return static_cast<std::uint16_t>(devices.size());
}

StorageDevice* StorageDeviceManager::getDevice(std::uint16_t index) const
{
    std::lock_guard guard(m_lock);
    // The lock taken here ends with the return; a caller that uses the pointer has to hold lock()
    // around the call and the use.
    return index < devices.size() ? devices[index].get() : nullptr;
}

StorageDevice* StorageDeviceManager::findLocked(const char* device) const
{
    if (device == nullptr)
        return nullptr;
    for (const auto& d : devices)
        if (d->getDevice() == device)
            return d.get();
    return nullptr;
}

StorageDevice* StorageDeviceManager::findDevice(const char* device) const
{
    std::lock_guard guard(m_lock);
    return findLocked(device);
}

StorageDevice* StorageDeviceManager::findDeviceByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    std::lock_guard guard(m_lock);
    for (const auto& d : devices)
        if (d->getName() == name)
            return d.get();
    return nullptr;
}

std::uint32_t StorageDeviceManager::addDevice(const char* device, const char* mountPoint, const char* fileSystemText,
                                              const char* label)
{
    std::lock_guard guard(m_lock);
    return addDeviceLocked(device, mountPoint, fileSystemText, label);
}

std::uint32_t StorageDeviceManager::addDeviceLocked(const char* device, const char* mountPoint,
                                                    const char* fileSystemText, const char* label)
{
    if (device == nullptr)
        return ContRes_DoNothing;
    // Runs before the mount point is checked, so a node announced without one still loses its old
    // entry. It also keeps each node in the list at most once, which lets the searches stop at the
    // first match.
    removeDeviceLocked(device);
    if (mountPoint == nullptr)
        return ContRes_DoNothing;
    devices.push_back(std::make_unique<StorageDevice>(device, mountPoint, fileSystemText, label, true));
    // The answer of makeLink is not passed on: a device whose link could not be made is still
    // listed and reported as added.
    if (devices.back()->isFormatted())
        makeLink(*devices.back());
    return ContRes_Success;
}

std::uint32_t StorageDeviceManager::removeDevice(const char* device)
{
    std::lock_guard guard(m_lock);
    return removeDeviceLocked(device);
}

std::uint32_t StorageDeviceManager::removeDeviceLocked(const char* device)
{
    if (device == nullptr)
        return ContRes_DoNothing;
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        if ((*it)->getDevice() != device)
            continue;
        // The link goes while the device still exists, because its path is built from the device's
        // name.
        if ((*it)->isFormatted() && (*it)->isRemovable())
            removeLink(**it);
        // Erasing invalidates the iterator, so the function has to return without another loop
        // step.
        devices.erase(it);
        return ContRes_Success;
    }
    return ContRes_DoNothing;
}

std::uint32_t StorageDeviceManager::relabelDevice(const char* device, const char* label)
{
    std::lock_guard guard(m_lock);
    StorageDevice* found = findLocked(device);
    if (found == nullptr || !found->isRemovable())
        return ContRes_DoNothing;
    // Has to come before setVolumeLabel: afterwards the old name is gone and its link could no
    // longer be found.
    removeLink(*found);
    const std::uint32_t result = found->setVolumeLabel(label);
    if (result == ContRes_Success)
        makeLink(*found);
    return result;
}

std::vector<std::string> StorageDeviceManager::getDeviceNames() const
{
    std::lock_guard guard(m_lock);
    std::vector<std::string> names;
    for (const auto& d : devices)
        if (d->getFileSystem() <= StorageDevice::FileSystem_Yaffs2)
            names.push_back(d->getName());
    return names;
}

std::vector<std::string> StorageDeviceManager::getMountPoints() const
{
    std::lock_guard guard(m_lock);
    std::vector<std::string> points;
    for (const auto& d : devices)
        if (d->isRemovable() && d->getMountPoint() != nullptr)
            points.push_back(d->getMountPoint());
    return points;
}

bool StorageDeviceManager::isLinkName(const std::string& name)
{
    // A NUL byte is refused because c_str() would end there and the link would get a shorter name
    // than the device.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::uint32_t StorageDeviceManager::makeLink(const StorageDevice& device)
{
    if (device.getMountPoint() == nullptr || !isLinkName(device.getName()))
        return ContRes_DoNothing;
    // The directory text already ends with "/", so the name is simply appended: "/s/" and
    // "STICK_sda1" give "/s/STICK_sda1".
    return Utility::symlink(device.getMountPoint(), (linkDirectory + device.getName()).c_str());
}

std::uint32_t StorageDeviceManager::removeLink(const StorageDevice& device)
{
    if (!isLinkName(device.getName()))
        return ContRes_DoNothing;
    const std::string link = linkDirectory + device.getName();
    struct stat status {};
    // lstat looks at the entry itself; stat would follow the link and report the folder it leads
    // to.
    if (::lstat(link.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return ContRes_DoNothing;
    return Utility::remove(link.c_str());
}

} // namespace ContSrv
