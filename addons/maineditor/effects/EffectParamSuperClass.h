#pragma once

// The parameter page of one effect block: its category, type and preset,
// and below them either up to 16 knobs named for the current effect type
// or, for the types that have one, the graphical editor of an effect
// editor add-on, made through the component's client services and shown
// centred in the add-on area. A type change rebuilds the page once: the
// memory's announcement freezes the parameter area, the type value's
// arrival rebuilds it 10 ms later (or 1000 ms after an announcement no
// value followed). One page per block kind below. GUI thread.

#include "platform/com/Com.h"
#include "ui_EffectParamSuperClass.h"
#include "widgets/CBgFrame.h"

#include <QPointer>

#include <array>
#include <map>
#include <span>

class CExpress;
class CPopupDial;
class CTextSlider;
class IMemAPI;
class N4VIMemAPI;
class QHideEvent;
class QShowEvent;
class QTimerEvent;

// The add-on that edits one effect type and the extension that makes it.
struct EffectEditorEntry {
    GUID addOn;
    int extension;
};

// One row of the effect editor registry.
struct EffectEditorRow {
    enum Page { PartInsertion, ADInsertion, Chorus, Reverb };
    Page page;
    int type;
    GUID addOn;
    int extension;
};

class EffectParamSuperClass : public CBgFrame, public Ui::EffectParamSuperClass {
    Q_OBJECT
public:
    explicit EffectParamSuperClass(QWidget* parent = nullptr);
    ~EffectParamSuperClass() override;

    // Binds the whole page and registers for the announcement of a type
    // change of its type selector. Called once by the owner.
    void attachMemAPI(IMemAPI* memory);
    // Builds the parameter area for the type shown: the add-on editor of
    // its registry row, else the generic knobs. Nothing on a hidden or
    // unattached page.
    void rebuild();
    // The part pages' backgrounds (true) or the multi's (false); the title
    // bar stays.
    void setPartBackground(bool partLook);

    // Binds the add-on editor just made to the document.
    virtual void bindAddOnEditor();

    IMemAPI* memAPI() const { return m_memory; }
    QWidget* addOnEditor() const { return m_addOnEditor.data(); }
    const std::map<int, EffectEditorEntry>& registry() const { return m_registry; }
    bool isRebinding() const { return m_rebinding; }
    int typeChangeTimerId() const { return m_typeChangeTimer; }
    int rebuildTimerId() const { return m_rebuildTimer; }
    // Knob, title and value field of parameter k (1..16).
    CExpress* title(int k) const { return m_titles.at(k - 1); }
    CPopupDial* knob(int k) const { return m_knobs.at(k - 1); }
    CTextSlider* valueField(int k) const { return m_values.at(k - 1); }

    // Every page kind's registry rows, in order.
    static std::span<const EffectEditorRow> editorRows();

protected slots:
    // The memory is about to apply a new effect type to the block.
    void typeChangeStart();
    // The type selector shows a new value.
    void typeChangeRequest();

protected:
    void setParameterBlock(const QString& prefix);
    void registerEditor(int type, const GUID& addOn, int extension);
    // The rows of one page kind.
    void registerEditors(EffectEditorRow::Page page);
    // The editor core's memory, or null.
    N4VIMemAPI* coreMemory() const;

    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    bool m_rebinding = false;

private:
    void makeCells();
    void deleteAddOnEditor();
    void showGenericKnobs();
    void freezeStack();
    void stopTimer(int& id);

    IMemAPI* m_memory = nullptr;
    int m_typeChangeTimer = 0;
    int m_rebuildTimer = 0;
    std::array<CExpress*, 16> m_titles{};
    std::array<CPopupDial*, 16> m_knobs{};
    std::array<CTextSlider*, 16> m_values{};
    QPointer<QWidget> m_addOnEditor;
    std::map<int, EffectEditorEntry> m_registry;
    // The proxy key the type-change registration went under, 0 when none.
    quint64 m_watchKey = 0;
};

// Insertion block A or B of one part.
class EffectParamPartInsertion : public EffectParamSuperClass {
    Q_OBJECT
public:
    explicit EffectParamPartInsertion(QWidget* parent = nullptr);
    // Shows insertion block `block` (0 = A, 1 = B) of part `part`.
    void setPartInsertion(int part, int block);
    void bindAddOnEditor() override;
    int part() const { return m_part; }
    int block() const { return m_block; }

private:
    int m_part = -1;
    int m_block = -1;
};

// Insertion block A or B of the A/D input part.
class EffectParamADInsertion : public EffectParamSuperClass {
    Q_OBJECT
public:
    explicit EffectParamADInsertion(QWidget* parent = nullptr);
    void setInsertion(int block);
    void bindAddOnEditor() override;
    int block() const { return m_block; }

private:
    int m_block = -1;
};

class EffectParamChorus : public EffectParamSuperClass {
    Q_OBJECT
public:
    explicit EffectParamChorus(QWidget* parent = nullptr);
};

class EffectParamReverb : public EffectParamSuperClass {
    Q_OBJECT
public:
    explicit EffectParamReverb(QWidget* parent = nullptr);
};

// The master effect: generic knobs only.
class EffectParamMaster : public EffectParamSuperClass {
    Q_OBJECT
public:
    explicit EffectParamMaster(QWidget* parent = nullptr);
};
