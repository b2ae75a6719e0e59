// The part common pages for the screens tool, bound to a factory-made
// memory.
#include "addons/maineditor/PageScreen.h"
#include "addons/maineditor/partcommon/PartCommonArpeggiator.h"
#include "addons/maineditor/partcommon/PartCommonControlSet.h"
#include "addons/maineditor/partcommon/PartCommonGeneral.h"
#include "addons/maineditor/partcommon/PartCommonLFO.h"
#include "tests/screens/ScreenRegistry.h"

// PageScreen gets a factory rather than a finished page, because the page's constructor needs the
// main editor window, which PageScreen hands to the lambda.
TIRN_SCREEN(ControlSetPage, "page-control-set", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new PartCommonControlSet(window); });
});

TIRN_SCREEN(GeneralPage, "page-general", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new PartCommonGeneral(window); });
});

// The factory is the one used for page-general; only the last callback differs. It receives the
// page as a CEditor, so the cast relies on the factory in the same call building a CPartEditor.
// Changing one means checking the other.
TIRN_SCREEN(GeneralPageDrum, "page-general-drum", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new PartCommonGeneral(window); }, 0, 0,
                          [](CEditor* page) { static_cast<CPartEditor*>(page)->setVoiceMode(true); });
});

TIRN_SCREEN(ArpeggiatorPage, "page-arpeggiator", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new PartCommonArpeggiator(window); });
});

TIRN_SCREEN(LfoPage, "page-lfo", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new PartCommonLFO(window); });
});

TIRN_SCREEN(LfoPageDrum, "page-lfo-drum", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new PartCommonLFO(window); }, 0, 0,
                          [](CEditor* page) { static_cast<CPartEditor*>(page)->setVoiceMode(true); });
});

// --- the Effect page ----------------------------------------------------------

#include "addons/maineditor/effects/EffectConnection.h"
#include "addons/maineditor/partcommon/PartCommonEffect.h"

#include <QCoreApplication>

namespace {

// Writes a named parameter of part 1 as a widget would and lets the
// page's watchers report it.
void writeForScreen(CEditor* page, const char* name, int value)
{
    IMemAPI* memory = page->memAPI();
    // Without a memory nothing is written and nothing is reported, so the screen simply shows the
    // page as it was.
    if (memory == nullptr)
        return;
    const QString address = QString::fromLatin1(name);
    IMemAPI::TCompleteAddress parsed;
    // A name that does not parse is skipped silently too: a misspelled address shows up as a wrong
    // picture, not as an error.
    if (memory->MAPI_parse(parsed, &address) != 0 || parsed.variants.isEmpty())
        return;
    IMemAPI::TSingleAddress at = parsed.variants.first();
    // A negative channel means the parsed address settled on none. Channel 0 is then used, which
    // is part 1, the part these screens show.
    if (at.channel < 0)
        at.channel = 0;
    memory->MAPI_setIndParam(at.block, at.param, at.channel, value, memory->MAPI_dirtyAllFlags(nullptr),
                             IMemAPI::ePostNotify);
    // The page's reaction runs through the event loop. Several passes let work queued by one pass
    // finish in a later one before the caller goes on.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TIRN_SCREEN(PartEffectPage, "page-part-effect", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new PartCommonEffect(window); }, 0, 0,
                          [](CEditor* page) {
                              // The connection type goes first: writeForScreen has already run the
                              // event loop when effectSelect is called, so the selection acts on a
                              // page that had its chance to follow the write.
                              writeForScreen(page, "FEkVoiceInsertionParam8/kConnectType", 0);
                              static_cast<PartCommonEffect*>(page)->effectSelect(EffectSelectA);
                          });
});

TIRN_SCREEN(PartEffectPageVocoder, "page-part-effect-vocoder", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new PartCommonEffect(window); }, 0, 0,
                          [](CEditor* page) {
                              // Both parameters are written before the vocoder box is selected,
                              // each with its own event passes, so the order of the two writes is
                              // also the order in which the page sees them.
                              writeForScreen(page, "FEkVoiceInsertionParam8/kConnectType", 3);
                              writeForScreen(page, "FEkVoiceInsertionParam16/kTypeIndex", 1);
                              static_cast<PartCommonEffect*>(page)->effectSelect(EffectSelectVocoder);
                          });
});
