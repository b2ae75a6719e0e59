#pragma once

#include "addons/effects/framework/JCollections.h"
#include "addons/effects/framework/JGeometry.h"
#include "addons/effects/framework/JListener.h"

#include <cstdint>
#include <vector>

class JBitmap;
class JBitmapPicture;
class JCanvas;
class JControl;
class JEditorWrapper;
class JEvent;
class JOffscreenView;
class JPane;
class JParameterStorageBase;
class JPluginCore;
class JView;
class JVuBuffer;

// The root of one effect editor's picture. Owns the root view, every pane
// and every bitmap while open; dispatches the host's input to the pane
// under the pointer, redraws what is dirty and links every control to its
// parameter: a control reports a new value, the editor writes it through
// the wrapper and shows it in every control of that parameter; changes in
// the storage from anywhere are found by polling on idle. Hover, capture,
// edit and focus panes are borrowed and cleared at close. GUI thread.
class JGuiEditor : public JListener {
public:
    explicit JGuiEditor(JEditorWrapper* wrapper);
    ~JGuiEditor() override;
    JGuiEditor(const JGuiEditor&) = delete;
    JGuiEditor& operator=(const JGuiEditor&) = delete;

    // A control's report.
    void valueChanged(std::int32_t tag, float value) override;

    virtual JEditorWrapper* getWrapper() const;
    virtual void setOrigin(const JPoint& origin);
    virtual void setSize(std::int32_t width, std::int32_t height);
    virtual void getSize(std::int32_t& width, std::int32_t& height) const;
    virtual void open(const JPoint& origin);
    // Deletes every pane (last added first) and every bitmap.
    virtual void close();
    virtual bool isOpen() const;
    // Commands of the effect; true when the number is handled.
    virtual bool command(std::int32_t number, void* data);
    // Id 5000 answers the editor itself.
    virtual bool queryInterface(std::int32_t id, void* out);
    virtual bool effectCommand(std::int32_t number, void* data);
    virtual bool effectQueryInterface(std::int32_t number, void* out);
    virtual void hostCall5();
    virtual void idle(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                      std::uint32_t time);
    virtual void drawUpdate(JCanvas* canvas, std::uint32_t flags, const JRect& update);
    virtual void drawAll(JCanvas* canvas, std::uint32_t flags);
    virtual JPane* paneAt(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                          std::uint32_t time);
    // Input from the host; re-entrant calls during a dispatch are refused.
    virtual bool mouseDown(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                           std::uint32_t time);
    virtual bool mouseMoved(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                            std::uint32_t time);
    virtual bool mouseUp(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                         std::uint32_t time);
    virtual bool mouseWheel(JEvent* event, const JPoint& point, std::int32_t steps, std::int32_t modifiers);
    virtual bool keyDown(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                         std::uint32_t time);
    virtual bool keyAux(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                        std::uint32_t time);
    virtual bool keyUp(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                       std::uint32_t time);
    virtual void focusIn();
    virtual void focusOut();
    virtual void showValue(std::int32_t index, float value);
    virtual void invalidate(bool dirty);
    virtual bool needsRedraw() const;
    virtual void setEditPane(JPane* pane);
    virtual JPane* getEditPane() const;
    virtual JPane* getCapturePane() const;
    virtual JPane* getHoverPane() const;
    virtual JPane* getFocusPane() const;
    virtual void setValueByTag(std::int32_t tag, float value);
    virtual void showByTag(std::int32_t tag);
    virtual void hideByTag(std::int32_t tag);
    virtual void setDirtyByTag(std::int32_t tag, bool dirty);
    virtual void setEnabledByTag(std::int32_t tag, bool enabled);
    virtual void setMouseEnabledByTag(std::int32_t tag, bool enabled);
    virtual void setDialMode(std::int32_t mode);
    virtual void setSliderMode(std::int32_t mode);
    virtual void buildGui();
    virtual void onClose();
    virtual void onIdle();
    virtual bool onMouseWheel(JEvent* event, const JPoint& point, std::int32_t steps, std::int32_t modifiers);
    virtual bool onKeyDown(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                           std::uint32_t time);
    virtual bool onKeyAux(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                          std::uint32_t time);
    virtual bool onKeyUp(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                         std::uint32_t time);
    virtual void onFocusIn();
    virtual void onFocusOut();
    virtual void controlChanged(std::int32_t index, float value);
    virtual bool addControl(JView* view, JControl* control);
    virtual bool addControlToRoot(JControl* control);
    virtual bool removeControl(JControl* control, bool shouldDelete);
    virtual bool addPane(JView* view, JPane* pane);
    virtual bool addPaneToRoot(JPane* pane);
    virtual bool removePane(JPane* pane, bool shouldDelete);
    virtual bool addDisplay(JView* view, JControl* control);
    virtual bool addDisplayToRoot(JControl* control);
    virtual bool removeDisplay(JControl* control, bool shouldDelete);
    virtual bool attachPane(JView* view, JPane* pane);
    virtual bool detachPane(JPane* pane, bool shouldDelete);
    virtual JBitmap* getBitmap(std::int32_t imageNumber);
    virtual void pollParameters();
    virtual void updateDisplays();
    virtual void onCoreChanged(JPluginCore* core);
    virtual void setParameterSource(JParameterStorageBase* storage);
    virtual void setVuBuffer(JVuBuffer* buffer);
    virtual void onMidiEventChanged();
    virtual void setSampleRate(double rate);
    virtual void setBlockSize(std::int32_t frames);
    virtual void onCoreCommand7();
    virtual void onCoreCommand8();
    virtual void setActive(std::uint8_t active);
    virtual void setVuDelay(std::int32_t samples);
    virtual void refreshParameter(std::int32_t index);

    JView* rootView() const { return m_root; }
    JParameterStorageBase* parameterSource() const { return m_storage; }
    JVuBuffer* vuBuffer() const { return m_vuBuffer; }
    const JTemplatePaneCollection<JPane>& panes() const { return m_panes; }
    const JTemplatePaneCollection<JControl>& controls() const { return m_controls; }
    const JTemplateBitmapCollection<JBitmap>& bitmaps() const { return m_bitmaps; }

private:
    // Clears the busy flag when a dispatch ends.
    class BusyScope;

    JEditorWrapper* m_wrapper;
    JParameterStorageBase* m_storage = nullptr;
    JVuBuffer* m_vuBuffer = nullptr;
    JTemplatePaneCollection<JPane> m_panes;
    JTemplateBitmapCollection<JBitmap> m_bitmaps;
    JTemplatePaneCollection<JControl> m_controls;
    JTemplatePaneCollection<JControl> m_displays;
    JView* m_root = nullptr;
    JPane* m_editPane = nullptr;
    JPane* m_capturePane = nullptr;
    JPane* m_hoverPane = nullptr;
    JPane* m_focusPane = nullptr;
    std::vector<float> m_currentValues;
    std::vector<float> m_shownValues;
    bool m_open = false;
    bool m_busy = false;
    bool m_valueShown = false;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};

// The GUI editor with two switchable background layers, each an off-screen
// view with a background picture; the base of every effect's editor class.
class JOldGuiEditor : public JGuiEditor {
public:
    explicit JOldGuiEditor(JEditorWrapper* wrapper);
    ~JOldGuiEditor() override;

    void setSize(std::int32_t width, std::int32_t height) override;
    void close() override;
    bool command(std::int32_t number, void* data) override;

    virtual void createLayer1(std::int32_t imageNumber);
    virtual void createLayer2(std::int32_t imageNumber);
    virtual void setLayer1Image(std::int32_t imageNumber);
    virtual void setLayer1DisabledImage(std::int32_t imageNumber);
    virtual void setLayer2Image(std::int32_t imageNumber);
    virtual void setLayer2DisabledImage(std::int32_t imageNumber);
    virtual void showLayer1();
    virtual void showLayer2();
    virtual bool addControlToLayer1(JControl* control);
    virtual bool addPaneToLayer1(JPane* pane);
    virtual bool addDisplayToLayer1(JControl* control, std::int32_t tag);
    virtual bool addControlToLayer2(JControl* control);
    virtual bool addPaneToLayer2(JPane* pane);
    virtual bool addDisplayToLayer2(JControl* control, std::int32_t tag);
    virtual bool onOldCommand(std::int32_t number, void* data);

    JOffscreenView* layerView(int layer) const { return layer == 1 ? m_layer1View : m_layer2View; }
    JBitmapPicture* layerPicture(int layer) const { return layer == 1 ? m_layer1Picture : m_layer2Picture; }

private:
    void createLayer(int layer, std::int32_t imageNumber);
    void setLayerImage(int layer, std::int32_t imageNumber, bool disabled);

    JOffscreenView* m_layer1View = nullptr;
    JBitmapPicture* m_layer1Picture = nullptr;
    JOffscreenView* m_layer2View = nullptr;
    JBitmapPicture* m_layer2Picture = nullptr;
};
