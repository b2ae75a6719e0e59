#pragma once

// The part mixer: the 16 parts of the mixing as strips under a Multi
// Common strip, with the select buttons that choose what the editor works
// on (their edit marks and note lamps), the mute column, the master level
// and, stretched, the master EQ gains and the three system effect types.
// MixerPartS is the compact panel, MixerPartL the stretched one; both
// share their mechanism in MixerPartPanel. GUI thread, except updateNoteOn,
// which only hands the note to a select button's own lock.

#include "platform/memapi/IMemAPI.h"

#include "ui_MixerPartL.h"
#include "ui_MixerPartS.h"

#include <QFrame>
#include <QList>
#include <QPointer>

#include <array>

class CMixerPartSelect;
class CMixerRadioEventFilter;
class CMultiBarEventFilter;
class CPartBarEventFilter;
class CSimpleNotifier;
class MainEditorIEditorExtensions;
class MixerPartBar;
class QLabel;

class MixerPartPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kParts = 16;
    // The compare overlay of a Mixing Compare leaves the bottom bar free.
    static constexpr QRect kMixingCompareArea{0, 0, 805, 507};

    ~MixerPartPanel() override;

    void attachMemAPI(IMemAPI* memory);
    void refresh();

    bool isStretched() const { return m_stretched; }
    MixerPartBar* strip(int part) const { return m_strips.value(part); }
    CMixerPartSelect* multiCommonButton() const { return m_multiButton; }
    CMixerPartSelect* multiCommonTwin() const { return m_multiTwin; }
    CMixerPartSelect* partButton(int part) const;
    CMixerPartSelect* partTwin(int part) const;
    QLabel* compareOverlay() const { return m_overlay; }

public slots:
    void setMultiCommon();
    void setPart(int part);
    void multiCompareMode(bool on);
    void voiceCompareMode(bool on);
    void voiceLibraryOpen(int part, bool on);
    void stretch(bool on);
    void partSelect();
    void updateEditFlag();
    void updateVoiceEditFlag(int part, bool flag);
    void updateNoteOn(int part, bool on);
    void setFocusSelect();
    void noteStatusClear(int part);

protected slots:
    void soloChanged();
    void multiComparePartChange();

protected:
    MixerPartPanel(QWidget* parent, MainEditorIEditorExtensions* window, bool stretched);
    // Steps after the form exists: buttons, strips, fillers, filters.
    void build();
    virtual MixerPartBar* makeStrip(int x, int y) = 0;
    // The form's shared widgets.
    virtual QFrame* selectGroup() const = 0;
    virtual QFrame* multiCommonFrame() const = 0;
    virtual CPluralButtons* muteButtons() const = 0;
    virtual CExpress* wideBackground() const = 0;
    virtual CExpress* narrowBackground() const = 0;
    virtual CExpress* wideLook() const = 0;
    virtual CExpress* narrowLook() const = 0;
    // The second filler of a part reaches this far below its mute button.
    virtual int lowerFillerHeight(int gap, int buttonBottom, int fillerTop) const = 0;
    // Switches the panel's own controls for its width.
    virtual void stretchControls(bool on) { (void)on; }
    virtual void attachExtras() {}
    void updateSelection();
    void setOverlay(const QRect& area, const QColor& colour);

    QPointer<MainEditorIEditorExtensions> m_window;
    IMemAPI* m_memory = nullptr;
    bool m_stretched;
    QList<MixerPartBar*> m_strips;
    CMixerPartSelect* m_multiButton = nullptr;
    CMixerPartSelect* m_multiTwin = nullptr;
    std::array<CMixerPartSelect*, kParts> m_buttons{};
    std::array<CMixerPartSelect*, kParts> m_twins{};
    QLabel* m_overlay = nullptr;
    CSimpleNotifier* m_editFlagWatcher = nullptr;
    CPartBarEventFilter* m_barFilter = nullptr;
    CMixerRadioEventFilter* m_radioFilter = nullptr;
    CMultiBarEventFilter* m_multiFilter = nullptr;
    CMixerRadioEventFilter* m_multiRadioFilter = nullptr;
};

class MixerPartS : public MixerPartPanel, public Ui::MixerPartS {
    Q_OBJECT
public:
    MixerPartS(QWidget* parent, MainEditorIEditorExtensions* window);

protected:
    MixerPartBar* makeStrip(int x, int y) override;
    QFrame* selectGroup() const override { return mixerPartSelectGroup; }
    QFrame* multiCommonFrame() const override { return frameMultiCommon; }
    CPluralButtons* muteButtons() const override { return buttonsMute; }
    CExpress* wideBackground() const override { return backgroundOP; }
    CExpress* narrowBackground() const override { return backgroundS; }
    CExpress* wideLook() const override { return selectOP; }
    CExpress* narrowLook() const override { return selectS; }
    int lowerFillerHeight(int gap, int buttonBottom, int fillerTop) const override;
};

class MixerPartL : public MixerPartPanel, public Ui::MixerPartL {
    Q_OBJECT
public:
    MixerPartL(QWidget* parent, MainEditorIEditorExtensions* window);

public slots:
    void updateAudioConnection();

protected:
    MixerPartBar* makeStrip(int x, int y) override;
    QFrame* selectGroup() const override { return mixerPartSelectGroup; }
    QFrame* multiCommonFrame() const override { return frameMultiCommon; }
    CPluralButtons* muteButtons() const override { return buttonsMute; }
    CExpress* wideBackground() const override { return backgroundL; }
    CExpress* narrowBackground() const override { return backgroundM; }
    CExpress* wideLook() const override { return selectL; }
    CExpress* narrowLook() const override { return selectM; }
    int lowerFillerHeight(int gap, int buttonBottom, int fillerTop) const override;
    void stretchControls(bool on) override;
    void attachExtras() override;

private:
    CSimpleNotifier* m_onlineWatcher = nullptr;
    CSimpleNotifier* m_audioConnectionWatcher = nullptr;
};
