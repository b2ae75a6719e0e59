/*
 * Implements the proof plug-in's edit controller around one value, level_. The host sets it
 * through setComponentState or setParamNormalized, and the view through editFromView, which also
 * reports the edit to the host's component handler. The context, handler and peer pointers are
 * counted references: each is added when stored and released when replaced, disconnected or torn
 * down.
 */
#include "ProofController.h"

#include "ProofIds.h"
#include "ProofState.h"
#include "ProofView.h"
#include "platform/vst3/Vst3Text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace vst3;

namespace proof {

FUnknown* ProofController::create()
{
    // The cast names one base because FUnknown is reachable through both interfaces. The caller
    // receives the object's first reference.
    return static_cast<IEditController*>(new ProofController);
}

ProofController::~ProofController()
{
    // Does no harm after the host's own terminate, since the pointers are null by then. The peer
    // is released separately because terminate leaves the connection alone.
    terminate();
    if (peer_)
        peer_->release();
}

tresult ProofController::initialize(FUnknown* context)
{
    // A second call is refused before it takes a reference. The flag is needed because a null
    // context is accepted, so context_ alone cannot show the state.
    if (initialized_)
        return kResultFalse;
    if (context)
        context->addRef();
    context_ = context;
    initialized_ = true;
    return kResultOk;
}

tresult ProofController::terminate()
{
    if (handler_)
        handler_->release();
    handler_ = nullptr;
    if (context_)
        context_->release();
    context_ = nullptr;
    initialized_ = false;
    return kResultOk;
}

tresult ProofController::setComponentState(IBStream* state)
{
    const std::optional<double> level = readState(state);
    // An unreadable state leaves level_ as it was.
    if (!level)
        return kResultFalse;
    level_ = *level;
    return kResultOk;
}

tresult ProofController::setState(IBStream* /*state*/)
{
    // Succeeds without reading, as the parameter travels in the component's state.
    return kResultOk;
}

tresult ProofController::getState(IBStream* /*state*/)
{
    return kResultOk;
}

int32 ProofController::getParameterCount()
{
    return 1;
}

tresult ProofController::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    if (paramIndex != 0)
        return kInvalidArgument;
    // Clears the fields not set below, such as the units text, so the host never reads leftover
    // memory.
    std::memset(&info, 0, sizeof info);
    info.id = kLevelId;
    copyUtf8ToUtf16(info.title, std::size(info.title), "Level");
    copyUtf8ToUtf16(info.shortTitle, std::size(info.shortTitle), "Level");
    // Zero steps means a continuous parameter.
    info.stepCount = 0;
    info.defaultNormalizedValue = kLevelDefault;
    info.unitId = kRootUnitId;
    info.flags = ParameterInfo::kCanAutomate;
    return kResultOk;
}

tresult ProofController::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    if (id != kLevelId || string == nullptr)
        return kInvalidArgument;
    char text[32];
    // Three decimals, so 0.5 is shown as "0.500".
    std::snprintf(text, sizeof text, "%.3f", valueNormalized);
    copyUtf8ToUtf16(string, 128, text);
    return kResultOk;
}

tresult ProofController::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    if (id != kLevelId || string == nullptr)
        return kInvalidArgument;
    const std::string text = utf16ToUtf8(std::u16string_view(string, utf16Length(string, 128)));
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be a number: "0.25" passes, "0.25x" stops at the x and is refused, as is
    // "1.5". The negated range test also refuses NaN. valueNormalized is written only on success.
    if (text.empty() || end == text.c_str() || *end != 0 || !(value >= 0.0 && value <= 1.0))
        return kResultFalse;
    valueNormalized = value;
    return kResultOk;
}

ParamValue ProofController::normalizedParamToPlain(ParamID /*id*/, ParamValue valueNormalized)
{
    return valueNormalized;
}

ParamValue ProofController::plainParamToNormalized(ParamID /*id*/, ParamValue plainValue)
{
    return plainValue;
}

ParamValue ProofController::getParamNormalized(ParamID id)
{
    return id == kLevelId ? level_ : 0.0;
}

tresult ProofController::setParamNormalized(ParamID id, ParamValue value)
{
    if (id != kLevelId || !(value >= 0.0 && value <= 1.0))
        return kInvalidArgument;
    // Does not call handler_, so a value set by the host is not echoed back as a user edit.
    level_ = value;
    return kResultOk;
}

tresult ProofController::setComponentHandler(IComponentHandler* handler)
{
    if (handler == handler_)
        return kResultOk;
    // The new handler is held before the old one is let go. Null is accepted and just drops the
    // old one.
    if (handler)
        handler->addRef();
    if (handler_)
        handler_->release();
    handler_ = handler;
    return kResultOk;
}

IPlugView* ProofController::createView(FIDString name)
{
    if (name == nullptr || std::strcmp(name, kEditorViewType) != 0)
        return nullptr;
    // Every call makes a separate view, and the caller owns its reference.
    return new ProofView(this);
}

tresult ProofController::connect(IConnectionPoint* other)
{
    if (other == nullptr)
        return kInvalidArgument;
    // Holds one peer at a time; a second has to wait for disconnect.
    if (peer_ != nullptr)
        return kResultFalse;
    other->addRef();
    peer_ = other;
    return kResultOk;
}

tresult ProofController::disconnect(IConnectionPoint* other)
{
    // Null is refused first, otherwise it would match an empty peer_ and release would be called
    // on null.
    if (other == nullptr || other != peer_)
        return kInvalidArgument;
    peer_->release();
    peer_ = nullptr;
    return kResultOk;
}

tresult ProofController::notify(IMessage* message)
{
    return message == nullptr ? kInvalidArgument : kResultOk;
}

void ProofController::editFromView(ParamValue value)
{
    if (!(value >= 0.0 && value <= 1.0))
        return;
    // Stored before the host is told, so a host that reads the parameter during the calls below
    // gets the new value. Without a handler the change stays local.
    level_ = value;
    if (handler_ == nullptr)
        return;
    handler_->beginEdit(kLevelId);
    handler_->performEdit(kLevelId, value);
    handler_->endEdit(kLevelId);
}

} // namespace proof
