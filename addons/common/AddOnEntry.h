#pragma once

// The entry code every add-on module shares: the reference-counted object
// behind n4v_factory, its interface lookup, the reserved places of the
// table, descriptors with their defaults and their freeing, and the lookup
// of a window's IEditorExtensions face. An add-on derives from
// AddOnEntry and supplies its extension count, descriptors, initialisation
// and what its extensions do.

#include "genericeditor/GenericEditorPluginInterface.h"

#include <QString>
#include <QUuid>

#include <atomic>
#include <cstdint>

class IEditorHost;
class IMemAPI;

namespace AddOns {

// HRESULT values of the add-on contract.
inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kNotImplemented = static_cast<std::int32_t>(0x80004001u);
inline constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002u);
inline constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);

// Writes code to *result when the caller asked for it.
inline void report(std::int32_t* result, std::int32_t code)
{
    if (result != nullptr)
        *result = code;
}

// How queryEditorExtensions reports a widget that is no extension window:
// some add-ons answer 0 in every case, others E_FAIL.
enum class QueryRule { AlwaysOk, FailWhenNone };

class AddOnEntry : public IGenericEditorPluginInterface {
public:
    HRESULT QueryInterface(const GUID& iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    std::int32_t reserved1() override { return kOk; }
    std::int32_t reserved2() override { return kOk; }
    // Goes through the table, so an add-on that overrides
    // getExtensionDescriptor is asked here too.
    ExtensionDescriptor* describeExtension(std::uint32_t id, std::int32_t* result) override;
    std::int32_t freeExtensionDescriptor(ExtensionDescriptor* descriptor) override;
    IEditorExtensions* queryEditorExtensions(QWidget* widget, std::int32_t* result) override;
    std::int32_t reserved3() override { return kNotImplemented; }
    std::int32_t reserved4() override { return kOk; }

    // The count now (for tests of the entry code).
    std::uint32_t referenceCount() const { return m_count.load(); }

protected:
    explicit AddOnEntry(QueryRule rule);
    ~AddOnEntry() override;

    // A new descriptor with the defaults, the add-on's identifier and
    // caption; null when it cannot be allocated.
    static ExtensionDescriptor* newDescriptor(const QUuid& addOnId, const QString& caption);
    // "<title>[/]<item>" as a new string.
    static QString* newMenuPath(const QString& title, const QString& item);

private:
    // The non-delegating lookup an aggregating outer object would call.
    static HRESULT lookupInterface(AddOnEntry* self, const GUID& iid, void** out);
    using Lookup = HRESULT (*)(AddOnEntry*, const GUID&, void**);

    std::atomic<std::uint32_t> m_count{1};
    // The controlling object of an aggregate; the add-ons never set it.
    IUnknown* m_outer = nullptr;
    Lookup m_innerLookup = &AddOnEntry::lookupInterface;
    QueryRule m_queryRule;
};

} // namespace AddOns
