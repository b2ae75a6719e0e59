#pragma once

// The initialise-mixing dialog: resets chosen parts, the master and the
// audio input of the current mixing to the normal or GM setting, or the
// whole mixing from one of the editor's mixing templates. GUI thread.

#include "addons/sync/EnterGlow.h"
#include "addons/sync/Selections.h"
#include "ui_InitMixing.h"

#include <QFrame>
#include <QHash>

class N4VIMemAPI;

class InitMixing : public QFrame, public Ui::initMixing {
    Q_OBJECT
public:
    explicit InitMixing(QWidget* parent);
    ~InitMixing() override;

    // The document's memory; the extension wrapper supplies it.
    virtual N4VIMemAPI* memAPI() const = 0;

    // Binds the dialog to the document (the wrapper's attach): the
    // template list, the part preset and the kept switches.
    void attachMemAPI();
    // The kept selection, handed over before attach.
    void restoreSelection(const InitMixingSelection& selection);
    // The selection now, kept by the add-on when the dialog goes.
    void saveSelection(InitMixingSelection& selection) const;

    const EnterGlow& glow() const { return m_glow; }
    // The template number behind a list index, or -1.
    int templateNumber(int index) const { return m_templates.value(index, -1); }

public slots:
    void accept();
    void allClicked();
    void clearClicked();
    void buttonChanged();
    void changedInitializeTemplate();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void setSwitches(bool master, const std::array<bool, 16>& parts, bool audioInput);

    bool m_partPreset = false;
    QHash<int, int> m_templates;
    InitMixingSelection m_selection;
    bool m_restored = false;
    int m_timer = 0;
    EnterGlow m_glow;
};
