/*
 * Raises the player's energy limits while a generator stands and draws its beam to the middle of
 * the screen. The constructor grants the bonus through ChangeEnergy, Die takes it back if the
 * level is still undecided, and the destructor returns the refill period if it is still held;
 * refill_bonus_held_ keeps that from happening twice. Hit points reach Update from outside, partly
 * through the cells bar, and reaching zero starts the death delay. Render also advances the spin
 * and the beam, and it stops drawing as soon as the generator is dying.
 */
#include "player/generator.h"

#include <algorithm>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "engine_toolkit/animation.h"
#include "engine_toolkit/sprite.h"
#include "interface/energy_panel.h"
#include "player/cells_bar.h"
#include "player/player_base.h"

namespace {

constexpr float k_Pi = 3.14159265f;
constexpr float k_Death_Delay = 5.0f;
constexpr float k_Mouse_Box_Scale = 0.8f;
constexpr float k_Spin_Rate = 0.1f;  // radians per second
constexpr int k_Extra_Cells = 5;
constexpr float k_Energy_Panel_Spacing = 18.0f;
constexpr float k_Beam_Width = 50.0f;
constexpr float k_Arm_Length = 100.0f;
constexpr float k_Arm_Angle = 1.57f;

}  // namespace

Generator::Generator(float at_x, float at_y, Game* game, Engine* engine)
    : World_Object(Object_Kind::Player_Unit, k_Tag_Generator, k_World_Layer_Back),
      beam_pulse(engine),
      game_(game) {
    x = at_x;
    y = at_y;
    hit_points = 10;
    max_hit_points = 10;
    upgrade_slots = 1;
    alpha = 0;
    appearing = true;
    death_delay = k_Death_Delay;
    LinkToBases(game);
    ChangeEnergy(+1, engine, game);
    if (game->level) {
        const Level_Sprites& look = game->level->level_sprites;
        sprites[0] = look.GetSprite("generator_sprite");
        glow_sprite_ = look.GetSprite("generator_mouseover_sprite");
        beam_sprites_[0] = beam_sprites_[1] = look.GetSprite("beam_red_sprite");
        energy_beam_ = look.energy_beam_animation;
    }
    // Fixed here for good, as only angle turns later. The quarter turn is taken off because
    // sprites at angle 0 point along +y.
    target_angle = AngleTo(x, y, static_cast<float>(game->screen_width / 2),
                           static_cast<float>(game->screen_height / 2)) -
                   k_Pi / 2.0f;
    if (energy_beam_ != nullptr) {
        energy_beam_->Play();
    }
    game->audio.Play(engine, game->sounds.generator, &channel);
    // Built last because the bar reads the position, hit points and sprite at once. The game owns
    // the bar; only a plain pointer is kept.
    cells_bar = static_cast<Cells_Bar*>(
        game->AddElement(std::make_unique<Cells_Bar>(0.0f, 0.0f, k_Tag_Game, engine, game, this)));
}

Generator::~Generator() {
    // Still set when Die skipped ChangeEnergy or never ran. Only the refill period is restored
    // here, and the maximum number of cells is left alone.
    if (refill_bonus_held_) {
        game_->stats.energy_refill_period += game_->stats.generator_refill_reduction;
    }
}

void Generator::LinkToBases(Game* game) {
    if (!game->level) {
        return;
    }
    for (const auto& object : game->level->world) {
        if (object->tag == k_Tag_Player_Base) {
            static_cast<Player_Base*>(object.get())->generator = this;
        }
    }
}

void Generator::RemoveUpgrade(const std::string& item_tag, Engine*, Game*) {
    RemoveInstalledUpgrade(&upgrades, item_tag);
}

// With direction +1, a period of 10 and a reduction of 2, the period becomes 8, and -1 brings it
// back to 10. The maximum moves by 5 cells, and the stock is set to the new maximum in both
// directions.
void Generator::ChangeEnergy(int direction, Engine* engine, Game* game) {
    Stats_Table& stats = game->stats;
    stats.energy_refill_period -= static_cast<float>(direction) * stats.generator_refill_reduction;
    refill_bonus_held_ = direction > 0;
    stats.max_energy_cells += direction * k_Extra_Cells;
    stats.energy_cells = stats.max_energy_cells;
    // The cast gives null when there is no panel, and the stats change all the same. The panel is
    // rebuilt only after they are final.
    if (auto* panel = dynamic_cast<Energy_Panel*>(game->FindElement(k_Tag_Energy_Panel))) {
        panel->RebuildCells(k_Energy_Panel_Spacing, engine, game);
    }
}

bool Generator::Update(const Frame& frame) {
    Game* game = frame.game;
    UpdateFadeIn(this, frame.dt);
    if (!dying) {
        SetMouseBox(this, k_Mouse_Box_Scale);
        if (!game->paused && IsMouseOver(frame.engine)) {
            ControlPanelClick(this, upgrades.size(), k_Tag_Generator_Control_Panel, frame);
            game->pointer_over_own_unit = true;
            RepairClick(this, frame);
        }
    }
    // Runs once, as Die sets dying. The delay is first counted in the next frame, and the result
    // turns false when StillDying ends.
    if (hit_points <= 0 && !dying) {
        Die(frame);
        return true;
    }
    return !dying || StillDying(this, frame.dt);
}

// The cells bar needs no call from here: once it has appeared, it sees the hit points at 0 and
// closes itself.
void Generator::Die(const Frame& frame) {
    const Level* level = frame.game->level.get();
    hit_points = 0;
    // Falling with the base, the level is lost already: what it gave stays for the rest of it.
    if (!level->won && !level->failed) {
        ChangeEnergy(-1, frame.engine, frame.game);
    }
    dying = true;
    ExplodeSmallUnit(this, 3.0f, 5.0f, frame);
}

void Generator::Render(const Frame& frame) {
    if (dying) {
        return;
    }
    Game* game = frame.game;
    if (energy_beam_ != nullptr) {
        energy_beam_->Update(frame.dt);
    }
    // A full turn takes about 63 seconds at this rate.
    angle += k_Spin_Rate * frame.dt;
    // Beams and arms come before the body, which covers their ends. RenderArms uses the pulse that
    // RenderBeams advances, so the order matters.
    RenderBeams(frame);
    RenderArms(frame);
    if (UpgradesOnOffer(game)) {
        DrawGlow(glow_sprite_, *this);
    }
    if (sprites[0] != nullptr) {
        sprites[0]->SetColor(0xFFFFFFFFu);
        sprites[0]->RenderTransformed(x, y, angle, 1.0f);
    }
    UpgradePanelProtocol(this, sprites[0], k_Generator_Panel_Row, frame);
}

void Generator::RenderBeams(const Frame& frame) {
    Game* game = frame.game;
    // Returning here also leaves the pulse where it was, so arms drawn after the level is decided
    // no longer throb.
    if (game->level && (game->level->won || game->level->failed)) {
        return;
    }
    beam_pulse.Advance(frame.dt, frame.engine);
    const float length = static_cast<float>(Distance(static_cast<float>(game->screen_width / 2),
                                                     static_cast<float>(game->screen_height / 2), x, y));
    if (energy_beam_ != nullptr) {
        // Cuts the texture to the distance from the generator to the screen centre: with the
        // centre at (960, 540) and the generator at (960, 240) the beam is 300 long.
        energy_beam_->SetTextureRegion(0.0f, 0.0f, k_Beam_Width, length, true);
        // The region just set starts at 0, 0, so the current frame is selected again afterwards.
        energy_beam_->SetFrame(energy_beam_->GetFrame());
        energy_beam_->SetColor(0xFFFFFFFFu);
        energy_beam_->RenderTransformed(x, y, target_angle, 1.0f);
    }
    DrawArm(beam_sprites_[0], x, y, target_angle, length, beam_pulse, 55, 155, 255);
}

void Generator::RenderArms(const Frame& frame) {
    const Game* game = frame.game;
    const float centre_x = static_cast<float>(game->screen_width / 2);
    // The arm points away from the base; right above or below it there is no side to take.
    if (PanelBelongsTo(this, k_Tag_Generator_Upgrade_Panel, game) && x != centre_x) {
        // An angle of -1.57 points along +x and 1.57 along -x, so a generator right of the centre
        // reaches further right.
        const float side = x > centre_x ? -k_Arm_Angle : k_Arm_Angle;
        DrawArm(beam_sprites_[1], x, y, side, k_Arm_Length, beam_pulse, 55, 255, 255);
    }
    // This arm goes to the right on either side of the base, and it can be drawn along with the
    // one above.
    if (PanelBelongsTo(this, k_Tag_Generator_Control_Panel, game)) {
        DrawArm(beam_sprites_[1], x, y, -k_Arm_Angle, k_Arm_Length, beam_pulse, 55, 255, 255);
    }
}
