#pragma once

// Small parts and roots for the model-tree tests: a numeric leaf of 1, 2 or
// 4 bytes that counts its updates and refuses values above a limit, a
// server root with heap value memory, and a client root that records what
// the parts asked of it.

#include "eventports/MemoryHolder.h"
#include "eventports/MemoryPool.h"
#include "modeltree/ModelRoot.h"
#include "modeltree/ModelUpdater.h"

#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <type_traits>

namespace ModelTest {

using namespace ModelSrv;

inline std::string hexIndex(std::uint16_t index)
{
    char text[8];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(index));
    return text;
}

// Writes "value@index;" (index in hex) for every update, and the element
// events of node vectors.
template <class T> class RecordingUpdater : public ModelUpdater<T> {
public:
    void update(ModelPart*, const char* value, std::uint16_t index) override
    {
        log += std::string(value) + "@" + hexIndex(index) + ";";
    }
    void update(ModelPart*, const T& value, std::uint16_t index) override
    {
        if constexpr (std::is_arithmetic_v<T>)
            log += std::to_string(value) + "@" + hexIndex(index) + ";";
    }
    void initialize(ModelPart*) override { log += "initialize;"; }
    void postIncrease(ModelPart*, std::uint16_t id) override { log += "+" + std::to_string(id) + ";"; }
    void preDecrease(ModelPart*, std::uint16_t id) override { log += "-" + std::to_string(id) + ";"; }

    std::string log;
};

class NumberLeaf : public ModelPart {
public:
    NumberLeaf(ModelPart* parent, const char* name, std::uint32_t width = 4, std::uint32_t limit = 0xFFFFFFFF)
        : ModelPart(parent, name)
        , width(width)
        , limit(limit)
    {
    }

    std::uint32_t getMemorySize(std::uint16_t) override { return width; }

    std::uint32_t value()
    {
        std::uint32_t v = 0;
        std::memcpy(&v, getMemory(ModelPartIndex_All), width);
        return v;
    }
    void setLocal(std::uint32_t v) { std::memcpy(getMemory(ModelPartIndex_All), &v, width); }

    bool correctMemory(void* v, std::uint16_t) override
    {
        std::uint32_t n = 0;
        std::memcpy(&n, v, width);
        return n <= limit;
    }
    std::uint32_t encode(EvtSrv::MemoryHolder& holder, const void* v, std::uint16_t) override
    {
        std::uint32_t n = 0;
        std::memcpy(&n, v, width);
        EvtSrv::writeULong(holder, n);
        return ModelRes_Success;
    }
    std::uint32_t decode(EvtSrv::MemoryHolder& holder, void* v, std::uint16_t) override
    {
        std::uint32_t n = 0;
        if (!EvtSrv::readULong(holder, n))
            return ModelRes_OutOfRange;
        std::memcpy(v, &n, width);
        return ModelRes_Success;
    }
    std::uint32_t toString(std::ostream& stream, const void* v, std::uint16_t) override
    {
        std::uint32_t n = 0;
        std::memcpy(&n, v, width);
        stream << n << delmtr;
        return ModelRes_Success;
    }
    std::uint32_t fromString(std::istream& stream, void* v, std::uint16_t) override
    {
        std::uint32_t n = 0;
        if (!(stream >> n))
            return ModelRes_OutOfRange;
        std::memcpy(v, &n, width);
        return ModelRes_Success;
    }
    std::uint32_t update(const void*, std::uint16_t) override
    {
        ++updates;
        return ModelRes_Success;
    }
    std::uint32_t getUpdaterSum() override { return updaters; }

    std::uint32_t width;
    std::uint32_t limit;
    int updates = 0;
    std::uint32_t updaters = 0;
};

// A server root over heap memory, started once its children exist.
class ServerRoot : public ModelRoot {
public:
    void start()
    {
        const std::uint32_t size = getMemorySize(ModelPartIndex_All);
        memoryPool.reset(new EvtSrv::DynamicMemoryPool(EvtSrv::MemoryPool::HeapMemory(), size, true, true, 0));
        init(memoryPool->allocateAt(size, 0));
        roleFlags |= Role_Server;
    }

    std::uint32_t sendUpdateToClient(ModelPart*, const void*, std::uint16_t, std::uint16_t subscriber) override
    {
        clientUpdates += std::to_string(subscriber) + ";";
        return ModelRes_Success;
    }

    std::string clientUpdates;
};

// A client root without a server: records the requests.
class ClientRoot : public ModelRoot {
public:
    ClientRoot() { roleFlags = Role_Client; }

    std::uint32_t setToServer(ModelPart*, const void*, std::uint16_t, bool) override
    {
        calls += "set;";
        return answer;
    }
    std::uint32_t getFromServer(ModelPart*, void*, std::uint16_t) override
    {
        calls += "get;";
        return answer;
    }
    std::uint32_t subscribeToServer(ModelPart*, std::uint8_t, const void*, std::uint16_t) override
    {
        calls += "subscribe;";
        return answer;
    }
    std::uint32_t deserializeToServer(ModelPart*, EvtSrv::MemoryHolder& holder, std::uint16_t, bool) override
    {
        calls += "upload " + std::to_string(holder.getSize()) + ";";
        return answer;
    }

    std::string calls;
    std::uint32_t answer = ModelRes_Success;
};

} // namespace ModelTest
