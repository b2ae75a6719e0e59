#pragma once

#include "platform/com/Com.h"
#include "platform/memapi/IEditorHost.h"
#include "platform/memapi/memapi_export.h"

#include <cstdint>

class QPoint;
class QString;
class QUuid;
class QWidget;

// The component's services as a memory sees them (MAPI_cs): the host face
// first, then the window operations. Fetched anew for each use.
class MEMAPI_API IClientServices : public IEditorHost {
public:
    ~IClientServices() override;

    // The live window an add-on made for one of its extensions, if any.
    virtual std::int32_t findExtensionWindow(const QUuid& addOn, int extension, QWidget** out) = 0;
    // Raises that window, or makes, attaches and shows a new one.
    virtual std::int32_t openExtensionWindow(const QUuid& addOn, int extension, QWidget** out) = 0;
    // A new extension widget, not placed, owned by the caller from then on.
    // >= 0 with a widget: made; anything else: no editor.
    virtual HRESULT createExtensionWidget(const GUID* addOn, int extension, QWidget** out, void* reserved,
                                          bool flag) = 0;
    // Afterwards widget is a visible child of parent at pos.
    virtual std::int32_t embedWidget(QWidget* widget, QWidget* parent, const QPoint* pos, bool show) = 0;
    // Called before a port refresh; 0.
    virtual std::int32_t preparePortRefresh() = 0;
    // Whether showManual(id) has a manual to open. A host that cannot tell
    // answers true.
    virtual bool hasManual(const QString& id);
};
