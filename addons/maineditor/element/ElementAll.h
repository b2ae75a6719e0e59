#pragma once

// The all-elements page: the eight elements of the current part side by
// side, a column of element switches and one row per element, each row
// bound to its own element. Rebuilt at every selection. GUI thread.

#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/element/ElementAllParam.h"
#include "ui_ElementAll.h"

#include <array>

class CSimpleNotifier;

class ElementAll : public CPartEditor, public Ui::ElementAll {
    Q_OBJECT
public:
    static constexpr int kElements = 8;

    explicit ElementAll(MainEditorIEditorExtensions* mainWindow);
    ~ElementAll() override;

    void attachMemAPI(IMemAPI* memory) override;
    void refresh() override;
    void setPart(int part) override;
    // Marks or unmarks the wave field of an element's row; an element
    // outside 0 to 7 changes nothing.
    void setWaveLibraryOpen(int element, bool open);

    ElementAllParam* row(int element) const { return m_rows[static_cast<size_t>(element)]; }
    CSimpleNotifier* panWatcher() const { return m_panSwitch; }

public slots:
    void widgetShowHide() override;
    void updateMode() override;

private:
    std::array<ElementAllParam*, kElements> m_rows{};
    CSimpleNotifier* m_panSwitch = nullptr;
};
