#pragma once

// The channel strips of the part mixer: one 801 x 27 row per part with the
// part's voice (category, bank, program, name), solo, pan and level, and in
// the stretched strip the part EQ gains, insertion switch, sends, receive
// channel, output select and arpeggio switch. A voice dragged from this
// window's voice library onto a strip is selected for the strip's part.
//
// The two strips share their voice texts, selection look and drag and drop
// in MixerPartBar; each keeps its own form. GUI thread.

#include "platform/memapi/IMemAPI.h"

#include "ui_MixerPartLBar.h"
#include "ui_MixerPartSBar.h"

#include <QFrame>
#include <QPointer>
#include <QString>

class CSimpleNotifier;
class MainEditorIEditorExtensions;
class N4VIMemAPI;
class QLabel;

class MixerPartBar : public QFrame {
    Q_OBJECT
public:
    ~MixerPartBar() override;

    // Takes the memory and creates the watchers of the strip's part.
    virtual void attachMemAPI(IMemAPI* memory);
    // Runs the four voice texts again.
    virtual void refresh();

    int part() const { return m_part; }
    bool isSelected() const { return m_selected; }
    bool isStretched() const { return m_stretched; }
    // The text the strip last gave the window for its voice label.
    QString infoText() const { return m_infoText; }
    QLabel* dropFrame() const { return m_dropFrame; }
    // Whether a drag with this data would be taken (for the drag handlers
    // and the tests).
    bool isAcceptable(const QMimeData* data) const;
    // For the panel: the solo switch, the voice-library mark and the
    // clickable voice label.
    COnOffButton* soloSwitch() const { return soloButton(); }
    CExpress* voiceLibraryMark() const { return voiceNameField(); }
    CLabelDisplay* voiceLabel() const { return voiceLibraryLabel(); }
    CExpress* selectedWide() const { return wideLook(); }
    CExpress* selectedNarrow() const { return narrowLook(); }

signals:
    void editFlagChanged(int part, bool flag);

public slots:
    virtual void setPart(int part);
    void select(bool on);
    void select() { select(true); }
    virtual void stretch(bool on);
    void updateEditFlag();
    void updateCategory();
    void updateBank();
    void updateProgramNumber();
    void updateVoiceName();

protected slots:
    void soloChanged(bool on);

protected:
    MixerPartBar(QWidget* parent, MainEditorIEditorExtensions* window, bool stretched);
    // Once the derived strip has built its form.
    void finishConstruction(int x, int y);

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // The form's widgets the shared code works on.
    virtual CExpress* wideLook() const = 0;
    virtual CExpress* narrowLook() const = 0;
    virtual CExpress* categoryLabel() const = 0;
    virtual CExpress* voiceNameLabel() const = 0;
    virtual CExpress* voiceNameField() const = 0;
    virtual CLabelDisplay* voiceLibraryLabel() const = 0;
    virtual COnOffButton* soloButton() const = 0;
    // The selected look whose hue the drop frame takes.
    virtual CExpress* hueLook() const = 0;
    // The bank's short name (the stretched strip shows it).
    virtual void showBank(const QString& shortName) { (void)shortName; }
    // A new program text: the compact strip keeps it whatever the result,
    // the stretched one shows it on success.
    virtual void takeProgramText(const QString& text, bool ok) = 0;
    virtual QString programText() const = 0;
    void updateInfoText();
    N4VIMemAPI* core() const;
    CSimpleNotifier* watch(const char* address, const char* slot);

    QPointer<MainEditorIEditorExtensions> m_window;
    // The label whose info text this strip registered.
    QPointer<QWidget> m_infoWidget;
    IMemAPI* m_memory = nullptr;
    int m_part = 0;
    bool m_selected = false;
    bool m_stretched;
    QString m_categoryName;
    QString m_bankName;
    QLabel* m_dropFrame = nullptr;
    CSimpleNotifier* m_editFlagWatcher = nullptr;
    CSimpleNotifier* m_categoryWatcher = nullptr;
    CSimpleNotifier* m_bankMsbWatcher = nullptr;
    CSimpleNotifier* m_bankLsbWatcher = nullptr;
    CSimpleNotifier* m_programWatcher = nullptr;
    CSimpleNotifier* m_nameWatcher = nullptr;
    QString m_infoText;
};

class MixerPartSBar : public MixerPartBar, public Ui::MixerPartSBar {
    Q_OBJECT
public:
    MixerPartSBar(QWidget* parent, MainEditorIEditorExtensions* window, int x, int y);

protected:
    CExpress* wideLook() const override { return selectOP; }
    CExpress* narrowLook() const override { return selectS; }
    CExpress* categoryLabel() const override { return labelCategory; }
    CExpress* voiceNameLabel() const override { return labelVoiceName; }
    CExpress* voiceNameField() const override { return openVoiceLibrary; }
    CLabelDisplay* voiceLibraryLabel() const override { return labelVoiceLibrary; }
    COnOffButton* soloButton() const override { return buttonSolo; }
    CExpress* hueLook() const override { return selectS; }
    void takeProgramText(const QString& text, bool ok) override;
    QString programText() const override { return m_programText; }

private:
    // The compact strip has no program label: the info text keeps it here.
    QString m_programText;
};

class MixerPartLBar : public MixerPartBar, public Ui::MixerPartLBar {
    Q_OBJECT
public:
    MixerPartLBar(QWidget* parent, MainEditorIEditorExtensions* window, int x, int y);

    void attachMemAPI(IMemAPI* memory) override;
    void refresh() override;
    // Whether the output select applies (the instrument's audio
    // connection allows it).
    void setAudioConnection(bool applies);
    bool outputSelectApplies() const { return m_outputSelectApplies; }

public slots:
    void setPart(int part) override;
    void stretch(bool on) override;
    void updateVoiceType();
    void updateConnectType();

protected slots:
    void outputSelectChanged(int output);

protected:
    CExpress* wideLook() const override { return selectL; }
    CExpress* narrowLook() const override { return selectM; }
    CExpress* categoryLabel() const override { return labelCategory; }
    CExpress* voiceNameLabel() const override { return labelVoiceName; }
    CExpress* voiceNameField() const override { return openVoiceLibrary; }
    CLabelDisplay* voiceLibraryLabel() const override { return labelVoiceLibrary; }
    COnOffButton* soloButton() const override { return buttonSolo; }
    CExpress* hueLook() const override { return selectL; }
    void showBank(const QString& shortName) override;
    void takeProgramText(const QString& text, bool ok) override;
    QString programText() const override { return labelProgramNumber->text(); }

private:
    void applyVoiceType(int value);
    void showOutputAndSends(int output);

    bool m_voiceType = false;
    bool m_insertionConnect = false;
    bool m_outputSelectApplies = true;
    CSimpleNotifier* m_voiceTypeWatcher = nullptr;
    CSimpleNotifier* m_connectTypeWatcher = nullptr;
};
