#pragma once

// CN4VJobAssistant: the instrument-level jobs the editor offers (initialise
// a normal or drum voice, initialise the mixing, store a voice or a mixing,
// reflect a mixing or a voice) and the voice contents it reads and writes.
// It also turns the editor's voice bank index into the content service's
// voice number.
//
// Runs in its caller's thread and takes no lock: the jobs run on the direct
// carrier before the call returns. Every operation answers false for a
// failure and logs nothing; a job assistant whose voice-initialise jobs are
// missing refuses every job.

#include "core/console_export.h"

#include <cstdint>
#include <memory>

namespace CMA {
class Assistant;
class JobTools;
class JobVoiceInitDrum;
class JobVoiceInitNormal;
class ModelInterface;
} // namespace CMA
namespace ContSrv {
class Data;
class Work;
} // namespace ContSrv
namespace EvtSrv {
class EventPortManager;
}

class CONSOLE_API CN4VJobAssistant {
public:
    static constexpr int kBankIndexCount = 17;
    static constexpr int kDrumKeyCount = 73;
    static constexpr int kElementCount = 8;
    static constexpr int kParts = 16;
    static constexpr std::uint32_t kProgramsPerBank = 128;

    // The voice's content number, bank select MSB x 65536 + LSB x 256 +
    // program; false for a bank index outside 0 to 16.
    static bool voiceContentNumber(int bankIndex, int program, std::uint32_t& number);
    // The bank select pair of a bank index; false outside 0 to 16.
    static bool bankSelectOf(int bankIndex, std::uint8_t& msb, std::uint8_t& lsb);
    // The user bank (9, 10, 11, or 15 for drum voices) whose voice a
    // content number names; -1 when it names no user voice.
    static int userBankOfContent(std::uint32_t number);
    // isWholeVoiceContent (below) with the job tools of a core's model.
    static bool isWholeVoiceContent(CMA::JobTools* tools, const ContSrv::Data& in, bool drum, bool exact);

    CN4VJobAssistant(CMA::Assistant* model, ContSrv::Work* work, EvtSrv::EventPortManager* manager);
    virtual ~CN4VJobAssistant();

    CN4VJobAssistant(const CN4VJobAssistant&) = delete;
    CN4VJobAssistant& operator=(const CN4VJobAssistant&) = delete;

    // False when a voice-initialise job was missing at construction.
    bool isUsable() const;

    // Parts 0 to 15. flags: 8 entries, element i chosen when flags[i] is
    // not 0.
    bool voiceInitNormalJob(int part, int all, int waveform, int common, const char* flags);
    // keys: 73 entries, key i chosen when keys[i] is set.
    bool voiceInitDrumJob(int part, int all, int waveform, int common, const bool* keys);
    // parts: 16 entries, audioParts: 2; an entry that is not 0 is chosen.
    bool mixInitJob(int a, int b, int c, const char* parts, const char* audioParts);
    // Stores part number's voice into a user bank (9, 10, 11, 15) or the
    // mixing voices (16).
    bool storeMixVoiceJob(int number, int bankIndex, int program);
    // Stores the edited voice into a user bank (9, 10, 11, 15).
    bool storeVoiceJob(int bankIndex, int program);
    bool selectMixing(int number);
    bool reflectInitialMultiJob(int a, int b);
    // Stores the edit as mixing number and selects mixing current.
    bool storeMixingAndSelect(int current, int number);
    // Reflects the temporary voice into a part.
    bool reflectTemporaryVoice(int part);

    // The voice's stored bytes into out's payload; a voice without a data
    // file gives true and no bytes.
    bool readVoiceContent(ContSrv::Data& out, int bankIndex, int program);
    // Stores in's payload as the voice, named name; an empty payload removes
    // the voice.
    bool storeVoiceContent(const char* name, ContSrv::Data& in, int bankIndex, int program);
    // Whether in's payload is a voice this core could have written: it reads
    // whole into a temporary voice, is no longer than the largest voice the
    // core writes, and is a drum voice exactly when drum is set. exact:
    // also every value stood as it came (none was out of its range), so the
    // voice written again is the same bytes.
    bool isWholeVoiceContent(const ContSrv::Data& in, bool drum, bool exact = false);
    bool setContentNameOfKind5(std::uint32_t number, const char* name);
    bool setContentNameOfKind6(std::uint32_t number, const char* name);

private:
    // Members in order.
    CMA::JobVoiceInitNormal* m_pJobVoiceInitNormal = nullptr; // not owned
    CMA::JobVoiceInitDrum* m_pJobVoiceInitDrum = nullptr;     // not owned
    ContSrv::Work* m_work = nullptr;                          // not owned
    CMA::JobTools* m_jobTools = nullptr;                      // not owned
    std::unique_ptr<CMA::ModelInterface> m_client;            // owned
};
