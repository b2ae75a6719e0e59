/*
 * Turns changes in one part's parameters into the texts, looks and images of its mixer strip.
 * Attaching a memory creates notifiers whose update slots read the value back from the watcher and
 * write it to the form through virtual accessors; the voice texts also flow into one info text
 * given to the window. Selection and stretching show or hide widgets according to the shared
 * m_selected and m_stretched. Drops run the other way: an accepted payload becomes a selectVoice
 * call on the window. A derived constructor has to build its form before it calls
 * finishConstruction.
 */
#include "addons/maineditor/mixer/MixerPartBar.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/library/VoicePayload.h"
#include "addons/maineditor/mixer/VoiceDragHeader.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/utilities/Pictures.h"
#include "widgets/WidgetImages.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>

namespace {

const QString kDash2 = QStringLiteral("--");
const QString kDash3 = QStringLiteral("---");

} // namespace

MixerPartBar::MixerPartBar(QWidget* parent, MainEditorIEditorExtensions* window, bool stretched)
    : QFrame(parent)
    , m_window(window)
    , m_stretched(stretched)
{
}

// The label is still alive here, because QWidget deletes its children after this body. The stored
// m_infoWidget is needed since voiceLibraryLabel() is pure virtual again once the derived strip
// has been destroyed.
MixerPartBar::~MixerPartBar()
{
    if (m_window != nullptr && m_infoWidget != nullptr)
        m_window->removeInfoText(m_infoWidget);
}

// Has to run after setupUi: the accessors return pointers that the form fills in, and the drop
// frame copies the strip's size once, at this moment.
void MixerPartBar::finishConstruction(int x, int y)
{
    wideLook()->hide();
    narrowLook()->hide();
    move(x, y);
    m_infoWidget = voiceLibraryLabel();
    m_dropFrame = new QLabel(this);
    m_dropFrame->setObjectName(QStringLiteral("dropFrame"));
    m_dropFrame->setGeometry(rect());
    // When shown, the frame covers the whole strip, so mouse events must pass through it to the
    // controls below.
    m_dropFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dropFrame->hide();
    setAcceptDrops(true);
    connect(soloButton(), SIGNAL(clicked(bool)), this, SLOT(soloChanged(bool)));
}

// Gives null when no memory is attached or when it is not an N4VIMemAPI; callers test the result.
N4VIMemAPI* MixerPartBar::core() const
{
    return dynamic_cast<N4VIMemAPI*>(m_memory);
}

// Needs a non-null m_memory. The slot is a plain string with the leading 1 that Qt's SLOT() macro
// would add, so renaming an update slot means changing these strings as well; the compiler does
// not check them.
CSimpleNotifier* MixerPartBar::watch(const char* address, const char* slot)
{
    return CSimpleNotifier::Create(*m_memory, this, QString::fromLatin1(address), m_part, slot, nullptr, nullptr);
}

// Each watcher is followed by a first read, so the strip shows current values without waiting for
// a change.
void MixerPartBar::attachMemAPI(IMemAPI* memory)
{
    m_memory = memory;
    if (m_memory == nullptr)
        return;
    m_editFlagWatcher = watch("FEkEditFlag/kVoice", "1updateEditFlag()");
    if (m_editFlagWatcher != nullptr)
        emit editFlagChanged(m_part, m_editFlagWatcher->getValue() != 0);
    m_categoryWatcher = watch("FEkVoiceCommonParam8/kVoiceCategory1Main", "1updateCategory()");
    updateCategory();
    // Both halves are watched before the first updateBank, which shows a bank only when it can
    // read the two together.
    m_bankMsbWatcher = watch("FEkMultiPartVoice/kBankSelectMsb", "1updateBank()");
    m_bankLsbWatcher = watch("FEkMultiPartVoice/kBankSelectLsb", "1updateBank()");
    updateBank();
    m_programWatcher = watch("FEkMultiPartVoice/kProgramNumber", "1updateProgramNumber()");
    updateProgramNumber();
    m_nameWatcher = watch("FEkVoiceCommon/kName", "1updateVoiceName()");
    if (m_nameWatcher != nullptr)
        m_nameWatcher->setAlwaysUpdate(true);
    updateVoiceName();
}

void MixerPartBar::refresh()
{
    updateCategory();
    updateBank();
    updateProgramNumber();
    updateVoiceName();
}

// The edit flag is sent again under the new number so the panel can mark the matching button.
// updateBank comes last and also rebuilds the info text, whose first line holds the part number.
void MixerPartBar::setPart(int part)
{
    m_part = part;
    if (N4VIMemAPI* memory = core())
        memory->bindWidgetTreePart(this, part);
    if (m_editFlagWatcher != nullptr)
        emit editFlagChanged(m_part, m_editFlagWatcher->getValue() != 0);
    updateBank();
}

// isHidden() reports the look's own state whatever its parents do, so this also works before the
// window is shown. A repeated value returns at once, which lets the panel call it for every strip
// on each selection change.
void MixerPartBar::select(bool on)
{
    if (on == m_selected)
        return;
    m_selected = on;
    if (on) {
        if (wideLook()->isHidden() && narrowLook()->isHidden()) {
            (m_stretched ? wideLook() : narrowLook())->show();
            repaint();
        }
    } else if (!wideLook()->isHidden() || !narrowLook()->isHidden()) {
        wideLook()->hide();
        narrowLook()->hide();
        repaint();
    }
}

void MixerPartBar::stretch(bool on)
{
    // Stored for an unselected strip too, so that a later select() shows the look of the right
    // width.
    m_stretched = on;
    if (m_selected) {
        wideLook()->setVisible(on);
        narrowLook()->setVisible(!on);
    }
}

void MixerPartBar::updateEditFlag()
{
    if (m_editFlagWatcher != nullptr)
        emit editFlagChanged(m_part, m_editFlagWatcher->getValue() != 0);
}

// The memory calls return 0 on success. A negative category is never cast to unsigned: it gives
// "--" on the strip and "No Assign" in the info text. Without a watcher the name is empty instead.
void MixerPartBar::updateCategory()
{
    QString code;
    QString name;
    N4VIMemAPI* memory = core();
    if (memory != nullptr && m_categoryWatcher != nullptr) {
        const int category = m_categoryWatcher->getValue();
        if (category < 0 || memory->voiceCategoryCode(static_cast<std::uint32_t>(category), &code) != 0)
            code.clear();
        if (category < 0 || memory->voiceCategoryName(static_cast<std::uint32_t>(category), &name) != 0)
            name = QStringLiteral("No Assign");
        categoryLabel()->setText(code.isEmpty() ? kDash2 : code);
        m_categoryName = name;
    } else {
        categoryLabel()->setText(kDash2);
        m_categoryName.clear();
    }
    updateInfoText();
}

void MixerPartBar::updateBank()
{
    N4VIMemAPI* memory = core();
    int bank = -1;
    // The chain stops at the first failure, so bank is used as an index only after a successful
    // lookup that gave 0 or more. The full name goes to the info text, the short one to showBank.
    if (memory != nullptr && m_bankMsbWatcher != nullptr && m_bankLsbWatcher != nullptr &&
        memory->bankIndexFromBankSelect(m_bankMsbWatcher->getValue(),
                                        static_cast<std::uint32_t>(m_bankLsbWatcher->getValue()), &bank) == 0 &&
        bank >= 0) {
        QString name;
        if (memory->bankName(static_cast<std::uint32_t>(bank), &name) != 0)
            name.clear();
        m_bankName = name;
        QString shortName;
        showBank(memory->bankShortName(static_cast<std::uint32_t>(bank), &shortName) == 0 ? shortName : kDash3);
    } else {
        m_bankName.clear();
        showBank(kDash3);
    }
    updateInfoText();
}

// Without a watcher the previous program text stays. The result is passed on because the two
// strips treat a failed conversion differently.
void MixerPartBar::updateProgramNumber()
{
    if (m_memory != nullptr && m_programWatcher != nullptr) {
        QString text;
        const std::int32_t result = m_memory->MAPI_getDisplayStringForValue(
            m_programWatcher->channel, 0, &text, nullptr, m_programWatcher->getValue(), 0, m_programWatcher->block,
            m_programWatcher->param);
        takeProgramText(text, result == 0);
    }
    updateInfoText();
}

// A failed conversion leaves the old name on the label; "---" appears only when there is no memory
// or no watcher.
void MixerPartBar::updateVoiceName()
{
    if (m_memory != nullptr && m_nameWatcher != nullptr) {
        QString text;
        if (m_memory->MAPI_getDisplayStringForValue(m_nameWatcher->channel, 0, &text, nullptr,
                                                    m_nameWatcher->getValue(), 0, m_nameWatcher->block,
                                                    m_nameWatcher->param) == 0)
            voiceNameLabel()->setText(text);
    } else {
        voiceNameLabel()->setText(kDash3);
    }
    updateInfoText();
}

void MixerPartBar::soloChanged(bool on)
{
    if (m_window != nullptr)
        m_window->soloChange(m_part, on);
}

// Gathers what the update slots stored, so each of them calls this last. With m_part 4 the first
// line reads "Part5". The text is kept in m_infoText even when the window is gone.
void MixerPartBar::updateInfoText()
{
    QString text = QStringLiteral("Part%1\n").arg(m_part + 1);
    text += QStringLiteral("  ") + m_categoryName + QLatin1Char('\n');
    text += QStringLiteral("  ") + m_bankName + QStringLiteral(" : ") + programText() + QLatin1Char('\n');
    text += QStringLiteral("  ") + voiceNameLabel()->text() + QLatin1Char('\n');
    text += QStringLiteral("Ctrl") + QStringLiteral("+L");
    m_infoText = text;
    if (m_window != nullptr)
        m_window->setInfoText(voiceLibraryLabel(), text);
    voiceLibraryLabel()->update();
}

// Tests run from cheap to costly: pointers and format first, then the parse. The source id ties
// the drag to this strip's own window.
bool MixerPartBar::isAcceptable(const QMimeData* data) const
{
    const QString format = QString::fromLatin1(VoicePayload::MimeType);
    if (m_memory == nullptr || m_window == nullptr || data == nullptr || !data->hasFormat(format))
        return false;
    const std::optional<VoiceDragHeader> header = VoiceDragHeader::parse(data->data(format));
    return header && header->isSingleVoiceFrom(m_window->voiceSourceId());
}

void MixerPartBar::dragEnterEvent(QDragEnterEvent* event)
{
    if (!isAcceptable(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept(rect());
    // A transparent pixmap of the strip's size with one outline around the voice name field,
    // tinted with the hue of the selected look.
    QPixmap frame(m_dropFrame->size());
    frame.fill(Qt::transparent);
    {
        QPainter painter(&frame);
        painter.setPen(NS_Utilities::createConversionColor(QColor(255, 255, 255), hueLook()->colorConversionHue()));
        // drawRect with a one-pixel pen covers width + 1 by height + 1 pixels, so a 100-pixel
        // field needs a rectangle of 99 to keep the right and bottom edges inside.
        painter.drawRect(voiceNameField()->geometry().adjusted(0, 0, -1, -1));
    }
    m_dropFrame->setPixmap(frame);
    m_dropFrame->show();
    m_dropFrame->raise();
    m_dropFrame->repaint();
}

void MixerPartBar::dragMoveEvent(QDragMoveEvent* event)
{
    if (!isAcceptable(event->mimeData())) {
        event->ignore();
        return;
    }
    if (event->dropAction() != Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept(rect());
    }
}

void MixerPartBar::dragLeaveEvent(QDragLeaveEvent* event)
{
    (void)event;
    m_dropFrame->hide();
}

// The frame is hidden first, so it goes away for a refused drop as well.
void MixerPartBar::dropEvent(QDropEvent* event)
{
    m_dropFrame->hide();
    if (!isAcceptable(event->mimeData())) {
        event->ignore();
        return;
    }
    // Dereferencing the header and m_window below relies on isAcceptable, which has just parsed
    // the same data and tested the window.
    const std::optional<VoiceDragHeader> header =
        VoiceDragHeader::parse(event->mimeData()->data(QString::fromLatin1(VoicePayload::MimeType)));
    m_window->selectVoice(m_part, header->bank, header->number);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// --- the compact strip ---------------------------------------------------------------------

MixerPartSBar::MixerPartSBar(QWidget* parent, MainEditorIEditorExtensions* window, int x, int y)
    : MixerPartBar(parent, window, false)
{
    setupUi(this);
    finishConstruction(x, y);
}

void MixerPartSBar::takeProgramText(const QString& text, bool ok)
{
    (void)ok;
    m_programText = text;
}

// --- the stretched strip -------------------------------------------------------------------

MixerPartLBar::MixerPartLBar(QWidget* parent, MainEditorIEditorExtensions* window, int x, int y)
    : MixerPartBar(parent, window, true)
{
    setupUi(this);
    finishConstruction(x, y);
    connect(popupOutputSelect, SIGNAL(valueChanged(int)), this, SLOT(outputSelectChanged(int)));
}

// The base call stores m_memory and returns early on null, so it is tested again before this strip
// adds its own two watchers.
void MixerPartLBar::attachMemAPI(IMemAPI* memory)
{
    // The voice label carries no address of the part: bound on its own.
    if (N4VIMemAPI* bound = dynamic_cast<N4VIMemAPI*>(memory))
        bound->bindWidgetTree(labelVoiceLibrary, -1, -1, -1);
    MixerPartBar::attachMemAPI(memory);
    if (m_memory == nullptr)
        return;
    m_voiceTypeWatcher = watch("FEkVoiceCommon/kType", "1updateVoiceType()");
    if (m_voiceTypeWatcher != nullptr)
        applyVoiceType(m_voiceTypeWatcher->getValue());
    m_connectTypeWatcher = watch("FEkVoiceInsertionParam8/kConnectType", "1updateConnectType()");
    updateConnectType();
}

void MixerPartLBar::refresh()
{
    MixerPartBar::refresh();
    if (m_voiceTypeWatcher != nullptr)
        applyVoiceType(m_voiceTypeWatcher->getValue());
    updateConnectType();
}

void MixerPartLBar::setPart(int part)
{
    MixerPartBar::setPart(part);
    outputSelectChanged(popupOutputSelect->value());
}

// The base call must come first: it sets m_stretched, which showOutputAndSends reads.
void MixerPartLBar::stretch(bool on)
{
    MixerPartBar::stretch(on);
    for (QWidget* control :
         {static_cast<QWidget*>(dialPan), static_cast<QWidget*>(sliderLevel), static_cast<QWidget*>(textLevel),
          static_cast<QWidget*>(rcvChannel), static_cast<QWidget*>(buttonArpeggio)})
        control->setVisible(on);
    showOutputAndSends(popupOutputSelect->value());
}

void MixerPartLBar::showBank(const QString& shortName)
{
    labelBank->setText(shortName);
}

void MixerPartLBar::takeProgramText(const QString& text, bool ok)
{
    if (ok)
        labelProgramNumber->setText(text);
}

// Only zero against non-zero counts: going from 1 to 2 returns early, while 0 to 1 makes the
// output select process again.
void MixerPartLBar::applyVoiceType(int value)
{
    if ((value != 0) == m_voiceType)
        return;
    m_voiceType = value != 0;
    // The output select's range follows the voice type.
    popupOutputSelect->process(nullptr, 0, 0);
}

void MixerPartLBar::updateVoiceType()
{
    if (m_voiceTypeWatcher != nullptr)
        applyVoiceType(m_voiceTypeWatcher->getValue());
}

// The image changes only when the value moves to or from 3. As m_insertionConnect starts false,
// the form's own image stays until the first 3 arrives.
void MixerPartLBar::updateConnectType()
{
    if (m_connectTypeWatcher == nullptr)
        return;
    const bool connect = m_connectTypeWatcher->getValue() == 3;
    if (connect == m_insertionConnect)
        return;
    m_insertionConnect = connect;
    buttonInsertion->setCombinedImage(NS_Widgets::widgetImage(connect
                                                                  ? QStringLiteral(":/img/common/hurv_nsw_1_l_vco.png")
                                                                  : QStringLiteral(":/img/common/hurv_nsw_1_l.png")));
}

void MixerPartLBar::setAudioConnection(bool applies)
{
    m_outputSelectApplies = applies;
    showOutputAndSends(popupOutputSelect->value());
}

void MixerPartLBar::outputSelectChanged(int output)
{
    showOutputAndSends(output);
}

// The one place that decides these three controls, called for each change of stretch, output or
// audio connection. If the output select does not apply, it is hidden and the sends show. If it
// applies, the sends show only for output 1; with output 2 just the select remains. An unstretched
// strip hides them all.
void MixerPartLBar::showOutputAndSends(int output)
{
    const bool sends = !m_outputSelectApplies || output == 1;
    dialReverbSend->setVisible(m_stretched && sends);
    dialChorusSend->setVisible(m_stretched && sends);
    popupOutputSelect->setVisible(m_stretched && m_outputSelectApplies);
}
