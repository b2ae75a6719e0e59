#pragma once

// CBridgeToIMemAPI: how the send bridges and the assistants reach the
// parameter memory and its Qt facade. It borrows the memory; a memory that
// is not the editor core's own (N4VIMemAPI) gives a bridge that answers
// false and does nothing.
//
// Any thread: every call goes to the memory's own operations, which lock
// what they need; the facade's emitters marshal to the GUI thread
// themselves.

#include "core/assistants/BulkType.h"
#include "core/console_export.h"
#include "core/midi/BulkError.h"

#include <QByteArray>

#include <cstdint>

class ModelServiceIMemAPI;
class N4VIMemAPI;

class CONSOLE_API CBridgeToIMemAPI {
public:
    explicit CBridgeToIMemAPI(ModelServiceIMemAPI* memory);
    virtual ~CBridgeToIMemAPI();

    CBridgeToIMemAPI(const CBridgeToIMemAPI&) = delete;
    CBridgeToIMemAPI& operator=(const CBridgeToIMemAPI&) = delete;

    // The memory, null when it is not an N4VIMemAPI.
    N4VIMemAPI* memory() const { return m_memory; }

    // The memory's send operation; true when its result is not negative.
    bool sendSysEx(const unsigned char* bytes, unsigned length);

    bool isVoiceMode();
    // Whether the memory holds the saved state of the mode not current.
    bool otherModeSaved();
    // Each copies the bytes and hands them to the memory's operation of
    // the same name; true when its result is not negative.
    bool setOtherModeMultiData(const unsigned char* bytes, unsigned length);
    bool setOtherModeArpeggioData(const unsigned char* bytes, unsigned length);
    bool setOtherModePartVoiceData(const unsigned char* bytes, unsigned length, int part);
    // Each copies at most capacity bytes of the memory's block into buffer;
    // true when the memory's result is not negative.
    bool getOtherModeMultiData(unsigned char* buffer, unsigned capacity);
    bool getOtherModeArpeggioData(unsigned char* buffer, unsigned capacity);
    bool getOtherModePartVoiceData(unsigned char* buffer, unsigned capacity, int part);

    // The facade's emitters of the same names; nothing without a facade.
    void emitBulkError(Bulk::Error error);
    void emitBulkTypeChange(Bulk::BulkType type);
    // The facade's emitBulkRefused, unless a synchronisation runs (its own
    // error report stands then).
    void reportBulkRefusal(int messageId);
    // kEditorState/kOnline is 2 (online and synchronised).
    bool isOnline();
    // The facade's transfer state; false without a facade.
    bool isBulkTransmitting();

    // The memory's favourites file (N4VIMemAPI::readFavoritesFile and
    // writeFavoritesFile); false without the memory.
    bool readFavoritesFile(QByteArray& bytes);
    bool writeFavoritesFile(const QByteArray& bytes);

private:
    N4VIMemAPI* const m_memory;
};
