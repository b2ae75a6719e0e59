// The pages of the effects folder for the screens tool, bound to a
// factory-made memory.
#include "addons/maineditor/PageScreen.h"
#include "addons/maineditor/effects/ADpNetEffect.h"
#include "addons/maineditor/effects/MultiCommonControllerAssign.h"
#include "addons/maineditor/effects/MultiCommonEffect.h"
#include "addons/maineditor/effects/MultiCommonMasterFXEQ.h"
#include "tests/screens/MemoryScreen.h"
#include "tests/screens/ScreenRegistry.h"

// PageScreen gets a function rather than a finished page, because the page's constructor needs the
// window pointer that PageScreen passes in.
TIRN_SCREEN(ControllerAssignPage, "page-controller-assign", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new MultiCommonControllerAssign(window); });
});

TIRN_SCREEN(MultiCommonEffectPage, "page-multi-common-effect", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new MultiCommonEffect(window); });
});

TIRN_SCREEN(MasterFXEQPage, "page-master-fx-eq", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new MultiCommonMasterFXEQ(window); });
});

// The same page class is registered twice; the final argument, 0 here and 1 in the next screen, is
// what sets the two apart besides their names.
TIRN_SCREEN(ADpNetEffectPage0, "page-ad-pnet-effect-0", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new ADpNetEffect(window); }, 0);
});
TIRN_SCREEN(ADpNetEffectPage1, "page-ad-pnet-effect-1", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new ADpNetEffect(window); }, 1);
});

// --- the effect parameter pages -----------------------------------------------------

#include "addons/maineditor/effects/EffectParamSuperClass.h"

namespace {

// One effect parameter page on a factory-made memory: attached, re-bound
// where it is an insertion page, and shown with its generic knobs.
class EffectParamScreen final : public Screens::MemoryScreen {
public:
    // Takes a factory so that the page can be created with this screen as its parent. The
    // MemoryScreen base is already constructed at that point, so keep, fitTo and memory can be
    // used here.
    explicit EffectParamScreen(const std::function<EffectParamSuperClass*(QWidget*)>& make)
    {
        EffectParamSuperClass* page = keep(make(this));
        fitTo(page);
        // Without a memory the page stays in place, sized but unbound, and the insertion calls
        // below are skipped.
        if (memory() == nullptr)
            return;
        page->attachMemAPI(memory());
        // Only the two insertion page classes need a target chosen after attaching: indices 0 and
        // 0 for a part, 0 for the A/D input. Chorus, reverb and master pages match neither cast
        // and are complete once attached.
        if (auto* part = dynamic_cast<EffectParamPartInsertion*>(page))
            part->setPartInsertion(0, 0);
        else if (auto* ad = dynamic_cast<EffectParamADInsertion*>(page))
            ad->setInsertion(0);
    }
};

} // namespace

TIRN_SCREEN(EffectParamPartInsertionPage, "effect-param-part-insertion", [](Screens::Context&) -> QWidget* {
    return new EffectParamScreen([](QWidget* parent) { return new EffectParamPartInsertion(parent); });
});
TIRN_SCREEN(EffectParamADInsertionPage, "effect-param-ad-insertion", [](Screens::Context&) -> QWidget* {
    return new EffectParamScreen([](QWidget* parent) { return new EffectParamADInsertion(parent); });
});
TIRN_SCREEN(EffectParamChorusPage, "effect-param-chorus", [](Screens::Context&) -> QWidget* {
    return new EffectParamScreen([](QWidget* parent) { return new EffectParamChorus(parent); });
});
TIRN_SCREEN(EffectParamReverbPage, "effect-param-reverb", [](Screens::Context&) -> QWidget* {
    return new EffectParamScreen([](QWidget* parent) { return new EffectParamReverb(parent); });
});
TIRN_SCREEN(EffectParamMasterPage, "effect-param-master", [](Screens::Context&) -> QWidget* {
    return new EffectParamScreen([](QWidget* parent) { return new EffectParamMaster(parent); });
});

// --- the routing display's wiring ---------------------------------------------------

#include "addons/maineditor/effects/EffectConnection.h"
#include "platform/utilities/FontSubstitutes.h"

#include <QPainter>

namespace {

// Every wiring picture of the routing display once, each in a diagram of a
// kind that draws it, under the picture's name.
QImage routingWires()
{
    // One cell of the sheet: the four values handed to the diagram's setters and the text drawn
    // above it.
    struct Shown {
        int kind;
        bool insertion;
        int connection;
        int part;
        const char* caption;
    };
    // The values select the wiring and the caption is only text, so both have to be changed
    // together. Part numbers count from 0: the two vocoder rows differ only in part 0, captioned
    // as part 1, and part 1, captioned as another part.
    const Shown shown[] = {
        {EffectConnection::KindNormal, true, 1, 0, "wire_1: A into B"},
        {EffectConnection::KindNormal, true, 2, 0, "wire_2: B into A"},
        {EffectConnection::KindNormal, true, 0, 0, "wire_3: A and B side by side"},
        {EffectConnection::KindDrum, false, 0, 0, "wire_4: insertion off (drum voice)"},
        {EffectConnection::KindMulti, false, 0, 0, "wire_5: the multi's two insertions"},
        {EffectConnection::KindADInput, true, 1, 0, "wire_6: A/D input, A into B"},
        {EffectConnection::KindADInput, true, 2, 0, "wire_7: A/D input, B into A"},
        {EffectConnection::KindADInput, false, 0, 0, "wire_8: A/D input, insertion off"},
        {EffectConnection::KindNormal, true, 3, 0, "wire_9: vocoder, part 1"},
        {EffectConnection::KindNormal, true, 3, 1, "wire_9_off: vocoder, another part"},
    };
    constexpr int kCaption = 16;
    constexpr int kGap = 8;
    // Each cell reserves 502 by 94 pixels for the diagram plus the caption strip and a gap, which
    // makes 510 by 118.
    const QSize cell(502 + kGap, 94 + kCaption + kGap);
    // Two columns and five rows hold exactly the ten entries, and the extra gap is the left and
    // top margin: 1028 by 598 pixels. An eleventh entry would start at y = 8 + 5 * 118 = 598, just
    // below the sheet, so the row count has to grow with the list.
    QImage sheet(cell.width() * 2 + kGap, cell.height() * 5 + kGap, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so the fill must come before any drawing.
    sheet.fill(QColor(0x1e, 0x20, 0x24));
    QPainter painter(&sheet);
    QFont font(QString::fromLatin1(NS_Utilities::kFontPage));
    // A size in pixels keeps the caption inside its 16 pixel strip whatever the screen's
    // resolution.
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0xd8, 0xdb, 0xe0));
    for (int i = 0; i < int(std::size(shown)); ++i) {
        const Shown& s = shown[i];
        // A fresh diagram for each cell keeps settings from carrying over from one entry to the
        // next. It has no parent and ends with the loop pass, so its canvas is drawn within the
        // same pass.
        EffectConnection diagram(nullptr);
        diagram.setDisplayType(s.kind);
        diagram.setPart(s.part);
        diagram.setEffectConnection(s.connection);
        diagram.setInsertionEffectSw(s.insertion);
        // Fills row by row: entry 3 goes to column 1, row 1, at x = 8 + 510 = 518 and y = 8 + 118
        // = 126.
        const QPoint at(kGap + (i % 2) * cell.width(), kGap + (i / 2) * cell.height());
        painter.drawText(QRect(at, QSize(502, kCaption)), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromLatin1(s.caption));
        // Shifted down by the caption height, so the picture starts right below its text.
        painter.drawPixmap(at + QPoint(0, kCaption), diagram.canvas());
    }
    return sheet;
}

} // namespace

// Registered through the image variant: the function returns a finished QImage instead of a
// widget.
TIRN_SCREEN_IMAGE(EffectRoutingWires, "effect-routing-wires", [](Screens::Context&) { return routingWires(); });
