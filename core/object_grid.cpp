#include "core/object_grid.h"

#include <algorithm>
#include <cmath>

namespace {

// The cell of a coordinate, clamped to the span; a margin of a pixel keeps boxes that only touch
// across a cell edge (or overlap by a rounding error) in a shared cell.
int CellIndex(float coordinate, int first, int count) {
    const float cell = std::floor(coordinate / Object_Grid::k_Cell_Size);
    const float clamped = std::clamp(cell, static_cast<float>(first), static_cast<float>(first + count - 1));
    return static_cast<int>(clamped) - first;
}

}  // namespace

Object_Grid::Object_Grid() : cells_(static_cast<size_t>(k_Columns * k_Rows)) {}

bool Object_Grid::CellsOf(const Rect& box, Cells* out) {
    // A box never set overlaps nothing, and neither does one with an edge that is not finite: the
    // overlap test compares sums that come out infinite or undefined.
    if (box.clean || !std::isfinite(box.x1) || !std::isfinite(box.x2) || !std::isfinite(box.y1) ||
        !std::isfinite(box.y2)) {
        return false;
    }
    // Edges the wrong way round still overlap what their true extent overlaps.
    const float left = std::min(box.x1, box.x2) - 1.0f, right = std::max(box.x1, box.x2) + 1.0f;
    const float top = std::min(box.y1, box.y2) - 1.0f, bottom = std::max(box.y1, box.y2) + 1.0f;
    out->column1 = CellIndex(left, k_First_Column, k_Columns);
    out->column2 = CellIndex(right, k_First_Column, k_Columns);
    out->row1 = CellIndex(top, k_First_Row, k_Rows);
    out->row2 = CellIndex(bottom, k_First_Row, k_Rows);
    return true;
}

void Object_Grid::Add(World_Object& object) {
    if (!object.IsMetByShots()) {
        return;
    }
    const uint32_t slot = object.Id().slot;
    if (slot >= by_slot_.size()) {
        by_slot_.resize(slot + 1, -1);
    }
    const auto index = static_cast<uint32_t>(entries_.size());
    Entry entry;
    entry.object = &object;
    entries_.push_back(entry);
    by_slot_[slot] = static_cast<int32_t>(index);
    fresh_.push_back(index);
}

void Object_Grid::Clear() {
    for (auto& cell : cells_) {
        cell.clear();
    }
    entries_.clear();
    by_slot_.clear();
    fresh_.clear();
}

void Object_Grid::Refile(const World_Object& object) {
    const uint32_t slot = object.Id().slot;
    if (slot >= by_slot_.size() || by_slot_[slot] < 0) {
        return;
    }
    const auto index = static_cast<uint32_t>(by_slot_[slot]);
    // The slot may have passed to an object that is not filed since its entry was made.
    if (index < entries_.size() && entries_[index].object.Is(&object)) {
        File(index, object.bounding_box);
    }
}

void Object_Grid::RefileAll() {
    for (auto& cell : cells_) {
        cell.clear();
    }
    std::fill(by_slot_.begin(), by_slot_.end(), -1);
    fresh_.clear();
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const World_Object* object = entries_[i].object.Get();
        if (object == nullptr) {
            continue;
        }
        entries_[kept] = entries_[i];
        entries_[kept].cells = Cells{};
        entries_[kept].fresh = false;
        by_slot_[object->Id().slot] = static_cast<int32_t>(kept);
        File(static_cast<uint32_t>(kept), object->bounding_box);
        ++kept;
    }
    entries_.resize(kept);
}

void Object_Grid::File(uint32_t index, const Rect& box) {
    Cells cells;
    CellsOf(box, &cells);
    Entry& entry = entries_[index];
    if (entry.fresh) {
        entry.fresh = false;
    } else if (cells == entry.cells) {
        return;
    }
    Unfile(index);
    entries_[index].cells = cells;
    for (int row = cells.row1; row <= cells.row2; ++row) {
        for (int column = cells.column1; column <= cells.column2; ++column) {
            Cell(column, row).push_back(index);
        }
    }
}

void Object_Grid::Unfile(uint32_t index) {
    const Cells& cells = entries_[index].cells;
    for (int row = cells.row1; row <= cells.row2; ++row) {
        for (int column = cells.column1; column <= cells.column2; ++column) {
            std::vector<uint32_t>& cell = Cell(column, row);
            const auto found = std::find(cell.begin(), cell.end(), index);
            if (found != cell.end()) {
                *found = cell.back();
                cell.pop_back();
            }
        }
    }
}

void Object_Grid::Near(const Rect& box, std::vector<uint32_t>* out) {
    out->clear();
    Cells cells;
    if (!CellsOf(box, &cells)) {
        return;
    }
    if (++stamp_ == 0) {
        // Once in four billion searches the stamps start again.
        for (Entry& entry : entries_) {
            entry.stamp = 0;
        }
        stamp_ = 1;
    }
    const auto take = [this, out](uint32_t index) {
        Entry& entry = entries_[index];
        if (entry.stamp != stamp_) {
            entry.stamp = stamp_;
            out->push_back(index);
        }
    };
    for (int row = cells.row1; row <= cells.row2; ++row) {
        for (int column = cells.column1; column <= cells.column2; ++column) {
            for (const uint32_t index : Cell(column, row)) {
                take(index);
            }
        }
    }
    for (const uint32_t index : fresh_) {
        if (entries_[index].fresh) {
            take(index);
        }
    }
    std::sort(out->begin(), out->end());
}
