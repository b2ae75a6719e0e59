/*
 * Pins the numeric values of the event codes and the job results against tables written out by
 * hand. Each row carries a constant's name, the value the headers give it and the value it must
 * have. One helper walks either table and checks that the two values agree and that no name or
 * value occurs twice. The result table is then reused to check isError() against the row names.
 * Compile-time size checks guard the number of rows.
 */
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobResults.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <string>

namespace {

// One table row; constant comes from the headers under test and expected is typed in by hand, so a
// changed header shows up as a difference between them.
struct Code {
    const char* name;
    // Unsigned 32-bit, since error results such as 0x80100000 lie above the largest signed 32-bit
    // value.
    std::uint32_t constant;
    std::uint32_t expected;
};

// Makes the text and the constant from one token, so a row's label cannot drift from what it
// checks. The namespace is a separate argument and stays out of the text: the row for CMA::JOB and
// Result_Void is named plain "Result_Void", which the isError() test relies on.
#define CODE(ns, name, value)                                                                                          \
    {                                                                                                                  \
#name, ns::name, value                                                                                         \
    }

// The published tables, transcribed: the name, the constant of that name, the value.
constexpr Code eventCodes[] = {
    CODE(CMA, EvtTyp_GetInfoFromSystemModel, 0x01),
    CODE(CMA, EvtTyp_GetInfoFromMasterModel, 0x02),
    CODE(CMA, EvtTyp_GetInfoFromRemoteModel, 0x03),
    CODE(CMA, EvtTyp_GetInfoFromMultiModel, 0x04),
    CODE(CMA, EvtTyp_GetInfoFromVoiceModel, 0x05),
    CODE(CMA, EvtTyp_GetInfoFromWaveModel, 0x06),
    CODE(CMA, EvtTyp_StoreOfSystem, 0x10),
    CODE(CMA, EvtTyp_StoreOfMaster, 0x11),
    CODE(CMA, EvtTyp_StoreOfRemote, 0x12),
    CODE(CMA, EvtTyp_JobPerformanceStore, 0x13),
    CODE(CMA, EvtTyp_StoreOfMix, 0x14),
    CODE(CMA, EvtTyp_StoreOfMixVoice, 0x15),
    CODE(CMA, EvtTyp_StoreOfVoice, 0x16),
    CODE(CMA, EvtTyp_ReflectOfSystem, 0x20),
    CODE(CMA, EvtTyp_ReflectOfMaster, 0x21),
    CODE(CMA, EvtTyp_ReflectOfRemote, 0x22),
    CODE(CMA, EvtTyp_ReflectOfVoice, 0x23),
    CODE(CMA, EvtTyp_ReflectOfPerf, 0x24),
    CODE(CMA, EvtTyp_ReflectOfMulti, 0x25),
    CODE(CMA, EvtTyp_ReflectOfMetronome, 0x26),
    CODE(CMA, EvtTyp_ReflectOfWaveform, 0x27),
    CODE(CMA, EvtTyp_ReflectOfMultiAtPreStore, 0x28),
    CODE(CMA, EvtTyp_ReflectOfPerfCommonBlock, 0x30),
    CODE(CMA, EvtTyp_ReflectOfPerfPartBlock, 0x31),
    CODE(CMA, EvtTyp_ReflectOfMultiCommonBlock, 0x32),
    CODE(CMA, EvtTyp_ReflectOfMultiPartBlock, 0x33),
    CODE(CMA, EvtTyp_ReflectOfDemoCommonBlock, 0x34),
    CODE(CMA, EvtTyp_ReflectOfDemoPartBlock, 0x35),
    CODE(CMA, EvtTyp_RecallCompareOfMulti, 0x36),
    CODE(CMA, EvtTyp_RecallCompareOfVoice, 0x37),
    CODE(CMA, EvtTyp_RecallCompareOfPerf, 0x38),
    CODE(CMA, EvtTyp_TryComparisonOfMulti, 0x39),
    CODE(CMA, EvtTyp_TryComparisonOfVoice, 0x3A),
    CODE(CMA, EvtTyp_TryComparisonOfPerf, 0x3B),
    CODE(CMA, EvtTyp_TryComparisonOfVoiceCtgrySrch, 0x3C),
    CODE(CMA, EvtTyp_TryComparisonOfPerfCtgrySrch, 0x3D),
    CODE(CMA, EvtTyp_TryComparisonOfPerfVceCtgrySrch, 0x3E),
    CODE(CMA, EvtTyp_TryComparisonOfMultiVceCtgrySrch, 0x3F),
    CODE(CMA, EvtTyp_GetProgramNumberForAppointPart, 0x40),
    CODE(CMA, EvtTyp_ChangeLockStateOfMasterModel, 0x41),
    CODE(CMA, EvtTyp_UserWaveformReload, 0x50),
    CODE(CMA, EvtTyp_ExecInsEffAllOff, 0x60),
    CODE(CMA, EvtTyp_ExecArpSwAllOff, 0x61),
    CODE(CMA, EvtTyp_StopAll, 0x70),
    CODE(CMA, EvtTyp_StopArpeggio, 0x71),
    CODE(CMA, EvtTyp_JobVoiceInit_Normal, 0x80),
    CODE(CMA, EvtTyp_JobVoiceInit_Drum, 0x81),
    CODE(CMA, EvtTyp_JobVoiceRecall, 0x82),
    CODE(CMA, EvtTyp_JobMixInit, 0x90),
    CODE(CMA, EvtTyp_JobMixRecall, 0x91),
    CODE(CMA, EvtTyp_JobMixVoiceRecall, 0x92),
    CODE(CMA, EvtTyp_JobMixCopy_Part, 0x93),
    CODE(CMA, EvtTyp_JobMixCopy_Voice, 0x94),
    CODE(CMA, EvtTyp_JobMixCopy_Perf, 0x95),
    CODE(CMA, EvtTyp_JobPerfInit, 0xA0),
    CODE(CMA, EvtTyp_JobPerfRecall, 0xA1),
    CODE(CMA, EvtTyp_JobPerfCopy_Part, 0xA2),
    CODE(CMA, EvtTyp_JobPerfCopy_Voice, 0xA3),
    CODE(CMA, EvtTyp_JobMasterInit, 0xB0),
    CODE(CMA, EvtTyp_JobSystemBulk, 0xD0),
    CODE(CMA, EvtTyp_JobMixBulk, 0xD1),
    CODE(CMA, EvtTyp_JobNormalVoiceBulk, 0xD2),
    CODE(CMA, EvtTyp_JobDrumVoiceBulk, 0xD3),
    CODE(CMA, EvtTyp_JobPerfBulk, 0xD4),
    CODE(CMA, EvtTyp_JobMasterBulk, 0xD5),
    CODE(CMA, EvtTyp_JobRemoteBulk, 0xD6),
    CODE(CMA, EvtTyp_JobAllBulk, 0xD7),
};
// Dropping or adding a row stops the build until this number is changed too. It counts rows only;
// a new constant in the header without a row goes unnoticed.
static_assert(std::size(eventCodes) == 67);

// The two results that are no errors come first, with the top bit clear; the other thirteen have
// it set.
constexpr Code jobResults[] = {
    CODE(CMA::JOB, Result_Void, 0x00100000),
    CODE(CMA::JOB, Result_Success, 0x00100001),
    CODE(CMA::JOB, Result_UnknownError, 0x80100000),
    CODE(CMA::JOB, Result_DoNothing, 0x80100032),
    CODE(CMA::JOB, Result_OpenContentsError, 0x80110000),
    CODE(CMA::JOB, Result_NoneArgumentBufferError, 0x80110001),
    CODE(CMA::JOB, Result_ArgumentError, 0x80110002),
    CODE(CMA::JOB, Result_CurrentStateError, 0x80110003),
    CODE(CMA::JOB, Result_VoiceTypeError, 0x80110004),
    CODE(CMA::JOB, Result_EditCompareModeError, 0x80110005),
    CODE(CMA::JOB, Result_IllegalContentsNumberError, 0x80110006),
    CODE(CMA::JOB, Result_MixingVoiceContentsError, 0x80110007),
    CODE(CMA::JOB, Result_SampleVoiceContentsError, 0x80110008),
    CODE(CMA::JOB, Result_SampleAuditionError, 0x80110009),
    CODE(CMA::JOB, Result_MixingVoiceFullError, 0x8011000A),
};
static_assert(std::size(jobResults) == 15);
#undef CODE

// Both sets are local, so uniqueness holds within one table. The checks are non-fatal, so one run
// reports every bad row.
template <std::size_t N> void expectTable(const Code (&table)[N])
{
    // Stored as std::string so that names compare by text and not by pointer.
    std::set<std::string> names;
    std::set<std::uint32_t> values;
    for (const Code& code : table) {
        EXPECT_EQ(code.constant, code.expected) << code.name;
        // insert() returns a pair whose second member is false when the entry was already there,
        // so a repeated row fails here.
        EXPECT_TRUE(names.insert(code.name).second) << "name twice: " << code.name;
        // Tests the header's constant and not the typed value, so two constants that share a
        // number are caught even if a row was mistyped.
        EXPECT_TRUE(values.insert(code.constant).second) << "value twice: " << code.name;
    }
}

} // namespace

TEST(JobCodes, EventCodesMatchTheTableOnceEach)
{
    expectTable(eventCodes);
}

TEST(JobCodes, JobResultsMatchTheTableOnceEach)
{
    expectTable(jobResults);
}

// Derives the expected answer from the names, independently of the numbers isError() works on.
TEST(JobCodes, EveryErrorIsAtOrAboveUnknownErrorAndDoNothingIsOne)
{
    for (const Code& code : jobResults) {
        // The std::string is needed, as comparing the char pointers would compare addresses. Any
        // row added to the table counts as an error unless it is named here.
        const bool error = std::string(code.name) != "Result_Void" && std::string(code.name) != "Result_Success";
        EXPECT_EQ(CMA::JOB::isError(code.constant), error) << code.name;
    }
    // Spelled out because the name does not sound like an error: 0x80100032 lies above
    // Result_UnknownError, 0x80100000, so a refused event counts as a failure.
    EXPECT_TRUE(CMA::JOB::isError(CMA::JOB::Result_DoNothing));
}
