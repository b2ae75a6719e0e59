#pragma once

// ModelSrv::ModelLeafString<N>: a string of at most N - 1 characters kept,
// terminated, in N bytes of the root's value memory.
//
// Holder form: a u32 length (characters + 1) and the characters with their
// terminating zero. Text form: the length in decimal, delmtr, the
// characters, delmtr. A length that does not fit the N bytes is refused
// with ModelRes_OutOfRange and nothing of it is stored. Updaters get the
// text and the index they were given.

#include "eventports/MemoryHolder.h"
#include "modeltree/ModelUpdateManager.h"

#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace ModelSrv {

template <std::uint32_t N> class ModelLeafString : public ModelUpdateManager<ModelPart, char*> {
    static_assert(N >= 1, "a string leaf needs room for its terminator");

public:
    using Updater = ModelUpdater<char*>;

    explicit ModelLeafString(ModelPart* parent = nullptr, const char* name = nullptr)
        : ModelUpdateManager<ModelPart, char*>(parent, name)
    {
    }

    std::uint32_t getMemorySize(std::uint16_t) override { return N; }

    std::uint32_t encode(EvtSrv::MemoryHolder& holder, const void* value, std::uint16_t) override
    {
        const std::string text = boundedText(value);
        EvtSrv::writeBlock(holder, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
        return ModelRes_Success;
    }

    std::uint32_t decode(EvtSrv::MemoryHolder& holder, void* value, std::uint16_t) override
    {
        const std::uint32_t start = holder.getPosition();
        std::uint32_t length = 0;
        if (!EvtSrv::readULong(holder, length))
            return ModelRes_OutOfRange;
        const unsigned char* bytes = length <= N ? holder.getReadPointer(length) : nullptr;
        if (bytes == nullptr) {
            holder.seek(static_cast<std::int32_t>(start), 0);
            holder.raiseReadError();
            return ModelRes_OutOfRange;
        }
        char* out = static_cast<char*>(value);
        std::memset(out, 0, N);
        std::memcpy(out, bytes, length);
        out[N - 1] = '\0';
        return ModelRes_Success;
    }

    std::uint32_t toString(std::ostream& stream, const void* value, std::uint16_t) override
    {
        const std::string text = boundedText(value);
        stream << text.size() << delmtr << text << delmtr;
        return ModelRes_Success;
    }

    std::uint32_t fromString(std::istream& stream, void* value, std::uint16_t) override
    {
        unsigned long long length = 0;
        stream >> std::ws;
        if (stream.peek() == '-' || !(stream >> length))
            return ModelRes_OutOfRange;
        if (length > N - 1)
            return ModelRes_OutOfRange;
        char* out = static_cast<char*>(value);
        std::memset(out, 0, N);
        if (length > 0) {
            stream >> std::ws;
            for (std::uint32_t i = 0; i < length; ++i) {
                const int c = stream.peek();
                if (c == std::char_traits<char>::eof() || c == '\n')
                    break;
                out[i] = static_cast<char>(stream.get());
            }
        }
        return ModelRes_Success;
    }

    // A string has no byte order.
    std::uint32_t invert(void*, std::uint16_t) override { return N; }

    std::uint32_t update(const void* value, std::uint16_t index) override
    {
        if (!updaters || isInProcessUnsubscribe())
            return ModelRes_Success;
        const std::string text = boundedText(value);
        for (Updater* updater : UpdaterSnapshot<Updater>(*updaters))
            updater->update(this, text.c_str(), index);
        return ModelRes_Success;
    }

    std::uint32_t notifyUpdater(Updater* updater, const void* value, std::uint16_t) override
    {
        if (updater != nullptr)
            updater->update(this, boundedText(value).c_str(), ModelPartIndex_All);
        return ModelRes_Success;
    }

    // Stores the first N - 1 characters of text (longer text is cut);
    // reported only when the N bytes change, unless force.
    std::uint32_t setString(const char* text, bool force)
    {
        char buffer[N] = {};
        if (text != nullptr)
            std::memcpy(buffer, text, ::strnlen(text, N - 1));
        return setToServer(buffer, ModelPartIndex_All, getRoot(), force);
    }
    std::uint32_t operator=(const char* text) { return setString(text, false); }

private:
    // The text of an N-byte value, never running past the N bytes.
    static std::string boundedText(const void* value)
    {
        const char* chars = static_cast<const char*>(value);
        return std::string(chars, ::strnlen(chars, N - 1));
    }
};

} // namespace ModelSrv
