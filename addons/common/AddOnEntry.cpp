/*
 * Holds the shared half of an add-on object: its lifetime by reference count, its interface lookup
 * and the helpers that build and free descriptors. A derived add-on builds records with
 * newDescriptor, and freeExtensionDescriptor later takes them back, so both ends of their
 * allocation sit here. The count starts at 1, and the Release that brings it to 0 deletes the
 * object.
 */
#include "addons/common/AddOnEntry.h"

#include <QWidget>

#include <new>
#include <utility>

namespace AddOns {

AddOnEntry::AddOnEntry(QueryRule rule)
    : m_queryRule(rule)
{
}

AddOnEntry::~AddOnEntry() = default;

HRESULT AddOnEntry::lookupInterface(AddOnEntry* self, const GUID& iid, void** out)
{
    // Both identifiers yield the same pointer, and the caller receives it with a reference of its
    // own to release.
    if (iid == IID_IUnknown || iid == IID_IGenericEditorPluginInterface) {
        self->AddRef();
        *out = static_cast<IGenericEditorPluginInterface*>(self);
        return kOk;
    }
    *out = nullptr;
    return kNoInterface;
}

HRESULT AddOnEntry::QueryInterface(const GUID& iid, void** out)
{
    if (m_outer != nullptr)
        return m_outer->QueryInterface(iid, out);
    return m_innerLookup(this, iid, out);
}

std::uint32_t AddOnEntry::AddRef()
{
    if (m_outer != nullptr)
        return m_outer->AddRef();
    return m_count.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t AddOnEntry::Release()
{
    if (m_outer != nullptr)
        return m_outer->Release();
    // fetch_sub returns the old count, so 1 gives left == 0. The acquire-release order lets the
    // deleting thread see what other threads wrote before their own Release.
    const std::uint32_t left = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

ExtensionDescriptor* AddOnEntry::describeExtension(std::uint32_t id, std::int32_t* result)
{
    return getExtensionDescriptor(id, result);
}

std::int32_t AddOnEntry::freeExtensionDescriptor(ExtensionDescriptor* descriptor)
{
    if (descriptor == nullptr)
        return kFail;
    // Clear each pointer before its object goes, so the record never names
    // a freed object, then free the record.
    QString* caption = std::exchange(descriptor->caption, nullptr);
    QKeySequence* shortcut = std::exchange(descriptor->shortcut, nullptr);
    QString* menuPath = std::exchange(descriptor->menuPath, nullptr);
    delete caption;
    delete shortcut;
    delete menuPath;
    delete descriptor;
    return kOk;
}

IEditorExtensions* AddOnEntry::queryEditorExtensions(QWidget* widget, std::int32_t* result)
{
    // A cross cast: QWidget and IEditorExtensions are unrelated, so a window qualifies only if its
    // class derives from both.
    IEditorExtensions* face = dynamic_cast<IEditorExtensions*>(widget);
    report(result, face == nullptr && m_queryRule == QueryRule::FailWhenNone ? kFail : kOk);
    return face;
}

ExtensionDescriptor* AddOnEntry::newDescriptor(const QUuid& addOnId, const QString& caption)
{
    auto* descriptor = new (std::nothrow) ExtensionDescriptor;
    if (descriptor == nullptr)
        return nullptr;
    descriptor->addOnId = addOnId;
    descriptor->caption = new QString(caption);
    return descriptor;
}

QString* AddOnEntry::newMenuPath(const QString& title, const QString& item)
{
    return new QString(title + QStringLiteral("[/]") + item);
}

} // namespace AddOns
