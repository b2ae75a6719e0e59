/*
 * Turns what a host says about itself into a kind and a version, and derives yes/no and mode
 * answers from them. A DAWInfo reads the name and version once, through CharacterConvert; kindOf
 * looks the name up in the rule table and parseVersion fills the levels that compareVersion tests.
 * The free functions query the context anew on each call and cache nothing, so they share no
 * mutable state.
 */
#include "plugin/DAWInfo.h"

#include "platform/vst3/Vst3Object.h"
#include "platform/vst3/Vst3Text.h"
#include "plugin/PluginIds.h"

#include <cctype>
#include <cstdlib>

using namespace vst3;

namespace tirnplugin {

namespace {

constexpr std::size_t kMaxHostText = 1024;

std::string lower(std::string_view text)
{
    std::string out(text);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct KindRule {
    const char* name;
    int32 kind;
};

// The first rule whose name the host's name contains (any case) decides.
constexpr KindRule kKindRules[] = {
    {"Marlow Ostrel", 3}, {"Marlow Brendle", 3}, {"Marlow Saldor", 2}, {"Marlow Veldra", 2},
    {"Marlow Quib", 1},   {"Marlow Molv", 0},    {"Marlow", 4},        {"Treval", 5},
};
// Order matters in the table: plain "Marlow" comes after the longer Marlow names, or it would
// match first and give each of them kind 4.
static_assert(std::size(kKindRules) == 8);

int32 compareLevel(int32 wanted, int32 have)
{
    // The sign is seen from the host: wanted 5 against have 6 gives 1, the host being newer.
    return wanted < have ? 1 : wanted == have ? 0 : -1;
}

} // namespace

CharacterConvert::CharacterConvert(const char16* text, bool unicodeHost)
{
    if (text == nullptr)
        return;
    if (unicodeHost) {
        text_ = utf16ToUtf8(std::u16string_view(text, utf16Length(text, kMaxHostText)));
    } else {
        // A non-Unicode host passes 8-bit text through the same pointer type, so it is read byte
        // by byte up to the zero or the limit.
        const char* bytes = reinterpret_cast<const char*>(text);
        std::size_t n = 0;
        while (n < kMaxHostText && bytes[n] != 0)
            ++n;
        text_.assign(bytes, n);
    }
}

CharacterConvert::CharacterConvert(std::string text)
    : text_(std::move(text))
{
}

bool CharacterConvert::contains(std::string_view needle, bool ignoreCase) const
{
    if (!ignoreCase)
        return text_.find(needle) != std::string::npos;
    return lower(text_).find(lower(needle)) != std::string::npos;
}

long CharacterConvert::toInteger(int base) const
{
    return std::strtol(text_.c_str(), nullptr, base);
}

DAWInfo::DAWInfo(IHostApplicationW* host)
{
    if (host == nullptr)
        return;
    // This must be known before either text is read, as it decides whether the pointers hold
    // UTF-16 units or bytes.
    const bool unicode = host->isNonUnicodeHost() == 0;
    const CharacterConvert name(host->getHostName(), unicode);
    name_ = name.text();
    kind_ = kindOf(name);
    parseVersion(CharacterConvert(host->getHostVersion(), unicode));
}

int32 DAWInfo::kindOf(const CharacterConvert& name)
{
    for (const KindRule& rule : kKindRules)
        if (name.contains(rule.name, true))
            return rule.kind;
    return kUnknownHost;
}

void DAWInfo::parseVersion(const CharacterConvert& version)
{
    const std::string& text = version.text();
    // Leading words are skipped: "Version 5.1.10" is cut to "5.1.10" and gives 5, 1 and 10. A text
    // without a digit, or without a dot after it, leaves the levels as they were, -1 in a new
    // object.
    const std::size_t digit = text.find_first_of("0123456789");
    if (digit == std::string::npos)
        return;
    const std::string rest = text.substr(digit);
    const std::size_t dot = rest.find('.');
    if (dot == std::string::npos)
        return;
    std::string majorText = rest.substr(0, dot);
    std::string minorText;
    std::string patchText;
    const std::string after = rest.substr(dot + 1);
    const std::size_t dot2 = after.find('.');
    if (dot2 != std::string::npos) {
        minorText = after.substr(0, dot2);
        patchText = after.substr(dot2 + 1);
    }
    auto number = [](const std::string& t, int32& out) {
        if (!t.empty())
            out = static_cast<int32>(CharacterConvert(t).toInteger(10));
    };
    number(majorText, major_);
    number(minorText, minor_);
    number(patchText, patch_);
}

int32 DAWInfo::compareVersion(int32 a, int32 b, int32 c) const
{
    // Lower levels count when the higher ones are equal. For host 5.0.3 against 5.1.0, major gives
    // 0 and minor gives -1, which is the answer whatever the patch.
    int32 r = a < 0 ? 0 : compareLevel(a, major_);
    if (r == 0 && b >= 0)
        r = compareLevel(b, minor_);
    if (r != 0 || c < 0)
        return r;
    return compareLevel(c, patch_);
}

bool isUnicodeHost(FUnknown* context)
{
    Ref<IHostApplicationW> host = Ref<IHostApplicationW>::query(context);
    return host && host->isNonUnicodeHost() == 0;
}

int32 hostModeOf(FUnknown* context)
{
    // Tested first because the legacy query below calls through context directly.
    if (context == nullptr)
        return kHostModeUnidentified;
    Ref<IHostApplicationW> host = Ref<IHostApplicationW>::query(context);
    if (host) {
        const DAWInfo info(host.get());
        if (info.kind() != DAWInfo::kUnknownHost)
            return kHostModeKnownDaw;
        return info.name() == "Standalone" ? kHostModeStandalone : kHostModeUnidentified;
    }
    void* legacy = nullptr;
    if (context->queryInterface(kLegacyHostIdentificationIid.data(), &legacy) == kResultOk && legacy != nullptr) {
        // The query's success is the whole answer; the reference it handed out is released at
        // once.
        static_cast<FUnknown*>(legacy)->release();
        return kHostModeKnownDaw;
    }
    return kHostModeUnidentified;
}

bool isLegacyHostOf(FUnknown* context)
{
    Ref<IHostApplicationW> host = Ref<IHostApplicationW>::query(context);
    if (!host)
        return true;
    const DAWInfo info(host.get());
    if (info.kind() == DAWInfo::kUnknownHost)
        return info.name() != "Standalone";
    // A Treval host counts as legacy below 5.0.0, the other known kinds below 5.1.0. An unread
    // version, with major -1, compares as older and so is legacy too.
    if (info.kind() == DAWInfo::kTrevalHost)
        return info.compareVersion(5, 0, 0) < 0;
    return info.compareVersion(5, 1, 0) < 0;
}

bool acceptsInstrumentChannels(FUnknown* context)
{
    Ref<IHostApplicationW> host = Ref<IHostApplicationW>::query(context);
    if (!host)
        return false;
    const DAWInfo info(host.get());
    // Kind 0 is a known host that is refused whatever its version.
    if (info.kind() <= 0)
        return false;
    // The -1 leaves the patch out, so 6.5 with any patch compares as 0 and is accepted.
    if (info.kind() == DAWInfo::kTrevalHost)
        return info.compareVersion(6, 5, -1) >= 0;
    return info.compareVersion(7, 5, -1) >= 0;
}

} // namespace tirnplugin
