#include "addons/maineditor/tree/TreeMultiCommon.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/effects/CEditor.h"
#include "platform/utilities/WidgetHelpers.h"
#include "widgets/CRadioButton.h"

namespace {

void passEffectSelection(QObject* page, int selection)
{
    if (page != nullptr && page->metaObject()->indexOfMethod("effectSelect(int)") >= 0)
        QMetaObject::invokeMethod(page, "effectSelect", Q_ARG(int, selection));
}

const QString kImageFolder = QStringLiteral(":/img/center/");

QString switched(QString name, bool on)
{
    return on ? name.replace(QStringLiteral("_off"), QStringLiteral("_on"))
              : name.replace(QStringLiteral("_on"), QStringLiteral("_off"));
}

// Creation's checks: no page twice, none without a window, only the
// effect page before the window is attached, and room for another window.
bool mayCreate(MainEditorIEditorExtensions* window, PageKind kind, bool effect)
{
    if (window == nullptr || (!effect && !window->isAttached()))
        return false;
    return pageMaker(kind) != nullptr && window->checkGuiResources();
}

void prepare(QWidget* made, QObject* filter, IMemAPI* memory, bool compare, int part)
{
    auto* page = qobject_cast<CEditor*>(made);
    if (page == nullptr)
        return;
    NS_Utilities::adjustFont(page);
    MainEditorIEditorExtensions::installEventFilterTree(page, filter);
    if (memory != nullptr) {
        page->attachMemAPI(memory);
        if (auto* partPage = qobject_cast<CPartEditor*>(page); partPage != nullptr && part >= 0)
            partPage->setPart(part);
    }
    if (compare)
        page->setTranslucent(true);
}

} // namespace

TreeMultiCommon::TreeMultiCommon(QWidget* parent, MainEditorIEditorExtensions* window)
    : CBgFrame(parent, nullptr)
    , m_window(window)
    , m_pageFilter(new QObject(this))
{
    createMultiCommonEffect();
    createMasterFXEQ();
    createControllerAssign();
}

TreeMultiCommon::~TreeMultiCommon()
{
    delete m_pageFilter;
    delete m_effect.data();
    delete m_masterFXEQ.data();
    delete m_controllerAssign.data();
}

void TreeMultiCommon::attachMemAPI(IMemAPI* memory)
{
    m_memory = memory;
    for (CEditor* page : {m_effect.data(), m_masterFXEQ.data(), m_controllerAssign.data()})
        if (page != nullptr)
            page->attachMemAPI(memory);
}

CEditor* TreeMultiCommon::page(PageKind kind) const
{
    switch (kind) {
    case PageKind::MultiCommonEffect:
        return m_effect.data();
    case PageKind::MultiCommonMasterFXEQ:
        return m_masterFXEQ.data();
    case PageKind::MultiCommonControllerAssign:
        return m_controllerAssign.data();
    default:
        return nullptr;
    }
}

CEditor* TreeMultiCommon::create(PageKind kind, QPointer<CEditor>& holder)
{
    if (holder != nullptr)
        return holder.data();
    const bool effect = kind == PageKind::MultiCommonEffect;
    if (!mayCreate(m_window, kind, effect))
        return nullptr;
    holder = makePage(kind, m_window);
    if (holder == nullptr)
        return nullptr;
    registerPage(holder.data());
    if (effect)
        passEffectSelection(holder.data(), m_keptEffectSelection);
    return holder.data();
}

CEditor* TreeMultiCommon::createMultiCommonEffect()
{
    return create(PageKind::MultiCommonEffect, m_effect);
}

CEditor* TreeMultiCommon::createMasterFXEQ()
{
    return create(PageKind::MultiCommonMasterFXEQ, m_masterFXEQ);
}

CEditor* TreeMultiCommon::createControllerAssign()
{
    return create(PageKind::MultiCommonControllerAssign, m_controllerAssign);
}

void TreeMultiCommon::registerPage(QWidget* made)
{
    prepare(made, m_pageFilter, m_memory, false, -1);
    updateEditFlag();
    if (m_compare)
        if (auto* page = qobject_cast<CEditor*>(made))
            page->setTranslucent(true);
}

void TreeMultiCommon::switchItemImage(CRadioButton* button, bool on)
{
    if (button == nullptr)
        return;
    const QString name = switched(m_imageNames.value(button), on);
    if (name == m_imageNames.value(button))
        return;
    button->setCombinedImage(QPixmap(kImageFolder + name));
    m_imageNames.insert(button, name);
}

void TreeMultiCommon::switchFrameImage(CBgFrame* frame, bool on)
{
    if (frame == nullptr)
        return;
    const QString name = switched(m_imageNames.value(frame), on);
    if (name == m_imageNames.value(frame))
        return;
    frame->setBackgroundPixmap(QPixmap(kImageFolder + name).copy(0, frame->height(), frame->width(), frame->height()));
    m_imageNames.insert(frame, name);
}

void TreeMultiCommon::compareMode(bool on)
{
    if (on == m_compare)
        return;
    m_compare = on;
    for (CEditor* page : {m_effect.data(), m_masterFXEQ.data(), m_controllerAssign.data()})
        if (page != nullptr)
            page->setTranslucent(on);
}

void TreeMultiCommon::updateEditFlag()
{
}

TreeADpNET::TreeADpNET(QWidget* parent, MainEditorIEditorExtensions* window)
    : CBgFrame(parent, nullptr)
    , m_window(window)
    , m_pageFilter(new QObject(this))
{
    createADpNetEffect();
}

TreeADpNET::~TreeADpNET()
{
    delete m_pageFilter;
    delete m_effect.data();
}

void TreeADpNET::attachMemAPI(IMemAPI* memory)
{
    m_memory = memory;
    if (m_effect != nullptr)
        m_effect->attachMemAPI(memory);
}

CEditor* TreeADpNET::createADpNetEffect()
{
    if (m_effect != nullptr)
        return m_effect.data();
    if (!mayCreate(m_window, PageKind::ADpNetEffect, true))
        return nullptr;
    m_effect = makePage(PageKind::ADpNetEffect, m_window);
    if (m_effect == nullptr)
        return nullptr;
    registerPage(m_effect.data());
    passEffectSelection(m_effect.data(), m_keptEffectSelection);
    return m_effect.data();
}

void TreeADpNET::registerPage(QWidget* made)
{
    prepare(made, m_pageFilter, m_memory, false, m_inputPart);
    updateEditFlag();
    if (m_compare)
        if (auto* page = qobject_cast<CEditor*>(made))
            page->setTranslucent(true);
}

void TreeADpNET::compareMode(bool on)
{
    if (on == m_compare)
        return;
    m_compare = on;
    if (m_effect != nullptr)
        m_effect->setTranslucent(on);
}

void TreeADpNET::updateEditFlag()
{
}
