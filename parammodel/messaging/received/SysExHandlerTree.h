#pragma once

// The tree that finds the handler of a received parameter change or request
// by its three address bytes: the holder keyed by the high byte, an area node
// per high byte (which decides by the engine's state whether the area is
// open) keyed by the middle byte, an inner node keyed by the low byte, and
// one handler per parameter address.
//
// Every message comes from outside: the entry points take the number of
// bytes the message holds from the address on, and no byte beyond it is read.
// A change must carry exactly the handler's byte count of data followed by
// F7; a request must end with F7 right after the low address byte.
//
// Thread: the caller of the receive dispatch; the tree is read-only after
// construction and has no lock of its own.

#include "parammodel/cvlcma_export.h"

#include <cstddef>
#include <cstdint>
#include <map>

namespace CMA {

class Assistant;
class GeneralStateManagementTool;

inline constexpr std::uint8_t SysExEnd = 0xF7;

class CVLCMA_API MIDIBase {
public:
    MIDIBase() = default;
    MIDIBase(const MIDIBase&) = delete;
    MIDIBase& operator=(const MIDIBase&) = delete;
    virtual ~MIDIBase();

    // address: the high, middle and low byte; data: the first data byte,
    // dataLength: the bytes from data to the end of the message (F7
    // included).
    virtual std::uint32_t receivedParameterChange(Assistant* assistant, const std::uint8_t* address,
                                                  const std::uint8_t* data, std::size_t dataLength);
    // addressLength: the bytes from address to the end of the message.
    virtual std::uint32_t receivedRequest(Assistant* assistant, const std::uint8_t* address, std::size_t addressLength);
    virtual bool isTerminated(const std::uint8_t* data, std::size_t dataLength) const;
    virtual void addChild(std::uint8_t key, MIDIBase* child);
    virtual bool hasChild(std::uint8_t key) const;
    virtual std::size_t childCount() const;
    virtual MIDIBase* childAt(std::uint8_t key) const;
};

// The base of every handler of one parameter address.
class CVLCMA_API SysExLowBase : public MIDIBase {
public:
    SysExLowBase(std::uint16_t index, std::uint8_t byteCount)
        : index(index)
        , byteCount(byteCount)
    {
    }
    // True only when exactly byteCount data bytes stand before the F7.
    bool isTerminated(const std::uint8_t* data, std::size_t dataLength) const override;

    std::uint16_t getIndex() const { return index; }
    std::uint8_t getByteCount() const { return byteCount; }

protected:
    std::uint16_t index;
    std::uint8_t byteCount;
};

// An inner node keyed by the low address byte; owns its children. One child
// may stand under several consecutive keys and is still deleted once.
class CVLCMA_API SysExMidBase : public MIDIBase {
public:
    SysExMidBase() = default;
    ~SysExMidBase() override;

    std::uint32_t receivedParameterChange(Assistant* assistant, const std::uint8_t* address, const std::uint8_t* data,
                                          std::size_t dataLength) override;
    std::uint32_t receivedRequest(Assistant* assistant, const std::uint8_t* address,
                                  std::size_t addressLength) override;
    // An occupied key keeps its first child.
    void addChild(std::uint8_t key, MIDIBase* child) override;
    bool hasChild(std::uint8_t key) const override;
    std::size_t childCount() const override;
    MIDIBase* childAt(std::uint8_t key) const override;

protected:
    std::map<std::uint8_t, MIDIBase*> children;
};

// An area node keyed by the middle byte, behind a state check.
class CVLCMA_API SysExHighBase : public SysExMidBase {
public:
    std::uint32_t receivedParameterChange(Assistant* assistant, const std::uint8_t* address, const std::uint8_t* data,
                                          std::size_t dataLength) override;
    std::uint32_t receivedRequest(Assistant* assistant, const std::uint8_t* address,
                                  std::size_t addressLength) override;
    virtual std::uint32_t checkState(Assistant* assistant);
};

// The state checks of the areas: JOB::Result_Success when the area is open.
CVLCMA_API std::uint32_t masterAreaState(Assistant* assistant);
CVLCMA_API std::uint32_t multiAreaState(Assistant* assistant);
CVLCMA_API std::uint32_t performanceAreaState(Assistant* assistant);
CVLCMA_API std::uint32_t voiceAreaState(Assistant* assistant);
// Voice or multi state, and the target part's voice of the wanted type.
CVLCMA_API std::uint32_t normalVoiceAreaState(Assistant* assistant);
CVLCMA_API std::uint32_t drumVoiceAreaState(Assistant* assistant);

// An area node whose state check is Check.
template <std::uint32_t (*Check)(Assistant*)> class CVLCMA_API SysExHighChecked : public SysExHighBase {
public:
    std::uint32_t checkState(Assistant* assistant) override { return Check(assistant); }
};

class CVLCMA_API SysExHigh : public SysExHighBase {};
class CVLCMA_API SysExHighRemote : public SysExHighBase {};
class CVLCMA_API SysExHighMaster : public SysExHighChecked<&masterAreaState> {};
class CVLCMA_API SysExHighMulti : public SysExHighChecked<&multiAreaState> {};
class CVLCMA_API SysExHighPerformance : public SysExHighChecked<&performanceAreaState> {};
class CVLCMA_API SysExHighVoice : public SysExHighChecked<&voiceAreaState> {};
class CVLCMA_API SysExHighNormalVoice : public SysExHighChecked<&normalVoiceAreaState> {};
class CVLCMA_API SysExHighDrumVoice : public SysExHighChecked<&drumVoiceAreaState> {};

// The root of the tree; built once in the constructor, constant afterwards.
class CVLCMA_API SystemExclusiveHolder {
public:
    explicit SystemExclusiveHolder(GeneralStateManagementTool* general);
    SystemExclusiveHolder(const SystemExclusiveHolder&) = delete;
    SystemExclusiveHolder& operator=(const SystemExclusiveHolder&) = delete;
    virtual ~SystemExclusiveHolder();

    // address: the high address byte of a parameter change (message byte
    // 6); length: the bytes from there to the end of the message, F7
    // included. JOB::Result_DoNothing for a short message or an address
    // without a handler.
    std::uint32_t receivedParameterChange(Assistant* assistant, const std::uint8_t* address, std::size_t length);
    // The same for a parameter request.
    std::uint32_t receivedRequest(Assistant* assistant, const std::uint8_t* address, std::size_t length);

    // The tree, for inspection.
    MIDIBase* areaAt(std::uint8_t high) const;
    // The handler under the three bytes, null when none.
    MIDIBase* handlerAt(std::uint8_t high, std::uint8_t mid, std::uint8_t low) const;
    // The tool the mode-change handler works with.
    GeneralStateManagementTool* generalStateTool() const { return general; }

private:
    void build();

    GeneralStateManagementTool* general;
    std::map<std::uint8_t, MIDIBase*> children;
};

// The voice part received voice parameters go to: part 0 in voice state,
// else the part a received part-set control named last.
CVLCMA_API std::uint16_t receivedTargetPart(Assistant* assistant);

} // namespace CMA
