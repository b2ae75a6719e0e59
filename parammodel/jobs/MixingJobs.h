#pragma once

// The mixing jobs: the 16-part mixing of Multi (content kind 1, a template)
// and the demo mixings (kind 22). No job here tests the mode.
//
// Requests (after the selector cell, one cell per item; 8 bits unless
// said):
//   MultiReflectAtPreStore       0x28  mixing number (32 bits)
//   MultiCommonReflect           0x32  mixing number (32 bits), one ignored
//                                      item, flag
//   MultiPartReflect             0x33  part (0-15, or 16), one ignored item
//   DemoCommonReflect            0x34  demo number (32 bits), flag
//   DemoPartReflect              0x35  part (0-15, or 16)
//   JobMixStore                  0x14  mixing number, copy-mixing-voices,
//                                      select, completion mode
//   GetVceContNumberFromMltCont  0x40  content kind, content number (32
//                                      bits each), part (16 bits)
// A missing request gives Result_NoneArgumentBufferError, one that ends
// before its items Result_ArgumentError.

#include "parammodel/cvlcma_export.h"
#include "parammodel/jobs/MultiJobs.h"

#include <cstdint>

namespace CMA {

// The reflect of a mixing before it is stored: the number becomes the
// current mixing and the edit flags stay as they are.
class CVLCMA_API MultiReflectAtPreStore : public MultiReflect {
public:
    MultiReflectAtPreStore(JobTools* tools, std::uint32_t eventType);
    ~MultiReflectAtPreStore() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
};

// The common blocks of a stored mixing, without reloading the part voices
// (they are sent again).
class CVLCMA_API MultiCommonReflect : public MultiReflect {
public:
    MultiCommonReflect(JobTools* tools, std::uint32_t eventType);
    ~MultiCommonReflect() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
};

class CVLCMA_API DemoCommonReflect : public MultiCommonReflect {
public:
    DemoCommonReflect(JobTools* tools, std::uint32_t eventType);
    ~DemoCommonReflect() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
};

// Part 0 to 15 reloads that part's voice; 16 sends the mixing-change
// message outside a comparison; anything else Result_ArgumentError.
class CVLCMA_API MultiPartReflect : public MultiReflect {
public:
    MultiPartReflect(JobTools* tools, std::uint32_t eventType);
    ~MultiPartReflect() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    std::uint32_t execPartReflect(std::uint8_t part);
};

class CVLCMA_API DemoPartReflect : public MultiPartReflect {
public:
    DemoPartReflect(JobTools* tools, std::uint32_t eventType);
    ~DemoPartReflect() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
};

// Stores the mixing as a template with its name from the models and, with
// the copy flag, the current mixing's voices under the new number. The
// store spans two events: a successful one answers Result_Void and starts
// the content service's check of mixing voices, whose end calls
// finishStore; a failed one finishes at once. The result is also appended
// to the reply as a 32-bit item. Number, select flag and mode of a store
// that waits are kept until the completion (a second store that also waits
// replaces them; one that fails at once finishes with its own and leaves
// them).
//
// A store that did not take the data leaves the multi edit flag, the
// editor-state numbers and the instrument alone.
class CVLCMA_API JobMixStore : public MultiStoreBase {
public:
    static constexpr std::uint8_t NoNumber = 255;
    // Completion mode 2 tells the instrument which number was stored.
    static constexpr std::uint8_t Mode_TellInstrument = 2;

    JobMixStore(JobTools* tools, std::uint32_t eventType);
    ~JobMixStore() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    // The completion: on success the dialog result "Execute" 1; when the
    // template took the data, the editor state's "Current Number" (and,
    // with the select flag, "Program Number") and in mode 2 the instrument
    // follow the stored number. Then the kept values are reset.
    void finishStore(std::uint32_t result);

    // The number of the store that waits for its completion; NoNumber when
    // none does.
    std::uint8_t getStoreNumber() const { return pending.number; }

private:
    struct Completion {
        std::uint8_t number = NoNumber;
        bool select = false;
        std::uint8_t mode = 0;
        bool stored = false;
    };
    void complete(const Completion& store, std::uint32_t result);

    Completion pending;
};

// Answers which voice a part of a stored mixing or performance uses: the
// voice content number is appended to the reply as a 32-bit item (all bits
// set when there is none). Needs a reply as well as a request.
class CVLCMA_API GetVceContNumberFromMltCont : public MultiRecallBase {
public:
    static constexpr std::uint32_t NoVoice = 0xFFFFFFFF;

    GetVceContNumberFromMltCont(JobTools* tools, std::uint32_t eventType);
    ~GetVceContNumberFromMltCont() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
};

} // namespace CMA
