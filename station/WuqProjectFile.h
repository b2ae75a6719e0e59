#pragma once

// ContSrv::WuqProjectFile reads the files of the SarvoWUQ and SarvoRackWUQ
// instruments, which use the content service's own bundle container: the
// base parses them. This reader rewrites the category prefixes of voice and
// arpeggio names into this instrument's numbering, hides the sequencer's
// sample and mixing voices from the voice lists, and converts each content
// through the station server's hook for its series (".Q5E" files are the
// rack's) on its way into the work directory. Any version text is
// accepted. Read-only; one thread at a time.

#include "content/BundleFile.h"
#include "content/ProjectFile.h"
#include "station/cvlappcs_export.h"

#include <cstdint>
#include <string>

namespace ContSrv {

class ContentStore;

class CVLAPPCS_API WuqProjectFile : private detail::BundleBuffer, public ProjectFile {
public:
    // Reads the file at fileName whole; a ".Q5E" name is a rack's file.
    WuqProjectFile(const char* fileName, std::uint32_t mode, Server* server, std::uint32_t projectId,
                   const ContentStore& store, std::uint32_t& result);
    // Reads the bundle in data (the caller keeps it alive).
    WuqProjectFile(Data* data, std::uint32_t mode, Server* server, std::uint32_t projectId, bool rack,
                   std::uint32_t& result);

    bool isRack() const { return m_rack; }
    static bool isRackFileName(const std::string& fileName);

    std::uint32_t getEntryList(std::vector<EntryElement>& list, std::uint32_t type, std::uint32_t number) override;
    std::uint32_t getEntryList(std::vector<EntryElement>& list, std::uint32_t type, std::uint32_t first,
                               std::uint32_t last) override;
    std::uint32_t getEntryList(std::vector<EntryElement>& list, std::uint32_t type,
                               const std::set<std::uint32_t>& numbers) override;
    // The base's checks, then every planned content converted into a
    // scratch buffer that is dropped.
    std::uint32_t checkLoadData(const std::map<std::uint32_t, std::vector<EntryElement>>& contents) override;

    static std::uint32_t popSequencerVoice(std::vector<EntryElement>& list);
    static void convertContentName(std::string& name, int category);
    // The leading decimal number of a name (0 when it starts otherwise).
    static int categoryOf(const std::string& name);
    // The voice and arpeggio name rules on one name.
    static std::string voiceName(const std::string& name);
    static std::string arpeggioName(const std::string& name);

protected:
    std::uint32_t extractDataFile(std::uint32_t type, EntryElement& entry) override;
    std::uint32_t extractPerformance(EntryElement& entry) override;
    std::uint32_t extractVoice(EntryElement& entry, const std::map<std::uint32_t, std::uint32_t>& waveformMap) override;

private:
    // After the base's reading: a refused file offers nothing; a read one
    // gets its names rewritten.
    void finishOpening(std::uint32_t mode, std::uint32_t& result);
    void convertCategoryString();
    // Steps 1 to 5 of an extraction: the entry's record checked, its bytes
    // converted (a template renamed) into out. empty: the entry has no data
    // and was only recorded by the server (record: whether to record it).
    std::uint32_t convert(std::uint32_t type, EntryElement& entry, Data& out, bool record, bool& empty);

    bool m_rack = false;
};

} // namespace ContSrv
