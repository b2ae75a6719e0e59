#pragma once

// The Effect page of the Multi Common tree: the system chorus and reverb
// with the parameter page of the selected one, the insertion switches of
// the 16 parts and the A/D input part (hidden in voice mode) and the
// routing diagram of the multi. It binds to no part: what the frame has
// for one part or voice is removed or hidden. Kept when replaced.

#include "addons/maineditor/effects/EffectSuperClass.h"

class EffectParamChorus;
class EffectParamReverb;

class MultiCommonEffect : public EffectSuperClass {
    Q_OBJECT
public:
    explicit MultiCommonEffect(MainEditorIEditorExtensions* mainWindow);

    void attachMemAPI(IMemAPI* memory) override;
    // The page is never re-bound to a part.
    void setPart(int part) override;

    EffectParamChorus* chorusPage() const { return m_chorusPage; }
    EffectParamReverb* reverbPage() const { return m_reverbPage; }

public slots:
    // The chorus (2) and the reverb (3); another value is stored and
    // changes nothing shown.
    void effectSelect(EffectSelect select) override;

protected slots:
    void widgetShowHide() override;
    void updateMode() override;

private:
    EffectParamChorus* m_chorusPage = nullptr;
    EffectParamReverb* m_reverbPage = nullptr;
};
