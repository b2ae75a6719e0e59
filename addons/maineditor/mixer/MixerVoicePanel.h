#pragma once

// The voice mixer, shown on the part tab while the instrument plays one
// voice: the Multi Common row over the voice row, each with its select
// button ("G" and "V"). The voice row shows the voice's name box (category,
// bank, program number and name; a click selects the voice and asks for
// the voice library), pan and level, and in the stretched form the part EQ
// gains, the sends and the arpeggio switch. MixerVoiceS is the compact form
// (290 pixels, 805 while it slides), MixerVoiceL the stretched one (805, or
// 493 beside a library); both address part 0, the part that carries the
// voice. It takes no drops. GUI thread, except updateNoteOn and
// noteStatusClear, which only hand the note to the voice button's own lock.

#include "platform/memapi/IMemAPI.h"

#include "ui_MixerVoiceL.h"
#include "ui_MixerVoiceS.h"

#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QString>

class CExpress;
class CLabelDisplay;
class CMixerPartSelect;
class CMixerRadioEventFilter;
class CMultiBarEventFilter;
class CSimpleNotifier;
class CVoiceBarEventFilter;
class MainEditorIEditorExtensions;
class QLabel;

class MixerVoicePanel : public QFrame {
    Q_OBJECT
public:
    // The Mixing Compare veil covers the whole mixer; its two buttons stay
    // above it.
    static constexpr QRect kCompareArea{0, 0, 805, 522};

    ~MixerVoicePanel() override;

    void attachMemAPI(IMemAPI* memory);
    void refresh();

    bool isStretched() const { return m_stretched; }
    CMixerPartSelect* multiCommonButton() const { return m_multiButton; }
    CMixerPartSelect* voiceButton() const { return m_voiceButton; }
    QLabel* compareOverlay() const { return m_overlay; }
    QString categoryName() const { return m_categoryName; }
    QString bankName() const { return m_bankName; }

public slots:
    void setMultiCommon();
    void setVoicePart();
    void multiCompareMode(bool on);
    void voiceCompareMode(bool on);
    void voiceLibraryOpen(bool on);
    void stretch(bool on);
    void partSelect();
    void updateEditFlag();
    void updateVoiceEditFlag();
    // Any thread.
    void updateNoteOn(bool on);
    void updateCategory();
    void updateBank();
    void updateProgramNumber();
    void updateVoiceName();
    void setFocusSelect();
    // Any thread.
    void noteStatusClear();

protected:
    MixerVoicePanel(QWidget* parent, MainEditorIEditorExtensions* window, bool stretched);
    // The steps after the form exists: marks, buttons, name box, filters.
    void build();

    // The form's shared widgets.
    virtual QFrame* multiCommonFrame() const = 0;
    virtual QFrame* voiceFrame() const = 0;
    virtual CExpress* wideBackground() const = 0;
    virtual CExpress* narrowBackground() const = 0;
    virtual CExpress* wideMultiLook() const = 0;
    virtual CExpress* narrowMultiLook() const = 0;
    virtual CExpress* wideVoiceLook() const = 0;
    virtual CExpress* narrowVoiceLook() const = 0;
    // The background whose hue colours the compare veils.
    virtual CExpress* hueBackground() const = 0;
    virtual CExpress* voiceLibraryMark() const = 0;
    virtual CLabelDisplay* voiceLibraryLabel() const = 0;
    virtual CExpress* categoryLabel() const = 0;
    virtual CExpress* voiceNameLabel() const = 0;
    // The stretched form's bank label; the compact form has none.
    virtual void showBank(const QString& shortName) = 0;
    // The program number as the info text shows it.
    virtual QString programText() const = 0;
    // Takes what the core's display call wrote; ok tells its result.
    virtual void takeProgramText(const QString& text, bool ok) = 0;
    virtual void stretchControls(bool on) { (void)on; }
    virtual void attachExtras() {}

    void updateSelection();
    void updateInfoText();
    void setOverlay(const QColor& colour);

    QPointer<MainEditorIEditorExtensions> m_window;
    IMemAPI* m_memory = nullptr;
    bool m_stretched;
    QString m_categoryName;
    QString m_bankName;
    CMixerPartSelect* m_multiButton = nullptr;
    CMixerPartSelect* m_voiceButton = nullptr;
    QLabel* m_overlay = nullptr;
    CSimpleNotifier* m_editFlagWatcher = nullptr;
    CSimpleNotifier* m_voiceEditFlagWatcher = nullptr;
    CSimpleNotifier* m_categoryWatcher = nullptr;
    CSimpleNotifier* m_bankMsbWatcher = nullptr;
    CSimpleNotifier* m_bankLsbWatcher = nullptr;
    CSimpleNotifier* m_programWatcher = nullptr;
    CSimpleNotifier* m_nameWatcher = nullptr;
    CVoiceBarEventFilter* m_voiceFilter = nullptr;
    CMultiBarEventFilter* m_multiFilter = nullptr;
    CMixerRadioEventFilter* m_voiceRadioFilter = nullptr;
    CMixerRadioEventFilter* m_multiRadioFilter = nullptr;

private:
    // The name box whose info text the window holds.
    QPointer<QWidget> m_infoWidget;
};

class MixerVoiceS : public MixerVoicePanel, public Ui::MixerVoiceS {
    Q_OBJECT
public:
    MixerVoiceS(QWidget* parent, MainEditorIEditorExtensions* window);

protected:
    QFrame* multiCommonFrame() const override { return frameMultiCommon; }
    QFrame* voiceFrame() const override { return frameVoicePart; }
    CExpress* wideBackground() const override { return backgroundOP; }
    CExpress* narrowBackground() const override { return backgroundS; }
    CExpress* wideMultiLook() const override { return selectMultiOP; }
    CExpress* narrowMultiLook() const override { return selectMultiS; }
    CExpress* wideVoiceLook() const override { return selectVoiceOP; }
    CExpress* narrowVoiceLook() const override { return selectVoiceS; }
    CExpress* hueBackground() const override { return backgroundS; }
    CExpress* voiceLibraryMark() const override { return openVoiceLibrary; }
    CLabelDisplay* voiceLibraryLabel() const override { return labelVoiceLibrary; }
    CExpress* categoryLabel() const override { return labelCategory; }
    CExpress* voiceNameLabel() const override { return labelVoiceName; }
    void showBank(const QString& shortName) override { (void)shortName; }
    QString programText() const override { return m_programText; }
    void takeProgramText(const QString& text, bool ok) override;

private:
    QString m_programText;
};

class MixerVoiceL : public MixerVoicePanel, public Ui::MixerVoiceL {
    Q_OBJECT
public:
    MixerVoiceL(QWidget* parent, MainEditorIEditorExtensions* window);

protected:
    QFrame* multiCommonFrame() const override { return frameMultiCommon; }
    QFrame* voiceFrame() const override { return frameVoicePart; }
    CExpress* wideBackground() const override { return backgroundL; }
    CExpress* narrowBackground() const override { return backgroundM; }
    CExpress* wideMultiLook() const override { return selectMultiL; }
    CExpress* narrowMultiLook() const override { return selectMultiM; }
    CExpress* wideVoiceLook() const override { return selectVoiceL; }
    CExpress* narrowVoiceLook() const override { return selectVoiceM; }
    CExpress* hueBackground() const override { return backgroundL; }
    CExpress* voiceLibraryMark() const override { return openVoiceLibrary; }
    CLabelDisplay* voiceLibraryLabel() const override { return labelVoiceLibrary; }
    CExpress* categoryLabel() const override { return labelCategory; }
    CExpress* voiceNameLabel() const override { return labelVoiceName; }
    void showBank(const QString& shortName) override;
    QString programText() const override;
    void takeProgramText(const QString& text, bool ok) override;
    void stretchControls(bool on) override;
    void attachExtras() override;
};
