/*
 * Fills two lists with the voices the core names, one sorted by category and one by bank, and
 * tries the chosen voice on the current part. m_categoryRows and m_bankRows run parallel to the
 * list items, so an item index from a list leads straight to a bank and number. setPart takes a
 * snapshot of the part, voiceChange then alters it, and cancelClose puts the snapshot back while
 * decideClose keeps the choice. Rename, paste and drop write into banks through the core and then
 * select the result on the part. Calls that wait may see the window destroyed, hence the QPointer
 * tests after them.
 */
#include "addons/maineditor/library/LibraryVoice.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/utilities/FontSubstitutes.h"
#include "platform/utilities/WidgetHelpers.h"
#include "widgets/CExpress.h"
#include "widgets/CNameEditor.h"
#include "widgets/WidgetImages.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace {

// Parameter addresses (block, parameter).
constexpr int EditFlagBlock = 201;
constexpr int EditFlagVoice = 4;
constexpr int PartVoiceBlock = 35;
constexpr int BankMsb = 1;
constexpr int BankLsb = 2;
constexpr int Program = 3;
constexpr int EditorStateBlock = 202;
constexpr int Online = 3;
constexpr int VoiceCommonBlock = 48;
constexpr int VoiceName = 1;
// Poll interval while a voice change is under way, and also the margin added to the core's own
// wait in voiceChange.
constexpr int RetryMs = 100;

} // namespace

// Keeps what follows the last colon. Without a colon lastIndexOf gives -1, so mid(0) returns the
// whole text. "37:Piano" becomes "Piano" and "37:" becomes "---".
QString LibraryVoice::displayName(const QString& text)
{
    const QString name = text.mid(text.lastIndexOf(QLatin1Char(':')) + 1);
    return name.isEmpty() ? QStringLiteral("---") : name;
}

// Reads the number before the first colon, so "37:Piano" gives 37. A missing colon, nothing before
// it, a non-number or a negative number all give -1, which callers take as no category.
int LibraryVoice::categoryCode(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return -1;
    bool ok = false;
    const int code = text.left(colon).toInt(&ok);
    return ok && code >= 0 ? code : -1;
}

// Builds the flash label and both lists, then wires the lists to this window. The drop callbacks
// go to the bank list alone, because a category folder does not stand for a place where voices can
// be stored.
LibraryVoice::LibraryVoice(QWidget* parent, MainEditorIEditorExtensions* mainWindow)
    : LibraryProgram(parent, mainWindow)
{
    setObjectName(QStringLiteral("LibraryVoice"));
    label->setBackgroundPixmap(NS_Widgets::widgetImage(QStringLiteral(":/img/library/hurv_txt_voice_lib.png")));

    // The OK button's lit look, flashed when a part switch keeps a choice.
    m_okFlash = new QLabel(this);
    m_okFlash->setObjectName(QStringLiteral("okFlash"));
    m_okFlash->setGeometry(closeOK->geometry());
    auto* lit = new CExpress(m_okFlash, "okFlashPicture");
    lit->setGeometry(0, 0, m_okFlash->width(), m_okFlash->height());
    const QPixmap ok(QStringLiteral(":/img/library/hurv_nsw_lib_ok.png"));
    // The strip is cut from the bottom of the picture, starting at its height less the label's
    // height, and has the size of the button it covers.
    lit->setBackgroundPixmap(ok.copy(0, ok.height() - m_okFlash->height(), m_okFlash->width(), m_okFlash->height()));
    lit->show();
    m_okFlash->hide();

    m_categoryList = makeList(QStringLiteral("Category/Name"), false, -1);
    m_categoryList->setObjectName(QStringLiteral("categoryList"));
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    m_categoryList->addColumn(QStringLiteral("Sub"), 90, centred);
    m_categoryList->addColumn(QStringLiteral("Bank"), 79, centred);
    m_categoryList->addColumn(QStringLiteral("No."), 56, right);
    m_bankList = makeList(QStringLiteral("Bank/Name"), true, -1);
    m_bankList->setObjectName(QStringLiteral("bankList"));
    m_bankList->addColumn(QStringLiteral("No."), 56, right);
    m_bankList->addColumn(QStringLiteral("Category"), 103, centred);
    m_bankList->addColumn(QStringLiteral("Sub"), 90, centred);

    for (CLibraryList* list : {m_categoryList, m_bankList}) {
        if (mainWindow != nullptr) {
            // The main window is also the context object, so Qt drops the connection when that
            // window goes and the captured pointer is not used afterwards.
            connect(list, &CLibraryList::selectChanged, mainWindow, [mainWindow] { mainWindow->updateMenuEnable(); });
            connect(list, &CLibraryList::moved, mainWindow, [mainWindow] { mainWindow->updateMenuEnable(); });
        }
        connect(list, &CLibraryList::nameSelected, this, qOverload<int>(&LibraryVoice::doRename));
    }
    connect(m_categoryList, &CLibraryList::toggled, this, &LibraryVoice::favoriteChangeCategory);
    connect(m_bankList, &CLibraryList::toggled, this, &LibraryVoice::favoriteChangeBank);
    m_bankList->setAcceptDrops(true);

    // The lists reach the window through their parent.
    auto startDragHook = [](CLibraryList* list) {
        if (auto* window = qobject_cast<LibraryVoice*>(list->parentWidget()))
            window->startDrag();
    };
    m_categoryList->dragStartHook = startDragHook;
    m_bankList->dragStartHook = startDragHook;
    m_bankList->folderDropCheck = [](CLibraryList* list, int item, const QMimeData* data, int* action) {
        auto* window = qobject_cast<LibraryVoice*>(list->parentWidget());
        return window != nullptr && window->canDropOnFolder(item, data, action);
    };
    m_bankList->itemDropCheck = [](CLibraryList* list, int item, const QMimeData* data, int* action) {
        auto* window = qobject_cast<LibraryVoice*>(list->parentWidget());
        return window != nullptr && window->canDropOnItem(item, data, action);
    };
    m_bankList->folderDropHook = [](CLibraryList* list, int item, const QMimeData* data, int* action) {
        auto* window = qobject_cast<LibraryVoice*>(list->parentWidget());
        // The check runs again at the drop itself, because pasteVoices does not call fits and
        // would write into whatever bank the index names.
        if (window == nullptr || !window->canDropOnFolder(item, data, action))
            return false;
        list->flashFolderOf(item);
        // A whole-bank payload takes the branch of pasteVoices that does not look at the last
        // argument, so false has no effect here.
        window->pasteVoices(data, item, false);
        return true;
    };
    m_bankList->itemDropHook = [](CLibraryList* list, int item, const QMimeData* data, int* action) {
        auto* window = qobject_cast<LibraryVoice*>(list->parentWidget());
        if (window == nullptr || !window->canDropOnItem(item, data, action))
            return false;
        window->doItemDrop(item, data);
        return true;
    };
}

LibraryVoice::~LibraryVoice() = default;

// Null when there is no memory object or when it is of another type, so callers test the result
// before use.
N4VIMemAPI* LibraryVoice::core() const
{
    return dynamic_cast<N4VIMemAPI*>(memory());
}

// True only while the editor state parameter reads 2. Without a memory object the answer is false.
bool LibraryVoice::online() const
{
    return memory() != nullptr && memory()->MAPI_getIndParam(EditorStateBlock, Online, 0) == 2;
}

// The table that matches the list on show: index i in it is item i of that list. In other view
// modes there is no such table and callers get null.
const QList<LibraryVoice::VoiceRef>* LibraryVoice::shownRows() const
{
    switch (viewMode()) {
    case 1:
        return &m_categoryRows;
    case 2:
        return &m_bankRows;
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------- target

void LibraryVoice::setPart(int part, bool silent)
{
    // A choice made on the former part is kept by switching away. The snapshot below replaces the
    // old one, so Cancel can no longer undo that choice, and the flash tells the user so.
    if (m_voiceChanged) {
        m_okFlash->show();
        m_okFlash->raise();
        // Painted at once, since the reads and the list rebuild below run before control returns
        // to the event loop.
        m_okFlash->repaint();
        QPointer<QLabel> flash = m_okFlash;
        QTimer::singleShot(200, this, [flash] {
            if (flash)
                flash->hide();
        });
    }
    // From here on m_voiceChanged speaks of the new part only, so a Cancel before any choice
    // restores nothing.
    m_part = part;
    m_voiceChanged = false;
    // Takes the snapshot that cancelClose writes back. What is read here and what is written there
    // must stay in step, branch by branch.
    if (N4VIMemAPI* mem = core()) {
        m_savedEditFlag = mem->MAPI_getIndParam(EditFlagBlock, EditFlagVoice, static_cast<std::int16_t>(part));
        m_savedVoiceMode = mem->isVoiceMode();
        // In voice mode the whole multi and arpeggio are kept, with the voice data of part 0.
        // Otherwise only the data of the given part are kept, and only when it lies in 0 to 15.
        if (m_savedVoiceMode) {
            mem->getMultiData(&m_multi);
            mem->getArpeggioData(&m_arpeggio);
            mem->getPartVoiceData(&m_partVoice, 0);
            mem->getVoiceModeCompareMulti(&m_compareMulti);
            mem->getVoiceModeCompareArpeggio(&m_compareArpeggio);
            mem->getVoiceCompareBaseline(0, &m_compareVoice);
        } else if (part >= 0 && part < 16) {
            mem->getPartVoiceSettings(&m_multiPart, static_cast<std::uint32_t>(part));
            mem->getArpeggioPartData(&m_partArpeggio, part);
            mem->getPartVoiceData(&m_partVoice, part);
            mem->getVoiceCompareBaseline(part, &m_compareVoice);
        }
        const auto channel = static_cast<std::int16_t>(part);
        // The bank select and program pair lets cancelClose select the former voice again before
        // it lays the saved data over it.
        m_savedMsb = mem->MAPI_getIndParam(PartVoiceBlock, BankMsb, channel);
        m_savedLsb = mem->MAPI_getIndParam(PartVoiceBlock, BankLsb, channel);
        m_savedProgram = mem->MAPI_getIndParam(PartVoiceBlock, Program, channel);
    }
    // A silent switch leaves the lists as they are, so their marked row may still belong to the
    // former part.
    if (!silent)
        updateListView();
}

// Turns the part's bank select and program into the bank index and number used by the row tables.
// A default VoiceRef comes back without a core, for a part outside 0 to 15, or when the bank
// select belongs to no known bank.
LibraryVoice::VoiceRef LibraryVoice::partVoice() const
{
    N4VIMemAPI* mem = core();
    if (mem == nullptr || m_part < 0 || m_part > 15)
        return {};
    const auto channel = static_cast<std::int16_t>(m_part);
    int bank = -1;
    if (mem->bankIndexFromBankSelect(
            mem->MAPI_getIndParam(PartVoiceBlock, BankMsb, channel),
            static_cast<std::uint32_t>(mem->MAPI_getIndParam(PartVoiceBlock, BankLsb, channel)), &bank) != 0)
        return {};
    return {bank, mem->MAPI_getIndParam(PartVoiceBlock, Program, channel)};
}

// ---------------------------------------------------------------- lists

void LibraryVoice::refillNames()
{
    // Cleared first, so without a core the map is empty rather than stale. Its outer key is the
    // bank index and its inner key the voice number.
    m_names.clear();
    if (N4VIMemAPI* mem = core())
        mem->getVoiceNames(&m_names);
}

// Makes the texts for one bank list row. Number 17 is shown as "18  (B-02)": one-based, then a
// letter for each group of 16 and a one-based place inside the group.
LibraryVoice::BankRow LibraryVoice::bankRowTexts(const QString& text, int number) const
{
    BankRow row;
    row.name = displayName(text);
    const QString numberText = QString::asprintf("%d  (%c-%02d)", number + 1, 'A' + number / 16, number % 16 + 1);
    QString category = QStringLiteral("---");
    QString sub = QStringLiteral("---");
    const int code = categoryCode(text);
    N4VIMemAPI* mem = core();
    // The code holds two values: 37 means category 37 / 16 = 2 and subcategory 37 % 16 = 5. A
    // voice without a code, or a failed lookup, keeps the "---" set above.
    if (code >= 0 && mem != nullptr) {
        QString name;
        if (mem->voiceCategoryName(static_cast<std::uint32_t>(code / 16), &name) == 0)
            category = name;
        if (mem->voiceSubCategoryName(static_cast<std::uint32_t>(code / 16), static_cast<std::uint32_t>(code % 16),
                                      &name) == 0)
            sub = name;
    }
    row.columns = {numberText, category, sub};
    return row;
}

// Rebuilds the bank list from scratch, then scrolls to the voice the part holds. Each addItem is
// paired with one append to m_bankRows, which keeps item and row indexes equal.
void LibraryVoice::buildBankList()
{
    m_bankList->clear();
    m_bankRows.clear();
    refillNames();
    N4VIMemAPI* mem = core();
    if (mem == nullptr) {
        m_bankList->finishItems();
        return;
    }
    const VoiceRef current = partVoice();
    int show = -1;
    for (auto bank = m_names.cbegin(); bank != m_names.cend(); ++bank) {
        QString bankName;
        // A bank whose name can't be read gets no rows. refreshBankRows skips banks by the same
        // test, and its running index depends on that.
        if (mem->bankName(static_cast<std::uint32_t>(bank.key()), &bankName) != 0)
            continue;
        for (auto voice = bank->cbegin(); voice != bank->cend(); ++voice) {
            const BankRow row = bankRowTexts(voice.value(), voice.key());
            bool favorite = false;
            mem->isFavoriteVoice(static_cast<std::uint32_t>(bank.key()), voice.key(), &favorite);
            m_bankList->addItem(bankName, row.name, row.columns, isDrumBank(bank.key()) ? 1 : 0, isUserBank(bank.key()),
                                favorite, isFavoriteBank(bank.key()));
            const VoiceRef ref{bank.key(), voice.key()};
            // The size before the append is the index this row is about to get.
            if (ref == current)
                show = static_cast<int>(m_bankRows.size());
            m_bankRows.append(ref);
        }
    }
    m_bankList->finishItems();
    if (show >= 0)
        m_bankList->showItem(show);
}

// Gathers the voices that have a category code. Those without one appear in the bank list but not
// in the category list.
void LibraryVoice::collectCategoryItems()
{
    m_categoryItems.clear();
    N4VIMemAPI* mem = core();
    for (auto bank = m_names.cbegin(); bank != m_names.cend(); ++bank) {
        for (auto voice = bank->cbegin(); voice != bank->cend(); ++voice) {
            const int code = categoryCode(voice.value());
            if (code < 0)
                continue;
            bool favorite = false;
            if (mem != nullptr)
                mem->isFavoriteVoice(static_cast<std::uint32_t>(bank.key()), voice.key(), &favorite);
            m_categoryItems.append({bank.key(), voice.key(), static_cast<quint32>(code), displayName(voice.value()),
                                    static_cast<quint8>(favorite ? 1 : 0)});
        }
    }
    // Since the code is the category times 16 plus the subcategory, sorting by it brings the
    // voices of one category together and orders them by subcategory inside it. Bank and number
    // settle the rest.
    std::stable_sort(m_categoryItems.begin(), m_categoryItems.end(), [](const CategoryItem& a, const CategoryItem& b) {
        return std::tie(a.category, a.bank, a.number) < std::tie(b.category, b.bank, b.number);
    });
}

// Rebuilds the category list in the order of m_categoryItems. The voice at the old current item is
// noted before the tables are cleared, because the index alone says nothing once the rows have
// changed.
void LibraryVoice::buildCategoryList()
{
    const int before = m_categoryList->currentItem();
    const VoiceRef beforeRef = before >= 0 && before < m_categoryRows.size() ? m_categoryRows[before] : VoiceRef{};
    m_categoryList->clear();
    m_categoryRows.clear();
    refillNames();
    collectCategoryItems();
    N4VIMemAPI* mem = core();
    const VoiceRef current = partVoice();
    int found = -1;
    for (const CategoryItem& item : std::as_const(m_categoryItems)) {
        QString folder, sub, bankName;
        // The results are not tested and no item is skipped, unlike in buildBankList. That keeps
        // m_categoryRows and m_categoryItems at the same length, so refreshCategoryRows can use an
        // item's index as its row.
        if (mem != nullptr) {
            mem->voiceCategoryName(item.category / 16, &folder);
            mem->voiceSubCategoryName(item.category / 16, item.category % 16, &sub);
            mem->bankName(static_cast<std::uint32_t>(item.bank), &bankName);
        }
        const QString numberText =
            QString::asprintf("%d  (%c-%02d)", item.number + 1, 'A' + item.number / 16, item.number % 16 + 1);
        m_categoryList->addItem(folder, item.name, {sub, bankName, numberText}, 0, false, item.favorite != 0,
                                isFavoriteBank(item.bank));
        const VoiceRef ref{item.bank, item.number};
        // Only the first match counts as the part's voice.
        if (found < 0 && ref == current)
            found = static_cast<int>(m_categoryRows.size());
        m_categoryRows.append(ref);
    }
    m_categoryList->finishItems();
    // The part's voice is not in this list, for example because it has no category code, so no row
    // is brought into view.
    if (found < 0)
        return;
    // If the row that was current still stands for the same voice, it stays current, even when the
    // part holds another one. Only otherwise does the list go to the part's voice.
    if (before >= 0 && before < m_categoryRows.size() && m_categoryRows[before] == beforeRef)
        m_categoryList->showItem(before);
    else
        m_categoryList->showItem(found);
}

// Rewrites the bank rows in place after a rename or paste. m_bankRows is not touched, so this
// holds only while the core still lists the same banks and voices in the same order as when
// buildBankList ran.
void LibraryVoice::refreshBankRows()
{
    refillNames();
    N4VIMemAPI* mem = core();
    if (mem == nullptr)
        return;
    int index = 0;
    for (auto bank = m_names.cbegin(); bank != m_names.cend(); ++bank) {
        QString bankName;
        if (mem->bankName(static_cast<std::uint32_t>(bank.key()), &bankName) != 0)
            continue;
        for (auto voice = bank->cbegin(); voice != bank->cend(); ++voice) {
            const BankRow row = bankRowTexts(voice.value(), voice.key());
            bool favorite = false;
            mem->isFavoriteVoice(static_cast<std::uint32_t>(bank.key()), voice.key(), &favorite);
            // The index counts rows over all named banks, not within one bank, just as the rows
            // were appended.
            m_bankList->setItem(index++, row.name, row.columns, favorite);
        }
    }
    m_bankList->update();
}

// Asks the core for each item again and rewrites only rows whose name or favourite mark differs.
// The category code is not read anew, so a row keeps its place until buildCategoryList runs.
void LibraryVoice::refreshCategoryRows()
{
    N4VIMemAPI* mem = core();
    if (mem == nullptr)
        return;
    for (int i = 0; i < m_categoryItems.size(); ++i) {
        CategoryItem& item = m_categoryItems[i];
        QString text, bankName;
        bool favorite = false;
        if (mem->voiceName(static_cast<std::uint32_t>(item.bank), item.number, &text) != 0)
            continue;
        mem->isFavoriteVoice(static_cast<std::uint32_t>(item.bank), item.number, &favorite);
        const QString name = displayName(text);
        if (name == item.name && (item.favorite != 0) == favorite)
            continue;
        // Tested before the item is updated. After a failure the stored name still differs, so the
        // next refresh tries this row again.
        if (mem->bankName(static_cast<std::uint32_t>(item.bank), &bankName) != 0)
            continue;
        item.name = name;
        item.favorite = favorite ? 1 : 0;
        QString sub;
        mem->voiceSubCategoryName(item.category / 16, item.category % 16, &sub);
        m_categoryList->setItem(
            i, name,
            {sub, bankName,
             QString::asprintf("%d  (%c-%02d)", item.number + 1, 'A' + item.number / 16, item.number % 16 + 1)},
            favorite);
    }
    m_categoryList->update();
}

void LibraryVoice::refreshList()
{
    updateListView();
}

// ---------------------------------------------------------------- choosing

void LibraryVoice::programChange(int index)
{
    // Either sends the choice at once or parks it. Both tables share this path, since shownRows
    // picks the one that fits the view.
    const QList<VoiceRef>* rows = shownRows();
    if (rows == nullptr || index < 0 || index >= rows->size())
        return;
    const VoiceRef ref = rows->at(index);
    // Later choices overwrite the parked one. If voice 4 is being changed and the user goes
    // through 5, 6 and 7, only 7 is sent afterwards.
    if (m_changeBusy || m_requestPending) {
        m_pendingBank = ref.bank;
        m_pendingNumber = ref.number;
        // The timer is started for the first parked choice only. The following ones change just
        // the pending bank and number, which voiceChangeRequest reads when it fires.
        if (!m_requestPending) {
            m_requestPending = true;
            QTimer::singleShot(RetryMs, this, &LibraryVoice::voiceChangeRequest);
        }
        return;
    }
    voiceChange(ref.bank, ref.number);
}

// Timer callback that sends the parked choice once the running change is over, and arms itself
// again while it is not.
void LibraryVoice::voiceChangeRequest()
{
    // The request may have been withdrawn since the timer was started: cancelClose, selectLanded
    // and pasteVoices clear the flag without stopping the timer.
    if (!m_requestPending)
        return;
    if (m_changeBusy) {
        QTimer::singleShot(RetryMs, this, &LibraryVoice::voiceChangeRequest);
        return;
    }
    m_requestPending = false;
    voiceChange(m_pendingBank, m_pendingNumber);
}

// Starts a change on the part and returns before it is confirmed. m_changeBusy stays set until
// voiceChangeSettled clears it, unless the core reports nothing pending right after the call.
void LibraryVoice::voiceChange(int bank, int number)
{
    N4VIMemAPI* mem = core();
    if (mem == nullptr || m_part < 0 || m_part > 15 || bank < 0)
        return;
    int msb = 0, lsb = 0;
    if (mem->bankSelectFromBankIndex(static_cast<std::uint32_t>(bank), &msb, &lsb) != 0)
        return;
    // Set before the call to the core, so that a choice arriving during it is parked by
    // programChange rather than started on top of it.
    m_changeBusy = true;
    // Sent without waiting: the window stays busy until the instrument
    // reports the change or the core's wait passes, and choices made
    // meanwhile come down to the newest, sent then.
    QPointer<LibraryVoice> self(this);
    // Kept apart from m_part, which setPart can alter while the change is still pending. The wait
    // must go on asking about the part the change was sent for.
    const int part = m_part;
    mem->selectPartVoice(part, msb, lsb, number, false, false);
    if (!self)
        return;
    // From now on Cancel has something to put back, and a part switch flashes OK.
    m_voiceChanged = true;
    // Nothing is left to wait for, so the busy state ends here and neither watcher nor timer is
    // set up.
    if (!mem->isVoiceChangePending(part)) {
        m_changeBusy = false;
        return;
    }
    m_changePart = part;
    // Drops a watcher left from an earlier change, so that a single one reports, and for the right
    // part. Deleting null does nothing.
    delete m_changeWatcher;
    // The leading 1 is the mark Qt's SLOT macro puts before a signature. The slot is looked up by
    // this text at run time, so renaming voiceChangeSettled or giving it parameters would break
    // the link without a compile error.
    m_changeWatcher = CSimpleNotifier::Create(*mem, this, QStringLiteral("FEkEditorState/kVoiceChange"), part,
                                              "1voiceChangeSettled()");
    if (m_changeWatcher != nullptr)
        m_changeWatcher->setAlwaysUpdate(true);
    // Created once and then reused. Starting it again for a later change restarts the full wait.
    if (m_changeWait == nullptr) {
        m_changeWait = new QTimer(this);
        m_changeWait->setSingleShot(true);
        connect(m_changeWait, &QTimer::timeout, this, &LibraryVoice::voiceChangeSettled);
    }
    // A little past the core's own wait, when it gives the change up.
    m_changeWait->start(mem->timing().voiceChangeWaitMs + RetryMs);
}

// Ends the wait of voiceChange. Both the watcher and the timer call it, and whichever comes second
// finds m_changePart at -1 and returns.
void LibraryVoice::voiceChangeSettled()
{
    // pasteVoices sets m_changeBusy too, but no m_changePart. The second test keeps a stray call
    // from ending that wait early.
    if (!m_changeBusy || m_changePart < 0)
        return;
    N4VIMemAPI* mem = core();
    // A notification that comes while the core still reports the change as pending is ignored as
    // long as the timer runs. When the timer itself calls, it is a single shot and no longer
    // active, so the wait ends whatever the core says.
    if (mem != nullptr && mem->isVoiceChangePending(m_changePart) && m_changeWait != nullptr &&
        m_changeWait->isActive())
        return;
    if (m_changeWait != nullptr)
        m_changeWait->stop();
    delete m_changeWatcher;
    m_changeWatcher = nullptr;
    m_changePart = -1;
    m_changeBusy = false;
}

// ---------------------------------------------------------------- closing

void LibraryVoice::reportFavorites()
{
    // Favourite changes are gathered during the session and sent together on closing. The flag is
    // cleared before sending, so the several closing paths that call this send the bulk once.
    if (!m_favoritesChanged)
        return;
    m_favoritesChanged = false;
    if (N4VIMemAPI* mem = core())
        mem->sendEditorBulk();
}

// Closes the window and keeps the chosen voice. It may return without closing, either to try again
// by timer or because a rename is still open.
void LibraryVoice::decideClose()
{
    // A parked choice counts as well as a running one: the user has made it, so it must reach the
    // part before the window closes.
    if (m_changeBusy || m_requestPending) {
        QTimer::singleShot(RetryMs, this, &LibraryVoice::decideClose);
        return;
    }
    // Taking the focus makes the name editor accept its text. The window stays open, and closing
    // needs another call.
    if (m_nameEditor != nullptr && m_nameEditor->isVisible()) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    if (memory() != nullptr)
        memory()->MAPI_clearUndoRedo();
    LibraryProgram::decideClose();
    reportFavorites();
    // With no part set, the methods that test for 0 to 15 leave the instrument alone until setPart
    // is called again.
    m_part = -1;
}

// Closes the window and restores the part to the state setPart saved. Like decideClose, it comes
// back by timer while a change is still running.
void LibraryVoice::cancelClose()
{
    // A choice still waiting to be sent would only be undone again.
    m_requestPending = false;
    // The change under way must settle first, or its late result could land on top of the restored
    // voice.
    if (m_changeBusy) {
        QTimer::singleShot(RetryMs, this, &LibraryVoice::cancelClose);
        return;
    }
    N4VIMemAPI* mem = core();
    // Without a choice since setPart the part is as it was, and the restore is skipped.
    if (mem != nullptr && m_voiceChanged && m_part >= 0 && m_part <= 15) {
        QPointer<LibraryVoice> self(this);
        // The former voice is selected first, this time with waiting. That alone brings back the
        // stored voice only, so the saved data, with edits not yet stored, are written over it
        // below.
        mem->selectPartVoice(m_part, m_savedMsb, m_savedLsb, m_savedProgram, true, false);
        if (!self)
            return;
        // The part's data go back in one bulk edit: nothing is sent while it
        // is open; its end sends the voice or multi as a whole.
        mem->setBulkEditBracket(true);
        // Updates are held inside the bulk edit and released before it ends. The two closing calls
        // below keep the reverse order.
        mem->MAPI_setUpdatesEnabled(false);
        // The mode at the time of setPart decides, not the present one, because it tells which of
        // the saved fields were filled.
        if (m_savedVoiceMode) {
            mem->setVoiceCompareBaseline(0, m_compareVoice);
            mem->setVoiceModeCompareArpeggio(m_compareArpeggio);
            mem->setVoiceModeCompareMulti(m_compareMulti);
            mem->setPartVoiceData(m_partVoice, 0);
            mem->setArpeggioData(m_arpeggio);
            mem->setMultiData(m_multi);
        } else {
            mem->setVoiceCompareBaseline(m_part, m_compareVoice);
            mem->setPartVoiceData(m_partVoice, m_part);
            mem->setArpeggioPartData(m_partArpeggio, m_part);
            mem->setPartVoiceSettings(m_multiPart, static_cast<std::uint32_t>(m_part));
        }
        // Written after the data, so that the flag ends with the value setPart found.
        mem->MAPI_setIndParam(EditFlagBlock, EditFlagVoice, static_cast<std::int16_t>(m_part), m_savedEditFlag,
                              mem->MAPI_dirtyAllFlags(nullptr), static_cast<IMemAPI::EPostAction>(1));
        mem->MAPI_setUpdatesEnabled(true);
        mem->setBulkEditBracket(false);
        // The wait display goes up before the first block is sent. Offline, or if nothing could be
        // queued, the restore stays in the editor's memory alone.
        if (online() && mem->queueBulk(13) == 0) {
            if (mainWindow() != nullptr)
                mainWindow()->waitBulk(true, true);
            mem->transmitNextBulkBlock();
        }
    }
    if (memory() != nullptr)
        memory()->MAPI_clearUndoRedo();
    LibraryProgram::cancelClose();
    reportFavorites();
    m_part = -1;
}

void LibraryVoice::externalClose()
{
    // The editor is leaving this view: a rename in progress is given up, not
    // taken, and the window decides at once.
    if (m_nameEditor != nullptr && m_nameEditor->isVisible())
        nameEditorAbort();
    // The editor has to be hidden by now, because decideClose refuses to close while it is
    // visible.
    decideClose();
}

// Does nothing while a name is being edited, so the window and the chosen voice are not given up
// in the middle of a rename.
void LibraryVoice::cancel()
{
    if (m_nameEditor != nullptr && m_nameEditor->isVisible())
        return;
    cancelClose();
}

void LibraryVoice::closeEvent(QCloseEvent* event)
{
    LibraryProgram::closeEvent(event);
    buttonFavorite->setChecked(false);
    // Catches a close that came by neither button. If another path has already sent the
    // favourites, the flag is clear and this does nothing.
    reportFavorites();
}

// ---------------------------------------------------------------- favourites

void LibraryVoice::favoriteChangeBank(int index, bool on)
{
    // The row is turned into bank and number, and the mark is set in the core only for banks that
    // can hold favourites. Sending is left to reportFavorites.
    N4VIMemAPI* mem = core();
    if (mem == nullptr || index < 0 || index >= m_bankRows.size())
        return;
    const VoiceRef ref = m_bankRows[index];
    if (!isFavoriteBank(ref.bank))
        return;
    mem->setFavoriteVoice(static_cast<std::uint32_t>(ref.bank), ref.number, on);
    m_favoritesChanged = true;
}

// Does the same as favoriteChangeBank, but looks the index up in the category rows.
void LibraryVoice::favoriteChangeCategory(int index, bool on)
{
    N4VIMemAPI* mem = core();
    if (mem == nullptr || index < 0 || index >= m_categoryRows.size())
        return;
    const VoiceRef ref = m_categoryRows[index];
    if (!isFavoriteBank(ref.bank))
        return;
    mem->setFavoriteVoice(static_cast<std::uint32_t>(ref.bank), ref.number, on);
    m_favoritesChanged = true;
}

// Clears the marks in one bulk edit, sends the result when online, and rebuilds the list so that
// the rows show it.
void LibraryVoice::doClearAllFavorites()
{
    N4VIMemAPI* mem = core();
    if (mem == nullptr)
        return;
    MainEditorIEditorExtensions* window = mainWindow();
    // Shown before the work starts. It is taken down below only if no transfer begins; otherwise
    // it stays up after this method returns.
    if (window != nullptr)
        window->waitBulk(true, true);
    mem->setBulkEditBracket(true);
    mem->clearFavoriteVoices();
    mem->setBulkEditBracket(false);
    m_favoritesChanged = true;
    if (online() && mem->queueBulk(9) == 0) {
        mem->transmitNextBulkBlock();
    } else if (window != nullptr) {
        window->waitBulk(false, true);
    }
    updateListView();
}

// ---------------------------------------------------------------- rename

void LibraryVoice::doRename(int index)
{
    // A negative index means the item that canRenameAt remembered from the last pointer position.
    if (index >= 0)
        m_renameItem = index;
    N4VIMemAPI* mem = core();
    const QList<VoiceRef>* rows = shownRows();
    // Renaming is shut out while a drag runs, just as startDrag is while the name editor is
    // visible.
    if (mem == nullptr || m_drag != nullptr || rows == nullptr || m_renameItem < 0 || m_renameItem >= rows->size())
        return;
    const VoiceRef ref = rows->at(m_renameItem);
    QString text;
    // Only user banks can be written, so a voice elsewhere can't get a new name.
    if (!isUserBank(ref.bank) || mem->voiceName(static_cast<std::uint32_t>(ref.bank), ref.number, &text) != 0)
        return;
    // The overlay goes on top of the lists first. The editor is raised further down, so it ends
    // above the overlay and can be used.
    overlay()->raise();
    overlay()->show();
    CLibraryList* list = currentList();
    list->showItem(m_renameItem);
    // The editor is made on the first rename and kept afterwards, so its signals are connected
    // just once.
    if (m_nameEditor == nullptr) {
        m_nameEditor = new CNameEditor(this, "nameEditor");
        connect(m_nameEditor, &CNameEditor::abortEdit, this, &LibraryVoice::nameEditorAbort);
        connect(m_nameEditor, &CNameEditor::acceptEdit, this, &LibraryVoice::nameEditorAccept);
        QFont font;
        font.setFamily(QString::fromLatin1(NS_Utilities::kFontList));
        font.setPixelSize(7);
        font.setStyleStrategy(QFont::PreferQuality);
        font.setWeight(QFont::Normal);
        m_nameEditor->setFont(font);
        QPalette palette = m_nameEditor->palette();
        palette.setColor(QPalette::Base, QColor(204, 255, 255));
        palette.setColor(QPalette::Text, QColor(10, 14, 21));
        palette.setColor(QPalette::Highlight, QColor(0, 51, 153));
        palette.setColor(QPalette::HighlightedText, QColor(0, 255, 255));
        m_nameEditor->setPalette(palette);
        m_nameEditor->setFrame(false);
        m_nameEditor->setMaxLength(20);
    } else {
        m_nameEditor->setParent(this);
    }
    // itemNameRect is in the list's coordinates, while the editor is a child of the window, hence
    // the shift by the list's position.
    QRect rect = list->itemNameRect(m_renameItem).translated(list->pos());
    rect.setLeft(rect.left() - 2);
    m_nameEditor->setGeometry(rect);
    QString name = displayName(text);
    // Here "---" stands for an empty name, as in "37:", and the user starts with an empty field. A
    // voice really named "---" has the text "37:---", does not end in a colon and keeps its name.
    if (name == QLatin1String("---") && text.endsWith(QLatin1Char(':')))
        name.clear();
    m_nameEditor->setText(name);
    m_nameEditor->raise();
    m_nameEditor->show();
    m_nameEditor->activateWindow();
    m_nameEditor->setFocus(Qt::OtherFocusReason);
}

// Selects a voice with waiting and tells whether the part really holds it. nameEditorAccept stores
// the part's voice back into that slot, so a false success would overwrite it with a different
// voice.
bool LibraryVoice::selectLanded(int bank, int number)
{
    N4VIMemAPI* mem = core();
    int msb = 0, lsb = 0;
    if (mem == nullptr || mem->bankSelectFromBankIndex(static_cast<std::uint32_t>(bank), &msb, &lsb) != 0)
        return false;
    // A pending coalesced choice would replace this selection later.
    m_requestPending = false;
    const auto channel = static_cast<std::int16_t>(m_part);
    // Noted before the wait, since the connection can be lost meanwhile. A change begun online
    // still needs its confirmation.
    const bool wasOnline = online();
    if (mem->selectPartVoice(m_part, msb, lsb, number, true, false) != 0)
        return false;
    // Read back from memory, because the return code alone does not prove that this bank and
    // program are the ones now set.
    if (mem->MAPI_getIndParam(PartVoiceBlock, BankMsb, channel) != msb ||
        mem->MAPI_getIndParam(PartVoiceBlock, BankLsb, channel) != lsb ||
        mem->MAPI_getIndParam(PartVoiceBlock, Program, channel) != number)
        return false;
    return !wasOnline || mem->lastVoiceWaitConfirmed(m_part);
}

// Renames by way of the part: the voice is selected, its name parameter is set, and the result is
// stored back into the same slot. If a step before the write fails, the bank keeps the old name
// and the editor closes all the same.
void LibraryVoice::nameEditorAccept()
{
    QPointer<LibraryVoice> self(this);
    N4VIMemAPI* mem = core();
    const QList<VoiceRef>* rows = shownRows();
    if (m_nameEditor != nullptr && mem != nullptr && m_part >= 0 && m_part <= 15 && rows != nullptr &&
        m_renameItem >= 0 && m_renameItem < rows->size()) {
        const VoiceRef ref = rows->at(m_renameItem);
        QString text;
        int msb = 0, lsb = 0;
        if (isUserBank(ref.bank) &&
            mem->bankSelectFromBankIndex(static_cast<std::uint32_t>(ref.bank), &msb, &lsb) == 0 &&
            mem->voiceName(static_cast<std::uint32_t>(ref.bank), ref.number, &text) == 0) {
            // Taken before selectLanded, whose wait could see the editor change or the window go.
            const QString newName = m_nameEditor->text();
            // The part's own voice is replaced by the renamed one; Cancel
            // must be able to put the former voice back.
            m_voiceChanged = true;
            const bool landed = selectLanded(ref.bank, ref.number);
            if (!self)
                return;
            if (landed) {
                mem->MAPI_setStringParam(VoiceCommonBlock, VoiceName, static_cast<std::int16_t>(m_part), newName);
                // In voice mode the current voice is stored, otherwise the voice of the given part
                // of the multi.
                if (mem->isVoiceMode())
                    mem->storeAndSelectVoice(static_cast<std::uint32_t>(ref.bank), ref.number);
                else
                    mem->storeAndSelectPartVoice(static_cast<std::uint32_t>(m_part),
                                                 static_cast<std::uint32_t>(ref.bank), ref.number);
                if (!self)
                    return;
                // Only the list on show is refreshed here.
                if (viewMode() == 1)
                    refreshCategoryRows();
                else
                    refreshBankRows();
            }
        }
    }
    hideNameEditor();
    overlay()->hide();
}

void LibraryVoice::nameEditorAbort()
{
    hideNameEditor();
    overlay()->hide();
}

// Hides the editor without sending acceptEdit. doRename shows the same object again later.
void LibraryVoice::hideNameEditor()
{
    if (m_nameEditor == nullptr)
        return;
    if (m_nameEditor->hasFocus()) {
        // Its focus-out would accept the text (once more, or after an abort).
        const QSignalBlocker blocker(m_nameEditor);
        m_nameEditor->clearFocus();
    }
    m_nameEditor->hide();
}

// ---------------------------------------------------------------- predicates

bool LibraryVoice::canCopy() const
{
    // Follows the choice buildVoicePayload makes: selected voices first, or else the current
    // folder, which counts in the bank view only.
    CLibraryList* list = currentList();
    if (list == nullptr)
        return false;
    if (!list->selectedItems().isEmpty())
        return true;
    return viewMode() == 2 && list->currentFolderFirstItem() >= 0;
}

// Besides answering, it stores the item under the pointer in m_renameItem, where doRename finds it
// when called with a negative index. The answer is true only over the name itself, not over the
// other columns.
bool LibraryVoice::canRenameAt(const QPoint& global)
{
    CLibraryList* list = currentList();
    const QList<VoiceRef>* rows = shownRows();
    if (list == nullptr || rows == nullptr)
        return false;
    const QPoint at = list->mapFromGlobal(global);
    m_renameItem = list->itemAt(at);
    if (m_renameItem < 0 || m_renameItem >= rows->size())
        return false;
    return isUserBank(rows->at(m_renameItem).bank) && list->itemNameRect(m_renameItem).contains(at);
}

// Needs a selection in which each voice comes from a bank that allows saving and can be read with
// content. The first that fails settles the answer.
bool LibraryVoice::canSaveVSTPreset() const
{
    N4VIMemAPI* mem = core();
    CLibraryList* list = currentList();
    const QList<VoiceRef>* rows = shownRows();
    if (mem == nullptr || list == nullptr || rows == nullptr)
        return false;
    const QList<int> selected = list->selectedItems();
    if (selected.isEmpty())
        return false;
    for (int index : selected) {
        if (index < 0 || index >= rows->size() || !isPresetSavingBank(rows->at(index).bank))
            return false;
        QByteArray content, related;
        if (mem->readVoice(&content, &related, rows->at(index).bank, rows->at(index).number) != 0 || content.isEmpty())
            return false;
    }
    return true;
}

// Unlike canSaveVSTPreset, a voice that can't be saved is passed over here and the rest are still
// written.
void LibraryVoice::doSaveVSTPreset()
{
    CLibraryList* list = currentList();
    if (list == nullptr)
        return;
    list->flashSelection();
    N4VIMemAPI* mem = core();
    const QList<VoiceRef>* rows = shownRows();
    if (mem == nullptr || rows == nullptr)
        return;
    for (int index : list->selectedItems()) {
        if (index < 0 || index >= rows->size() || !isPresetSavingBank(rows->at(index).bank))
            continue;
        mem->saveVstPreset(rows->at(index).bank, rows->at(index).number);
    }
}

// ---------------------------------------------------------------- transfers

namespace {

// Empty when there is no data, when the payload format is absent, or when parsing gives nothing.
std::optional<VoicePayload::Payload> payloadOf(const QMimeData* data)
{
    if (data == nullptr || !data->hasFormat(QString::fromLatin1(VoicePayload::MimeType)))
        return std::nullopt;
    return VoicePayload::parse(data->data(QString::fromLatin1(VoicePayload::MimeType)));
}

} // namespace

// Tells where a payload came from. 0 means there is no main window, so comparisons must also rule
// out 0, or two windows without one would take each other's data for their own.
std::uint64_t LibraryVoice::ownId() const
{
    return mainWindow() != nullptr ? mainWindow()->voiceSourceId() : 0;
}

// Packs the selected voices, or else the current bank folder, and returns the number of records.
// The caller owns *out when the result is above 0; otherwise it is null, provided out itself was
// given.
int LibraryVoice::buildVoicePayload(QMimeData** out, QStringList* names) const
{
    if (out == nullptr)
        return 0;
    *out = nullptr;
    N4VIMemAPI* mem = core();
    CLibraryList* list = currentList();
    const QList<VoiceRef>* rows = shownRows();
    if (mem == nullptr || list == nullptr || rows == nullptr)
        return 0;
    QList<VoiceRef> chosen;
    VoicePayload::VoicePayloadHeader header;
    int firstBank = -1;
    const QList<int> selected = list->selectedItems();
    if (!selected.isEmpty()) {
        // Mode 0 carries single voices and mode 1 a whole bank. The receiving side chooses its
        // drop target and its way of storing by this value.
        header.mode = 0;
        for (int index : selected) {
            if (index < 0 || index >= rows->size())
                continue;
            if (firstBank < 0)
                firstBank = rows->at(index).bank;
            chosen.append(rows->at(index));
        }
        if (firstBank < 0 && !selected.isEmpty() && selected.first() >= 0 && selected.first() < rows->size())
            firstBank = rows->at(selected.first()).bank;
    } else if (viewMode() == 2 && list->currentFolderFirstItem() >= 0 &&
               list->currentFolderFirstItem() < m_bankRows.size()) {
        header.mode = 1;
        firstBank = m_bankRows[list->currentFolderFirstItem()].bank;
        for (const VoiceRef& ref : m_bankRows) {
            if (ref.bank == firstBank)
                chosen.append(ref);
        }
        header.drum = isDrumBank(firstBank) ? 1 : 0;
    } else {
        return 0;
    }
    QList<VoicePayload::VoicePayloadRecord> records;
    for (const VoiceRef& ref : std::as_const(chosen)) {
        QByteArray a, b;
        QString text;
        // A voice whose content or name can't be read is left out, so there may be fewer records
        // than chosen voices.
        if (mem->readVoice(&a, &b, ref.bank, ref.number) != 0 ||
            mem->voiceName(static_cast<std::uint32_t>(ref.bank), ref.number, &text) != 0)
            continue;
        VoicePayload::VoicePayloadRecord record;
        record.bank = ref.bank;
        record.number = ref.number;
        // The raw text is packed with its category prefix, so the category travels along with the
        // name. It is cut to MaxNameLength - 1 bytes.
        record.name = text.toLatin1().left(VoicePayload::MaxNameLength - 1);
        record.blockA = a;
        record.blockB = b;
        if (header.mode == 0) {
            // The first voice that could be read decides the drum mark for the whole selection.
            if (records.isEmpty())
                header.drum = isDrumBank(ref.bank) ? 1 : 0;
            // Voices from more than one bank can only be copied; canDropOnItem and pasteVoices
            // rule out a move by this mark.
            if (ref.bank != firstBank)
                header.severalBanks = 1;
            // Limited to 15, the number of lines over which dragImage fades out.
            if (names != nullptr && names->size() < 15)
                names->append(displayName(text));
        }
        records.append(record);
    }
    if (records.isEmpty())
        return 0;
    // A whole bank is drawn as one line with its name instead of a line for each voice.
    if (header.mode == 1 && names != nullptr) {
        QString bankName;
        if (mem->bankName(static_cast<std::uint32_t>(firstBank), &bankName) == 0)
            names->append(bankName);
    }
    header.sourceWindow = ownId();
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(VoicePayload::MimeType), VoicePayload::write(header, records));
    *out = data;
    return static_cast<int>(records.size());
}

void LibraryVoice::doCopy()
{
    if (CLibraryList* list = currentList())
        list->flashSelection();
    QMimeData* data = nullptr;
    // The clipboard takes over the data object. With nothing to copy, its former content stays.
    if (buildVoicePayload(&data) > 0)
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

// A payload fits a user bank of the same kind, drum or not. While a search word is entered, it
// must hold exactly one voice; otherwise one or more will do.
bool LibraryVoice::fits(const VoicePayload::Payload& payload, int targetBank) const
{
    if (!isUserBank(targetBank))
        return false;
    if (payload.header.drum != (isDrumBank(targetBank) ? 1 : 0))
        return false;
    const bool searching = !searchWord->text().isEmpty();
    return searching ? payload.header.count == 1 : payload.header.count >= 1;
}

// Gives the row a paste would start at, or -1. A whole bank goes to the first item of the current
// folder, single voices to the current item.
int LibraryVoice::pasteTarget(const QMimeData* data) const
{
    const std::optional<VoicePayload::Payload> payload = payloadOf(data);
    if (!payload || viewMode() != 2)
        return -1;
    const int target = payload->header.mode == 1 ? m_bankList->currentFolderFirstItem() : m_bankList->currentItem();
    if (target < 0 || target >= m_bankRows.size() || !fits(*payload, m_bankRows[target].bank))
        return -1;
    return target;
}

bool LibraryVoice::canPaste() const
{
    return pasteTarget(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)) >= 0;
}

void LibraryVoice::doPaste()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    const int target = memory() != nullptr ? pasteTarget(data) : -1;
    if (target < 0)
        return;
    const std::optional<VoicePayload::Payload> payload = payloadOf(data);
    // Used without a test, because pasteTarget gives a valid row only for data that parsed.
    if (payload->header.mode == 1)
        m_bankList->flashFolderOf(target);
    else
        m_bankList->flashItems(m_bankList->folderItemsFrom(target).mid(0, payload->records.size()));
    // The last argument forbids moving, so a paste leaves the source voices in their places.
    pasteVoices(data, target, true);
}

// Accepts whole-bank payloads only. A bank dragged from this window can't be dropped on itself,
// but the same bank from another window can. *action is set only on success.
bool LibraryVoice::canDropOnFolder(int index, const QMimeData* data, int* action) const
{
    const std::optional<VoicePayload::Payload> payload = payloadOf(data);
    if (!payload || payload->header.mode != 1 || index < 0 || index >= m_bankRows.size())
        return false;
    const int bank = m_bankRows[index].bank;
    if (!fits(*payload, bank))
        return false;
    const bool own = payload->header.sourceWindow == ownId() && ownId() != 0;
    if (own && bank == payload->records.first().bank)
        return false;
    if (action != nullptr)
        *action = Qt::CopyAction;
    return true;
}

// Accepts single voices only, and refuses a drop on one of the voices being dragged.
bool LibraryVoice::canDropOnItem(int index, const QMimeData* data, int* action) const
{
    const std::optional<VoicePayload::Payload> payload = payloadOf(data);
    if (!payload || payload->header.mode != 0 || index < 0 || index >= m_bankRows.size())
        return false;
    const VoiceRef target = m_bankRows[index];
    if (!fits(*payload, target.bank))
        return false;
    // Only a payload this window's own running drag made may move.
    const bool own =
        payload->header.sourceWindow == ownId() && ownId() != 0 && m_drag != nullptr && m_drag->mimeData() == data;
    if (own) {
        for (const VoicePayload::VoicePayloadRecord& record : payload->records) {
            if (record.bank == target.bank && record.number == target.number)
                return false;
        }
    }
    // Inside one bank the drop rearranges, so it is offered as a move; between banks or windows it
    // is a copy. pasteVoices tests the same conditions and must agree with them.
    if (action != nullptr)
        *action = own && payload->header.severalBanks == 0 && payload->records.first().bank == target.bank
                      ? Qt::MoveAction
                      : Qt::CopyAction;
    return true;
}

void LibraryVoice::doFolderDrop(int index, const QMimeData* data)
{
    m_bankList->flashFolderOf(index);
    pasteVoices(data, index, false);
}

void LibraryVoice::doItemDrop(int index, const QMimeData* data)
{
    const std::optional<VoicePayload::Payload> payload = payloadOf(data);
    // Marks as many rows as there are records. mid stops at the end, so fewer rows flash when the
    // folder ends sooner.
    if (index >= 0 && index < m_bankRows.size() && payload)
        m_bankList->flashItems(m_bankList->folderItemsFrom(index).mid(0, payload->records.size()));
    pasteVoices(data, index, false);
}

// Stores record k at target k and returns how many were stored. The shorter list sets the limit:
// five records onto the last three places of a bank store three. A skipped record leaves its
// target as it was and does not shift the ones after it.
int LibraryVoice::importInto(const QList<int>& targets, const QList<VoicePayload::VoicePayloadRecord>& records,
                             bool foreign)
{
    N4VIMemAPI* mem = core();
    int stored = 0;
    for (qsizetype k = 0; k < targets.size() && k < records.size(); ++k) {
        const VoicePayload::VoicePayloadRecord& record = records[k];
        const int target = targets[k];
        if (target < 0 || target >= m_bankRows.size())
            continue;
        // A record without content data would delete the target voice.
        if (record.blockA.isEmpty())
            continue;
        // Another program's bytes are stored only when they are a voice the
        // target's bank can hold.
        if (foreign && !mem->isWholeVoiceFor(record.blockA, m_bankRows[target].bank))
            continue;
        // storeVoice takes the blocks through non-const pointers, so it gets copies and the
        // payload stays unchanged.
        QByteArray a = record.blockA;
        QByteArray b = record.blockB;
        const QByteArray name = record.name;
        // Any result other than E_FAIL counts as stored.
        if (mem->storeVoice(name.constData(), &a, &b, static_cast<std::uint32_t>(m_bankRows[target].bank),
                            m_bankRows[target].number) != E_FAIL)
            ++stored;
    }
    return stored;
}

// Works out the new order when the moved numbers are put before at, and gives their first position
// in k. With 0 to 5, moved 1 and 2, and at 4, the voices kept before the target are 0 and 3, so k
// is 2 and the order is 0, 3, 1, 2, 4, 5.
QList<int> LibraryVoice::moveOrder(const QList<int>& numbers, const QList<int>& moved, int at, int* k)
{
    QList<int> keep;
    int before = 0;
    bool reached = false;
    for (int number : numbers) {
        // Checked before the moved numbers are skipped, so the target is noticed even when it is
        // itself among them.
        reached = reached || number == at;
        if (moved.contains(number))
            continue;
        if (!reached)
            ++before;
        keep.append(number);
    }
    QList<int> order = keep.mid(0, before);
    order += moved;
    order += keep.mid(before);
    if (k != nullptr)
        *k = before;
    return order;
}

// Makes room for a move by shifting the other voices, and sets index to the row where the moved
// ones begin. The moved voices are not written here; importInto does that next. On false nothing
// has been written and index is unchanged, so the import becomes a plain copy.
bool LibraryVoice::moveInsideBank(const VoicePayload::Payload& payload, int& index)
{
    N4VIMemAPI* mem = core();
    const int bank = payload.records.first().bank;
    const QList<int> all = m_bankList->folderItemsOf(index);
    QList<int> numbers;
    for (int item : all)
        numbers.append(m_bankRows[item].number);
    QList<int> moved;
    for (const VoicePayload::VoicePayloadRecord& record : payload.records) {
        // A voice from another bank, one not in this folder, or one listed twice would make the
        // new order wrong.
        if (record.bank != bank || !numbers.contains(record.number) || moved.contains(record.number))
            return false;
        moved.append(record.number);
    }
    int k = 0;
    const QList<int> order = moveOrder(numbers, moved, m_bankRows[index].number, &k);
    // Every shifted voice is read before anything is written; one failing
    // read abandons the move.
    struct Shifted {
        int position;
        QByteArray a, b, name;
    };
    QList<Shifted> shifted;
    const int count = static_cast<int>(moved.size());
    for (int p = 0; p < order.size(); ++p) {
        // These places belong to the moved voices. With 0 to 5, moved 1 and 2, and target 4,
        // places 2 and 3 are left out, and the only voice shifted is 3, which goes to place 1.
        if (p >= k && p < k + count)
            continue;
        // The voice keeps its place and needs no write.
        if (order[p] == numbers.value(p, -1))
            continue;
        Shifted s;
        s.position = numbers.value(p, -1);
        QString text;
        if (s.position < 0 || mem->readVoice(&s.a, &s.b, bank, order[p]) != 0 ||
            mem->voiceName(static_cast<std::uint32_t>(bank), order[p], &text) != 0)
            return false;
        s.name = text.toLatin1();
        shifted.append(s);
    }
    // Overwriting the old places of the moved voices loses nothing, as their content is held in
    // the payload.
    for (Shifted& s : shifted)
        mem->storeVoice(s.name.constData(), &s.a, &s.b, static_cast<std::uint32_t>(bank), s.position);
    // k is a position within the folder. The row table turns it back into the item index the
    // caller needs.
    const int newTarget = static_cast<int>(m_bankRows.indexOf(VoiceRef{bank, numbers.value(k, -1)}));
    if (newTarget >= 0)
        index = newTarget;
    return true;
}

// Common end of paste and drop. It stores the records from index on, and for single voices then
// selects the first target on the part. copyOnly rules out rearranging inside a bank.
void LibraryVoice::pasteVoices(const QMimeData* data, int index, bool copyOnly)
{
    QPointer<LibraryVoice> self(this);
    N4VIMemAPI* mem = core();
    const std::optional<VoicePayload::Payload> payload = payloadOf(data);
    if (mem == nullptr || !payload || index < 0 || index >= m_bankRows.size()) {
        refreshBankRows();
        return;
    }
    // Each override needs its own restore. That one stands before the self test below, so the
    // cursor comes back even if the window is gone.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    overlay()->raise();
    overlay()->show();
    const bool own =
        payload->header.sourceWindow == ownId() && ownId() != 0 && m_drag != nullptr && m_drag->mimeData() == data;
    // Not the opposite of own. Data copied to the clipboard from this window are neither: they
    // came from no running drag, yet they need no check of their bytes.
    const bool foreign = payload->header.sourceWindow != ownId() || ownId() == 0;
    if (payload->header.mode == 1) {
        if (importInto(m_bankList->folderItemsOf(index), payload->records, foreign) > 0)
            m_bankList->selectFolderOf(index);
        mem->sendQueuedBulks();
    } else {
        // Must come before the targets are worked out, because moveInsideBank changes index.
        if (!copyOnly && own && payload->header.severalBanks == 0 &&
            m_bankRows[index].bank == payload->records.first().bank)
            moveInsideBank(*payload, index);
        const QList<int> targets = m_bankList->folderItemsFrom(index);
        const int stored = importInto(targets, payload->records, foreign);
        mem->sendQueuedBulks();
        if (self && !targets.isEmpty() && stored > 0) {
            // The selection covers as many targets as there were records, including any that
            // importInto skipped.
            m_bankList->selectItems(targets.mid(0, payload->records.size()));
            const VoiceRef first = m_bankRows[targets.first()];
            int msb = 0, lsb = 0;
            if (m_part >= 0 && m_part <= 15 &&
                mem->bankSelectFromBankIndex(static_cast<std::uint32_t>(first.bank), &msb, &lsb) == 0) {
                // A choice still waiting would replace this selection later.
                m_requestPending = false;
                // Keeps choices made during the wait parked, as in voiceChange.
                m_changeBusy = true;
                mem->selectPartVoice(m_part, msb, lsb, first.number, true, false);
                if (self) {
                    m_changeBusy = false;
                    // The part now holds the stored voice, so Cancel must restore the former one.
                    m_voiceChanged = true;
                }
            }
        }
    }
    QApplication::restoreOverrideCursor();
    if (!self)
        return;
    overlay()->hide();
    refreshBankRows();
}

// Draws the names one below the other on a picture just large enough for them. A first pass
// measures the lines on a scratch pixmap, since the size must be known before the image is made.
QImage LibraryVoice::dragImage(const QStringList& names)
{
    QFont font;
    font.setFamily(QString::fromLatin1(NS_Utilities::kFontList));
    font.setPixelSize(7);
    font.setStyleStrategy(QFont::PreferQuality);
    font.setWeight(QFont::Normal);
    QPixmap scratch(300, 10);
    QPainter measure(&scratch);
    measure.setFont(font);
    QList<QRect> bounds;
    int width = 0, height = 0;
    for (const QString& name : names) {
        const QRect r = measure.boundingRect(QRect(0, 0, 300, 10), Qt::AlignLeft, name);
        bounds.append(r);
        width = std::max(width, r.right() - r.left() + 1);
        // QRect's bottom lies one less than top plus height, so adding 4 leaves 3 pixels beyond
        // the text. A text 8 pixels high takes 11.
        height += r.bottom() - r.top() + 4;
    }
    measure.end();
    // At least one pixel each way, so that an empty list of names still gives a valid image.
    QImage image(std::max(1, width + 4), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    int top = 0;
    for (int i = 0; i < names.size(); ++i) {
        const QRect& r = bounds[i];
        // Each line is fainter than the one before: 192 for the first, 102 for the eighth and 12
        // for the fifteenth. A sixteenth would be invisible.
        const int alpha = ((15 - i) * 192) / 15;
        painter.fillRect(QRect(QPoint(r.left(), top + r.top()), QPoint(r.right() + 4, top + r.bottom() + 3)),
                         QColor(34, 113, 169, alpha));
        painter.setPen(QColor(255, 255, 255, alpha));
        NS_Utilities::drawText(
            painter, QRect(QPoint(2, top + 2), QPoint(r.right() - r.left() + 2, top + r.bottom() - r.top() + 2)),
            Qt::AlignLeft, names[i]);
        top += r.bottom() - r.top() + 4;
    }
    return image;
}

namespace {

// One runner shared by all windows, created on first use. While it is empty, startDrag uses
// QDrag's own exec.
LibraryVoice::DragRunner& dragRunner()
{
    static LibraryVoice::DragRunner runner;
    return runner;
}

} // namespace

void LibraryVoice::setDragRunner(DragRunner runner)
{
    dragRunner() = std::move(runner);
}

// Runs a drag from start to finish and returns only when it is over. A drop on this window is
// therefore handled inside the call below, while m_drag is still set.
void LibraryVoice::startDrag()
{
    // One drag at a time, and none during a rename, whose editor belongs to a fixed row.
    if (m_drag != nullptr || (m_nameEditor != nullptr && m_nameEditor->isVisible()))
        return;
    QStringList names;
    QMimeData* data = nullptr;
    if (buildVoicePayload(&data, &names) <= 0)
        return;
    QPointer<LibraryVoice> self(this);
    auto* drag = new QDrag(this);
    // The drag takes over the data object. Its address is what the drop side compares to recognise
    // this window's own drag.
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(dragImage(names)));
    // Set before the drag runs, because canDropOnItem and pasteVoices need it to tell a move from
    // a copy.
    m_drag = drag;
    const Qt::DropAction result = dragRunner() ? dragRunner()(drag) : drag->exec(Qt::CopyAction | Qt::MoveAction);
    if (!self)
        return;
    // No target took the voices, so the press that began the drag is completed on the list
    // instead.
    if (result == Qt::IgnoreAction) {
        if (CLibraryList* list = currentList())
            list->commitCurrent();
    }
    // Lets renames and further drags through again.
    m_drag = nullptr;
}
