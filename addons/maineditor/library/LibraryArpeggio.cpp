/*
 * Fills two lists with arpeggio types for one part and sub-function, writes a picked type to the
 * memory at once, and can put the earlier state back. setPartSF takes the snapshot and looks up
 * where the type is stored, then updateListView calls the builder for the view in use. Each
 * builder notes the type number behind each row it adds, and programChange uses that table to turn
 * a list index into a type. The m_changed flag set there decides whether closing clears the undo
 * history or restores the snapshot.
 */
#include "addons/maineditor/library/LibraryArpeggio.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "widgets/CExpress.h"
#include "widgets/WidgetImages.h"

namespace {

constexpr int EditFlagBlock = 201;
constexpr int EditFlagVoice = 4;
constexpr int PartVoiceBlock = 35;
constexpr int EditorStateBlock = 202;
constexpr int Online = 3;
constexpr int ArpeggioListKind = 12;

} // namespace

LibraryArpeggio::LibraryArpeggio(QWidget* parent, MainEditorIEditorExtensions* mainWindow)
    : LibraryProgram(parent, mainWindow)
{
    setObjectName(QStringLiteral("LibraryArpeggio"));
    label->setBackgroundPixmap(NS_Widgets::widgetImage(QStringLiteral(":/img/library/hurv_txt_arp_lib.png")));
    frameFavorite->hide();
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    m_categoryList = makeList(QStringLiteral("Category/Name"), false, 1);
    m_categoryList->setObjectName(QStringLiteral("categoryList"));
    m_categoryList->addColumn(QStringLiteral("Sub"), 73, centred);
    m_categoryList->addColumn(QStringLiteral("Bank"), 73, centred);
    m_categoryList->addColumn(QStringLiteral("No."), 24, right);
    m_bankList = makeList(QStringLiteral("Bank/Name"), false, -1);
    m_bankList->setObjectName(QStringLiteral("bankList"));
    m_bankList->addColumn(QStringLiteral("No."), 24, right);
    m_bankList->addColumn(QStringLiteral("Category"), 83, centred);
    m_bankList->addColumn(QStringLiteral("Sub"), 73, centred);
}

LibraryArpeggio::~LibraryArpeggio() = default;

// The result is null both without a memory and when the memory is not an N4VIMemAPI, so callers
// test it before use.
N4VIMemAPI* LibraryArpeggio::core() const
{
    return dynamic_cast<N4VIMemAPI*>(memory());
}

void LibraryArpeggio::attachMemAPI(IMemAPI* memory)
{
    LibraryProgram::attachMemAPI(memory);
    delete m_indexWatcher.data();
    m_indexWatcher = nullptr;
    if (memory == nullptr)
        return;
    // The leading 1 in the slot string is the code Qt's SLOT macro puts before a signature.
    auto* watcher =
        CSimpleNotifier::Create(*memory, this, QStringLiteral("00kArpeggioCommonParam8/kIndex"), 0, "1updateSF()");
    m_indexWatcher = watcher;
    // This is the baseline updateSF compares with; -1 stands for no watcher in both places.
    m_shownIndex = watcher != nullptr ? watcher->getValue() : -1;
}

void LibraryArpeggio::updateSF()
{
    // Only a real change of the current sub-function closes the window; a
    // report of the value it already had (a watcher reporting at its
    // creation or binding) does not.
    auto* watcher = qobject_cast<CSimpleNotifier*>(m_indexWatcher.data());
    const int index = watcher != nullptr ? watcher->getValue() : -1;
    if (index == m_shownIndex)
        return;
    // The index is stored even while the window is hidden, and before decideClose runs, so a
    // repeated report of the same value returns early.
    m_shownIndex = index;
    if (isVisible())
        decideClose();
}

// Starts a session for one part and sub-function. It has to run before a type is picked, because
// the snapshot taken here is what cancelClose writes back.
void LibraryArpeggio::setPartSF(int part, int sf)
{
    m_part = part;
    m_sf = sf;
    m_changed = false;
    N4VIMemAPI* mem = core();
    // Parts run from 0 to 15 and sub-functions from 0 (SF1) to 5 (SF6). The test precedes the
    // casts to unsigned and 16-bit types below.
    if (mem != nullptr && part >= 0 && part <= 15 && sf >= 0 && sf <= 5) {
        // currentType reads through this block and parameter pair, and takes block 0 as no
        // address.
        mem->arpeggioTypeAddress(static_cast<std::uint32_t>(sf), &m_typeBlock, &m_typeParam);
        const auto channel = static_cast<std::int16_t>(part);
        m_savedEditFlag = mem->MAPI_getIndParam(EditFlagBlock, EditFlagVoice, channel);
        m_savedVoiceMode = mem->isVoiceMode();
        // Voice mode saves the whole multi, the voice at index 0 and the compare data; otherwise
        // the part's own settings and voice are enough. cancelClose branches on the same saved
        // flag, so a buffer added here needs its counterpart there.
        if (m_savedVoiceMode) {
            mem->getMultiData(&m_multi);
            mem->getArpeggioData(&m_arpeggio);
            mem->getPartVoiceData(&m_partVoice, 0);
            mem->getVoiceModeCompareMulti(&m_compareMulti);
            mem->getVoiceModeCompareArpeggio(&m_compareArpeggio);
            mem->getVoiceCompareBaseline(0, &m_compareVoice);
        } else {
            mem->getPartVoiceSettings(&m_multiPart, static_cast<std::uint32_t>(part));
            mem->getArpeggioData(&m_arpeggio);
            mem->getPartVoiceData(&m_partVoice, part);
            mem->getVoiceCompareBaseline(part, &m_compareVoice);
        }
        m_savedMsb = mem->MAPI_getIndParam(PartVoiceBlock, 1, channel);
        m_savedLsb = mem->MAPI_getIndParam(PartVoiceBlock, 2, channel);
        m_savedProgram = mem->MAPI_getIndParam(PartVoiceBlock, 3, channel);
    }
    // Runs without a memory too; the builders then leave an empty list.
    updateListView();
}

// A result of 0 is a real type, the "Off" row, and must not be confused with -1.
int LibraryArpeggio::currentType() const
{
    if (memory() == nullptr || m_typeBlock == 0)
        return -1;
    return memory()->MAPI_getIndParam(m_typeBlock, m_typeParam, static_cast<std::int16_t>(m_part));
}

// Splits a "code:name" text, where the code holds main category times 16 plus sub-category.
// "35:Riff" gives main 2, sub 3 and the name "Riff". A first field that is not a number counts as
// 0 for both, and an empty name becomes "---".
LibraryArpeggio::Texts LibraryArpeggio::textsOf(const QString& text) const
{
    const QStringList parts = text.split(QLatin1Char(':'));
    Texts texts;
    texts.name = parts.last().isEmpty() ? QStringLiteral("---") : parts.last();
    bool ok = false;
    const uint code = parts.first().toUInt(&ok);
    const std::uint32_t main = ok ? code / 16 : 0;
    const std::uint32_t sub = ok ? code % 16 : 0;
    if (N4VIMemAPI* mem = core()) {
        mem->arpeggioCategoryName(main, &texts.category);
        mem->arpeggioSubCategoryName(main, sub, &texts.sub);
    }
    return texts;
}

void LibraryArpeggio::buildCategoryList()
{
    m_categoryList->clear();
    m_categoryRows.clear();
    m_names.clear();
    N4VIMemAPI* mem = core();
    if (mem == nullptr) {
        m_categoryList->finishItems();
        return;
    }
    mem->getArpeggioNames(&m_names);
    const int current = currentType();
    int currentItem = -1;
    // QMap iterates in ascending key order, so preset numbers come before the user numbers.
    for (auto it = m_names.cbegin(); it != m_names.cend(); ++it) {
        const int number = it.key();
        const bool user = number >= FirstUserType;
        if (number == current)
            currentItem = static_cast<int>(m_categoryRows.size());
        QString bankName;
        // A type whose bank has no name gets no row. The mark set just above is then taken back,
        // or the next row added would be shown as the current one.
        if (mem->arpeggioBankName(user ? 1 : 0, &bankName) != 0) {
            if (currentItem == static_cast<int>(m_categoryRows.size()))
                currentItem = -1;
            continue;
        }
        const Texts texts = textsOf(it.value());
        // User types are displayed from 1: 8192 shows as 1 and 8200 as 9. Presets show their own
        // number.
        m_categoryList->addItem(texts.category, texts.name,
                                {texts.sub, bankName, QString::number(user ? number - (FirstUserType - 1) : number)}, 0,
                                true, false, false);
        // Appended in step with addItem, so a position in this table equals the item's insertion
        // index.
        m_categoryRows.append(number);
    }
    // "Off" is type 0 and is added last here, so its index is the number of rows so far: after 300
    // types it is 300.
    if (current == 0)
        currentItem = static_cast<int>(m_categoryRows.size());
    QString presetBank;
    mem->arpeggioBankName(0, &presetBank);
    m_categoryList->addItem(QStringLiteral("---"), QStringLiteral("Off"),
                            {QStringLiteral("---"), presetBank, QStringLiteral("-")}, 0, true, false, false);
    m_categoryRows.append(0);
    m_categoryList->finishItems();
    if (currentItem >= 0)
        m_categoryList->showItem(currentItem);
}

void LibraryArpeggio::buildBankList()
{
    m_bankList->clear();
    m_bankRows.clear();
    m_names.clear();
    N4VIMemAPI* mem = core();
    if (mem == nullptr) {
        m_bankList->finishItems();
        return;
    }
    mem->getArpeggioNames(&m_names);
    const int current = currentType();
    // In this list "Off" is added first, so its index is 0 and the first type with a named bank
    // gets index 1.
    int currentItem = current == 0 ? 0 : -1;
    QString presetBank;
    mem->arpeggioBankName(0, &presetBank);
    m_bankList->addItem(presetBank, QStringLiteral("Off"),
                        {QStringLiteral("-"), QStringLiteral("---"), QStringLiteral("---")}, 0, true, false, false);
    m_bankRows.append(0);
    for (auto it = m_names.cbegin(); it != m_names.cend(); ++it) {
        const int number = it.key();
        const bool user = number >= FirstUserType;
        QString bankName;
        if (mem->arpeggioBankName(user ? 1 : 0, &bankName) != 0)
            continue;
        // Marked after the bank test, so a skipped type never leaves a wrong index behind.
        if (number == current)
            currentItem = static_cast<int>(m_bankRows.size());
        const Texts texts = textsOf(it.value());
        m_bankList->addItem(bankName, texts.name,
                            {QString::number(user ? number - (FirstUserType - 1) : number), texts.category, texts.sub},
                            0, true, false, false);
        m_bankRows.append(number);
    }
    m_bankList->finishItems();
    if (currentItem >= 0)
        m_bankList->showItem(currentItem);
}

// The index is an insertion index, valid only with the row table of the view it came from. Without
// a view, or with an index outside the table, nothing is sent and m_changed stays as it was.
void LibraryArpeggio::programChange(int index)
{
    const QList<int>* rows = viewMode() == 1 ? &m_categoryRows : viewMode() == 2 ? &m_bankRows : nullptr;
    N4VIMemAPI* mem = core();
    if (mem == nullptr || rows == nullptr || index < 0 || index >= rows->size() || m_part < 0 || m_part > 15)
        return;
    mem->selectArpeggioType(static_cast<std::uint32_t>(m_part), static_cast<std::uint32_t>(m_sf),
                            static_cast<std::uint32_t>(rows->at(index)));
    m_changed = true;
}

// No type is written here, since programChange has already done so. Besides the OK button,
// updateSF and the list's requestClose signal lead here.
void LibraryArpeggio::decideClose()
{
    if (memory() != nullptr && m_changed)
        memory()->MAPI_clearUndoRedo();
    LibraryProgram::decideClose();
}

void LibraryArpeggio::cancelClose()
{
    N4VIMemAPI* mem = core();
    if (mem != nullptr && m_changed && m_part >= 0 && m_part <= 15) {
        // The voice is selected again before the bulk edit opens: inside it
        // nothing would be sent, and the selection would wait for nothing.
        QPointer<LibraryArpeggio> self(this);
        // If this call leads to the window being deleted, self becomes null and no member may be
        // touched afterwards.
        mem->selectPartVoice(m_part, m_savedMsb, m_savedLsb, m_savedProgram, true, false);
        if (!self)
            return;
        // The bracket and the update lock are opened after the early return above, so that path
        // cannot leave them open; they are released below in reverse order.
        mem->setBulkEditBracket(true);
        mem->MAPI_setUpdatesEnabled(false);
        // The saved mode decides, not the present one, because only that branch's buffers were
        // filled by the last snapshot.
        if (m_savedVoiceMode) {
            mem->setVoiceCompareBaseline(0, m_compareVoice);
            mem->setVoiceModeCompareArpeggio(m_compareArpeggio);
            mem->setVoiceModeCompareMulti(m_compareMulti);
            mem->setArpeggioData(m_arpeggio);
            mem->setPartVoiceData(m_partVoice, 0);
            mem->setMultiData(m_multi);
        } else {
            mem->setVoiceCompareBaseline(m_part, m_compareVoice);
            mem->setArpeggioData(m_arpeggio);
            mem->setPartVoiceData(m_partVoice, m_part);
            mem->setPartVoiceSettings(m_multiPart, static_cast<std::uint32_t>(m_part));
        }
        // Written after the data, so the saved edit flag stands whatever the writes above did to
        // it.
        mem->MAPI_setIndParam(EditFlagBlock, EditFlagVoice, static_cast<std::int16_t>(m_part), m_savedEditFlag,
                              mem->MAPI_dirtyAllFlags(nullptr), static_cast<IMemAPI::EPostAction>(1));
        mem->MAPI_setUpdatesEnabled(true);
        mem->setBulkEditBracket(false);
        // 2 is the state LibraryProgram also treats as online. The wait is set up before the first
        // block goes out, and neither happens unless queueBulk returns 0.
        if (mem->MAPI_getIndParam(EditorStateBlock, Online, 0) == 2 && mem->queueBulk(13) == 0) {
            if (mainWindow() != nullptr)
                mainWindow()->waitBulk(true, true);
            mem->transmitNextBulkBlock();
        }
    }
    // Reached also when there was nothing to restore, so Cancel still closes the window.
    LibraryProgram::cancelClose();
}

void LibraryArpeggio::refreshList()
{
    requestList(ArpeggioListKind);
}

void LibraryArpeggio::acquiredList()
{
    finishListRequest();
}
