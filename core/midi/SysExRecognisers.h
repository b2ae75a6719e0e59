#pragma once

// Recognisers of received system-exclusive messages, used by the receive
// path to sort what the instrument sends.
//
// Each takes the message as (length, bytes), reads nothing outside
// [bytes, bytes + length), and answers false for a null pointer, a negative
// length or a message too short for what it tests. Pure functions, callable
// from any thread.

#include "core/console_export.h"

// A bulk dump: at least 13 bytes, F0 43 and kind 0 in byte 2's high nibble.
CONSOLE_API bool isBulkDumpMessage(int length, const unsigned char* bytes);

// Opens as this model's bulk dump, F0 43 0n 7F 1C, however short or damaged
// the rest is: what the bulk dump assistant must see to spoil the transfer
// or file-dump set a damaged block belongs to.
CONSOLE_API bool opensAsThisModelsBulkDump(int length, const unsigned char* bytes);

// The byte at length - 2 is the bulk checksum of the bytes from 7 up to it:
// (-sum) & 7F, or 00 when there is nothing to sum. Only the checksum is
// tested, not the kind of message.
CONSOLE_API bool isBulkCheckSumValid(int length, const unsigned char* bytes);

// A data-less bulk block with address high byte 0F (byte count 00 04,
// byte 12 is F7): the footer of a bulk frame.
CONSOLE_API bool isBulkHeaderFooter(int length, const unsigned char* bytes);

// A bulk dump of a favourites-flag block (address high byte 71).
CONSOLE_API bool isFavoritesFlagBulkDump(int length, const unsigned char* bytes);

// A bulk dump of a 0C block (address high byte 0C).
CONSOLE_API bool isBlock0CBulkDump(int length, const unsigned char* bytes);

// A bulk dump of one of the system blocks that come without a frame:
// 00 20 00, 00 21 00, 00 03 00, 00 04 00, 00 40 00 and 00 50 00 to 00 55 00.
CONSOLE_API bool isListedBulkBlock(int length, const unsigned char* bytes);

// The instrument's acknowledge of a bulk step: exactly F0 43 6n 02 F7, any
// device number n.
CONSOLE_API bool isAcknowledgeMessage(int length, const unsigned char* bytes);
