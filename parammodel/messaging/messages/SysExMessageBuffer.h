#pragma once

// CMA::SysExMessageBuffer: builds one system-exclusive message of the
// instrument (a parameter change, or a bulk block) inside an event buffer, in
// the layout the send bridge reads:
//
//   payload offset 0  u32 length word, little-endian: message length + 2
//                     (count + 15 for a bulk block)
//   payload offset 4  u16 kind word, little-endian: 9 common, 8 channel
//   payload offset 8  the message, F0 ... F7
//
// The buffer is reused: every setHeader starts a new message. Copies share
// the block like any holder; the buffer takes a private block before it
// writes, so a copy held by a queued event keeps reading the message it was
// taken from. Positions inside the block are kept as offsets, never as
// pointers, so they stay right when the block moves or grows.
//
// Owned and used by one thread at a time (the thread that builds and sends
// the message).

#include "parammodel/cvlcma_export.h"

#include "eventports/MemoryHolder.h"

#include <cstdint>

namespace CMA {

class CVLCMA_API SysExMessageBuffer : public EvtSrv::MemoryHolder {
public:
    // Payload offsets of the two words and the message.
    static constexpr std::uint32_t LengthWordOffset = 0;
    static constexpr std::uint32_t KindWordOffset = 4;
    static constexpr std::uint32_t MessageOffset = 8;

    static constexpr std::uint16_t Kind_Channel = 8;
    static constexpr std::uint16_t Kind_Common = 9;

    // Header bytes in front of the data: F0 43 dd 7F 1C 00 AH AM AL, and the
    // bulk form F0 43 dd 7F 1C 00 count 00 AH AM AL.
    static constexpr std::uint32_t ParameterHeaderLength = 9;
    static constexpr std::uint32_t BulkHeaderLength = 11;

    // Holds a copy of the length bytes of templ as its message. Without a
    // template, or with length 0, it holds the 8 bytes F0 43 1F 7F 1C 00 00 00
    // (a template given with length 0 is not read). Data written afterwards
    // goes behind the template's bytes.
    explicit SysExMessageBuffer(const std::uint8_t* templ = nullptr, std::uint8_t length = 0);
    SysExMessageBuffer(const SysExMessageBuffer& other);
    SysExMessageBuffer& operator=(const SysExMessageBuffer& other);
    ~SysExMessageBuffer() override;

    // Starts a parameter change: empties the buffer and writes
    // F0 43 deviceByte 7F 1C 00 ah am al; data follows al.
    void setHeader(std::uint8_t deviceByte, std::uint8_t ah, std::uint8_t am, std::uint8_t al);
    // Starts a bulk block of count data bytes: empties the buffer, makes room
    // for count + 13 bytes and writes F0 43 deviceByte 7F 1C 00 count 00 ah
    // am al; data follows al.
    void setHeader(std::uint8_t deviceByte, std::uint8_t count, std::uint8_t ah, std::uint8_t am, std::uint8_t al);

    // Appends value in width 7-bit groups, most significant first. Widths
    // other than 1 to 4 append nothing.
    void setData(std::uint32_t value, std::uint8_t width);
    // The same as width 2.
    void setData(std::uint16_t value);
    // Appends the byte unchanged (no masking): F7 goes out this way.
    void setData(std::uint8_t byte);
    void setReserved(std::uint8_t byte);
    void setFooter() {}

    // Finishes a parameter change: length word = command length + 2, kind
    // word = kind.
    void addMIDIData(std::uint16_t kind);
    // Finishes a bulk block of count data bytes: length word = count + 15.
    void addMIDIDataBulk(std::uint8_t count, std::uint16_t kind);

    // Length of the message in bytes, F0 to F7 inclusive, as the sender set it.
    std::uint32_t getCommandLength() const { return m_commandLength; }
    void setCommandLength(std::uint32_t length) { m_commandLength = length; }

    // Pointers into the current block; they are valid until the next write.
    // Write through them only into a block no copy shares.
    std::uint8_t* getSysExTopPointer() const { return convertToPointer(m_sysExTop); }
    std::uint8_t* getCommandTopAddress() const { return convertToPointer(m_sysExTop); }
    std::uint32_t* getMessageTopAddress() const
    {
        return reinterpret_cast<std::uint32_t*>(convertToPointer(m_lengthWord));
    }

    // Bytes written behind the header so far.
    std::uint32_t getDataLength() const { return m_cursor - m_dataTop; }

private:
    void startMessage(const std::uint8_t* header, std::uint32_t headerLength, std::uint32_t reserve);
    // Makes room for count more bytes at the cursor and answers where they go.
    std::uint8_t* extend(std::uint32_t count);
    void writeWords(std::uint32_t lengthWord, std::uint16_t kind);

    std::uint32_t m_commandLength = 0;
    // Offsets from the start of the block (header included).
    std::uint32_t m_lengthWord = 0;
    std::uint32_t m_kindWord = 0;
    std::uint32_t m_sysExTop = 0;
    std::uint32_t m_dataTop = 0;
    std::uint32_t m_cursor = 0;
};

} // namespace CMA
