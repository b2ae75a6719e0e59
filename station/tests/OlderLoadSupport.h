#pragma once

// Older files loaded end to end: the readers hand each content to the
// station server's own conversions (the recording station with its real
// conversions on), and what lands in the work directory is exactly what the
// converter makes of the content's bytes.

#include "station/tests/ConverterTestSupport.h"
#include "station/tests/OlderReaderSupport.h"
#include "station/tests/SequenceTestSupport.h"

#include "content/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace OlderFiles {

using Entries = std::vector<ProjectFile::EntryElement>;
using Routine = std::uint32_t (ContentConverter::*)(Data&, Data&);
inline const std::map<std::uint32_t, std::uint32_t> noWaveforms;

// An older record of size bytes: its name first, the rest zero.
inline Bytes record(const char* name, std::size_t size)
{
    Bytes bytes(size, 0);
    std::memcpy(bytes.data(), name, std::strlen(name));
    return bytes;
}

// A SarvoWUQ record sequence: each record its 32-bit size and its bytes.
struct Records {
    Records& add(const Bytes& bytes)
    {
        append32(all, static_cast<std::uint32_t>(bytes.size()));
        all.insert(all.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Records& add(std::size_t size) { return add(Bytes(size, 0)); }
    Records& count(std::uint32_t value)
    {
        append32(all, value);
        return *this;
    }
    Bytes all;
};

inline Bytes wuqTemplate()
{
    Records r;
    r.add(record("Wuq Multi", 68)).add(48).add(48).add(88).add(20).add(48).count(2).add(68).add(68);
    r.add(8).add(8).add(12).add(52).add(52);
    return r.all;
}

inline Bytes wuqVoice()
{
    Bytes element(140, 0);
    element[0] = 1; // switched on, a preset waveform
    Records r;
    r.add(record("Wuq Voice", 124)).add(168).add(48).add(48).count(1).add(element).add(8).add(12).add(52);
    return r.all;
}

class OlderLoads : public OlderReaders {
protected:
    void SetUp() override { station().realConversions = true; }

    // The input the server's conversion of that type was last given.
    Bytes inputOf(std::uint32_t type)
    {
        for (auto call = station().calls.rbegin(); call != station().calls.rend(); ++call)
            if (call->type == type && call->hook != "name")
                return call->input;
        ADD_FAILURE() << "no conversion of type " << type;
        return {};
    }

    // What the converter makes of input on its own; renamed when given a
    // name.
    Bytes direct(Routine routine, const Bytes& input, const char* name = nullptr)
    {
        Data in = StationTest::dataOf(input, OpenMode_Read);
        Data out(OpenMode_ReadWrite, 0);
        EXPECT_EQ((converter.*routine)(in, out), ContRes_Success);
        if (name != nullptr)
            EXPECT_EQ(converter.exchangeMultiName(out, name), ContRes_Success);
        return StationTest::bytesOf(out);
    }

    StationTest::TestConverter converter;
};

} // namespace OlderFiles
