/*
 * Passes COM stream calls on to an attached Qt device and turns its results into HRESULTs. Read,
 * Write and Seek share the device's one position, so each goes on where the last one stopped. The
 * count starts at 1 and the stream deletes itself when Release brings it to 0.
 */
#include "genericeditor/ClientIStream.h"

#include <QIODevice>

#include <limits>

ClientIStream::ClientIStream(IUnknown*)
{
}

ClientIStream::~ClientIStream() = default;

HRESULT ClientIStream::QueryInterface(const GUID& iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IStream) {
        AddRef();
        *out = static_cast<IStream*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t ClientIStream::AddRef()
{
    return m_count.fetch_add(1) + 1;
}

std::uint32_t ClientIStream::Release()
{
    // fetch_sub returns the old count, so 1 gives 0 here. The local copy is what gets returned,
    // since the member is gone after the delete.
    const std::uint32_t left = m_count.fetch_sub(1) - 1;
    if (left == 0)
        delete this;
    return left;
}

HRESULT ClientIStream::Read(void* data, std::uint32_t size, std::uint32_t* read)
{
    if (read != nullptr)
        *read = 0;
    if (m_device == nullptr || !m_device->isReadable() || (data == nullptr && size > 0))
        return E_FAIL;
    const qint64 got = m_device->read(static_cast<char*>(data), size);
    if (got < 0)
        return E_FAIL;
    if (read != nullptr)
        *read = static_cast<std::uint32_t>(got);
    // A short read is no error: with 100 bytes asked and 40 left, read becomes 40 and the answer
    // is S_FALSE.
    return static_cast<std::uint32_t>(got) == size ? S_OK : S_FALSE;
}

HRESULT ClientIStream::Write(const void* data, std::uint32_t size, std::uint32_t* written)
{
    if (written != nullptr)
        *written = 0;
    if (m_device == nullptr || !m_device->isWritable() || (data == nullptr && size > 0))
        return E_FAIL;
    const qint64 put = m_device->write(static_cast<const char*>(data), size);
    if (put < 0)
        return E_FAIL;
    if (written != nullptr)
        *written = static_cast<std::uint32_t>(put);
    return static_cast<std::uint32_t>(put) == size ? S_OK : E_FAIL;
}

HRESULT ClientIStream::Seek(std::int64_t move, SeekOrigin origin, std::uint64_t* position)
{
    if (m_device == nullptr || !m_device->isOpen() || m_device->isSequential())
        return E_FAIL;
    qint64 base = 0;
    switch (origin) {
    case SeekSet:
        base = 0;
        break;
    case SeekCur:
        base = m_device->pos();
        break;
    case SeekEnd:
        base = m_device->size();
        break;
    default:
        return E_INVALIDARG;
    }
    // The upper bound is tested by subtraction because base + move itself could overflow. From
    // base 10, a move of -11 gives -1 and is refused.
    if ((move > 0 && base > std::numeric_limits<qint64>::max() - move) || base + move < 0)
        return E_FAIL;
    if (!m_device->seek(base + move))
        return E_FAIL;
    if (position != nullptr)
        *position = static_cast<std::uint64_t>(m_device->pos());
    return S_OK;
}
