/*
 * Keeps a plug-in's parameters in the order they were added and answers the host's calls from that
 * container, by index or by id. The calls by id look the Parameter up and leave the work to it, so
 * a class derived from Parameter can change text and scaling without touching the controller.
 * Edits go the other way, from the controller to the host's handler, while context, peer and
 * messages are left to component_. State, view, help and notify calls answer with a refusal or
 * null until a derived class overrides them.
 */
#include "platform/vst3/EditController.h"

#include "platform/vst3/Vst3Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vst3 {

Parameter::Parameter(const ParameterInfo& info)
    : info_(info)
    , value_(info.defaultNormalizedValue)
{
}

bool Parameter::setNormalized(ParamValue value)
{
    // Held to 0..1; a value that is not a number is the minimum.
    if (!(value >= 0.0))
        value = 0.0;
    // 1.7 becomes 1.0 here, and if 1.0 is already held the comparison below reports no change.
    value = std::min(value, 1.0);
    if (value == value_)
        return false;
    value_ = value;
    return true;
}

void Parameter::toString(ParamValue valueNormalized, String128 string) const
{
    char text[64];
    // Four decimals are all that survive a round trip through text: a third is written as 0.3333,
    // and fromString gives back 0.3333.
    std::snprintf(text, sizeof text, "%.4f", valueNormalized);
    copyUtf8ToUtf16(string, 128, text);
}

bool Parameter::fromString(const TChar* string, ParamValue& valueNormalized) const
{
    if (string == nullptr)
        return false;
    const std::string text = utf16ToUtf8(std::u16string_view(string, utf16Length(string, 128)));
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod leaves end at the start when it finds no number. Text after a number is ignored, so
    // "0.5 dB" gives 0.5 while "dB" fails. The result is not clamped here; setNormalized does
    // that.
    if (end == text.c_str())
        return false;
    valueNormalized = value;
    return true;
}

ParamValue Parameter::toPlain(ParamValue valueNormalized) const
{
    // Plain and normalised share one scale here. A derived class that changes this conversion has
    // to change toNormalized too, or the two stop being inverses.
    return valueNormalized;
}

ParamValue Parameter::toNormalized(ParamValue plainValue) const
{
    return plainValue;
}

tresult EditController::initialize(FUnknown* context)
{
    return component_.initialize(context);
}

tresult EditController::terminate()
{
    // This ends the life of every pointer addParameter and parameter gave out. It also lets a
    // later initialize add the same ids again, which addParameter would otherwise refuse.
    removeAllParameters();
    handler_ = {};
    return component_.terminate();
}

tresult EditController::setComponentState(IBStream*)
{
    return kNotImplemented;
}

tresult EditController::setState(IBStream*)
{
    return kNotImplemented;
}

tresult EditController::getState(IBStream*)
{
    return kNotImplemented;
}

int32 EditController::getParameterCount()
{
    return static_cast<int32>(parameters_.size());
}

tresult EditController::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    if (paramIndex < 0 || static_cast<std::size_t>(paramIndex) >= parameters_.size())
        return kResultFalse;
    info = parameters_[static_cast<std::size_t>(paramIndex)]->getInfo();
    return kResultOk;
}

tresult EditController::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    const Parameter* p = parameter(id);
    if (p == nullptr || string == nullptr)
        return kResultFalse;
    p->toString(valueNormalized, string);
    return kResultOk;
}

tresult EditController::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    const Parameter* p = parameter(id);
    if (p == nullptr)
        return kResultFalse;
    return p->fromString(string, valueNormalized) ? kResultOk : kResultFalse;
}

ParamValue EditController::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
    const Parameter* p = parameter(id);
    return p != nullptr ? p->toPlain(valueNormalized) : valueNormalized;
}

ParamValue EditController::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
    const Parameter* p = parameter(id);
    return p != nullptr ? p->toNormalized(plainValue) : plainValue;
}

ParamValue EditController::getParamNormalized(ParamID id)
{
    const Parameter* p = parameter(id);
    // An unknown id reads as 0.0, which a caller cannot tell from a parameter at its minimum.
    return p != nullptr ? p->getNormalized() : 0.0;
}

tresult EditController::setParamNormalized(ParamID id, ParamValue value)
{
    Parameter* p = parameter(id);
    if (p == nullptr)
        return kResultFalse;
    // The changed flag is dropped, so kResultOk means only that the id exists. The handler is not
    // called: a value set by the host is not sent back to it as an edit.
    p->setNormalized(value);
    return kResultOk;
}

tresult EditController::setComponentHandler(IComponentHandler* handler)
{
    if (handler == handler_.get())
        return kResultTrue;
    handler_ = Ref<IComponentHandler>::share(handler);
    return kResultTrue;
}

IPlugView* EditController::createView(FIDString)
{
    return nullptr;
}

tresult EditController::setKnobMode(KnobMode)
{
    return kResultFalse;
}

tresult EditController::openHelp(TBool)
{
    return kResultFalse;
}

tresult EditController::openAboutBox(TBool)
{
    return kResultFalse;
}

tresult EditController::connect(IConnectionPoint* other)
{
    return component_.connect(other);
}

tresult EditController::disconnect(IConnectionPoint* other)
{
    return component_.disconnect(other);
}

tresult EditController::notify(IMessage*)
{
    return kResultFalse;
}

void EditController::update(FUnknown*, int32)
{
}

tresult EditController::beginEdit(ParamID id)
{
    return handler_ ? handler_->beginEdit(id) : kResultFalse;
}

tresult EditController::performEdit(ParamID id, ParamValue valueNormalized)
{
    // Only the handler is told; the Parameter's own value changes through setNormalized, not here.
    return handler_ ? handler_->performEdit(id, valueNormalized) : kResultFalse;
}

tresult EditController::endEdit(ParamID id)
{
    return handler_ ? handler_->endEdit(id) : kResultFalse;
}

tresult EditController::restartComponent(int32 flags)
{
    return handler_ ? handler_->restartComponent(flags) : kResultFalse;
}

Parameter* EditController::addParameter(std::unique_ptr<Parameter> parameter)
{
    if (!parameter)
        return nullptr;
    const ParamID id = parameter->getInfo().id;
    // A refused parameter is destroyed on return, because the argument owns it.
    if (byId_.count(id) != 0)
        return nullptr;
    // Points at the heap object, so it stays valid when parameters_ grows and moves its
    // unique_ptrs.
    Parameter* raw = parameter.get();
    parameters_.push_back(std::move(parameter));
    byId_[id] = raw;
    return raw;
}

Parameter* EditController::parameter(ParamID id) const
{
    const auto it = byId_.find(id);
    return it != byId_.end() ? it->second : nullptr;
}

void EditController::removeAllParameters()
{
    // The map holds bare pointers to objects that parameters_ owns, so it is emptied first and
    // never refers to a destroyed parameter.
    byId_.clear();
    parameters_.clear();
}

} // namespace vst3
