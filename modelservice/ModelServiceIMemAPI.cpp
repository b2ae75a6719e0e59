/*
 * Maps symbolic parameter names and numeric (block, param, channel) addresses onto leaves of a
 * data model, and reads, writes and watches values through those addresses. Registration fills the
 * lookup tables; parsing then turns a name into an address, and the value calls turn an address
 * into a leaf and hand it to the assistant, which does the model access. Inside values need no
 * leaf: their range and current value are kept here, and the numeric calls look there first.
 * Changes travel the other way: a changed leaf is mapped back to its addresses and the observers
 * of each are notified. One mutex guards the shared tables, and methods holding it call others
 * that lock it again, so it has to be recursive.
 */
#include "modelservice/ModelServiceIMemAPI.h"

#include "modelservice/ModelServiceAssistant.h"
#include "modelservice/ModelServiceQObject.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/memapi/TMemProxy.h"

#include <QThread>
#include <QtMath>

#include <QMutexLocker>

#include <algorithm>
#include <limits>

namespace {

// These codes are negative so that they cannot collide with the real channels 0 to 15 that
// parseKey() reads from a hex digit. They stay in the parsed address as its channel, and the
// channel range test there lets them through.
constexpr std::int16_t kFirstChannelCode = -2;  // "FE": the part being shown
constexpr std::int16_t kFirstInstanceCode = -3; // "FD": the index the page binds
constexpr std::int16_t kCurrentBlockCode = -4;  // "FC": the current element, key or block

// parseKey() builds its lookup text in this same form, instance digits included, so a change of
// separator has to be made in both places.
QString keyOf(const QString& table, const QString& param)
{
    return table + QLatin1Char('/') + param;
}

// The table name without its instance prefix ("03kVoiceElementParam8").
QString unprefixed(const QString& table)
{
    // For "03kVoiceElementParam8" the scan stops at i = 2 and leaves "kVoiceElementParam8", so
    // instances of one table compare equal by this name. A name made of digits alone becomes
    // empty.
    qsizetype i = 0;
    while (i < table.size() && table.at(i).isDigit())
        ++i;
    return table.mid(i);
}

// Upper case only: parseKey() upper-cases the two-character code before it asks.
bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Accepts a lower-case 'k' followed by at least one more ASCII letter, digit or underscore. A
// slash is refused too, so a key with a second slash fails on its parameter part.
bool isName(QStringView name)
{
    if (name.size() < 2 || name.at(0) != QLatin1Char('k'))
        return false;
    // isLetterOrNumber() also accepts letters and digits outside ASCII, hence the extra limit at
    // 0x7F.
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 0x7F)
            return false;
    return true;
}

bool fits16(int n)
{
    return n >= std::numeric_limits<std::int16_t>::min() && n <= std::numeric_limits<std::int16_t>::max();
}

// Returns true when the address must be dropped. Callers ask before they narrow to 16 bits,
// because a cast would silently name another address: block 65536 would become block 0.
bool refuseWide(const char* what, int block, int param, int channel)
{
    if (fits16(block) && fits16(param) && fits16(channel))
        return false;
    JSTD::JDebug::dumpError("%s: address (%d, %d, %d) does not fit 16 bits; not registered\n", what, block, param,
                            channel);
    return true;
}

} // namespace

ModelServiceIMemAPI::ModelServiceIMemAPI()
    : m_link(std::make_shared<ListenerLink>())
{
    m_link->memory.store(this, std::memory_order_release);
}

ModelServiceIMemAPI::~ModelServiceIMemAPI()
{
    // Listeners still on leaves (the models outlive us) call nobody now.
    m_link->memory.store(nullptr, std::memory_order_release);
    // The memory owns the assistant. After terminate() the pointer is already null and this delete
    // does nothing.
    delete m_assistant;
    m_assistant = nullptr;
    delete MAPI_qself();
    setQSelf(nullptr);
}

// Hands over ownership: terminate() and the destructor delete the assistant. Set it before
// addresses are bound, because bindAddress() attaches change listeners only while an assistant is
// present.
void ModelServiceIMemAPI::setAssistant(ModelServiceAssistant* assistant)
{
    QMutexLocker lock(&memoryMutex());
    m_assistant = assistant;
}

bool ModelServiceIMemAPI::hasListener(void* leaf) const
{
    QMutexLocker lock(&memoryMutex());
    return m_listeners.contains(leaf);
}

// Keeps one removal callback per leaf; a second call for the same leaf replaces the first callback
// without running it. The presence of the entry is also what stops bindAddress() from adding
// another listener.
void ModelServiceIMemAPI::rememberListener(void* leaf, std::function<void()> remove)
{
    QMutexLocker lock(&memoryMutex());
    m_listeners.insert(leaf, std::move(remove));
}

void ModelServiceIMemAPI::removeListener(void* leaf)
{
    QMutexLocker lock(&memoryMutex());
    auto it = m_listeners.find(leaf);
    if (it == m_listeners.end())
        return;
    // The callback is moved out and its entry erased before it runs, so a nested call for the same
    // leaf finds nothing and returns. An unknown leaf is ignored.
    const std::function<void()> remove = std::move(*it);
    m_listeners.erase(it);
    if (remove)
        remove();
}

// --- registration ---------------------------------------------------------

void ModelServiceIMemAPI::noteBlock(const QString& table, std::int16_t block, std::int16_t channel)
{
    // The first table registered for a block names it; later tables for the same block do not
    // change that.
    if (!m_blockTables.contains(block))
        m_blockTables.insert(block, unprefixed(table));
    // Parsed results carry the channel count, and a name that failed before may resolve after this
    // registration, so both memories are dropped. The emptiness test skips the work during a long
    // run of registrations with no parsing between them.
    if (!m_parseCache.isEmpty() || !m_parseFailures.isEmpty()) {
        m_parseCache.clear();
        m_parseFailures.clear();
    }
    // Holds the highest channel seen plus one, not the number of registrations: channels 0 and 3
    // alone give 4. A new block starts from 0.
    std::int16_t& count = m_channels[block];
    count = std::max<std::int16_t>(count, static_cast<std::int16_t>(channel + 1));
}

void ModelServiceIMemAPI::addAssistantMap(QString table, QString paramName, std::int16_t block, std::int16_t param,
                                          std::int16_t channel, void* node, int valueIndex)
{
    QMutexLocker lock(&memoryMutex());
    bindAddress(keyOf(table, paramName), table, block, param, channel, node, valueIndex);
}

// Does the same as addAssistantMap() but keeps recently built key texts, so registering one
// parameter for many channels need not convert and join its names each time.
void ModelServiceIMemAPI::addAssistantMapLatin1(const char* table, const char* paramName, std::int16_t block,
                                                std::int16_t param, std::int16_t channel, void* node, int valueIndex)
{
    // Has to stay a power of two, because the slot is picked by masking the hash with kSlots - 1.
    constexpr std::size_t kSlots = 1024;
    std::uint32_t hash = 2166136261u; // FNV-1a over "table/param"
    for (const char* c = table; *c != 0; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    hash = (hash ^ static_cast<unsigned char>('/')) * 16777619u;
    for (const char* c = paramName; *c != 0; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    // The hash uses only the arguments and is worked out before locking; the slots are shared and
    // are touched only from here on.
    QMutexLocker lock(&memoryMutex());
    if (m_namedKeys.empty())
        m_namedKeys.resize(kSlots);
    NamedKey& slot = m_namedKeys[hash & (kSlots - 1)];
    // Different names can fall into one slot, so table and parameter are compared as well as the
    // hash position. On a mismatch the newcomer overwrites the slot, which costs a rebuild later
    // but never yields a wrong key. An empty key marks an unused slot, since a built key contains
    // at least the slash.
    if (slot.key.isEmpty() || slot.table != table || slot.param != paramName) {
        slot.table = table;
        slot.param = paramName;
        slot.tableText = QString::fromLatin1(table);
        slot.key = keyOf(slot.tableText, QString::fromLatin1(paramName));
    }
    bindAddress(slot.key, slot.tableText, block, param, channel, node, valueIndex);
}

// Common end of both leaf registrations; the caller holds the mutex. It records the name, the
// block's channel count and the parameter, then ties the address to the leaf in both directions.
void ModelServiceIMemAPI::bindAddress(const QString& key, const QString& table, std::int16_t block, std::int16_t param,
                                      std::int16_t channel, void* node, int valueIndex)
{
    // The name moves to its newest address even if that address is already bound and keeps its
    // first leaf. Several names can therefore lead to one address.
    auto known = m_keys.find(key);
    if (known == m_keys.end())
        m_keys.insert(key, Location{block, param});
    else
        *known = Location{block, param};
    noteBlock(table, block, channel);
    m_registeredParams.insert(pack(block, param));
    // Each new leaf gets the memory's change listener once.
    if (m_assistant != nullptr && node != nullptr && !m_listeners.contains(node))
        m_assistant->addUpdater(node);
    // One look-up: an address met for the first time is added empty.
    const qsizetype bound = m_leafByAddress.size();
    TMemLeaf& slot = m_leafByAddress[pack(block, param, channel)];
    // An unchanged size means the address existed before. The slot's content could not tell this,
    // because a leaf may be registered as null.
    if (m_leafByAddress.size() == bound) {
        if (slot.leaf != node || slot.index != valueIndex)
            JSTD::JDebug::dumpError("addAssistantMap: (%d, %d, %d) is bound already; %s keeps the first value\n", block,
                                    param, channel, qPrintable(key));
        return;
    }
    // The forward and reverse tables change together: reads and writes use the first,
    // notifications the second. Note the field order in the reverse entry, block, channel, param,
    // which differs from the order pack() takes.
    slot = TMemLeaf{node, valueIndex};
    m_addressesByLeaf.add(node, valueIndex, {block, channel, param});
}

void ModelServiceIMemAPI::reserveAddresses(qsizetype addresses)
{
    QMutexLocker lock(&memoryMutex());
    m_leafByAddress.reserve(addresses);
    // A negative count is raised to 0 here, as the cast to an unsigned size would otherwise turn
    // it into a huge request.
    m_addressesByLeaf.reserve(static_cast<std::size_t>(std::max<qsizetype>(addresses, 0)));
}

// Registers a name that parseKey() consults only for the FD and FC codes when the key has no
// instance digits. It adds no channels and no leaf, so the address needs its own registration
// before values can be read.
void ModelServiceIMemAPI::addNamedAddressMap(QString table, QString paramName, std::int16_t block, std::int16_t param)
{
    QMutexLocker lock(&memoryMutex());
    m_firstInstance.insert(keyOf(table, paramName), Location{block, param});
    if (!m_blockTables.contains(block))
        m_blockTables.insert(block, unprefixed(table));
    // A name now listed here takes precedence over the ordinary table, so results parsed earlier
    // could point to the wrong place.
    m_parseCache.clear();
    m_parseFailures.clear();
}

// Registers a value that is stored in this object rather than in the model. The current value
// starts at the default, and registering the address again replaces the range and resets the
// current value.
void ModelServiceIMemAPI::addInsideValMap(QString table, QString paramName, std::int16_t block, std::int16_t param,
                                          std::int16_t channel, int min, int max, int def)
{
    QMutexLocker lock(&memoryMutex());
    m_keys.insert(keyOf(table, paramName), Location{block, param});
    noteBlock(table, block, channel);
    m_registeredParams.insert(pack(block, param));
    m_inside.insert(pack(block, param, channel), InsideValue{min, max, def, def});
}

// Marks an address whose numbers are positions in the assistant's list of choices instead of raw
// model values. The getters and MAPI_setIndParam() then convert between the two.
void ModelServiceIMemAPI::addIndexUsed(std::int16_t block, std::int16_t param, std::int16_t channel)
{
    QMutexLocker lock(&memoryMutex());
    m_indexUsed.insert(pack(block, param, channel));
}

// The mark is passed to the assistant as the last argument of setCurrent() on each write to this
// address.
void ModelServiceIMemAPI::addForceUpdate(std::int16_t block, std::int16_t param, std::int16_t channel)
{
    QMutexLocker lock(&memoryMutex());
    m_forceUpdate.insert(pack(block, param, channel));
}

// The naming function belongs to the block and parameter, so it serves all channels. It is used
// for display texts of inside values only.
void ModelServiceIMemAPI::addInsideValName(std::int16_t block, std::int16_t param, std::string (*name)(int))
{
    QMutexLocker lock(&memoryMutex());
    m_insideNames.insert(pack(block, param), name);
}

void ModelServiceIMemAPI::addParamName(std::int16_t block, std::int16_t param, const QString& name)
{
    QMutexLocker lock(&memoryMutex());
    m_paramNames.insert(pack(block, param), name);
}

// Entry point for registrations with plain int addresses and Latin-1 names. Null pointers are
// skipped silently, whereas an address too wide for 16 bits is also logged.
void addAssistantMap(ModelServiceIMemAPI* mem, const char* table, const char* paramName, int block, int param,
                     int channel, void* node, int valueIndex)
{
    if (mem == nullptr || table == nullptr || paramName == nullptr ||
        refuseWide("addAssistantMap", block, param, channel))
        return;
    mem->addAssistantMapLatin1(table, paramName, static_cast<std::int16_t>(block), static_cast<std::int16_t>(param),
                               static_cast<std::int16_t>(channel), node, valueIndex);
}

void addInsideValMap(ModelServiceIMemAPI* mem, const char* table, const char* paramName, int block, int param,
                     int channel, int min, int max, int def)
{
    if (mem == nullptr || table == nullptr || paramName == nullptr ||
        refuseWide("addInsideValMap", block, param, channel))
        return;
    mem->addInsideValMap(QString::fromLatin1(table), QString::fromLatin1(paramName), static_cast<std::int16_t>(block),
                         static_cast<std::int16_t>(param), static_cast<std::int16_t>(channel), min, max, def);
}

void addIndexUsedMap(ModelServiceIMemAPI* mem, int block, int param, int channel)
{
    if (mem != nullptr && !refuseWide("addIndexUsedMap", block, param, channel))
        mem->addIndexUsed(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param),
                          static_cast<std::int16_t>(channel));
}

void addForceUpdateMap(ModelServiceIMemAPI* mem, int block, int param, int channel)
{
    if (mem != nullptr && !refuseWide("addForceUpdateMap", block, param, channel))
        mem->addForceUpdate(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param),
                            static_cast<std::int16_t>(channel));
}

void addInsideValNameMap(ModelServiceIMemAPI* mem, int block, int param, std::string (*name)(int))
{
    // There is no channel in this registration, so 0 stands in for the range check.
    if (mem != nullptr && !refuseWide("addInsideValNameMap", block, param, 0))
        mem->addInsideValName(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param), name);
}

void addParamNameMap(ModelServiceIMemAPI* mem, int block, int param, const char* name)
{
    if (mem != nullptr && name != nullptr && !refuseWide("addParamNameMap", block, param, 0))
        mem->addParamName(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param),
                          QString::fromLatin1(name));
}

// --- lookups --------------------------------------------------------------

bool ModelServiceIMemAPI::isIndexUsed(std::int16_t block, std::int16_t param, std::int16_t channel) const
{
    QMutexLocker lock(&memoryMutex());
    return m_indexUsed.contains(pack(block, param, channel));
}

bool ModelServiceIMemAPI::isForceUpdate(std::int16_t block, std::int16_t param, std::int16_t channel) const
{
    QMutexLocker lock(&memoryMutex());
    return m_forceUpdate.contains(pack(block, param, channel));
}

bool ModelServiceIMemAPI::isRegistered(std::int16_t block, std::int16_t param, std::int16_t channel) const
{
    QMutexLocker lock(&memoryMutex());
    const quint64 address = pack(block, param, channel);
    // Either kind of registration counts: a leaf, even a null one, or an inside value.
    return m_leafByAddress.contains(address) || m_inside.contains(address);
}

QString ModelServiceIMemAPI::tableName(std::int16_t block) const
{
    QMutexLocker lock(&memoryMutex());
    // Gives the name without instance digits, or an empty string for an unknown block.
    return m_blockTables.value(block);
}

QList<IMemAPI::TSingleBaseAddress> ModelServiceIMemAPI::addressesOf(const TMemLeaf& leaf) const
{
    QMutexLocker lock(&memoryMutex());
    QList<IMemAPI::TSingleBaseAddress> addresses;
    // One leaf index can be bound at several addresses; all are returned, and the list is empty
    // when none is bound.
    m_addressesByLeaf.forEach(leaf.leaf, static_cast<int>(leaf.index),
                              [&](const IMemAPI::TSingleBaseAddress& a) { addresses.append(a); });
    return addresses;
}

// Returns a pointer to a function that takes the value and gives its text, or null when none was
// registered.
std::string (*ModelServiceIMemAPI::insideValueName(std::int16_t block, std::int16_t param) const)(int)
{
    QMutexLocker lock(&memoryMutex());
    return m_insideNames.value(pack(block, param), nullptr);
}

QString ModelServiceIMemAPI::paramDisplayName(std::int16_t block, std::int16_t param) const
{
    QMutexLocker lock(&memoryMutex());
    return m_paramNames.value(pack(block, param));
}

// Each output pointer may be null when the caller does not need that field. When the address is no
// inside value the result is false and the outputs are left untouched.
bool ModelServiceIMemAPI::insideValue(std::int16_t block, std::int16_t param, std::int16_t channel, std::int32_t* min,
                                      std::int32_t* max, std::int32_t* def, std::int32_t* cur) const
{
    QMutexLocker lock(&memoryMutex());
    auto it = m_inside.constFind(pack(block, param, channel));
    if (it == m_inside.constEnd())
        return false;
    if (min != nullptr)
        *min = it->min;
    if (max != nullptr)
        *max = it->max;
    if (def != nullptr)
        *def = it->def;
    if (cur != nullptr)
        *cur = it->cur;
    return true;
}

// Stores the value as given, without limiting it to the range and without telling observers;
// MAPI_setIndParam() does both. An unknown address is ignored.
void ModelServiceIMemAPI::setInsideCurrent(std::int16_t block, std::int16_t param, std::int16_t channel,
                                           std::int32_t value)
{
    QMutexLocker lock(&memoryMutex());
    auto it = m_inside.find(pack(block, param, channel));
    if (it != m_inside.end())
        it->cur = value;
}

// The three pointers are replaced under one lock so that a reader holding the mutex sees a
// matching set. terminate() clears them.
void ModelServiceIMemAPI::setNormalProxy(TMIDIProxyInOut* proxy, void* context, void* owner)
{
    QMutexLocker lock(&memoryMutex());
    m_normalProxy = proxy;
    m_normalContext = context;
    m_normalOwner = owner;
}

// --- channels and named addresses -----------------------------------------

std::int16_t ModelServiceIMemAPI::MAPI_getNumChannels(std::int16_t block, std::int32_t* err) const
{
    QMutexLocker lock(&memoryMutex());
    // An unknown block gives 0 channels and E_FAIL in err.
    const std::int16_t channels = m_channels.value(block, 0);
    if (err != nullptr)
        *err = channels > 0 ? 0 : E_FAIL;
    return channels;
}

// Splits a key into channel code, optional two-digit instance, table and parameter, then looks up
// the address. "0203kVoiceElementParam8/kLevel" means channel 2, instance "03", and the lookup
// text "03kVoiceElementParam8/kLevel". The caller holds the mutex, and out is written only on
// success.
std::int32_t ModelServiceIMemAPI::parseKey(const QString& text, IMemAPI::TSingleAddress& out) const
{
    // Only the part before the first semicolon counts.
    const QString key = text.section(QLatin1Char(';'), 0, 0).trimmed();
    if (key.size() < 2)
        return E_FAIL;
    const QString code = key.left(2).toUpper();
    std::int16_t channel = 0;
    if (code == QLatin1String("FE"))
        channel = kFirstChannelCode;
    else if (code == QLatin1String("FD"))
        channel = kFirstInstanceCode;
    else if (code == QLatin1String("FC"))
        channel = kCurrentBlockCode;
    else if (code.at(0) == QLatin1Char('0') && isHexDigit(code.at(1)))
        channel = static_cast<std::int16_t>(code.mid(1).toInt(nullptr, 16));
    else
        return E_FAIL;

    QStringView rest = QStringView(key).mid(2);
    QStringView instance;
    // isDigit() is true for digits of other scripts as well, so the ASCII test is needed in
    // addition.
    if (rest.size() >= 2 && rest.at(0).isDigit() && rest.at(1).isDigit() && rest.at(0).unicode() < 0x80 &&
        rest.at(1).unicode() < 0x80) {
        instance = rest.left(2);
        rest = rest.mid(2);
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return E_FAIL;
    const QStringView table = rest.left(slash);
    const QStringView param = rest.mid(slash + 1);
    if (!isName(table) || !isName(param))
        return E_FAIL;

    const QString lookup = instance.toString() + table.toString() + QLatin1Char('/') + param.toString();
    const Location* location = nullptr;
    // A key with explicit instance digits has already chosen its instance, so the first-instance
    // table is skipped. If that table lacks the name, the ordinary one below still gets its turn.
    if ((channel == kFirstInstanceCode || channel == kCurrentBlockCode) && instance.isEmpty()) {
        auto it = m_firstInstance.constFind(lookup);
        if (it != m_firstInstance.constEnd())
            location = &*it;
    }
    if (location == nullptr) {
        auto it = m_keys.constFind(lookup);
        if (it == m_keys.constEnd())
            return E_FAIL;
        location = &*it;
    }
    const std::int16_t channels = m_channels.value(location->block, 0);
    // With 4 channels, 0 to 3 pass and 4 fails. A block with no recorded channels still accepts
    // channel 0, and the negative codes are not checked at all.
    if (channel >= 0 && channel >= std::max<std::int16_t>(channels, 1))
        return E_FAIL;
    out = IMemAPI::TSingleAddress{{location->block, channel, location->param}, 0, channels};
    return 0;
}

// Turns a name into at most one variant, remembering both successes and failures by the exact text
// given. The output is cleared first, so it stays empty on any error.
std::int32_t ModelServiceIMemAPI::MAPI_parse(TCompleteAddress& out, const QString* namedAddress) const
{
    out.variants.clear();
    if (namedAddress == nullptr)
        return E_POINTER;
    QMutexLocker lock(&memoryMutex());
    auto cached = m_parseCache.constFind(*namedAddress);
    if (cached != m_parseCache.constEnd()) {
        out.variants.append(*cached);
        return 0;
    }
    if (m_parseFailures.contains(*namedAddress))
        return E_FAIL;
    IMemAPI::TSingleAddress variant{};
    if (parseKey(*namedAddress, variant) != 0) {
        // Bounded: a text that never resolves is remembered until the next
        // registration, like a good one.
        if (m_parseFailures.size() < 4096)
            m_parseFailures.insert(*namedAddress);
        return E_FAIL;
    }
    m_parseCache.insert(*namedAddress, variant);
    out.variants.append(variant);
    return 0;
}

// The parsed address goes into the query itself, and the result code is that of MAPI_parse().
std::int32_t ModelServiceIMemAPI::MAPI_translateSymbolicNames(TSymbolQuery* query) const
{
    if (query == nullptr)
        return E_POINTER;
    return MAPI_parse(query->address, &query->name);
}

// --- values ---------------------------------------------------------------

TMemLeaf ModelServiceIMemAPI::modelLeaf(std::int16_t block, std::int16_t param, std::int16_t channel) const
{
    // Through the virtual lookup, so a derived memory can redirect.
    return const_cast<ModelServiceIMemAPI*>(this)->leafFromAddress(block, param, channel);
}

namespace {
void setErr(std::int32_t* err, std::int32_t code)
{
    if (err != nullptr)
        *err = code;
}
} // namespace

// When an alternative default is asked for, the ordinary default is still returned, with E_NOTIMPL
// in err. A caller must therefore look at err to tell the two apart.
int ModelServiceIMemAPI::MAPI_getIndParamDefault(std::int16_t block, std::int16_t param, std::int16_t channel,
                                                 bool alternative, std::int32_t* err) const
{
    QMutexLocker lock(&memoryMutex());
    std::int32_t min = 0, max = 0, def = 0;
    if (insideValue(block, param, channel, &min, &max, &def, nullptr)) {
        setErr(err, alternative ? E_NOTIMPL : 0);
        return def;
    }
    const TMemLeaf leaf = modelLeaf(block, param, channel);
    if (leaf.leaf == nullptr || m_assistant == nullptr || m_assistant->isString(leaf)) {
        setErr(err, E_FAIL);
        return 0;
    }
    // No parameter has an alternative default here: the ordinary one.
    setErr(err, alternative ? E_NOTIMPL : 0);
    const int value = m_assistant->getDefault(leaf);
    // The assistant answers with a raw value; for an index address it is turned into its position
    // in the list.
    return isIndexUsed(block, param, channel) ? m_assistant->getIndexFromValue(leaf, value) : value;
}

int ModelServiceIMemAPI::MAPI_getIndParamMin(std::int16_t block, std::int16_t param, std::int16_t channel,
                                             std::int32_t* err) const
{
    QMutexLocker lock(&memoryMutex());
    std::int32_t min = 0;
    if (insideValue(block, param, channel, &min, nullptr, nullptr, nullptr)) {
        setErr(err, 0);
        return min;
    }
    const TMemLeaf leaf = modelLeaf(block, param, channel);
    if (leaf.leaf == nullptr || m_assistant == nullptr || m_assistant->isString(leaf)) {
        setErr(err, E_FAIL);
        return 0;
    }
    setErr(err, 0);
    // Positions start at 0 whatever the smallest raw value is.
    return isIndexUsed(block, param, channel) ? 0 : m_assistant->getMinimum(leaf);
}

int ModelServiceIMemAPI::MAPI_getIndParamMax(std::int16_t block, std::int16_t param, std::int16_t channel,
                                             std::int32_t* err) const
{
    QMutexLocker lock(&memoryMutex());
    std::int32_t max = 0;
    if (insideValue(block, param, channel, nullptr, &max, nullptr, nullptr)) {
        setErr(err, 0);
        return max;
    }
    const TMemLeaf leaf = modelLeaf(block, param, channel);
    if (leaf.leaf == nullptr || m_assistant == nullptr || m_assistant->isString(leaf)) {
        setErr(err, E_FAIL);
        return 0;
    }
    setErr(err, 0);
    // Matches the minimum of 0: a list of 12 choices gives the range 0 to 11.
    return isIndexUsed(block, param, channel) ? m_assistant->getIndexCount(leaf) - 1 : m_assistant->getMaximum(leaf);
}

// A result of 0 can be a real value or a failure, and only err tells which. Text parameters and
// unbound addresses fail.
int ModelServiceIMemAPI::MAPI_getIndParam(std::int16_t block, std::int16_t param, std::int16_t channel, bool,
                                          std::int32_t* err) const
{
    QMutexLocker lock(&memoryMutex());
    std::int32_t cur = 0;
    if (insideValue(block, param, channel, nullptr, nullptr, nullptr, &cur)) {
        setErr(err, 0);
        return cur;
    }
    const TMemLeaf leaf = modelLeaf(block, param, channel);
    if (leaf.leaf == nullptr || m_assistant == nullptr || m_assistant->isString(leaf)) {
        setErr(err, E_FAIL);
        return 0;
    }
    setErr(err, 0);
    const int value = m_assistant->getCurrent(leaf);
    return isIndexUsed(block, param, channel) ? m_assistant->getIndexFromValue(leaf, value) : value;
}

// Expects the caller to hold the mutex. A value equal to the current one after limiting is a
// success without notification.
std::int32_t ModelServiceIMemAPI::writeInside(std::int16_t block, std::int16_t param, std::int16_t channel, int value)
{
    auto it = m_inside.find(pack(block, param, channel));
    if (it == m_inside.end())
        return E_FAIL;
    // std::clamp() requires ordered bounds, so a range with min above max is taken as no limit.
    if (it->min <= it->max)
        value = std::clamp<std::int32_t>(value, it->min, it->max);
    if (it->cur == value)
        return 0;
    // Stored before the notification, so an observer that reads back at once gets the new value.
    it->cur = value;
    updateInside(block, param, channel);
    return 0;
}

// Inside values are tried first and win over a leaf at the same address. The update flags and the
// post action have no effect here.
std::int32_t ModelServiceIMemAPI::MAPI_setIndParam(std::int16_t block, std::int16_t param, std::int16_t channel,
                                                   int value, std::uint32_t, EPostAction)
{
    QMutexLocker lock(&memoryMutex());
    if (m_inside.contains(pack(block, param, channel)))
        return writeInside(block, param, channel, value);
    const TMemLeaf leaf = modelLeaf(block, param, channel);
    if (leaf.leaf == nullptr || m_assistant == nullptr || m_assistant->isString(leaf))
        return E_FAIL;
    if (isIndexUsed(block, param, channel)) {
        const int count = m_assistant->getIndexCount(leaf);
        // The position is limited before it is converted: with 5 choices, 9 becomes 4 and -1
        // becomes 0. The inner max() keeps the upper bound from falling below 0 when the list is
        // empty.
        value = m_assistant->getValueFromIndex(leaf, std::clamp(value, 0, std::max(count - 1, 0)));
    }
    // The model's listener tells the observers (updateLeaf), on this thread.
    return m_assistant->setCurrent(leaf, value, isForceUpdate(block, param, channel)) ? 0 : E_FAIL;
}

// Rounds to the nearest integer, so 2.5 gives 3; the two other arguments play no part.
int ModelServiceIMemAPI::MAPI_getIndFloatParam(int, float number, int)
{
    return qRound(number);
}

// Picks the text source in a fixed order: the bare number for block 0 with parameter 0, then
// inside values, then the model. The pixmap is never touched.
std::int32_t ModelServiceIMemAPI::MAPI_getDisplayStringForValue(std::int16_t channel, int tableId, QString* text,
                                                                QPixmap*, int value, int, std::int16_t block,
                                                                std::int16_t param)
{
    if (text == nullptr)
        return E_POINTER;
    QMutexLocker lock(&memoryMutex());
    text->clear();
    if (block == 0 && param == 0) {
        // A fader formats by its table alone: the number.
        *text = QString::number(value);
        return 0;
    }
    if (m_inside.contains(pack(block, param, channel))) {
        // An inside value without a naming function is shown as its number.
        if (auto name = m_insideNames.value(pack(block, param), nullptr))
            *text = QString::fromLatin1(name(value).c_str());
        else
            *text = QString::number(value);
        return 0;
    }
    const TMemLeaf leaf = modelLeaf(block, param, channel);
    if (leaf.leaf == nullptr || m_assistant == nullptr) {
        // With no leaf to ask, a non-zero table still gets the plain number, but table 0 fails and
        // leaves the text empty.
        if (tableId == 0)
            return E_FAIL;
        *text = QString::number(value);
        return 0;
    }
    // A text parameter shows its stored string; the value passed in is ignored.
    if (m_assistant->isString(leaf)) {
        m_assistant->getString(leaf, *text);
        return 0;
    }
    // The value must be in the form the address uses, a position for index addresses and a raw
    // value otherwise. If the assistant has no name for it, the number is shown.
    const bool named = isIndexUsed(block, param, channel) ? m_assistant->getNameFromIndex(leaf, value, *text)
                                                          : m_assistant->getNameFromValue(leaf, value, *text);
    if (!named)
        *text = QString::number(value);
    return 0;
}

// The value passed by reference is left unchanged, so a caller that gets E_NOTIMPL can go on using
// it.
std::int32_t ModelServiceIMemAPI::MAPI_faderConvertLinearToNonLinear(int&, std::int16_t, std::int16_t, int)
{
    return E_NOTIMPL; // no curve: the fader keeps its linear rule
}

std::int32_t ModelServiceIMemAPI::MAPI_faderConvertNonLinearToLinear(int&, std::int16_t, std::int16_t, int)
{
    return E_NOTIMPL;
}

// Two blocks match when both have the parameter and their table names agree without instance
// digits, as "03kVoiceElementParam8" and "04kVoiceElementParam8" do. An unknown or negative block
// gives false with E_FAIL, which sets it apart from a genuine mismatch.
bool ModelServiceIMemAPI::MAPI_identicalElements(std::int16_t block, std::int16_t param, std::int16_t recordBlock,
                                                 std::int32_t* err) const
{
    QMutexLocker lock(&memoryMutex());
    const bool known = block >= 0 && recordBlock >= 0 && m_registeredParams.contains(pack(block, param)) &&
                       m_registeredParams.contains(pack(recordBlock, param));
    setErr(err, known ? 0 : E_FAIL);
    return known && m_blockTables.value(block) == m_blockTables.value(recordBlock);
}

std::int32_t ModelServiceIMemAPI::MAPI_getIndParamEditState(std::int16_t block, std::int16_t param,
                                                            std::int16_t channel, bool& flag1, bool& editable)
{
    // The first flag reports whether the address is registered; the editable flag is set to true
    // even when the call fails.
    flag1 = isRegistered(block, param, channel);
    editable = true;
    return flag1 ? 0 : E_FAIL;
}

std::int32_t ModelServiceIMemAPI::MAPI_showInformation(TMemProxy* proxy)
{
    // The signal can be emitted only if the attached object is a ModelServiceQObject; the cast
    // gives null for a missing object or another type.
    auto* facade = qobject_cast<ModelServiceQObject*>(MAPI_qself());
    if (facade == nullptr)
        return E_FAIL;
    emit facade->showInformation(proxy);
    return 0;
}

std::int32_t ModelServiceIMemAPI::MAPI_hideInformation(TMemProxy* proxy)
{
    auto* facade = qobject_cast<ModelServiceQObject*>(MAPI_qself());
    if (facade == nullptr)
        return E_FAIL;
    emit facade->hideInformation(proxy);
    return 0;
}

// --- 99-116 ---------------------------------------------------------------

std::int32_t ModelServiceIMemAPI::initialize()
{
    return 0;
}

// Takes the memory out of use while the models are still alive. The lookup tables remain, but
// without an assistant the leaf values fail with E_FAIL, while inside values still answer.
std::int32_t ModelServiceIMemAPI::terminate()
{
    MAPI_closingDown(true);
    QHash<void*, std::function<void()>> listeners;
    ModelServiceAssistant* assistant = nullptr;
    {
        QMutexLocker lock(&memoryMutex());
        // Shared state is emptied under the lock and the callbacks run after it is released, so
        // they run over a private list that no other thread can change. Calls arriving meanwhile
        // already see a null assistant.
        listeners.swap(m_listeners);
        assistant = m_assistant;
        m_assistant = nullptr;
        resetAddressCache();
    }
    // The models still exist: take the listeners off their leaves.
    for (const std::function<void()>& remove : std::as_const(listeners))
        if (remove)
            remove();
    // Deleted only after the removal callbacks have run.
    delete assistant;
    QObject* facade = MAPI_qself();
    // Cleared before the object goes, so MAPI_qself() cannot hand out a pointer to a deleted one.
    setQSelf(nullptr);
    if (facade != nullptr) {
        // A QObject must be destroyed in the thread it lives in; from another thread the deletion
        // is posted to that thread's event loop.
        if (facade->thread() == QThread::currentThread())
            delete facade;
        else
            facade->deleteLater();
    }
    setNormalProxy(nullptr, nullptr, nullptr);
    return 0;
}

std::int32_t ModelServiceIMemAPI::MAPI_hideInformation()
{
    // Passes no proxy, so receivers of the signal must accept null.
    return MAPI_hideInformation(nullptr);
}

std::int32_t ModelServiceIMemAPI::MAPI_setUpdatesEnabled(bool enabled)
{
    return setNotificationsEnabled(enabled);
}

bool ModelServiceIMemAPI::MAPI_isUpdatesEnabled()
{
    return notificationsEnabled();
}

// A registered display name wins and counts as present without looking at the model. Otherwise the
// assistant supplies the name, and an "---" row fills name but still returns E_FAIL, so the text
// alone does not prove that the parameter exists.
std::int32_t ModelServiceIMemAPI::MAPI_getParamName(std::int16_t block, std::int16_t param, std::int16_t channel,
                                                    QString& name, bool* ok) const
{
    QMutexLocker lock(&memoryMutex());
    name = m_paramNames.value(pack(block, param));
    bool present = !name.isEmpty();
    if (name.isEmpty()) {
        const TMemLeaf leaf = modelLeaf(block, param, channel);
        if (leaf.leaf != nullptr && m_assistant != nullptr) {
            m_assistant->getParamName(leaf, name, nullptr);
            // A parameter the current effect type lacks keeps a named row
            // ("---") that has no values at all.
            present = !name.isEmpty() && (m_assistant->isString(leaf) || m_assistant->getIndexCount(leaf) > 0);
        }
    }
    if (ok != nullptr)
        *ok = present;
    return present ? 0 : E_FAIL;
}

std::int32_t ModelServiceIMemAPI::MAPI_getParamPath(std::int16_t block, std::int16_t param, std::int16_t channel,
                                                    QString& path) const
{
    QMutexLocker lock(&memoryMutex());
    path.clear();
    const TMemLeaf leaf = modelLeaf(block, param, channel);
    if (leaf.leaf == nullptr || m_assistant == nullptr)
        return E_FAIL;
    m_assistant->getParamPath(leaf, path);
    return 0;
}

// Also false for an unbound address or when there is no assistant, so false does not prove a
// numeric parameter.
bool ModelServiceIMemAPI::MAPI_isStringParam(std::int16_t block, std::int16_t param, std::int16_t channel) const
{
    QMutexLocker lock(&memoryMutex());
    const TMemLeaf leaf = modelLeaf(block, param, channel);
    return leaf.leaf != nullptr && m_assistant != nullptr && m_assistant->isString(leaf);
}

// The output is cleared first, so an address without a leaf leaves it empty.
std::int32_t ModelServiceIMemAPI::MAPI_getStringParam(std::int16_t block, std::int16_t param, std::int16_t channel,
                                                      QString& out) const
{
    QMutexLocker lock(&memoryMutex());
    out.clear();
    const TMemLeaf leaf = modelLeaf(block, param, channel);
    if (leaf.leaf == nullptr || m_assistant == nullptr || !m_assistant->getString(leaf, out))
        return E_FAIL;
    return 0;
}

std::int32_t ModelServiceIMemAPI::MAPI_setStringParam(std::int16_t block, std::int16_t param, std::int16_t channel,
                                                      const QString& text)
{
    // The instrument holds 7-bit characters only: a text beyond ASCII would
    // be stored one way and sent another, so it is refused whole.
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0x7F; }))
        return E_FAIL;
    QMutexLocker lock(&memoryMutex());
    const TMemLeaf leaf = modelLeaf(block, param, channel);
    if (leaf.leaf == nullptr || m_assistant == nullptr || !m_assistant->setString(leaf, text))
        return E_FAIL;
    return 0;
}

std::int32_t ModelServiceIMemAPI::MAPI_getRawStringForValue(std::int16_t block, std::int16_t param,
                                                            std::int16_t channel, int value, std::string* out) const
{
    if (out == nullptr)
        return E_POINTER;
    QString text;
    // Table 0 makes an address without a leaf fail instead of returning its number, except for
    // inside values and for block 0 with parameter 0. The cast is needed because the display call
    // is not const.
    const std::int32_t result = const_cast<ModelServiceIMemAPI*>(this)->MAPI_getDisplayStringForValue(
        channel, 0, &text, nullptr, value, 0, block, param);
    // Characters outside Latin-1 cannot be kept by this conversion. On failure the text is empty
    // and out is emptied too.
    const QByteArray bytes = text.toLatin1();
    out->assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return result;
}

// Carries a model change to the observers of each address bound to this leaf and index. The mutex
// stays held while they are told, so an observer that waits for another thread using this memory
// would block both.
void ModelServiceIMemAPI::updateLeaf(void* leaf, int index)
{
    QMutexLocker lock(&memoryMutex());
    // Copied first: an observer told may reach the memory again.
    QVarLengthArray<IMemAPI::TSingleBaseAddress, 4> addresses;
    m_addressesByLeaf.forEach(leaf, index, [&](const IMemAPI::TSingleBaseAddress& a) { addresses.append(a); });
    for (const IMemAPI::TSingleBaseAddress& a : addresses)
        notifyObservers(IMemAPI::observerKey(a.block, a.param, a.channel));
}

// An inside value has no leaf to map back from, so its observers are told directly by address.
void ModelServiceIMemAPI::updateInside(std::int16_t block, std::int16_t param, std::int16_t channel)
{
    notifyObservers(IMemAPI::observerKey(block, param, channel));
}

// Notifies for each index bound on the leaf, for changes that concern the leaf as a whole. The
// index list is a local copy, so registrations made by an observer do not disturb the loop.
void ModelServiceIMemAPI::updateTypeLeaf(void* leaf)
{
    QMutexLocker lock(&memoryMutex());
    const QList<int> indexes = m_addressesByLeaf.indexesOf(leaf);
    for (int index : indexes)
        updateLeaf(leaf, index);
}

// Packs a value so that setParamInfo() can write it back: a text goes into extra with value 0, a
// number into value with extra cleared. Here index serves as the channel.
void ModelServiceIMemAPI::getParamInfo(TParamInfo& info)
{
    if (MAPI_isStringParam(info.block, info.parameter, info.index)) {
        QString text;
        MAPI_getStringParam(info.block, info.parameter, info.index, text);
        info.value = 0;
        info.extra = text;
        return;
    }
    info.value = MAPI_getIndParam(info.block, info.parameter, info.index, false, nullptr);
    // An extra left over from an earlier text would make setParamInfo() take the text branch.
    info.extra = QVariant();
}

void ModelServiceIMemAPI::setParamInfo(const TParamInfo& info)
{
    // The type of extra decides, not the address, so an empty string is still written as text.
    if (info.extra.typeId() == QMetaType::QString) {
        MAPI_setStringParam(info.block, info.parameter, info.index, info.extra.toString());
        return;
    }
    MAPI_setIndParam(info.block, info.parameter, info.index, info.value, MAPI_dirtyAllFlags(nullptr), ePostNotify);
}
// Keeps only the last address found, which helps because one value call often asks for the same
// address repeatedly. An unbound address gives a null leaf with index -1.
TMemLeaf ModelServiceIMemAPI::leafFromAddress(std::int16_t block, std::int16_t param, std::int16_t channel)
{
    QMutexLocker lock(&memoryMutex());
    const quint64 address = pack(block, param, channel);
    if (m_cacheValid && m_cacheAddress == address)
        return m_cacheLeaf;
    auto it = m_leafByAddress.constFind(address);
    // A miss is not cached, so an address registered later is found at once. A cached hit stays
    // right as well, because bindAddress() never replaces an existing binding.
    if (it == m_leafByAddress.constEnd())
        return TMemLeaf{nullptr, -1};
    m_cacheValid = true;
    m_cacheAddress = address;
    m_cacheLeaf = *it;
    return *it;
}

// Gives only the first address of a leaf that is bound at several; addressesOf() gives them all.
IMemAPI::TSingleBaseAddress ModelServiceIMemAPI::addressFromLeaf(TMemLeaf leaf) const
{
    QMutexLocker lock(&memoryMutex());
    return m_addressesByLeaf.first(leaf.leaf, static_cast<int>(leaf.index));
}

void ModelServiceIMemAPI::assignServerChannel(int, QObject*, int)
{
}

// Resolves the proxy's symbolic name and makes the first variant its current address. A null proxy
// or an empty name is left alone, so an address set directly stays in place.
void ModelServiceIMemAPI::assignServerInit(TMemProxy* proxy)
{
    if (proxy == nullptr)
        return;
    const QString name = proxy->namedAddress();
    if (name.isEmpty())
        return;
    TCompleteAddress parsed;
    if (MAPI_parse(parsed, &name) == 0 && !parsed.variants.isEmpty()) {
        proxy->setAddressVariants(parsed.variants);
        proxy->setCurrentAddress(parsed.variants.first());
        return;
    }
    // When the name does not resolve, the old variants and address are overwritten, so the proxy
    // does not keep working on the parameter it had before.
    proxy->setAddressVariants({});
    proxy->setCurrentAddress({{-1, -1, -1}, 0, 0});
    proxy->setAddressBound(false);
}

// Drops only the one remembered lookup of leafFromAddress(); the registered addresses stay. The
// old leaf may remain stored, but it is not read again until a new hit sets the flag.
void ModelServiceIMemAPI::resetAddressCache()
{
    QMutexLocker lock(&memoryMutex());
    m_cacheValid = false;
}
