#pragma once
// The patrolling bosses: from one far free cell to the next without a pause, their turrets acting
// only while the hull is well inside the screen. Boss_Karanwar is the three-turret twin.

#include "enemies/boss_base.h"

class Boss_Karanwar2 : public Boss_Base {
public:
    static constexpr float k_Turret_Zone = 200.0f;  // px from every edge, strictly inside

    Boss_Karanwar2(Game* game, Engine* engine);
    ~Boss_Karanwar2() override;

    bool Update(const Frame& frame) override;
    void OnHpBelow80(Engine* engine, Game* game) override;
    void OnHpBelow50(Engine* engine, Game* game) override;
    void OnHpBelow30(Engine* engine, Game* game) override;

protected:
    explicit Boss_Karanwar2(Game* game);
};

class Boss_Karanwar : public Boss_Karanwar2 {
public:
    Boss_Karanwar(Game* game, Engine* engine);

    void OnHpBelow80(Engine* engine, Game* game) override;
    void OnHpBelow50(Engine* engine, Game* game) override;
    void OnHpBelow30(Engine* engine, Game* game) override;
};
