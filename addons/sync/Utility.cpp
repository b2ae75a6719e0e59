/*
 * Fills the settings form, shows the tune value as a frequency, and closes on Store or when the
 * watched online state changes to another value.
 */
#include "addons/sync/Utility.h"

#include "addons/sync/DialogFrame.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/utilities/WidgetHelpers.h"

#include <cmath>

namespace {

// kOnline's value while editor and instrument are in step.
constexpr int kSynchronised = 2;

} // namespace

Utility::Utility(QWidget* parent)
    : QFrame(parent)
{
    setupUi(this);
    NS_Utilities::adjustFont(this);
    SyncDialogs::addKey(this, QKeySequence(Qt::Key_Escape), this, SLOT(close()));
    connect(btnStore, &QAbstractButton::clicked, this, &Utility::accept);
    connect(tune, &QAbstractSlider::valueChanged, this, &Utility::updateTune);
    // valueChanged comes only with a change, so the starting value needs this call.
    updateTune();
}

Utility::~Utility()
{
    delete m_onlineWatch;
}

void Utility::attachMemAPI()
{
    if (N4VIMemAPI* memory = memAPI())
        m_onlineWatch = CSimpleNotifier::Create(*memory, this, QStringLiteral("00kEditorState/kOnline"), 0,
                                                SLOT(onlineChanged(int)));
}

QString Utility::tuneText(int value)
{
    // Ten steps make a cent and 1200 cents an octave: 1024 gives 440.0Hz, and 2024, 100 cents
    // higher, gives 466.2Hz.
    const double hertz = 440.0 * std::pow(2.0, (value - 1024) / 10.0 / 1200.0);
    return QString::asprintf("%.1fHz", hertz);
}

void Utility::updateTune()
{
    labelTuneFreq->setText(tuneText(tune->value()));
}

void Utility::onlineChanged(int state)
{
    if (state != kSynchronised)
        close();
}

void Utility::accept()
{
    if (N4VIMemAPI* memory = memAPI())
        memory->sendCommand7();
    close();
}
