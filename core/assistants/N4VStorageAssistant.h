#pragma once

// CN4VStorageAssistant: the content service's project files for the editor
// document, the library import and the lists of the import dialogs. The
// buffers are whole project bundles (the bundle is the Data's payload).
//
// Runs in its caller's thread and takes no lock. Every operation answers
// false for a failure and logs nothing; a buffer that does not open as a
// project file changes nothing.

#include "core/console_export.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace CMA {
class Assistant;
}
namespace ContSrv {
class Data;
class Server;
} // namespace ContSrv

class CBridgeToIMemAPI;
class ModelServiceIMemAPI;

class CONSOLE_API CN4VStorageAssistant {
public:
    CN4VStorageAssistant(ContSrv::Server* server, CMA::Assistant* model, ModelServiceIMemAPI* memory);
    virtual ~CN4VStorageAssistant();

    CN4VStorageAssistant(const CN4VStorageAssistant&) = delete;
    CN4VStorageAssistant& operator=(const CN4VStorageAssistant&) = delete;

    // The whole edit as an editor document written into out: the user
    // voices, the model images of both modes (the mode not current only
    // when the memory holds its state), editorData ("EditorData") and the
    // favourites file.
    bool saveDocument(ContSrv::Data& out, const QByteArray& editorData);
    // True when in opens as an editor document whose every entry is sound
    // (see CEditorProjectFile::checkDocument); changes nothing.
    bool checkDocument(ContSrv::Data& in);
    // Replaces the user voices, the models, the saved mode state and the
    // favourites file by the document's; editorData receives its
    // "EditorData" (left alone when it has none). A document that is not
    // sound fails before anything changes; a failure after that leaves
    // what was replaced so far (the caller puts its own copy back).
    // checked: the caller has just checked these very bytes (checkDocument),
    // so they are not checked again.
    bool loadDocument(ContSrv::Data& in, QByteArray& editorData, bool checked = false);
    // Replaces the user voices and mixings (with the song mixings) by those
    // of the bundle. The bundle is opened and its entries listed before
    // anything is removed: a damaged bundle leaves the library as it was.
    bool importLibrary(ContSrv::Data& in);
    // The bundle's mixings as "n : name", n counted from 1.
    bool listProjectMixings(ContSrv::Data& in, QStringList& out);
    // The bundle's voices, content number -> name; only kind 1 (a mixing
    // bundle) is served.
    bool listProjectVoices(int kind, ContSrv::Data& in, QMap<int, QString>& voices);
    // One user voice of an editor document (kind 1, the only one served)
    // into out.
    bool importPart(int kind, ContSrv::Data& in, std::uint32_t contentNumber, ContSrv::Data& out);

private:
    // Members in order.
    ContSrv::Server* m_server; // not owned
    CMA::Assistant* m_model;   // not owned
    std::unique_ptr<CBridgeToIMemAPI> m_adapter;
};
