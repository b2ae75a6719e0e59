// The information panel of the main editor window: what the widget under
// the pointer controls (path, name, value and, for an assignable knob or
// switch, the controller sets that target it), a fixed text registered for
// a widget, the editor's messages and undo reports; and the labels of the
// effect-type popups.
#include "addons/maineditor/MainEditorIEditorExtensions.h"

#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/TMemProxy.h"
#include "widgets/CLabelDisplay.h"
#include "widgets/CVPopup.h"

#include <array>
#include <iterator>

namespace {

// Sets are numbered from 1 in the parameter names, so the loops below run from 1 to this value
// inclusive.
constexpr int kControllerSets = 6;

// What the musician reads when the editor refused a bulk dump (or a bulk
// request) of the instrument, by the bulk dump assistant's refusal id.
struct Refusal {
    // Compared with the number showBulkRefusal receives. An id without a row leaves the panel as
    // it is.
    int id;
    // Only marked for translation here. The lookup happens in tr() when the text is shown, so the
    // context named in the macro must stay the class name.
    const char* text;
};
// Lines of at most 40 characters: what the panel shows whole.
constexpr Refusal kRefusals[] = {
    {40, QT_TRANSLATE_NOOP("MainEditorIEditorExtensions",
                           "A bulk dump from the instrument had\na wrong checksum.\nNothing of it was stored.")},
    {41,
     QT_TRANSLATE_NOOP("MainEditorIEditorExtensions",
                       "Bulk Receive is set to protect:\na bulk dump or request from the\ninstrument was refused.")},
    {42, QT_TRANSLATE_NOOP("MainEditorIEditorExtensions",
                           "The Device Number is off: a bulk dump\nor request from the instrument\nwas refused.")},
    {43, QT_TRANSLATE_NOOP("MainEditorIEditorExtensions",
                           "A bulk dump or request for another\nDevice Number was refused.")},
    {44, QT_TRANSLATE_NOOP("MainEditorIEditorExtensions",
                           "A bulk dump from the instrument arrived\nincomplete or damaged, or is not for\nthis "
                           "model. Nothing of it was stored.")},
    {45, QT_TRANSLATE_NOOP("MainEditorIEditorExtensions",
                           "A bulk dump or request from the\ninstrument does not fit the current\nmode or voice "
                           "type. Nothing was stored.")},
    {46, QT_TRANSLATE_NOOP("MainEditorIEditorExtensions",
                           "A bulk dump from the instrument was\nrefused: there is no room for more\nmixing voices. "
                           "Nothing of it was stored.")},
};
// Checks the number of rows, not the ids themselves. A row added or dropped has to be matched
// here.
static_assert(std::size(kRefusals) == 7, "every refusal id of the bulk dump assistant");

// An assignable control and the controller-set source value that names it.
struct Assignable {
    const char* address;
    int source;
};
// updateInfo uses 0 to mean that the widget is no assignable control, so a source value in this
// table must not be 0.
constexpr std::array<Assignable, 4> kAssignables{{
    {"FEkMultiPartParam8/kAssignableKnob1Value", 7},
    {"FEkMultiPartParam8/kAssignableKnob2Value", 8},
    {"FEkAssignableSwitchParam8/kSw1", 10},
    {"FEkAssignableSwitchParam8/kSw2", 11},
}};

// Builds the address of one controller-set parameter: set 3 with "Source" gives
// FEkVoiceCommonParam8/kControllerSet3Source.
QString controllerSetName(int set, const char* what)
{
    return QStringLiteral("FEkVoiceCommonParam8/kControllerSet%1%2").arg(set).arg(QLatin1String(what));
}

// Effect category names too long for a popup's label.
struct Rename {
    const char* from;
    const char* to;
};
// Compared with the whole category text, so "Distortion" becomes "Dist" while a longer name that
// merely contains it stays unchanged.
constexpr std::array<Rename, 3> kCategoryRenames{{
    {"Trem&Rotary", "T&R"},
    {"Distortion", "Dist"},
    {"Compressor", "Comp"},
}};

// An effect block's type and category parameters.
constexpr std::int16_t kTypeIndexParam = 3;
constexpr std::int16_t kCategoryIndexParam = 4;

} // namespace

// --- the registry of fixed texts -----------------------------------------------------------------

void MainEditorIEditorExtensions::setInfoText(QWidget* widget, const QString& text)
{
    if (widget == nullptr)
        return;
    // Connects once per widget, because a second text for the same widget would otherwise add a
    // second connection. The lambda uses the pointer only as a key, since the widget is already
    // being destroyed when it runs.
    if (!m_infoTexts.contains(widget))
        connect(widget, &QObject::destroyed, this, [this, widget] { m_infoTexts.remove(widget); });
    m_infoTexts.insert(widget, text);
    // The panel is showing this widget, and the old text may be held in m_infoMessage, which
    // updateInfo prefers. hideInfo drops it but also forgets the source, so the source is set
    // again before the refresh.
    if (widget == m_currentInfoSource) {
        hideInfo();
        m_currentInfoSource = widget;
        updateInfo(true);
    }
}

void MainEditorIEditorExtensions::removeInfoText(QWidget* widget)
{
    if (widget == nullptr || !m_infoTexts.contains(widget))
        return;
    // Hides while the source is still known, so the panel does not go on showing a text that is no
    // longer registered.
    if (widget == m_currentInfoSource)
        hideInfo();
    m_infoTexts.remove(widget);
    // The null slot drops each destroyed connection from this widget to this object. A later
    // setInfoText then finds no entry and connects afresh.
    disconnect(widget, &QObject::destroyed, this, nullptr);
}

void MainEditorIEditorExtensions::setInfoLabel(CLabelDisplay* label)
{
    m_infoLabel = label;
    // A label attached late receives the text shown last, which showInfoText keeps even while
    // there is no label.
    if (m_infoLabel != nullptr)
        m_infoLabel->setText(m_infoShown);
}

TMemProxy* MainEditorIEditorExtensions::currentInfoSource() const
{
    // Casts across from the widget to its parameter interface. The result is null when there is no
    // source or when the source only has a fixed text.
    return dynamic_cast<TMemProxy*>(m_currentInfoSource.data());
}

void MainEditorIEditorExtensions::showInfoText(const QString& text)
{
    m_infoShown = text;
    if (m_infoLabel != nullptr)
        m_infoLabel->setText(text);
}

void MainEditorIEditorExtensions::clearInfoWatchers()
{
    // A leave event of a widget clears them while Qt may be walking the
    // window's children: they stop at once and are deleted later.
    for (CSimpleNotifier* watcher : std::as_const(m_infoWatchers))
        watcher->retire();
    m_infoWatchers.clear();
    for (CSimpleNotifier* watcher : std::as_const(m_controllerSetWatchers))
        watcher->retire();
    m_controllerSetWatchers.clear();
}

// --- the slots -----------------------------------------------------------------------------------

void MainEditorIEditorExtensions::showInfoParam(TMemProxy* proxy)
{
    hideInfo();
    // Set after hideInfo, which clears it. A proxy that is not also a widget gives null here, and
    // updateInfo then shows the hide message.
    m_currentInfoSource = dynamic_cast<QWidget*>(proxy);
    updateInfo(true);
}

void MainEditorIEditorExtensions::hideInfo()
{
    m_infoMessage.clear();
    clearInfoWatchers();
    // While m_infoTimer is set the visible text stays, but the message, watchers and source are
    // still dropped.
    if (m_infoTimer == 0)
        showInfoText(m_infoHideMessage);
    m_currentInfoSource = nullptr;
}

void MainEditorIEditorExtensions::showInfoMessage(QString text)
{
    hideInfo();
    // Must follow hideInfo, which empties m_infoMessage. With a message set, updateInfo returns
    // before it looks at the source or at force.
    m_infoMessage = text;
    updateInfo(false);
}

void MainEditorIEditorExtensions::showBulkRefusal(int messageId)
{
    for (const Refusal& refusal : kRefusals) {
        if (refusal.id == messageId) {
            showInfoMessage(tr(refusal.text));
            return;
        }
    }
}

void MainEditorIEditorExtensions::setInfoHideMessage(QString text)
{
    m_infoHideMessage = text;
    // A new idle text appears at once only if the panel is idle: no timer, no message and no
    // watched parameter. Otherwise it waits for the next hideInfo.
    if (m_infoTimer == 0 && m_infoMessage.isEmpty() && m_infoWatchers.isEmpty())
        showInfoText(text);
}

// Picks the text by priority: a running timer blocks the change, then come a message, the fixed
// text of the source and last its parameters. With force the watchers are rebuilt for a new
// source; without it the existing ones are read again.
void MainEditorIEditorExtensions::updateInfo(bool force)
{
    if (m_infoTimer != 0)
        return;
    if (!m_infoMessage.isEmpty()) {
        showInfoText(m_infoMessage);
        return;
    }
    QWidget* source = m_currentInfoSource.data();
    if (source == nullptr) {
        showInfoText(m_infoHideMessage);
        return;
    }
    if (auto text = m_infoTexts.constFind(source); text != m_infoTexts.constEnd()) {
        // Kept as the current message, so later calls take the short way above until hideInfo
        // clears it.
        m_infoMessage = *text;
        showInfoText(m_infoMessage);
        return;
    }
    auto* proxy = dynamic_cast<TMemProxy*>(source);
    if (proxy == nullptr || m_memory == nullptr) {
        showInfoText(m_infoHideMessage);
        return;
    }
    int assignable = 0;
    for (const Assignable& control : kAssignables) {
        const Param at = lookup(QString::fromLatin1(control.address));
        // Channel is not compared, so the control is recognised whichever part the widget edits.
        if (at.valid() && at.block == proxy->block && at.param == proxy->param)
            assignable = control.source;
    }
    if (force) {
        clearInfoWatchers();
        // One watcher per address of the widget. They trigger the refresh and also supply the
        // block, parameter and channel that the text below is built from. The leading 1 in the
        // slot name is what Qt's SLOT macro adds.
        for (const IMemAPI::TSingleAddress& address : proxy->getAddressList())
            if (CSimpleNotifier* watcher =
                    CSimpleNotifier::Create(*m_memory, this, &address, address.channel, "1updateInfo()"))
                m_infoWatchers.append(watcher);
        // The target list depends on the Source and Destination of all six sets, so these are
        // watched too. They go in a separate list because they must not appear as lines of their
        // own.
        if (assignable != 0) {
            const int index = m_voiceMode ? 0 : m_part;
            for (const char* what : {"Source", "Destination"})
                for (int set = 1; set <= kControllerSets; ++set)
                    if (CSimpleNotifier* watcher = CSimpleNotifier::Create(
                            *m_memory, this, controllerSetName(set, what), index, "1updateInfo()"))
                        m_controllerSetWatchers.append(watcher);
        }
    }
    if (m_infoWatchers.isEmpty()) {
        showInfoText(m_infoHideMessage);
        return;
    }
    QString text;
    QString lastPath;
    // Each watcher adds its name and its indented value. Two addresses with the same path give one
    // path line followed by two name and value pairs. An empty path ends the run, so the same path
    // after it is named again.
    for (const CSimpleNotifier* watcher : m_infoWatchers) {
        QString path;
        m_memory->MAPI_getParamPath(watcher->block, watcher->param, watcher->channel, path);
        // A run of one path is named once.
        if (path != lastPath && !path.isEmpty())
            text += path + QLatin1Char('\n');
        lastPath = path;
        QString name;
        m_memory->MAPI_getParamName(watcher->block, watcher->param, watcher->channel, name, nullptr);
        if (!name.isEmpty())
            text += name + QLatin1Char('\n');
        const int value = m_memory->MAPI_getIndParam(watcher->block, watcher->param, watcher->channel);
        QString shown;
        m_memory->MAPI_getDisplayStringForValue(watcher->channel, 0, &shown, nullptr, value, 0, watcher->block,
                                                watcher->param);
        text += QStringLiteral("  ") + shown + QLatin1Char('\n');
    }
    // Comes last, below the values of the control itself.
    if (assignable != 0)
        text += controllerTargets(assignable);
    showInfoText(text);
}

// Goes through the sets and collects the destination text of those whose Source equals the given
// value. For the first knob that is 7, so a set with Source 7 and a Destination above 0 adds one
// entry.
QString MainEditorIEditorExtensions::controllerTargets(int assignable) const
{
    const int index = m_voiceMode ? 0 : m_part;
    QStringList targets;
    for (int set = 1; set <= kControllerSets; ++set) {
        const Param source = lookup(controllerSetName(set, "Source"));
        const Param destination = lookup(controllerSetName(set, "Destination"));
        if (read(source, index) != assignable)
            continue;
        const int value = read(destination, index);
        // A destination of 0 or below counts as no target.
        if (value <= 0)
            continue;
        QString shown;
        // A destination that has a channel of its own keeps it; a negative one means the part
        // index applies.
        const auto channel = static_cast<std::int16_t>(destination.channel >= 0 ? destination.channel : index);
        m_memory->MAPI_getDisplayStringForValue(channel, 0, &shown, nullptr, value, 0, destination.block,
                                                destination.param);
        if (!shown.isEmpty())
            targets.append(shown);
    }
    // Without targets even the heading is left out, and the caller appends nothing.
    if (targets.isEmpty())
        return {};
    // Two targets a line.
    QString text = QStringLiteral("Target");
    // Even positions start a new line: targets A, B and C give "Target", then "  A  B", then "
    // C".
    for (qsizetype k = 0; k < targets.size(); ++k) {
        if (k % 2 == 0)
            text += QLatin1Char('\n');
        text += QStringLiteral("  ") + targets.at(k);
    }
    return text + QLatin1Char('\n');
}

// --- effect-type popups ----------------------------------------------------------------------------

void setPopupValueLabels(CVPopup* popup, IMemAPI* memory, int index)
{
    // The cast also accepts a null memory, so it may stand before the check. If the memory is of
    // another class, core is null and each type is labelled with category 0.
    auto* core = dynamic_cast<N4VIMemAPI*>(memory);
    if (popup == nullptr || memory == nullptr)
        return;
    const std::int16_t block = popup->block;
    const auto channel = static_cast<std::int16_t>(index);
    const int min = memory->MAPI_getIndParamMin(block, kTypeIndexParam, channel, nullptr);
    const int max = memory->MAPI_getIndParamMax(block, kTypeIndexParam, channel, nullptr);
    QStringList labels;
    // Both ends are included, so the label at position 0 belongs to the lowest type and the
    // position equals type minus min.
    for (int type = min; type <= max; ++type) {
        const int category = core != nullptr ? core->effectCategoryOfType(block, kTypeIndexParam, channel, type) : 0;
        QString categoryText;
        // The category number is turned into text by the display of the category parameter, not of
        // the type parameter.
        memory->MAPI_getDisplayStringForValue(channel, 0, &categoryText, nullptr, category, 0, block,
                                              kCategoryIndexParam);
        QString typeText;
        memory->MAPI_getDisplayStringForValue(channel, 0, &typeText, nullptr, type, 0, block, kTypeIndexParam);
        // Only the category is shortened; the type name goes into the label as it is. "Compressor"
        // thus gives a label starting with "Comp:".
        for (const Rename& rename : kCategoryRenames)
            if (categoryText == QLatin1String(rename.from))
                categoryText = QString::fromLatin1(rename.to);
        labels.append(categoryText + QLatin1Char(':') + typeText);
    }
    // The popup takes its labels as one string with semicolons between them.
    popup->setLabels(labels.join(QLatin1Char(';')));
}
