/*
 * Shows one of six arpeggio sub-functions at a time and keeps m_currentSf as the index that the
 * addresses, texts, library call and flash all use. attachMemAPI creates the watchers; their
 * notifications then drive selectArpSf, arpSfTypeChanged and updateTempo. selectArpSf points the
 * dials, text fields and type watcher at the new sub-function before it reads the type again. copy
 * and paste go through ArpSfPayload and the system clipboard, and paste writes back through the
 * same controls. The watcher pointers stay null until a memory is attached, so methods that can
 * run earlier test them first.
 */
#include "addons/maineditor/partcommon/PartCommonArpeggiator.h"

#include "addons/maineditor/CEventFilter.h"
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/partcommon/ArpSfPayload.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IMemAPI.h"
#include "platform/memapi/TParamInfo.h"
#include "platform/utilities/Pictures.h"
#include "widgets/WidgetImages.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDataStream>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPolygon>
#include <QTimerEvent>

#include <algorithm>
#include <memory>

namespace {

// How long the outline drawn by flash() stays up, in milliseconds.
constexpr int kFlashMs = 500;
constexpr int kFirstUserType = 8192;

QString mimeType()
{
    return QString::fromLatin1(ArpSfPayload::kMimeType);
}

// The payload on the clipboard, when it is one.
std::optional<ArpSfPayload> clipboardPayload()
{
    // A missing clipboard, a foreign format and a payload of the wrong length all end as nullopt,
    // so canPaste and paste share one test.
    const QMimeData* data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (data == nullptr || !data->hasFormat(mimeType()))
        return std::nullopt;
    return ArpSfPayload::parse(data->data(mimeType()));
}

} // namespace

PartCommonArpeggiator::TypeTexts PartCommonArpeggiator::typeTexts(N4VIMemAPI* memory, int type)
{
    TypeTexts texts;
    const bool user = type >= kFirstUserType;
    // User types count from 1: 8192 gives 8192 - 8191 = 1 and 8200 gives 9. A preset keeps its
    // type as its number.
    const int number = user ? type - (kFirstUserType - 1) : type;
    // The bank is looked up before the Off case returns, so type 0 still carries the name of bank
    // 0. A non-zero result counts as failure here and in the lookups below.
    if (memory == nullptr || memory->arpeggioBankName(user ? 1u : 0u, &texts.bank) != 0)
        texts.bank = QStringLiteral("---");
    if (type == 0) {
        texts.name = QStringLiteral("Off");
        texts.category = QStringLiteral("---");
        texts.subCategory = QStringLiteral("---");
        texts.number = QStringLiteral("-");
        return texts;
    }
    texts.number = QString::number(number);
    QString content;
    // With no name to be had, the bank and number already filled in are returned and the other
    // three texts stay empty.
    if (memory == nullptr || memory->arpeggioName(type, &content) != 0)
        return texts;
    // "code:name", or a name alone.
    const QStringList pieces = content.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    // Splitting with KeepEmptyParts yields at least one piece even for empty content, so last()
    // has something to return.
    texts.name = pieces.last().isEmpty() ? QStringLiteral("---") : pieces.last();
    if (pieces.size() > 1) {
        // The code packs the category above the low four bits and the sub-category in them. For 35
        // the category is 35 / 16 = 2 and the sub-category 35 % 16 = 3. Text that is not a number
        // converts to 0, and a failed lookup leaves its text empty.
        const uint code = pieces.first().toUInt();
        QString text;
        if (memory->arpeggioCategoryName(code / 16, &text) == 0)
            texts.category = text;
        text.clear();
        if (memory->arpeggioSubCategoryName(code / 16, code % 16, &text) == 0)
            texts.subCategory = text;
    } else {
        texts.category = QStringLiteral("---");
        texts.subCategory = QStringLiteral("---");
    }
    return texts;
}

PartCommonArpeggiator::PartCommonArpeggiator(MainEditorIEditorExtensions* mainWindow)
    : CPartEditor(mainWindow)
{
    setKeep(false);
    setupUi(this);
    openArpLibrary->hide();
    labelTempoExternal->hide();
    m_sfTabImage = NS_Widgets::widgetImage(QStringLiteral(":/img/editor/hurv_bak_arp_tab.png"));
    m_flashLabel = new QLabel(this);
    m_flashLabel->hide();
    // The filter is only created here; attachMemAPI installs it on the tabs once the base has
    // bound the page.
    m_sfButtonFilter = new CEditCopyableEventFilter(mainWindow, this);
    connect(labelArpLibrary, SIGNAL(clicked()), this, SLOT(showArpLibrary()));
    for (CRadioButton* button : sfButtons())
        connect(button, SIGNAL(clicked()), this, SLOT(arpSfPressed()));
}

PartCommonArpeggiator::~PartCommonArpeggiator()
{
    if (m_flashTimer != 0)
        killTimer(m_flashTimer);
    // The info text is keyed by labelArpLibrary, so it is removed while that label still exists.
    if (mainWindow() != nullptr)
        mainWindow()->removeInfoText(labelArpLibrary);
    delete m_sfButtonFilter;
}

QList<CRadioButton*> PartCommonArpeggiator::sfButtons() const
{
    return {btnArp1, btnArp2, btnArp3, btnArp4, btnArp5, btnArp6};
}

// The base binds the page first, then the watchers are made, then the first state is read from
// them. The slot strings written by hand start with the 1 that SLOT() would put there; without it
// Qt does not take them as slots.
void PartCommonArpeggiator::attachMemAPI(IMemAPI* memory)
{
    CPartEditor::attachMemAPI(memory);
    if (memory == nullptr)
        return;
    // The watchers are the page's children and die with it.
    m_sfTypeWatcher = CSimpleNotifier::Create(*memory, this, QStringLiteral("FEkArpeggioPartParam16/kAssignTypeSf1"),
                                              part(), "1arpSfTypeChanged( int )");
    m_indexWatcher = CSimpleNotifier::Create(*memory, this, QStringLiteral("00kArpeggioCommonParam8/kIndex"), part(),
                                             "1selectArpSf( int )");
    m_onlineWatcher =
        CSimpleNotifier::Create(*memory, this, QStringLiteral("00kEditorState/kOnline"), 0, SLOT(updateTempo()));
    m_tempoSourceWatcher = CSimpleNotifier::Create(
        *memory, this, QStringLiteral("00kEditorState/kTempoInternalExternal"), 0, SLOT(updateTempo()));
    m_midiSyncWatcher =
        CSimpleNotifier::Create(*memory, this, QStringLiteral("00kSystemSeqParam8/kMidiSync"), 0, SLOT(updateTempo()));
    // The three tempo watchers exist from here on. A call made while they were still being created
    // returns early in updateTempo.
    updateTempo();
    // Opening the page shows the sub-function the instrument holds and
    // makes the page the copy target; it writes nothing.
    selectArpSf(m_indexWatcher != nullptr ? m_indexWatcher->getValue() : 0);
    arpSfPressed();
    // In front of the tree's filter, which the page already carries.
    for (CRadioButton* button : sfButtons())
        button->installEventFilter(m_sfButtonFilter);
}

void PartCommonArpeggiator::selectArpSf(int sf)
{
    // An index outside 0 to 5 keeps the current selection, which protects the image slice and the
    // address suffix below.
    if (sf < 0 || sf > 5)
        return;
    m_currentSf = sf;
    // The tab image stacks six strips of equal height, one per selected tab. With a height of 120,
    // h is 20 and sub-function 2 takes the strip starting at 40.
    const int h = m_sfTabImage.height() / 6;
    selectArpBackground->setBackgroundPixmap(m_sfTabImage.copy(0, h * sf, m_sfTabImage.width(), h));
    // Addresses count from 1 while m_currentSf counts from 0, so sf 2 ends in Sf3. Each dial and
    // its text field must get the same address to show the same parameter.
    const QString n = QString::number(sf + 1);
    const QString velocity = QStringLiteral("FEkArpeggioPartParam8/kAssignVelocityRateOffsetSf") + n;
    const QString gate = QStringLiteral("FEkArpeggioPartParam8/kAssignGateTimeRateOffsetSf") + n;
    dialVeloRate->setNamedAddress(velocity);
    textVeloRate->setNamedAddress(velocity);
    dialGateTime->setNamedAddress(gate);
    textGateTime->setNamedAddress(gate);
    if (m_sfTypeWatcher != nullptr)
        m_sfTypeWatcher->setNamedAddress(QStringLiteral("FEkArpeggioPartParam16/kAssignTypeSf") + n);
    // Binding to the part comes after the new addresses are set. The watcher is passed separately
    // from the sfBackground tree.
    if (N4VIMemAPI* memory = coreMemory()) {
        memory->bindWidgetTreePart(sfBackground, part());
        if (m_sfTypeWatcher != nullptr)
            memory->bindWidgetTreePart(m_sfTypeWatcher, part());
    }
    // The texts are rewritten even if both sub-functions hold the same type, because the info text
    // also names the ARP number.
    if (m_sfTypeWatcher != nullptr)
        arpSfTypeChanged(m_sfTypeWatcher->getValue());
}

void PartCommonArpeggiator::arpSfTypeChanged(int type)
{
    if (type < 0)
        return;
    const TypeTexts texts = typeTexts(coreMemory(), type);
    labelBank->setText(texts.bank);
    labelCategory->setText(texts.category);
    labelSubCategory->setText(texts.subCategory);
    labelNumber->setText(texts.number);
    labelName->setText(texts.name);
    // The first line names the part outside voice mode: part 2 with sub-function 0 reads "Part3 -
    // ARP1". In voice mode it is just "ARP1".
    QString info = isVoiceMode() ? QStringLiteral("ARP%1\n").arg(m_currentSf + 1)
                                 : QStringLiteral("Part%1 - ARP%2\n").arg(part() + 1).arg(m_currentSf + 1);
    info += QStringLiteral("  ") + texts.category + QLatin1Char('\n');
    info += QStringLiteral("  ") + texts.bank + QStringLiteral(" : ") + texts.number + QLatin1Char('\n');
    info += QStringLiteral("  ") + texts.name + QLatin1Char('\n');
    if (mainWindow() != nullptr)
        mainWindow()->setInfoText(labelArpLibrary, info);
    labelArpLibrary->update();
}

void PartCommonArpeggiator::updateTempo()
{
    if (m_onlineWatcher == nullptr || m_tempoSourceWatcher == nullptr || m_midiSyncWatcher == nullptr)
        return;
    // Starts from the internal tempo and turns external only while kOnline reads 2. Then a sync
    // value of 1 is enough alone, while 2 also needs the tempo source to read 1.
    m_externalTempo = false;
    if (m_onlineWatcher->getValue() == 2) {
        const int sync = m_midiSyncWatcher->getValue();
        m_externalTempo = sync == 1 || (sync == 2 && m_tempoSourceWatcher->getValue() == 1);
    }
    widgetShowHide();
}

void PartCommonArpeggiator::widgetShowHide()
{
    // Visibility is derived afresh from the mode, the voice type and m_externalTempo, so a caller
    // has to update those before calling. The base runs first and the settings below have the last
    // word.
    CEditorUpdateLocker locker(this);
    CPartEditor::widgetShowHide();
    const bool multi = !isVoiceMode();
    // The list type is spelled out because the widgets are of different classes and a plain braced
    // list would not deduce to QWidget*.
    for (QWidget* widget : std::initializer_list<QWidget*>{onoffArpToVoiceSw, onoffArpCommonSw, listSyncQuantizeValue,
                                                           onoffArpPlayOnly, labelVoiceName})
        widget->setVisible(multi);
    onoffArpFixedSDBD->setVisible(isDrumVoice());
    dialTempo->setVisible(!m_externalTempo);
    textTempo->setVisible(!m_externalTempo);
    labelTempoExternal->setVisible(m_externalTempo);
}

void PartCommonArpeggiator::updateMode()
{
    CPartEditor::updateMode();
    setBackgroundPixmap(NS_Widgets::widgetImage(isVoiceMode() ? QStringLiteral(":/img/editor/hurv_bak_voi_arp.png")
                                                              : QStringLiteral(":/img/editor/hurv_bak_arp.png")));
    widgetShowHide();
}

void PartCommonArpeggiator::updateVoiceType()
{
    CPartEditor::updateVoiceType();
    widgetShowHide();
}

void PartCommonArpeggiator::setPart(int part)
{
    // The base takes the new part first, since both the visibility and the part number in the info
    // text are read after it.
    CPartEditor::setPart(part);
    widgetShowHide();
    if (m_sfTypeWatcher != nullptr)
        arpSfTypeChanged(m_sfTypeWatcher->getValue());
}

void PartCommonArpeggiator::refresh()
{
    if (m_sfTypeWatcher != nullptr)
        arpSfTypeChanged(m_sfTypeWatcher->getValue());
}

void PartCommonArpeggiator::showArpLibrary()
{
    if (mainWindow() != nullptr)
        mainWindow()->arpeggioLibrary(m_currentSf);
}

// Makes the page the copy area and refreshes the menu. A tab click does not set m_currentSf here;
// that follows kIndex through m_indexWatcher.
void PartCommonArpeggiator::arpSfPressed()
{
    if (mainWindow() == nullptr)
        return;
    mainWindow()->setCopyArea(MainEditorIEditorExtensions::PageArea);
    mainWindow()->updateMenuEnable(false);
}

void PartCommonArpeggiator::flash()
{
    const int w = btnArp1->width();
    const int h = btnArp1->height();
    QPixmap outline(w, h);
    outline.fill(Qt::transparent);
    {
        QPainter painter(&outline);
        painter.setPen(NS_Utilities::createConversionColor(QColor(255, 255, 255, 255), colorConversionHue()));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(QPolygon({QPoint(3, 0), QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(3, h - 1)}));
    }
    // Six tabs span five steps from the first left edge to the last. With a background 305 wide
    // and a tab 55 wide, step is 50 and sub-function 3 is outlined 150 to the right.
    const int step = (selectArpBackground->width() - w) / 5;
    m_flashLabel->setGeometry(selectArpBackground->x() + step * m_currentSf, selectArpBackground->y(), w, h);
    m_flashLabel->setPixmap(outline);
    m_flashLabel->show();
    m_flashLabel->raise();
    // Paints at once, so the outline is visible before copy or paste goes on with its work.
    m_flashLabel->repaint();
    // A second flash within the period drops the running timer, so the outline stays for a full
    // period again.
    if (m_flashTimer != 0)
        killTimer(m_flashTimer);
    m_flashTimer = startTimer(kFlashMs);
}

void PartCommonArpeggiator::timerEvent(QTimerEvent* event)
{
    // Timers other than the flash go to the base. The flash timer is killed on its first tick,
    // since startTimer would otherwise keep repeating.
    if (event->timerId() != m_flashTimer || m_flashTimer == 0) {
        CPartEditor::timerEvent(event);
        return;
    }
    killTimer(m_flashTimer);
    m_flashTimer = 0;
    if (m_flashLabel != nullptr)
        m_flashLabel->hide();
}

bool PartCommonArpeggiator::canPaste()
{
    return clipboardPayload().has_value();
}

void PartCommonArpeggiator::copy()
{
    if (!canCopy())
        return;
    flash();
    ArpSfPayload payload;
    payload.type = m_sfTypeWatcher != nullptr ? m_sfTypeWatcher->getValue() : 0;
    payload.velocityRateOffset = dialVeloRate->value();
    payload.gateTimeRateOffset = dialGateTime->value();
    auto* data = new QMimeData;
    data->setData(mimeType(), payload.serialize());
    // The clipboard takes ownership of data, so it is not deleted here. The menu is refreshed
    // afterwards, when the new payload can already be found.
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    if (mainWindow() != nullptr)
        mainWindow()->updateMenuEnable(false);
}

void PartCommonArpeggiator::paste()
{
    // The payload is read once and kept, so a clipboard change during the paste cannot mix two
    // payloads.
    const std::optional<ArpSfPayload> payload = clipboardPayload();
    IMemAPI* memory = memAPI();
    if (!payload || memory == nullptr || m_sfTypeWatcher == nullptr)
        return;
    flash();
    // Each value held to its parameter's range: the clipboard may come from
    // anywhere.
    const auto clamped = [&](TMemProxy* proxy, int value) {
        const IMemAPI::TSingleAddress at = proxy->currentAddress();
        const std::int16_t channel = at.channel;
        const int lo = memory->MAPI_getIndParamMin(at.block, at.param, channel, nullptr);
        const int hi = memory->MAPI_getIndParamMax(at.block, at.param, channel, nullptr);
        // std::clamp needs lo no greater than hi. If the reported maximum is below the minimum,
        // max(lo, hi) turns the range into the single value lo.
        return std::clamp(value, lo, std::max(lo, hi));
    };
    const int type = clamped(m_sfTypeWatcher, payload->type);
    const int velocity = clamped(dialVeloRate, payload->velocityRateOffset);
    const int gate = clamped(dialGateTime, payload->gateTimeRateOffset);

    // One undo step back to the three values as they were.
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::WriteOnly);
    {
        QDataStream stream(buffer.get());
        stream.setVersion(QDataStream::Qt_6_4);
        // The old values are recorded before any setValue below; after them, undo would hold the
        // pasted values instead.
        TParamInfoWriter(m_sfTypeWatcher, m_sfTypeWatcher->getValue(), &stream);
        TParamInfoWriter(dialVeloRate, dialVeloRate->value(), &stream);
        TParamInfoWriter(dialGateTime, dialGateTime->value(), &stream);
    }
    buffer->close();
    // The memory keeps an accepted record; a refused one stays here.
    if (memory->MAPI_addUndoBuffer(buffer.get()) == 0)
        buffer.release();

    m_sfTypeWatcher->setValue(type);
    dialVeloRate->setValue(velocity);
    dialGateTime->setValue(gate);
}

// copy() and paste() above do not read this list or the next one; they move just the three payload
// values.
QList<QString> PartCommonArpeggiator::copyExcludeList()
{
    return {QStringLiteral("FEkVoiceCommon/kName")};
}

QList<QString> PartCommonArpeggiator::pasteExcludeList()
{
    return {QStringLiteral("FEkMultiPartParam8/kArpTypeToVoiceSwitch")};
}
