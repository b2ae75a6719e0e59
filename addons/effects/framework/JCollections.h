#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

// Growable arrays of borrowed pointers in insertion order. A collection's
// destructor forgets its elements; only remove and removeAll with the
// delete flag delete them.
template <typename T> class JTemplateObjectCollection {
public:
    JTemplateObjectCollection() = default;
    virtual ~JTemplateObjectCollection() = default;
    JTemplateObjectCollection(const JTemplateObjectCollection&) = delete;
    JTemplateObjectCollection& operator=(const JTemplateObjectCollection&) = delete;

    // The element at a valid index (asserted); callers with an index from
    // outside use atOrNull.
    virtual T* item(std::int32_t index) const
    {
        assert(valid(index));
        return valid(index) ? m_items[static_cast<std::size_t>(index)] : nullptr;
    }
    virtual T* at(std::int32_t index) const { return item(index); }
    // False for null or an element already present.
    virtual bool add(T* element)
    {
        if (element == nullptr || contains(element)) {
            return false;
        }
        m_items.push_back(element);
        return true;
    }
    // False when absent or null; else erased and, with shouldDelete, deleted.
    virtual bool remove(T* element, bool shouldDelete)
    {
        if (element == nullptr) {
            return false;
        }
        auto it = std::find(m_items.begin(), m_items.end(), element);
        if (it == m_items.end()) {
            return false;
        }
        m_items.erase(it);
        if (shouldDelete) {
            delete element;
        }
        return true;
    }
    // Removes from the last element to the first.
    virtual void removeAll(bool shouldDelete)
    {
        while (!m_items.empty()) {
            T* last = m_items.back();
            if (!remove(last, shouldDelete) && !m_items.empty() && m_items.back() == last) {
                m_items.pop_back();
            }
        }
    }
    virtual bool contains(const T* element) const
    {
        return element != nullptr && std::find(m_items.begin(), m_items.end(), element) != m_items.end();
    }
    virtual std::int32_t count() const { return static_cast<std::int32_t>(m_items.size()); }
    virtual std::int32_t indexOf(const T* element) const
    {
        auto it = std::find(m_items.begin(), m_items.end(), element);
        return it == m_items.end() ? -1 : static_cast<std::int32_t>(it - m_items.begin());
    }
    virtual T* atOrNull(std::int32_t index) const
    {
        return valid(index) ? m_items[static_cast<std::size_t>(index)] : nullptr;
    }

protected:
    bool valid(std::int32_t index) const { return index >= 0 && static_cast<std::size_t>(index) < m_items.size(); }
    std::vector<T*> m_items;
};

// Panes and controls, found by tag.
template <typename T> class JTemplatePaneCollection : public JTemplateObjectCollection<T> {
public:
    // The first element at or after start whose tag matches; null also for a
    // start outside the collection.
    virtual T* findByTag(std::int32_t tag, std::int32_t start) const
    {
        if (!this->valid(start)) {
            return nullptr;
        }
        for (std::size_t i = static_cast<std::size_t>(start); i < this->m_items.size(); ++i) {
            T* element = this->m_items[i];
            if (element != nullptr && element->getTag() == tag) {
                return element;
            }
        }
        return nullptr;
    }
};

// Bitmaps, found by image number.
template <typename T> class JTemplateBitmapCollection : public JTemplateObjectCollection<T> {
public:
    virtual T* findById(std::int32_t id) const
    {
        for (T* element : this->m_items) {
            if (element != nullptr && element->getId() == id) {
                return element;
            }
        }
        return nullptr;
    }
};
