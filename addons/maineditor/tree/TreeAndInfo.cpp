/*
 * Holds the three navigation trees at one position and passes calls on to them. setMultiCommon,
 * setPart and setADpNET go through activate when their tree is not the active one; it switches the
 * trees and then updates the window's copy area and menus. m_activeTree decides whether copy and
 * paste reach the part tree, and it is saved in one block with the states of the trees.
 */
#include "addons/maineditor/tree/TreeAndInfo.h"

#include "addons/maineditor/CEventFilter.h"
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/tree/TreeMultiCommon.h"
#include "addons/maineditor/tree/TreePart.h"
#include "platform/memapi/IMemAPI.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/memapi/PrefsQuery.h"

#include <QSettings>
#include <QtEndian>

#include <cstdint>

namespace {

// Where each tree's part of the 52 bytes starts.
constexpr int kMultiCommonOffset = 4;
// The offsets fix the room for each tree: 16 bytes before this one, 28 for the part tree, and the
// last 4 of the 52 for the input-part tree. A state that outgrows its room would overwrite the
// next.
constexpr int kPartOffset = 20;
constexpr int kInputPartOffset = 48;

} // namespace

TreeAndInfo::TreeAndInfo(QWidget* parent, MainEditorIEditorExtensions* window)
    : CBgFrame(parent, nullptr)
    , m_window(window)
{
    setupUi(this);
    m_multiCommon = new TreeMultiCommon(this, m_window);
    m_multiCommon->move(kTreeX, kTreeY);
    m_part = new TreePart(this, m_window);
    m_part->move(kTreeX, kTreeY);
    m_inputPart = new TreeADpNET(this, m_window);
    m_inputPart->move(kTreeX, kTreeY);
    // Connected before any memory is attached, as attachMemAPI relies on the button's signal to
    // show or hide the panel.
    connect(infoButton, SIGNAL(toggled(bool)), this, SLOT(infoVisible(bool)));
    m_filter = new CTreeOtherEventFilter(m_window, this);
    if (m_window != nullptr)
        installEventFilter(m_filter);
}

TreeAndInfo::~TreeAndInfo()
{
    // Deleted while the trees still exist; as children they go later, in the base class
    // destructor.
    delete m_filter;
}

void TreeAndInfo::attachMemAPI(IMemAPI* memory)
{
    // Stored first, because setChecked below can run infoVisible, which reads it. The signal comes
    // only if the button's state changes.
    m_memory = memory;
    m_multiCommon->attachMemAPI(memory);
    m_part->attachMemAPI(memory);
    m_inputPart->attachMemAPI(memory);
    IPrefsQuery* prefs = memory != nullptr ? memory->MAPI_prefs() : nullptr;
    if (prefs != nullptr)
        infoButton->setChecked(prefs->value(kInfoVisiblePreference).toInt() != 0);
}

void TreeAndInfo::infoVisible(bool on)
{
    info->setVisible(on);
    IPrefsQuery* prefs = m_memory != nullptr ? m_memory->MAPI_prefs() : nullptr;
    if (prefs == nullptr)
        return;
    // When attachMemAPI sets the button from the preference, the same value comes back here and
    // nothing is written. Any stored value other than 0 counts as on, so a 2 is not rewritten as
    // 1.
    if ((prefs->value(kInfoVisiblePreference).toInt() != 0) == on)
        return;
    prefs->setValue(kInfoVisiblePreference, on ? 1 : 0);
    QSettings settings(QSettings::UserScope, QString::fromLatin1(TPrefsQuery::kOrganisation),
                       QString::fromLatin1(TPrefsQuery::kApplication));
    prefs->save(settings);
}

void TreeAndInfo::refresh()
{
    m_multiCommon->refresh();
    m_part->refresh();
    m_inputPart->refresh();
}

void TreeAndInfo::enableTreeUpdates()
{
    // All three, since a tree that is not active may have had its updates turned off too.
    m_multiCommon->setUpdatesEnabled(true);
    m_part->setUpdatesEnabled(true);
    m_inputPart->setUpdatesEnabled(true);
}

bool TreeAndInfo::saveState(char* block, int size)
{
    if (block == nullptr || size < kStateBytes)
        return false;
    qToLittleEndian<std::int32_t>(m_activeTree, block);
    m_multiCommon->saveState(block + kMultiCommonOffset, TreeMultiCommon::kStateBytes);
    m_part->saveState(block + kPartOffset, TreePart::kStateBytes);
    m_inputPart->saveState(block + kInputPartOffset, TreeADpNET::kStateBytes);
    return true;
}

bool TreeAndInfo::restoreState(const char* block, int size)
{
    if (block == nullptr || size < kStateBytes)
        return false;
    // The trees get their states back before one of them is selected. selectTrees is used and not
    // activate, so the window's copy area and menus stay as they are.
    m_multiCommon->restoreState(block + kMultiCommonOffset, TreeMultiCommon::kStateBytes);
    m_part->restoreState(block + kPartOffset, TreePart::kStateBytes);
    m_inputPart->restoreState(block + kInputPartOffset, TreeADpNET::kStateBytes);
    m_activeTree = qFromLittleEndian<std::int32_t>(block);
    selectTrees(m_activeTree);
    return true;
}

bool TreeAndInfo::canCopy() const
{
    // Only the part tree has pages to copy; with another tree active the answer is no, whatever
    // the part tree would say.
    return m_activeTree == PartTree && m_part->canCopy();
}

bool TreeAndInfo::canPaste() const
{
    return m_activeTree == PartTree && m_part->canPaste();
}

void TreeAndInfo::copy()
{
    if (m_activeTree == PartTree)
        m_part->copyPage();
}

void TreeAndInfo::paste()
{
    if (m_activeTree == PartTree)
        m_part->pastePage();
}

// Tells each tree whether it is the chosen one, without touching m_activeTree or the window. For
// an unknown number no tree is told anything, so an earlier selection stays.
void TreeAndInfo::selectTrees(int tree)
{
    switch (tree) {
    case MultiCommonTree:
        m_multiCommon->selected(true);
        m_part->selected(false);
        m_inputPart->selected(false);
        break;
    case PartTree:
        m_part->selected(true);
        m_multiCommon->selected(false);
        m_inputPart->selected(false);
        break;
    case InputPartTree:
        m_inputPart->selected(true);
        m_multiCommon->selected(false);
        m_part->selected(false);
        break;
    default: // a stored value outside the trees selects none
        break;
    }
}

void TreeAndInfo::activate(int tree)
{
    selectTrees(tree);
    // Set before the window updates its menus, so that canCopy and canPaste already answer for the
    // new tree.
    m_activeTree = tree;
    if (m_window == nullptr)
        return;
    m_window->setCopyArea(MainEditorIEditorExtensions::TreeArea);
    m_window->updateMenuEnable();
}

void TreeAndInfo::setMultiCommon()
{
    if (m_activeTree != MultiCommonTree)
        activate(MultiCommonTree);
}

void TreeAndInfo::setPart(int part)
{
    // Passed on even when the tree is already active, since the part alone may change, and before
    // activation, so the tree is selected with the right part.
    m_part->setPart(part);
    if (m_activeTree != PartTree)
        activate(PartTree);
}

bool TreeAndInfo::showsPart(int part) const
{
    // The part tree remembers its part while another tree is active, so the part number alone
    // would not do.
    return m_activeTree == PartTree && m_part->part() == part;
}

void TreeAndInfo::setADpNET(int part)
{
    m_inputPart->setPart(part);
    if (m_activeTree != InputPartTree)
        activate(InputPartTree);
}

void TreeAndInfo::compareMode(bool on)
{
    // The trees that are not active are told as well, so they are up to date when chosen later.
    m_multiCommon->compareMode(on);
    m_part->compareMode(on);
    m_inputPart->compareMode(on);
}

void TreeAndInfo::voiceMode(bool on)
{
    m_multiCommon->voiceMode(on);
    m_part->voiceMode(on);
    m_inputPart->voiceMode(on);
}

void TreeAndInfo::arpeggioLibraryOpen(bool on)
{
    m_part->arpeggioLibraryOpen(on);
}

void TreeAndInfo::waveLibraryOpen(bool on, int element)
{
    m_part->waveLibraryOpen(on, element);
}

void TreeAndInfo::waveLibraryOpen(bool on)
{
    // Passes -1 where the caller has no element to name.
    m_part->waveLibraryOpen(on, -1);
}
