/*
 * Checks that scene files load into a world with the values, references and template overrides
 * they spell out, that broken files are refused without disturbing the running scene, and that
 * parsed files are cached correctly. The tests share a fixture that registers a component with
 * many kinds of field and builds a fresh world over the fixture folder. After a load they read
 * results back as JSON through text paths, or follow pointers into the live objects. Bad input is
 * written to a scratch file and loaded by its path. The last two tests drive template caches
 * directly instead of going through the world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/loading/Probe.h"
#include "platform/loading/SceneManager.h"
#include "platform/loading/TemplateCache.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {

enum class Mode { Slow, Fast };
// These strings are what scene files and probe paths use for the values, and a failed load lists
// them in this order, as in "expected one of Slow, Fast".
RESCUE_ENUM_NAMES(Mode, {Mode::Slow, "Slow"}, {Mode::Fast, "Fast"})

struct Probe : Component {
  int health = 0;
  float speed = 1;
  Mode mode = Mode::Slow;
  std::string label;
  Vec3 offset;
  Color tint;
  // A scene file gives this as an object id. The object must carry a Probe itself, or the load
  // fails; the entries of friends point at whole objects and have no such condition.
  Ref<Probe> target;
  std::vector<Ref<SceneObject>> friends;
  TemplateRef prefab;
  // What OnCreate saw: every object of the load exists with its values by then.
  int targetHealthAtCreate = -1;
  static int creates;
  static int framesBeforeAllCreated;

  // Stays at -1 when there is no target, so a test can tell an unresolved reference from a target
  // that had not yet received its health, which would show as 0.
  void OnCreate() override {
    ++creates;
    if (target) targetHealthAtCreate = target->health;
  }
  void Heal() { health += 10; }

  // The strings given here are the keys used in scene files, template "set" entries, probe paths
  // and error messages. Renaming one means changing the fixtures and the expected messages too.
  static void Describe(Fields<Probe>& f) {
    f.Field("health", &Probe::health).Field("speed", &Probe::speed).Field("mode", &Probe::mode);
    f.Field("label", &Probe::label).Field("offset", &Probe::offset).Field("tint", &Probe::tint);
    f.Field("target", &Probe::target).Field("friends", &Probe::friends).Field("prefab", &Probe::prefab);
    f.Operation("Heal", &Probe::Heal);
  }
};
int Probe::creates = 0;

const std::filesystem::path kFixtures = std::filesystem::path(RESCUE_TEST_FIXTURES) / "scenes";

// Members are destroyed in reverse order, so the world goes before the registry it was built with.
// Keep registry declared above world.
struct SceneFiles : ::testing::Test {
  ComponentRegistry registry;
  std::unique_ptr<World> world;
  void SetUp() override {
    RegisterEngineComponents(registry);
    registry.Register<Probe>("Probe");
    world = std::make_unique<test::TestWorld>(WorldConfig{kFixtures, 1}, registry);
    // The counter is static and outlives each fixture, so without this reset the creations of an
    // earlier test in the same process would be added to the next one's count.
    Probe::creates = 0;
  }
  // Uses EXPECT because the ASSERT macros can't be used in a function that returns a value. A
  // failed read is reported and gives a null Json, so the caller's comparison normally fails as
  // well.
  Json P(const std::string& path) {
    auto r = ReadProbe(*world, path);
    EXPECT_TRUE(r.ok()) << path << ": " << (r.ok() ? "" : r.error());
    return r.ok() ? r.value() : Json();
  }
  std::string WriteScene(const std::string& body) {
    auto file = scratch.path() / "scene.json";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the path is returned. A second call overwrites the same file.
    std::ofstream(file) << body;
    return file.string();
  }
  TempDir scratch;
};

}  // namespace

TEST_F(SceneFiles, LoadsObjectsValuesReferencesAndTemplates) {
  ASSERT_TRUE(world->scenes().LoadNow("Good").ok());
  EXPECT_EQ(world->scenes().activeSceneName(), "Good");
  EXPECT_EQ(world->scenes().activeSceneIndex(), 0);
  EXPECT_EQ(P("Hero/Probe.health"), 50);
  EXPECT_EQ(P("Hero/Probe.mode"), "Fast");
  EXPECT_EQ(P("Hero/Probe.friends.size"), 2);
  // A reference to an object reads back as that object's name, not as its id.
  EXPECT_EQ(P("Hero/Probe.friends[1]"), "Guard Two");
  // Malformed paths and an index that would wrap round to 1 are errors, not reads.
  for (const char* bad : {"[", "a/", "Hero/", "Hero/Probe.[99]", "Hero/Probe.friends[18446744073709551617]"})
    EXPECT_FALSE(ReadProbe(*world, bad).ok()) << bad;
  EXPECT_EQ(P("Hero/Transform.position"), Json::array({1.0, 2.0, 3.0}));
  EXPECT_EQ(P("Hero/Object.tag"), "Player");
  // Index 3 is the fourth part of the colour. A byte of 128 becomes 128 / 255, about 0.502, hence
  // the comparison with a tolerance.
  EXPECT_NEAR(P("Hero/Probe.tint")[3].get<float>(), 128.0f / 255.0f, 1e-6);
  // Template instance: override applied, ids scoped to the instance, "set" refs to the scene scope.
  SceneObject* guard = world->FindObject("Guard");
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->sceneId(), "g1");
  EXPECT_EQ(P("Guard/Probe.health"), 120);
  EXPECT_EQ(P("Guard/Probe.target"), "HealthBar");
  // A path can go on through a reference: this reads the health of the object that target points
  // at, not the guard's own 120.
  EXPECT_EQ(P("Guard/Probe.target.health"), 1);
  EXPECT_EQ(P("Guard/Probe.label"), "set");
  EXPECT_EQ(guard->transform().GetChild(0)->object().Get<Probe>()->speed, 2);
  // The template itself is untouched by the first instance's "set".
  EXPECT_EQ(P("Guard Two/Probe.health"), 100);
  EXPECT_EQ(P("Guard Two/Probe.label"), "");
  const Probe* twoBar = world->FindObject("Guard Two")->transform().GetChild(0)->object().Get<Probe>();
  EXPECT_EQ(twoBar->speed, 1);
  EXPECT_FALSE(twoBar->target);
  EXPECT_EQ(P("Guard Two/Object.layer"), 8);
  SceneObject* bar = guard->transform().GetChild(0) ? &guard->transform().GetChild(0)->object() : nullptr;
  ASSERT_NE(bar, nullptr);
  // The child's reference leads out of the template to an object of the scene, while the same
  // field in the second instance stays empty.
  EXPECT_EQ(bar->Get<Probe>()->target->object().name(), "Hero");
}

TEST_F(SceneFiles, EveryObjectHasItsValuesBeforeAnyOnCreate) {
  ASSERT_TRUE(world->scenes().LoadNow("Good").ok());
  // The inactive camera child is not created until shown.
  EXPECT_EQ(Probe::creates, 5);
  SceneObject* guard = world->FindObject("Guard");
  EXPECT_EQ(guard->Get<Probe>()->targetHealthAtCreate, 1);
  Probe* bar = guard->transform().GetChild(0)->object().Get<Probe>();
  // The bar saw Hero's loaded 50, and the guard saw its own child's 1. The references run both up
  // and down the tree, so creating parents before children, or the reverse, would not be enough.
  EXPECT_EQ(bar->targetHealthAtCreate, 50);
}

TEST_F(SceneFiles, CallsOperationsAndCopiesTemplatesAtRunTime) {
  ASSERT_TRUE(world->scenes().LoadNow("Good").ok());
  ASSERT_TRUE(CallOperation(*world, "Hero/Probe.Heal").ok());
  // The loaded 50 plus the 10 that Heal adds.
  EXPECT_EQ(P("Hero/Probe.health"), 60);
  EXPECT_FALSE(CallOperation(*world, "Hero/Probe.Nope").ok());
  Probe* hero = world->FindObject("Hero")->Get<Probe>();
  // Hero is the parent and stands at (1, 2, 3), yet the position read back must be the (5, 0, 0)
  // asked for, within rounding.
  SceneObject* copy = world->Copy(hero->prefab, {5, 0, 0}, Quat::Identity(), &world->FindObject("Hero")->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_LT((copy->transform().position() - Vec3(5, 0, 0)).Magnitude(), 1e-4f);
  EXPECT_EQ(copy->Get<Probe>()->target->object().name(), "HealthBar");
  // The name alone would also match the health bar of a guard already in the scene. The parent
  // check proves that the copy's reference was resolved inside the copy.
  EXPECT_EQ(copy->Get<Probe>()->target->object().transform().parent(), &copy->transform());
}

TEST_F(SceneFiles, BadFilesStopTheLoadWithOneMessageAndChangeNothing) {
  struct Case {
    const char* body;
    const char* message;
  };
  const Case cases[] = {
      {"{ \"objects\": [ ", "not valid JSON"},
      {"{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Nope\" } ] } ] }",
       "object 'A', field 'Nope': unknown component type 'Nope'"},
      {"{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Probe\", \"hp\": 3 } ] } ] }",
       "object 'A', field 'Probe.hp': unknown field"},
      {"{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Probe\", \"health\": \"x\" } ] } ] }",
       "object 'A', field 'Probe.health': expected a whole number"},
      {"{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Probe\", \"mode\": \"Warp\" } ] } ] }",
       "field 'Probe.mode': expected one of Slow, Fast"},
      {"{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Probe\", \"target\": { \"ref\": \"zz\" } } ] } ] }",
       "object 'A', field 'Probe.target': no object with id 'zz'"},
      {"{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Probe\", \"friends\": [ { \"ref\": \"b\" }, 3 ] } ] }, "
       "{ \"id\": \"b\", \"name\": \"B\" } ] }",
       "field 'Probe.friends[1]': expected { \"ref\": \"id\" }"},
      {"{ \"objects\": [ { \"id\": \"b\", \"name\": \"B\" }, { \"name\": \"A\", \"components\": [ { \"type\": \"Probe\", "
       "\"target\": { \"ref\": \"b\" } } ] } ] }",
       "object 'b' has no component of the field's type"},
      {"{ \"objects\": [ { \"template\": \"templates/loopA.json\", \"id\": \"x\" } ] }",
       "template loop: templates/loopA.json -> templates/loopB.json -> templates/loopA.json"},
      {"{ \"objects\": [ { \"template\": \"templates/missing.json\", \"id\": \"x\" } ] }",
       "templates/missing.json: cannot read the file"},
      {"{ \"objects\": [ { \"template\": \"../outside.json\", \"id\": \"x\" } ] }", "leaves"},
      {"{ \"objects\": [ { \"template\": \"templates/guard.json\", \"id\": \"x\", \"set\": { \"Probe.nope\": 1 } } ] }",
       "templates/guard.json: object 'x/Guard', field 'Probe.nope': unknown field"},
      {"{ \"objects\": [ { \"template\": \"templates/guard.json\", \"id\": \"x\", \"set\": { \"Bar/Probe.health\": 1 } } ] }",
       "set 'Bar/Probe.health': the template has no child 'Bar'"},
      {"{ \"objects\": [ { \"template\": \"templates/guard.json\", \"id\": \"x\", \"set\": { \"HealthBar/Camera.fov\": 1 } } ] }",
       "set 'HealthBar/Camera.fov': the template's object has no Camera component"},
      {"{ \"objects\": [ { \"name\": \"A\", \"position\": [1, 2] } ] }", "object 'A', field 'position': expected [x, y, z]"},
      {"{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Probe\", \"tint\": \"#+1ffff\" } ] } ] }",
       "field 'Probe.tint': expected \"#rrggbb\""},
      {"{ \"objects\": [ { \"name\": \"A\", \"colour\": 1 } ] }", "object 'A': unknown key 'colour'"},
      {"{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Probe\", \"health\": 4294967296 } ] } ] }",
       "field 'Probe.health': whole number out of range"},
      {"{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Probe\", \"speed\": 1e300 } ] } ] }",
       "field 'Probe.speed': number out of range"},
      {"{ \"objects\": [ { \"name\": \"A\", \"position\": [1e39, 0, 0] } ] }", "field 'position': number out of range"},
  };
  // Deep enough to run the stack out when copied or printed, were it let through.
  std::string deep = "{ \"objects\": [ { \"name\": \"A\", \"layer\": " + std::string(200000, '[') +
                     std::string(200000, ']') + " } ] }";
  // Loaded first so that there is a known world to preserve: one scene holding the single object
  // Lonely.
  ASSERT_TRUE(world->scenes().LoadNow("Other").ok());
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Case holds bare pointers, so deep must stay alive and unchanged until the loop below has
  // finished.
  all.push_back({deep.c_str(), "nested more than 512 levels deep"});
  // 4294967304 is 2^32 + 8. Cut to 32 bits it would become 8, the layer Guard Two has in the other
  // scene, so the range must be checked before narrowing.
  all.push_back({"{ \"objects\": [ { \"name\": \"A\", \"layer\": 4294967304 } ] }", "object 'A': unknown layer"});
  for (const Case& c : all) {
    std::string file = WriteScene(c.body);
    Status s = world->scenes().LoadFile(file);
    ASSERT_FALSE(s.ok()) << c.body;
    // Only a part of the message is compared, so the entries above may leave out what comes before
    // or after it.
    EXPECT_NE(s.error().find(c.message), std::string::npos) << "got: " << s.error();
    EXPECT_EQ(s.error().find('\n'), std::string::npos);
    // The running world is as it was.
    EXPECT_EQ(world->scenes().activeSceneName(), "Other");
    EXPECT_NE(world->FindObject("Lonely"), nullptr);
    EXPECT_EQ(world->objectCount(), 1u);
    std::filesystem::remove(file);
  }
}

// The nesting limit counts structure only: brackets inside names and comments are text.
TEST_F(SceneFiles, BracketsInTextAndCommentsAreNotNesting) {
  std::string brackets(600, '[');
  // The name holds an escaped quote before its 600 brackets. A scanner that took that quote for
  // the end of the string would count them as nesting and pass the limit of 512. The line break
  // ends the first comment; without it the rest of the file would be commented out.
  std::string body = "{ \"objects\": [ // " + brackets + "\n /* " + std::string(600, '{') + " */ { \"name\": \"A\\\"" +
                     brackets + "\" } ] }";
  std::string file = WriteScene(body);
  Status s = world->scenes().LoadFile(file);
  // Removed before the ASSERT, which would leave the test at once on failure.
  std::filesystem::remove(file);
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_NE(world->FindObject("A\"" + brackets), nullptr);
}

TEST_F(SceneFiles, SceneNamesMayNotLeaveTheSceneFolder) {
  for (const char* name : {"../Good", "/etc/passwd", "scenes/Good", "Missing"}) {
    EXPECT_FALSE(world->scenes().LoadNow(std::string(name)).ok()) << name;
    // No frame is run here: a name that is refused must give back an operation that is already
    // finished and failed, so a caller waiting on it does not hang.
    auto op = world->scenes().LoadAsync(name);
    EXPECT_TRUE(op->isDone() && op->failed()) << name;
  }
}

TEST_F(SceneFiles, AsynchronousLoadReportsProgressAndReplacesTheScene) {
  ASSERT_TRUE(world->scenes().LoadNow("Other").ok());
  SceneObject& kept = world->Create("Kept");
  world->KeepAcrossLoads(kept);
  // One object a frame spreads the load over several frames, so there are steps in between at
  // which progress and the old scene can be observed.
  world->scenes().SetObjectsPerFrame(1);
  auto op = world->scenes().LoadAsync("Good");
  std::vector<float> progress;
  int frames = 0;
  // The cap of 100 frames turns a load that never finishes into a failed check below instead of an
  // endless loop.
  while (!op->isDone() && frames++ < 100) {
    world->Tick(1.0f / 60);
    progress.push_back(op->progress());
    if (!op->isDone()) {
      // The old scene must stay whole until the very frame in which the load completes.
      EXPECT_NE(world->FindObject("Lonely"), nullptr);
    }
  }
  ASSERT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed()) << op->error();
  EXPECT_GE(progress.size(), 4u);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_GT(progress.front(), 0.0f);
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(world->FindObject("Lonely"), nullptr);
  EXPECT_NE(world->FindObject("Hero"), nullptr);
  EXPECT_NE(world->FindObject("Kept"), nullptr);
  EXPECT_EQ(world->scenes().GetLoadedScene("Good"), "Good");
  EXPECT_EQ(world->scenes().GetLoadedScene("Other"), "");
}

// A scene loaded again is parsed again only when its text changed; the last few stay parsed.
TEST_F(SceneFiles, AScenesParsedTextIsKeptUntilTheFileChanges) {
  TemplateCache cache(kFixtures);
  auto file = scratch.path() / "kept.json";
  std::ofstream(file) << R"({ "objects": [ { "name": "A" } ] })";
  auto first = cache.Scene(file, "kept.json");
  ASSERT_TRUE(first.ok());
  auto again = cache.Scene(file, "kept.json");
  ASSERT_TRUE(again.ok());
  // Compares the shared pointers, not the contents, so it holds only if both calls gave out the
  // same parsed document.
  EXPECT_EQ(first.value(), again.value()) << "the same text is not parsed twice";

  // The new text is exactly as long as the old one, so a cache that watched only the file's size
  // would miss the change.
  std::ofstream(file) << R"({ "objects": [ { "name": "B" } ] })";
  auto changed = cache.Scene(file, "kept.json");
  ASSERT_TRUE(changed.ok());
  EXPECT_EQ((*changed.value())["objects"][0]["name"], "B");
  EXPECT_EQ((*first.value())["objects"][0]["name"], "A") << "a document handed out stays as it was";

  std::ofstream(file) << R"({ "objects": [ )";
  EXPECT_FALSE(cache.Scene(file, "kept.json").ok());
  std::filesystem::remove(file);
  EXPECT_FALSE(cache.Scene(file, "kept.json").ok()) << "a file gone is not served from memory";

  // Holding every document keeps its address from being reused, which is what makes the pointer
  // comparisons below meaningful.
  std::vector<std::shared_ptr<const Json>> docs;
  // Runs one past the limit on purpose: kScenesKept + 1 files are read, so exactly the first has
  // to make room.
  for (size_t i = 0; i <= TemplateCache::kScenesKept; ++i) {
    auto f = scratch.path() / ("scene" + std::to_string(i) + ".json");
    std::ofstream(f) << R"({ "objects": [] })";
    auto doc = cache.Scene(f, f.filename().string());
    ASSERT_TRUE(doc.ok());
    docs.push_back(doc.value());
  }
  auto latest = scratch.path() / ("scene" + std::to_string(TemplateCache::kScenesKept) + ".json");
  // Asked for under another name than before and still the same document, so the file decides what
  // is found, not the second argument. This comes before the request for scene0, which has to be
  // parsed again and takes up a place.
  EXPECT_EQ(cache.Scene(latest, "latest").value(), docs.back());
  EXPECT_NE(cache.Scene(scratch.path() / "scene0.json", "oldest").value(), docs.front()) << "the oldest was let go";
}

// Templates read ahead on workers, those they name included, are the ones a plain read gives; a
// file that cannot be read still gives its own error when asked for.
TEST_F(SceneFiles, TemplatesReadAheadAreTheSameAsTemplatesReadWhenAskedFor) {
  TemplateCache ahead(kFixtures), plain(kFixtures);
  ahead.PrefetchFor(Json::parse(R"([ { "template": "templates/guard.json" },
      { "children": [ { "template": "templates/loopA.json" } ] }, { "template": "templates/missing.json" } ])"));
  // loopB is not in the list read ahead; it is reached through loopA, which also shows that
  // reading ahead ends when templates name each other in a circle. The last path was never read
  // ahead at all.
  for (const char* path : {"templates/guard.json", "templates/loopA.json", "templates/loopB.json",
                           "templates/missing.json", "../outside.json"}) {
    auto a = ahead.Get(path);
    auto b = plain.Get(path);
    // Must hold before going on, since the branches below read either the value or the error of
    // both results.
    ASSERT_EQ(a.ok(), b.ok()) << path;
    if (a.ok()) {
      EXPECT_EQ(a.value()->object, b.value()->object) << path;
      EXPECT_EQ(a.value()->path, path);
      EXPECT_EQ(ahead.Get(path).value(), a.value()) << path << " is kept";
    } else {
      EXPECT_EQ(a.error(), b.error());
    }
  }
}
