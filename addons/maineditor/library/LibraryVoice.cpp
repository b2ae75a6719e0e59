#include "addons/maineditor/library/LibraryVoice.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/utilities/FontSubstitutes.h"
#include "widgets/CExpress.h"
#include "widgets/CNameEditor.h"

#include <QCloseEvent>
#include <QDrag>
#include <QLabel>
#include <QPointer>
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
constexpr int RetryMs = 100;

} // namespace

QString LibraryVoice::displayName(const QString& text)
{
    const QString name = text.mid(text.lastIndexOf(QLatin1Char(':')) + 1);
    return name.isEmpty() ? QStringLiteral("---") : name;
}

int LibraryVoice::categoryCode(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return -1;
    bool ok = false;
    const int code = text.left(colon).toInt(&ok);
    return ok && code >= 0 ? code : -1;
}

LibraryVoice::LibraryVoice(QWidget* parent, MainEditorIEditorExtensions* mainWindow)
    : LibraryProgram(parent, mainWindow)
{
    setObjectName(QStringLiteral("LibraryVoice"));
    label->setBackgroundPixmap(QPixmap(QStringLiteral(":/img/library/hurv_txt_voice_lib.png")));

    // The OK button's lit look, flashed when a part switch keeps a choice.
    m_okFlash = new QLabel(this);
    m_okFlash->setObjectName(QStringLiteral("okFlash"));
    m_okFlash->setGeometry(closeOK->geometry());
    auto* lit = new CExpress(m_okFlash, "okFlashPicture");
    lit->setGeometry(0, 0, m_okFlash->width(), m_okFlash->height());
    const QPixmap ok(QStringLiteral(":/img/library/hurv_nsw_lib_ok.png"));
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
            connect(list, &CLibraryList::selectChanged, mainWindow, [mainWindow] { mainWindow->updateMenuEnable(); });
            connect(list, &CLibraryList::moved, mainWindow, [mainWindow] { mainWindow->updateMenuEnable(); });
        }
        connect(list, &CLibraryList::nameSelected, this, qOverload<int>(&LibraryVoice::doRename));
    }
    connect(m_categoryList, &CLibraryList::toggled, this, &LibraryVoice::favoriteChangeCategory);
    connect(m_bankList, &CLibraryList::toggled, this, &LibraryVoice::favoriteChangeBank);
    m_bankList->setAcceptDrops(true);
}

LibraryVoice::~LibraryVoice() = default;

N4VIMemAPI* LibraryVoice::core() const
{
    return dynamic_cast<N4VIMemAPI*>(memory());
}

bool LibraryVoice::online() const
{
    return memory() != nullptr && memory()->MAPI_getIndParam(EditorStateBlock, Online, 0) == 2;
}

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
    if (m_voiceChanged) {
        m_okFlash->show();
        m_okFlash->raise();
        m_okFlash->repaint();
        QPointer<QLabel> flash = m_okFlash;
        QTimer::singleShot(200, this, [flash] {
            if (flash)
                flash->hide();
        });
    }
    m_part = part;
    m_voiceChanged = false;
    if (N4VIMemAPI* mem = core()) {
        m_savedEditFlag = mem->MAPI_getIndParam(EditFlagBlock, EditFlagVoice, static_cast<std::int16_t>(part));
        m_savedVoiceMode = mem->isVoiceMode();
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
        m_savedMsb = mem->MAPI_getIndParam(PartVoiceBlock, BankMsb, channel);
        m_savedLsb = mem->MAPI_getIndParam(PartVoiceBlock, BankLsb, channel);
        m_savedProgram = mem->MAPI_getIndParam(PartVoiceBlock, Program, channel);
    }
    if (!silent)
        updateListView();
}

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
    m_names.clear();
    if (N4VIMemAPI* mem = core())
        mem->getVoiceNames(&m_names);
}

LibraryVoice::BankRow LibraryVoice::bankRowTexts(const QString& text, int number) const
{
    BankRow row;
    row.name = displayName(text);
    const QString numberText = QString::asprintf("%d  (%c-%02d)", number + 1, 'A' + number / 16, number % 16 + 1);
    QString category = QStringLiteral("---");
    QString sub = QStringLiteral("---");
    const int code = categoryCode(text);
    N4VIMemAPI* mem = core();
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
        if (mem->bankName(static_cast<std::uint32_t>(bank.key()), &bankName) != 0)
            continue;
        for (auto voice = bank->cbegin(); voice != bank->cend(); ++voice) {
            const BankRow row = bankRowTexts(voice.value(), voice.key());
            bool favorite = false;
            mem->isFavoriteVoice(static_cast<std::uint32_t>(bank.key()), voice.key(), &favorite);
            m_bankList->addItem(bankName, row.name, row.columns, isDrumBank(bank.key()) ? 1 : 0, isUserBank(bank.key()),
                                favorite, isFavoriteBank(bank.key()));
            const VoiceRef ref{bank.key(), voice.key()};
            if (ref == current)
                show = static_cast<int>(m_bankRows.size());
            m_bankRows.append(ref);
        }
    }
    m_bankList->finishItems();
    if (show >= 0)
        m_bankList->showItem(show);
}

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
    std::stable_sort(m_categoryItems.begin(), m_categoryItems.end(), [](const CategoryItem& a, const CategoryItem& b) {
        return std::tie(a.category, a.bank, a.number) < std::tie(b.category, b.bank, b.number);
    });
}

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
        if (found < 0 && ref == current)
            found = static_cast<int>(m_categoryRows.size());
        m_categoryRows.append(ref);
    }
    m_categoryList->finishItems();
    if (found < 0)
        return;
    if (before >= 0 && before < m_categoryRows.size() && m_categoryRows[before] == beforeRef)
        m_categoryList->showItem(before);
    else
        m_categoryList->showItem(found);
}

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
            m_bankList->setItem(index++, row.name, row.columns, favorite);
        }
    }
    m_bankList->update();
}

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
    const QList<VoiceRef>* rows = shownRows();
    if (rows == nullptr || index < 0 || index >= rows->size())
        return;
    const VoiceRef ref = rows->at(index);
    if (m_changeBusy || m_requestPending) {
        m_pendingBank = ref.bank;
        m_pendingNumber = ref.number;
        if (!m_requestPending) {
            m_requestPending = true;
            QTimer::singleShot(RetryMs, this, &LibraryVoice::voiceChangeRequest);
        }
        return;
    }
    voiceChange(ref.bank, ref.number);
}

void LibraryVoice::voiceChangeRequest()
{
    if (!m_requestPending)
        return;
    if (m_changeBusy) {
        QTimer::singleShot(RetryMs, this, &LibraryVoice::voiceChangeRequest);
        return;
    }
    m_requestPending = false;
    voiceChange(m_pendingBank, m_pendingNumber);
}

void LibraryVoice::voiceChange(int bank, int number)
{
    N4VIMemAPI* mem = core();
    if (mem == nullptr || m_part < 0 || m_part > 15 || bank < 0)
        return;
    int msb = 0, lsb = 0;
    if (mem->bankSelectFromBankIndex(static_cast<std::uint32_t>(bank), &msb, &lsb) != 0)
        return;
    m_changeBusy = true;
    // The selection may wait for the instrument; the window may be gone
    // when it returns.
    QPointer<LibraryVoice> self(this);
    mem->selectPartVoice(m_part, msb, lsb, number, true, false);
    if (!self)
        return;
    m_changeBusy = false;
    m_voiceChanged = true;
}

// ---------------------------------------------------------------- closing

void LibraryVoice::reportFavorites()
{
    if (!m_favoritesChanged)
        return;
    m_favoritesChanged = false;
    if (N4VIMemAPI* mem = core())
        mem->sendEditorBulk();
}

void LibraryVoice::decideClose()
{
    if (m_changeBusy || m_requestPending) {
        QTimer::singleShot(RetryMs, this, &LibraryVoice::decideClose);
        return;
    }
    if (m_nameEditor != nullptr && m_nameEditor->isVisible()) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    if (memory() != nullptr)
        memory()->MAPI_clearUndoRedo();
    LibraryProgram::decideClose();
    reportFavorites();
    m_part = -1;
}

void LibraryVoice::cancelClose()
{
    if (m_changeBusy || m_requestPending) {
        QTimer::singleShot(RetryMs, this, &LibraryVoice::cancelClose);
        return;
    }
    N4VIMemAPI* mem = core();
    if (mem != nullptr && m_voiceChanged && m_part >= 0 && m_part <= 15) {
        QPointer<LibraryVoice> self(this);
        mem->selectPartVoice(m_part, m_savedMsb, m_savedLsb, m_savedProgram, true, false);
        if (!self)
            return;
        // The part's data go back in one bulk edit: nothing is sent while it
        // is open; its end sends the voice or multi as a whole.
        mem->setBulkEditBracket(true);
        mem->MAPI_setUpdatesEnabled(false);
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
        mem->MAPI_setIndParam(EditFlagBlock, EditFlagVoice, static_cast<std::int16_t>(m_part), m_savedEditFlag,
                              mem->MAPI_dirtyAllFlags(nullptr), static_cast<IMemAPI::EPostAction>(1));
        mem->MAPI_setUpdatesEnabled(true);
        mem->setBulkEditBracket(false);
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
    decideClose();
}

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
    reportFavorites();
}

// ---------------------------------------------------------------- favourites

void LibraryVoice::favoriteChangeBank(int index, bool on)
{
    N4VIMemAPI* mem = core();
    if (mem == nullptr || index < 0 || index >= m_bankRows.size())
        return;
    const VoiceRef ref = m_bankRows[index];
    if (!isFavoriteBank(ref.bank))
        return;
    mem->setFavoriteVoice(static_cast<std::uint32_t>(ref.bank), ref.number, on);
    m_favoritesChanged = true;
}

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

void LibraryVoice::doClearAllFavorites()
{
    N4VIMemAPI* mem = core();
    if (mem == nullptr)
        return;
    MainEditorIEditorExtensions* window = mainWindow();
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
    if (index >= 0)
        m_renameItem = index;
    N4VIMemAPI* mem = core();
    const QList<VoiceRef>* rows = shownRows();
    if (mem == nullptr || m_drag != nullptr || rows == nullptr || m_renameItem < 0 || m_renameItem >= rows->size())
        return;
    const VoiceRef ref = rows->at(m_renameItem);
    QString text;
    if (!isUserBank(ref.bank) || mem->voiceName(static_cast<std::uint32_t>(ref.bank), ref.number, &text) != 0)
        return;
    overlay()->raise();
    overlay()->show();
    CLibraryList* list = currentList();
    list->showItem(m_renameItem);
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
    QRect rect = list->itemNameRect(m_renameItem).translated(list->pos());
    rect.setLeft(rect.left() - 2);
    m_nameEditor->setGeometry(rect);
    QString name = displayName(text);
    if (name == QLatin1String("---") && text.endsWith(QLatin1Char(':')))
        name.clear();
    m_nameEditor->setText(name);
    m_nameEditor->raise();
    m_nameEditor->show();
    m_nameEditor->activateWindow();
    m_nameEditor->setFocus(Qt::OtherFocusReason);
}

bool LibraryVoice::selectLanded(int bank, int number)
{
    N4VIMemAPI* mem = core();
    int msb = 0, lsb = 0;
    if (mem == nullptr || mem->bankSelectFromBankIndex(static_cast<std::uint32_t>(bank), &msb, &lsb) != 0)
        return false;
    // A pending coalesced choice would replace this selection later.
    m_requestPending = false;
    const auto channel = static_cast<std::int16_t>(m_part);
    const bool wasOnline = online();
    if (mem->selectPartVoice(m_part, msb, lsb, number, true, false) != 0)
        return false;
    if (mem->MAPI_getIndParam(PartVoiceBlock, BankMsb, channel) != msb ||
        mem->MAPI_getIndParam(PartVoiceBlock, BankLsb, channel) != lsb ||
        mem->MAPI_getIndParam(PartVoiceBlock, Program, channel) != number)
        return false;
    return !wasOnline || mem->lastVoiceWaitConfirmed(m_part);
}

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
            const QString newName = m_nameEditor->text();
            // The part's own voice is replaced by the renamed one; Cancel
            // must be able to put the former voice back.
            m_voiceChanged = true;
            const bool landed = selectLanded(ref.bank, ref.number);
            if (!self)
                return;
            if (landed) {
                mem->MAPI_setStringParam(VoiceCommonBlock, VoiceName, static_cast<std::int16_t>(m_part), newName);
                if (mem->isVoiceMode())
                    mem->storeAndSelectVoice(static_cast<std::uint32_t>(ref.bank), ref.number);
                else
                    mem->storeAndSelectPartVoice(static_cast<std::uint32_t>(m_part),
                                                 static_cast<std::uint32_t>(ref.bank), ref.number);
                if (!self)
                    return;
                if (viewMode() == 1)
                    refreshCategoryRows();
                else
                    refreshBankRows();
            }
        }
    }
    if (m_nameEditor != nullptr)
        m_nameEditor->hide();
    overlay()->hide();
}

void LibraryVoice::nameEditorAbort()
{
    if (m_nameEditor != nullptr)
        m_nameEditor->hide();
    overlay()->hide();
}

// ---------------------------------------------------------------- predicates

bool LibraryVoice::canCopy() const
{
    CLibraryList* list = currentList();
    if (list == nullptr)
        return false;
    if (!list->selectedItems().isEmpty())
        return true;
    return viewMode() == 2 && list->currentFolderFirstItem() >= 0;
}

bool LibraryVoice::canPaste() const
{
    return false;
}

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

void LibraryVoice::doCopy()
{
}

void LibraryVoice::doPaste()
{
}

void LibraryVoice::doFolderDrop(int index, const QMimeData* data)
{
    (void)index;
    (void)data;
}

void LibraryVoice::doItemDrop(int index, const QMimeData* data)
{
    (void)index;
    (void)data;
}
