#pragma once

// CMA::TGInterfaceBuffer: collects tone-generator interface records for a
// tone-generator command. Each record is 8 bytes: a 4-byte parameter code and
// 4 data bytes in one of these encodings (v is the value):
//
//   8-bit            00 00 00 v
//   16-bit           00 00 v>>8 v&FF
//   32-bit           v>>24 v>>16&FF v>>8&FF v&FF
//   given bytes      d0 d1 d2 d3
//   Type2 (7-bit)    00 00 (v>>7)&FF v&7F
//   Type3 (nibbles)  v>>12&F v>>8&F v>>4&F v&F
//
// Records are appended at the end of the used bytes; the block grows by the
// holder's growth step when full. Copies share the block; a write takes a
// private block first, so a copy keeps the records it was taken with. The
// last record is kept as an offset, so it survives growth.
//
// Owned and used by one thread at a time.

#include "parammodel/cvlcma_export.h"

#include "eventports/MemoryHolder.h"

#include <cstdint>

namespace CMA {

class CVLCMA_API TGInterfaceBuffer : public EvtSrv::MemoryHolder {
public:
    static constexpr std::uint32_t RecordSize = 8;
    static constexpr std::uint32_t DefaultCapacity = 992;

    // capacity: payload bytes before the first growth.
    explicit TGInterfaceBuffer(std::uint32_t capacity = DefaultCapacity);
    // Shares holder's block and its records.
    explicit TGInterfaceBuffer(const EvtSrv::MemoryHolder& holder);
    TGInterfaceBuffer(const TGInterfaceBuffer& other);
    TGInterfaceBuffer& operator=(const TGInterfaceBuffer& other);
    ~TGInterfaceBuffer() override;

    // Append one record and make it the last record. code points at 4 bytes;
    // data at 4 bytes.
    void addParameInterface(const std::uint8_t* code, const std::uint8_t* data);
    void addParameInterface(const std::uint8_t* code, std::uint8_t value);
    void addParameInterface(const std::uint8_t* code, std::uint16_t value);
    void addParameInterface(const std::uint8_t* code, std::uint32_t value);
    void addParameInterface(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                            const std::uint8_t* data);
    void addParameInterface(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3, std::uint8_t value);
    void addParameInterface(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3, std::uint16_t value);
    void addParameInterface(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3, std::uint32_t value);
    void addParameInterfaceType2(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                                 std::uint16_t value);
    void addParameInterfaceType3(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                                 std::uint16_t value);
    // Type2 of value, with bit 14 set for a preset value (so the third data
    // byte carries 80 as well).
    void addEffectParameInterface(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                                  std::uint16_t value, bool preset);

    // Rewrite the code or the data bytes of a record of this buffer. A
    // pointer that is not the start of one of the used records is refused
    // (false, nothing written).
    bool setParamCode(const std::uint8_t* record, std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3);
    bool setParamData(const std::uint8_t* record, std::uint8_t d0, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3);

    // The record appended last, or null when there is none. Valid until the
    // next write.
    std::uint8_t* getLastRecord() const;
    // The first record (the data pointer of a tone-generator command).
    const std::uint8_t* getRecords() const { return getPointer(); }

    // Number of whole records.
    std::uint32_t getBulkSize() const { return getSize() / RecordSize; }
    // Used size = n payload bytes; bytes that become used read as 0.
    void setUsed(std::uint32_t n);
    // Empty: used size and position back to the header.
    void resetUsed();

private:
    void append(const std::uint8_t (&record)[RecordSize]);
    bool rewrite(const std::uint8_t* record, std::uint32_t at, const std::uint8_t (&bytes)[4]);
    void findLastRecord();

    // Offset of the last record from the block start; 0 when there is none.
    std::uint32_t m_lastRecord = 0;
};

} // namespace CMA
