#include <gtest/gtest.h>

#include <functional>

#include "support/VecExpect.h"
#include "support/TestWorld.h"

#include "platform/core/Log.h"
#include "platform/scene/World.h"

using namespace rescue;
using rescue::test::ExpectNear;

namespace {

struct Recorder : Component {
  std::vector<std::string>* log = nullptr;
  std::string tag;
  void Note(const char* what) { if (log) log->push_back(tag + ":" + what); }
  void OnCreate() override { Note("create"); }
  void OnFirstFrame() override { Note("first"); }
  void OnFrame() override { Note("frame"); }
  void OnAfterFrame() override { Note("after"); }
  void OnPhysicsStep() override { Note("physics"); }
  void OnShown() override { Note("shown"); }
  void OnHidden() override { Note("hidden"); }
  void OnDestroyed() override { Note("destroyed"); }
};

}  // namespace

TEST(FrameLoop, PhasesRunInOrderAndFirstFrameComesOnce) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  test::TestWorld world;
  auto& r = world.Create("a").Add<Recorder>();
  r.log = &log;
  r.tag = "a";
  // Made at run time outside a load: OnCreate ran at once, before the log was attached.
  EXPECT_TRUE(log.empty());
  world.Tick(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"a:first", "a:physics", "a:frame", "a:after"}));
  log.clear();
  world.Tick(0.01f);  // less than a physics step: no physics this frame
  EXPECT_EQ(log, (std::vector<std::string>{"a:frame", "a:after"}));
  log.clear();
  world.Tick(0.05f);  // 0.01 left over + 0.05 = three steps
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:physics"), 3);
}

TEST(FrameLoop, DisabledComponentsAndHiddenObjectsSkipFrameHooks) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  test::TestWorld world;
  SceneObject& parent = world.Create("parent");
  SceneObject& child = world.Create("child", &parent.transform());
  auto& r = child.Add<Recorder>();
  r.log = &log;
  r.tag = "c";
  world.Tick(0.016f);
  log.clear();
  r.SetEnabled(false);
  world.Tick(0.016f);
  EXPECT_TRUE(log.empty());
  r.SetEnabled(true);
  parent.SetActive(false);
  EXPECT_EQ(log, (std::vector<std::string>{"c:hidden"}));
  EXPECT_FALSE(child.activeInHierarchy());
  world.Tick(0.016f);
  EXPECT_EQ(log.size(), 1u);
  parent.SetActive(true);
  EXPECT_EQ(log.back(), "c:shown");
}

// The world calls only the hooks a type overrides: one inherited from a base in between still
// counts, hooks of one kind do not stand in for another, and a component made outside Add (no
// type known) gets every hook. Creation order holds across all of them.
TEST(FrameLoop, HooksReachTypesThatOverrideThemAnywhereInTheirBases) {
  std::vector<std::string> log;
  struct Walker : Component {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void OnFrame() override { log->push_back(tag + ":frame"); }
  };
  struct Runner : Walker {};  // OnFrame from its base
  struct Settler : Component {
    std::vector<std::string>* log = nullptr;
    void OnAfterFrame() override { log->push_back("settler:after"); }
  };
  test::TestWorld world;
  SceneObject& o = world.Create("o");
  Walker& w = o.Add<Walker>();
  w.log = &log;
  w.tag = "walker";
  o.Add<Settler>().log = &log;
  Runner& r = o.Add<Runner>();
  r.log = &log;
  r.tag = "runner";
  auto owned = std::make_unique<Runner>();
  Runner& loose = *owned;
  loose.log = &log;
  loose.tag = "loose";
  o.AddOwned(std::move(owned), "");
  world.Tick(0.016f);
  log.clear();
  world.Tick(0.016f);
  EXPECT_EQ(log, (std::vector<std::string>{"walker:frame", "runner:frame", "loose:frame", "settler:after"}));
  static_assert(Component::HooksOf<Runner>() == kFrameHook);
  static_assert(Component::HooksOf<Settler>() == kAfterFrameHook);
}

// Lookups by type stay right while components come and go between them.
TEST(Lookups, FindAllFollowsComponentsMadeAndDestroyedBetweenLookups) {
  struct A : Component {};
  struct B : A {};
  test::TestWorld world;
  Random rng(5);
  std::vector<Ref<SceneObject>> objects;
  for (int step = 0; step < 300; ++step) {
    int what = rng.Range(0, 4);
    if (what <= 1 || objects.empty()) {
      SceneObject& o = world.Create("o");
      if (what == 0) o.Add<A>();
      else o.Add<B>();
      objects.emplace_back(&o);
    } else if (what == 2) {
      if (SceneObject* o = objects[size_t(rng.Range(0, int(objects.size())))].get()) world.DestroyNow(*o);
    } else {
      world.Tick(0.016f);  // the dead are freed here
    }
    if (step % 3 == 0) continue;  // not every change is looked at
    std::vector<A*> want;
    for (auto& ref : objects)
      if (SceneObject* o = ref.get())
        if (A* a = o->Get<A>()) want.push_back(a);
    ASSERT_EQ(world.FindAll<A>(), want) << "step " << step;
    ASSERT_EQ(world.FindAll<B>().size(), size_t(std::count_if(want.begin(), want.end(), [](A* a) { return dynamic_cast<B*>(a); })));
  }
}

TEST(FrameLoop, ObjectCreatedInactiveIsCreatedWhenFirstShown) {
  test::TestWorld world;
  SceneObject& o = world.Create("o");
  o.SetActive(false);
  auto& r = o.Add<Recorder>();
  EXPECT_FALSE(r.created());
  world.Tick(0.016f);
  EXPECT_FALSE(r.created());
  o.SetActive(true);
  EXPECT_TRUE(r.created());
}

TEST(References, ReadEmptyAfterBothKindsOfDestroy) {
  test::TestWorld world;
  SceneObject& a = world.Create("a");
  SceneObject& b = world.Create("b");
  auto& rb = b.Add<Recorder>();
  Ref<SceneObject> refA(a);
  Ref<Recorder> refRb(rb);
  Ref<SceneObject> refB(b);
  world.Destroy(a);
  EXPECT_TRUE(refA);  // still there until the end of the frame
  world.Tick(0.016f);
  EXPECT_FALSE(refA);
  world.DestroyNow(b);
  EXPECT_FALSE(refB);
  EXPECT_FALSE(refRb);
  EXPECT_EQ(world.FindObject("b"), nullptr);
}

TEST(References, DestroyTakesChildrenAndRunsTheirHooks) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  test::TestWorld world;
  SceneObject& p = world.Create("p");
  SceneObject& c = world.Create("c", &p.transform());
  auto& r = c.Add<Recorder>();
  r.log = &log;
  r.tag = "c";
  Ref<SceneObject> child(c);
  world.DestroyNow(p);
  EXPECT_FALSE(child);
  EXPECT_EQ(log, (std::vector<std::string>{"c:destroyed"}));
  world.Tick(0.016f);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST(Transforms, ParentingKeepsTheWorldPlacement) {
  test::TestWorld world;
  SceneObject& parent = world.Create("parent");
  parent.transform().SetPosition({10, 0, 5});
  parent.transform().SetRotation(Quat::Euler(0, 90, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  SceneObject& o = world.Create("o");
  o.transform().SetPosition({11, 1, 5});
  o.transform().SetRotation(Quat::Euler(0, 45, 0));
  o.transform().SetParent(&parent.transform(), true);
  ExpectNear(o.transform().position(), {11, 1, 5});
  EXPECT_LT(Quat::Angle(o.transform().rotation(), Quat::Euler(0, 45, 0)), 0.01f);
  ExpectNear(o.transform().lossyScale(), {1, 1, 1});
  // Moving the parent carries the child.
  parent.transform().SetPosition({0, 0, 0});
  ExpectNear(o.transform().position(), {1, 1, 0});
  // A loop is refused and said.
  {
    LogCapture log;
    parent.transform().SetParent(&o.transform());
    EXPECT_EQ(parent.transform().parent(), nullptr);
    EXPECT_TRUE(log.Contains("cannot become a child of its own descendant"));
  }
  // Without keeping the world placement the local pose stays.
  Vec3 local = o.transform().localPosition();
  o.transform().SetParent(nullptr, false);
  ExpectNear(o.transform().position(), local);
}

TEST(Transforms, LookAtPointsForwardAtTheTarget) {
  test::TestWorld world;
  SceneObject& o = world.Create("o");
  o.transform().SetPosition({1, 0, 1});
  o.transform().LookAt({1, 0, -4});
  ExpectNear(o.transform().forward(), {0, 0, -1});
  ExpectNear(o.transform().up(), {0, 1, 0});
}

TEST(Transforms, SlotGridBehindTheHero) {
  // Holder turned -90 degrees about y under the hero; offsets (gx + ox, 0, gz + oz) in the holder's frame.
  test::TestWorld world;
  SceneObject& hero = world.Create("hero");
  hero.transform().SetPosition({20, 0, 3});
  hero.transform().SetRotation(Quat::Euler(0, 90, 0));  // facing +x, down the level
  SceneObject& holder = world.Create("FollowPositionParent", &hero.transform());
  holder.transform().SetLocalRotation(Quat::Euler(0, -90, 0));
  const int columns = 3;
  const float s = 1.5f;
  const Vec3 offset{-2, 0, -1.5f};
  std::vector<Vec3> inHeroFrame;
  for (int k = 0; k < 6; ++k) {
    int row = k / columns, col = k % columns;
    SceneObject& m = world.Create("pos " + std::to_string(k), &holder.transform());
    m.transform().SetLocalPosition({-(row * s) + offset.x, 0, col * s + offset.z});
    inHeroFrame.push_back(hero.transform().InverseTransformPoint(m.transform().position()));
  }
  ExpectNear(inHeroFrame[0], {1.5f, 0, -2});
  ExpectNear(inHeroFrame[1], {0, 0, -2});
  ExpectNear(inHeroFrame[2], {-1.5f, 0, -2});
  ExpectNear(inHeroFrame[3], {1.5f, 0, -3.5f});
  // In the world the hero faces +x, so "behind" is -x and his right is -z.
  SceneObject* slot0 = world.FindObject("pos 0");
  ASSERT_NE(slot0, nullptr);
  ExpectNear(slot0->transform().position(), {18, 0, 1.5f});
}

namespace {

struct ChainPose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};

// The world pose worked out from the local poses up the chain, with nothing cached.
ChainPose WalkChain(const Transform& t) {
  if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
  ChainPose p = WalkChain(*t.parent());
  return {p.position + p.rotation * Scale(p.scale, t.localPosition()), (p.rotation * t.localRotation()).Normalized(),
          Scale(p.scale, t.localScale())};
}

}  // namespace

// Random edits of a small forest (local and world moves, re-parents both ways, destroys), each
// followed by reads of a few transforms: every cached world pose must equal the walked one exactly,
// so a subtree left fresh after an ancestor's change shows at once.
TEST(Transforms, CachedWorldPoseAlwaysMatchesTheChain) {
  test::TestWorld world;
  Random rng(7);
  std::vector<Ref<SceneObject>> nodes;
  for (int i = 0; i < 24; ++i) {
    Transform* parent = i > 0 && rng.Range(0, 4) != 0 ? &nodes[rng.Range(0, i)]->transform() : nullptr;
    SceneObject& o = world.Create("n" + std::to_string(i), parent);
    o.transform().SetLocalPosition({rng.Range(-3.0f, 3.0f), rng.Range(-3.0f, 3.0f), rng.Range(-3.0f, 3.0f)});
    nodes.emplace_back(&o);
  }
  auto any = [&]() -> Transform* {
    for (int tries = 0; tries < 50; ++tries)
      if (Ref<SceneObject>& r = nodes[rng.Range(0, int(nodes.size()))]) return &r->transform();
    return nullptr;
  };
  auto vec = [&](float lo, float hi) { return Vec3{rng.Range(lo, hi), rng.Range(lo, hi), rng.Range(lo, hi)}; };
  for (int step = 0; step < 2000; ++step) {
    Transform* t = any();
    ASSERT_NE(t, nullptr);
    switch (rng.Range(0, 9)) {
      case 0: t->SetLocalPosition(vec(-4, 4)); break;
      case 1: t->SetLocalRotation(Quat::Euler(vec(0, 360))); break;
      case 2: t->SetLocalScale(vec(0.5f, 2)); break;
      case 3: t->SetPosition(vec(-4, 4)); break;
      case 4: t->SetRotation(Quat::Euler(vec(0, 360))); break;
      case 5: t->SetParent(any(), true); break;
      case 6: t->SetParent(rng.Range(0, 2) ? any() : nullptr, false); break;
      case 7: t->Translate(vec(-1, 1)); break;
      case 8:
        if (step % 50 == 0) world.DestroyNow(t->object());  // its subtree goes too
        break;
    }
    for (int r = 0; r < 3; ++r) {
      const Transform* read = any();
      ChainPose want = WalkChain(*read);
      ASSERT_EQ(read->position(), want.position) << "step " << step;
      ASSERT_EQ(read->rotation(), want.rotation) << "step " << step;
      ASSERT_EQ(read->lossyScale(), want.scale) << "step " << step;
    }
  }
}

TEST(Transforms, MatrixAndVersionFollowTheWorldPose) {
  test::TestWorld world;
  SceneObject& root = world.Create("root");
  SceneObject& child = world.Create("child", &root.transform());
  SceneObject& other = world.Create("other");
  child.transform().SetLocalPosition({1, 0, 0});
  root.transform().SetRotation(Quat::Euler(0, 90, 0));
  const Transform& c = child.transform();
  auto matches = [](const Mat4& a, const Mat4& b) { return a.m == b.m; };
  EXPECT_TRUE(matches(c.localToWorld(), Mat4::Trs(c.position(), c.rotation(), c.lossyScale())));
  const uint64_t v = c.version();
  other.transform().SetPosition({5, 5, 5});
  EXPECT_EQ(c.version(), v) << "an unrelated move is not a change";
  root.transform().SetLocalScale({2, 2, 2});
  EXPECT_NE(c.version(), v) << "an ancestor's change is";
  EXPECT_TRUE(matches(c.localToWorld(), Mat4::Trs(c.position(), c.rotation(), c.lossyScale())));
  ExpectNear(c.localToWorld().TransformPoint({0, 0, 0}), {0, 0, -2});
  const uint64_t v2 = c.version();
  child.transform().SetParent(nullptr, false);
  EXPECT_NE(c.version(), v2) << "so is leaving the parent";
  ExpectNear(c.position(), {1, 0, 0});
}

TEST(Lookups, ComponentsOnObjectChildrenAndWorld) {
  struct Marker : Component {};
  test::TestWorld world;
  SceneObject& root = world.Create("root");
  SceneObject& a = world.Create("a", &root.transform());
  SceneObject& b = world.Create("b", &a.transform());
  auto& mb = b.Add<Marker>();
  auto& ma = a.Add<Marker>();
  EXPECT_EQ(root.Get<Marker>(), nullptr);
  EXPECT_EQ(root.GetInChildren<Marker>(), &ma);  // depth first, nearer first
  EXPECT_EQ(root.GetAllInChildren<Marker>().size(), 2u);
  EXPECT_EQ(world.FindFirst<Marker>(), &mb);      // creation order
  a.SetActive(false);
  EXPECT_EQ(world.FindFirst<Marker>(), nullptr);
  EXPECT_EQ(root.GetInChildren<Marker>(true), &ma);
  a.Remove(ma);
  EXPECT_EQ(a.Get<Marker>(), nullptr);
}

TEST(Lookups, KeptAcrossLoadsSurvivesSceneSwitch) {
  test::TestWorld world;
  SceneObject& kept = world.Create("kept");
  world.Create("child", &kept.transform());
  world.Create("gone");
  world.KeepAcrossLoads(kept);
  world.DestroySceneObjects();
  EXPECT_NE(world.FindObject("kept"), nullptr);
  EXPECT_NE(world.FindObject("child"), nullptr);
  EXPECT_EQ(world.FindObject("gone"), nullptr);
}

TEST(FrameLoop, BatchCreationRunsEveryOnCreateAfterAllExistAndFirstFramesBeforeFrames) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  test::TestWorld world;
  world.BeginCreateBatch();
  for (const char* name : {"a", "b"}) {
    auto& r = world.Create(name).Add<Recorder>();
    r.log = &log;
    r.tag = name;
    log.push_back(std::string(name) + ":made");
  }
  world.EndCreateBatch();
  world.Tick(0.016f);
  EXPECT_EQ(log, (std::vector<std::string>{"a:made", "b:made", "a:create", "b:create", "a:first", "b:first",
                                           "a:frame", "b:frame", "a:after", "b:after"}));
}

namespace {
// Hooks that change the world while the world is walking its lists.
struct Meddler : Component {
  std::function<void(Meddler&)> onDestroyed, onHidden, onShown;
  void OnDestroyed() override { if (onDestroyed) onDestroyed(*this); }
  void OnHidden() override { if (onHidden) onHidden(*this); }
  void OnShown() override { if (onShown) onShown(*this); }
};
}  // namespace

TEST(Lifecycle, HooksThatChangeTheWorldMidWalkAreSafe) {
  test::TestWorld world;
  // A Destroy asked for while the end-of-frame destruction runs, of an object that
  // the same pass then takes with its parent: it must not be visited once freed.
  SceneObject& a = world.Create("a");
  SceneObject& parent = world.Create("parent");
  SceneObject& child = world.Create("child", &parent.transform());
  a.Add<Meddler>().onDestroyed = [&](Meddler&) { world.Destroy(child); };
  world.Destroy(a);
  world.Destroy(parent);
  world.Tick(0.016f);
  world.Tick(0.016f);
  EXPECT_EQ(world.objectCount(), 0u);

  // Components added or removed on the object being destroyed, hidden or shown.
  int destroyedHooks = 0;
  SceneObject& b = world.Create("b");
  auto& first = b.Add<Meddler>();
  auto& second = b.Add<Meddler>();
  first.onDestroyed = [&](Meddler& m) {
    ++destroyedHooks;
    for (int i = 0; i < 8; ++i) m.object().Add<Recorder>();
    m.object().Remove(second);
  };
  second.onDestroyed = [&](Meddler&) { ++destroyedHooks; };
  first.onHidden = [](Meddler& m) { for (int i = 0; i < 8; ++i) m.object().Add<Recorder>(); };
  first.onShown = [](Meddler& m) { for (int i = 0; i < 8; ++i) m.object().Add<Recorder>(); };
  b.SetActive(false);
  b.SetActive(true);
  Ref<Recorder> added(b.Get<Recorder>());
  ASSERT_TRUE(added);
  world.DestroyNow(b);
  EXPECT_EQ(destroyedHooks, 2);
  EXPECT_FALSE(added);
  world.Tick(0.016f);
  EXPECT_EQ(world.FindAll<Recorder>(true).size(), 0u);
  world.Tick(0.016f);

  // Children made under a dying or dead object go with it; a live one is not parented to it.
  SceneObject& c = world.Create("c");
  Ref<SceneObject> late, later;
  c.Add<Meddler>().onDestroyed = [&](Meddler& m) { late = &world.Create("late", &m.transform()); };
  world.DestroyNow(c);
  later = &world.Create("later", &c.transform());
  SceneObject& live = world.Create("live");
  live.transform().SetParent(&c.transform(), false);
  EXPECT_FALSE(late);
  EXPECT_FALSE(later);
  EXPECT_EQ(live.transform().parent(), nullptr);
  world.Tick(0.016f);
  EXPECT_EQ(world.objectCount(), 1u);
}
