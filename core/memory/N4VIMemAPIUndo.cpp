// The undo and redo stacks: records of parameter values pushed before an
// edit, replayed by undo and redo, each replay leaving its inverse on the
// other stack.

#include "core/memory/N4VIMemAPI.h"

#include "core/memory/FacadeCall.h"
#include "core/memory/InsideValues.h"
#include "platform/memapi/TMemProxy.h"
#include "platform/memapi/TParamInfo.h"

#include <QBuffer>
#include <QDataStream>
#include <QMutexLocker>

#include <algorithm>

namespace {

// A stack keeps this many records; a push beyond drops the oldest.
constexpr qsizetype kUndoLimit = 1024;

constexpr int kUndo = 0;
constexpr int kRedo = 1;

void emitStatus(QObject* facade)
{
    N4VMemory::callFacade(facade, "updateUndoRedoStatus");
}

// Every value of a record, up to the first damaged one.
QList<TParamInfo> readRecord(const QByteArray& bytes)
{
    QList<TParamInfo> values;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    while (!in.atEnd()) {
        TParamInfoReader reader(&in);
        if (!reader.isValid())
            break;
        values.append(reader.info());
    }
    return values;
}

} // namespace

bool N4VIMemAPI::pushUndoRecord(QBuffer* record, bool toUndo, bool clearRedo)
{
    // An empty record stays with the caller; any other is the stack's from here.
    if (record == nullptr || record->size() == 0)
        return false;
    bool result = true;
    bool changed = false;
    {
        QMutexLocker lock(&memoryMutex());
        if (clearRedo) {
            qDeleteAll(m_undoStacks[kRedo]);
            m_undoStacks[kRedo].clear();
        }
        QList<QBuffer*>& target = m_undoStacks[toUndo ? kUndo : kRedo];
        // The same values twice in a row are one step.
        if (toUndo && !target.isEmpty()) {
            QBuffer* top = target.last();
            if (top == record)
                return false; // already the top: nothing changes
            if (top->size() == record->size() && top->data() == record->data()) {
                target.removeLast();
                delete top;
                result = false;
            }
        }
        target.append(record);
        while (target.size() > kUndoLimit)
            delete target.takeFirst();
        changed = updateUndoAvailability();
    }
    if (changed)
        emitStatus(MAPI_qself());
    return result;
}

bool N4VIMemAPI::updateUndoAvailability()
{
    QMutexLocker lock(&memoryMutex());
    const bool undo = !m_undoStacks[kUndo].isEmpty();
    const bool redo = !m_undoStacks[kRedo].isEmpty();
    const bool changed = undo != m_undoAvailable || redo != m_redoAvailable;
    m_undoAvailable = undo;
    m_redoAvailable = redo;
    return changed;
}

std::int32_t N4VIMemAPI::MAPI_undoRedo(bool undo)
{
    // Whatever happens, a drag that goes on starts a new step.
    m_widgetUndo.justReplayed = true;
    QBuffer* record = nullptr;
    {
        QMutexLocker lock(&memoryMutex());
        QList<QBuffer*>& source = m_undoStacks[undo ? kUndo : kRedo];
        if (source.isEmpty())
            return E_FAIL;
        record = source.takeLast();
    }
    const QList<TParamInfo> values = readRecord(record->data());
    delete record;

    // The values as they are now, for the other stack.
    auto* inverse = new QBuffer;
    inverse->open(QIODevice::WriteOnly);
    {
        QDataStream out(inverse);
        out.setVersion(QDataStream::Qt_6_4);
        for (const TParamInfo& value : values) {
            TParamInfo current = value;
            getParamInfo(current);
            TParamInfoWriter(current, &out);
        }
    }
    inverse->close();
    if (inverse->size() == 0)
        delete inverse;
    else
        pushUndoRecord(inverse, !undo, false);

    // Written back as an edit, so the instrument and the widgets follow.
    for (const TParamInfo& value : values)
        setParamInfo(value);

    QList<IMemAPI::TSingleBaseAddress> named;
    for (const TParamInfo& value : values) {
        QString name;
        bool ok = false;
        MAPI_getParamName(value.block, value.parameter, value.index, name, &ok);
        if (ok)
            named.append({value.block, value.index, value.parameter});
    }
    QObject* facade = MAPI_qself();
    if (!named.isEmpty())
        N4VMemory::callFacade(facade, "performedUndoRedo", Q_ARG(bool, undo),
                              Q_ARG(QList<IMemAPI::TSingleBaseAddress>, named));
    if (updateUndoAvailability())
        emitStatus(facade);
    return 0;
}

std::int32_t N4VIMemAPI::MAPI_addUndoSnapshot(TMemProxy* widget)
{
    if (widget == nullptr)
        return E_FAIL;
    QBuffer* record = takeUndoSnapshot(widget);
    if (record->size() == 0) {
        delete record; // nothing to undo
        return 0;
    }
    pushUndoRecord(record, true, true);
    return 0;
}

std::int32_t N4VIMemAPI::MAPI_addUndoBuffer(QBuffer* record)
{
    // A refused record (null or empty) stays with the caller.
    if (record == nullptr || record->size() == 0)
        return E_FAIL;
    pushUndoRecord(record, true, true);
    return 0;
}

QBuffer* N4VIMemAPI::takeUndoSnapshot(TMemProxy* widget)
{
    auto* buffer = new QBuffer;
    buffer->open(QIODevice::WriteOnly);
    {
        QDataStream stream(buffer);
        stream.setVersion(QDataStream::Qt_6_4);
        widget->copyParameters(stream, 0);
    }
    buffer->close();
    // The editor's own state (mode, hue, panels, preferences) is no edit of
    // the instrument: undo leaves it as it is.
    const QList<TParamInfo> values = readRecord(buffer->data());
    const auto editorState = [](const TParamInfo& value) {
        return value.block == N4VMemory::Inside::kEditorStateBlock;
    };
    if (std::any_of(values.begin(), values.end(), editorState)) {
        buffer->setData(QByteArray());
        buffer->open(QIODevice::WriteOnly);
        {
            QDataStream stream(buffer);
            stream.setVersion(QDataStream::Qt_6_4);
            for (const TParamInfo& value : values)
                if (!editorState(value))
                    TParamInfoWriter(value, &stream);
        }
        buffer->close();
    }
    return buffer;
}
