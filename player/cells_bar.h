#pragma once
// The row of energy cells under a player unit: one cell per whole hit point. Enemy shots drain the
// unit's last cell instead of its hit points; a drained cell goes and takes a hit point with it,
// and the row follows hit points changed elsewhere (repairs, upgrades) one cell a frame.

#include <memory>
#include <string>
#include <vector>

#include "core/object_ref.h"
#include "core/window.h"

class Energy_Cell;
class World_Object;

class Cells_Bar : public Window {
public:
    static constexpr float k_Spacing = 6.0f;

    // The owner's position, hit points and sprite must be set: the row is built at once.
    Cells_Bar(float appear_delay, float close_delay, const std::string& tag, Engine* engine, Game* game,
              World_Object* owner);
    ~Cells_Bar() override;

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    // Every cell starts to go; the owner is not read again after this.
    void Close(Game* game) override;

    // One cell per whole hit point of the owner, fading in one after the other.
    void RebuildCells(float spacing, Engine* engine, Game* game);

    size_t CellCount() const { return cells_.size(); }
    const Energy_Cell* Cell(size_t i) const { return cells_[i].cell.get(); }

private:
    struct Bar_Cell {
        std::unique_ptr<Energy_Cell> cell;
        // A cell drained by shots costs the hit point it stands for; one removed because the hit
        // point is already gone costs nothing more.
        bool costs_hit_point = true;
    };

    void AddCell(float spacing, Game* game);
    void RemoveLastCell();
    // Walks the row; each gone cell is deleted, and a drained one costs the owner a hit point.
    void UpdateCells(float dt, World_Object* owner);
    void SetLastCell(World_Object* owner);
    void LayOut(float start_x, float spacing);

    std::vector<Bar_Cell> cells_;
    Energy_Cell* last_cell_ = nullptr;
    Object_Ref<World_Object> owner_;
};
