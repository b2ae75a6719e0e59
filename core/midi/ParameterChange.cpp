#include "core/midi/ParameterChange.h"

#include "platform/sysex/Dialect.h"

namespace N4VEditorMidi {

CParameterChange::CParameterChange()
{
    CParameterChange::initialize();
}

void CParameterChange::insertData(unsigned char b)
{
    m_bytes.insert(m_bytes.end() - 1, b);
    ++m_length;
}

void CParameterChange::setData(unsigned char b, int i)
{
    const int pos = dataPos() + i;
    if (i < 0 || pos >= m_length - 1)
        return;
    m_bytes[pos] = b;
}

std::optional<unsigned char> CParameterChange::readData(int length, const unsigned char* bytes, int i) const
{
    if (i < 0 || !readAddress(length, bytes))
        return std::nullopt;
    const int pos = dataPos() + i;
    if (pos >= length - 1 || bytes[pos] > Dialect::kDataMask)
        return std::nullopt;
    return bytes[pos];
}

unsigned char CParameterChange::msgBase(int index) const
{
    return templateByte(kMsgBase, sizeof kMsgBase, index, size());
}

CParameterChangeRequest::CParameterChangeRequest()
{
    m_bytes[devNumPos()] = Dialect::kKindParameterChangeRequest;
}

unsigned char CParameterChangeRequest::msgBase(int index) const
{
    return index == devNumPos() ? Dialect::kKindParameterChangeRequest : CParameterChange::msgBase(index);
}

} // namespace N4VEditorMidi
