#include "modeltree/Measure.h"

#include "platform/byteorder/ByteOrder.h"
#include "platform/win32/Process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UtilSrv {

Measure measureObject;

namespace {

const char* DefaultReportFile = "utilmeas.dat";

std::uint64_t environmentSize(const char* name, bool& present)
{
    std::string text;
    present = Win32::getEnvironmentVariable(name, text);
    if (!present)
        return 0;
    const long long value = std::atoll(text.c_str());
    return value > 0 ? static_cast<std::uint64_t>(value) : 0;
}

std::string reportFileSetting(const char* given)
{
    std::string file;
    if (given != nullptr)
        return given;
    return Win32::getEnvironmentVariable("MEASURE_REPORT_FILE", file) ? file : std::string(DefaultReportFile);
}

void putLE(unsigned char* p, std::uint32_t value)
{
    ByteOrder::storeLE(p, value, 4);
}

std::uint32_t getLE(const unsigned char* p)
{
    return static_cast<std::uint32_t>(ByteOrder::load(p, 4, false));
}

} // namespace

Measure::Measure()
{
    bool present = false;
    m_size = environmentSize("MEASURE_MEMORY_SIZE", present);
    bool expandPresent = false;
    m_expandSize = environmentSize("MEASURE_MEMORY_EXPAND_SIZE", expandPresent);
    if (!expandPresent)
        m_expandSize = m_size;
    m_reportFile = reportFileSetting(nullptr);
    if (m_size != 0) {
        m_buffer.reset(new (std::nothrow) unsigned char[m_size]);
        if (!m_buffer)
            std::fprintf(stderr, "Measure::Measure:: memory allocate error.\n");
        if (std::remove(m_reportFile.c_str()) == 0)
            m_removedReportFile = true;
        else if (errno != ENOENT)
            std::fprintf(stderr, "Measure::Measure:: remove \"%s\" error. [%s]\n", m_reportFile.c_str(),
                         std::strerror(errno));
    }
    std::string debug;
    if (Win32::getEnvironmentVariable("MEASURE_DEBUG", debug) && debug == "ON") {
        m_debug = true;
        std::printf("Measure class uses ...\n"
                    "    memory size [ initial: %llu bytes / expand: %llu bytes ]\n"
                    "    report file [ %s ]\n",
                    static_cast<unsigned long long>(m_size), static_cast<unsigned long long>(m_expandSize),
                    m_reportFile.c_str());
    }
}

Measure::Measure(const char* reportFile)
{
    m_reportFile = reportFileSetting(reportFile);
}

Measure::~Measure()
{
    dump();
}

bool Measure::getTime(_MeasureInfo& info) const
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    info.seconds = static_cast<std::uint32_t>(now.tv_sec);
    info.microseconds = static_cast<std::uint32_t>(now.tv_nsec / 1000000) * 1000;
    info.value1 = 0;
    info.value2 = 0;
    return true;
}

void Measure::check(_InfoType type, const char* label)
{
    if (!m_buffer)
        return;
    _MeasureInfo info;
    info.type = type;
    info.processId = m_debug ? static_cast<std::uint32_t>(::getpid()) : 0;
    getTime(info);
    saveMeasureData(label, info);
}

void Measure::start()
{
    if (!m_buffer)
        return;
    const auto processId = static_cast<std::uint32_t>(::getpid());
    auto it = m_priorities.find(processId);
    // A fresh record counts its own level, so nested pairs restore the
    // priority only at the outermost stop.
    bool outermost = false;
    if (it == m_priorities.end() || it->second.count <= 0) {
        SchedInfo fresh;
        changePriorityHigh(processId, fresh);
        fresh.count = 1;
        m_priorities[processId] = fresh;
        outermost = true;
    } else {
        ++it->second.count;
    }
    if (m_debug) {
        _MeasureInfo info;
        info.type = outermost ? InfoType_Start : InfoType_NestedStart;
        info.processId = processId;
        getTime(info);
        saveMeasureData("", info);
    }
}

void Measure::stop()
{
    if (!m_buffer)
        return;
    const auto processId = static_cast<std::uint32_t>(::getpid());
    auto it = m_priorities.find(processId);
    if (it == m_priorities.end()) {
        std::fprintf(stderr, "Measure::stop:: can't find SchedInfo.\n");
        return;
    }
    const bool outermost = --it->second.count <= 0;
    if (outermost)
        changePriorityOriginal(processId, it->second);
    if (m_debug) {
        _MeasureInfo info;
        info.type = outermost ? InfoType_Stop : InfoType_NestedStop;
        info.processId = processId;
        getTime(info);
        saveMeasureData("", info);
    }
}

void Measure::changePriorityHigh(std::uint32_t, SchedInfo&)
{
}

void Measure::changePriorityOriginal(std::uint32_t, SchedInfo&)
{
}

void Measure::saveMeasureData(const char* label, const _MeasureInfo& info)
{
    if (!m_buffer)
        return;
    if (label == nullptr)
        label = "";
    const std::uint64_t length = std::strlen(label);
    const std::uint64_t need = length + 1 + InfoSize;
    if (m_used + need >= m_size) {
        if (m_expandSize > 0) {
            const std::uint64_t grown = m_size + m_expandSize;
            std::unique_ptr<unsigned char[]> bigger(new (std::nothrow) unsigned char[grown]);
            if (!bigger) {
                std::fprintf(stderr, "Measure::saveMeasureData:: memory reallocate error.\n");
                return;
            }
            std::memcpy(bigger.get(), m_buffer.get(), m_used);
            m_buffer = std::move(bigger);
            m_size = grown;
            ++m_expansionCount;
        }
        if (m_used + need >= m_size)
            return;
    }
    unsigned char* p = m_buffer.get() + m_used;
    std::memcpy(p, label, length + 1);
    p += length + 1;
    putLE(p, static_cast<std::uint32_t>(info.type));
    putLE(p + 4, info.seconds);
    putLE(p + 8, info.microseconds);
    putLE(p + 12, 0);
    putLE(p + 16, info.value1);
    putLE(p + 20, info.value2);
    putLE(p + 24, info.processId);
    m_used += need;
    ++m_recordCount;
}

std::int32_t Measure::duration(const _MeasureInfo& from, const _MeasureInfo& to)
{
    std::int64_t seconds = static_cast<std::int64_t>(to.seconds) - from.seconds;
    std::int64_t micro = static_cast<std::int64_t>(to.microseconds) - from.microseconds;
    if (micro < 0) {
        --seconds;
        micro += 1000000;
    }
    return static_cast<std::int32_t>(seconds * 1000000 + micro);
}

void Measure::reportFileError(const char* what)
{
    std::fprintf(stderr, "Measure::~Measure:: can't %s report file. [%s/%s]\n", what, m_reportFile.c_str(),
                 std::strerror(errno));
}

bool Measure::writeReport(std::FILE* file, std::int32_t pairDuration, std::int32_t readingDuration)
{
    if (!m_buffer) {
        static const char fatal[] = "fatal error!\n";
        return std::fwrite(fatal, 1, sizeof fatal, file) == sizeof fatal;
    }
    unsigned char header[BlockHeaderSize];
    putLE(header, m_expansionCount);
    putLE(header + 4, static_cast<std::uint32_t>(pairDuration));
    putLE(header + 8, static_cast<std::uint32_t>(readingDuration));
    putLE(header + 12, Resolution);
    putLE(header + 16, m_recordCount);
    return std::fwrite(header, 1, sizeof header, file) == sizeof header &&
           std::fwrite(m_buffer.get(), 1, m_used, file) == m_used;
}

void Measure::dump()
{
    if (m_size == 0)
        return;
    _MeasureInfo t1, t2, t3, t4;
    getTime(t1);
    start();
    stop();
    getTime(t2);
    getTime(t3);
    getTime(t4);
    // The report is written to a new private file beside its path, created
    // exclusively, and renamed over the path when complete: whatever stands
    // at the path (a symbolic link planted in a shared working folder among
    // them) is replaced, never followed, and the file holds this block only.
    std::string temporary = m_reportFile + ".XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    std::FILE* file = descriptor >= 0 ? ::fdopen(descriptor, "wb") : nullptr;
    if (file == nullptr) {
        reportFileError("open");
        if (descriptor >= 0) {
            ::close(descriptor);
            ::unlink(temporary.c_str());
        }
        return;
    }
    const bool written = writeReport(file, duration(t1, t2), duration(t3, t4));
    if (!written)
        reportFileError("write");
    const bool closed = std::fclose(file) == 0;
    if (!closed && written)
        reportFileError("close");
    if (!written || !closed || ::rename(temporary.c_str(), m_reportFile.c_str()) != 0) {
        if (written && closed)
            reportFileError("close");
        ::unlink(temporary.c_str());
        return;
    }
    m_used = 0;
    m_recordCount = 0;
    if (m_debug)
        std::printf("Measure class generate a report file.\n");
}

bool Measure::loadMeasureData()
{
    std::FILE* file = std::fopen(m_reportFile.c_str(), "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "Measure::loadMeasureData:: can't open report file. [%s/%s]\n", m_reportFile.c_str(),
                     std::strerror(errno));
        return false;
    }
    std::vector<unsigned char> data;
    bool complete = true;
    for (;;) {
        const std::size_t have = data.size();
        try {
            data.resize(have + ReadStep);
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "Measure::loadMeasureData:: memory reallocate error.\n");
            data.resize(have);
            complete = false;
            break;
        }
        ++m_expansionCount;
        const std::size_t got = std::fread(data.data() + have, 1, ReadStep, file);
        data.resize(have + got);
        if (got < ReadStep) {
            if (std::ferror(file)) {
                std::fprintf(stderr, "Measure::loadMeasureData:: read error.\n");
                complete = false;
            }
            break;
        }
    }
    if (std::fclose(file) != 0)
        std::fprintf(stderr, "Measure::loadMeasureData:: can't close report file. [%s/%s]\n", m_reportFile.c_str(),
                     std::strerror(errno));
    return processReport(data.data(), data.size()) && complete;
}

bool Measure::processReport(const unsigned char* data, std::size_t size)
{
    std::size_t at = 0;
    while (at < size) {
        if (size - at < BlockHeaderSize) {
            std::fprintf(stderr, "Measure::loadMeasureData:: data format error.\n");
            return false;
        }
        const auto expansions = static_cast<std::int32_t>(getLE(data + at));
        const auto pair = static_cast<std::int32_t>(getLE(data + at + 4));
        const auto reading = static_cast<std::int32_t>(getLE(data + at + 8));
        const auto resolution = static_cast<std::int32_t>(getLE(data + at + 12));
        const std::uint32_t count = getLE(data + at + 16);
        at += BlockHeaderSize;
        std::vector<std::string> labels;
        std::vector<_MeasureInfo> infos;
        for (std::uint32_t i = 0; i < count; ++i) {
            const void* zero = std::memchr(data + at, 0, size - at);
            if (zero == nullptr) {
                std::fprintf(stderr, "Measure::loadMeasureData:: data format error.\n");
                return false;
            }
            const std::size_t labelEnd = static_cast<const unsigned char*>(zero) - data;
            if (size - labelEnd - 1 < InfoSize) {
                std::fprintf(stderr, "Measure::loadMeasureData:: data format error.\n");
                return false;
            }
            labels.emplace_back(reinterpret_cast<const char*>(data + at), labelEnd - at);
            const unsigned char* p = data + labelEnd + 1;
            _MeasureInfo info;
            info.type = static_cast<std::int32_t>(getLE(p));
            info.seconds = getLE(p + 4);
            info.microseconds = getLE(p + 8);
            info.value1 = getLE(p + 16);
            info.value2 = getLE(p + 20);
            info.processId = getLE(p + 24);
            infos.push_back(info);
            at = labelEnd + 1 + InfoSize;
        }
        processMeasureData(expansions, pair, reading, resolution, labels, infos);
    }
    return true;
}

void Measure::processMeasureData(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::vector<std::string>&,
                                 std::vector<_MeasureInfo>&)
{
}

} // namespace UtilSrv
