/*
 * Fills two lists with waveforms, one grouped by category and one by bank, and writes the chosen
 * row into the edit memory at once. setPartElement() has to come first: it picks the part and
 * element that later reads and writes address, and takes the snapshot used on closing. build()
 * fills both views and keeps a row table in step with the list, which programChange() uses to turn
 * a row index back into a bank and number. The two ways of closing use different halves of the
 * snapshot: decideClose() packs the old bank and number into an undo record, while cancelClose()
 * writes back the whole voice and its edit flag. Both do this only if a row was chosen since the
 * snapshot.
 */
#include "addons/maineditor/library/LibraryWave.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/TParamInfo.h"
#include "widgets/CExpress.h"
#include "widgets/WidgetImages.h"

#include <QBuffer>
#include <QDataStream>

#include <memory>

namespace {

constexpr int EditFlagBlock = 201;
constexpr int EditFlagVoice = 4;
// The element is added to the block number while the part goes in as the index: element 3 has its
// bank in block 57 and its number in block 130.
constexpr int WaveSelectBlock = 54; // + element, parameter 2
constexpr int WaveSelectParam = 2;
constexpr int WaveNumberBlock = 127; // + element, parameter 1
constexpr int WaveNumberParam = 1;
constexpr int EditorStateBlock = 202;
constexpr int Online = 3;
constexpr int WaveListKind = 11;

} // namespace

LibraryWave::LibraryWave(QWidget* parent, MainEditorIEditorExtensions* mainWindow)
    : LibraryProgram(parent, mainWindow)
{
    setObjectName(QStringLiteral("LibraryWave"));
    label->setBackgroundPixmap(NS_Widgets::widgetImage(QStringLiteral(":/img/library/hurv_txt_wave_lib.png")));
    frameFavorite->hide();
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    m_categoryList = makeList(QStringLiteral("Category/Name"), false, 1);
    m_categoryList->setObjectName(QStringLiteral("categoryList"));
    // The added columns must keep the order of the text lists that build() passes to addItem():
    // bank then number here, number then category in the bank list.
    m_categoryList->addColumn(QStringLiteral("Bank"), 73, centred);
    m_categoryList->addColumn(QStringLiteral("No."), 24, right);
    m_bankList = makeList(QStringLiteral("Bank/Name"), false, -1);
    m_bankList->setObjectName(QStringLiteral("bankList"));
    m_bankList->addColumn(QStringLiteral("No."), 24, right);
    m_bankList->addColumn(QStringLiteral("Category"), 83, centred);
}

LibraryWave::~LibraryWave() = default;

N4VIMemAPI* LibraryWave::core() const
{
    // Gives null both when there is no memory and when it is of another type, so callers check the
    // result before use.
    return dynamic_cast<N4VIMemAPI*>(memory());
}

void LibraryWave::setPartElement(int part, int element)
{
    m_part = part;
    m_element = element;
    // Starts a new session: closing without a choice after this neither adds an undo record nor
    // restores anything.
    m_changed = false;
    N4VIMemAPI* mem = core();
    // For a part outside 0 to 15 the snapshot keeps its former contents; cancelClose() tests the
    // same range before it writes the snapshot back.
    if (mem != nullptr && part >= 0 && part <= 15) {
        const auto channel = static_cast<std::int16_t>(part);
        m_savedEditFlag = mem->MAPI_getIndParam(EditFlagBlock, EditFlagVoice, channel);
        m_savedBank =
            mem->MAPI_getIndParam(static_cast<std::int16_t>(WaveSelectBlock + element), WaveSelectParam, channel);
        m_savedNumber =
            mem->MAPI_getIndParam(static_cast<std::int16_t>(WaveNumberBlock + element), WaveNumberParam, channel);
        mem->getPartVoiceData(&m_savedVoice, part);
    }
    updateListView();
}

LibraryWave::WaveRef LibraryWave::currentWave() const
{
    if (memory() == nullptr)
        return {-1, -1};
    const auto channel = static_cast<std::int16_t>(m_part);
    return {
        memory()->MAPI_getIndParam(static_cast<std::int16_t>(WaveSelectBlock + m_element), WaveSelectParam, channel),
        memory()->MAPI_getIndParam(static_cast<std::int16_t>(WaveNumberBlock + m_element), WaveNumberParam, channel)};
}

// Each addItem() is paired with one append to rows, so a list index is also an index into rows.
// Anything that skips, adds or sorts entries must do so in both, or programChange() would write a
// different waveform from the one clicked.
void LibraryWave::build(CLibraryList* list, QList<WaveRef>& rows, bool byCategory)
{
    list->clear();
    rows.clear();
    m_names.clear();
    N4VIMemAPI* mem = core();
    if (mem == nullptr) {
        list->finishItems();
        return;
    }
    mem->getWaveformNames(&m_names);
    const WaveRef current = currentWave();
    int currentItem = -1;
    for (auto bank = m_names.cbegin(); bank != m_names.cend(); ++bank) {
        QString bankName;
        // A bank whose name lookup fails is left out whole, from the list and from rows alike.
        if (mem->waveformBankName(static_cast<std::uint32_t>(bank.key()), &bankName) != 0)
            continue;
        for (auto wave = bank->cbegin(); wave != bank->cend(); ++wave) {
            // The text is split at colons: the first piece is the category code, the last the
            // shown name. "35:Pad" gives the name Pad and category 35 / 16 = 2; "35:" shows "---".
            // If the first piece is no number, category 0 is looked up.
            const QStringList parts = wave.value().split(QLatin1Char(':'));
            const QString name = parts.last().isEmpty() ? QStringLiteral("---") : parts.last();
            bool ok = false;
            const uint code = parts.first().toUInt(&ok);
            QString category;
            mem->waveformCategoryName(ok ? code / 16 : 0, &category);
            const WaveRef ref{bank.key(), wave.key()};
            // Taken before the append, so the current size is the index this waveform is about to
            // get.
            if (ref == current)
                currentItem = static_cast<int>(rows.size());
            const QString numberText = QString::number(wave.key());
            if (byCategory)
                list->addItem(category, name, {bankName, numberText}, 0, true, false, false);
            else
                list->addItem(bankName, name, {numberText, category}, 0, true, false, false);
            rows.append(ref);
        }
    }
    list->finishItems();
    if (currentItem >= 0)
        list->showItem(currentItem);
}

void LibraryWave::buildCategoryList()
{
    build(m_categoryList, m_categoryRows, true);
}

void LibraryWave::buildBankList()
{
    build(m_bankList, m_bankRows, false);
}

void LibraryWave::programChange(int index)
{
    // The index counts rows of the visible view only, so the table is picked by view mode; in any
    // other mode, or with an index out of range, nothing is written.
    const QList<WaveRef>* rows = viewMode() == 1 ? &m_categoryRows : viewMode() == 2 ? &m_bankRows : nullptr;
    N4VIMemAPI* mem = core();
    if (mem == nullptr || rows == nullptr || index < 0 || index >= rows->size())
        return;
    const WaveRef ref = rows->at(index);
    const auto channel = static_cast<std::int16_t>(m_part);
    // Read once, so that the bank and the number go out with the same flags.
    const std::uint32_t flags = mem->MAPI_dirtyAllFlags(nullptr);
    mem->MAPI_setIndParam(static_cast<std::int16_t>(WaveSelectBlock + m_element), WaveSelectParam, channel, ref.first,
                          flags, static_cast<IMemAPI::EPostAction>(1));
    mem->MAPI_setIndParam(static_cast<std::int16_t>(WaveNumberBlock + m_element), WaveNumberParam, channel, ref.second,
                          flags, static_cast<IMemAPI::EPostAction>(1));
    m_changed = true;
}

void LibraryWave::decideClose()
{
    if (memory() != nullptr && m_changed) {
        // One undo step back to the waveform the element had at opening,
        // whatever was browsed in between.
        auto buffer = std::make_unique<QBuffer>();
        buffer->open(QIODevice::WriteOnly);
        {
            // The inner block ends the stream's life before the buffer it writes to is closed and
            // handed over.
            QDataStream stream(buffer.get());
            // Pins the serialisation format, so the record's bytes do not depend on the default of
            // the Qt version in use.
            stream.setVersion(QDataStream::Qt_6_4);
            TParamInfo bank;
            bank.block = static_cast<std::int16_t>(WaveSelectBlock + m_element);
            bank.index = static_cast<std::int16_t>(m_part);
            bank.parameter = WaveSelectParam;
            bank.value = m_savedBank;
            TParamInfoWriter(bank, &stream);
            TParamInfo number;
            number.block = static_cast<std::int16_t>(WaveNumberBlock + m_element);
            number.index = static_cast<std::int16_t>(m_part);
            number.parameter = WaveNumberParam;
            number.value = m_savedNumber;
            TParamInfoWriter(number, &stream);
        }
        buffer->close();
        // The memory keeps an accepted record; a refused one stays here.
        if (memory()->MAPI_addUndoBuffer(buffer.get()) == 0)
            buffer.release();
        // A further close adds no second undo record unless another waveform is chosen first.
        m_changed = false;
    }
    LibraryProgram::decideClose();
}

void LibraryWave::cancelClose()
{
    N4VIMemAPI* mem = core();
    if (mem != nullptr && m_changed && m_part >= 0 && m_part <= 15) {
        // The voice and its edit flag are restored inside one bulk edit bracket, which has to be
        // closed again before the transfer below is queued.
        mem->setBulkEditBracket(true);
        mem->setPartVoiceData(m_savedVoice, m_part);
        // Written after the voice data, so the flag's value from opening is the last one stored.
        mem->MAPI_setIndParam(EditFlagBlock, EditFlagVoice, static_cast<std::int16_t>(m_part), m_savedEditFlag,
                              mem->MAPI_dirtyAllFlags(nullptr), static_cast<IMemAPI::EPostAction>(1));
        mem->setBulkEditBracket(false);
        // The transfer starts only if the state reads 2 and queueing returns 0. The main window is
        // put into its wait before the first block is sent; without a main window the block is
        // sent all the same.
        if (mem->MAPI_getIndParam(EditorStateBlock, Online, 0) == 2 && mem->queueBulk(13) == 0) {
            if (mainWindow() != nullptr)
                mainWindow()->waitBulk(true, true);
            mem->transmitNextBulkBlock();
        }
        m_changed = false;
    }
    LibraryProgram::cancelClose();
}

void LibraryWave::refreshList()
{
    // Only starts the request; acquiredList() is the step that finishes it.
    requestList(WaveListKind);
}

void LibraryWave::acquiredList()
{
    finishListRequest();
}
