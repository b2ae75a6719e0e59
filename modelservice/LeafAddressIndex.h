#pragma once

// The addresses that show each model value (leaf, index), for the memory's
// notifications. The names are registered in one go while the memory
// initialises, some hundred thousand addresses, nearly all one to a value:
// they are appended to one array and sorted once, when the index is first
// asked, instead of one hash node and array each. What is added after that
// waits in a short tail, searched as it stands, until it is merged.
// Addresses of one value come back in the order they were added. Not
// thread-safe: the memory asks under its mutex.

#include "platform/memapi/IMemAPI.h"

#include <QList>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

class LeafAddressIndex {
public:
    using Address = IMemAPI::TSingleBaseAddress;

    void reserve(std::size_t addresses) { m_entries.reserve(addresses); }

    void add(void* leaf, int index, Address address) { m_entries.push_back(Entry{leaf, index, address}); }

    // f(address) for each address of (leaf, index), in the order added.
    template <class F> void forEach(void* leaf, int index, F&& f) const
    {
        settle();
        const Entry key{leaf, index, {}};
        const auto sortedEnd = m_entries.begin() + static_cast<std::ptrdiff_t>(m_sorted);
        for (auto it = std::lower_bound(m_entries.begin(), sortedEnd, key, before);
             it != sortedEnd && !before(key, *it); ++it)
            f(it->address);
        for (auto it = sortedEnd; it != m_entries.end(); ++it)
            if (it->leaf == leaf && it->index == index)
                f(it->address);
    }

    // The first address of (leaf, index), or {-1, -1, -1}.
    Address first(void* leaf, int index) const
    {
        Address found{-1, -1, -1};
        bool any = false;
        forEach(leaf, index, [&](const Address& a) {
            if (!any)
                found = a;
            any = true;
        });
        return found;
    }

    // The value indexes registered for leaf, ascending, each once.
    QList<int> indexesOf(void* leaf) const
    {
        settle();
        QList<int> indexes;
        const auto sortedEnd = m_entries.begin() + static_cast<std::ptrdiff_t>(m_sorted);
        auto it = std::lower_bound(m_entries.begin(), sortedEnd, leaf,
                                   [](const Entry& e, void* l) { return std::less<void*>()(e.leaf, l); });
        for (; it != sortedEnd && it->leaf == leaf; ++it)
            if (indexes.isEmpty() || indexes.last() != it->index)
                indexes.append(it->index);
        for (it = sortedEnd; it != m_entries.end(); ++it)
            if (it->leaf == leaf)
                indexes.append(it->index);
        std::sort(indexes.begin(), indexes.end());
        indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
        return indexes;
    }

private:
    struct Entry {
        void* leaf;
        int index;
        Address address;
    };
    static constexpr std::size_t kTail = 64;

    static bool before(const Entry& a, const Entry& b)
    {
        if (a.leaf != b.leaf)
            return std::less<void*>()(a.leaf, b.leaf);
        return a.index < b.index;
    }

    // Sorts what was added since the last merge once the tail is long: the
    // tail alone (stable: equal keys keep their order), then merged behind
    // the sorted part, which keeps each key's earlier addresses first.
    void settle() const
    {
        if (m_entries.size() - m_sorted <= kTail && m_sorted != 0)
            return;
        const auto sortedEnd = m_entries.begin() + static_cast<std::ptrdiff_t>(m_sorted);
        std::stable_sort(sortedEnd, m_entries.end(), before);
        std::inplace_merge(m_entries.begin(), sortedEnd, m_entries.end(), before);
        m_sorted = m_entries.size();
    }

    mutable std::vector<Entry> m_entries;
    mutable std::size_t m_sorted = 0; // m_entries[0, m_sorted) is sorted
};
