#pragma once

// The keyboard panel at the foot of the main editor window: the on-screen
// keyboard with the player's controls around it (knob functions with their
// knobs, arpeggio, portamento, assignable switches, quick setups,
// controller-set displays, audio and MIDI switches, the colour hue). The
// form binds most controls by their named addresses; the panel follows the
// part, the editor mode, the compare, the online state and the part's
// voice changes, and drives the controls whose look depends on them.
//
// GUI thread, except receiveNoteOn and receiveNoteOff, which pass straight
// on to the keyboard widget (safe from any thread).

#include "ui_Keyboard.h"
#include "widgets/CBgFrame.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class CKeyboardEventFilter;
class CMixerOtherEventFilter;
class CSimpleNotifier;
class IMemAPI;
class MainEditorIEditorExtensions;
class N4VIMemAPI;
class QLabel;
class QTimer;

class Keyboard : public CBgFrame, public Ui::Keyboard {
    Q_OBJECT
public:
    // The compare overlays, in the panel's coordinates: the knob areas with
    // the arpeggio and MIDI switches, and the knob-function-1 column with
    // the assignable switches.
    static constexpr QRect kCompareArea1{312, 2, 754, 45};
    static constexpr QRect kCompareArea2{260, 2, 52, 107};
    static constexpr int kStateSize = 2;
    static constexpr int kDrumKeys = 73;
    // Wait after the last hue movement before it is committed (ms).
    static constexpr int kHueCommitMs = 500;
    static constexpr int kControllerSets = 6;
    static constexpr int kQuickSetups = 6;

    // mainWindow: the window that owns the panel (it passes itself as both).
    Keyboard(QWidget* parent, MainEditorIEditorExtensions* mainWindow);
    ~Keyboard() override;

    // Binds the panel and its watchers to the document; once.
    void attachMemAPI(IMemAPI* memory);
    // The two bytes of the window's saved state: hue control open, MIDI
    // monitor on.
    void saveState(unsigned char* out) const;
    // Any non-zero byte counts as on.
    void restoreState(const unsigned char* in);
    void updateVoiceTypeWidgets();
    void updateElementKnobPanels();

    // The window's note monitor; any thread.
    void receiveNoteOn(int channel, int note, int velocity);
    void receiveNoteOff(int channel, int note, int velocity);
    void allNoteOff();
    // True (and that drum key selected) when the drum key under the global
    // position may be initialised now.
    bool canDrumInitialize(const QPoint& global);
    void initializeDrumKey(bool withWave);

    // State the window and the tests read.
    int part() const { return m_part; }
    bool isVoiceMode() const { return m_voiceMode; }
    bool isOnline() const { return m_online; }
    bool isDrumVoice() const { return m_drumVoice; }
    bool isKeyHeld() const { return m_keyHeld; }
    bool isHuePanelOpen() const { return m_huePanelOpen; }
    bool isExternalTempo() const { return m_externalTempo; }
    QLabel* compareOverlay(int which) const { return which == 0 ? m_overlay1 : m_overlay2; }
    CMixerOtherEventFilter* areaFilter() const { return m_areaFilter; }
    CKeyboardEventFilter* keyboardFilter() const { return m_keyboardFilter; }
    bool isKeyboardFilterInstalled() const { return m_keyboardFilterInstalled; }
    QTimer* hueTimer() const { return m_hueTimer.get(); }
    QTimer* voiceChangeTimer() const { return m_voiceChangeTimer; }
    // The name drawn on quick setup button index (empty: its number).
    QString quickSetupText(int index) const
    {
        return index >= 0 && index < kQuickSetups ? m_quickSetupDrawn[static_cast<std::size_t>(index)] : QString();
    }
    CSimpleNotifier* quickSetupNameWatcher(int index) const
    {
        return index >= 0 && index < kQuickSetups ? m_quickSetupNames[static_cast<std::size_t>(index)] : nullptr;
    }

public slots:
    void setPart(int part);
    void compareMode(bool on);
    void voiceMode(bool on);
    void selectFunction1(int function);
    void selectFunction2(int function);
    void ctrlSetSourceChanged(int set, int source);
    void ctrlSetDestinationChanged(int set, int destination);
    void ctrlSet1SourceChanged(int source);
    void ctrlSet2SourceChanged(int source);
    void ctrlSet3SourceChanged(int source);
    void ctrlSet4SourceChanged(int source);
    void ctrlSet5SourceChanged(int source);
    void ctrlSet6SourceChanged(int source);
    void ctrlSet1DestinationChanged(int destination);
    void ctrlSet2DestinationChanged(int destination);
    void ctrlSet3DestinationChanged(int destination);
    void ctrlSet4DestinationChanged(int destination);
    void ctrlSet5DestinationChanged(int destination);
    void ctrlSet6DestinationChanged(int destination);
    void keyboardOn(int key, int velocity);
    void keyboardOff(int key, int velocity);
    void quickSetup(int setup);
    void quickSetup1();
    void quickSetup2();
    void quickSetup3();
    void quickSetup4();
    void quickSetup5();
    void quickSetup6();
    void updateSelectQuickSetup(int selected);
    void onlineChanged(int value);
    void changeMidiMoniterSwitch(bool on);
    void changeMidiThruSwitch(bool on);
    void updateQuickSetupSetting();

private slots:
    void updateVoiceChange(bool force);
    void updateVoiceChange();
    void updateAudioConnectionMode();
    void updateAudio();
    void updateTempo();
    void hueOpen();
    void hueClose();
    void updateHue();
    void changeHue();

protected:
    void showEvent(QShowEvent* event) override;

private:
    N4VIMemAPI* core() const { return m_core; }
    int readParam(int block, int param, int channel) const;
    void writeParam(int block, int param, int channel, int value);
    // The MIDI channel (0..15) the played notes go out on now.
    int noteChannel() const;
    // The velocity after the fixed-velocity preference.
    int playVelocity(int velocity) const;
    void sendNote(std::uint8_t status, int key, int velocity);
    void storePreferences();
    void voiceChangeWaitOver();
    QPixmap quickSetupPicture(int index, const QString& name);

    MainEditorIEditorExtensions* m_mainWindow;
    IMemAPI* m_memory = nullptr;
    // The same memory as the editor core's, or null for any other memory.
    N4VIMemAPI* m_core = nullptr;
    int m_part = 0;
    bool m_voiceMode = false;
    bool m_online = false;
    bool m_drumVoice = false;
    bool m_partChange = false;
    bool m_keyHeld = false;
    int m_heldChannel = 0;
    int m_heldKey = 0;
    // The context-menu filters of the panel and of its keyboard (owned).
    CMixerOtherEventFilter* m_areaFilter = nullptr;
    CKeyboardEventFilter* m_keyboardFilter = nullptr;
    bool m_keyboardFilterInstalled = false;
    QLabel* m_overlay1 = nullptr;
    QLabel* m_overlay2 = nullptr;
    QPixmap m_indicator;
    // -1: nothing shown yet, so the first report always writes.
    QList<int> m_ctrlSetSources;
    QList<bool> m_ctrlSetDestinations;
    QList<bool> m_ctrlSetLedDrawn;
    CSimpleNotifier* m_knobFunction1 = nullptr;
    CSimpleNotifier* m_knobFunction2 = nullptr;
    QList<CSimpleNotifier*> m_ctrlSetSourceWatchers;
    QList<CSimpleNotifier*> m_ctrlSetDestinationWatchers;
    CSimpleNotifier* m_audioConnectionMode = nullptr;
    CSimpleNotifier* m_outputSelect = nullptr;
    CSimpleNotifier* m_voiceChange = nullptr;
    bool m_huePanelOpen = false;
    std::unique_ptr<QTimer> m_hueTimer;
    CSimpleNotifier* m_tempoInternalExternal = nullptr;
    CSimpleNotifier* m_midiSync = nullptr;
    bool m_externalTempo = false;
    std::array<CSimpleNotifier*, kQuickSetups> m_quickSetupNames{};
    // The name each quick setup button shows (null before the first).
    std::array<QString, kQuickSetups> m_quickSetupShown;
    std::array<QString, kQuickSetups> m_quickSetupDrawn;
    // Ends a voice change the instrument never confirms (child of the panel).
    QTimer* m_voiceChangeTimer = nullptr;
    bool m_voiceChangeWaitOver = false;
};
