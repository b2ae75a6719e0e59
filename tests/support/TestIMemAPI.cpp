/*
 * Keeps parameters in maps, by name for parsing and by block and parameter for access, with one
 * stored value per channel. A write is clamped, stored, logged and passed to the observers; a
 * write that changes nothing stops before the log. Binding walks a widget tree, parses each
 * proxy's named address against the same maps and connects the proxy to the variant that fits the
 * channel. The maps and the log are used under memoryMutex(), which must be recursive:
 * bindWidgetTree() holds it while rebindProxy() and MAPI_parse() lock it again.
 */
#include "tests/support/TestIMemAPI.h"

#include <QMutexLocker>

#include <algorithm>

TestIMemAPI::TestIMemAPI()
    : m_facade(std::make_unique<QObject>())
{
    m_facade->setObjectName(QStringLiteral("TestIMemAPI facade"));
    // The base gets a plain pointer; m_facade keeps the ownership.
    setQSelf(m_facade.get());
}

TestIMemAPI::~TestIMemAPI()
{
    // Cleared in the destructor's body, before the member m_facade is destroyed, so the base is
    // not left with a dangling pointer.
    setQSelf(nullptr);
}

// Must run before the address is read, written or bound. A parameter with 16 channels gets 16
// values, all at the default, which is stored as given without clamping. Adding the same address
// again resets those values; neither the log nor the observers hear of it.
void TestIMemAPI::addParameter(const TestParameter& parameter)
{
    QMutexLocker lock(&memoryMutex());
    m_byName.insert(parameter.name, parameter);
    m_parameters.insert({parameter.block, parameter.param}, parameter);
    for (std::int16_t c = 0; c < parameter.channels; ++c)
        m_values.insert({parameter.block, parameter.param, c}, parameter.defaultValue);
}

QList<TestIMemAPI::Write> TestIMemAPI::writes() const
{
    // The list is returned as a copy, so later writes do not change what the test holds.
    QMutexLocker lock(&memoryMutex());
    return m_writes;
}

void TestIMemAPI::clearWrites()
{
    QMutexLocker lock(&memoryMutex());
    m_writes.clear();
}

// The caller holds memoryMutex(), and the pointer leads into m_parameters, so it must not be kept
// past the lock. A channel outside 0 to channels-1 counts as unknown, which is how the callers
// come to return E_FAIL.
const TestParameter* TestIMemAPI::find(std::int16_t block, std::int16_t param, std::int16_t channel) const
{
    auto it = m_parameters.constFind({block, param});
    if (it == m_parameters.constEnd() || channel < 0 || channel >= it->channels)
        return nullptr;
    return &*it;
}

std::int16_t TestIMemAPI::MAPI_getNumChannels(std::int16_t block, std::int32_t* err) const
{
    QMutexLocker lock(&memoryMutex());
    // The widest parameter decides: a block with parameters of 1 and 16 channels reports 16. A
    // block without parameters reports 0 and E_FAIL.
    std::int16_t channels = 0;
    for (const TestParameter& p : m_parameters)
        if (p.block == block)
            channels = std::max(channels, p.channels);
    if (err != nullptr)
        *err = channels > 0 ? 0 : E_FAIL;
    return channels;
}

int TestIMemAPI::MAPI_getIndParamDefault(std::int16_t block, std::int16_t param, std::int16_t channel, bool alternative,
                                         std::int32_t* err) const
{
    QMutexLocker lock(&memoryMutex());
    const TestParameter* p = find(block, param, channel);
    std::int32_t result = p == nullptr ? E_FAIL : 0;
    int value = p != nullptr ? p->defaultValue : 0;
    // When no alternative is defined, the ordinary default is still returned and only err, with
    // E_NOTIMPL, tells the difference.
    if (p != nullptr && alternative) {
        if (p->alternativeDefault)
            value = *p->alternativeDefault;
        else
            result = E_NOTIMPL;
    }
    if (err != nullptr)
        *err = result;
    return value;
}

int TestIMemAPI::MAPI_getIndParamMin(std::int16_t block, std::int16_t param, std::int16_t channel,
                                     std::int32_t* err) const
{
    QMutexLocker lock(&memoryMutex());
    const TestParameter* p = find(block, param, channel);
    // The 0 returned for an unknown address can also be a real minimum, so callers need err to
    // tell them apart.
    if (err != nullptr)
        *err = p != nullptr ? 0 : E_FAIL;
    return p != nullptr ? p->min : 0;
}

int TestIMemAPI::MAPI_getIndParamMax(std::int16_t block, std::int16_t param, std::int16_t channel,
                                     std::int32_t* err) const
{
    QMutexLocker lock(&memoryMutex());
    const TestParameter* p = find(block, param, channel);
    if (err != nullptr)
        *err = p != nullptr ? 0 : E_FAIL;
    return p != nullptr ? p->max : 0;
}

int TestIMemAPI::MAPI_getIndParam(std::int16_t block, std::int16_t param, std::int16_t channel, bool,
                                  std::int32_t* err) const
{
    QMutexLocker lock(&memoryMutex());
    // Reads the stored value directly, since addParameter() made an entry for each valid channel;
    // a missing entry means an unknown address.
    auto it = m_values.constFind({block, param, channel});
    if (err != nullptr)
        *err = it != m_values.constEnd() ? 0 : E_FAIL;
    return it != m_values.constEnd() ? *it : 0;
}

std::int32_t TestIMemAPI::MAPI_setIndParam(std::int16_t block, std::int16_t param, std::int16_t channel, int value,
                                           std::uint32_t, EPostAction)
{
    QMutexLocker lock(&memoryMutex());
    const TestParameter* p = find(block, param, channel);
    if (p == nullptr)
        return E_FAIL;
    // Out-of-range values are clamped and not refused. With a range of 0 to 127, writing 200
    // stores and logs 127 and returns 0; writing 200 again finds 127 in the slot and neither logs
    // nor notifies. The range must have min no greater than max.
    const int stored = std::clamp(value, p->min, p->max);
    int& slot = m_values[{block, param, channel}];
    if (slot == stored)
        return 0;
    slot = stored;
    m_writes.append({block, param, channel, stored});
    // On the writing thread, under the memory's mutex.
    notifyObservers(IMemAPI::observerKey(block, param, channel));
    return 0;
}

std::int32_t TestIMemAPI::MAPI_parse(TCompleteAddress& out, const QString* namedAddress) const
{
    // Cleared first, so each failure below leaves the address without variants.
    out.variants.clear();
    if (namedAddress == nullptr)
        return E_POINTER;
    QString text = namedAddress->section(QLatin1Char(';'), 0, 0).trimmed();
    int code = -100; // none
    // Names start with 'k', so any other start is read as a two-digit hexadecimal code:
    // "03kTable/kParam" gives code 3 and the name "kTable/kParam". Text that is not hexadecimal
    // there is an error.
    if (text.size() >= 2 && !text.startsWith(QLatin1Char('k'))) {
        bool ok = false;
        code = text.left(2).toInt(&ok, 16);
        if (!ok)
            return E_FAIL;
        text = text.mid(2);
    }
    QMutexLocker lock(&memoryMutex());
    auto it = m_byName.constFind(text);
    if (it == m_byName.constEnd())
        return E_FAIL;
    IMemAPI::TSingleAddress a{{it->block, 0, it->param}, 0, it->channels};
    // The code becomes the variant's channel. A fixed code must lie within the parameter's
    // channels: 05 is channel 5 of a 16-channel parameter but fails for a one-channel one. Without
    // a code, 16 channels give -2, the same as FE, and one channel gives 0.
    if (code == -100)
        a.channel = it->channels > 1 ? -2 : 0;
    else if (code >= 0 && code <= 0x0F && code < it->channels)
        a.channel = static_cast<std::int16_t>(code);
    else if (code == 0xFE)
        a.channel = -2;
    else if (code == 0xFD)
        a.channel = -3;
    else if (code == 0xFC)
        a.channel = -4;
    else
        return E_FAIL;
    out.variants.append(a);
    return 0;
}

std::int32_t TestIMemAPI::MAPI_getDisplayStringForValue(std::int16_t channel, int, QString* text, QPixmap*, int value,
                                                        int, std::int16_t block, std::int16_t param)
{
    if (text == nullptr)
        return E_POINTER;
    QMutexLocker lock(&memoryMutex());
    const TestParameter* p = find(block, param, channel);
    // Names are counted from the minimum: with min 1, value 3 takes index 2, the third name. A
    // value without a name, or an unknown parameter, is shown as a decimal number and still
    // returns 0.
    const int index = p != nullptr ? value - p->min : -1;
    if (p != nullptr && index >= 0 && index < p->valueNames.size())
        *text = p->valueNames.at(index);
    else
        *text = QString::number(value);
    return 0;
}

bool TestIMemAPI::MAPI_identicalElements(std::int16_t block, std::int16_t param, std::int16_t recordBlock,
                                         std::int32_t* err) const
{
    QMutexLocker lock(&memoryMutex());
    auto target = m_parameters.constFind({block, param});
    auto source = m_parameters.constFind({recordBlock, param});
    const bool known = target != m_parameters.constEnd() && source != m_parameters.constEnd();
    if (err != nullptr)
        *err = known ? 0 : E_FAIL;
    // Both blocks must have the parameter. Different blocks match only through a shared table
    // name, so two parameters without one are not identical.
    return known && (block == recordBlock || (!target->table.isEmpty() && target->table == source->table));
}

std::int32_t TestIMemAPI::rebindProxy(TMemProxy* proxy, std::int16_t blockOffset, std::int16_t paramOffset,
                                      std::int16_t channel)
{
    // A channel of -1 is accepted and passed on to resolveFor(); anything lower is refused before
    // the proxy is touched.
    if (proxy == nullptr || channel < -1)
        return E_FAIL;
    QMutexLocker lock(&memoryMutex());
    proxy->setMemAPI(this);
    // The proxy's named address, parsed afresh; an empty one keeps the
    // variants it has, an unknown one leaves it without.
    const QString name = proxy->namedAddress();
    if (!name.isEmpty()) {
        TCompleteAddress parsed;
        if (MAPI_parse(parsed, &name) == 0 && !parsed.variants.isEmpty()) {
            proxy->setAddressVariants(parsed.variants);
            proxy->setCurrentAddress(parsed.variants.first());
        } else {
            proxy->setAddressVariants({});
            proxy->setCurrentAddress({{-1, -1, -1}, 0, 0});
        }
    }
    // Runs after the variants are set, as it chooses among them. A negative result is still handed
    // to applyConnection() before it is reported as E_FAIL.
    const std::int16_t bound = proxy->resolveFor(channel, blockOffset, paramOffset);
    proxy->applyConnection(bound);
    return bound < 0 ? E_FAIL : 0;
}

namespace {

void bindNode(TestIMemAPI& mem, QObject* node, int channel, int blockOffset, int paramOffset)
{
    // Checked again at each node, so a shutdown that begins during the walk stops the remaining
    // bindings. Here 0 means closing down.
    if (mem.MAPI_closingDown(false) == 0)
        return;
    for (QObject* child : node->children())
        bindNode(mem, child, channel, blockOffset, paramOffset);
    // qt_metacast() returns the address of the TMemProxy part itself as a void pointer, so the
    // static_cast is right even where that part is not the object's first base.
    if (auto* proxy = static_cast<TMemProxy*>(node->qt_metacast("TMemProxy"))) {
        TMemSilentHelper silent(proxy->silentCounter(), 0);
        mem.rebindProxy(proxy, static_cast<std::int16_t>(blockOffset), static_cast<std::int16_t>(paramOffset),
                        static_cast<std::int16_t>(channel));
    }
}

} // namespace

std::int32_t TestIMemAPI::bindWidgetTree(QObject* root, int channel, int blockOffset, int paramOffset)
{
    if (root == nullptr)
        return E_POINTER;
    if (auto* proxy = static_cast<TMemProxy*>(root->qt_metacast("TMemProxy"))) {
        // A root that carries only a complete numeric address gets it as its single variant, so
        // that resolveFor() has something to choose from. This applies to the root alone, not to
        // its children.
        if (proxy->block >= 0 && proxy->channel >= 0 && proxy->param >= 0 && proxy->addressVariants().isEmpty())
            proxy->setAddressVariants(
                {{{proxy->block, proxy->channel, proxy->param}, 0, MAPI_getNumChannels(proxy->block, nullptr)}});
    }
    if (MAPI_closingDown(false) == 0)
        return 0;
    QMutexLocker lock(&memoryMutex());
    // The earlier state is kept and put back, so a caller that had already blocked the facade's
    // signals still has them blocked afterwards.
    const bool blocked = m_facade->blockSignals(true);
    bindNode(*this, root, channel, blockOffset, paramOffset);
    m_facade->blockSignals(blocked);
    return 0;
}
