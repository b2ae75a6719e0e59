#pragma once

// The frame the three effect pages share: the shown part's output sub-form
// slot, the 16-part insertion overview (a part whose insertion runs as a
// vocoder shows the vocoder picture), the chorus and reverb blocks with the
// part's sends, the routing diagram, and a stack of parameter pages of
// which one block's page shows at a time. The select buttons are lifted
// onto the page so they stay usable above a compare veil. A subclass fills
// the stacks, maps blocks to buttons and stack pages in effectSelect and
// removes what does not belong to it. GUI thread.

#include "addons/maineditor/effects/CEditor.h"
#include "ui_EffectSuperClass.h"

#include <QList>
#include <QPointer>

#include <array>
#include <initializer_list>

class COnOffButton;
class CSimpleNotifier;
class EffectConnection;

// The effect block a page shows. The numbers are kept in the window's
// saved state.
enum EffectSelect : int {
    EffectSelectA = 0,
    EffectSelectB = 1,
    EffectSelectChorus = 2,
    EffectSelectReverb = 3,
    EffectSelectVocoder = 4,
    EffectSelectNone = 5,
};

class EffectSuperClass : public CPartEditor, public Ui::EffectSuperClass {
    Q_OBJECT
    // The block shown, as the trees keep it.
    Q_PROPERTY(int effectSelection READ effectSelection)
public:
    explicit EffectSuperClass(MainEditorIEditorExtensions* mainWindow);

    // Watches the 16 parts' connect types, binds the system effect area.
    void attachMemAPI(IMemAPI* memory) override;
    // Re-binds to part, lets the page re-check its block, tells the diagram.
    void setPart(int part) override;
    // Also keeps the lifted select buttons above the veil and unfiltered.
    void setTranslucent(bool on) override;

    int effectSelection() const { return m_currentSelect; }
    int currentInsertion() const { return m_currentInsertion; }
    EffectConnection* connection() const { return m_connection; }
    CSimpleNotifier* connectTypeNotifier(int part) const { return m_connectTypeNotifiers.at(part); }
    COnOffButton* partInsertionSwitch(int part) const { return m_partInsertionSwitches.at(part); }
    bool vocoderMark(int part) const { return m_vocoderMarks.at(part); }
    const QList<QPointer<QWidget>>& liftedWidgets() const { return m_liftedWidgets; }

public slots:
    virtual void effectSelect(EffectSelect select) = 0;

protected slots:
    void restartUpdate() override;
    void effectSelectA();
    void effectSelectB();
    void effectSelectChorus();
    void effectSelectReverb();
    void effectSelectVocoder();
    void updateConnectType(int part);
    void updateConnectType1();
    void updateConnectType2();
    void updateConnectType3();
    void updateConnectType4();
    void updateConnectType5();
    void updateConnectType6();
    void updateConnectType7();
    void updateConnectType8();
    void updateConnectType9();
    void updateConnectType10();
    void updateConnectType11();
    void updateConnectType12();
    void updateConnectType13();
    void updateConnectType14();
    void updateConnectType15();
    void updateConnectType16();

protected:
    // Moves a widget of the form directly under the page at the same place
    // on screen and records it among the lifted widgets (also when it was
    // under the page already, or not inside the page at all).
    void reparentWidget(QWidget* widget);
    // Deletes the drum area and the insertion's two sends, which only a
    // part's page uses; the members are cleared so that no later step
    // reaches a deleted widget.
    void removePartOnlyWidgets();
    // Lights `lit` (sub-image 1) and unlights the other buttons (0).
    static void lightSelectButton(std::initializer_list<COnOffButton*> buttons, COnOffButton* lit);

    EffectSelect m_currentSelect = EffectSelectNone;
    int m_currentInsertion = 0;
    EffectConnection* m_connection = nullptr;
    std::array<CSimpleNotifier*, 16> m_connectTypeNotifiers{};
    std::array<COnOffButton*, 16> m_partInsertionSwitches{};
    std::array<bool, 16> m_vocoderMarks{};
    QList<QPointer<QWidget>> m_liftedWidgets;
};
