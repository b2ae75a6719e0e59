#pragma once

// UtilSrv::Measure: a time-stamp recorder for profiling.
//
// check(type, label) appends a record with the current wall-clock time to
// an in-memory buffer; dump (and the destructor) writes the buffer as one
// block of a raw report file, replacing what the file held. A reader built
// with a report name hands the file's blocks, one call each, to
// processMeasureData, which an analyser overrides.
//
// Recording is off unless MEASURE_MEMORY_SIZE (bytes) is set and not 0;
// MEASURE_MEMORY_EXPAND_SIZE (bytes, default: the size) is the growth step,
// MEASURE_REPORT_FILE the report ("utilmeas.dat" by default), and
// MEASURE_DEBUG=ON prints the settings and records start/stop nesting.
//
// Report block, every value 32-bit little-endian: expansion count, the
// duration of one start/stop pair (us), the duration between two time
// readings (us), the clock's resolution (1000 us), the record count n; then
// n records, each the label with its terminating zero byte followed by the
// 28-byte record body (type, seconds, microseconds, 4 bytes 0, two values
// 0, process id).
//
// One recorder is used by one thread at a time; nothing is locked.

#include "eventports/cvlsyssrv_export.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace UtilSrv {

class CVLSYSSRV_API Measure {
public:
    // The kind of a record; start and stop use 4 to 7.
    using _InfoType = std::int32_t;
    static constexpr _InfoType InfoType_Start = 4;
    static constexpr _InfoType InfoType_Stop = 5;
    static constexpr _InfoType InfoType_NestedStart = 6;
    static constexpr _InfoType InfoType_NestedStop = 7;

    struct _MeasureInfo {
        _InfoType type = 0;
        std::uint32_t seconds = 0;      // wall-clock seconds, low 32 bits
        std::uint32_t microseconds = 0; // the millisecond part times 1000
        std::uint32_t value1 = 0;
        std::uint32_t value2 = 0;
        std::uint32_t processId = 0;
    };
    static constexpr std::size_t InfoSize = 28;
    static constexpr std::size_t BlockHeaderSize = 20;
    static constexpr std::uint32_t Resolution = 1000; // us
    static constexpr std::size_t ReadStep = 8192;     // bytes

    // A recorder configured from the environment.
    Measure();
    // A reader of reportFile (null: MEASURE_REPORT_FILE, else the default).
    explicit Measure(const char* reportFile);
    // dump, then frees the buffer.
    virtual ~Measure();
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;

    void check(_InfoType type, const char* label);
    // Nesting per process: the outermost start raises the priority, the
    // matching stop restores it (both do nothing on this platform).
    void start();
    void stop();
    // Fills the time fields and zeroes the two values; always true.
    bool getTime(_MeasureInfo& info) const;
    // Appends one record (see the class comment); grows the buffer once by
    // the expand size when it is full and drops a record that still does
    // not fit.
    void saveMeasureData(const char* label, const _MeasureInfo& info);
    // Writes the buffer as one block from the start of the report file and
    // empties it. Nothing without a configured size.
    void dump();
    // Reads the report file and calls processMeasureData per complete block.
    // False when the file could not be read whole or a block was cut short
    // ("data format error."); the complete blocks before it were handed on.
    bool loadMeasureData();
    // The same over bytes in memory.
    bool processReport(const unsigned char* data, std::size_t size);

    bool isRemoveReportFile() const { return m_removedReportFile; }
    std::uint64_t getSize() const { return m_size; }
    std::uint64_t getUsed() const { return m_used; }
    std::uint32_t getRecordCount() const { return m_recordCount; }
    std::uint32_t getExpansionCount() const { return m_expansionCount; }
    const std::string& getReportFile() const { return m_reportFile; }

protected:
    // One call per block of a report.
    virtual void processMeasureData(std::int32_t expansionCount, std::int32_t pairDuration,
                                    std::int32_t readingDuration, std::int32_t resolution,
                                    std::vector<std::string>& labels, std::vector<_MeasureInfo>& infos);

    struct SchedInfo {
        std::int32_t count = 0;
    };
    virtual void changePriorityHigh(std::uint32_t processId, SchedInfo& info);
    virtual void changePriorityOriginal(std::uint32_t processId, SchedInfo& info);

private:
    static std::int32_t duration(const _MeasureInfo& from, const _MeasureInfo& to);
    bool writeReport(std::FILE* file, std::int32_t pairDuration, std::int32_t readingDuration);
    void reportFileError(const char* what);

    std::unique_ptr<unsigned char[]> m_buffer;
    std::uint64_t m_size = 0;
    std::uint64_t m_expandSize = 0;
    std::uint64_t m_used = 0;
    std::uint32_t m_recordCount = 0;
    std::string m_reportFile;
    std::map<std::uint32_t, SchedInfo> m_priorities;
    std::uint32_t m_expansionCount = 0;
    bool m_debug = false;
    bool m_removedReportFile = false;
};

// The library's recorder: idle unless MEASURE_MEMORY_SIZE is set when the
// library loads; dumped when it unloads.
CVLSYSSRV_API extern Measure measureObject;

} // namespace UtilSrv
