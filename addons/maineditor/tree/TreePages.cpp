/*
 * Ties each page kind to a class name and to a function that constructs the page. The constexpr
 * rows hold the names and the starting constructors, while a separate run-time array, filled from
 * the rows on first use, holds the constructors in force. Replacing a constructor therefore leaves
 * the name alone. Creation goes through the same range-checked lookup as a plain query, so a
 * replaced constructor takes effect at the next creation.
 */
#include "addons/maineditor/tree/TreePages.h"

#include "addons/maineditor/effects/ADpNetEffect.h"
#include "addons/maineditor/effects/MultiCommonControllerAssign.h"
#include "addons/maineditor/effects/MultiCommonEffect.h"
#include "addons/maineditor/effects/MultiCommonMasterFXEQ.h"
#include "addons/maineditor/element/ElementAll.h"
#include "addons/maineditor/element/ElementAmplitudeLevelPanAEG.h"
#include "addons/maineditor/element/ElementAmplitudeScale.h"
#include "addons/maineditor/element/ElementFilterScale.h"
#include "addons/maineditor/element/ElementFilterTypeFEG.h"
#include "addons/maineditor/element/ElementLFOEQ.h"
#include "addons/maineditor/element/ElementOscillatorPitch.h"
#include "addons/maineditor/partcommon/PartCommonArpeggiator.h"
#include "addons/maineditor/partcommon/PartCommonControlSet.h"
#include "addons/maineditor/partcommon/PartCommonEffect.h"
#include "addons/maineditor/partcommon/PartCommonGeneral.h"
#include "addons/maineditor/partcommon/PartCommonLFO.h"

#include <array>
#include <iterator>

namespace {

// Gives each page class a plain function of one signature, so that its address fits a PageMaker.
// The page comes from new, and the caller gets the raw pointer.
template <class Page> CEditor* make(MainEditorIEditorExtensions* window)
{
    return new Page(window);
}

struct PageRow {
    PageKind kind;
    const char* className;
    PageMaker maker;
};

// clang-format off
constexpr PageRow kRows[] = {
    {PageKind::MultiCommonEffect,           "MultiCommonEffect",           &make<MultiCommonEffect>},
    {PageKind::MultiCommonMasterFXEQ,       "MultiCommonMasterFXEQ",       &make<MultiCommonMasterFXEQ>},
    {PageKind::MultiCommonControllerAssign, "MultiCommonControllerAssign", &make<MultiCommonControllerAssign>},
    {PageKind::PartCommonGeneral,           "PartCommonGeneral",           &make<PartCommonGeneral>},
    {PageKind::PartCommonArpeggiator,       "PartCommonArpeggiator",       &make<PartCommonArpeggiator>},
    {PageKind::PartCommonControlSet,        "PartCommonControlSet",        &make<PartCommonControlSet>},
    {PageKind::PartCommonLFO,               "PartCommonLFO",               &make<PartCommonLFO>},
    {PageKind::PartCommonEffect,            "PartCommonEffect",            &make<PartCommonEffect>},
    {PageKind::ElementOscillatorPitch,      "ElementOscillatorPitch",      &make<ElementOscillatorPitch>},
    {PageKind::ElementFilterTypeFEG,        "ElementFilterTypeFEG",        &make<ElementFilterTypeFEG>},
    {PageKind::ElementFilterScale,          "ElementFilterScale",          &make<ElementFilterScale>},
    {PageKind::ElementAmplitudeLevelPanAEG, "ElementAmplitudeLevelPanAEG", &make<ElementAmplitudeLevelPanAEG>},
    {PageKind::ElementAmplitudeScale,       "ElementAmplitudeScale",       &make<ElementAmplitudeScale>},
    {PageKind::ElementLFOEQ,                "ElementLFOEQ",                &make<ElementLFOEQ>},
    {PageKind::ElementAll,                  "ElementAll",                  &make<ElementAll>},
    {PageKind::ADpNetEffect,                "ADpNetEffect",                &make<ADpNetEffect>},
};
// clang-format on
static_assert(std::size(kRows) == kPageKinds);
// Lookups use the enum value as the row number, so row i must hold kind i. ElementAll, for
// example, has the value 14 and must stand in row 14. A row out of place stops the build instead
// of pairing a kind with another page's name and constructor.
constexpr bool keysInOrder()
{
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        if (static_cast<std::size_t>(kRows[i].kind) != i)
            return false;
    return true;
}
static_assert(keysInOrder());

// The constructors now (rows start as the table gives them). GUI thread.
std::array<PageMaker, kPageKinds>& makers()
{
    // Filled once, at the first call; later calls see whatever setPageMaker has stored since.
    static std::array<PageMaker, kPageKinds> table = [] {
        std::array<PageMaker, kPageKinds> initial{};
        for (std::size_t i = 0; i < kPageKinds; ++i)
            initial[i] = kRows[i].maker;
        return initial;
    }();
    return table;
}

// A negative value cast to the unsigned type becomes very large, so the callers' single
// upper-bound test rejects it too.
std::size_t index(PageKind kind)
{
    return static_cast<std::size_t>(kind);
}

} // namespace

const char* pageClassName(PageKind kind)
{
    // An unknown kind gives an empty string rather than null.
    return index(kind) < kPageKinds ? kRows[index(kind)].className : "";
}

PageMaker pageMaker(PageKind kind)
{
    return index(kind) < kPageKinds ? makers()[index(kind)] : nullptr;
}

PageMaker setPageMaker(PageKind kind, PageMaker maker)
{
    // Null has two meanings for the caller: the kind is out of range, or the row had no
    // constructor before.
    if (index(kind) >= kPageKinds)
        return nullptr;
    // Read before the overwrite, so that the caller can put the former constructor back later.
    PageMaker previous = makers()[index(kind)];
    makers()[index(kind)] = maker;
    return previous;
}

CEditor* makePage(PageKind kind, MainEditorIEditorExtensions* window)
{
    const PageMaker maker = pageMaker(kind);
    return maker != nullptr ? maker(window) : nullptr;
}
