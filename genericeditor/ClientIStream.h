#pragma once

// An IStream over a Qt device: what a host hands the persist stream to save
// the document into a buffer or load it from one. Made with a count of 1;
// Release at 0 frees it. The device is borrowed and must outlive the
// stream's use.

#include "genericeditor/genericeditor_export.h"
#include "platform/com/IStream.h"

#include <atomic>
#include <cstdint>

class QIODevice;

class GENERICEDITOR_API ClientIStream final : public IStream {
public:
    // outer: the aggregating object; this stream takes none.
    explicit ClientIStream(IUnknown* outer = nullptr);

    // The device read from and written to; null detaches.
    void attach(QIODevice* device) { m_device = device; }
    QIODevice* device() const { return m_device; }

    HRESULT QueryInterface(const GUID& iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    // E_FAIL without an open, readable device.
    HRESULT Read(void* data, std::uint32_t size, std::uint32_t* read) override;
    // E_FAIL without an open, writable device or when fewer bytes went.
    HRESULT Write(const void* data, std::uint32_t size, std::uint32_t* written) override;
    // E_FAIL for a position before the start (or a sequential device).
    HRESULT Seek(std::int64_t move, SeekOrigin origin, std::uint64_t* position) override;

private:
    ~ClientIStream();

    std::atomic<std::uint32_t> m_count{1};
    QIODevice* m_device = nullptr;
};
