/*
 * Keeps the online button's picture in step with the watched kOnline value and with a flag set
 * while a sync started here runs. A started sync and each watcher change lead to
 * updateOnlineImage, which picks one row of a stacked picture. Clicks do nothing until
 * attachMemAPI has created the watcher, and syncCompleted is the one way out of the syncing state.
 * The compare veil is separate from all this and only covers the strip.
 */
#include "addons/maineditor/ModeSync.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/midi/BulkSender.h"
#include "core/midi/SyncManager.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/Pictures.h"

#include <QLabel>

namespace {

constexpr int kOnlineRows = 4;
// Whether the sync offered from the button asks before it runs.
constexpr int kSyncDialogPreference = 566;
constexpr int kOnlineSynchronised = 2;
constexpr QColor kMixingVeil{255, 255, 255, 128};
constexpr QColor kVoiceVeil{125, 170, 255, 128};

} // namespace

ModeSync::ModeSync(QWidget* parent, MainEditorIEditorExtensions* window)
    : QFrame(parent)
    , m_window(window)
    , m_onlineImages(QStringLiteral(":/img/sync/hurv_nsw_on_offline.png"))
    , m_veil(nullptr)
{
    setupUi(this);
    m_veil = new QLabel(this);
    m_veil->setObjectName(QStringLiteral("compareVeil"));
    m_veil->setGeometry(rect());
    m_veil->hide();
    connect(btnOnline, SIGNAL(clicked()), this, SLOT(onlineClicked()));
    for (CRadioButton* button : {btnVoice, btnPattern, btnSong}) {
        connect(button, SIGNAL(pressed()), this, SLOT(modeChangePressed()));
        connect(button, SIGNAL(released()), this, SLOT(modeChangeReleased()));
    }
    updateOnlineImage();
}

ModeSync::~ModeSync() = default;

void ModeSync::attachMemAPI(IMemAPI* memory)
{
    m_memory = memory;
    if (m_memory == nullptr)
        return;
    m_onlineWatcher =
        CSimpleNotifier::Create(*m_memory, this, QStringLiteral("00kEditorState/kOnline"), 0, SLOT(onlineChanged(int)));
    if (auto* core = dynamic_cast<N4VIMemAPI*>(m_memory))
        core->bindWidgetTree(this, -1, -1, -1);
    // Applies the present value at once, so the picture does not wait for a first change.
    if (m_onlineWatcher != nullptr)
        onlineChanged(m_onlineWatcher->getValue());
}

void ModeSync::updateOnlineImage()
{
    if (m_onlineImages.isNull())
        return;
    const int rowHeight = m_onlineImages.height() / kOnlineRows;
    // Clamping keeps the copy inside the picture: a negative online value shows row 0. With a
    // picture 40 pixels high, each row is 10 and the syncing row 3 starts at y 30.
    const int row = std::clamp(onlineRow(), 0, kOnlineRows - 1);
    bgOnline->setBackgroundPixmap(m_onlineImages.copy(0, row * rowHeight, m_onlineImages.width(), rowHeight));
}

void ModeSync::onlineChanged(int online)
{
    m_online = online;
    // While syncing, a value of 0 keeps the syncing row; any other value, negative ones included,
    // ends the wait.
    if (online != 0 && m_syncing)
        syncCompleted();
    else
        updateOnlineImage();
}

void ModeSync::onlineClicked()
{
    auto* core = dynamic_cast<N4VIMemAPI*>(m_memory);
    if (m_onlineWatcher == nullptr || core == nullptr)
        return;
    const int online = m_onlineWatcher->getValue();
    if (online < 0)
        return;
    if (online == 0 || online == 1) {
        IPrefsQuery* prefs = core->MAPI_prefs();
        if (prefs == nullptr)
            return;
        core->setPreventSyncDialog(false);
        core->offerSync(prefs->value(kSyncDialogPreference).toInt() != 0, false, false);
        if (core->isBulkIdle())
            return; // deferred, refused or asked: nothing to wait for
        // Failure takes the same exit as success: a timeout or an abort clears the flag, and the
        // row falls back to m_online.
        if (CIdentityRequest* identity = core->identityRequest())
            m_identityConnection = connect(identity, SIGNAL(emitTimeOutErr(Bulk::Error)), this, SLOT(syncCompleted()));
        if (CAutoSyncManager* manager = core->autoSyncManager())
            m_syncConnection = connect(manager, SIGNAL(syncAbort(int)), this, SLOT(syncCompleted()));
        m_syncing = true;
        updateOnlineImage();
    } else if (online == kOnlineSynchronised) {
        core->leaveCompareAndAudition();
    }
}

void ModeSync::syncCompleted()
{
    // Qt merely returns false for a connection that was never made or is already dropped, so this
    // may run with either one unset.
    disconnect(m_identityConnection);
    disconnect(m_syncConnection);
    m_syncing = false;
    updateOnlineImage();
}

// Stops painting of bgMode until modeChangeReleased; the two must stay paired, or bgMode stays
// frozen.
void ModeSync::modeChangePressed()
{
    bgMode->setUpdatesEnabled(false);
}

void ModeSync::modeChangeReleased()
{
    bgMode->setUpdatesEnabled(true);
}

void ModeSync::compareMode(bool on)
{
    if (!on) {
        m_veil->hide();
        return;
    }
    const QColor colour = m_window != nullptr && m_window->compareKind() == 1 ? kVoiceVeil : kMixingVeil;
    QPixmap picture(size());
    picture.fill(NS_Utilities::createConversionColor(colour, bgMode->colorConversionHue()));
    // The strip may have been resized since the constructor, so the geometry is taken again on
    // each call.
    m_veil->setGeometry(rect());
    m_veil->setPixmap(picture);
    m_veil->raise();
    m_veil->show();
}
