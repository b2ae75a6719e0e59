// The part tree's page copy and paste: the values of the bound widgets of
// one page, or of all part-common or all element pages, go to the system
// clipboard under the pages' own named addresses and come back onto the
// pages of whatever part and element the tree shows.

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/tree/PagePayload.h"
#include "addons/maineditor/tree/TreePart.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/IMemAPI.h"
#include "platform/memapi/TMemProxy.h"
#include "platform/utilities/Dialogs.h"
#include "widgets/CGraphEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <algorithm>

namespace {

// The host kind decides only the parent of the message in warnNoPage; copying and pasting
// themselves don't depend on it.
constexpr int kStandAloneHost = 1;
constexpr std::int16_t kVoiceCommonBlock = 48;
constexpr std::int16_t kVoiceTypeParam = 2;

// Indexed by m_partCommonPage. The same index is added to PageKind::PartCommonGeneral in
// concernedPages and picks the tree entry in markCopiedItem, so the three orders have to stay in
// step. Index 3, for example, gives the lfo type here and selectPartCommonLFO there.
const char* const kPartCommonTypes[] = {
    "application/x-corvel-vst_tirn6_tirn8-part-common-general",
    "application/x-corvel-vst_tirn6_tirn8-part-common-arpeggiator",
    "application/x-corvel-vst_tirn6_tirn8-part-common-controlset",
    "application/x-corvel-vst_tirn6_tirn8-part-common-lfo",
    "application/x-corvel-vst_tirn6_tirn8-part-common-effect",
};
// A set of pages has a type of its own, apart from those of its single pages. payloadOf looks for
// exactly one format, so a payload copied from one page is not found when the target is the whole
// set, and the reverse.
constexpr const char* kAllPartCommonType = "application/x-corvel-vst_tirn6_tirn8-part-common";
constexpr const char* kAllElementType = "application/x-corvel-vst_tirn6_tirn8-part-element";
constexpr const char* kElementAllType = "application/x-corvel-vst_tirn6_tirn8-part-element-all";
constexpr const char* kOscillatorPitchType = "application/x-corvel-vst_tirn6_tirn8-part-element-oscillator-pitch";
constexpr const char* kFilterTypeFEGType = "application/x-corvel-vst_tirn6_tirn8-part-element-filter-type-feg";
constexpr const char* kFilterScaleType = "application/x-corvel-vst_tirn6_tirn8-part-element-filter-scale";
constexpr const char* kAmplitudeLevelType = "application/x-corvel-vst_tirn6_tirn8-part-element-amplitude-level-pan-aeg";
constexpr const char* kAmplitudeScaleType = "application/x-corvel-vst_tirn6_tirn8-part-element-amplitude-scale";
constexpr const char* kLFOEQType = "application/x-corvel-vst_tirn6_tirn8-part-element-lfo-eq";

// The single page of copy target 3, by the recorded group and sub-page.
std::optional<PageKind> elementPageKind(int group, int filterPage, int amplitudePage)
{
    // Only groups 1 and 2 look at a sub-page, and each looks at its own. Group 2 with filterPage 1
    // and amplitudePage 0 gives ElementAmplitudeLevelPanAEG: the filter page plays no part. An
    // empty result means there is no page to copy, and copyMimeType turns it into a null type.
    switch (group) {
    case 0:
        return PageKind::ElementOscillatorPitch;
    case 1:
        if (filterPage == 0 || filterPage == 1)
            return filterPage == 0 ? PageKind::ElementFilterTypeFEG : PageKind::ElementFilterScale;
        return std::nullopt;
    case 2:
        if (amplitudePage == 0 || amplitudePage == 1)
            return amplitudePage == 0 ? PageKind::ElementAmplitudeLevelPanAEG : PageKind::ElementAmplitudeScale;
        return std::nullopt;
    case 3:
        return PageKind::ElementLFOEQ;
    default:
        return std::nullopt;
    }
}

// Has a type for every kind elementPageKind can return. A kind added there but not here would come
// out as null, and copy and paste would then do nothing for it.
const char* elementPageType(PageKind kind)
{
    switch (kind) {
    case PageKind::ElementOscillatorPitch:
        return kOscillatorPitchType;
    case PageKind::ElementFilterTypeFEG:
        return kFilterTypeFEGType;
    case PageKind::ElementFilterScale:
        return kFilterScaleType;
    case PageKind::ElementAmplitudeLevelPanAEG:
        return kAmplitudeLevelType;
    case PageKind::ElementAmplitudeScale:
        return kAmplitudeScaleType;
    case PageKind::ElementLFOEQ:
        return kLFOEQType;
    default:
        return nullptr;
    }
}

// A range test on the enumerators, so it depends on their order in PageKind. A kind placed between
// these two is bound through bindElementPage by onBoundPage.
bool bindsElement(PageKind kind)
{
    return kind >= PageKind::ElementOscillatorPitch && kind <= PageKind::ElementLFOEQ;
}

// A widget's binding when it is registered with a memory that is ready.
TMemProxy* readyProxy(QObject* object)
{
    // TMemProxy is reached by a cast at run time, so the tree walks can hand over every child
    // object, and those without a binding simply give null.
    auto* proxy = dynamic_cast<TMemProxy*>(object);
    if (proxy == nullptr || !proxy->isAddressBound() || !proxy->memAPIReady())
        return nullptr;
    return proxy;
}

} // namespace

// The gate for both commands: null means the current target can't be copied or pasted. The index
// check and the empty optional are handled here, and concernedPages and markCopiedItem rely on
// that instead of checking again.
const char* TreePart::copyMimeType() const
{
    switch (m_copyTarget) {
    case CopyPartCommon:
        return kAllPartCommonType;
    case CopyPartCommonPage:
        return m_partCommonPage >= 0 && m_partCommonPage < 5 ? kPartCommonTypes[m_partCommonPage] : nullptr;
    case CopyElement:
        return kAllElementType;
    case CopyElementPage:
        if (const auto kind = elementPageKind(m_elementGroup, m_filterPage, m_amplitudePage))
            return elementPageType(*kind);
        return nullptr;
    case CopyAll:
        // The all-elements page is refused for a drum voice, which also empties concernedPages for
        // that target.
        return m_drumVoice ? nullptr : kElementAllType;
    default:
        return nullptr;
    }
}

QList<PageKind> TreePart::concernedPages() const
{
    using K = PageKind;
    // Past this point m_partCommonPage is within 0 to 4 and elementPageKind has a value for the
    // targets that use them, so the cast and the dereference below need no checks of their own.
    if (copyMimeType() == nullptr)
        return {};
    switch (m_copyTarget) {
    case CopyPartCommon:
        // The order counts when two pages bind the same address: collectValues keeps the first
        // value it meets, so the page listed earlier supplies it.
        return {K::PartCommonEffect, K::PartCommonLFO, K::PartCommonControlSet, K::PartCommonArpeggiator,
                K::PartCommonGeneral};
    case CopyPartCommonPage:
        return {static_cast<K>(static_cast<int>(K::PartCommonGeneral) + m_partCommonPage)};
    case CopyElement:
        return {K::ElementLFOEQ,       K::ElementAmplitudeScale, K::ElementAmplitudeLevelPanAEG,
                K::ElementFilterScale, K::ElementFilterTypeFEG,  K::ElementOscillatorPitch};
    case CopyElementPage:
        return {*elementPageKind(m_elementGroup, m_filterPage, m_amplitudePage)};
    case CopyAll:
        return {K::ElementAll};
    default:
        return {};
    }
}

// Call it only once concernedPages has returned something, as copyPage and pastePage do. It
// indexes the entries array and dereferences the optional unchecked.
void TreePart::markCopiedItem()
{
    const QRect indented(8, 0, 124, 16);
    const QRect flush(0, 0, 124, 16);
    switch (m_copyTarget) {
    case CopyPartCommon:
        showItemMark(m_drumVoice ? selectDrumPartCommon : selectNormalPartCommon);
        break;
    case CopyPartCommonPage: {
        CRadioButton* const entries[] = {selectPartCommonGeneral, selectPartCommonArpeggiator,
                                         selectPartCommonControlSet, selectPartCommonLFO, selectPartCommonEffect};
        showItemMark(entries[m_partCommonPage], indented);
        break;
    }
    case CopyElement: {
        QWidget* entry = nullptr;
        currentElement(&entry);
        // currentElement can leave the entry null, in which case the general element entry gets
        // the mark. The cast gives both branches of the conditional one pointer type.
        showItemMark(entry != nullptr ? entry : static_cast<QWidget*>(selectNormalElement));
        break;
    }
    case CopyElementPage:
        switch (*elementPageKind(m_elementGroup, m_filterPage, m_amplitudePage)) {
        case PageKind::ElementOscillatorPitch:
            showItemMark(selectElementOscillatorPitch, indented);
            break;
        case PageKind::ElementFilterTypeFEG:
            showItemMark(selectElementFilterTypeFEG, flush);
            break;
        case PageKind::ElementFilterScale:
            showItemMark(selectElementFilterScale, flush);
            break;
        case PageKind::ElementAmplitudeLevelPanAEG:
            showItemMark(selectElementAmplitudeLevelPanAEG, flush);
            break;
        case PageKind::ElementAmplitudeScale:
            showItemMark(selectElementAmplitudeScale, flush);
            break;
        default:
            // ElementLFOEQ is the only kind elementPageKind can still return here.
            showItemMark(selectElementLFOEQ, indented);
            break;
        }
        break;
    case CopyAll:
        showItemMark(selectNormalElementAll);
        break;
    default:
        break;
    }
}

void TreePart::warnNoPage()
{
    // The top-level window becomes the message's parent only under the stand-alone host. Its title
    // is used under any host, and without a window the title is empty.
    QWidget* top = m_window != nullptr ? m_window->window() : nullptr;
    const bool standAlone = m_memory != nullptr && m_window != nullptr && m_window->memAPI() != nullptr &&
                            m_window->memAPI()->hostKind() == kStandAloneHost;
    NS_Utilities::warningMessage(standAlone ? top : nullptr, top != nullptr ? top->windowTitle() : QString(),
                                 QCoreApplication::translate("mainEditorAddOn",
                                                             "No more editor windows can be opened at this time.\n"
                                                             "Please try closing other windows, and try again."));
}

// --- values -----------------------------------------------------------------------------

void TreePart::collectValues(QObject* object, ValueTable& table, const QList<QString>& exclusions)
{
    // Walks the object tree depth first, a parent before its children. Returning at a graph editor
    // also leaves out everything below it, not just the editor itself.
    if (object == nullptr || m_memory == nullptr)
        return;
    // A graph editor's points belong to it alone.
    if (qobject_cast<CGraphEdit*>(object) != nullptr)
        return;
    if (TMemProxy* proxy = readyProxy(object)) {
        // An address is taken only if it has at least three characters, starts with F, isn't
        // excluded and isn't in the table yet. Several widgets bound to one parameter thus give
        // one entry, that of the first widget visited.
        const QString address = proxy->namedAddress();
        if (address.size() > 2 && address.startsWith(QLatin1Char('F')) && !exclusions.contains(address) &&
            !table.contains(address)) {
            auto* core = dynamic_cast<N4VIMemAPI*>(m_memory);
            // Text and numbers go into the same table, and applyValues later chooses its setter by
            // the type held in the variant. A string that can't be read is left out, so a later
            // paste doesn't overwrite its target with an empty text.
            if (core != nullptr && core->MAPI_isStringParam(proxy->block, proxy->param, proxy->channel)) {
                QString text;
                if (core->MAPI_getStringParam(proxy->block, proxy->param, proxy->channel, text) == 0)
                    table.insert(address, QVariant(text));
            } else {
                table.insert(address,
                             QVariant(m_memory->MAPI_getIndParam(proxy->block, proxy->param, proxy->channel, false)));
            }
        }
    }
    const QObjectList children = object->children();
    for (QObject* child : children)
        collectValues(child, table, exclusions);
}

// The table supplies values by address, while block, parameter and channel come from the widget's
// current binding. That is how values copied from one part or element land on another, and why the
// page must be bound before this runs.
void TreePart::applyValues(QObject* object, const ValueTable& table, const QList<QString>& exclusions)
{
    if (object == nullptr || m_memory == nullptr)
        return;
    if (TMemProxy* proxy = readyProxy(object)) {
        const QString address = proxy->namedAddress();
        const auto found = table.constFind(address);
        if (found != table.cend() && !exclusions.contains(address)) {
            // Values of any other type are passed over and not counted.
            const int type = found->typeId();
            if (type == QMetaType::Int) {
                // The payload may come from any program: keep to the range.
                std::int32_t lowErr = 0;
                std::int32_t highErr = 0;
                const int low = m_memory->MAPI_getIndParamMin(proxy->block, proxy->param, proxy->channel, &lowErr);
                const int high = m_memory->MAPI_getIndParamMax(proxy->block, proxy->param, proxy->channel, &highErr);
                int value = found->toInt();
                // Clamping needs both limits read without error and in order, because std::clamp
                // is undefined when low is above high. With limits 0 and 127, a pasted 200 is
                // written as 127.
                if (lowErr == 0 && highErr == 0 && low <= high)
                    value = std::clamp(value, low, high);
                m_memory->MAPI_setIndParam(proxy->block, proxy->param, proxy->channel, value,
                                           m_memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
                // Counts writes, not changes: a value equal to the current one counts too, and so
                // does each further widget with the same address. pastePage resets the counter and
                // reads it to tell whether the paste did anything.
                ++m_valuesWritten;
            } else if (type == QMetaType::QString) {
                if (auto* core = dynamic_cast<N4VIMemAPI*>(m_memory)) {
                    core->MAPI_setStringParam(proxy->block, proxy->param, proxy->channel, found->toString());
                    ++m_valuesWritten;
                }
            }
        }
    }
    const QObjectList children = object->children();
    for (QObject* child : children)
        applyValues(child, table, exclusions);
}

// The result has no parent and belongs to the caller, which copyPage settles by passing it to the
// clipboard. Null comes back for a null type or when serializing gives no bytes.
QMimeData* TreePart::makePageMimeData(const ValueTable& table, const char* type)
{
    if (type == nullptr)
        return nullptr;
    PagePayload payload;
    payload.values = table;
    payload.voiceMode = m_window != nullptr && m_window->isVoiceMode();
    payload.voiceType = m_memory != nullptr ? m_memory->MAPI_getIndParam(kVoiceCommonBlock, kVoiceTypeParam,
                                                                         static_cast<std::int16_t>(m_part))
                                            : 0;
    const QByteArray bytes = payload.serialize();
    if (bytes.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(type), bytes);
    return data;
}

// The pointer returned belongs to m_payloadCache and is good only until a later call replaces that
// entry. Callers that need the values for longer must copy them, as readPageMimeData does.
const PagePayload* TreePart::payloadOf(const QMimeData* data, const char* type)
{
    if (data == nullptr || type == nullptr)
        return nullptr;
    // Connected on first use and only once; a second connection would merely count each change
    // twice. It happens before the first entry is cached, so no change after that entry goes
    // uncounted.
    if (!m_watchingClipboard) {
        connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { ++m_clipboardChanges; });
        m_watchingClipboard = true;
    }
    const QString format = QString::fromLatin1(type);
    // Only the clipboard says when its data changed; other data is parsed
    // every time.
    const bool clipboard = data == QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // The pointer alone is not enough, since new clipboard data can sit at the address of the old.
    // An entry stored at change count 4 no longer matches once the count is 5, and the data is
    // parsed again.
    if (clipboard && m_payloadCache.data == data && m_payloadCache.clipboardChange == m_clipboardChanges &&
        m_payloadCache.type == format)
        return m_payloadCache.payload.get();
    std::shared_ptr<PagePayload> parsed;
    if (data->hasFormat(format)) {
        const QByteArray bytes = data->data(format);
        // The size is checked before parsing; a payload of exactly kMaxPayloadBytes is still
        // accepted.
        if (bytes.size() <= kMaxPayloadBytes) {
            ++m_payloadParses;
            if (std::optional<PagePayload> payload = PagePayload::parse(bytes))
                parsed = std::make_shared<PagePayload>(std::move(*payload));
        }
    }
    // A failed parse is stored as well, so unusable clipboard data isn't parsed again until it
    // changes. For other data the stored pointer is null and can never match, as data was checked
    // above, but the entry still keeps the returned payload alive.
    m_payloadCache = PayloadCache{clipboard ? data : nullptr, m_clipboardChanges, format, parsed};
    return parsed.get();
}

TreePart::ValueTable TreePart::readPageMimeData(const QMimeData* data, const char* type, bool& differ)
{
    // Set before any return, so the caller has a defined value even when nothing could be read. An
    // empty table stands both for no usable payload and for a payload without values.
    differ = false;
    const PagePayload* payload = payloadOf(data, type);
    if (payload == nullptr)
        return {};
    differ = payload->voiceMode != (m_window != nullptr && m_window->isVoiceMode());
    return payload->values;
}

bool TreePart::payloadFitsVoice(const QMimeData* data, const char* type)
{
    const PagePayload* payload = payloadOf(data, type);
    return payload != nullptr && payload->drumVoice() == m_drumVoice;
}

// One shared address is enough for a fit. The page on show is asked first, then the addresses
// remembered for the kind, and only then is a page built just to be looked at.
bool TreePart::fitsPage(PageKind kind, const ValueTable& table)
{
    const auto addressesBelow = [](QObject* root) {
        QSet<QString> addresses;
        // findChildren goes through all levels below the root but does not include the root
        // itself.
        const QList<QObject*> objects = root->findChildren<QObject*>();
        for (QObject* object : objects)
            if (auto* proxy = dynamic_cast<TMemProxy*>(object); proxy != nullptr && !proxy->namedAddress().isEmpty())
                addresses.insert(proxy->namedAddress());
        return addresses;
    };
    QSet<QString> addresses;
    if (CEditor* shown = page(kind)) {
        addresses = addressesBelow(shown);
    } else if (const auto known = m_pageAddresses.constFind(static_cast<int>(kind)); known != m_pageAddresses.cend()) {
        addresses = *known;
    } else {
        // Without a page to look at the paste decides (and warns).
        if (m_window == nullptr || !m_window->hasGuiResources())
            return true;
        CEditor* temporary = makePage(kind, m_window);
        if (temporary == nullptr)
            return true;
        addresses = addressesBelow(temporary);
        // The addresses are plain strings, so they outlive the page. Keeping them per kind spares
        // building another page at the next check; a kind whose page could not be made is not
        // remembered and is tried again.
        delete temporary;
        m_pageAddresses.insert(static_cast<int>(kind), addresses);
    }
    for (auto it = table.keyBegin(); it != table.keyEnd(); ++it)
        if (addresses.contains(*it))
            return true;
    return false;
}

bool TreePart::canPaste()
{
    const char* type = copyMimeType();
    if (type == nullptr)
        return false;
    const PagePayload* payload = payloadOf(QApplication::clipboard()->mimeData(QClipboard::Clipboard), type);
    // A payload from a drum voice is not offered to a normal one, nor the other way round,
    // whatever addresses they share.
    if (payload == nullptr || payload->drumVoice() != m_drumVoice)
        return false;
    const QList<PageKind> kinds = concernedPages();
    // With several pages concerned, one that fits will do; pages without a matching address are
    // left unchanged by the paste.
    return std::any_of(kinds.cbegin(), kinds.cend(), [&](PageKind kind) { return fitsPage(kind, payload->values); });
}

// --- one page kind ---------------------------------------------------------------------------

template <class Work> bool TreePart::onBoundPage(PageKind kind, CEditor* page, Work work)
{
    // Binding comes before the work on a shown page too, because readyProxy skips unbound widgets
    // and the binding decides which part or element is read or written.
    const auto bind = [&](CEditor* target) {
        if (bindsElement(kind))
            bindElementPage(target, true);
        else
            bindPartPage(target, true);
    };
    if (page != nullptr) {
        bind(page);
        work(page);
        return true;
    }
    // False means that no page was to be had and the work never ran. It says nothing about whether
    // the work found or wrote any value.
    if (m_window == nullptr || !m_window->hasGuiResources())
        return false;
    CEditor* temporary = makePage(kind, m_window);
    if (temporary == nullptr)
        return false;
    // The order matters: memory first, then the binding, then the work, and deletion last, as the
    // work goes through the page's own widgets. The temporary page never outlives this call.
    temporary->attachMemAPI(m_memory);
    bind(temporary);
    work(temporary);
    delete temporary;
    return true;
}

bool TreePart::copyKind(PageKind kind, CEditor* page, ValueTable& table)
{
    return onBoundPage(kind, page, [&](CEditor* target) {
        // Only a CPartEditor has exclusion lists; other pages are copied whole. The copy list
        // applies every time, unlike the paste list in pasteKind.
        auto* partPage = qobject_cast<CPartEditor*>(target);
        collectValues(target, table, partPage != nullptr ? partPage->copyExcludeList() : QList<QString>());
    });
}

bool TreePart::pasteKind(PageKind kind, CEditor* page, const ValueTable& table, bool differ)
{
    return onBoundPage(kind, page, [&](CEditor* target) {
        auto* partPage = qobject_cast<CPartEditor*>(target);
        // The page's paste exclusions hold only when payload and window differ in voice mode.
        // Between equal modes every matching address is written.
        applyValues(target, table, differ && partPage != nullptr ? partPage->pasteExcludeList() : QList<QString>());
    });
}

// Each use defines a copy and a paste method that fix the page kind and forward to copyKind and
// pasteKind. The name has to be a PageKind enumerator and the suffix of both methods declared in
// the class.
#define TIRN_PAGE_COPY_PASTE(Name)                                                                                     \
    bool TreePart::copy##Name(CEditor* page, ValueTable& table)                                                        \
    {                                                                                                                  \
        return copyKind(PageKind::Name, page, table);                                                                  \
    }                                                                                                                  \
    bool TreePart::paste##Name(CEditor* page, const ValueTable& table, bool differ)                                    \
    {                                                                                                                  \
        return pasteKind(PageKind::Name, page, table, differ);                                                         \
    }
TIRN_PAGE_COPY_PASTE(PartCommonGeneral)
TIRN_PAGE_COPY_PASTE(PartCommonArpeggiator)
TIRN_PAGE_COPY_PASTE(PartCommonControlSet)
TIRN_PAGE_COPY_PASTE(PartCommonLFO)
TIRN_PAGE_COPY_PASTE(PartCommonEffect)
TIRN_PAGE_COPY_PASTE(ElementOscillatorPitch)
TIRN_PAGE_COPY_PASTE(ElementFilterTypeFEG)
TIRN_PAGE_COPY_PASTE(ElementFilterScale)
TIRN_PAGE_COPY_PASTE(ElementAmplitudeLevelPanAEG)
TIRN_PAGE_COPY_PASTE(ElementAmplitudeScale)
TIRN_PAGE_COPY_PASTE(ElementLFOEQ)
TIRN_PAGE_COPY_PASTE(ElementAll)
#undef TIRN_PAGE_COPY_PASTE

// --- the two commands --------------------------------------------------------------------------

void TreePart::copyPage()
{
    const QList<PageKind> kinds = concernedPages();
    const char* type = copyMimeType();
    if (kinds.isEmpty() || type == nullptr || m_memory == nullptr)
        return;
    markCopiedItem();
    ValueTable table;
    bool any = false;
    // The call stands to the left of the || on purpose: the other way round, the first success
    // would short-circuit the rest and only one page would be copied.
    for (PageKind kind : kinds)
        any = copyKind(kind, page(kind), table) || any;
    if (!any) {
        warnNoPage();
        return;
    }
    // Pages were there but held no values to copy, so the clipboard keeps what it had.
    if (table.isEmpty())
        return;
    if (QMimeData* data = makePageMimeData(table, type)) {
        // The clipboard takes ownership of the data. Its change signal raises m_clipboardChanges
        // once payloadOf has connected to it, which retires the cached payload.
        QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
        if (m_window != nullptr)
            m_window->updateMenuEnable(false);
    }
}

void TreePart::pastePage()
{
    if (m_memory == nullptr)
        return;
    const QMimeData* data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // The guard spans all the writes of the paste. Each return after this point that wrote nothing
    // cancels its request first.
    CParamBulkGuard guard(m_window, false);
    const QList<PageKind> kinds = concernedPages();
    bool differ = false;
    // The whole payload is read and checked before anything is written.
    const ValueTable table = kinds.isEmpty() ? ValueTable() : readPageMimeData(data, copyMimeType(), differ);
    if (table.isEmpty()) {
        guard.cancelRequest();
        return;
    }
    markCopiedItem();
    auto* core = dynamic_cast<N4VIMemAPI*>(m_memory);
    const bool element = m_copyTarget == CopyElement || m_copyTarget == CopyElementPage;
    // A drum voice's values go to the selected drum key: its correction
    // is the one held off.
    const int correctionIndex = elementForBinding();
    // Paired with the call after the loop. A return added between the two would leave the
    // correction held off for this element.
    if (element && core != nullptr)
        core->setElementCorrectType(m_part, correctionIndex, 0);
    bool any = false;
    m_valuesWritten = 0;
    // As in copyPage, pasteKind must stay on the left so that every page gets its values even
    // after one has succeeded.
    for (PageKind kind : kinds)
        any = pasteKind(kind, page(kind), table, differ) || any;
    if (element && core != nullptr)
        core->setElementCorrectType(m_part, correctionIndex, 1);
    if (m_valuesWritten == 0) {
        // Nothing changed: nothing to send, and the undo history stands.
        guard.cancelRequest();
        // Two different failures: with any false no page could be opened at all, while with any
        // true a page was bound but none of its widgets took a value.
        if (!any)
            warnNoPage();
        else if (m_window != nullptr)
            m_window->showInfoMessage(
                QCoreApplication::translate("mainEditorAddOn", "Nothing on the clipboard fits this page."));
        return;
    }
    // Reached only after at least one write, so a paste that fits nowhere doesn't cost the user
    // the undo history.
    m_memory->MAPI_clearUndoRedo();
    if (m_window != nullptr)
        m_window->updateMenuEnable(false);
    if (!any)
        warnNoPage();
}
