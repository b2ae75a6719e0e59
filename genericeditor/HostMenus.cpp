/*
 * Turns the add-ons' extension records into menu actions. splitMenuPath cuts a combined path into
 * title and entry text; buildHostMenus works from records that already hold the two parts. It
 * copies them into a flat list, sorts that, and creates a menu when the first entry of its group
 * comes up, so the sort alone fixes the order of menus and entries. Nothing is kept between calls:
 * a connected action holds its own copy of the run callback and an index into the extensions
 * vector.
 */
#include "genericeditor/HostMenus.h"

#include "genericeditor/GenericEditorPluginInterface.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <map>

namespace GenericEditor {

namespace {

const QString kPathSeparator = QStringLiteral("[/]");

// One future menu line. Group, order and loadOrder form its sort key, and placeholders share the
// list with real extensions.
struct Entry {
    std::int16_t group;
    std::int16_t order;
    int loadOrder;
    bool separatorBefore;
    QString title;
    QString text;
    // An index into the extensions, or -1 for a placeholder.
    std::ptrdiff_t extension;
};

} // namespace

bool splitMenuPath(const QString& path, QString& title, QString& item)
{
    const qsizetype at = path.indexOf(kPathSeparator);
    // Covers both a missing separator (-1) and an empty title (0). For "&File[/]&New" the index is
    // 5, so the title is "&File" and the item starts at 8. Later separators stay in the item.
    if (at <= 0)
        return false;
    title = path.left(at);
    item = path.mid(at + kPathSeparator.size());
    return !item.isEmpty();
}

void buildHostMenus(QMenuBar* bar, QWidget* shortcutOwner, const std::vector<Extension>& extensions,
                    const std::function<void(std::size_t)>& run)
{
    std::vector<Entry> entries;
    bool hasEdit = false;
    for (std::size_t k = 0; k < extensions.size(); ++k) {
        const Extension& extension = extensions[k];
        if (!extension.hasMenuPath) {
            if (!extension.shortcut.isEmpty() && shortcutOwner != nullptr) {
                auto* action = new QAction(extension.caption, shortcutOwner);
                action->setShortcut(extension.shortcut);
                action->setData(QVariantList{extension.addOnId, static_cast<int>(extension.id)});
                // The lambda copies run, so the caller's function object need not outlive this
                // call; the index must still mean the same extension when the key is pressed.
                QObject::connect(action, &QAction::triggered, shortcutOwner, [run, k] { run(k); });
                shortcutOwner->addAction(action);
            }
            continue;
        }
        hasEdit = hasEdit || extension.group == MenuGroups::kEdit;
        entries.push_back({extension.group, extension.order, static_cast<int>(k),
                           (extension.flags & ExtensionFlags::kSeparatorBefore) != 0, extension.menuTitle,
                           extension.menuItem, static_cast<std::ptrdiff_t>(k)});
    }
    if (hasEdit) {
        // No add-on offers the Store commands, yet the main window enables
        // Edit entries by position; these keep positions 9 to 11 (and the
        // separator before them) where it expects them.
        entries.push_back({MenuGroups::kEdit, 700, -1, true, QString(), QStringLiteral("Store Global"), -1});
        entries.push_back({MenuGroups::kEdit, 800, -1, false, QString(), QStringLiteral("Store Mixing"), -1});
        entries.push_back({MenuGroups::kEdit, 900, -1, false, QString(), QStringLiteral("Store Voice"), -1});
    }
    // Placeholders have load order -1, so at equal group and order they come before an extension.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.order != b.order)
            return a.order < b.order;
        return a.loadOrder < b.loadOrder;
    });

    std::map<std::int16_t, QMenu*> menus;
    for (const Entry& entry : entries) {
        // A group not seen yet yields null, and the reference lets the new menu be stored in that
        // slot.
        QMenu*& menu = menus[entry.group];
        if (menu == nullptr) {
            QString title = entry.title;
            if (title.isEmpty()) {
                // A placeholder first in its group: the group's first entry
                // with a title names the menu.
                for (const Entry& other : entries)
                    if (other.group == entry.group && !other.title.isEmpty()) {
                        title = other.title;
                        break;
                    }
            }
            menu = bar->addMenu(title);
        }
        if (entry.separatorBefore && !menu->actions().isEmpty())
            menu->addSeparator();
        QAction* action = menu->addAction(entry.text);
        // Placeholders stop here without data or connection, so the index below is never negative.
        if (entry.extension < 0) {
            action->setEnabled(false);
            continue;
        }
        const auto index = static_cast<std::size_t>(entry.extension);
        const Extension& extension = extensions[index];
        if (!extension.shortcut.isEmpty())
            action->setShortcut(extension.shortcut);
        action->setData(QVariantList{extension.addOnId, static_cast<int>(extension.id)});
        // With bar as the context, the connection ends when the bar is destroyed.
        QObject::connect(action, &QAction::triggered, bar, [run, index] { run(index); });
    }
}

} // namespace GenericEditor
