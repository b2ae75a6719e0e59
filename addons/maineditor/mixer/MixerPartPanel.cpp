/*
 * Builds the mixer's column of part strips and keeps one selection consistent across the select
 * buttons, the strips, the compare overlay and the window. Each part has a button and a twin on
 * the overlay, and a further pair marked "G" stands for the common row. User clicks go through
 * partSelect to the window, while setPart and setMultiCommon only set the checked button; both
 * paths end in updateSelection, which derives the looks from the buttons. The two derived forms
 * supply the widgets and strips, so their constructors run setupUi before build, and build has to
 * precede attachMemAPI.
 */
#include "addons/maineditor/mixer/MixerPartPanel.h"

#include "addons/maineditor/CEventFilter.h"
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/mixer/CMixerPartSelect.h"
#include "addons/maineditor/mixer/MixerPartBar.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/utilities/Pictures.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>

namespace {

const QString kSelectImage = QStringLiteral(":/img/mixer/hurv_nsw_mixr_select_s.png");
// Strip n starts at 70 + 27 * n within its parent: part index 3 lies at y = 151.
constexpr int kFirstStripY = 70;
constexpr int kStripPitch = 27;

} // namespace

MixerPartPanel::MixerPartPanel(QWidget* parent, MainEditorIEditorExtensions* window, bool stretched)
    : QFrame(parent)
    , m_window(window)
    , m_stretched(stretched)
{
}

// The filters go while the strips and buttons still exist, since child widgets are deleted only
// after this body. Qt drops a destroyed filter from the objects it was installed on.
MixerPartPanel::~MixerPartPanel()
{
    delete m_barFilter;
    delete m_radioFilter;
    delete m_multiFilter;
    delete m_multiRadioFilter;
}

// An index outside 0 to kParts - 1 gives null, so callers have to test the result.
CMixerPartSelect* MixerPartPanel::partButton(int part) const
{
    return part >= 0 && part < kParts ? m_buttons[static_cast<size_t>(part)] : nullptr;
}

CMixerPartSelect* MixerPartPanel::partTwin(int part) const
{
    return part >= 0 && part < kParts ? m_twins[static_cast<size_t>(part)] : nullptr;
}

// Runs once, from the derived constructor after setupUi. By then the virtual calls reach the
// derived form and its widgets exist.
void MixerPartPanel::build()
{
    m_overlay = new QLabel(this);
    m_overlay->setObjectName(QStringLiteral("compareOverlay"));
    m_overlay->hide();
    (m_stretched ? narrowBackground() : wideBackground())->hide();
    (m_stretched ? narrowLook() : wideLook())->hide();

    QFrame* group = selectGroup();
    QFrame* multi = multiCommonFrame();
    m_multiButton =
        new CMixerPartSelect(group, multi, QStringLiteral("G"), kSelectImage, multi->x() + 1, multi->y() + 6);
    m_multiButton->setEditMarkKind(0);
    // A mouse click emits pressed and then clicked, so partSelect can run twice for one click and
    // has to give the same result both times.
    connect(m_multiButton, &QAbstractButton::pressed, this, &MixerPartPanel::partSelect);
    connect(m_multiButton, &QAbstractButton::clicked, this, &MixerPartPanel::partSelect);
    // Twins are children of the overlay, so they can appear only while it is shown. They stay in
    // compare mode and are hidden one by one until multiCompareMode shows them.
    m_multiTwin =
        new CMixerPartSelect(m_overlay, nullptr, QStringLiteral("G"), kSelectImage, multi->x() + 1, multi->y() + 6);
    m_multiTwin->setEditMarkKind(0);
    connect(m_multiTwin, &QAbstractButton::pressed, this, &MixerPartPanel::multiComparePartChange);
    connect(m_multiTwin, &QAbstractButton::clicked, this, &MixerPartPanel::multiComparePartChange);
    m_multiTwin->compareMode(true);
    m_multiTwin->hide();

    m_barFilter = new CPartBarEventFilter(m_window, this);
    m_radioFilter = new CMixerRadioEventFilter(m_window, this);
    for (int part = 0; part < kParts; ++part) {
        const int y = kFirstStripY + kStripPitch * part;
        MixerPartBar* strip = makeStrip(2, y);
        m_strips.append(strip);
        connect(strip, &MixerPartBar::editFlagChanged, this, &MixerPartPanel::updateVoiceEditFlag);
        auto* button =
            new CMixerPartSelect(group, strip, QString::number(part + 1), kSelectImage, strip->x() + 1, strip->y() + 6);
        button->setEditMarkKind(1);
        connect(button, &QAbstractButton::pressed, this, &MixerPartPanel::partSelect);
        connect(button, &QAbstractButton::clicked, this, &MixerPartPanel::partSelect);
        m_buttons[static_cast<size_t>(part)] = button;
        // A click on the voice name selects the part, then asks for the
        // voice library.
        connect(strip->voiceLabel(), &CLabelDisplay::clicked, button, &QAbstractButton::click);
        // Qt calls slots in the order they were connected, so this connection has to follow the
        // one above: the part is selected before the library is asked for.
        if (m_window != nullptr)
            connect(strip->voiceLabel(), &CLabelDisplay::clicked, m_window.data(),
                    &MainEditorIEditorExtensions::voiceLibrary);
        // The selected looks go to the back of the strip, so that its controls are drawn over
        // them.
        strip->selectedWide()->lower();
        strip->selectedNarrow()->lower();
        MainEditorIEditorExtensions::installEventFilterTree(strip, m_barFilter);
        button->installEventFilter(m_radioFilter);
        auto* twin = new CMixerPartSelect(m_overlay, nullptr, QString::number(part + 1), kSelectImage, strip->x() + 1,
                                          strip->y() + 6);
        connect(twin, &QAbstractButton::pressed, this, &MixerPartPanel::multiComparePartChange);
        connect(twin, &QAbstractButton::clicked, this, &MixerPartPanel::multiComparePartChange);
        twin->installEventFilter(m_radioFilter);
        twin->compareMode(true);
        twin->hide();
        m_twins[static_cast<size_t>(part)] = twin;
    }

    // Clicks just above and below a mute button select its part.
    CPluralButtons* mute = muteButtons();
    // The fillers are created after this raise and therefore stack above the mute widget, where
    // they receive the clicks in the gaps.
    mute->raise();
    // The 6 equals the offset of a select button below the top of its strip, which makes gap the
    // distance from the button's top to the mute image.
    const int gap = mute->startButtonPoint().y() - 6;
    // The image holds its states one above the other: a height of 48 with 4 sub-images gives 12.
    // With no sub-images the height is 0 rather than a division by zero.
    const int muteHeight = mute->subImages() > 0 ? mute->buttonImage().height() / mute->subImages() : 0;
    for (CMixerPartSelect* button : m_buttons) {
        const int y = button->y();
        // Places one click area as wide as the mute widget. The height is at least 1, because the
        // gap can come out as zero or less.
        const auto filler = [&](int top, int height) {
            auto* area = new COnOffButton(this);
            area->setObjectName(QStringLiteral("muteFiller"));
            area->setCheckable(false);
            area->setGeometry(mute->x(), top, mute->width(), std::max(1, height));
            connect(area, &QAbstractButton::clicked, button, &QAbstractButton::click);
            // click() does not move the keyboard focus, so it is set separately.
            connect(area, &QAbstractButton::clicked, button, [button] { button->setFocus(); });
            area->show();
        };
        // With a button at y 76, a gap of 3 and a mute height of 12, the upper filler covers 76 to
        // 78, the mute image 79 to 90, and the lower filler starts at 91.
        filler(y, gap);
        const int lowerTop = y + muteHeight + gap;
        filler(lowerTop, lowerFillerHeight(gap, y + button->height() - 1, lowerTop));
    }

    m_multiFilter = new CMultiBarEventFilter(m_window, this);
    MainEditorIEditorExtensions::installEventFilterTree(multi, m_multiFilter);
    m_multiFilter->setStripFrame(multi);
    m_multiRadioFilter = new CMixerRadioEventFilter(m_window, this);
    m_multiButton->installEventFilter(m_multiRadioFilter);
    m_multiTwin->installEventFilter(m_multiRadioFilter);

    // The marks stay hidden until voiceLibraryOpen shows the one for its part.
    for (MixerPartBar* strip : m_strips)
        strip->voiceLibraryMark()->hide();
}

// The whole tree is bound first, and each strip then binds its own widgets to its part through
// setPart. The audio connection comes after attachExtras, which creates the watchers it reads.
void MixerPartPanel::attachMemAPI(IMemAPI* memory)
{
    m_memory = memory;
    if (m_memory == nullptr)
        return;
    if (auto* core = dynamic_cast<N4VIMemAPI*>(m_memory))
        core->bindWidgetTree(this, 0, -1, -1);
    attachExtras();
    for (int part = 0; part < kParts; ++part) {
        // On the first attach a strip still has part 0, so it reads and reports that part. setPart
        // then gives it its own number and sends the edit flag again.
        m_strips[part]->attachMemAPI(m_memory);
        m_strips[part]->setPart(part);
    }
    m_editFlagWatcher = CSimpleNotifier::Create(*m_memory, this, QStringLiteral("00kEditFlag/kAll"), 0,
                                                SLOT(updateEditFlag()), nullptr, nullptr);
    if (m_editFlagWatcher != nullptr)
        updateEditFlag();
    if (auto* large = dynamic_cast<MixerPartL*>(this)) {
        large->updateAudioConnection();
    }
    // These two notifiers are not kept: soloChanged reads both values from memory itself,
    // whichever of them fired.
    CSimpleNotifier::Create(*m_memory, this, QStringLiteral("00kPartSoloParam8/kCurrentSelectPart"), 0,
                            SLOT(soloChanged()), nullptr, nullptr);
    CSimpleNotifier::Create(*m_memory, this, QStringLiteral("00kPartSoloParam8/kSoloSwitch"), 0, SLOT(soloChanged()),
                            nullptr, nullptr);
}

void MixerPartPanel::refresh()
{
    for (MixerPartBar* strip : m_strips)
        strip->refresh();
}

// setChecked emits neither pressed nor clicked, so partSelect does not run and the window is not
// told of a selection it made itself. setPart relies on the same.
void MixerPartPanel::setMultiCommon()
{
    if (!m_multiButton->isChecked()) {
        m_multiButton->setChecked(true);
        if (!m_multiTwin->isHidden())
            m_multiTwin->setChecked(true);
    }
    updateSelection();
}

void MixerPartPanel::setPart(int part)
{
    if (part < 0 || part >= kParts)
        return;
    CMixerPartSelect* button = m_buttons[static_cast<size_t>(part)];
    CMixerPartSelect* twin = m_twins[static_cast<size_t>(part)];
    if (!button->isChecked()) {
        button->setChecked(true);
        if (!twin->isHidden())
            twin->setChecked(true);
    }
    updateSelection();
}

// Expects the buttons to be exclusive: the common button is tested first, so if it stayed checked
// beside a part, every strip would be deselected.
void MixerPartPanel::updateSelection()
{
    QFrame* multi = multiCommonFrame();
    if (m_multiButton->isChecked()) {
        if (wideLook()->isHidden() && narrowLook()->isHidden()) {
            (m_stretched ? wideLook() : narrowLook())->show();
            multi->repaint();
        }
        for (MixerPartBar* strip : m_strips)
            strip->select(false);
        return;
    }
    if (!wideLook()->isHidden() || !narrowLook()->isHidden()) {
        wideLook()->hide();
        narrowLook()->hide();
        multi->repaint();
    }
    for (int part = 0; part < kParts; ++part)
        m_strips[part]->select(m_buttons[static_cast<size_t>(part)]->isChecked());
}

// Reports the checked button to the window. The events processed on the way may change the
// selection, so updateSelection reads the buttons afresh afterwards. Without a window only the
// looks are updated.
void MixerPartPanel::partSelect()
{
    if (m_window != nullptr) {
        if (m_multiButton->isChecked()) {
            m_window->selectMultiCommon(false);
        } else {
            for (int part = 0; part < kParts; ++part)
                if (m_buttons[static_cast<size_t>(part)]->isChecked()) {
                    m_window->selectMultiPart(part, false, false);
                    // Lets pending work run once; never waits for more
                    // events inside a press.
                    QCoreApplication::processEvents(QEventLoop::AllEvents);
                }
        }
    }
    updateSelection();
}

void MixerPartPanel::stretch(bool on)
{
    if (on == m_stretched)
        return;
    m_stretched = on;
    wideBackground()->setVisible(on);
    narrowBackground()->setVisible(!on);
    // With a part selected, the common row's looks stay hidden; the strips switch their own in the
    // loop below.
    if (m_multiButton->isChecked()) {
        wideLook()->setVisible(on);
        narrowLook()->setVisible(!on);
    }
    stretchControls(on);
    for (MixerPartBar* strip : m_strips)
        strip->stretch(on);
    update();
}

// Covers the area with a half-transparent colour tinted by the background's hue. It does not show
// the overlay; the callers do that once its contents are ready.
void MixerPartPanel::setOverlay(const QRect& area, const QColor& colour)
{
    m_overlay->setGeometry(area);
    m_overlay->raise();
    QPixmap veil(area.size());
    veil.fill(NS_Utilities::createConversionColor(colour, wideBackground()->colorConversionHue()));
    m_overlay->setPixmap(veil);
}

// Hiding the overlay first means that its twins and veil change out of sight. Showing a twin under
// the hidden overlay only clears its own hidden flag, which is what the isHidden() tests in the
// other methods check.
void MixerPartPanel::multiCompareMode(bool on)
{
    m_overlay->hide();
    if (on) {
        setOverlay(kMixingCompareArea, QColor(255, 255, 255, 128));
        m_multiButton->compareMode(true);
        m_multiTwin->show();
        for (int part = 0; part < kParts; ++part) {
            m_buttons[static_cast<size_t>(part)]->compareMode(true);
            m_twins[static_cast<size_t>(part)]->show();
        }
        // Hidden twins do not follow the selection, so the checked one is copied from the buttons
        // each time compare mode starts.
        if (m_multiButton->isChecked()) {
            m_multiTwin->setChecked(true);
        } else {
            for (int part = 0; part < kParts; ++part)
                if (m_buttons[static_cast<size_t>(part)]->isChecked()) {
                    m_twins[static_cast<size_t>(part)]->setChecked(true);
                    break;
                }
        }
        m_overlay->show();
    } else {
        m_multiButton->compareMode(false);
        m_multiTwin->hide();
        for (int part = 0; part < kParts; ++part) {
            m_buttons[static_cast<size_t>(part)]->compareMode(false);
            m_twins[static_cast<size_t>(part)]->hide();
        }
    }
    if (m_window == nullptr)
        return;
    // The panel's area comes first and the select buttons are taken out afterwards. In the
    // opposite order the call for the panel could cover them again.
    m_window->setEventFilterInArea(this, on, kMixingCompareArea);
    // The select buttons keep their keys.
    m_window->setEventFilterInArea(m_multiButton, false, QRect());
    m_window->setEventFilterInArea(m_multiTwin, false, QRect());
    for (int part = 0; part < kParts; ++part) {
        m_window->setEventFilterInArea(m_buttons[static_cast<size_t>(part)], false, QRect());
        m_window->setEventFilterInArea(m_twins[static_cast<size_t>(part)], false, QRect());
    }
}

// Veils the whole panel without showing any twins, and the select buttons are not exempted from
// the filter here.
void MixerPartPanel::voiceCompareMode(bool on)
{
    m_overlay->hide();
    const QRect whole(0, 0, width(), height());
    if (on) {
        setOverlay(whole, QColor(125, 170, 255, 128));
        m_overlay->show();
    }
    if (m_window != nullptr)
        m_window->setEventFilterInArea(this, on, whole);
}

void MixerPartPanel::voiceLibraryOpen(int part, bool on)
{
    // value() gives null for an index outside the list, so a negative or too large part is
    // ignored.
    MixerPartBar* strip = m_strips.value(part);
    if (strip == nullptr)
        return;
    strip->voiceLibraryMark()->setVisible(on);
    if (on)
        strip->voiceLibraryMark()->repaint();
}

void MixerPartPanel::updateEditFlag()
{
    if (m_editFlagWatcher == nullptr)
        return;
    const bool flag = m_editFlagWatcher->getValue() != 0;
    m_multiButton->setEditFlag(flag);
    m_multiTwin->setEditFlag(flag);
}

void MixerPartPanel::updateVoiceEditFlag(int part, bool flag)
{
    if (m_memory != nullptr && part >= 0 && part < kParts)
        m_buttons[static_cast<size_t>(part)]->setEditFlag(flag);
}

// Lights the button the user can see: the twin while compare mode shows it, otherwise the real
// one.
void MixerPartPanel::updateNoteOn(int part, bool on)
{
    if (m_memory == nullptr || part < 0 || part >= kParts)
        return;
    CMixerPartSelect* twin = m_twins[static_cast<size_t>(part)];
    (twin->isHidden() ? m_buttons[static_cast<size_t>(part)] : twin)->setNoteOn(on);
}

// A shown twin gets the focus after the real button and so ends up holding it. The twin is checked
// too, to match the button below.
void MixerPartPanel::setFocusSelect()
{
    if (m_multiButton->isChecked()) {
        m_multiButton->setFocus(Qt::OtherFocusReason);
        if (!m_multiTwin->isHidden()) {
            m_multiTwin->setFocus(Qt::OtherFocusReason);
            m_multiTwin->setChecked(true);
        }
        return;
    }
    for (int part = 0; part < kParts; ++part) {
        if (!m_buttons[static_cast<size_t>(part)]->isChecked())
            continue;
        m_buttons[static_cast<size_t>(part)]->setFocus(Qt::OtherFocusReason);
        CMixerPartSelect* twin = m_twins[static_cast<size_t>(part)];
        if (!twin->isHidden()) {
            twin->setChecked(true);
            twin->setFocus(Qt::OtherFocusReason);
        }
    }
}

// Clears both, since a note may have been lit on either one before compare mode was switched.
void MixerPartPanel::noteStatusClear(int part)
{
    if (m_memory == nullptr || part < 0 || part >= kParts)
        return;
    m_buttons[static_cast<size_t>(part)]->clearNoteState();
    m_twins[static_cast<size_t>(part)]->clearNoteState();
}

// Reads the solo part and switch again and sets all solo buttons from them. With part 2 and the
// switch on, only the strip labelled Part3 is on. If the part name does not parse, soloPart stays
// -1 and matches no strip. setChecked emits no clicked signal, so this does not come back through
// the strips' soloChanged.
void MixerPartPanel::soloChanged()
{
    if (m_memory == nullptr)
        return;
    auto* core = dynamic_cast<N4VIMemAPI*>(m_memory);
    int soloPart = -1;
    int soloSwitch = 0;
    IMemAPI::TCompleteAddress address;
    const QString partName = QStringLiteral("00kPartSoloParam8/kCurrentSelectPart");
    const QString switchName = QStringLiteral("00kPartSoloParam8/kSoloSwitch");
    if (m_memory->MAPI_parse(address, &partName) == 0 && !address.variants.isEmpty())
        soloPart = m_memory->MAPI_getIndParam(address.variants.first().block, address.variants.first().param, 0);
    // Cleared so that an entry left from the first name cannot be taken for the second.
    address.variants.clear();
    if (m_memory->MAPI_parse(address, &switchName) == 0 && !address.variants.isEmpty())
        soloSwitch = m_memory->MAPI_getIndParam(address.variants.first().block, address.variants.first().param, 0);
    (void)core;
    for (int part = 0; part < kParts; ++part) {
        const bool on = part == soloPart && soloSwitch != 0;
        COnOffButton* solo = m_strips[part]->soloSwitch();
        solo->setChecked(on);
        if (m_window != nullptr)
            m_window->setInfoText(solo, QStringLiteral("Part%1\nSolo Switch\n  %2")
                                            .arg(part + 1)
                                            .arg(on ? QStringLiteral("on") : QStringLiteral("off")));
    }
}

// Copies the twin's choice to the real button, which is where partSelect looks. The explicit call
// is needed because setChecked emits no click.
void MixerPartPanel::multiComparePartChange()
{
    if (m_multiTwin->isChecked()) {
        m_multiButton->setChecked(true);
    } else {
        for (int part = 0; part < kParts; ++part)
            if (m_twins[static_cast<size_t>(part)]->isChecked()) {
                m_buttons[static_cast<size_t>(part)]->setChecked(true);
                break;
            }
    }
    partSelect();
}

// --- the two forms -----------------------------------------------------------------------------

MixerPartS::MixerPartS(QWidget* parent, MainEditorIEditorExtensions* window)
    : MixerPartPanel(parent, window, false)
{
    setupUi(this);
    build();
}

MixerPartBar* MixerPartS::makeStrip(int x, int y)
{
    return new MixerPartSBar(mixerPartSelectGroup, m_window, x, y);
}

int MixerPartS::lowerFillerHeight(int gap, int buttonBottom, int fillerTop) const
{
    (void)buttonBottom;
    (void)fillerTop;
    return gap;
}

MixerPartL::MixerPartL(QWidget* parent, MainEditorIEditorExtensions* window)
    : MixerPartPanel(parent, window, true)
{
    setupUi(this);
    build();
}

MixerPartBar* MixerPartL::makeStrip(int x, int y)
{
    return new MixerPartLBar(mixerPartSelectGroup, m_window, x, y);
}

// Both ends count as rows, hence the + 1: a bottom row of 95 and a top of 91 give 5, which beats a
// gap of 3. With a bottom row of 92 the result would be 2, so the gap of 3 is used.
int MixerPartL::lowerFillerHeight(int gap, int buttonBottom, int fillerTop) const
{
    // Down to the select button's bottom row; never less than the upper
    // filler where the button ends above the mute button's end.
    return std::max(gap, buttonBottom - fillerTop + 1);
}

void MixerPartL::stretchControls(bool on)
{
    masterEffectType->setVisible(on);
    sliderLevel->setVisible(on);
    textLevel->setVisible(on);
}

// Dereferences m_memory, so attachMemAPI calls it only after its null test.
void MixerPartL::attachExtras()
{
    setPopupValueLabels(chorusType, m_memory, 0);
    setPopupValueLabels(reverbType, m_memory, 0);
    setPopupValueLabels(masterEffectType, m_memory, 0);
    m_onlineWatcher = CSimpleNotifier::Create(*m_memory, this, QStringLiteral("00kEditorState/kOnline"), 0,
                                              SLOT(updateAudioConnection()), nullptr, nullptr);
    m_audioConnectionWatcher =
        CSimpleNotifier::Create(*m_memory, this, QStringLiteral("00kSystemParam8/kAudioConnectionMode"), 0,
                                SLOT(updateAudioConnection()), nullptr, nullptr);
}

// The output select applies unless the first watcher reads 2 and the second something other than
// 1: 2 with 0 gives false, while 1 with 0 gives true. Both watchers must exist, otherwise the
// strips keep their state.
void MixerPartL::updateAudioConnection()
{
    if (m_onlineWatcher == nullptr || m_audioConnectionWatcher == nullptr)
        return;
    // Repainting is held back until all strips have changed, so the panel is redrawn once.
    setUpdatesEnabled(false);
    const bool applies = m_onlineWatcher->getValue() != 2 || m_audioConnectionWatcher->getValue() == 1;
    // The cast holds because makeStrip of this form creates nothing but MixerPartLBar objects.
    for (MixerPartBar* strip : m_strips)
        static_cast<MixerPartLBar*>(strip)->setAudioConnection(applies);
    setUpdatesEnabled(true);
}
