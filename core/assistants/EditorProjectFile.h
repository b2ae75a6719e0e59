#pragma once

// The editor document as a project bundle of the content service, and one
// user voice read out of another document.
//
// CEditorProjectFile writes the whole edit (user voices, the model images
// of both editor modes, the editor mode byte and the favourites) into a
// buffer, or reads one back into the models and the memory's saved mode
// states. CImportProjectFile only reads. Both live for one save, load or
// extraction in their caller's thread; the model assistant and the memory
// adapter are borrowed.

#include "content/ProjectFile.h"
#include "core/console_export.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace CMA {
class Assistant;
}
namespace ModelSrv {
class ModelPart;
}

class CBridgeToIMemAPI;

class CONSOLE_API CEditorProjectFile : public ContSrv::ProjectFile {
public:
    // mode: OpenMode_Read reads and checks the bundle at once (result tells
    // how it went); OpenMode_Write collects entries for writeBundle.
    CEditorProjectFile(ContSrv::Data& buffer, std::uint32_t mode, ContSrv::Server* server, std::uint32_t baseNumber,
                       std::uint32_t& result, CMA::Assistant* model, CBridgeToIMemAPI* memory);
    // Writes the bundle when a write is still pending (see writeBundle).
    ~CEditorProjectFile() override;

    CEditorProjectFile(const CEditorProjectFile&) = delete;
    CEditorProjectFile& operator=(const CEditorProjectFile&) = delete;

    // Adds the entries of one model kind (25 to 28, 31 to 38, 41, 42) to
    // the bundle being written. ContRes_PermissionDenied when reading,
    // ContRes_UnknownError for another kind.
    virtual std::uint32_t addModelEntries(std::uint32_t type);
    // Loads one model entry into the models or the saved mode state.
    virtual std::uint32_t extractModelEntry(std::uint32_t type, EntryElement& entry);
    // Every entry of the kind, in bundle order; the first failure.
    std::uint32_t extractModelEntries(std::uint32_t type);
    // One entry of kind 29 ("EditorData") or 40 ("FavoriteData") holding a
    // copy of bytes.
    std::uint32_t setEditorData(const QByteArray& bytes);
    std::uint32_t setFavoriteData(const QByteArray& bytes);

    // Writes the bundle into the buffer now; the destructor then writes
    // nothing. The bundle's result.
    std::uint32_t writeBundle();
    // Drops a pending write: the buffer keeps what it holds.
    void discard() { m_writeOnDestroy = false; }

    // Checks a bundle read for loading before anything changes: only the
    // kinds a document holds, each model entry once with a known number
    // and the size of its model, editor data of one byte naming a mode,
    // the multi, arpeggio and voice kinds of one mode at least with every
    // entry,
    // every data record where its entry says, the user voices' records,
    // every model value in its range (each model image, stored into a
    // scratch model set as a load stores it, stands as it came) and every
    // user voice a voice of a user bank with its values in range.
    // ContRes_BadFileFormat for the first fault.
    std::uint32_t checkDocument();

    // The entry's data bytes (seekToData, then the entry's size); an empty
    // array and the error when they cannot be read.
    std::uint32_t readEntryData(const EntryElement& entry, QByteArray& bytes);

protected:
    std::uint32_t writeModelDataChunk(std::uint32_t type, const EntryElement& entry) override;
    void sendProgress(std::uint32_t value, std::uint32_t result) override;

private:
    // The live node an entry of the kind reads from and loads into; null
    // for a number the kind does not have.
    ModelSrv::ModelPart* liveSource(std::uint32_t type, std::uint32_t number) const;
    // Whether every model image of the bundle holds only values in range.
    std::uint32_t checkModelValues();
    // Whether every user voice reads whole as a voice of its bank's kind
    // with every value in range, as a voice a preset carries must.
    std::uint32_t checkUserVoiceValues(const std::vector<EntryElement>& voices);
    std::uint32_t modelImage(std::uint32_t type, const EntryElement& entry, QByteArray& image);
    std::uint32_t loadModelImage(std::uint32_t type, std::uint32_t number, const QByteArray& image);
    bool writesMultiMode() const;
    bool writesVoiceMode() const;

    CMA::Assistant* m_model;    // borrowed
    CBridgeToIMemAPI* m_memory; // borrowed
    QByteArray m_editorData;
    QByteArray m_favoriteData;
};

class CONSOLE_API CImportProjectFile : public ContSrv::ProjectFile {
public:
    // Opens buffer for reading (result as ProjectFile's).
    CImportProjectFile(ContSrv::Data& buffer, ContSrv::Server* server, std::uint32_t baseNumber, std::uint32_t& result);

    // The data of the user voice numbered number into out, in pieces of
    // at most 4,096 bytes. When the bundle has not exactly one such voice,
    // the list's result (ContRes_DoNothing for none) and nothing copied.
    std::uint32_t copyVoiceData(ContSrv::Data& out, std::uint32_t number);
};

// The bundle's user voices stored into the content server;
// ContRes_DoNothing when it has none.
CONSOLE_API std::uint32_t loadUserVoices(ContSrv::ProjectFile& file);
// The data of the last entry of kind 29 / 40 into bytes (left alone when
// there is none); ContRes_Success or the read's error.
CONSOLE_API std::uint32_t readEditorData(CEditorProjectFile& file, QByteArray& bytes);
CONSOLE_API std::uint32_t readFavoriteData(CEditorProjectFile& file, QByteArray& bytes);
