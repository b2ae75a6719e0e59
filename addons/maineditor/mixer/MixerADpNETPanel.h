#pragma once

// The input-part mixer: the Multi Common row over the strip of the audio
// input's part "AD", shown on the window's input-part tab. MixerADpNETS is
// the compact panel (290 or, while it slides, 805 pixels wide) with the
// master level only; MixerADpNETL the large one (805, or 493 beside a
// library) that adds the master EQ gains, the system effect types and the
// master effect switch. Both carry a "G" and an "AD" select button that act
// as one radio group, a tab button to the part tab, a compare veil and a
// voice-mode look. Created, placed and bound by the main window. GUI thread.

#include "addons/maineditor/mixer/MixerADpNETBar.h"
#include "platform/memapi/IMemAPI.h"
#include "widgets/CBgFrame.h"

#include "ui_MixerADpNETL.h"
#include "ui_MixerADpNETS.h"

#include <QFrame>
#include <QPointer>
#include <QRect>

class CADpNetBarEventFilter;
class CExpress;
class CMixerPartSelect;
class CMixerRadioEventFilter;
class CMultiBarEventFilter;
class CSimpleNotifier;
class MainEditorIEditorExtensions;
class QLabel;

// What the two forms share. Frame is the panel's base (QFrame for the
// compact form, CBgFrame for the large one), Strip its channel strip. The
// forms' slots call the do* steps; moc sees only the forms.
template <class Frame, class Strip> class MixerADpNETPanel : public Frame {
public:
    // The Mixing Compare veil leaves the tab button's bottom strip free.
    static constexpr QRect kMixingCompareArea{0, 0, 805, 507};

    ~MixerADpNETPanel() override;

    // Binds the panel and its strip to the document; a null memory binds
    // nothing and creates no watcher.
    void attachMemAPI(IMemAPI* memory);

    bool isStretched() const { return m_stretched; }
    bool isVoiceMode() const { return m_voiceMode; }
    Strip* strip() const { return m_strip; }
    CMixerPartSelect* multiCommonButton() const { return m_multiButton; }
    // Only input part 0 exists; any other gives null.
    CMixerPartSelect* inputPartButton(int part) const { return part == 0 ? m_inputButton : nullptr; }
    QLabel* compareOverlay() const { return m_overlay; }

protected:
    MixerADpNETPanel(QWidget* parent, MainEditorIEditorExtensions* window, bool stretched);

    // The steps after the form exists: buttons, strip and filters.
    void build();
    virtual QFrame* multiCommonFrame() const = 0;
    virtual CExpress* wideBackground() const = 0;
    virtual CExpress* narrowBackground() const = 0;
    virtual CExpress* wideLook() const = 0;
    virtual CExpress* narrowLook() const = 0;
    // The background whose hue colours the compare veil.
    virtual CExpress* hueBackground() const = 0;
    virtual void lowerStripLooks() = 0;
    virtual void bindControls() = 0;
    virtual void stretchControls(bool on) { (void)on; }
    virtual void voiceModeLooks(bool on) = 0;

    void doSetMultiCommon();
    void doSetPart(int part);
    void doVoiceMode(bool on);
    void doMultiCompareMode(bool on);
    void doStretch(bool on);
    void doPartSelect();
    void doUpdateEditFlag();
    void doSetFocusSelect();
    void updateSelection();

    QPointer<MainEditorIEditorExtensions> m_window;
    IMemAPI* m_memory = nullptr;
    bool m_voiceMode = false;
    bool m_stretched;
    Strip* m_strip = nullptr;
    CMixerPartSelect* m_multiButton = nullptr;
    CMixerPartSelect* m_inputButton = nullptr;
    QLabel* m_overlay = nullptr;
    CSimpleNotifier* m_editFlagWatcher = nullptr;
    CADpNetBarEventFilter* m_stripFilter = nullptr;
    CMultiBarEventFilter* m_multiFilter = nullptr;
    CMixerRadioEventFilter* m_inputRadioFilter = nullptr;
    CMixerRadioEventFilter* m_multiRadioFilter = nullptr;
};

class MixerADpNETS : public MixerADpNETPanel<QFrame, MixerADpNETSBar>, public Ui::MixerADpNETS {
    Q_OBJECT
public:
    MixerADpNETS(QWidget* parent, MainEditorIEditorExtensions* window);

public slots:
    void setMultiCommon() { doSetMultiCommon(); }
    void setPart(int part) { doSetPart(part); }
    void voiceMode(bool on) { doVoiceMode(on); }
    void multiCompareMode(bool on) { doMultiCompareMode(on); }
    void stretch(bool on) { doStretch(on); }
    void partSelect() { doPartSelect(); }
    void updateEditFlag() { doUpdateEditFlag(); }
    void setFocusSelect() { doSetFocusSelect(); }

protected:
    QFrame* multiCommonFrame() const override { return frameMultiCommon; }
    CExpress* wideBackground() const override { return backgroundOP; }
    CExpress* narrowBackground() const override { return backgroundS; }
    CExpress* wideLook() const override { return selectOP; }
    CExpress* narrowLook() const override { return selectS; }
    CExpress* hueBackground() const override { return backgroundS; }
    void lowerStripLooks() override;
    void bindControls() override;
    void voiceModeLooks(bool on) override;
};

class MixerADpNETL : public MixerADpNETPanel<CBgFrame, MixerADpNETLBar>, public Ui::MixerADpNETL {
    Q_OBJECT
public:
    MixerADpNETL(QWidget* parent, MainEditorIEditorExtensions* window);

public slots:
    void setMultiCommon() { doSetMultiCommon(); }
    void setPart(int part) { doSetPart(part); }
    void voiceMode(bool on) { doVoiceMode(on); }
    void multiCompareMode(bool on) { doMultiCompareMode(on); }
    void stretch(bool on) { doStretch(on); }
    void partSelect() { doPartSelect(); }
    void updateEditFlag() { doUpdateEditFlag(); }
    void setFocusSelect() { doSetFocusSelect(); }

protected:
    QFrame* multiCommonFrame() const override { return frameMultiCommon; }
    CExpress* wideBackground() const override { return backgroundL; }
    CExpress* narrowBackground() const override { return backgroundM; }
    CExpress* wideLook() const override { return selectL; }
    CExpress* narrowLook() const override { return selectM; }
    CExpress* hueBackground() const override { return backgroundL; }
    void lowerStripLooks() override;
    void bindControls() override;
    void stretchControls(bool on) override;
    void voiceModeLooks(bool on) override;
};
