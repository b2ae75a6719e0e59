#pragma once

#include "addons/effects/framework/JGeometry.h"

#include <cstdint>
#include <vector>

class JControl;

// The model of a control's popup menu: items with text, check mark and
// enabled mark, a selected item and a placement relative to the control.
class JMatrixMenuImp {
public:
    // 255 characters and a terminator, the check mark and the enabled mark.
    struct Item {
        char text[256];
        std::uint8_t checked;
        std::uint8_t enabled;
    };
    static_assert(sizeof(Item) == 258);

    JMatrixMenuImp();
    virtual ~JMatrixMenuImp();
    JMatrixMenuImp(const JMatrixMenuImp&) = delete;
    JMatrixMenuImp& operator=(const JMatrixMenuImp&) = delete;

    virtual void setOwner(JControl* owner);
    // Before index when 0 <= index < count, else appended; always true.
    virtual bool insertItem(std::int32_t index, const char* text);
    virtual bool appendItem(const char* text);
    virtual bool removeItem(std::int32_t index);
    virtual bool removeAllItems();
    virtual void reserveItems(std::int32_t count);
    virtual std::int32_t itemCount() const;
    // An index outside the items selects -1.
    virtual void select(std::int32_t index);
    virtual std::int32_t getSelected() const;
    virtual void unusedMenuCall10();
    virtual void unusedMenuCall11();
    virtual void setPlacement(std::int32_t placement);
    virtual std::int32_t getPlacement() const;
    virtual bool setSelectedText(const char* text);
    virtual bool getSelectedText(char* destination, std::int32_t length) const;
    virtual bool setItemText(std::int32_t index, const char* text);
    // At most length characters, terminated at destination[length].
    virtual bool getItemText(std::int32_t index, char* destination, std::int32_t length) const;
    virtual void setItemChecked(std::int32_t index, bool checked);
    virtual void setAllChecked(bool checked);
    virtual void checkOnly(std::int32_t index);
    virtual bool isItemChecked(std::int32_t index) const;
    virtual void setItemEnabled(std::int32_t index, bool enabled);
    virtual void setAllEnabled(bool enabled);
    virtual bool isItemEnabled(std::int32_t index) const;
    // Whether an item was chosen.
    virtual std::int32_t show() = 0;
    virtual std::int32_t showAt(const JPoint& point) = 0;
    // Where the menu opens: the owner's mouse rectangle corner chosen by the
    // placement, in window coordinates; the given point for other placements.
    virtual JPoint& popupPosition(const JPoint& point, JPoint& out) const;

    JControl* owner() const { return m_owner; }

private:
    bool valid(std::int32_t index) const { return index >= 0 && static_cast<std::size_t>(index) < m_items.size(); }

    JControl* m_owner = nullptr;
    std::int32_t m_selected = -1;
    std::int32_t m_placement = 4;
    std::vector<Item> m_items;
};

// The Qt variant keeps the model but shows no menu: none of the effect
// editors' controls opens one.
class JN4VMatrixMenuImp : public JMatrixMenuImp {
public:
    JN4VMatrixMenuImp();
    ~JN4VMatrixMenuImp() override;
    std::int32_t show() override;
    std::int32_t showAt(const JPoint& point) override;
};
