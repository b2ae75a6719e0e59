#pragma once

// The part common Control Set page: the eighteen receive switches of the
// part and the six controller sets of its voice (source, destination,
// depth by knob, field and fader, a depth graph shaped by the source and
// eight element switches for the element destinations). Rebuilt at every
// selection (not kept). GUI thread.

#include "addons/maineditor/effects/CEditor.h"

#include "ui_PartCommonControlSet.h"

#include <QList>
#include <QString>

class CDepth;
class CLabelDisplay;

class PartCommonControlSet : public CPartEditor, public Ui::PartCommonControlSet {
    Q_OBJECT
public:
    explicit PartCommonControlSet(MainEditorIEditorExtensions* mainWindow);

    // Binds through the base, then watches the nine controller
    // assignments and the three insertion types.
    void attachMemAPI(IMemAPI* memory) override;
    // Binds to the part, then shows or hides and labels every set.
    void setPart(int part) override;
    // The eighteen receive switches: a paste from the other editor mode
    // leaves them alone.
    QList<QString> pasteExcludeList() override;

    // The graph type and scale labels that fit a source: type 0 ("-64",
    // "0", "+63", left label left-aligned) for PB, RB, AS1 and AS2 (0, 5,
    // 7, 8), type 1 for the other sources up to 11 and type 2 beyond
    // (both "0", "64", "127", left label centred).
    static void changedControlSource(CDepth* graph, CLabelDisplay* left, CLabelDisplay* center, CLabelDisplay* right,
                                     int source);

protected slots:
    void widgetShowHide() override;
    void updateMode() override;
    void updateVoiceType() override;
    void updateControlNumber();
    void updateInsertionParam();
    void changedControlSource1(int source);
    void changedControlSource2(int source);
    void changedControlSource3(int source);
    void changedControlSource4(int source);
    void changedControlSource5(int source);
    void changedControlSource6(int source);

private:
    void refreshDestinations();
};
