#pragma once

#include "platform/memapi/IMemAPI.h"
#include "platform/memapi/TMemProxyBasic.h"
#include "platform/memapi/memapi_export.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <cstdint>

class QDataStream;
class QWidget;

// The binding of one widget (or watcher) to its parameter addresses: the
// address and observer face that the memory, the widget-tree binding and
// the undo records work with.
//
// The current address is this object's TSingleAddress part (block,
// channel, param, firstChannel, channelCount). A named address is parsed
// into address variants when the proxy is bound; the binding picks a
// variant for the part and block being shown (resolveFor) and calls
// applyConnection with the resulting channel.
//
// GUI thread, except process (see TMemProxyBasic). Classes that implement
// process call unregisterEverywhere() first in their destructor.
class MEMAPI_API TMemProxy : public TMemProxyBasic, public IMemAPI::TSingleAddress {
public:
    TMemProxy();
    ~TMemProxy() override;

    // 2
    virtual bool autoUndoDisabled() const;
    virtual TMemProxy* realMemoryProxy();
    // Registers this proxy under its current key when bound and ready.
    virtual void connectMemAPI();
    // Unregisters it, and clears the bound flag in every case.
    virtual void disconnectMemAPI();
    // The copy half of undo: process(&stream, 3, flags).
    virtual void copyParameters(QDataStream& stream, std::uint32_t flags);
    // Writes record i to address i of getAddressList() where the memory
    // says the record's block fits (MAPI_identicalElements).
    virtual void pasteParameters(QDataStream& stream, std::uint32_t flags);
    // Write the default (or the alternative default, else the default) to
    // every address of getAddressList(); the widget shows the result
    // through the normal notification.
    virtual void reset2defaults(std::uint32_t flags);
    virtual void reset2AltDefaults(std::uint32_t flags);
    // The current value and range; false when not bound.
    virtual bool getInformation(double& value, double& min, double& max, bool& flag);
    virtual bool setInformation(double value, double min, double max, bool flag);
    // 12: binds to channel: disconnect, take the channel, set the bound flag
    // when block, param and channel are all >= 0, connect; the first time,
    // installs the memory's Qt facade as event filter on a widget proxy.
    virtual void applyConnection(int channel);
    virtual void disableAutoHide(bool disable);
    virtual QString namedAddress() const;
    // Takes effect at the next binding; an empty text leaves the proxy unbound.
    virtual void setNamedAddress(const QString& namedAddress);
    virtual bool isUndoEnable() const;
    virtual void setUndoEnable(bool enable);
    virtual int numDefaultKind() const;
    virtual void setNumDefaultKind(int kind);
    virtual bool disabledUI() const;
    virtual void setDisabledUI(bool disabled);
    // 22: one entry, the current address.
    virtual QList<IMemAPI::TSingleAddress> getAddressList() const;

    // The memory is set and not closing down.
    bool memAPIReady() const;
    void setWidgetShowState(QWidget* widget);
    void showInformation();
    void hideInformation();

    // Picks the address variant for channel and moves block and parameter
    // by the offsets (negative: none), then answers the channel to bind
    // with. Channel -1 means the proxy's current channel (0 when that is a
    // code). The one algorithm of every re-binding.
    std::int16_t resolveFor(std::int16_t channel, std::int16_t blockOffset, std::int16_t paramOffset);

    // Fields that the binding reads and writes.
    bool isAddressBound() const { return m_addressBound; }
    void setAddressBound(bool bound) { m_addressBound = bound; }
    IMemAPI::TSingleAddress currentAddress() const { return *this; }
    void setCurrentAddress(const IMemAPI::TSingleAddress& address)
    {
        static_cast<IMemAPI::TSingleAddress&>(*this) = address;
    }
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }
    const QList<IMemAPI::TSingleAddress>& addressVariants() const { return m_variants; }
    void setAddressVariants(const QList<IMemAPI::TSingleAddress>& variants) { m_variants = variants; }
    // The silent (and re-binding) counter: a proxy never writes while it is
    // above 0. GUI thread only.
    quint8& silentCounter() { return m_silent; }
    quint8 silentCount() const { return m_silent; }
    std::uint32_t observerKey() const { return IMemAPI::observerKey(block, param, channel); }

protected:
    bool m_addressBound = false;
    bool m_changed = false;
    QList<IMemAPI::TSingleAddress> m_variants;
    quint8 m_silent = 0;
    QString m_namedAddress;
    // On unless a form turns it off: every edit of a bound widget is an
    // undo step.
    bool m_undoEnable = true;
    int m_numDefaultKind = 1;
    bool m_disabledUI = false;
    bool m_filterInstalled = false;

private:
    void writeDefaults(bool alternative);
};

// Raises a silent counter for its lifetime, so that a value put into a
// widget by the memory is never written back.
class MEMAPI_API TMemSilentHelper {
public:
    TMemSilentHelper(quint8& counter, int operation)
        : m_counter(counter)
    {
        (void)operation;
        ++m_counter;
    }
    ~TMemSilentHelper() { --m_counter; }
    TMemSilentHelper(const TMemSilentHelper&) = delete;
    TMemSilentHelper& operator=(const TMemSilentHelper&) = delete;

private:
    quint8& m_counter;
};

Q_DECLARE_METATYPE(TMemProxy*)
