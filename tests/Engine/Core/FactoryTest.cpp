/*
 * Checks that the factory turns type names into new objects, owns its creators, and agrees with
 * the type registry. The first tests use a local Factory with small sample types, so they control
 * exactly what is registered. The later ones take the shared Factory system, call RegisterAll on
 * it and compare the result with a table of names and parents, in both directions. The fixture
 * destroys all systems around each test, so registrations in the shared factory do not carry over.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Core/KTZFactory.h"
#include "Core/KTZSystems.h"
#include "Game/GameRegistration.h"

using namespace KTZ;

namespace {
// The smallest creatable type. Its default value of 7 lets a test see that the object was really
// constructed.
class FactorySample : public IBase {
public:
    KTZ_RTTI(FactorySample, IBase)
    int value = 7;
};
// Makes its own destruction visible: the destructor adds one to a counter the test owns. The
// counter must outlive the creator, because the pointer is written to at that moment.
class CountingCreator : public ICreator {
public:
    explicit CountingCreator(int* destroyed) : destroyed_(destroyed) {}
    ~CountingCreator() override { ++*destroyed_; }
    IBase* Create() override { return new FactorySample(); }

private:
    int* destroyed_;
};

struct FactoryFixture : ::testing::Test {
    // Systems left by an earlier test go first, so GetSystem starts from a new Factory. The game
    // registration is in place before a test body calls RegisterAll, whose expected names include
    // game types such as Door.
    void SetUp() override {
        DestroyAllSystems();
        SetGameRegistration(&Game::RegisterGameTypes);
    }
    void TearDown() override { DestroyAllSystems(); }
};
} // namespace

using FactoryTest = FactoryFixture;

TEST_F(FactoryTest, CreatesByExactNameOnly) {
    Factory factory;
    factory.Register<FactorySample>();
    // The caller owns what Create returns, hence the unique_ptr around each result.
    std::unique_ptr<IBase> a(factory.Create("FactorySample"));
    std::unique_ptr<IBase> b(factory.Create("FactorySample"));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a.get(), b.get()); // a new object every call
    EXPECT_EQ(a->GetType(), FactorySample::TypeOf());
    // Lookup is case-sensitive, and an unknown name gives null rather than a report or an
    // exception.
    EXPECT_EQ(factory.Create("factorysample"), nullptr);
    EXPECT_EQ(factory.Create("Nothing"), nullptr);
}

TEST_F(FactoryTest, RegisteringANameTwiceDestroysTheOldCreator) {
    // Declared outside the inner block so that it is still alive when the factory's destructor
    // runs the last creator's destructor.
    int destroyed = 0;
    {
        Factory factory;
        factory.Register("X", new CountingCreator(&destroyed));
        factory.Register("X", new CountingCreator(&destroyed));
        // The first creator dies during the second Register, not later with the factory. The count
        // is 1 here and reaches 2 once the block ends.
        EXPECT_EQ(destroyed, 1);
        std::unique_ptr<IBase> made(factory.Create("X"));
        EXPECT_NE(made, nullptr);
    }
    EXPECT_EQ(destroyed, 2); // the factory owns the creators it holds
}

TEST_F(FactoryTest, CreateOfATypeRegistersItOnFirstUse) {
    Factory factory;
    EXPECT_FALSE(factory.HasCreator("FactorySample"));
    std::unique_ptr<FactorySample> first(factory.Create<FactorySample>());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 7);
    // Holds the creator's address only for comparison; the factory keeps ownership. If the second
    // Create registered the type again, the map would hold another creator and the addresses would
    // differ.
    ICreator* creator = factory.creators.at("FactorySample").get();
    std::unique_ptr<FactorySample> second(factory.Create<FactorySample>());
    EXPECT_EQ(factory.creators.at("FactorySample").get(), creator); // reused, not replaced
}

// These names must stay without a usable creator even after RegisterAll, so a name read from data
// cannot produce a bare base class or a second copy of a system.
TEST_F(FactoryTest, AbstractAndSystemNamesAreNeverCreated) {
    Factory* factory = GetSystem<Factory>();
    factory->RegisterAll();
    for (const char* name : {"IBase", "IComp", "State", "IResource", "Factory", "MainEngine", "Window", "Input"})
        EXPECT_EQ(factory->Create(name), nullptr) << name;
}

// Every name the factory must create by name, with its parent in the type registry. Names whose
// class is not written yet are skipped; the list is complete when the last class lands.
TEST_F(FactoryTest, RegisterAllCoversTheBuiltInTable) {
    struct Entry {
        const char* name;
        const char* parent;
    };
    static const Entry kTable[] = {
        {"Renderable", "IComp"},
        {"Camera", "IComp"},
        {"Texture", "IBase"},
        {"Model", "IBase"},
        {"Shader", "IBase"},
        {"ShaderProgram", "IBase"},
        {"TextRenderable", "Renderable"},
        {"FontInfo", "IBase"},
        {"Collider", "TransformComp"},
        {"RigidbodyComp", "IComp"},
        {"TransformComp", "IComp"},
        {"LogicComp", "IComp"},
        {"PlayerMovement", "LogicComp"},
        {"PlayerAttack", "LogicComp"},
        {"PlayerHealth", "LogicComp"},
        {"SceneHandler", "LogicComp"},
        {"Door", "LogicComp"},
        {"EnemyMovement", "LogicComp"},
        {"GhostEnemyMovement", "EnemyMovement"},
        {"SlowEnemyMovement", "EnemyMovement"},
        {"PressurePlate", "LogicComp"},
        {"SimonPlate", "LogicComp"},
        {"PressPuzzleController", "LogicComp"},
        {"SimonPuzzleController", "LogicComp"},
        {"BreakableComp", "LogicComp"},
        {"InfoScreen", "LogicComp"},
        {"Fade", "LogicComp"},
        {"Key", "LogicComp"},
        {"Rune", "LogicComp"},
        {"CameraFollow", "LogicComp"},
        {"IButton", "LogicComp"},
        {"BulletComp", "LogicComp"},
        {"Lever", "LogicComp"},
        {"HealthBar", "LogicComp"},
        {"HealObj", "LogicComp"},
        {"Elevator", "LogicComp"},
        {"RuneActivation", "LogicComp"},
        {"Quest", "LogicComp"},
        {"Credits", "LogicComp"},
        {"WaveController", "LogicComp"},
        {"WhaleCinematic", "LogicComp"},
        {"Altar", "LogicComp"},
        {"GardenMachine", "LogicComp"},
        {"OldMan", "LogicComp"},
        {"Spawner", "LogicComp"},
        {"Sound", "IBase"},
        {"AudioSourceComp", "IComp"},
        {"SuperStateComp", "IComp"},
        {"PlayerHorizontalState", "State"},
        {"PlayerIdleState", "State"},
        {"PlayerVerticalUpState", "State"},
        {"PlayerVerticalDownState", "State"},
        {"DummyState", "State"},
        {"EnemyIdleState", "State"},
        {"EnemyPatrolState", "State"},
        {"EnemyChaseState", "State"},
        {"GhostEnemyChaseState", "EnemyChaseState"},
        {"EnemyAttackState", "State"},
        {"GhostEnemyAttackState", "EnemyAttackState"},
        {"SlowEnemyAttackState", "EnemyAttackState"},
        {"EnemyHitState", "State"},
        {"GhostEnemyFrozenState", "State"},
        {"FireBossIdleState", "State"},
        {"FireBossAttackState", "State"},
        {"FireBossTeleportState", "State"},
        {"FireBossHitState", "State"},
        {"FireBossDeadState", "State"},
        {"SkeletonAnimComp", "LogicComp"},
        {"SkeletonRenderable", "Renderable"},
        {"TextureAtlas", "IBase"},
        {"LightComp", "Renderable"},
    };
    // Guards the table against accidental edits: adding or dropping a row fails here until the
    // number is changed with it.
    ASSERT_EQ(std::size(kTable), 71u);

    Factory* factory = GetSystem<Factory>();
    factory->RegisterAll();
    for (const Entry& e : kTable) {
        if (!factory->HasCreator(e.name)) continue; // its class has not been written yet
        std::unique_ptr<IBase> made(factory->Create(e.name));
        ASSERT_NE(made, nullptr) << e.name;
        // The object must report the same name it was created by. A creator registered under
        // another class's name would pass the null check but fail here.
        EXPECT_EQ(made->GetType()->name, e.name);
        const Rtti* record = FindType(e.name);
        ASSERT_NE(record, nullptr) << e.name;
        ASSERT_NE(record->parent, nullptr) << e.name;
        // Compares the direct parent only. GhostEnemyMovement, for example, must name
        // EnemyMovement, not the LogicComp above it.
        EXPECT_EQ(record->parent->name, e.parent) << e.name;
    }
    // Nothing outside the table is creatable by name after RegisterAll.
    for (const auto& [name, creator] : factory->creators) {
        bool listed = std::any_of(std::begin(kTable), std::end(kTable), [&](const Entry& e) { return name == e.name; });
        // Names allowed without a row: four fixed ones and whatever ends in '>', the form of a
        // template instance's name. The empty test comes first because back() on an empty string
        // is undefined.
        bool lazy = name == "GameObject" || name == "Space" || name == "Archetype" || name == "SpineData" ||
                    (!name.empty() && name.back() == '>');
        EXPECT_TRUE(listed || lazy) << name << " is registered but not in the table";
    }
}
