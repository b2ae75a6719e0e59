#pragma once

// The host menus built from the add-ons' extension descriptors.

#include <QKeySequence>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <vector>

class QMenuBar;
class QWidget;

namespace GenericEditor {

// What the host keeps of one descriptor (the descriptor itself goes back to
// its add-on as soon as it has been read).
struct Extension {
    int addOn = 0;        // index of the add-on in load order
    std::uint32_t id = 0; // extension number, from 1
    QUuid addOnId;
    QString caption;
    QKeySequence shortcut;
    bool hasMenuPath = false;
    QString menuTitle; // before "[/]"
    QString menuItem;  // after it
    std::int16_t group = 2200;
    std::int16_t order = 2200;
    std::uint16_t flags = 0x0001;
    std::int32_t hostValueA = 100;
    std::int32_t hostValueB = 100;
    std::uint8_t hostFlag = 1;
};

// Splits "title[/]item"; false when the separator is missing or either
// side is empty.
bool splitMenuPath(const QString& path, QString& title, QString& item);

// Fills the menu bar: one menu per group in ascending group order, titled
// by its first entry; entries by (group, order, load order), a separator
// before each entry flagged so (never at the top of a menu), and in the
// Edit group three disabled "Store Global", "Store Mixing" and "Store Voice"
// entries (orders 700, 800 and 900, the first after a separator) that keep
// the positions the add-ons address. An extension with a shortcut but no
// menu path gets an action on shortcutOwner. Triggering calls run with
// (extension index).
void buildHostMenus(QMenuBar* bar, QWidget* shortcutOwner, const std::vector<Extension>& extensions,
                    const std::function<void(std::size_t)>& run);

} // namespace GenericEditor
