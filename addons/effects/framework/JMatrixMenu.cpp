/*
 * Holds a popup menu's items, selection and placement, and works out the point where the menu
 * would open. Access to a single item by index goes through one range test, so a bad index is
 * refused or ignored, or turned into an append on insertion. The selection is a position, not a
 * reference to an item, with -1 for none. The position of the popup is the only result that
 * depends on the owning control's geometry.
 */
#include "addons/effects/framework/JMatrixMenu.h"

#include "addons/effects/framework/JControl.h"
#include "addons/effects/framework/JTextOut.h"

#include <algorithm>
#include <cstring>

namespace {
// Cuts the text at 255 characters so that the terminator fits: of 300 characters, the first 255
// fill indexes 0 to 254 and the zero goes to 255. An empty text skips the copy and stores just the
// terminator.
void storeText(char (&target)[256], const char* text)
{
    const std::size_t n = JText::boundedLength(text, 255);
    if (n > 0) {
        std::memcpy(target, text, n);
    }
    target[n] = '\0';
}
} // namespace

JMatrixMenuImp::JMatrixMenuImp() = default;

JMatrixMenuImp::~JMatrixMenuImp() = default;

void JMatrixMenuImp::setOwner(JControl* owner)
{
    m_owner = owner;
}

bool JMatrixMenuImp::insertItem(std::int32_t index, const char* text)
{
    Item item{};
    storeText(item.text, text);
    item.checked = 0;
    item.enabled = 1;
    // With three items, index 1 inserts before the second item, while 3 or -1 appends. Appending
    // relies on this, since it passes the count, which is one past the last valid index.
    if (valid(index)) {
        m_items.insert(m_items.begin() + index, item);
    } else {
        m_items.push_back(item);
    }
    return true;
}

bool JMatrixMenuImp::appendItem(const char* text)
{
    return insertItem(itemCount(), text);
}

bool JMatrixMenuImp::removeItem(std::int32_t index)
{
    if (!valid(index)) {
        return false;
    }
    m_items.erase(m_items.begin() + index);
    // The selected number is dropped only when it no longer fits. With three items and 2 selected,
    // any removal leaves two items and the selection becomes -1; with 0 selected it stays 0 and
    // names whatever item is now first.
    if (!valid(m_selected)) {
        m_selected = -1;
    }
    return true;
}

bool JMatrixMenuImp::removeAllItems()
{
    m_items.clear();
    m_selected = -1;
    return true;
}

void JMatrixMenuImp::reserveItems(std::int32_t count)
{
    if (count > 0) {
        // The cap limits the memory set aside in one request, not the number of items: the list
        // still grows past 4096 when more are inserted.
        m_items.reserve(static_cast<std::size_t>(std::min(count, 4096)));
    }
}

std::int32_t JMatrixMenuImp::itemCount() const
{
    return static_cast<std::int32_t>(m_items.size());
}

void JMatrixMenuImp::select(std::int32_t index)
{
    m_selected = valid(index) ? index : -1;
}

std::int32_t JMatrixMenuImp::getSelected() const
{
    return m_selected;
}

void JMatrixMenuImp::unusedMenuCall10()
{
}

void JMatrixMenuImp::unusedMenuCall11()
{
}

void JMatrixMenuImp::setPlacement(std::int32_t placement)
{
    m_placement = placement;
}

std::int32_t JMatrixMenuImp::getPlacement() const
{
    return m_placement;
}

bool JMatrixMenuImp::setSelectedText(const char* text)
{
    // With nothing selected the index is -1, which fails the range test, so the call returns false
    // and changes no item.
    return setItemText(m_selected, text);
}

bool JMatrixMenuImp::getSelectedText(char* destination, std::int32_t length) const
{
    return getItemText(m_selected, destination, length);
}

bool JMatrixMenuImp::setItemText(std::int32_t index, const char* text)
{
    if (!valid(index)) {
        return false;
    }
    storeText(m_items[static_cast<std::size_t>(index)].text, text);
    return true;
}

bool JMatrixMenuImp::getItemText(std::int32_t index, char* destination, std::int32_t length) const
{
    if (!valid(index)) {
        return false;
    }
    JText::copyOut(m_items[static_cast<std::size_t>(index)].text, destination, length);
    return true;
}

void JMatrixMenuImp::setItemChecked(std::int32_t index, bool checked)
{
    if (valid(index)) {
        m_items[static_cast<std::size_t>(index)].checked = checked ? 1 : 0;
    }
}

void JMatrixMenuImp::setAllChecked(bool checked)
{
    for (Item& item : m_items) {
        item.checked = checked ? 1 : 0;
    }
}

void JMatrixMenuImp::checkOnly(std::int32_t index)
{
    // An index outside the items matches no position, so passing -1 clears all check marks.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        m_items[i].checked = static_cast<std::int32_t>(i) == index ? 1 : 0;
    }
}

bool JMatrixMenuImp::isItemChecked(std::int32_t index) const
{
    return valid(index) && m_items[static_cast<std::size_t>(index)].checked != 0;
}

void JMatrixMenuImp::setItemEnabled(std::int32_t index, bool enabled)
{
    if (valid(index)) {
        m_items[static_cast<std::size_t>(index)].enabled = enabled ? 1 : 0;
    }
}

void JMatrixMenuImp::setAllEnabled(bool enabled)
{
    for (Item& item : m_items) {
        item.enabled = enabled ? 1 : 0;
    }
}

bool JMatrixMenuImp::isItemEnabled(std::int32_t index) const
{
    return valid(index) && m_items[static_cast<std::size_t>(index)].enabled != 0;
}

JPoint& JMatrixMenuImp::popupPosition(const JPoint& point, JPoint& out) const
{
    // Without an owner there is no rectangle to place the menu against, so the caller's point is
    // used unchanged.
    if (m_owner == nullptr) {
        out = point;
        return out;
    }
    const JRect r = m_owner->getMouseRect();
    const JPoint o = m_owner->getParentOffset();
    JPoint corner;
    switch (m_placement) {
    case 1:
        corner = {r.left, r.top};
        break;
    case 2:
        corner = {r.left, r.bottom};
        break;
    case 3:
        corner = {r.right, r.top};
        break;
    case 4:
        corner = {r.right, r.bottom};
        break;
    case 5:
        corner = {(r.left + r.right) / 2, r.top};
        break;
    case 6:
        corner = {(r.left + r.right) / 2, r.bottom};
        break;
    default:
        out = point;
        return out;
    }
    // The corner is relative to the parent, so the offset is added last. With left 10, right 30,
    // bottom 40 and offset (100, 50), placement 6 gives (20, 40) and then (120, 90).
    out = {o.x + corner.x, o.y + corner.y};
    return out;
}

JN4VMatrixMenuImp::JN4VMatrixMenuImp() = default;

JN4VMatrixMenuImp::~JN4VMatrixMenuImp() = default;

std::int32_t JN4VMatrixMenuImp::show()
{
    // Zero reports that no item was chosen; the selection in the model stays as it was.
    return 0;
}

std::int32_t JN4VMatrixMenuImp::showAt(const JPoint&)
{
    return 0;
}
