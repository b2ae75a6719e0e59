// Parses arbitrary text as a named address against a small registration.
// A text that parses gives one variant at a registered block and parameter
// with a channel code the grammar allows; the same text parses the same way
// from the cache.

#include "modelservice/ModelServiceIMemAPI.h"
#include "tests/support/FuzzRequire.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using FuzzSupport::require;

namespace {
int g_node;

// Built on the first call and never deleted, so all inputs of a run share one registration and one
// parse cache.
ModelServiceIMemAPI& memory()
{
    static ModelServiceIMemAPI* m = [] {
        auto* mem = new ModelServiceIMemAPI;
        addAssistantMap(mem, "kSystemParam8", "kMasterVolume", 1, 1, 0, &g_node, 0);
        // Sixteen channels let block 37 take the codes 00 to 0F, while block 1 with its single
        // channel takes only 00.
        for (int part = 0; part < 16; ++part)
            addAssistantMap(mem, "kMultiPartParam8", "kPan", 37, 13, part, &g_node, 1);
        // The two-digit prefix is part of the table name: 00 lands on block 54, 03 on block 57.
        for (int element = 0; element < 4; ++element)
            mem->addAssistantMap(QString::asprintf("%02dkVoiceElementParam8", element), QStringLiteral("kPan"),
                                 static_cast<std::int16_t>(54 + element), 9, 0, &g_node, 2 + element);
        // Lets the table name without a prefix resolve to instance 0, block 54.
        mem->addNamedAddressMap(QStringLiteral("kVoiceElementParam8"), QStringLiteral("kPan"), 54, 9);
        return mem;
    }();
    return *m;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Bytes that are not valid UTF-8 become replacement characters, so arbitrary input still gives
    // a QString to parse.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IMemAPI::TCompleteAddress first;
    const std::int32_t result = memory().MAPI_parse(first, &text);
    if (result != 0) {
        require(first.variants.isEmpty(), "a failed parse leaves no variant");
        return 0;
    }
    require(first.variants.size() == 1, "one variant");
    const IMemAPI::TSingleAddress& a = first.variants.first();
    const bool knownPlace = (a.block == 1 && a.param == 1) || (a.block == 37 && a.param == 13) ||
                            (a.block >= 54 && a.block <= 57 && a.param == 9);
    require(knownPlace, "a registered block and parameter");
    // A numeric code must lie below the block's channel count, so 0F may pass on block 37 but not
    // on block 1. The negative values stand for FE, FD and FC.
    require((a.channel >= 0 && a.channel < a.channelCount) || a.channel == -2 || a.channel == -3 || a.channel == -4,
            "a channel the grammar allows");
    // A fresh output, so the variant found in it can only come from the second call.
    IMemAPI::TCompleteAddress again;
    require(memory().MAPI_parse(again, &text) == 0 && again.variants.size() == 1 &&
                again.variants.first().block == a.block && again.variants.first().channel == a.channel,
            "the cache answers the same");
    return 0;
}
