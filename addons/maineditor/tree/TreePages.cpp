#include "addons/maineditor/tree/TreePages.h"

#include "addons/maineditor/effects/MultiCommonControllerAssign.h"
#include "addons/maineditor/partcommon/PartCommonControlSet.h"

#include <array>
#include <iterator>

namespace {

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
    {PageKind::MultiCommonEffect,           "MultiCommonEffect",           nullptr},
    {PageKind::MultiCommonMasterFXEQ,       "MultiCommonMasterFXEQ",       nullptr},
    {PageKind::MultiCommonControllerAssign, "MultiCommonControllerAssign", &make<MultiCommonControllerAssign>},
    {PageKind::PartCommonGeneral,           "PartCommonGeneral",           nullptr},
    {PageKind::PartCommonArpeggiator,       "PartCommonArpeggiator",       nullptr},
    {PageKind::PartCommonControlSet,        "PartCommonControlSet",        &make<PartCommonControlSet>},
    {PageKind::PartCommonLFO,               "PartCommonLFO",               nullptr},
    {PageKind::PartCommonEffect,            "PartCommonEffect",            nullptr},
    {PageKind::ElementOscillatorPitch,      "ElementOscillatorPitch",      nullptr},
    {PageKind::ElementFilterTypeFEG,        "ElementFilterTypeFEG",        nullptr},
    {PageKind::ElementFilterScale,          "ElementFilterScale",          nullptr},
    {PageKind::ElementAmplitudeLevelPanAEG, "ElementAmplitudeLevelPanAEG", nullptr},
    {PageKind::ElementAmplitudeScale,       "ElementAmplitudeScale",       nullptr},
    {PageKind::ElementLFOEQ,                "ElementLFOEQ",                nullptr},
    {PageKind::ElementAll,                  "ElementAll",                  nullptr},
    {PageKind::ADpNetEffect,                "ADpNetEffect",                nullptr},
};
// clang-format on
static_assert(std::size(kRows) == kPageKinds);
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
    static std::array<PageMaker, kPageKinds> table = [] {
        std::array<PageMaker, kPageKinds> initial{};
        for (std::size_t i = 0; i < kPageKinds; ++i)
            initial[i] = kRows[i].maker;
        return initial;
    }();
    return table;
}

std::size_t index(PageKind kind)
{
    return static_cast<std::size_t>(kind);
}

} // namespace

const char* pageClassName(PageKind kind)
{
    return index(kind) < kPageKinds ? kRows[index(kind)].className : "";
}

PageMaker pageMaker(PageKind kind)
{
    return index(kind) < kPageKinds ? makers()[index(kind)] : nullptr;
}

PageMaker setPageMaker(PageKind kind, PageMaker maker)
{
    if (index(kind) >= kPageKinds)
        return nullptr;
    PageMaker previous = makers()[index(kind)];
    makers()[index(kind)] = maker;
    return previous;
}

CEditor* makePage(PageKind kind, MainEditorIEditorExtensions* window)
{
    const PageMaker maker = pageMaker(kind);
    return maker != nullptr ? maker(window) : nullptr;
}
