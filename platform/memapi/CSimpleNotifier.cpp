#include "platform/memapi/CSimpleNotifier.h"

#include "platform/memapi/TParamInfo.h"
#include "platform/threadcheck/HandOver.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QMetaObject>

namespace {

// A Qt code string ("1onlineChanged( int )") with its signature normalised;
// empty when it is not a slot or signal string.
QByteArray normalisedMember(const char* member)
{
    if (member == nullptr || (member[0] != '1' && member[0] != '2') || member[1] == '\0')
        return QByteArray();
    return QByteArray(1, member[0]) + QMetaObject::normalizedSignature(member + 1);
}

} // namespace

CSimpleNotifier::CSimpleNotifier(QObject* parent, const char* name)
    : QObject(parent)
{
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
}

CSimpleNotifier::~CSimpleNotifier()
{
    unregisterEverywhere();
}

CSimpleNotifier* CSimpleNotifier::Create(IMemAPI& mem, QObject* receiver, const QString& namedAddress, int index,
                                         const char* slot, CSimpleNotifier* previous, void* context)
{
    IMemAPI::TCompleteAddress parsed;
    if (mem.MAPI_parse(parsed, &namedAddress) < 0 || parsed.variants.isEmpty())
        return nullptr;
    return create(mem, receiver, parsed.variants, namedAddress, index, slot, previous, context);
}

CSimpleNotifier* CSimpleNotifier::Create(IMemAPI& mem, QObject* receiver, const IMemAPI::TSingleAddress* address,
                                         int index, const char* slot, CSimpleNotifier* previous, void* context)
{
    if (address == nullptr)
        return nullptr;
    return create(mem, receiver, {*address}, QString(), index, slot, previous, context);
}

CSimpleNotifier* CSimpleNotifier::create(IMemAPI& mem, QObject* receiver,
                                         const QList<IMemAPI::TSingleAddress>& variants, const QString& namedAddress,
                                         int index, const char* slot, CSimpleNotifier* previous, void* context)
{
    const QByteArray method = normalisedMember(slot);
    if (receiver == nullptr || method.isEmpty())
        return nullptr;
    const QMetaObject* meta = receiver->metaObject();
    if (meta->indexOfMethod(method.constData() + 1) < 0)
        return nullptr;

    if (previous != nullptr)
        previous->retire();

    auto* notifier = new CSimpleNotifier(receiver);
    if (!QObject::connect(notifier, SIGNAL(valueChanged(int)), receiver, method.constData())) {
        delete notifier;
        return nullptr;
    }
    notifier->m_context = context;
    notifier->m_namedAddress = namedAddress;
    notifier->setAddressVariants(variants);
    notifier->setCurrentAddress(variants.first());
    notifier->setMemAPI(&mem);

    // The part placeholder stays unresolved without an index.
    const bool unresolved = index < 0 && notifier->channel == -2;
    const std::int16_t channel =
        unresolved ? notifier->channel : notifier->resolveFor(static_cast<std::int16_t>(index), -1, -1);
    notifier->applyConnection(channel);
    return notifier;
}

void CSimpleNotifier::retire()
{
    m_retired = true;
    unregisterEverywhere();
    disconnect();
    deleteLater();
}

int CSimpleNotifier::getValue() const
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !m_addressBound)
        return 0;
    return mem->MAPI_getIndParam(block, param, channel, false, nullptr);
}

void CSimpleNotifier::setValue(int value)
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !m_addressBound || !memAPIReady())
        return;
    mem->MAPI_setIndParam(block, param, channel, value, mem->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
}

void CSimpleNotifier::process(const Q_UINT8* data, int op, Q_UINT32)
{
    if (op == 3) {
        if (data != nullptr)
            TParamInfoWriter(this, getValue(), reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data)), -1);
        return;
    }
    // Any thread: one queued call, however many changes arrive before it.
    // Posted as an event of our own, so that the thread checker is told of
    // the hand-over through Qt's queue. Counted before the mark is tested,
    // so a delivery that has cleared the mark counts this change or is
    // followed by another delivery that does.
    m_changes.fetch_add(1, std::memory_order_acq_rel);
    if (!m_pending.exchange(true, std::memory_order_acq_rel)) {
        auto* call = new QEvent(deliveryType());
        ThreadCheck::handOver(this);
        // Application event filters read the event before this object does.
        ThreadCheck::handOver(call);
        QCoreApplication::postEvent(this, call);
    }
}

QEvent::Type CSimpleNotifier::deliveryType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool CSimpleNotifier::event(QEvent* e)
{
    // Before the event is read: it may be a call another thread made.
    ThreadCheck::takeOver(this);
    if (e->type() != deliveryType())
        return QObject::event(e);
    deliver();
    return true;
}

void CSimpleNotifier::deliver()
{
    m_pending.exchange(false, std::memory_order_acq_rel);
    const int changes = m_changes.exchange(0, std::memory_order_acq_rel);
    if (m_retired)
        return;
    const int value = getValue();
    // Two changes or more: 0, 1, 0 reads 0 again, but a page that showed
    // the 1 (read through another of its watchers) must hear of the 0.
    // A change stored after the count was taken and before the value was
    // read is counted by the next delivery alone, which its report posts:
    // 1 counted here, 0 read here and counted next. So a delivery that
    // stays quiet lets the next one report whatever it reads.
    if (!m_alwaysUpdate && m_hasLast && value == m_last && changes < 2 && !m_keptQuiet) {
        m_keptQuiet = true;
        return;
    }
    m_keptQuiet = false;
    m_hasLast = true;
    m_last = value;
    emit valueChanged(value);
}

void CSimpleNotifier::applyConnection(int newChannel)
{
    TMemProxy::applyConnection(newChannel);
    // A watcher moved to another address reports the value found there.
    if (m_bound.block != block || m_bound.param != param || m_bound.channel != channel)
        m_hasLast = false;
    m_bound = {block, channel, param};
}
