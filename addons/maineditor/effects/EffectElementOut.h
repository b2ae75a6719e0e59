#pragma once

// The output column of a part's effect page: per element of a normal voice
// (or for the current drum key of a drum voice) its on/off switch and its
// output to insertion A, B or past the insertions (Thru). The output
// buttons' arrows light with their element's switch; the page keeps the
// switch states in step with the document. GUI thread.

#include "ui_EffectElementOutDrum.h"
#include "ui_EffectElementOutNormal.h"
#include "widgets/CBgFrame.h"

#include <QPixmap>

#include <array>

class CRadioButton;

// The six arrows: gre_off, blu_off, ore_off, gre_on, blu_on, ore_on, so
// that column (A, B, Thru) + 3 x switch picks one.
std::array<QPixmap, 6> loadElementOutArrows();

class EffectElementOutNormal : public CBgFrame, public Ui::EffectElementOutNormal {
    Q_OBJECT
public:
    explicit EffectElementOutNormal(QWidget* parent = nullptr);

    // The arrows of element (0..7)'s row follow its switch; an element
    // outside the eight changes nothing.
    void setElementSw(int element, bool on);
    bool elementSw(int element) const { return element >= 0 && element < 8 && m_switches[element]; }
    // Column 0 A, 1 B, 2 Thru.
    CRadioButton* outputButton(int element, int column) const { return m_buttons.at(element * 3 + column); }

private:
    std::array<QPixmap, 6> m_arrows;
    std::array<CRadioButton*, 24> m_buttons{};
    std::array<bool, 8> m_switches{};
};

class EffectElementOutDrum : public CBgFrame, public Ui::EffectElementOutDrum {
    Q_OBJECT
public:
    explicit EffectElementOutDrum(QWidget* parent = nullptr);

    void setDrumKeySw(bool on);
    bool drumKeySw() const { return m_switch; }
    // Shows or hides both send dials and their value fields.
    void setSendVisible(bool visible);

private:
    std::array<QPixmap, 6> m_arrows;
    bool m_switch = false;
};
