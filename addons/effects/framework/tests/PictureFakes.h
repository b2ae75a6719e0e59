#pragma once

// Fixtures of the picture suites: a recording editor wrapper over a real
// storage, test pictures written as PNG files, and test panes and controls
// that count what happens to them.

#include "addons/effects/framework/JControl.h"
#include "addons/effects/framework/JEffect.h"
#include "addons/effects/framework/JGuiEditor.h"
#include "addons/effects/framework/JN4VBitmapImp.h"
#include "addons/effects/framework/JParameterStorage.h"
#include "addons/effects/framework/JRingBuffers.h"
#include "addons/effects/framework/JTextEdit.h"
#include "addons/effects/framework/tests/FrameworkFakes.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace JFrameworkTest {

// A vertical strip of frames of width x frameHeight, each filled grey with a
// marker pixel at its bottom-right corner: red = frame index, green 0,
// blue 0x5A.
inline QImage stripImage(int width, int frameHeight, int frames)
{
    QImage image(width, frameHeight * frames, QImage::Format_ARGB32);
    image.fill(QColor(40, 40, 40));
    for (int k = 0; k < frames; ++k) {
        image.setPixel(width - 1, k * frameHeight + frameHeight - 1, qRgba(k, 0, 0x5A, 255));
    }
    return image;
}

// A glyph font of 7 x 7 glyphs stacked: glyph k filled with colour (k, 200, 10).
inline QImage glyphImage(int glyphs)
{
    QImage image(7, 7 * glyphs, QImage::Format_ARGB32);
    for (int k = 0; k < glyphs; ++k) {
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                image.setPixel(x, k * 7 + y, qRgba(k, 200, 10, 255));
            }
        }
    }
    return image;
}

// The GUI editor's view of an effect: a storage it owns, an optional VU
// buffer, every parameter change recorded, bitmaps from files by number.
class RecordingEditorWrapper : public JEditorWrapper {
public:
    std::vector<std::pair<std::int32_t, float>> changes;
    std::unique_ptr<JParameterStorageBase> storage = std::make_unique<JParameterStorageBase>();
    std::unique_ptr<JVuBuffer> vu;
    std::map<std::int32_t, QString> pictures;
    int bitmapsCreated = 0;

    bool effectCommand(std::int32_t, void*) override { return false; }
    bool effectQueryInterface(std::int32_t number, void* out) override
    {
        if (out == nullptr) {
            return false;
        }
        if (number == JEffectQuery::Storage) {
            JParameterStorageBase* p = storage.get();
            std::memcpy(out, &p, sizeof p);
            return true;
        }
        if (number == JEffectQuery::VuBuffer) {
            JVuBuffer* p = vu.get();
            std::memcpy(out, &p, sizeof p);
            return true;
        }
        return false;
    }
    void parameterChanged(std::int32_t index, float normalised) override { changes.emplace_back(index, normalised); }
    void hostCall4(std::int32_t, std::int32_t) override {}
    void hostCall5() override {}
    JBitmapImp* createBitmapImp(std::int32_t identifier) override
    {
        auto it = pictures.find(identifier);
        if (it == pictures.end()) {
            return nullptr;
        }
        ++bitmapsCreated;
        return new JN4VBitmapImp(identifier, it->second);
    }
    JMatrixMenuImp* createMatrixMenuImp() override { return nullptr; }
    JTextEditImp* createTextEditImp() override { return new JN4VTextEditImp; }
};

// Counts deletions of everything the suites build.
struct Deletions {
    std::map<std::string, int> byName;
};

// A pane that records the points its handlers receive.
class TestPane : public JPane {
public:
    TestPane(JGuiEditor* editor, const JRect& bounds, std::string name, Deletions* deletions = nullptr)
        : JPane(editor, bounds)
        , name(std::move(name))
        , m_deletions(deletions)
    {
    }
    ~TestPane() override
    {
        if (m_deletions != nullptr) {
            ++m_deletions->byName[name];
        }
    }
    bool onMouseDown(JEvent*, const JPoint& point, std::int32_t buttons, std::int32_t, std::uint32_t) override
    {
        downs.push_back(point);
        downButtons.push_back(buttons);
        return acceptPress;
    }
    bool onMouseDownHook(JEvent*, const JPoint&, std::int32_t, std::int32_t, std::uint32_t) override
    {
        return startsEdit;
    }
    void onEndEdit(bool accept) override { endedEdits.push_back(accept); }
    void drawNormal(JCanvas*, std::uint32_t) override { ++draws; }

    std::string name;
    std::vector<JPoint> downs;
    std::vector<std::int32_t> downButtons;
    std::vector<bool> endedEdits;
    int draws = 0;
    bool acceptPress = true;
    bool startsEdit = false;

private:
    Deletions* m_deletions;
};

// A control drawn as a background and a frame of a film strip; it counts
// the values shown to it.
class TestControl : public JControl, public JDrawBack, public JDrawAnim {
public:
    TestControl(JGuiEditor* editor, const JRect& bounds, std::int32_t tag, Deletions* deletions = nullptr)
        : JControl(editor, bounds, tag)
        , m_deletions(deletions)
    {
    }
    ~TestControl() override
    {
        if (m_deletions != nullptr) {
            ++m_deletions->byName["control"];
        }
    }
    void setValueByTag(std::int32_t tag, float value) override
    {
        if (tag == getTag()) {
            ++shown;
        }
        JControl::setValueByTag(tag, value);
    }
    void drawNormal(JCanvas* canvas, std::uint32_t flags) override
    {
        drawBack(canvas, flags, getDrawRect());
        JDrawAnim::State strip;
        getStripState(strip);
        const int frames = strip.frameCount;
        drawFrame(canvas, flags, getDrawRect(), static_cast<std::int32_t>(getValue() * (frames - 1) + 0.5f));
    }
    bool onMouseDown(JEvent*, const JPoint&, std::int32_t, std::int32_t, std::uint32_t) override { return true; }

    int shown = 0;

private:
    Deletions* m_deletions;
};

} // namespace JFrameworkTest
