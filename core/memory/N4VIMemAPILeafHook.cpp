// The memory's leaf hooks: the address hook that redirects voice-mode twins,
// the update hook with its type-change announcement, block follow-ups
// (voice-change handshake, solo, category names, arpeggio voice follow)
// and edit flags, the type-leaf refresh, and the type-change watchers.

#include "core/memory/N4VIMemAPI.h"

#include "core/assistants/N4VAssistant.h"
#include "core/memory/ArpeggioVoices.h"
#include "core/memory/FacadeCall.h"
#include "core/memory/InsideValues.h"
#include "core/memory/MemoryHelpers.h"
#include "platform/memapi/TMemProxy.h"

#include <QMutexLocker>

namespace {

using namespace N4VMemory::Inside;

// Model addresses the hook follows.
constexpr std::int16_t kSystemBlock = 1;
constexpr std::int16_t kSystemVoicePartBlock = 4;
constexpr std::int16_t kChangeExecuteParam = 1;
constexpr std::int16_t kChangeTriggerParam = 2;
constexpr std::int16_t kPartSoloBlock = 20;
constexpr std::int16_t kSoloSwitchParam = 2;
constexpr std::int16_t kPartMuteBlock = 21;
constexpr std::int16_t kMultiPartVoiceBlock = 35;
constexpr std::int16_t kMultiPartBlock = 37;
constexpr std::int16_t kArpTypeToVoiceSwitchParam = 20;
constexpr std::int16_t kArpeggioCommonBlock = 41;
constexpr std::int16_t kArpeggioIndexParam = 7;
constexpr std::int16_t kArpeggioPartBlock = 44;
constexpr std::int16_t kArpeggioFlagBlock = 45;
constexpr std::int16_t kReflectParam = 1;
constexpr std::int16_t kVoiceCommonBlock = 48;
constexpr std::int16_t kVoiceTypeParam = 2;
constexpr std::int16_t kVoiceCategoryBlock = 49;
constexpr std::int16_t kVoiceChangeParam = 16;

using N4VMemory::isPart;

// Block 1's parameters whose edits are global settings.
bool isGlobalSystemParam(std::int16_t param)
{
    // Parameter 1 and the closed range 13 to 21 count; 12 and 22 do not. For those two
    // raiseEditFlags raises none of the all, host and global flags, since block 1 also lies
    // outside its range of 19 to 199.
    return param == 1 || (param >= 13 && param <= 21);
}

// Multi-side parameters whose voice-mode twins are global settings.
bool isGlobalInVoiceMode(std::int16_t block, std::int16_t param)
{
    // This set and the one in isVoiceModeVoiceParam do not overlap, and block 43 is split between
    // them: parameters 2 and 3 are global settings, its others belong to the voice. A parameter
    // added to one set must stay out of the other.
    return (block == 25 && param == 30) || (block >= 30 && block <= 34) || block == 38 ||
           (block == 43 && (param == 2 || param == 3));
}

// Blocks of the one voice of voice mode that no part's voice model holds.
bool isVoiceModeVoiceParam(std::int16_t block, std::int16_t param)
{
    switch (block) {
    case 26:
    case 27:
    case 28:
    case 29:
    case 36:
    case 41:
    case 42:
    case 44:
    case 46:
        return true;
    case 43:
        return param != 2 && param != 3;
    default:
        return false;
    }
}

} // namespace

// --- the address and update hooks --------------------------------------------

TMemLeaf N4VIMemAPI::leafFromAddress(std::int16_t block, std::int16_t param, std::int16_t channel)
{
    // The lock covers the base lookup and the twin search together. followChange gets here with
    // the lock already held by updateLeaf, so the mutex has to be recursive.
    QMutexLocker lock(&memoryMutex());
    const TMemLeaf leaf = ModelServiceIMemAPI::leafFromAddress(block, param, channel);
    if (m_voiceMode && leaf.leaf != nullptr) {
        // A twin belongs to the pair of leaf and index, so one index of a leaf may be redirected
        // while its neighbours keep the base's answer. updateLeaf goes the opposite way through
        // multiTwins.
        const auto twin = m_tables.voiceTwins.constFind({leaf.leaf, static_cast<int>(leaf.index)});
        if (twin != m_tables.voiceTwins.cend())
            return {twin->first, twin->second};
    }
    return leaf;
}

// Translates a twin to the side that has the address, then shows or announces the change, runs the
// follow-ups, raises the edit flags and reports to the host. The lock is held for the whole
// sequence, and several of the methods called from here take it again.
void N4VIMemAPI::updateLeaf(void* leaf, int index)
{
    QMutexLocker lock(&memoryMutex());
    const TMemLeaf given{leaf, index};
    TMemLeaf target = given;
    bool twinned = false;
    if (m_voiceMode) {
        const auto side = m_tables.multiTwins.constFind(leaf);
        if (side != m_tables.multiTwins.cend()) {
            const auto twin = side->constFind(index);
            if (twin != side->cend()) {
                target = {twin->first, twin->second};
                twinned = true;
            }
        }
    }
    // The address is asked for the target, after the twin lookup. A negative block means the leaf
    // has no address, and the change then ends here without an update, a follow-up or a flag.
    const IMemAPI::TSingleBaseAddress address = addressFromLeaf(target);
    if (address.block < 0)
        return;

    const auto typeLeaf = m_tables.typeLeaves.constFind(target.leaf);
    // typeLeaves gives the one index of a leaf that holds its type. If it names index 0, a change
    // at index 3 of the same leaf is an ordinary update, and so is index 0 while detection is off.
    if (m_typeChangeDetection && typeLeaf != m_tables.typeLeaves.cend() && *typeLeaf == target.index) {
        // The pages showing the effect rebuild for the new type; the value
        // itself is shown once they have.
        announceTypeChange(address);
    } else {
        ModelServiceIMemAPI::updateLeaf(target.leaf, target.index);
        if (twinned)
            ModelServiceIMemAPI::updateLeaf(leaf, index);
    }

    // The follow-ups run for announced type changes too. They come before the edit flags because
    // they may mark a voice change pending, which raiseEditFlags then already takes into account
    // for this same change.
    followChange(target, address);
    raiseEditFlags(given, address, twinned);
    reportHostParameterChange(address.block, address.param, address.channel);
}

// Shows the type value that updateLeaf held back when it announced the change. The index comes
// from typeLeaves, so a leaf without a type entry is ignored. Follow-ups and edit flags are not
// repeated here, as updateLeaf has run them at the change itself.
void N4VIMemAPI::updateTypeLeaf(void* leaf)
{
    QMutexLocker lock(&memoryMutex());
    const auto typeLeaf = m_tables.typeLeaves.constFind(leaf);
    if (typeLeaf == m_tables.typeLeaves.cend())
        return;
    const int index = *typeLeaf;
    if (m_voiceMode) {
        const auto side = m_tables.multiTwins.constFind(leaf);
        if (side != m_tables.multiTwins.cend()) {
            const auto twin = side->constFind(index);
            if (twin != side->cend()) {
                ModelServiceIMemAPI::updateLeaf(twin->first, twin->second);
                // The base tells only addresses the leaf has.
                ModelServiceIMemAPI::updateLeaf(leaf, index);
                return;
            }
        }
    }
    ModelServiceIMemAPI::updateLeaf(leaf, index);
}

// --- type-change watchers -------------------------------------------------------

std::int32_t N4VIMemAPI::addTypeChangeWatcher(quint64 proxyKey, QObject* receiver, const char* slot)
{
    // Without a facade there is no signal for announceTypeChange to connect the slot to, so the
    // watcher is refused.
    if (MAPI_qself() == nullptr)
        return E_FAIL;
    if (receiver == nullptr || slot == nullptr)
        return E_FAIL;
    QMutexLocker lock(&memoryMutex());
    // The slot text is copied, so the caller's string may go away afterwards. A repeated
    // registration is kept as a second entry and gets a second connection at each announcement.
    m_tables.typeChangeWatchers[proxyKey].append({receiver, QByteArray(slot)});
    return 0;
}

// Takes off the whole list of the key, not a single receiver. A key without a list gives E_FAIL,
// so a second removal in a row reports failure.
std::int32_t N4VIMemAPI::removeTypeChangeWatchers(quint64 proxyKey)
{
    QMutexLocker lock(&memoryMutex());
    return m_tables.typeChangeWatchers.remove(proxyKey) ? 0 : E_FAIL;
}

// Connects the watchers of a matching proxy to the facade's signal just for one call, so that
// pages bound to other addresses do not hear it. It takes no lock itself and walks the watcher
// table under the one updateLeaf holds.
void N4VIMemAPI::announceTypeChange(const IMemAPI::TSingleBaseAddress& address)
{
    QObject* facade = MAPI_qself();
    if (facade == nullptr)
        return;
    for (auto it = m_tables.typeChangeWatchers.cbegin(); it != m_tables.typeChangeWatchers.cend(); ++it) {
        QList<const N4VMemory::TypeChangeWatcher*> live;
        for (const N4VMemory::TypeChangeWatcher& watcher : it.value())
            if (!watcher.receiver.isNull())
                live.append(&watcher);
        // The key is the watching page's binding proxy. A page that is gone
        // may have taken its proxy along without taking its watchers off:
        // the proxy is looked at only while a receiver of the list lives.
        if (live.isEmpty())
            continue;
        const auto* proxy = reinterpret_cast<const TMemProxy*>(static_cast<quintptr>(it.key()));
        // Block, channel and parameter must all match. A proxy bound to the same parameter on
        // channel 2 is passed over when channel 0 changes.
        if (proxy == nullptr || !proxy->isAddressBound() || proxy->block != address.block ||
            proxy->channel != address.channel || proxy->param != address.param)
            continue;
        QList<QMetaObject::Connection> connections;
        for (const N4VMemory::TypeChangeWatcher* watcher : std::as_const(live))
            connections.append(QObject::connect(facade, "2beforeTypeChange()", watcher->receiver.data(),
                                                watcher->slot.constData(), Qt::AutoConnection));
        N4VMemory::callFacade(facade, "beforeTypeChange");
        // The connections must be gone before the loop reaches the next matching proxy, or these
        // receivers would be called again for it.
        for (const QMetaObject::Connection& connection : std::as_const(connections))
            QObject::disconnect(connection);
    }
}

// --- block follow-ups --------------------------------------------------------------

void N4VIMemAPI::followChange(TMemLeaf target, const IMemAPI::TSingleBaseAddress& address)
{
    const std::int16_t part = address.channel;
    const std::uint32_t dirty = MAPI_dirtyAllFlags(nullptr);
    switch (address.block) {
    case kSystemVoicePartBlock:
        if (!isPart(part))
            return;
        // The two parameters form a handshake: the trigger sets the change state to 1 and marks
        // the part pending, the execution sets it back to 0 and confirms. The voice edit flag is
        // cleared with it, and the facade hears of the new voice last, when this bookkeeping is
        // done.
        if (address.param == kChangeExecuteParam) {
            // The instrument carried the part's voice change out.
            capturePartCompareBaseline(part);
            MAPI_setIndParam(kEditFlagBlock, kEditFlagVoice, part, 0, dirty, IMemAPI::ePostNotify);
            MAPI_setIndParam(kEditorStateBlock, kVoiceChangeParam, part, 0, dirty, IMemAPI::ePostNotify);
            confirmVoiceChange(part);
            N4VMemory::callFacade(MAPI_qself(), "voiceChanged", Q_ARG(int, part));
        } else if (address.param == kChangeTriggerParam) {
            MAPI_setIndParam(kEditorStateBlock, kVoiceChangeParam, part, 1, dirty, IMemAPI::ePostNotify);
            markVoiceChangePending(part);
        }
        return;
    case kPartMuteBlock:
        if (address.param == 1) {
            // While m_bulkIdle is false a changed mute leaves the solo switch as it is.
            if (m_bulkIdle.load())
                MAPI_setIndParam(kPartSoloBlock, kSoloSwitchParam, 0, 0, dirty, IMemAPI::ePostNotify);
        } else if (address.param == 2) {
            updateInside(kEditorStateBlock, kVoiceChangeParam, part);
        }
        return;
    case kVoiceCommonBlock:
        if (address.param == kVoiceTypeParam)
            updateInside(kEditorStateBlock, kVoiceChangeParam, part);
        return;
    case kVoiceCategoryBlock:
        if (address.param == 1) {
            // The sub-category's value names follow the main category.
            const TMemLeaf sub = leafFromAddress(kVoiceCategoryBlock, 2, part);
            // The base is called directly, so refreshing the names starts no follow-up and raises
            // no edit flag: the sub-category's value has not changed.
            if (sub.leaf != nullptr)
                ModelServiceIMemAPI::updateLeaf(sub.leaf, sub.index);
        }
        return;
    case kArpeggioCommonBlock:
        if (address.param == kArpeggioIndexParam && m_arpeggioFollow)
            followArpeggioIndex(target);
        return;
    case kArpeggioPartBlock:
        if (m_arpeggioFollow)
            followArpeggioType(target, address.param, part);
        return;
    default:
        return;
    }
}

// The index is common to the parts, so one change can give several parts a new voice. Parts whose
// arpeggio-to-voice switch is 0 are skipped, and a reflect flag other than 0 stops the whole
// follow.
void N4VIMemAPI::followArpeggioIndex(TMemLeaf changed)
{
    N4VAssistant* bridge = N4VMemory::editorBridge(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr || currentValueOf(kArpeggioFlagBlock, kReflectParam, 0) != 0)
        return;
    const bool raised = raiseVoiceFollowGuard();
    const int index = bridge->getCurrent(changed);
    for (int part = 0; part < N4VMemory::kParts; ++part) {
        const auto p = static_cast<std::int16_t>(part);
        if (currentValueOf(kMultiPartBlock, kArpTypeToVoiceSwitchParam, p) == 0)
            continue;
        // The index counts from 0 and the type parameters from 1: index 2 reads parameter 3.
        // followArpeggioType relies on the same offset in the other direction.
        const int type = currentValueOf(kArpeggioPartBlock, static_cast<std::int16_t>(index + 1), p);
        restartVoiceChangeClock(part);
        applyArpeggioVoice(type, part);
    }
    lowerVoiceFollowGuard(raised);
}

// Handles a new type for one part. With the current index at 2 only parameter 3 passes the
// comparison with param - 1; a change of parameter 1 is stored but leaves the voice alone.
void N4VIMemAPI::followArpeggioType(TMemLeaf changed, std::int16_t param, std::int16_t part)
{
    N4VAssistant* bridge = N4VMemory::editorBridge(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr || !isPart(part))
        return;
    // Only a change of the sub-function in use changes the part's voice.
    if (currentValueOf(kArpeggioFlagBlock, kReflectParam, 0) != 0 ||
        currentValueOf(kMultiPartBlock, kArpTypeToVoiceSwitchParam, part) == 0 ||
        currentValueOf(kArpeggioCommonBlock, kArpeggioIndexParam, 0) != param - 1)
        return;
    const int type = bridge->getCurrent(changed);
    // The clock restarts before the range check, so a type outside 1 to kArpeggioTypes restarts it
    // as well, though no voice follows.
    restartVoiceChangeClock(part);
    if (type < 1 || type > N4VMemory::kArpeggioTypes)
        return;
    const bool raised = raiseVoiceFollowGuard();
    applyArpeggioVoice(type, part);
    lowerVoiceFollowGuard(raised);
}

// Writes the two bank values first and sends the program change last, the order MIDI expects,
// where a bank select takes effect with the next program change. A type without a voice writes
// nothing.
void N4VIMemAPI::applyArpeggioVoice(int type, int part)
{
    const N4VMemory::ArpeggioVoice* voice = N4VMemory::arpeggioVoiceOf(type);
    N4VAssistant* bridge = N4VMemory::editorBridge(ModelServiceIMemAPI::assistant());
    if (voice == nullptr || bridge == nullptr)
        return;
    const std::uint32_t dirty = MAPI_dirtyAllFlags(nullptr);
    const auto p = static_cast<std::int16_t>(part);
    MAPI_setIndParam(kMultiPartVoiceBlock, 1, p, voice->msb, dirty, IMemAPI::ePostNotify);
    MAPI_setIndParam(kMultiPartVoiceBlock, 2, p, voice->lsb, dirty, IMemAPI::ePostNotify);
    // The table counts programs from 1 and the program change from 0, so program 1 is sent as 0.
    bridge->receiveProgramChange(part, voice->program - 1);
}

// Returns true only to the call that raised the guard. A nested call gets false, and passing that
// to lowerVoiceFollowGuard leaves the guard up for the outer one.
bool N4VIMemAPI::raiseVoiceFollowGuard()
{
    QMutexLocker lock(&memoryMutex());
    if (m_voiceFollowGuard)
        return false;
    m_voiceFollowGuard = true;
    return true;
}

void N4VIMemAPI::lowerVoiceFollowGuard(bool raised)
{
    if (!raised)
        return;
    QMutexLocker lock(&memoryMutex());
    m_voiceFollowGuard = false;
}

// --- edit flags ----------------------------------------------------------------------

int N4VIMemAPI::voiceOwnerOf(N4VAssistant* bridge, void* leaf)
{
    QMutexLocker lock(&memoryMutex());
    // An owner that is no part is remembered like the others, so such a leaf is searched for only
    // once.
    const auto known = m_tables.voiceOwners.constFind(leaf);
    if (known != m_tables.voiceOwners.cend())
        return known.value();
    const int owner = bridge->partOfVoiceModel(leaf);
    // An answer found without a model is not kept: it would stick to the leaf after the model has
    // arrived.
    if (leaf != nullptr && bridge->model() != nullptr)
        m_tables.voiceOwners.insert(leaf, owner);
    return owner;
}

// Decides twice, independently: the block picks the all, host, multi and global flags, the owner
// of the leaf picks the voice flag. An edit in block 30 raises all and multi in multi mode, but
// all and global when twinned in voice mode, with the host flag added if hostEdit holds.
void N4VIMemAPI::raiseEditFlags(TMemLeaf given, const IMemAPI::TSingleBaseAddress& address, bool twinned)
{
    N4VAssistant* bridge = N4VMemory::editorBridge(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr)
        return;
    const std::uint32_t dirty = MAPI_dirtyAllFlags(nullptr);
    auto raise = [&](std::int16_t flag, std::int16_t channel) {
        MAPI_setIndParam(kEditFlagBlock, flag, channel, 1, dirty, IMemAPI::ePostNotify);
    };
    // A state restore, a mode switch or a re-initialisation is no edit the
    // host should save.
    const bool hostEdit = !m_restoringState && !m_switchingMode && !m_reinitializing;
    const std::int16_t block = address.block;
    const std::int16_t param = address.param;
    if (block == kSystemBlock && isGlobalSystemParam(param)) {
        raise(kEditFlagAll, 0);
        if (hostEdit)
            raise(kEditFlagVst, 0);
        raise(kEditFlagGlobal, 0);
    } else if (block >= 19 && block <= 199) {
        raise(kEditFlagAll, 0);
        if (hostEdit)
            raise(kEditFlagVst, 0);
        // Blocks from 19 to 199 outside 25 to 46, such as the voice common block 48, raise neither
        // the multi nor the global flag.
        if (block >= 25 && block <= 46) {
            if (!m_voiceMode)
                raise(kEditFlagMulti, 0);
            else if (twinned && isGlobalInVoiceMode(block, param))
                raise(kEditFlagGlobal, 0);
        }
    }

    // The owner is looked up by the leaf as given. The twin's leaf lies on the other side and
    // could name a different owner.
    const int owner = voiceOwnerOf(bridge, given.leaf);
    if (isPart(owner)) {
        // Values that arrive while the part's voice change is pending do not mark its voice as
        // edited.
        if (!isVoiceChangePending(owner))
            raise(kEditFlagVoice, static_cast<std::int16_t>(owner));
    } else if (m_voiceMode && isVoiceModeVoiceParam(block, param) && !isVoiceChangePending(0)) {
        raise(kEditFlagVoice, 0);
    }
}
