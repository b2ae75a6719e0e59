#pragma once

// The trees' page table: one row per kind of editor page that a navigation
// tree creates, with the constructor that makes it for a main window. A
// kind whose page is not built yet has no constructor; choosing it shows
// no page. Tests put small pages of their own into a row.

#include <cstddef>

class CEditor;
class MainEditorIEditorExtensions;

enum class PageKind {
    MultiCommonEffect,
    MultiCommonMasterFXEQ,
    MultiCommonControllerAssign,
    PartCommonGeneral,
    PartCommonArpeggiator,
    PartCommonControlSet,
    PartCommonLFO,
    PartCommonEffect,
    ElementOscillatorPitch,
    ElementFilterTypeFEG,
    ElementFilterScale,
    ElementAmplitudeLevelPanAEG,
    ElementAmplitudeScale,
    ElementLFOEQ,
    ElementAll,
    ADpNetEffect,
};
inline constexpr std::size_t kPageKinds = 16;

using PageMaker = CEditor* (*)(MainEditorIEditorExtensions* window);

// The page's class name, as the window and the copy commands name it.
const char* pageClassName(PageKind kind);
// The row's constructor (null: not available).
PageMaker pageMaker(PageKind kind);
// Replaces a row's constructor and answers the one it had.
PageMaker setPageMaker(PageKind kind, PageMaker maker);
// A new page of this kind, or null when the row has no constructor.
CEditor* makePage(PageKind kind, MainEditorIEditorExtensions* window);
