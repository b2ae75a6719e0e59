/*
 * Describes the effect editor modules as constant table rows and serves extensions from whichever
 * row an add-on object was created with. The host's extension id counts from 1 and picks an entry
 * in the row's list of block kinds; that kind goes to the module's window maker. Descriptors and
 * windows are handed to the caller, and the object keeps no record of either.
 */
#include "addons/effects/addon/KilnEditorAddOn.h"

#include "platform/utilities/JGuid.h"

#include <new>

namespace KilnLibraries {

using K = KilnBlockKind;

// The order of the kinds is the numbering of the extensions: id 1 opens the Insertion window, id 2
// Chorus and id 3 AdInsertion. Reordering them changes which block an id edits.
const KilnLibrary kPhaserStereo{"vst_tirn6_tirn8_kilnPhaserStereo_addon",
                                0xD577377B,
                                0x3003,
                                0x49BB,
                                {0xB0, 0xEC, 0x5C, 0x01, 0x69, 0x4F, 0xBD, 0xA7},
                                "KILN_Phaser_Stereo",
                                {K::Insertion, K::Chorus, K::AdInsertion},
                                3};
const KilnLibrary kPhaserMono{"vst_tirn6_tirn8_kilnPhaserMono_addon",
                              0x0B6364F7,
                              0x5001,
                              0x444B,
                              {0xA9, 0xDD, 0x8C, 0xC0, 0x20, 0xE1, 0x2A, 0x3B},
                              "KILN_Phaser_Mono",
                              {K::Insertion, K::Chorus, K::AdInsertion},
                              3};
const KilnLibrary kFlanger{"vst_tirn6_tirn8_kilnFlanger_addon",
                           0x0642D776,
                           0xAA2E,
                           0x4A3A,
                           {0x95, 0xD3, 0x9F, 0x61, 0x9A, 0x81, 0x18, 0x6E},
                           "KILN_Flanger",
                           {K::Insertion, K::Chorus, K::AdInsertion},
                           3};
// With a count of 2 the third kind is only filler for the fixed array, since ids above 2 are
// refused. Here id 2 means AdInsertion, not Chorus as in the rows above.
const KilnLibrary kEq738{"vst_tirn6_tirn8_kilnEq738_addon",
                         0x6CF6426E,
                         0x4B07,
                         0x453C,
                         {0xAF, 0x0D, 0xF3, 0x64, 0x44, 0x04, 0x9E, 0x2F},
                         "KILN_EQ738",
                         {K::Insertion, K::AdInsertion, K::Insertion},
                         2};
const KilnLibrary kReverbHall{"vst_tirn6_tirn8_kilnReverbHall_addon",
                              0xB0C4803F,
                              0xA6D3,
                              0x4503,
                              {0xB7, 0xED, 0x5E, 0xA1, 0x8B, 0x21, 0xEA, 0x4A},
                              "KILN_Reverb_Hall",
                              {K::Reverb, K::Reverb, K::Reverb},
                              1};
const KilnLibrary kReverbRoom{"vst_tirn6_tirn8_kilnReverbRoom_addon",
                              0xFE6DE772,
                              0x986C,
                              0x4181,
                              {0xAE, 0xC5, 0x97, 0x73, 0xAA, 0x39, 0xEA, 0x08},
                              "KILN_Reverb_Room",
                              {K::Reverb, K::Reverb, K::Reverb},
                              1};

QUuid idOf(const KilnLibrary& library)
{
    const std::uint8_t* b = library.b;
    return J_GUID(library.l, library.w1, library.w2, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
}

} // namespace KilnLibraries

KilnEditorAddOn* KilnEditorAddOn::create(const KilnLibrary& library, KilnWindowMaker maker)
{
    // The new object carries a count of 1, which belongs to the caller. The row is kept by
    // reference, so it must outlive the object, as the namespace-level rows do.
    return new (std::nothrow) KilnEditorAddOn(library, maker);
}

KilnEditorAddOn::KilnEditorAddOn(const KilnLibrary& library, KilnWindowMaker maker)
    : AddOnEntry(AddOns::QueryRule::FailWhenNone)
    , m_library(library)
    , m_maker(maker)
    , m_id(KilnLibraries::idOf(library))
{
}

KilnEditorAddOn::~KilnEditorAddOn() = default;

std::int32_t KilnEditorAddOn::initialize(IMemAPI*, IEditorHost*)
{
    // Neither pointer is kept: a window gets its memory later, through its own attach.
    return 0;
}

int KilnEditorAddOn::getExtensionCount(std::int32_t* result)
{
    AddOns::report(result, 0);
    return m_library.extensionCount;
}

ExtensionDescriptor* KilnEditorAddOn::getExtensionDescriptor(std::uint32_t id, std::int32_t* result)
{
    // Id 0 is refused before any arithmetic on it, and the count is cast so that the comparison
    // stays unsigned. A row with 2 extensions accepts 1 and 2.
    if (id < 1 || id > static_cast<std::uint32_t>(m_library.extensionCount)) {
        AddOns::report(result, AddOns::kFail);
        return nullptr;
    }
    ExtensionDescriptor* descriptor = newDescriptor(m_id, QString::fromLatin1(m_library.caption));
    if (descriptor == nullptr) {
        AddOns::report(result, AddOns::kFail);
        return nullptr;
    }
    // Effect windows are embedded by the pages, never offered by the host.
    descriptor->hostFlag = 0;
    AddOns::report(result, 0);
    return descriptor;
}

QWidget* KilnEditorAddOn::executeExtension(std::uint32_t id, std::int32_t* result)
{
    QWidget* window = nullptr;
    // The range check must come before the index: id - 1 would wrap round for 0.
    if (id >= 1 && id <= static_cast<std::uint32_t>(m_library.extensionCount) && m_maker != nullptr) {
        // Running out of memory in the maker becomes a null window and kFail for the caller; other
        // exceptions pass through.
        try {
            window = m_maker(m_library.extensions[id - 1], this);
        } catch (const std::bad_alloc&) {
            window = nullptr;
        }
    }
    AddOns::report(result, window != nullptr ? 0 : AddOns::kFail);
    return window;
}
