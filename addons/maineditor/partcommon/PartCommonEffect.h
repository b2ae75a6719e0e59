#pragma once

// The part common Effect page: the whole effect path of one part. Each
// element's output (for a drum voice, the current drum key's) to insertion
// A, B or Thru, the part's insertion switch, insertion A and B with their
// connect type, the vocoder that takes their place in connect type 3, the
// part's, the drum key's and the insertion's sends, and the shared chorus
// and reverb. The routing diagram follows every value; one parameter page
// (insertion, vocoder, chorus or reverb) shows at a time. Unlike the other
// part pages it is kept when replaced, with its selection, bindings and
// watchers. GUI thread.

#include "addons/maineditor/effects/EffectSuperClass.h"

#include <array>

class CExpress;
class CSimpleNotifier;
class EffectElementOutDrum;
class EffectElementOutNormal;
class EffectParamChorus;
class EffectParamPartInsertion;
class EffectParamReverb;
class EffectParamVocoder;
class EffectPartInsertion;

class PartCommonEffect : public EffectSuperClass {
    Q_OBJECT
public:
    explicit PartCommonEffect(MainEditorIEditorExtensions* mainWindow);

    // The framework's attach, then the page's 24 watchers, the 16-part
    // switches and the insertion, chorus and reverb pages.
    void attachMemAPI(IMemAPI* memory) override;
    // Re-binds only what depends on the part (never the whole tree as one):
    // the sub-forms, the sends, the insertion and vocoder pages and the
    // part's watchers.
    void setPart(int part) override;

    int drumKey() const { return m_drumKey; }
    int connectType() const { return m_connectType; }
    int drumKeyOut() const { return m_drumKeyOut; }
    CSimpleNotifier* elementOutWatcher(int element) const { return m_elementOutWatchers.at(element); }
    CSimpleNotifier* elementSwWatcher(int element) const { return m_elementSwWatchers.at(element); }
    CSimpleNotifier* drumKeyOutWatcher() const { return m_drumKeyOutWatcher; }
    CSimpleNotifier* drumKeySwWatcher() const { return m_drumKeySwWatcher; }
    CSimpleNotifier* selectElementWatcher() const { return m_selectElementWatcher; }
    CSimpleNotifier* insertionSwitchWatcher() const { return m_insertionSwitchWatcher; }
    CSimpleNotifier* vocoderTypeWatcher() const { return m_vocoderTypeWatcher; }
    EffectElementOutNormal* elementOutNormal() const { return m_elementOutNormal; }
    EffectElementOutDrum* elementOutDrum() const { return m_elementOutDrum; }
    EffectPartInsertion* partInsertion() const { return m_partInsertion; }
    EffectParamPartInsertion* paramPartInsertion() const { return m_paramPartInsertion; }
    EffectParamVocoder* paramVocoder() const { return m_paramVocoder; }
    EffectParamChorus* paramChorus() const { return m_paramChorus; }
    EffectParamReverb* paramReverb() const { return m_paramReverb; }
    // The 13 vocoder titles with the insertion parameter each one names
    // (kParameter1..8, 10..14).
    static constexpr int kVocoderTitles = 13;
    CExpress* vocoderTitle(int index) const;
    static int vocoderTitleParameter(int index);

public slots:
    // A hidden block falls back (A or B to the vocoder, the vocoder to A,
    // else the chorus); the same block again changes nothing.
    void effectSelect(EffectSelect select) override;

protected slots:
    void widgetShowHide() override;
    void updateMode() override;
    void updateVoiceType() override;

private slots:
    // The insertion connect type: 3 swaps the insertion blocks for the
    // vocoder, leaving 3 swaps them back.
    void setEffectConnection(int connection);
    // The keyboard's current key: the drum sub-form and its watchers follow.
    void drumKeyChanged(int value);
    void elementOutCurrentChanged(int value);
    void elementSwCurrentChanged(int value);
    void elementSwChanged1(int value);
    void elementSwChanged2(int value);
    void elementSwChanged3(int value);
    void elementSwChanged4(int value);
    void elementSwChanged5(int value);
    void elementSwChanged6(int value);
    void elementSwChanged7(int value);
    void elementSwChanged8(int value);

private:
    void updateElementSw(int element, int value);
    // The title gets the name of its parameter for the vocoder type of the
    // page's part, or nothing when the memory has none.
    void setVocoderTitle(CExpress* title, const QString& address);
    // Shows the insertion sub-form (and the select buttons of its stack
    // page) as it is now, so no button shows over a hidden sub-form.
    void reapplyInsertionVisibility();

    int m_drumKey = 0;
    int m_connectType = 0;
    int m_drumKeyOut = 0;
    std::array<CSimpleNotifier*, 8> m_elementOutWatchers{};
    std::array<CSimpleNotifier*, 8> m_elementSwWatchers{};
    CSimpleNotifier* m_drumKeyOutWatcher = nullptr;
    CSimpleNotifier* m_drumKeySwWatcher = nullptr;
    CSimpleNotifier* m_selectElementWatcher = nullptr;
    CSimpleNotifier* m_insertionSwitchWatcher = nullptr;
    CSimpleNotifier* m_vocoderTypeWatcher = nullptr;
    CSimpleNotifier* m_outputSelectWatcher = nullptr;
    CSimpleNotifier* m_onlineWatcher = nullptr;
    CSimpleNotifier* m_audioConnectionWatcher = nullptr;
    EffectElementOutNormal* m_elementOutNormal = nullptr;
    EffectElementOutDrum* m_elementOutDrum = nullptr;
    EffectPartInsertion* m_partInsertion = nullptr;
    EffectParamPartInsertion* m_paramPartInsertion = nullptr;
    EffectParamVocoder* m_paramVocoder = nullptr;
    EffectParamChorus* m_paramChorus = nullptr;
    EffectParamReverb* m_paramReverb = nullptr;
};
