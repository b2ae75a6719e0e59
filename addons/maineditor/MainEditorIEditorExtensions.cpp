/*
 * Builds the editor's main window from mixers, keyboard, tree and page frame, and ties it to one
 * document held in memory. The constructor only makes and places widgets; attach() then hands the
 * document to the panels, takes over its selected part and sets up shortcuts, signal connections
 * and watchers. From there on, changes arrive as document signals and watcher slots, while notes
 * come in on another thread and are posted to the GUI thread. The document pointer is null until
 * attach() succeeds, so code that can run earlier tests it first. The view state travels through
 * saveState() and restoreState() as one block of bytes with fixed offsets.
 */
#include "addons/maineditor/MainEditorIEditorExtensions.h"

#include "addons/maineditor/CEventFilter.h"
#include "addons/maineditor/ColorHue.h"
#include "addons/maineditor/ModeSync.h"
#include "addons/maineditor/keyboard/Keyboard.h"
#include "addons/maineditor/library/LibraryArpeggio.h"
#include "addons/maineditor/library/LibraryVoice.h"
#include "addons/maineditor/library/LibraryWave.h"
#include "addons/maineditor/mainEditorAddOn.h"
#include "addons/maineditor/mixer/MixerADpNETPanel.h"
#include "addons/maineditor/mixer/MixerPartPanel.h"
#include "addons/maineditor/mixer/MixerVoicePanel.h"
#include "addons/maineditor/tree/TreeAndInfo.h"
#include "art/ArtImages.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/midi/TimerThreads.h"
#include "genericeditor/CForeignWindowWrapper.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IEditorHost.h"
#include "platform/qtoptserver/CAppServer.h"
#include "platform/qtoptserver/TMarshallEvent.h"
#include "platform/utilities/CMenuStyle.h"
#include "platform/utilities/Dialogs.h"
#include "platform/utilities/GuiResources.h"
#include "platform/utilities/WidgetHelpers.h"
#include "widgets/WidgetImages.h"

#include "ui_MainEditorIEditorExtensions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmapCache>
#include <QRandomGenerator>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Where the mixers stand in the window.
constexpr QPoint kMixerPosition{0, 21};

// Values compared with the document's hostKind(). One of them is 0, so a host kind can't be tested
// for truth to find out whether it is set; connectDocument() uses -1 for "every host" for this
// reason.
constexpr int kStandAloneHost = 1;
constexpr int kOtherPluginHost = 0;
// The pictures the editor keeps at hand; plenty for every look of every
// panel without growing without bound.
constexpr int kPixmapCacheKb = 64 * 1024;
// Atomic, so it can be set and read from different threads without a lock. A window hands the
// value to its timer thread when it is built; a later change does not reach that thread from here.
std::atomic<int> s_syncDialogHoldMs{15000};

// The pictures the forms built with the window name (the build reads them
// from the forms), largest first: they are read ahead on worker threads
// while the window is built, and the largest take longest, so the workers
// start there.
constexpr const char* kFirstWindowPictures[] = {
#include "FirstWindowPictures.inc"
};

// The list is built on the first call and kept for the life of the program, so later windows skip
// the lookup and the sort.
const QStringList& firstWindowPictures()
{
    static const QStringList paths = [] {
        std::vector<std::pair<int, const char*>> sized;
        for (const char* path : kFirstWindowPictures) {
            // A path without a known image counts as 0 pixels: it stays in the list but sorts to
            // the end.
            const Art::ArtImage* image = Art::findImage(path);
            sized.emplace_back(image != nullptr ? image->width * image->height : 0, path);
        }
        // Sorted by area: a 900 x 600 picture (540000) comes before a 40 x 20 one (800). The sort
        // is stable, so pictures of equal area keep the order of the include file.
        std::stable_sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        QStringList list;
        for (const auto& [pixels, path] : sized)
            list.append(QString::fromLatin1(path));
        return list;
    }();
    return paths;
}

// The core calls these on its receive thread, inside its note lock (so
// the window lives): they copy the note and carry the work to the GUI
// thread, where the window's table and mode fields are touched.
void noteOnCallback(QObject* receiver, int channel, int note, int velocity)
{
    // qobject_cast gives null both for a null receiver and for an object of another class, so
    // either way the note is dropped here.
    if (qobject_cast<MainEditorIEditorExtensions*>(receiver) == nullptr)
        return;
    // The three numbers are captured by value because the lambda runs after this function has
    // returned. The static_cast inside relies on the type check made above, before posting.
    CAppServer::post(new TMarshallEvent(receiver, [channel, note, velocity](QObject* target) {
        static_cast<MainEditorIEditorExtensions*>(target)->noteOnReceive(channel, note, velocity);
    }));
}

void noteOffCallback(QObject* receiver, int channel, int note, int velocity)
{
    // The same path as for note-on: check the receiver's type, then post copies of the values to
    // noteOffReceive().
    if (qobject_cast<MainEditorIEditorExtensions*>(receiver) == nullptr)
        return;
    CAppServer::post(new TMarshallEvent(receiver, [channel, note, velocity](QObject* target) {
        static_cast<MainEditorIEditorExtensions*>(target)->noteOffReceive(channel, note, velocity);
    }));
}

} // namespace

// Call this before a window is constructed for the new hold time to reach that window's timer
// thread.
void MainEditorIEditorExtensions::setSyncDialogHoldMs(int ms)
{
    s_syncDialogHoldMs.store(ms);
}

int MainEditorIEditorExtensions::syncDialogHoldMs()
{
    return s_syncDialogHoldMs.load();
}

MainEditorIEditorExtensions::MainEditorIEditorExtensions(bool locked, mainEditorAddOn* addOn, IEditorHost* host,
                                                         QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , m_ui(std::make_unique<Ui::MainEditorIEditorExtensions>())
    , m_host(host)
    , m_addOn(addOn)
    , m_locked(locked)
{
    // A random 64-bit number needs no shared counter, and two windows are practically certain to
    // get different ones.
    m_voiceSourceId = QRandomGenerator::system()->generate64();
    (void)name;
    // Only created here. showEvent() connects and starts it, since the document it reports to is
    // not known before attach(); the destructor deletes it.
    m_timerThread = new CTimerThread(syncDialogHoldMs());

    QPixmapCache::setCacheLimit(kPixmapCacheKb);
    // Must come before setupUi(), which builds the widgets that need these pictures; called later,
    // the reading ahead would gain nothing.
    NS_Widgets::prefetchWidgetImages(firstWindowPictures());
    m_ui->setupUi(this);
    setGeometry(0, 0, kWidth, kHeight);
    // Sets the minimum and the maximum to the same size, so the layout by absolute positions below
    // can't be resized out of place.
    setFixedSize(kWidth, kHeight);
    if (m_locked)
        setWindowTitle(tr("%1 [Locked]").arg(mainEditorAddOn::caption(kStandAloneHost)));

    // The panels, in their order; the others join with their own work.
    m_modeSync = new ModeSync(this, this);
    m_modeSync->move(0, 3);
    m_mixerPartS = new MixerPartS(this, this);
    m_mixerPartS->move(kMixerPosition);
    m_mixerPartS->hide();
    m_mixerPartL = new MixerPartL(this, this);
    m_mixerPartL->move(kMixerPosition);
    // Both part mixers get the same wiring. The buttons are looked up by object name at run time,
    // so renaming one in a form still compiles but leaves its connection unmade.
    for (MixerPartPanel* panel :
         {static_cast<MixerPartPanel*>(m_mixerPartS), static_cast<MixerPartPanel*>(m_mixerPartL)}) {
        auto* mute = panel->findChild<COnOffButton*>(QStringLiteral("buttonMuteAll"));
        auto* inputTab = panel->findChild<COnOffButton*>(QStringLiteral("selectADpNET"));
        connect(mute, &QAbstractButton::clicked, this, &MainEditorIEditorExtensions::muteAll);
        connect(inputTab, &QAbstractButton::clicked, this, [this] { selectADpNETTab(false); });
    }
    m_mixerVoiceS = new MixerVoiceS(this, this);
    m_mixerVoiceL = new MixerVoiceL(this, this);
    // The voice mixers share the part mixers' position and start hidden, so that only the panel
    // chosen later shows in that place.
    for (MixerVoicePanel* panel :
         {static_cast<MixerVoicePanel*>(m_mixerVoiceS), static_cast<MixerVoicePanel*>(m_mixerVoiceL)}) {
        panel->move(kMixerPosition);
        panel->hide();
        auto* inputTab = panel->findChild<COnOffButton*>(QStringLiteral("selectADpNET"));
        connect(inputTab, &QAbstractButton::clicked, this, [this] { selectADpNETTab(false); });
    }
    m_mixerInputS = new MixerADpNETS(this, this);
    m_mixerInputS->move(kMixerPosition);
    m_mixerInputS->hide();
    connect(m_mixerInputS->selectPart, &QAbstractButton::clicked, this, [this] { selectPartTab(false); });
    m_mixerInputL = new MixerADpNETL(this, this);
    m_mixerInputL->move(kMixerPosition);
    m_mixerInputL->hide();
    connect(m_mixerInputL->selectPart, &QAbstractButton::clicked, this, [this] { selectPartTab(false); });
    m_keyboard = new Keyboard(this, this);
    m_keyboard->move(0, 546);

    const NS_Utilities::GuiObjectCounts quotas = NS_Utilities::guiQuotas();
    m_gdiQuota = quotas.gdi;
    m_userQuota = quotas.user;

    m_editorFrame = m_ui->editorFrame;
    QPalette palette = m_editorFrame->palette();
    palette.setColor(QPalette::All, QPalette::Window, QColor(51, 51, 51, 255));
    m_editorFrame->setPalette(palette);
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // dark grey set above would not appear.
    m_editorFrame->setAutoFillBackground(true);
    m_treeAndInfo = new TreeAndInfo(m_editorFrame, this);
    m_treeAndInfo->move(0, 0);

    m_messageLabel = m_ui->messageLabel;
    NS_Utilities::adjustFont(this);
    m_mixerSnapshot = m_ui->mixerSnapshot;
    m_frameSnapshot = m_ui->frameSnapshot;
    m_librarySnapshot = m_ui->librarySnapshot;
    m_mixerSnapshot->hide();
    m_frameSnapshot->hide();
    m_librarySnapshot->hide();

    // Right-clicks that no panel's filter takes travel up to the window.
    m_otherFilter = new CMixerOtherEventFilter(this, this);
    // What is on the clipboard can change outside this window, so the menu state is worked out
    // again on each change.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateMenuEnable(); });
    installEventFilter(m_otherFilter);

    setInfoText(m_treeAndInfo->slideScreenButton, QStringLiteral("Edit Mode Switch\n  Mix Edit Mode\n  ") +
                                                      QStringLiteral("Ctrl") + QStringLiteral("+Left"));
    setInfoLabel(m_treeAndInfo->info);

    m_noteTable.fill(-1);
}

// The order matters: stop the callbacks, save a kept page from deletion, end the timer thread, and
// only then delete the child widgets. QFrame's own destructor would delete the children too, but
// after this class's members are gone.
MainEditorIEditorExtensions::~MainEditorIEditorExtensions()
{
    // First, so no note reaches a window being torn down.
    if (m_memory != nullptr) {
        m_memory->clearNoteOnCallback();
        m_memory->clearNoteOffCallback();
    }
    // A kept page is its tree's and outlives the frame; any other goes
    // with it.
    if (CEditor* page = m_currentPage.data(); page != nullptr && page->keep())
        page->setParent(nullptr);
    delete m_timerThread;
    m_timerThread = nullptr;
    // The panels go while the window's registries still exist: their
    // destructors take back what they registered (info texts).
    QList<QPointer<QWidget>> children;
    // Only direct children are listed, since each deletes its own descendants. Deleting one may
    // also destroy a sibling; its QPointer then turns null, and deleting null does nothing.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        children.append(child);
    for (const QPointer<QWidget>& child : children)
        delete child.data();
}

// Like the other panel accessors below, returns null once the panel has been destroyed, because
// the member is a guarded pointer.
ModeSync* MainEditorIEditorExtensions::modeSync() const
{
    return m_modeSync.data();
}

MixerPartS* MainEditorIEditorExtensions::mixerPartS() const
{
    return m_mixerPartS.data();
}

MixerPartL* MainEditorIEditorExtensions::mixerPartL() const
{
    return m_mixerPartL.data();
}

MixerVoiceS* MainEditorIEditorExtensions::mixerVoiceS() const
{
    return m_mixerVoiceS.data();
}

MixerVoiceL* MainEditorIEditorExtensions::mixerVoiceL() const
{
    return m_mixerVoiceL.data();
}

MixerADpNETS* MainEditorIEditorExtensions::mixerInputS() const
{
    return m_mixerInputS.data();
}

MixerADpNETL* MainEditorIEditorExtensions::mixerInputL() const
{
    return m_mixerInputL.data();
}

Keyboard* MainEditorIEditorExtensions::keyboard() const
{
    return m_keyboard.data();
}

TreeAndInfo* MainEditorIEditorExtensions::treeAndInfo() const
{
    return m_treeAndInfo.data();
}

// Null until attach() has accepted a document.
N4VIMemAPI* MainEditorIEditorExtensions::memAPI() const
{
    return m_memory;
}

namespace {

// Writes four bytes, lowest first, whatever the machine's byte order: 300 (0x12C) becomes 2C 01 00
// 00 and -1 becomes FF FF FF FF. Going through an unsigned value keeps the shifts well defined for
// negative numbers. The caller must leave room for four bytes at offset.
void putInt(QByteArray& block, int offset, int value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int k = 0; k < 4; ++k)
        block[offset + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

// The reverse of putInt(). Each byte passes through unsigned char first; where char is signed, a
// byte such as 0xFF would otherwise widen to 0xFFFFFFFF and overwrite the higher bytes.
int getInt(const QByteArray& block, int offset)
{
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(block.at(offset + k))) << (8 * k);
    return static_cast<std::int32_t>(v);
}

// Offsets of the private state block.
constexpr int kScreenOffset = 0;
// The screen flag takes a single byte at 0; the other numbers take four bytes each. The three
// library views fill 24 to 35, which puts the tree's state at 36, and the tree has 52 bytes before
// the keyboard's state begins at 88. Moving an offset makes blocks saved earlier read wrongly, and
// the size check in restoreState() won't notice if the total stays the same.
constexpr int kActiveTabOffset = 4;
constexpr int kPartTabOffset = 8;
constexpr int kInputTabOffset = 12;
constexpr int kPartOffset = 16;
constexpr int kInputPartOffset = 20;
constexpr int kLibraryViewOffset = 24;
constexpr int kTreeOffset = 36;
constexpr int kKeyboardOffset = 88;

} // namespace

// Packs the view state into a byte array of kStateSize bytes. Fails only when there is nowhere to
// put the result.
std::int32_t MainEditorIEditorExtensions::saveState(QVariant* out)
{
    if (out == nullptr)
        return E_FAIL;
    // Filled with zeros first, so the gaps between fields, and the share of a panel that no longer
    // exists, have a defined content.
    QByteArray block(kStateSize, '\0');
    block[kScreenOffset] = m_editScreen ? 1 : 0;
    putInt(block, kActiveTabOffset, m_activeTab);
    putInt(block, kPartTabOffset, m_partTabKind);
    putInt(block, kInputTabOffset, m_inputTabKind);
    putInt(block, kPartOffset, m_part);
    putInt(block, kInputPartOffset, m_inputPart);
    // The three views land at offsets 24, 28 and 32.
    for (int k = 0; k < 3; ++k)
        putInt(block, kLibraryViewOffset + 4 * k, m_libraryView[static_cast<std::size_t>(k)]);
    // The panel writes straight into the block, so the byte count passed must not reach past the
    // keyboard's offset.
    if (m_treeAndInfo != nullptr)
        m_treeAndInfo->saveState(block.data() + kTreeOffset, TreeAndInfo::kStateBytes);
    if (m_keyboard != nullptr)
        m_keyboard->saveState(reinterpret_cast<unsigned char*>(block.data()) + kKeyboardOffset);
    *out = block;
    return 0;
}

// Brings the window to the saved state by calling the same selection methods that serve it
// otherwise, and only where saved and present state differ. Returns 0 even when the input is
// ignored, so the caller can't tell from the result whether anything was restored.
std::int32_t MainEditorIEditorExtensions::restoreState(const QVariant* in)
{
    // Only a whole block is taken; anything else leaves the window as it is.
    if (in == nullptr || in->typeId() != QMetaType::QByteArray)
        return 0;
    const QByteArray block = in->toByteArray();
    if (block.size() != kStateSize)
        return 0;

    const int partTab = getInt(block, kPartTabOffset);
    const int part = getInt(block, kPartOffset);
    // In multi mode the window's part is the document's current select
    // part, which it follows: a document loaded just before may hold one the
    // window has not taken up yet, and selecting the old one would write it
    // back over the document's.
    if (!m_voiceMode)
        updateSelectPart(false);
    // Tab kind 0 is the common page and 1 a part; another value only brings the part tab forward.
    // Outside voice mode the saved part serves for this comparison only: with 3 saved and 5
    // current in the document, the branch runs but selects part 5.
    if (partTab != m_partTabKind || part != m_part) {
        selectPartTab(false);
        if (partTab == 0) {
            selectMultiCommon(false);
        } else if (partTab == 1) {
            // In voice mode the voice page is opened instead, and the saved part is merely noted
            // in m_part, provided it lies within 0 to 15.
            if (m_voiceMode) {
                selectVoicePart(false);
                // Taken up as the part once the instrument leaves voice mode.
                if (part >= 0 && part <= 15)
                    m_part = part;
            } else {
                selectMultiPart(m_part, false, false);
            }
        }
    }
    const int inputTab = getInt(block, kInputTabOffset);
    const int inputPart = getInt(block, kInputPartOffset);
    // The input side uses kind 0 for the common page and 2 for one input part. Unlike the part
    // above, the saved input part is the one selected.
    if (inputTab != m_inputTabKind || inputPart != m_inputPart) {
        selectADpNETTab(false);
        if (inputTab == 0)
            selectMultiCommon(false);
        else if (inputTab == 2)
            selectADpNET(inputPart, false);
    }
    // Has to follow the two blocks above: they call selectPartTab() and selectADpNETTab() for
    // their own ends, so only now can the saved active tab be compared and put in front.
    const int activeTab = getInt(block, kActiveTabOffset);
    if (activeTab != m_activeTab) {
        if (activeTab == 1)
            selectPartTab(false);
        else if (activeTab == 2)
            selectADpNETTab(false);
    }
    // Stored as one byte rather than a four-byte number; a value other than 0 means the edit
    // screen.
    const bool editScreen = block.at(kScreenOffset) != 0;
    if (editScreen != m_editScreen)
        screenShift(editScreen, PageArea);
    for (int k = 0; k < 3; ++k)
        m_libraryView[static_cast<std::size_t>(k)] = getInt(block, kLibraryViewOffset + 4 * k);
    if (m_treeAndInfo != nullptr)
        m_treeAndInfo->restoreState(block.constData() + kTreeOffset, TreeAndInfo::kStateBytes);
    if (m_keyboard != nullptr)
        m_keyboard->restoreState(reinterpret_cast<const unsigned char*>(block.constData()) + kKeyboardOffset);
    // The copy area is not part of the block, so one chosen before the restore is dropped rather
    // than kept for a view that may have changed.
    m_copyArea = NoArea;
    return 0;
}

std::int32_t MainEditorIEditorExtensions::reserved()
{
    return E_NOTIMPL;
}

// The pointer is written even when it is null; the return value tells the two cases apart.
std::int32_t MainEditorIEditorExtensions::getAddOn(IGenericEditorPluginInterface** out)
{
    if (out == nullptr)
        return E_FAIL;
    *out = m_addOn;
    return m_addOn != nullptr ? 0 : E_FAIL;
}

// Binds the window to its document. A repeated call with the same document succeeds without doing
// anything, and one with a different document fails.
std::int32_t MainEditorIEditorExtensions::attach(IMemAPI* memory)
{
    // Gives null for a null pointer as well as for another implementation of the interface; both
    // are refused below.
    auto* core = dynamic_cast<N4VIMemAPI*>(memory);
    if (!m_notAttached) {
        // Panels bind once: a second set of watchers, shortcuts and
        // connections would answer every key twice.
        return core == m_memory ? 0 : E_FAIL;
    }
    // Fails before a member is changed, so attach() can be tried again with a proper document.
    if (core == nullptr)
        return E_FAIL;

    setAcceptDrops(true);
    m_memory = core;
    m_memory->resetMenuBarLock();

    // Comes before the panels and the reads further down, which go through m_params.
    resolveParams();
    // The panels bind to the document in this order.
    m_modeSync->attachMemAPI(m_memory);
    m_mixerPartS->attachMemAPI(m_memory);
    m_mixerPartL->attachMemAPI(m_memory);
    m_mixerInputS->attachMemAPI(m_memory);
    m_mixerInputL->attachMemAPI(m_memory);
    m_mixerVoiceS->attachMemAPI(m_memory);
    m_mixerVoiceL->attachMemAPI(m_memory);
    m_treeAndInfo->attachMemAPI(m_memory);
    m_keyboard->attachMemAPI(m_memory);
    // The document's value is forced into 0 to 15 before use, so 20 becomes 15 and -3 becomes 0.
    // The watchers created later are bound to this part, so it must be settled first.
    m_part = std::clamp(read(m_params.currentSelectPart), 0, 15);
    write(m_params.selectPart, m_part);

    m_hueWatcher =
        CSimpleNotifier::Create(*m_memory, this, QStringLiteral("00kEditorState/kColorHue"), 0, SLOT(updateColorHue()));
    // Applies the hue the document holds now; the watcher's slot takes care of later changes.
    updateColorHue();
    m_notAttached = false;
    selectMultiPart(m_part, false, false);
    m_mixerInputS->setPart(m_inputPart);
    m_mixerInputL->setPart(m_inputPart);

    createShortcuts();
    connect(m_treeAndInfo->slideScreenButton, SIGNAL(toggled(bool)), this, SLOT(screenSlide(bool)));
    connectDocument();

    m_modeWatcher =
        CSimpleNotifier::Create(*m_memory, this, QStringLiteral("00kEditorState/kMode"), 0, SLOT(updateMode()));
    // As with the hue, the present mode is taken up once by hand, and the watcher follows it from
    // here.
    updateMode();

    // These checks concern just the one host kind. At most one message is raised: missing audio
    // inputs take precedence over unassigned ports.
    if (m_memory->hostKind() == kOtherPluginHost) {
        translucentScreenSync();
        if (!m_memory->hostAudioInputsConfigured())
            initialError(5000, QStringLiteral("No Audio Port Connection"));
        else if (!m_memory->portsAssigned())
            initialError(5000, QStringLiteral("Port Open Error"));
    }

    createWatchers();
    // Needs createWatchers() to have run. The drum flag is read directly here so that the menu
    // update right after it already sees the right voice type.
    if (m_voiceTypeWatcher != nullptr && m_bankMsbWatcher != nullptr && m_bankLsbWatcher != nullptr) {
        m_drumVoice = m_voiceTypeWatcher->getValue() != 0;
        updateMenuEnable(false);
    }
    // Registered last, when panels and watchers are in place. It stays until the destructor,
    // whereas the note-on callback comes and goes with setNoteMonitor().
    m_memory->setNoteOffCallback(&noteOffCallback, this);
    return 0;
}

// Turns a table of keys and slots into actions owned by the window. The slots are given as
// strings, so a misspelt or removed one shows up only as a warning at run time, not as a compile
// error.
void MainEditorIEditorExtensions::createShortcuts()
{
    struct Key {
        const char* key;
        const char* slot;
    };
    static const Key kKeys[] = {
        {"Ctrl+Up", SLOT(partUp())},       {"Ctrl+Down", SLOT(partDown())},   {"Ctrl+Left", SLOT(editMode())},
        {"Ctrl+Right", SLOT(mixerMode())}, {"Ctrl+1", SLOT(element1OnOff())}, {"Ctrl+2", SLOT(element2OnOff())},
        {"Ctrl+3", SLOT(element3OnOff())}, {"Ctrl+4", SLOT(element4OnOff())}, {"Ctrl+5", SLOT(element5OnOff())},
        {"Ctrl+6", SLOT(element6OnOff())}, {"Ctrl+7", SLOT(element7OnOff())}, {"Ctrl+8", SLOT(element8OnOff())},
        {"Ctrl+L", SLOT(voiceLibrary())},  {"Escape", SLOT(cancel())},
    };
    for (const Key& key : kKeys) {
        auto* action = new QAction(this);
        // The key text doubles as the object name, so an action can be found by its key, as in
        // findChild with "Ctrl+L".
        action->setObjectName(QString::fromLatin1(key.key));
        action->setShortcut(QKeySequence(QString::fromLatin1(key.key)));
        // An action's shortcut works only once the action belongs to a widget; creating it with a
        // parent is not enough.
        addAction(action);
        connect(action, SIGNAL(triggered()), this, key.slot);
        m_shortcuts.append(action);
    }
}

// Connects the document's signals to this window, leaving out rows meant for another kind of host.
// With a stand-alone host (1), the window title row is connected and the two rows marked
// kOtherPluginHost are skipped.
void MainEditorIEditorExtensions::connectDocument()
{
    struct Connection {
        const char* signal;
        const char* slot;
        int hostKind; // -1: every host
    };
    // Some signals carry an argument their slot does not take, such as voiceChanged(int) to
    // abortVoiceCompare(); the argument is simply dropped. bulkEnd stands here twice because it
    // drives both waitBulk() and refresh().
    static const Connection kConnections[] = {
        {SIGNAL(disableMenuBar()), SLOT(updateMenuEnable()), -1},
        {SIGNAL(enableMenuBar()), SLOT(updateMenuEnable()), -1},
        {SIGNAL(selfCompare(bool)), SLOT(selfCompare(bool)), -1},
        {SIGNAL(selfAudition(bool)), SLOT(selfAudition(bool)), -1},
        {SIGNAL(selfJob(bool)), SLOT(selfJob(bool)), -1},
        {SIGNAL(cancelCompare()), SLOT(cancelCompare()), -1},
        {SIGNAL(cancelLibrary()), SLOT(cancelLibrary()), -1},
        {SIGNAL(voiceChanged(int)), SLOT(abortVoiceCompare()), -1},
        {SIGNAL(bulkEnd(bool)), SLOT(waitBulk()), -1},
        {SIGNAL(waitBulk(bool)), SLOT(waitBulk(bool)), -1},
        {SIGNAL(bulkEnd(bool)), SLOT(refresh()), -1},
        {SIGNAL(bulkRefused(int)), SLOT(showBulkRefusal(int)), -1},
        {SIGNAL(showInformation(TMemProxy*)), SLOT(showInfoParam(TMemProxy*)), -1},
        {SIGNAL(hideInformation(TMemProxy*)), SLOT(hideInfo()), -1},
        {SIGNAL(modeChanging(bool)), SLOT(modeChanging(bool)), -1},
        {SIGNAL(noteAllOff()), SLOT(allNoteOff()), -1},
        {SIGNAL(setWindowTitleWithFileName(QString)), SLOT(updateWindowTitle(QString)), kStandAloneHost},
        {SIGNAL(translucentScreenSync()), SLOT(translucentScreenSync()), kOtherPluginHost},
        {SIGNAL(portReconfigured()), SLOT(initialErrorAbort()), kOtherPluginHost},
    };
    const int kind = m_memory->hostKind();
    for (const Connection& connection : kConnections) {
        // The test is for less than 0, not for 0, since 0 is itself a host kind.
        if (connection.hostKind < 0 || connection.hostKind == kind)
            m_memory->MAPI_signalSlot(connection.signal, this, connection.slot, true);
    }
    m_memory->connectPerformedUndoRedo(this, SLOT(performUndoRedo(bool, QList<IMemAPI::TSingleBaseAddress>)));
    m_memory->connectUpdateUndoRedoStatus(this, SLOT(updateMenuEnable()));
}

// Follows document values that affect the menus, the online state, the selected part and the voice
// type. Runs after attach() has settled m_part, to which the last three watchers are bound.
void MainEditorIEditorExtensions::createWatchers()
{
    CSimpleNotifier::Create(*m_memory, this, QStringLiteral("00kEditFlag/kAll"), 0, SLOT(updateMenuEnable()));
    // The edit flag exists once per part, so each of the 16 parts needs its own watcher; an edit
    // in a part that is not selected must reach the menus too.
    for (int part = 0; part < 16; ++part)
        CSimpleNotifier::Create(*m_memory, this, QStringLiteral("FEkEditFlag/kVoice"), part, SLOT(updateMenuEnable()));
    CSimpleNotifier::Create(*m_memory, this, QStringLiteral("00kEditorState/kOnline"), 0, SLOT(updateOnline()));
    CSimpleNotifier::Create(*m_memory, this, QStringLiteral("00kPartSoloParam8/kCurrentSelectPart"), 0,
                            SLOT(updateSelectPart()));
    // This watcher and the two bank ones are kept in members because attach() checks them; the
    // type watcher is also read again in updateVoiceType(). All three report to the same slot.
    m_voiceTypeWatcher = CSimpleNotifier::Create(*m_memory, this, QStringLiteral("FEkVoiceCommon/kType"), m_part,
                                                 SLOT(updateVoiceType()));
    m_bankMsbWatcher = CSimpleNotifier::Create(*m_memory, this, QStringLiteral("FEkMultiPartVoice/kBankSelectMsb"),
                                               m_part, SLOT(updateVoiceType()));
    m_bankLsbWatcher = CSimpleNotifier::Create(*m_memory, this, QStringLiteral("FEkMultiPartVoice/kBankSelectLsb"),
                                               m_part, SLOT(updateVoiceType()));
}

// Falls back to 0 while there is no watcher, that is before attach(), so panels can ask at any
// time.
int MainEditorIEditorExtensions::colorHue() const
{
    return m_hueWatcher != nullptr ? m_hueWatcher->getValue() : 0;
}

void MainEditorIEditorExtensions::updateColorHue()
{
    if (m_hueWatcher == nullptr)
        return;
    const int hue = m_hueWatcher->getValue();
    // Painting is held back while the whole tree is recoloured, so the window changes in one step
    // instead of widget by widget.
    setUpdatesEnabled(false);
    applyColorConversionHue(this, hue);
    setUpdatesEnabled(true);
    QWidget* container = nullptr;
    if (m_host != nullptr && m_host->hostWidget(&container) == 0 && container != nullptr) {
        // The host's menu bar lies outside this window's widget tree, so it is recoloured
        // separately. This happens only if the container sits directly in a QMainWindow whose menu
        // bar uses CMenuStyle; in other hosts the casts give null and nothing is touched.
        if (auto* mainWindow = qobject_cast<QMainWindow*>(container->parentWidget())) {
            // Brings a negative hue into 0 to 359: -30 becomes 330, while 180 stays 180. This
            // holds for values from -360 upwards.
            if (auto* style = qobject_cast<CMenuStyle*>(mainWindow->menuBar()->style()))
                style->hue = (hue + 360) % 360;
        }
    }
}

void MainEditorIEditorExtensions::refresh()
{
    if (m_mixerPartS != nullptr)
        m_mixerPartS->refresh();
    if (m_mixerPartL != nullptr)
        m_mixerPartL->refresh();
    for (MixerVoicePanel* panel : voiceMixers())
        panel->refresh();
    if (m_treeAndInfo != nullptr)
        m_treeAndInfo->refresh();
}

// Walks the tree depth first and installs the filter on the children before their parent. Children
// that are not widgets are skipped. Running it twice does no harm, since Qt keeps a given filter
// only once per object.
void MainEditorIEditorExtensions::installEventFilterTree(QWidget* root, QObject* filter)
{
    if (root == nullptr)
        return;
    const QObjectList children = root->children();
    for (QObject* child : children) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            installEventFilterTree(widget, filter);
    }
    root->installEventFilter(filter);
}

namespace {

// area is in widget's own coordinates for its children; inside tells
// whether widget itself lies wholly in the area as its parent saw it.
void filterInArea(QWidget* widget, QObject* filter, bool on, bool limited, const QRect& area, bool inside)
{
    // With an area of x 100 to 299, a child spanning x 280 to 359 overlaps it but is not inside:
    // the child itself gets no filter, yet the walk goes on into it, and its own children within
    // its first 20 pixels can get one.
    const QObjectList children = widget->children();
    for (QObject* object : children) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr)
            continue;
        // Without a limit the whole subtree is taken. With one, a child that doesn't touch the
        // area is skipped with everything below it; otherwise the area is shifted by the child's
        // position, so that it fits the coordinates of the next level.
        if (!limited)
            filterInArea(child, filter, on, false, area, true);
        else if (area.intersects(child->geometry()))
            filterInArea(child, filter, on, true, area.translated(-child->pos()), area.contains(child->geometry()));
    }
    // Installing and removing use the same test, so switching off must be given the same area,
    // with the widgets in the same places, to undo an earlier switching on.
    if (!limited || inside) {
        if (on)
            widget->installEventFilter(filter);
        else
            widget->removeEventFilter(filter);
    }
}

} // namespace

// Installs or removes this window as the filter, so eventFilter() decides what the affected
// widgets still receive. An invalid rectangle, such as a default QRect(), stands for the whole
// tree.
void MainEditorIEditorExtensions::setEventFilterInArea(QWidget* root, bool on, const QRect& area)
{
    if (root == nullptr)
        return;
    filterInArea(root, this, on, area.isValid(), area, area.contains(root->geometry()));
}

// Both kinds of object must stay below their quota with the reserve added. With a quota of 10000
// and a reserve of 500, for example, 9499 in use passes and 9500 does not.
bool MainEditorIEditorExtensions::hasGuiResources() const
{
    const NS_Utilities::GuiObjectCounts counts = NS_Utilities::guiObjectCounts();
    const NS_Utilities::GuiObjectCounts quotas = NS_Utilities::guiQuotas();
    return counts.gdi + kGuiReserve < quotas.gdi && counts.user + kGuiReserve < quotas.user;
}

// Shows the warning itself, so a caller has only to give up on false. The message box gets a
// parent window just in the stand-alone host; elsewhere it stands on its own.
bool MainEditorIEditorExtensions::checkGuiResources()
{
    if (hasGuiResources())
        return true;
    const bool standAlone = m_memory != nullptr && m_memory->hostKind() == kStandAloneHost;
    QWidget* top = window();
    NS_Utilities::warningMessage(standAlone ? top : nullptr, top->windowTitle(),
                                 QCoreApplication::translate("mainEditorAddOn",
                                                             "No more editor windows can be opened at this time.\n"
                                                             "Please try closing other windows, and try again."));
    return false;
}

void MainEditorIEditorExtensions::abortFocusedInput(QWidget* area)
{
    // The number, text and name editors give up their input here once the
    // widget set has them.
    (void)area;
}

// Returns 0 whenever a link in the chain from host to container to foreign window wrapper is
// absent, so callers must be ready for 0.
WId MainEditorIEditorExtensions::hostWindowHandle() const
{
    QWidget* container = nullptr;
    if (m_host == nullptr || m_host->hostWidget(&container) != 0 || container == nullptr)
        return 0;
    if (auto* wrapper = qobject_cast<CForeignWindowWrapper*>(container->parentWidget()))
        return wrapper->nativeHandle();
    return 0;
}

// The order of the tests decides where areas overlap: an open library wins over the mixers, and
// the tree over the page.
MainEditorIEditorExtensions::Area MainEditorIEditorExtensions::areaAt(const QPoint& global) const
{
    const QPoint point = mapFromGlobal(global);
    if (m_libraryShown && m_openLibrary != nullptr && m_openLibrary->geometry().contains(point))
        return LibraryArea;
    // Maps the global point into the widget's own coordinates, so it works for a widget at
    // whatever depth. The geometry() tests, in contrast, need the point in the parent's
    // coordinates. A null or hidden widget never matches.
    const auto under = [&global](const QWidget* widget) {
        return widget != nullptr && widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(global));
    };
    for (const QWidget* mixer : allMixers())
        if (under(mixer))
            return MixerArea;
    if (m_keyboard != nullptr && m_keyboard->isVisible() && m_keyboard->geometry().contains(point))
        return KeyboardArea;
    if (m_editorFrame == nullptr || !m_editorFrame->geometry().contains(point))
        return NoArea;
    // The tree is a child of the frame, so its geometry is relative to the frame and the point has
    // to be converted once more.
    const QPoint inFrame = m_editorFrame->mapFrom(this, point);
    if (m_treeAndInfo != nullptr && m_treeAndInfo->geometry().contains(inFrame))
        return TreeArea;
    return under(m_currentPage.data()) ? PageArea : NoArea;
}

// Returning true stops an event. On the filtered widgets this swallows key presses and releases,
// but blocks the context menu only on the two overlay labels; mouse and paint events pass through.
bool MainEditorIEditorExtensions::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    case QEvent::ContextMenu:
        // The null test keeps a null watched object from matching a label that doesn't exist.
        return watched != nullptr && (watched == m_syncLabel.data() || watched == m_initialErrorLabel.data());
    default:
        return false;
    }
}

// Takes the id by reference and resets it, so 0 always means "not running" and a second call is
// harmless.
void MainEditorIEditorExtensions::killTimerId(int& id)
{
    if (id != 0)
        killTimer(id);
    id = 0;
}

// Qt timers repeat until they are killed, so each branch for a single delayed action kills its
// timer first. The slide timer is the exception: it is left running here, and slideStep() is
// called on each tick. Ids that belong to none of these go to the base class.
void MainEditorIEditorExtensions::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    if (id != 0 && id == m_slideTimer) {
        slideStep();
    } else if (id == m_infoTimer) {
        killTimerId(m_infoTimer);
        updateInfo(false);
    } else if (id == m_labelTimer) {
        killTimerId(m_labelTimer);
        if (m_messageLabel != nullptr)
            m_messageLabel->hide();
        repaint();
    } else if (id == m_menuTimer) {
        killTimerId(m_menuTimer);
        updateMenuEnable(true);
    } else if (id == m_initialErrorTimer) {
        killTimerId(m_initialErrorTimer);
        removeInitialError();
    } else {
        QFrame::timerEvent(event);
    }
}

void MainEditorIEditorExtensions::showEvent(QShowEvent* event)
{
    updateMenuEnable(false);
    QMenu* edit = nullptr;
    if (m_host != nullptr &&
        m_host->findHostMenu(QCoreApplication::translate("mainEditorAddOn", "&Edit"), &edit) == 0 && edit != nullptr) {
        const QList<QAction*> actions = edit->actions();
        // Mixing Compare and Voice Compare stand at 13 and 14 of the host's
        // Edit menu; a shorter menu is left alone.
        if (actions.size() > 14) {
            actions[13]->setCheckable(true);
            actions[13]->setChecked(m_mixingCompare);
            actions[14]->setCheckable(true);
            actions[14]->setChecked(m_voiceCompare);
        }
    }
    if (m_memory != nullptr) {
        m_memory->requestMode();
        if (QObject* document = m_memory->MAPI_qself()) {
            // A window can be shown many times; without the flag each show would add another
            // connection, and one timeout would call the document's slot several times.
            if (!m_timerThreadConnected) {
                connect(m_timerThread, SIGNAL(timeOut()), document, SLOT(callOffPreventOpenSyncDialog()));
                m_timerThreadConnected = true;
            }
            // The thread is started on the first show and stays up, while the timer is started on
            // each one. Its timeout calls callOffPreventOpenSyncDialog() on the document, the
            // counterpart of setPreventSyncDialog(true) in hideEvent().
            if (!m_timerThread->isRunning())
                m_timerThread->start();
            m_timerThread->startTimer();
        }
    }
    lower();
    QFrame::showEvent(event);
}

// Ends what must not outlast a visible window: running compares, the open library, jobs and
// overlays. Each step tests its own flag or pointer, so hiding an idle window, or one never
// attached, works too.
void MainEditorIEditorExtensions::hideEvent(QHideEvent* event)
{
    if (m_mixingCompare)
        doMultiCompare();
    if (m_voiceCompare)
        doVoiceCompare();
    if (m_libraryShown)
        screenShift(false, LibraryArea);
    endInstrumentCompare();
    // deleteLater() leaves the deletion to the event loop, so a label with an event still being
    // handled is not destroyed under it.
    if (m_lockLabel != nullptr)
        m_lockLabel->deleteLater();
    selfJob(false);
    if (m_jobLabel != nullptr)
        m_jobLabel->deleteLater();
    if (m_memory != nullptr && m_memory->isBulkIdle())
        m_memory->setSyncAfterBulk();
    // The overlay flag is read before waitBulk(false, false) below, which ends that wait.
    if (m_memory != nullptr && m_bulkOverlay)
        m_memory->setSyncAfterBulk();
    waitBulk(false, false);
    if (m_bulkLabel != nullptr)
        m_bulkLabel->deleteLater();
    waitSync(false);
    if (m_syncLabel != nullptr)
        m_syncLabel->deleteLater();
    if (m_memory != nullptr)
        m_memory->setPreventSyncDialog(true);
    QFrame::hideEvent(event);
}

// --- slots whose bodies come with the selection, command, overlay, info-bar
// and note-monitor work; each does nothing until then.

void MainEditorIEditorExtensions::updateVoiceType()
{
    // Any type other than 0 counts as a drum voice. The bank watchers lead here as well, but still
    // only the type value is read.
    if (m_voiceTypeWatcher != nullptr)
        m_drumVoice = m_voiceTypeWatcher->getValue() != 0;
}

// Before attach() the request is ignored and not remembered, so it has to be repeated once a
// document is there.
void MainEditorIEditorExtensions::setNoteMonitor(bool on)
{
    if (m_memory == nullptr)
        return;
    // Set before the callback is registered, so the flag is already right when the first note
    // arrives. Note-off is not touched, since attach() registers it independently of monitoring.
    m_noteMonitor = on;
    if (on)
        m_memory->setNoteOnCallback(&noteOnCallback, this);
    else
        m_memory->clearNoteOnCallback(); // returns once no callback runs
}
