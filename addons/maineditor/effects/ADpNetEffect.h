#pragma once

// The Effect page of the audio-input parts (0: the A/D input, 1: the
// network audio input): the input part's dry level and mono/stereo mode,
// the A/D input's insertion blocks A and B with its switch (hidden for the
// network input), the input part's sends with the system chorus and reverb,
// the routing diagram of the input part and the parameter page of the
// selected block. While online, the dry level and sends hide as the
// instrument's audio connection requires. Kept when replaced.

#include "addons/maineditor/effects/EffectSuperClass.h"
#include "ui_EffectOutput.h"
#include "widgets/CBgFrame.h"

class CSimpleNotifier;
class EffectADInsertion;
class EffectParamADInsertion;
class EffectParamChorus;
class EffectParamReverb;

// The input part's output: dry level and mono/stereo mode.
class EffectOutput : public CBgFrame, public Ui::EffectOutput {
    Q_OBJECT
public:
    explicit EffectOutput(QWidget* parent = nullptr);
};

class ADpNetEffect : public EffectSuperClass {
    Q_OBJECT
public:
    explicit ADpNetEffect(MainEditorIEditorExtensions* mainWindow);

    void attachMemAPI(IMemAPI* memory) override;
    // The input part: re-binds the output and the system effect area.
    void setPart(int part) override;

    EffectOutput* output() const { return m_output; }
    EffectADInsertion* insertion() const { return m_insertion; }
    EffectParamADInsertion* insertionPage() const { return m_insertionPage; }
    EffectParamChorus* chorusPage() const { return m_chorusPage; }
    EffectParamReverb* reverbPage() const { return m_reverbPage; }
    CSimpleNotifier* insertionNotifier() const { return m_insertionNotifier; }

public slots:
    // A (0) or B (1) whose select button is hidden becomes the chorus.
    void effectSelect(EffectSelect select) override;

protected slots:
    void widgetShowHide() override;
    void updateMode() override;

private:
    // Whether the dry level and the sends show: always offline; online,
    // only with audio connection mode 2 and not while the first part's
    // insertion runs as a vocoder.
    bool audioShown() const;

    CSimpleNotifier* m_insertionNotifier = nullptr;
    CSimpleNotifier* m_onlineNotifier = nullptr;
    CSimpleNotifier* m_audioModeNotifier = nullptr;
    CSimpleNotifier* m_firstConnectNotifier = nullptr;
    CSimpleNotifier* m_firstSwitchNotifier = nullptr;
    EffectOutput* m_output = nullptr;
    EffectADInsertion* m_insertion = nullptr;
    EffectParamADInsertion* m_insertionPage = nullptr;
    EffectParamChorus* m_chorusPage = nullptr;
    EffectParamReverb* m_reverbPage = nullptr;
};
