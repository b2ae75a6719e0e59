/*
 * Ties a proxy to one parameter address and moves values between that address and the memory.
 * Binding takes two steps: resolveFor turns a stored variant into a block and parameter and
 * answers a channel, then applyConnection takes that channel and registers the observer. Paste,
 * defaults and value queries stop early when the memory is absent or closing down. The observer
 * key is computed afresh from the current address, so unregistering has to come before the address
 * changes.
 */
#include "platform/memapi/TMemProxy.h"

#include "platform/memapi/TParamInfo.h"

#include <QDataStream>
#include <QObject>

TMemProxy::TMemProxy()
    : IMemAPI::TSingleAddress{{-1, -1, -1}, 0, 0}
{
}

TMemProxy::~TMemProxy()
{
    // The derived part is already destroyed here, so a notification could no longer reach its
    // process; this call only covers registrations still left.
    unregisterEverywhere();
}

bool TMemProxy::autoUndoDisabled() const
{
    return false;
}

TMemProxy* TMemProxy::realMemoryProxy()
{
    return this;
}

void TMemProxy::connectMemAPI()
{
    IMemAPI* mem = memAPI();
    if (mem != nullptr && memAPIReady() && m_addressBound)
        mem->MAPI_registerObserver(this, observerKey());
}

void TMemProxy::disconnectMemAPI()
{
    IMemAPI* mem = memAPI();
    if (m_addressBound && mem != nullptr && memAPIReady())
        mem->MAPI_unregisterObserver(this, observerKey());
    m_addressBound = false;
}

void TMemProxy::copyParameters(QDataStream& stream, std::uint32_t flags)
{
    // The pointer is the stream object's own address, not parameter bytes, so process must cast it
    // back to QDataStream.
    process(reinterpret_cast<const Q_UINT8*>(&stream), 3, flags);
}

void TMemProxy::pasteParameters(QDataStream& stream, std::uint32_t)
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !memAPIReady())
        return;
    const std::uint32_t dirty = mem->MAPI_dirtyAllFlags(nullptr);
    for (const IMemAPI::TSingleAddress& a : getAddressList()) {
        // Read before the address is checked, so records and addresses stay in step: with an
        // unbound second address, record 2 is dropped and record 3 still goes to address 3. An
        // invalid record ends the paste, but earlier writes stay.
        TParamInfoReader record(&stream);
        if (!record.isValid())
            return;
        if (a.block < 0 || a.param < 0 || a.channel < 0)
            continue;
        if (mem->MAPI_identicalElements(a.block, a.param, record.block(), nullptr))
            mem->MAPI_setIndParam(a.block, a.param, a.channel, record.value(), dirty, IMemAPI::ePostNotify);
    }
}

void TMemProxy::writeDefaults(bool alternative)
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !memAPIReady())
        return;
    const std::uint32_t dirty = mem->MAPI_dirtyAllFlags(nullptr);
    for (const IMemAPI::TSingleAddress& a : getAddressList()) {
        if (a.block < 0 || a.param < 0 || a.channel < 0)
            continue;
        std::int32_t err = 0;
        int value = mem->MAPI_getIndParamDefault(a.block, a.param, a.channel, alternative, &err);
        // Falls back per address, so one reset can mix alternative and plain defaults.
        if (alternative && err != 0)
            value = mem->MAPI_getIndParamDefault(a.block, a.param, a.channel, false, nullptr);
        mem->MAPI_setIndParam(a.block, a.param, a.channel, value, dirty, IMemAPI::ePostNotify);
    }
}

void TMemProxy::reset2defaults(std::uint32_t)
{
    writeDefaults(false);
}

void TMemProxy::reset2AltDefaults(std::uint32_t)
{
    writeDefaults(true);
}

bool TMemProxy::getInformation(double& value, double& min, double& max, bool& flag)
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !memAPIReady() || !m_addressBound)
        return false;
    value = mem->MAPI_getIndParam(block, param, channel, false, nullptr);
    min = mem->MAPI_getIndParamMin(block, param, channel, nullptr);
    max = mem->MAPI_getIndParamMax(block, param, channel, nullptr);
    flag = false;
    return true;
}

bool TMemProxy::setInformation(double, double, double, bool)
{
    return false;
}

void TMemProxy::applyConnection(int newChannel)
{
    // Must run while channel still holds the old value, or the key would not match the registered
    // one.
    disconnectMemAPI();
    channel = static_cast<std::int16_t>(newChannel);
    m_addressBound = block >= 0 && param >= 0 && channel >= 0;
    connectMemAPI();
    // Until a facade and a widget are both present, each later binding tries again.
    if (m_filterInstalled)
        return;
    IMemAPI* mem = memAPI();
    QObject* facade = mem != nullptr ? mem->MAPI_qself() : nullptr;
    auto* self = dynamic_cast<QObject*>(this);
    if (facade != nullptr && self != nullptr && self->isWidgetType()) {
        self->installEventFilter(facade);
        m_filterInstalled = true;
    }
}

void TMemProxy::disableAutoHide(bool)
{
}

QString TMemProxy::namedAddress() const
{
    return m_namedAddress;
}

void TMemProxy::setNamedAddress(const QString& namedAddress)
{
    m_namedAddress = namedAddress;
}

bool TMemProxy::isUndoEnable() const
{
    return m_undoEnable;
}

void TMemProxy::setUndoEnable(bool enable)
{
    m_undoEnable = enable;
}

int TMemProxy::numDefaultKind() const
{
    return m_numDefaultKind;
}

void TMemProxy::setNumDefaultKind(int kind)
{
    m_numDefaultKind = kind;
}

bool TMemProxy::disabledUI() const
{
    return m_disabledUI;
}

void TMemProxy::setDisabledUI(bool disabled)
{
    m_disabledUI = disabled;
}

QList<IMemAPI::TSingleAddress> TMemProxy::getAddressList() const
{
    // Paste and defaults loop over this list, so an override with more entries widens both.
    return {currentAddress()};
}

bool TMemProxy::memAPIReady() const
{
    IMemAPI* mem = memAPI();
    // A nonzero answer counts as ready.
    return mem != nullptr && mem->MAPI_closingDown(false) != 0;
}

void TMemProxy::setWidgetShowState(QWidget*)
{
}

void TMemProxy::showInformation()
{
    if (IMemAPI* mem = memAPI())
        mem->MAPI_showInformation(this);
}

void TMemProxy::hideInformation()
{
    if (IMemAPI* mem = memAPI())
        mem->MAPI_hideInformation(this);
}

std::int16_t TMemProxy::resolveFor(std::int16_t ch, std::int16_t blockOffset, std::int16_t paramOffset)
{
    // Without variants the offsets are ignored and even -1 comes back unchanged.
    if (m_variants.isEmpty())
        return ch;
    // Kept because setCurrentAddress overwrites both, and a negative offset restores them below.
    const std::int16_t rememberedBlock = block;
    const std::int16_t rememberedParam = param;
    if (ch == -1)
        ch = channel >= 0 ? channel : 0;

    // The first variant when it needs no channel to choose it (a fixed
    // channel or the first instance), else the first whose channel range
    // holds the channel.
    const IMemAPI::TSingleAddress* chosen = nullptr;
    const IMemAPI::TSingleAddress& first = m_variants.first();
    if ((first.channel >= -1 || first.channel == -3) && first.param >= 0) {
        chosen = &first;
    } else {
        for (const IMemAPI::TSingleAddress& v : m_variants) {
            // The end is exclusive: first channel 32 with count 8 holds 32 to 39. On overlap the
            // earlier variant wins.
            if (ch >= v.firstChannel && ch < v.firstChannel + v.channelCount) {
                chosen = &v;
                break;
            }
        }
    }
    if (chosen != nullptr)
        setCurrentAddress(*chosen);

    // After a match this is the variant's channel, where a negative value is a code;
    // applyConnection later replaces it with the answer. Without a match it is the proxy's own
    // channel.
    const std::int16_t code = channel;
    if (code == -3 || code == -4 || code == -5) {
        // Variant block 10 with offset 2 gives 12; with offset -1 the proxy keeps its earlier
        // block.
        if (blockOffset >= 0)
            block = static_cast<std::int16_t>(block + blockOffset);
        else if (rememberedBlock >= 0)
            block = rememberedBlock;
    }
    if (code == -5) {
        if (paramOffset >= 0)
            param = static_cast<std::int16_t>(param + paramOffset);
        else if (rememberedParam >= 0)
            param = rememberedParam;
    }
    // Makes the channel relative to the variant's range: channel 35 with first channel 32 gives 3.
    if (code == -2 || code == -4 || code == -5)
        ch = static_cast<std::int16_t>(ch - firstChannel);
    else if (code == -3)
        ch = firstChannel;
    else if (code >= 0 && chosen != nullptr)
        ch = code; // a fixed channel stays itself, whatever part is shown

    if (chosen != nullptr)
        m_changed = true;
    return ch;
}
