/*
 * Swaps the arrow pictures of the output buttons when an element or the drum key is switched on or
 * off. Both forms load the same six arrows and start with the unlit set, matching their switches,
 * which start as false. A switch call that changes nothing returns early, so the pictures and the
 * stored switch must change together.
 */
#include "addons/maineditor/effects/EffectElementOut.h"

#include "widgets/CRadioButton.h"
#include "widgets/WidgetImages.h"

std::array<QPixmap, 6> loadElementOutArrows()
{
    std::array<QPixmap, 6> arrows;
    const char* names[] = {"gre_off", "blu_off", "ore_off", "gre_on", "blu_on", "ore_on"};
    for (std::size_t i = 0; i < arrows.size(); ++i)
        arrows[i] =
            NS_Widgets::widgetImage(QStringLiteral(":/img/editor/hurv_efc_arw_%1.png").arg(QLatin1String(names[i])));
    return arrows;
}

EffectElementOutNormal::EffectElementOutNormal(QWidget* parent)
    : CBgFrame(parent)
{
    setupUi(this);
    m_arrows = loadElementOutArrows();
    // Filled after setupUi, which creates the buttons. The order is by element and then A, B,
    // Thru, because outputButton computes element x 3 + column: element 4, column 1 gives 13,
    // which is btnElementOut5B.
    m_buttons = {btnElementOut1A,    btnElementOut1B,    btnElementOut1Thru, btnElementOut2A,    btnElementOut2B,
                 btnElementOut2Thru, btnElementOut3A,    btnElementOut3B,    btnElementOut3Thru, btnElementOut4A,
                 btnElementOut4B,    btnElementOut4Thru, btnElementOut5A,    btnElementOut5B,    btnElementOut5Thru,
                 btnElementOut6A,    btnElementOut6B,    btnElementOut6Thru, btnElementOut7A,    btnElementOut7B,
                 btnElementOut7Thru, btnElementOut8A,    btnElementOut8B,    btnElementOut8Thru};
    // The remainder is the column, so button 13 gets arrow 1, the unlit one for B.
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setCombinedImage(m_arrows[i % 3]);
}

void EffectElementOutNormal::setElementSw(int element, bool on)
{
    // The page passes 0..7; anything else would index past the rows.
    if (element < 0 || element >= 8 || m_switches[element] == on)
        return;
    m_switches[element] = on;
    for (int column = 0; column < 3; ++column)
        outputButton(element, column)->setCombinedImage(m_arrows[(on ? 3 : 0) + column]);
}

EffectElementOutDrum::EffectElementOutDrum(QWidget* parent)
    : CBgFrame(parent)
{
    setupUi(this);
    m_arrows = loadElementOutArrows();
    btnElementOutA->setCombinedImage(m_arrows[0]);
    btnElementOutB->setCombinedImage(m_arrows[1]);
    btnElementOutThru->setCombinedImage(m_arrows[2]);
}

void EffectElementOutDrum::setDrumKeySw(bool on)
{
    if (m_switch == on)
        return;
    m_switch = on;
    // The lit arrows start at index 3, and the column is added to that.
    const int set = on ? 3 : 0;
    btnElementOutA->setCombinedImage(m_arrows[set]);
    btnElementOutB->setCombinedImage(m_arrows[set + 1]);
    btnElementOutThru->setCombinedImage(m_arrows[set + 2]);
}

void EffectElementOutDrum::setSendVisible(bool visible)
{
    for (QWidget* send :
         std::initializer_list<QWidget*>{dialChorusSend, textChorusSend, dialReverbSend, textReverbSend})
        send->setVisible(visible);
}
