#pragma once
// The head-up row of the energy stock: a cell for each cell in stock, an empty slot for each one
// missing up to the maximum, a dimmed locked slot for each place up to 20.

#include <memory>
#include <string>
#include <vector>

#include "core/window.h"
#include "interface/energy_cell.h"

class Energy_Panel : public Window {
public:
    Energy_Panel(float x, float y, float appear_delay, float close_delay, std::string tag, Engine* engine,
                 Game* game);
    ~Energy_Panel() override;

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    void ReservedHook(int value) override;
    // Every cell disappears; the panel goes in the next closing update.
    void Close(Game* game) override;

    // A fresh row for the current maximum, fading in from the left; the generator calls it after
    // changing the maximum.
    void RebuildCells(float spacing, Engine* engine, Game* game);
    void DropLastCell(Engine* engine, Game* game);
    void AppendCell(Engine* engine, Game* game);

    static constexpr float k_Spacing = 18.0f;
    static constexpr int k_Slot_Count = 20;

    float x = 0, y = 0;
    std::vector<std::unique_ptr<Energy_Cell>> cells;  // left to right
    Sprite* empty_sprite = nullptr;                   // not owned
    Sprite* locked_sprite = nullptr;                  // not owned

private:
    // Updates every cell, destroying those that answer false.
    void UpdateCells(float dt);
};
