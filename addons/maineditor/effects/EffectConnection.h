#pragma once

// The effect routing display of the effect pages: a 502 x 94 picture in the
// instrument's LCD style showing how a part's signal runs through the
// insertion effects, the chorus and the reverb. Every level is a small knob
// picture. It only displays: the owning page pushes values into its slots
// and chooses its kind. A value change repaints only its own region (the
// region is first restored from the kind's base picture); a kind change
// recomposes everything except the insertion wiring, which the following
// setInsertionEffectSw draws. GUI thread.

#include "ui_EffectConnection.h"
#include "widgets/CBgFrame.h"

#include <QPixmap>
#include <QString>

#include <array>

class EffectConnection : public CBgFrame, public Ui::EffectConnection {
    Q_OBJECT
public:
    // The kinds: the multi's shared effects, a part with a normal voice, a
    // part with a drum voice, the first and the second audio-input part.
    enum Kind { KindNone = -1, KindMulti = 0, KindNormal = 1, KindDrum = 2, KindADInput = 4, KindNetInput = 5 };

    explicit EffectConnection(QWidget* parent = nullptr);

    // Composes the kind's background and draws every stored value it shows.
    // A kind other than the five is ignored.
    void setDisplayType(int kind);
    // The part shown (0 = part 1); only part 1 has the vocoder.
    void setPart(int part);

    int displayType() const { return m_kind; }
    int part() const { return m_part; }
    bool elementSw(int element) const { return validElement(element) && m_elementSw[element]; }
    int elementOut(int element) const { return validElement(element) ? m_elementOut[element] : -1; }
    bool drumKeySw() const { return m_drumKeySw; }
    const QString& drumKeyName() const { return m_drumKeyName; }
    int drumKeyOut() const { return m_drumKeyOut; }
    bool insertionEffectSw() const { return m_insertionSw; }
    int effectConnection() const { return m_connection; }
    int drumKeySendChorus() const { return m_drumKeySendChorus; }
    int drumKeySendReverb() const { return m_drumKeySendReverb; }
    int insEfSendChorus() const { return m_insEfSendChorus; }
    int insEfSendReverb() const { return m_insEfSendReverb; }
    int sendChorus() const { return m_sendChorus; }
    int sendReverb() const { return m_sendReverb; }
    int chorusToReverb() const { return m_chorusToReverb; }
    int chorusPan() const { return m_chorusPan; }
    int reverbPan() const { return m_reverbPan; }
    int chorusReturn() const { return m_chorusReturn; }
    int reverbReturn() const { return m_reverbReturn; }
    // The kind's composed background, and that with the values drawn.
    const QPixmap& basePicture() const { return m_base; }
    const QPixmap& canvas() const { return m_canvas; }

    // The knob frame (0..20) a level of 0..127 shows.
    static int knobFrame(int value) { return value * 21 / 128; }

public slots:
    void setElementSw(int element, bool on);
    void setElementOut1(int value);
    void setElementOut2(int value);
    void setElementOut3(int value);
    void setElementOut4(int value);
    void setElementOut5(int value);
    void setElementOut6(int value);
    void setElementOut7(int value);
    void setElementOut8(int value);
    // 0 Thru, 1 insertion A, 2 insertion B; anything else is ignored.
    void setElementOut(int element, int value);
    void setDrumKeySw(bool on);
    void setDrumKeyName(const QString& name);
    void setDrumKeyOut(int value);
    void setInsertionEffectSw(bool on);
    // 0 parallel, 1 A into B, 2 B into A, 3 vocoder.
    void setEffectConnection(int value);
    // Levels: 0..127, anything else is ignored.
    void setDrumKeySendChorus(int value);
    void setDrumKeySendReverb(int value);
    void setInsEfSendChorus(int value);
    void setInsEfSendReverb(int value);
    void setSendChorus(int value);
    void setSendReverb(int value);
    void setChorusToReverb(int value);
    void setChorusPan(int value);
    void setReverbPan(int value);
    void setChorusReturn(int value);
    void setReverbReturn(int value);

private:
    static bool validElement(int element) { return element >= 0 && element < 8; }
    static bool validLevel(int value) { return value >= 0 && value <= 127; }
    static bool validOutput(int value) { return value >= 0 && value <= 2; }
    bool isVoiceKind() const { return m_kind == KindNormal || m_kind == KindDrum; }
    bool showsSends() const
    {
        return m_kind == KindNormal || m_kind == KindDrum || m_kind == KindADInput || m_kind == KindNetInput;
    }

    // The drawing steps: the base picture's rectangle under the picture
    // restored first (sprite), or the picture drawn straight over (half).
    void sprite(const QPixmap& image, const QRect& source, const QPoint& at);
    void sprite(const QPixmap& image, const QPoint& at) { sprite(image, image.rect(), at); }
    void half(const QPixmap& strip, const QPoint& at, bool on);
    void knob(const QPixmap& strip, const QPoint& at, int value);
    void showCanvas();

    void drawElementRow(int element);
    void drawDrumKeySwitchAndArrow();
    void drawDrumKeyName();
    void drawSends();
    void drawSystemLevels();
    void drawWire(const QString& image, bool voice);
    // Stores a level; false when it is out of range (nothing changes).
    bool storeLevel(int& field, int value);

    int m_kind = KindNone;
    int m_part = 0;
    std::array<bool, 8> m_elementSw{};
    std::array<int, 8> m_elementOut{};
    bool m_drumKeySw = false;
    QString m_drumKeyName;
    int m_drumKeyOut = 0;
    bool m_insertionSw = false;
    int m_connection = 0;
    int m_drumKeySendChorus = 0;
    int m_drumKeySendReverb = 0;
    int m_insEfSendChorus = 0;
    int m_insEfSendReverb = 0;
    int m_sendChorus = 0;
    int m_sendReverb = 0;
    int m_chorusToReverb = 0;
    int m_chorusPan = 63;
    int m_reverbPan = 63;
    int m_chorusReturn = 0;
    int m_reverbReturn = 0;

    QPixmap m_base;
    QPixmap m_canvas;
    QPixmap m_knobLeft;
    QPixmap m_knobCenter;
    QPixmap m_switchBox;
    // ore_off, gre_off, blu_off, ore_on, gre_on, blu_on: switch x 3 + output.
    std::array<QPixmap, 6> m_arrows;
};
