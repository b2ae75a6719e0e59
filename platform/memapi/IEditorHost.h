#pragma once

#include "platform/memapi/memapi_export.h"

#include <cstdint>

class QMenu;
class QString;
class QWidget;

// What a component's host offers the add-ons it loads. The add-ons address
// operations 1, 7, 9 and 14 by their place in the table, so the reserved
// places keep those positions; new operations go after the destructor in
// derived interfaces only. A plain interface: its first operation is
// hostWidget.
class MEMAPI_API IEditorHost {
public:
    // 1: 0 and the host's container widget; E_FAIL with null while there is none.
    virtual std::int32_t hostWidget(QWidget** out) = 0;
    virtual std::int32_t reserved2();
    virtual std::int32_t reserved3();
    virtual std::int32_t reserved4();
    virtual std::int32_t reserved5();
    virtual std::int32_t reserved6();
    // 7: repaints the container and its children; 0.
    virtual std::int32_t refresh(bool all) = 0;
    virtual std::int32_t reserved8();
    // 9: the host menu whose title is exactly title.
    virtual std::int32_t findHostMenu(const QString& title, QMenu** out) = 0;
    virtual std::int32_t reserved10();
    virtual std::int32_t reserved11();
    virtual std::int32_t reserved12();
    virtual std::int32_t reserved13();
    // 14: opens the manual with that id.
    virtual std::int32_t showManual(const QString& id) = 0;
    virtual ~IEditorHost();
};
