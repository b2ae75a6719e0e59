/*
 * Encodes and decodes the payloads that hold lists or optional fields. The slots carry no field
 * names, so the encoder and decoder of a type must go through the fields in the same order.
 * Decoders read through detail::Reader, whose ok flag stays false after the first failed read, and
 * decodeInto hands the value over only if ok is still true at the end. Lists end at a terminator,
 * except the key banks, which are counted, and the storage device payload, which is judged by the
 * bytes left.
 */
#include "content/ContentRequest.h"

namespace ContSrv::Request {

namespace detail {

void Writer::operator()(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        if (!text.empty())
            EvtSrv::writeString(holder, text);
    // Written for an empty list too, as the reader needs it to finish with ok still true. The
    // texts "a", "", "b" go out as "a", "b", "".
    EvtSrv::writeString(holder, "");
}

// When the terminator is missing, the texts read so far stay in place with ok false; the decoders
// then discard the whole value.
void Reader::operator()(std::vector<std::string>& texts)
{
    texts.clear();
    while (ok) {
        std::string text;
        ok = EvtSrv::readString(holder, text);
        if (!ok || text.empty())
            return;
        texts.push_back(std::move(text));
    }
}

} // namespace detail

namespace {

// Also the default kind of an element, so one whose kind was never set is not sent.
constexpr std::uint32_t FileListEnd = 0;

// Runs read over a copy of out's type; out changes only when every read
// succeeded.
template <class P, class Read> std::uint32_t decodeInto(EvtSrv::MemoryHolder& holder, P& out, Read read)
{
    P value{};
    detail::Reader reader{holder};
    read(reader, value);
    if (!reader.ok)
        return ContRes_InvalidParameter;
    out = std::move(value);
    return ContRes_Success;
}

} // namespace

void encodeFileListElement(EvtSrv::MemoryHolder& holder, const _FileListElement& element)
{
    EvtSrv::writeULong(holder, element.kind);
    EvtSrv::writeString(holder, element.name);
    EvtSrv::writeUShortAsULong(holder, static_cast<std::uint16_t>(element.permissions));
    // The ids pass through signed 16 bits: 65534 becomes -2 and fills the slot as 0xFFFFFFFE.
    EvtSrv::writeShortAsLong(holder, static_cast<std::int16_t>(element.userId));
    EvtSrv::writeShortAsLong(holder, static_cast<std::int16_t>(element.groupId));
    EvtSrv::writeULong(holder, element.size);
}

void encode(EvtSrv::MemoryHolder& holder, const FileList& payload)
{
    for (const _FileListElement& element : payload.elements)
        if (element.kind != FileListEnd)
            encodeFileListElement(holder, element);
    EvtSrv::writeULong(holder, FileListEnd);
}

std::uint32_t decode(EvtSrv::MemoryHolder& holder, FileList& out)
{
    return decodeInto(holder, out, [](detail::Reader& read, FileList& list) {
        while (read.ok) {
            _FileListElement element;
            read(element.kind);
            if (!read.ok || element.kind == FileListEnd)
                return;
            std::uint32_t permissions = 0;
            std::uint32_t userId = 0;
            std::uint32_t groupId = 0;
            read(element.name);
            read(permissions);
            read(userId);
            read(groupId);
            read(element.size);
            // Only the low 16 bits are kept, which undoes the sign extension of the ids:
            // 0xFFFFFFFE becomes 65534 again.
            element.permissions = permissions & 0xFFFF;
            element.userId = static_cast<std::uint16_t>(userId);
            element.groupId = static_cast<std::uint16_t>(groupId);
            // An element cut short still lands here, but ok is false then, so the loop ends and
            // decodeInto drops the list.
            list.elements.push_back(std::move(element));
        }
    });
}

void encode(EvtSrv::MemoryHolder& holder, const ContentList& payload)
{
    for (const _ContentListElement& element : payload.elements) {
        // A void number sent here would end the list for the decoder, and the elements after it
        // would be lost.
        if (element.number == ContentNumber_Void)
            continue;
        EvtSrv::writeULong(holder, element.number);
        EvtSrv::writeString(holder, element.name);
        EvtSrv::writeUShort(holder, element.userId);
        EvtSrv::writeUShort(holder, element.groupId);
        EvtSrv::writeULong(holder, element.size);
    }
    EvtSrv::writeULong(holder, ContentNumber_Void);
}

std::uint32_t decode(EvtSrv::MemoryHolder& holder, ContentList& out)
{
    return decodeInto(holder, out, [](detail::Reader& read, ContentList& list) {
        while (read.ok) {
            _ContentListElement element;
            read(element.number);
            if (!read.ok || element.number == ContentNumber_Void)
                return;
            read(element.name);
            read(element.userId);
            read(element.groupId);
            read(element.size);
            list.elements.push_back(std::move(element));
        }
    });
}

void encode(EvtSrv::MemoryHolder& holder, const KeybankList& payload)
{
    EvtSrv::writeULong(holder, payload.result);
    // No terminator follows the elements, so the decoder relies on this count alone.
    EvtSrv::writeUShort(holder, static_cast<std::uint16_t>(payload.elements.size()));
    EvtSrv::writeUShort(holder, payload.pitchTable);
    for (const _KeybankListElement& e : payload.elements) {
        // The overload, and with it the wire form, follows from each field's type in the struct;
        // changing a type there changes the payload.
        detail::Writer write{holder};
        write(e.noteLow);
        write(e.noteHigh);
        write(e.velocityLow);
        write(e.velocityHigh);
        write(e.centerNote);
        write(e.channelCount);
        write(e.sampleRate);
        write(e.sampleLength);
        write(e.firstFlag);
        write(e.secondFlag);
    }
}

std::uint32_t decode(EvtSrv::MemoryHolder& holder, KeybankList& out)
{
    return decodeInto(holder, out, [](detail::Reader& read, KeybankList& list) {
        std::uint16_t count = 0;
        read(list.result);
        read(count);
        read(list.pitchTable);
        // Each element takes ten slots: a count the payload cannot hold is
        // refused before anything is read for it.
        if (!read.ok || std::uint64_t{count} * 40 > read.holder.getRestSize()) {
            // Clearing ok makes decodeInto refuse the payload even though the three reads may have
            // succeeded. A count of 3 needs 3 * 40 = 120 bytes; with 119 left it ends here.
            read.ok = false;
            return;
        }
        for (std::uint16_t i = 0; i < count && read.ok; ++i) {
            _KeybankListElement e;
            read(e.noteLow);
            read(e.noteHigh);
            read(e.velocityLow);
            read(e.velocityHigh);
            read(e.centerNote);
            read(e.channelCount);
            read(e.sampleRate);
            read(e.sampleLength);
            read(e.firstFlag);
            read(e.secondFlag);
            list.elements.push_back(e);
        }
    });
}

void encode(EvtSrv::MemoryHolder& holder, const RemoveContents& payload)
{
    EvtSrv::writeULong(holder, payload.type);
    EvtSrv::writeByte(holder, payload.flag);
    for (std::uint32_t number : payload.numbers)
        if (number != ContentNumber_Void)
            EvtSrv::writeULong(holder, number);
    EvtSrv::writeULong(holder, ContentNumber_Void);
}

std::uint32_t decode(EvtSrv::MemoryHolder& holder, RemoveContents& out)
{
    return decodeInto(holder, out, [](detail::Reader& read, RemoveContents& request) {
        read(request.type);
        read(request.flag);
        while (read.ok) {
            std::uint32_t number = ContentNumber_Void;
            read(number);
            if (!read.ok || number == ContentNumber_Void)
                return;
            request.numbers.push_back(number);
        }
    });
}

// Nothing in the payload says which optional texts follow; the decoder tells by whether bytes are
// left. So this payload has to be the last thing in the holder, and a volume without a mount point
// is not sent, as its file system would be read as the mount point.
void encode(EvtSrv::MemoryHolder& holder, const ChangeStorageDevice& payload)
{
    EvtSrv::writeString(holder, payload.action);
    EvtSrv::writeString(holder, payload.device);
    if (!payload.hasMountPoint)
        return;
    EvtSrv::writeString(holder, payload.mountPoint);
    if (!payload.hasVolume)
        return;
    EvtSrv::writeString(holder, payload.fileSystem);
    EvtSrv::writeString(holder, payload.label);
}

std::uint32_t decode(EvtSrv::MemoryHolder& holder, ChangeStorageDevice& out)
{
    return decodeInto(holder, out, [](detail::Reader& read, ChangeStorageDevice& request) {
        read(request.action);
        read(request.device);
        if (!read.ok || read.holder.isEnd())
            return;
        // An empty mount point still takes its length slot, so present but empty differs from
        // absent.
        request.hasMountPoint = true;
        read(request.mountPoint);
        if (!read.ok || read.holder.isEnd())
            return;
        request.hasVolume = true;
        read(request.fileSystem);
        // Required once a file system is there: a payload that ends before the label is refused as
        // a whole.
        read(request.label);
    });
}

} // namespace ContSrv::Request
