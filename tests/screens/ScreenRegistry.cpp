/*
 * Collects screens as their static Registration objects are constructed and hands out a copy
 * sorted by name.
 */
#include "ScreenRegistry.h"

#include <algorithm>

namespace Screens {

namespace {

std::vector<Screen>& registry()
{
    // Built on first use, so registrations from other sources may run in whatever order static
    // initialisation takes.
    static std::vector<Screen> all;
    return all;
}

} // namespace

std::vector<Screen> screens()
{
    std::vector<Screen> sorted = registry();
    std::sort(sorted.begin(), sorted.end(), [](const Screen& a, const Screen& b) { return a.name < b.name; });
    return sorted;
}

Registration::Registration(const char* name, WidgetFactory factory)
{
    registry().push_back(Screen{QString::fromUtf8(name), std::move(factory), nullptr});
}

Registration::Registration(const char* name, ImageFactory factory)
{
    registry().push_back(Screen{QString::fromUtf8(name), nullptr, std::move(factory)});
}

} // namespace Screens
