#pragma once

// The Multi Common tree and the input-part tree as far as the page
// machinery needs them: their page holders, creation and registration.
// Their forms, slots and navigation come with the tree and info frame.
// GUI thread.

#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/tree/TreePages.h"
#include "widgets/CBgFrame.h"

#include <QHash>
#include <QPointer>
#include <QString>

class CEditor;
class CRadioButton;
class IMemAPI;
class MainEditorIEditorExtensions;

class TreeMultiCommon : public CBgFrame {
    Q_OBJECT
public:
    TreeMultiCommon(QWidget* parent, MainEditorIEditorExtensions* window);
    ~TreeMultiCommon() override;

    void attachMemAPI(IMemAPI* memory);
    CEditor* createMultiCommonEffect();
    CEditor* createMasterFXEQ();
    CEditor* createControllerAssign();
    // Fonts, the page filter, the memory, the lamps and the veil.
    void registerPage(QWidget* page);
    // The picture of an entry between its "_off" and "_on" form; the
    // frame form takes the picture's lower half.
    void switchItemImage(CRadioButton* button, bool on);
    void switchFrameImage(CBgFrame* frame, bool on);
    void setImageName(QObject* item, const QString& name) { m_imageNames.insert(item, name); }

    CEditor* page(PageKind kind) const;
    CEditor* currentPage() const { return m_currentPage.data(); }
    int keptEffectSelection() const { return m_keptEffectSelection; }
    bool isCompare() const { return m_compare; }

public slots:
    void compareMode(bool on);
    void updateEditFlag();

private:
    CEditor* create(PageKind kind, QPointer<CEditor>& holder);

    MainEditorIEditorExtensions* m_window;
    IMemAPI* m_memory = nullptr;
    QPointer<CEditor> m_effect;
    QPointer<CEditor> m_masterFXEQ;
    QPointer<CEditor> m_controllerAssign;
    QPointer<CEditor> m_currentPage;
    int m_keptEffectSelection = 2;
    bool m_compare = false;
    QHash<QObject*, QString> m_imageNames;
    // Stands in for the page filter until the editor's own event filters
    // exist: it lets every event pass.
    QObject* m_pageFilter;
};

class TreeADpNET : public CBgFrame {
    Q_OBJECT
public:
    TreeADpNET(QWidget* parent, MainEditorIEditorExtensions* window);
    ~TreeADpNET() override;

    void attachMemAPI(IMemAPI* memory);
    CEditor* createADpNetEffect();
    void registerPage(QWidget* page);
    CEditor* page() const { return m_effect.data(); }
    CEditor* currentPage() const { return m_currentPage.data(); }
    int inputPart() const { return m_inputPart; }
    void setInputPart(int part) { m_inputPart = part; }
    int keptEffectSelection() const { return m_keptEffectSelection; }

public slots:
    void compareMode(bool on);
    void updateEditFlag();

private:
    MainEditorIEditorExtensions* m_window;
    IMemAPI* m_memory = nullptr;
    QPointer<CEditor> m_effect;
    QPointer<CEditor> m_currentPage;
    int m_keptEffectSelection = 0;
    int m_inputPart = -1;
    bool m_compare = false;
    QObject* m_pageFilter;
};
