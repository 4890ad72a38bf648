// SPDX-License-Identifier: MIT
#pragma once

#include "cards/card.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace sabilot {

// A short list of cards or slot numbers held in place: plays, hands copied out, candidates.
// The engine builds thousands of these per deal, so they never touch the heap.
class CardList {
public:
    // Storage for all 13 entries is part of the object, whatever the current size.
    static constexpr std::size_t Capacity = 13;

    constexpr CardList() = default;
    constexpr CardList(std::initializer_list<CardIndex> values) {
        assert(values.size() <= Capacity);
        for (CardIndex v : values)
            push_back(v);
    }
    // Copies the values, so the list does not depend on the source span afterwards.
    explicit CardList(std::span<const CardIndex> values) {
        assert(values.size() <= Capacity);
        for (CardIndex v : values)
            push_back(v);
    }

    constexpr std::size_t size() const { return m_size; }
    constexpr bool empty() const { return m_size == 0; }
    // Resets the count alone; old values stay in the array behind it.
    constexpr void clear() { m_size = 0; }
    // The limit is checked by assert, which disappears when NDEBUG is defined, so callers must
    // make sure there is room.
    constexpr void push_back(CardIndex v) {
        assert(m_size < Capacity);
        m_items[m_size++] = v;
    }
    constexpr void pop_back() {
        assert(m_size > 0);
        --m_size;
    }
    // The index is checked against neither the size nor the capacity.
    constexpr CardIndex& operator[](std::size_t i) { return m_items[i]; }
    constexpr CardIndex operator[](std::size_t i) const { return m_items[i]; }
    constexpr CardIndex* begin() { return m_items.data(); }
    constexpr CardIndex* end() { return m_items.data() + m_size; }
    constexpr const CardIndex* begin() const { return m_items.data(); }
    constexpr const CardIndex* end() const { return m_items.data() + m_size; }
    constexpr CardIndex* data() { return m_items.data(); }
    constexpr const CardIndex* data() const { return m_items.data(); }
    // The view points into this object and keeps the length it had at the call: it must not
    // outlive the list, and a later push_back does not extend it.
    std::span<CardIndex> span() { return {m_items.data(), m_size}; }
    std::span<const CardIndex> span() const { return {m_items.data(), m_size}; }
    bool contains(CardIndex v) const { return std::find(begin(), end(), v) != end(); }

    // Compares the used entries in order, so {3, 5} differs from {5, 3} and leftovers behind the
    // size don't matter.
    friend bool operator==(const CardList& a, const CardList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::array<CardIndex, Capacity> m_items{};
    std::uint8_t m_size = 0;
};

} // namespace sabilot
