#pragma once

// The component's window services as far as the sync offers use them: the
// sync window opens on request and stays open; every other window is
// missing and the host has no widget.

#include "platform/memapi/IClientServices.h"

#include <QString>
#include <QUuid>
#include <QWidget>

#include <memory>

namespace CoreMemoryTesting {

class SyncWindowServices final : public IClientServices {
public:
    std::int32_t hostWidget(QWidget** out) override
    {
        *out = nullptr;
        return E_FAIL;
    }
    std::int32_t refresh(bool) override { return 0; }
    std::int32_t findHostMenu(const QString&, QMenu**) override { return E_FAIL; }
    std::int32_t showManual(const QString&) override { return 0; }
    std::int32_t findExtensionWindow(const QUuid& addOn, int extension, QWidget** out) override
    {
        *out = isSyncWindow(addOn, extension) ? window.get() : nullptr;
        return *out != nullptr ? 0 : E_FAIL;
    }
    std::int32_t openExtensionWindow(const QUuid& addOn, int extension, QWidget** out) override
    {
        if (!isSyncWindow(addOn, extension))
            return E_FAIL;
        ++opens;
        if (!window)
            window = std::make_unique<QWidget>();
        *out = window.get();
        return 0;
    }
    HRESULT createExtensionWidget(const GUID*, int, QWidget**, void*, bool) override { return E_FAIL; }
    std::int32_t embedWidget(QWidget*, QWidget*, const QPoint*, bool) override { return E_FAIL; }
    std::int32_t preparePortRefresh() override { return 0; }

    std::unique_ptr<QWidget> window;
    int opens = 0;

private:
    static bool isSyncWindow(const QUuid& addOn, int extension)
    {
        return addOn == QUuid(QStringLiteral("{E3D8C25A-D22E-4F31-BC92-EB36645B1D80}")) && extension == 7;
    }
};

} // namespace CoreMemoryTesting
