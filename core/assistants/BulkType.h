#pragma once

// Bulk::BulkType: which kind of data a bulk transfer moves, as the bulk
// signals carry it and the bulk assistant's queues list it. The values are
// fixed by the transfers' block lists (0 to 12) and travel in signals:
// they never change. 13 is no kind of its own: the memory turns it into the
// current voice or multi before queueing.

#include "core/console_export.h"

#include <QMetaType>

namespace Bulk {

enum BulkType : int {
    MultiData = 0,      // the current multi with its mixing voices
    SystemBlocks = 1,   // the six system blocks 00 50 to 00 55
    SystemData = 2,     // the system settings
    VoiceData = 3,      // the current voice (normal or drum)
    UserBank1 = 4,      // normal user bank 1 with its favourites
    UserBank2 = 5,      // normal user bank 2 with its favourites
    UserBank3 = 6,      // normal user bank 3 with its favourites
    DrumUserBank = 7,   // the drum user bank with its favourites
    Favorites = 8,      // the favourite lists
    AllFavorites = 9,   // every favourite list (blocks of kinds 4 to 8)
    MixingVoice = 10,   // one mixing voice
    LongNameList = 11,  // the 128 editor-name blocks 70 20 xx
    ShortNameList = 12, // the 16 editor-name blocks 70 10 xx
    CurrentData = 13,   // the current voice or multi, by mode
    NoBulkType = 14,    // none (no transfer, or the end block)
};

// Registers BulkType under "Bulk::BulkType" for connections made by
// signature string; answers its type id. Thread-safe and idempotent.
CONSOLE_API int registerBulkTypeMetaType();

} // namespace Bulk

Q_DECLARE_METATYPE(Bulk::BulkType)
