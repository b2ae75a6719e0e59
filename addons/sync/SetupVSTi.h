#pragma once

// The VSTi setup dialog: which of the host's audio inputs carry the
// instrument's four audio ports. An input chosen by two lists belongs to
// the one changed last; the other shows it marked "! " in yellow and gives
// it up on acceptance. The choice goes to the plug-in and into preferences
// 542 to 545. GUI thread.

#include "addons/sync/EnterGlow.h"
#include "core/memory/VstIVstConnect.h"

#include "ui_SetupVSTi.h"

#include <QFrame>
#include <QList>
#include <QString>

class CVPopup;
class N4VIMemAPI;

class SetupVSTi : public QFrame, public Ui::setupVSTi {
    Q_OBJECT
public:
    // The preference of audio input port 1; ports 2 to 4 follow.
    static constexpr int kFirstInputPreference = 542;
    static constexpr int kPorts = 4;

    explicit SetupVSTi(QWidget* parent);
    ~SetupVSTi() override;

public slots:
    virtual void accept();

public:
    // The document's memory; the extension wrapper supplies it.
    virtual N4VIMemAPI* memAPI() const = 0;

    // Fills the lists from the host's inputs and the stored choice (the
    // wrapper's attach).
    void loadAssignment();
    // Forgets the inputs (the wrapper's hide).
    void clearLists();

    const HostPortList& inputs() const { return m_inputs; }
    // The input index of an identifier: the same identifier, else the same
    // text behind the last "|", else 0 ("Not Assigned").
    int findInput(const QString& identifier) const;
    // The label of an input as the lists show it.
    static QString inputLabel(const HostPortEntry& input);

public slots:
    void slotAudioPortList1(int value);
    void slotAudioPortList2(int value);
    void slotAudioPortList3(int value);
    void slotAudioPortList4(int value);
    void autoSetPort();
    void clearPort();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void changed(CVPopup* list);
    // For each list in port order, the list that owns its input (itself,
    // another list, or null for "Not Assigned").
    QList<CVPopup*> owners() const;
    void updateMarks();

    HostPortList m_inputs;
    QList<CVPopup*> m_portOrder;
    QList<CVPopup*> m_changeOrder;
    int m_timer = 0;
    EnterGlow m_glow;
};
