#pragma once

// Helpers of the content suites: waiting, catalogues in the file table,
// recording client ports and a server with a wave memory. The port
// settings, capacity sets, table roots and the server fixture are shared
// (tests/support/ContentServerFixture.h).

#include "content/Configuration.h"
#include "content/ContentStore.h"
#include "content/File.h"
#include "content/Interface.h"
#include "eventports/EventPortManager.h"
#include "tests/support/ContentServerFixture.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ContentTest {

// Waits until condition holds, for at most 30 s; false on time-out.
template <class Condition> bool waitFor(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// A catalogue with count entries numbered 0.. in the file table.
inline void writeCatalogue(const std::string& path, std::size_t count)
{
    std::vector<ContSrv::_ContentInfo> list(count);
    for (std::size_t i = 0; i < count; ++i) {
        list[i].number = static_cast<std::uint32_t>(i);
        list[i].name = "entry";
        list[i].fileName = "file";
    }
    ContSrv::Configuration catalogue(path.c_str(), ContSrv::OpenMode_Write, &list);
    catalogue.setContentInfo(nullptr);
}

} // namespace ContentTest

namespace ContentTest {

// A client port that keeps every event it receives with its whole payload
// as 32-bit words.
class ClientPort : public EvtSrv::EventPort {
public:
    struct Event {
        std::uint32_t type;
        std::vector<std::uint32_t> words;
    };

    ClientPort(EvtSrv::EventPortManager* manager, const char* name)
        : EvtSrv::EventPort(manager)
    {
        EvtSrv::MemoryHolder holder;
        connected =
            connect(ContSrv::PortName, name, &holder, &holder, EvtSrv::ConBehave_Void) == EvtSrv::EvtRes_Success;
    }

    std::uint32_t receiveMain(const char*, std::uint32_t type, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder*) override
    {
        Event event{type, {}};
        if (request != nullptr) {
            request->rewind();
            std::uint32_t word = 0;
            while (EvtSrv::readULong(*request, word))
                event.words.push_back(word);
        }
        std::lock_guard guard(lock);
        events.push_back(std::move(event));
        return EvtSrv::EvtRes_Success;
    }

    // Sends a request built from words; the reply's words come back.
    std::vector<std::uint32_t> request(std::uint32_t type, std::initializer_list<std::uint32_t> words,
                                       bool synchronous = true)
    {
        EvtSrv::MemoryHolder holder;
        for (std::uint32_t word : words)
            EvtSrv::writeULong(holder, word);
        EvtSrv::MemoryHolder reply;
        // The owner's thread holds the port manager's lock while it works, so
        // its sends are serialised with the server's worker.
        getEventPortManager()->lock();
        lastResult = sendServerPort(type, &holder, synchronous ? &reply : nullptr, EvtSrv::EvtBehave_Void);
        getEventPortManager()->unlock();
        std::vector<std::uint32_t> out;
        std::uint32_t word = 0;
        reply.rewind();
        while (synchronous && EvtSrv::readULong(reply, word))
            out.push_back(word);
        return out;
    }

    std::vector<Event> eventsOf(std::uint32_t type)
    {
        std::lock_guard guard(lock);
        std::vector<Event> out;
        for (const Event& event : events)
            if (event.type == type)
                out.push_back(event);
        return out;
    }
    std::vector<std::uint32_t> types()
    {
        std::lock_guard guard(lock);
        std::vector<std::uint32_t> out;
        for (const Event& event : events)
            out.push_back(event.type);
        return out;
    }

    bool connected = false;
    std::uint32_t lastResult = 0;
    std::mutex lock; // the worker's events arrive on its thread
    std::vector<Event> events;
};

} // namespace ContentTest

#include "content/Server.h"

namespace ContentTest {

// A content server with a small wave memory of its own: waves are byte
// blocks with ids from 1, addresses are id * 0x10000, and each key bank of
// a waveform names one wave (its left wave id and address). The memory is
// locked: handlers reserve on the requester's thread, the worker writes.
class WaveMemoryServer : public ContSrv::Server {
public:
    WaveMemoryServer(EvtSrv::EventPortManager* manager, const ContSrv::Interface::Capacities& capacities,
                     const std::string& firstRoot, const std::string& secondRoot, std::uint64_t capacity)
        : Server(manager, capacities, firstRoot, secondRoot, true)
        , m_capacity(capacity)
    {
    }

    // A wave of bytes, as if an instrument held it; 0 when it does not fit.
    std::uint32_t addWave(const std::vector<unsigned char>& bytes)
    {
        const std::uint32_t id = getWaveId(bytes.size());
        if (id != ContSrv::WaveId_Void) {
            std::lock_guard guard(m_lock);
            m_waves[id] = bytes;
        }
        return id;
    }
    std::vector<unsigned char> wave(std::uint32_t id)
    {
        std::lock_guard guard(m_lock);
        auto it = m_waves.find(id);
        return it != m_waves.end() ? it->second : std::vector<unsigned char>{};
    }
    std::size_t waveCount()
    {
        std::lock_guard guard(m_lock);
        return m_waves.size();
    }

    // The voice format is the station server's: voices pass unchanged.
    std::uint32_t exchangeWaveformNumber(ContSrv::Data&, const std::map<std::uint32_t, std::uint32_t>&) override
    {
        return ContSrv::ContRes_Success;
    }

    std::uint64_t getDimmSize() override { return m_capacity; }
    std::uint64_t getUnusedDimmSize() override
    {
        std::lock_guard guard(m_lock);
        return m_capacity - used();
    }
    void clearDimm() override
    {
        std::lock_guard guard(m_lock);
        m_waves.clear();
    }
    std::uint32_t getWaveId(std::uint64_t size) override
    {
        std::lock_guard guard(m_lock);
        if (used() + size > m_capacity)
            return ContSrv::WaveId_Void;
        const std::uint32_t id = m_nextId++;
        m_waves[id].resize(static_cast<std::size_t>(size));
        return id;
    }
    std::uint32_t getWaveAddress(std::uint32_t waveId) override { return waveId * 0x10000u; }
    std::uint64_t getWaveSize(std::uint32_t waveId) override
    {
        std::lock_guard guard(m_lock);
        auto it = m_waves.find(waveId);
        return it != m_waves.end() ? it->second.size() : 0;
    }
    void releaseWaveId(std::uint32_t waveId) override
    {
        std::lock_guard guard(m_lock);
        m_waves.erase(waveId);
    }
    std::uint32_t sendWaveImageToMemory(void* data, std::uint64_t size, std::uint32_t waveId,
                                        std::uint64_t offset) override
    {
        std::lock_guard guard(m_lock);
        auto it = m_waves.find(waveId);
        if (it == m_waves.end() || offset + size > it->second.size())
            return ContSrv::ContRes_WmdWriteError;
        std::memcpy(it->second.data() + offset, data, static_cast<std::size_t>(size));
        return ContSrv::ContRes_Success;
    }
    std::uint32_t receiveWaveImageFromMemory(void* data, std::uint64_t size, std::uint32_t waveId,
                                             std::uint64_t offset) override
    {
        std::lock_guard guard(m_lock);
        auto it = m_waves.find(waveId);
        if (it == m_waves.end() || offset + size > it->second.size())
            return ContSrv::ContRes_WmdReadError;
        std::memcpy(data, it->second.data() + offset, static_cast<std::size_t>(size));
        return ContSrv::ContRes_Success;
    }
    std::uint32_t setWaveInfoToKeybank(ContSrv::WaveformData& waveform,
                                       const std::vector<ContSrv::ProjectFile::_WaveInfo>& infos) override
    {
        for (std::size_t i = 0; i < infos.size(); ++i) {
            ContSrv::WaveformData::Keybank bank;
            if (waveform.getKeybank(bank, static_cast<std::uint16_t>(i)) != ContSrv::ContRes_Success)
                return ContSrv::ContRes_BadFileFormat;
            bank.setU32(ContSrv::WaveformData::Keybank::Offset_WaveIdLeft, infos[i].waveId);
            bank.setU32(ContSrv::WaveformData::Keybank::Offset_WaveAddressLeft, infos[i].waveAddress);
            waveform.setKeybank(bank, static_cast<std::uint16_t>(i));
        }
        return ContSrv::ContRes_Success;
    }
    std::uint32_t getWaveInfoFromKeybank(ContSrv::WaveformData& waveform,
                                         std::vector<ContSrv::ProjectFile::_WaveInfo>& infos) override
    {
        for (std::uint16_t i = 0; i < waveform.getKeybankSum(); ++i) {
            ContSrv::WaveformData::Keybank bank;
            waveform.getKeybank(bank, i);
            const std::uint32_t id = bank.getU32(ContSrv::WaveformData::Keybank::Offset_WaveIdLeft);
            infos.push_back({getWaveSize(id), id, getWaveAddress(id)});
        }
        return ContSrv::ContRes_Success;
    }

private:
    std::uint64_t used() const
    {
        std::uint64_t sum = 0;
        for (const auto& [id, bytes] : m_waves)
            sum += bytes.size();
        return sum;
    }

    std::mutex m_lock; // guards m_waves and m_nextId
    std::map<std::uint32_t, std::vector<unsigned char>> m_waves;
    std::uint32_t m_nextId = 1;
    std::uint64_t m_capacity; // bytes
};

// Every file at or below path in the store, with its bytes: two snapshots
// compare equal only when nothing there changed.
inline void snapshot(const ContSrv::ContentStore& store, const std::string& path,
                     std::map<std::string, std::string>& out)
{
    ContSrv::ContentStore::Status status;
    if (store.lstat(path, status) != ContSrv::ContRes_Success)
        return;
    if (!status.isDirectory()) {
        ContSrv::File file(path.c_str(), ContSrv::OpenMode_Read);
        std::string bytes(static_cast<std::size_t>(ContSrv::File::filesize(path.c_str())), '\0');
        file.fread(bytes.data(), 1, bytes.size());
        out[path] = bytes;
        return;
    }
    std::vector<std::string> names;
    store.list(path, names);
    const std::string directory = path.back() == '/' ? path : path + "/";
    for (const std::string& name : names)
        snapshot(store, directory + name, out);
}

} // namespace ContentTest
