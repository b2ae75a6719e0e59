#pragma once

// Which host runs the plug-in: the host's family and version read from its
// identification face, and the answers the plug-in derives from them (UTF-16
// texts, host mode, legacy host, instrument channels). Any thread; every
// reference taken of the host is given back before an answer returns.

#include "platform/vst3/HostIdentification.h"

#include <string>
#include <string_view>

namespace tirnplugin {

// A host text as 8-bit text: UTF-16 in a host whose texts are UTF-16, else
// the bytes the host gave. Reads at most 1,024 units.
class CharacterConvert {
public:
    CharacterConvert(const vst3::char16* text, bool unicodeHost);
    explicit CharacterConvert(std::string text);

    const std::string& text() const { return text_; }
    // Substring search; ignoreCase lower-cases both sides first.
    bool contains(std::string_view needle, bool ignoreCase) const;
    // strtol of the text: reading stops at the first character that is not
    // a digit of base.
    long toInteger(int base) const;

private:
    std::string text_;
};

class DAWInfo {
public:
    // Kinds by the host's name.
    static constexpr vst3::int32 kUnknownHost = 6;
    static constexpr vst3::int32 kTrevalHost = 5;

    // host may be null; it is read at once and not kept.
    explicit DAWInfo(vst3::IHostApplicationW* host);
    virtual ~DAWInfo() = default;

    vst3::int32 kind() const { return kind_; }
    vst3::int32 major() const { return major_; }
    vst3::int32 minor() const { return minor_; }
    vst3::int32 patch() const { return patch_; }
    const std::string& name() const { return name_; }

    // +1 when the host is newer than a.b.c, 0 when equal, -1 when older; a
    // negative level ends the comparison there.
    vst3::int32 compareVersion(vst3::int32 a, vst3::int32 b, vst3::int32 c) const;

    // The kind a host name gives (6 for none of the known names).
    static vst3::int32 kindOf(const CharacterConvert& name);
    // Sets major, minor and patch from a version text.
    void parseVersion(const CharacterConvert& version);

private:
    vst3::int32 kind_ = kUnknownHost;
    vst3::int32 major_ = -1;
    vst3::int32 minor_ = -1;
    vst3::int32 patch_ = -1;
    std::string name_;
};

// Answers about the host context given to initialize (which may be null).
bool isUnicodeHost(vst3::FUnknown* context);
// 0 a known host, 1 the stand-alone host, 2 no or no known identification.
vst3::int32 hostModeOf(vst3::FUnknown* context);
bool isLegacyHostOf(vst3::FUnknown* context);
bool acceptsInstrumentChannels(vst3::FUnknown* context);

} // namespace tirnplugin
