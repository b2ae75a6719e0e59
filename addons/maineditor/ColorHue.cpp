#include "addons/maineditor/ColorHue.h"

#include "addons/maineditor/CEventFilter.h"
#include "addons/maineditor/library/CLibraryList.h"
#include "widgets/CBgFrame.h"
#include "widgets/CDial.h"
#include "widgets/CDisplayGraphs.h"
#include "widgets/CEqCurve.h"
#include "widgets/CExpress.h"
#include "widgets/CFader.h"
#include "widgets/CGraphEdit.h"
#include "widgets/CKeyboard.h"
#include "widgets/CLabelDisplay.h"
#include "widgets/CNameEditor.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPixmapSlider.h"
#include "widgets/CPluralButtons.h"
#include "widgets/CPluralSliders.h"
#include "widgets/CRadioButton.h"
#include "widgets/CScrollBar.h"
#include "widgets/CSpinButton.h"
#include "widgets/CTextSlider.h"
#include "widgets/CTwinSlider.h"
#include "widgets/CVPopup.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// What the pass does with one kind: find an object's part of that kind
// (a dynamic cast: an object of two kinds holds a QObject in each, and the
// one the pass meets need not be this kind's), and give that part the hue.
struct KindOps {
    void* (*part)(QObject*);
    void (*setHue)(void*, int);
};

template <typename Kind> void* partOf(QObject* object)
{
    return dynamic_cast<Kind*>(object);
}

template <typename Kind> void setHueOf(void* part, int hue)
{
    static_cast<Kind*>(part)->setColorConversionHue(hue);
}

template <typename Kind> void addIfKind(QObject* object, std::vector<KindOps>& kinds)
{
    if (dynamic_cast<Kind*>(object) != nullptr)
        kinds.push_back(KindOps{&partOf<Kind>, &setHueOf<Kind>});
}

// The hue operations an object's class takes: each kind is tested on its
// own and in this order, so an object of two kinds gets the hue once for
// each. Kinds join as the widget set grows.
std::vector<KindOps> kindsFor(QObject* object)
{
    std::vector<KindOps> kinds;
    addIfKind<COnOffButton>(object, kinds);
    addIfKind<CRadioButton>(object, kinds);
    addIfKind<CPluralButtons>(object, kinds);
    addIfKind<CSpinButton>(object, kinds);
    addIfKind<CFader>(object, kinds);
    addIfKind<CPluralSliders>(object, kinds);
    addIfKind<CTwinSlider>(object, kinds);
    addIfKind<CScrollBar>(object, kinds);
    addIfKind<CGraphEdit>(object, kinds);
    addIfKind<CEqCurve>(object, kinds);
    addIfKind<CFollow>(object, kinds);
    addIfKind<CDepth>(object, kinds);
    addIfKind<CVelocitySense>(object, kinds);
    addIfKind<CDial>(object, kinds);
    addIfKind<CVPopup>(object, kinds);
    addIfKind<CTextSlider>(object, kinds);
    addIfKind<CPixmapSlider>(object, kinds);
    addIfKind<CLabelDisplay>(object, kinds);
    addIfKind<CBgFrame>(object, kinds);
    addIfKind<CExpress>(object, kinds);
    addIfKind<CKeyboard>(object, kinds);
    addIfKind<CNameEditor>(object, kinds);
    addIfKind<CLibraryList>(object, kinds);
    addIfKind<CEventFilter>(object, kinds);
    return kinds;
}

// Class names are looked up as they stand, without a copy.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// The kinds of a class, found once: a window holds hundreds of objects of a
// few dozen classes. Keyed by the class's name, which outlives a library
// that goes (an effect editor's). GUI thread only.
const std::vector<KindOps>& kindsOfClass(QObject* object)
{
    static std::unordered_map<std::string, std::vector<KindOps>, NameHash, std::equal_to<>> byClass;
    const std::string_view name = typeid(*object).name();
    auto found = byClass.find(name);
    if (found == byClass.end())
        found = byClass.emplace(std::string(name), kindsFor(object)).first;
    return found->second;
}

// One pass over a tree. Within it a class's type_info stays where it is (no
// library goes while the pass runs), so its address finds the class's kinds
// again without hashing the name, and where each kind's part lies in an
// object of the class, found by casting the first one: the parts lie at the
// same offsets in every object of a class. Nothing of it is kept after the
// pass.
class Pass {
public:
    explicit Pass(int hue)
        : m_hue(hue)
    {
    }

    void apply(QObject* object)
    {
        const std::vector<Part>& parts = partsOf(object);
        if (!parts.empty()) {
            auto* whole = static_cast<char*>(dynamic_cast<void*>(object));
            for (const Part& part : parts)
                part.setHue(whole + part.offset, m_hue);
        }
        // A copy: a hue operation may add or remove children.
        const QObjectList children = object->children();
        for (QObject* child : children)
            apply(child);
    }

private:
    struct Part {
        void (*setHue)(void*, int);
        std::ptrdiff_t offset; // from the whole object
    };

    const std::vector<Part>& partsOf(QObject* object)
    {
        const std::type_info* type = &typeid(*object);
        auto found = m_byType.find(type);
        if (found == m_byType.end()) {
            std::vector<Part> parts;
            const auto* whole = static_cast<const char*>(dynamic_cast<const void*>(object));
            for (const KindOps& kind : kindsOfClass(object))
                if (const void* part = kind.part(object))
                    parts.push_back(Part{kind.setHue, static_cast<const char*>(part) - whole});
            found = m_byType.emplace(type, std::move(parts)).first;
        }
        return found->second;
    }

    int m_hue;
    std::unordered_map<const std::type_info*, std::vector<Part>> m_byType;
};

} // namespace

void applyColorConversionHue(QObject* root, int hue)
{
    if (root == nullptr)
        return;
    Pass((hue + 360) % 360).apply(root);
}
