// Name lookup of the command sets: an index sorted by name, searched in halves.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

// The names are all different, so a sorted lookup finds what a linear comparison would.
template <typename Entry, size_t N> std::array<const Entry*, N> SortByName(const Entry (&table)[N]) {
    std::array<const Entry*, N> index{};
    for (size_t i = 0; i < N; ++i) index[i] = &table[i];
    std::sort(index.begin(), index.end(),
              [](const Entry* a, const Entry* b) { return std::strcmp(a->name, b->name) < 0; });
    return index;
}

// The entry of an exact name, or nullptr.
template <typename Entry, size_t N>
const Entry* FindByName(const std::array<const Entry*, N>& sorted, const char* name) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), name,
                               [](const Entry* a, const char* key) { return std::strcmp(a->name, key) < 0; });
    return it != sorted.end() && std::strcmp((*it)->name, name) == 0 ? *it : nullptr;
}
