#include "ui/UI_Manager.h"

#include "game_flow/GameManager.h"
#include "level/LevelLoaderManager.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/loading/SceneManager.h"
#include "platform/widgets/UiRect.h"
#include "tutorials/Tutorials.h"
#include "ui/PausePage.h"

namespace rescue::QV::UI {

Ref<UI_Manager> UI_Manager::instance;

namespace {
void SetItemsActive(QV_Page& page, bool active) {
  for (const auto& item : page.items)
    if (item) item->object().SetActive(active);
}
}  // namespace

void QV_Page::Open() {
  if (UI_Manager* ui = UI_Manager::instance.get()) ui->OpenPage(Ref<QV_Page>(this));
  else Log::Error("page '" + object().name() + "': no page manager in this scene to open it");
}

void UI_Manager::OnCreate() {
  // Each level scene has its own manager; the old scene's is gone by the time this one is made.
  if (!instance) instance = Ref<UI_Manager>(this);
  for (const auto& page : allPages)
    if (page) page->SetValuesOnSceneLoad();
  openPagesStack_.clear();
  for (const auto& page : allPages) ClosePage(page);
  backToken_ = world().app().AddBackListener([this] {
    if (instance.get() == this) OnBackPressed();
  });
  focusToken_ = world().app().AddFocusListener([this](bool focused) {
    if (!focused && instance.get() == this) PauseOnFocusLoss();
  });
}

void UI_Manager::OnDestroyed() {
  if (backToken_) world().app().RemoveBackListener(backToken_);
  if (focusToken_) world().app().RemoveFocusListener(focusToken_);
  backToken_ = focusToken_ = 0;
}

// A player who looks away from a level finds it waiting on the pause page. Only the running
// HUD pauses: the other pages wait for a tap anyway, and a lesson that has stopped time keeps its
// own overlay (the pause page's RESUME would set the game running under it).
void UI_Manager::PauseOnFocusLoss() {
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->GameIsOnStream || openPagesStack_.empty() || openPagesStack_.back().get() != hud.get()) return;
  if (world().clock().timeScale() == 0) return;
  if (PausePage* pause = GetPageOfType<PausePage>()) OpenPage(Ref<QV_Page>(pause));
}

void UI_Manager::OnFirstFrame() { OpenPage(mainMenu); }

void UI_Manager::Hide(QV_Page& page) {
  SetItemsActive(page, false);
  page.object().SetActive(false);
}

void UI_Manager::OpenPage(Ref<QV_Page> page) {
  for (size_t n = openPagesStack_.size(); n > 0; --n) {
    Ref<QV_Page> top = openPagesStack_.back();
    if (top) Hide(*top);
    openPagesStack_.pop_back();
  }
  if (!page) {
    Log::Warning("UI_Manager: asked to open a page that is not there");
    return;
  }
  bool listed = false;
  for (const auto& entry : allPages) {
    if (!entry || entry.get() != page.get()) continue;
    listed = true;
    entry->object().SetActive(true);
    entry->SetValues();
    for (const auto& item : entry->items) {
      if (!item) continue;
      item->object().SetActive(true);
      item->SetValues();
    }
    openPagesStack_.push_back(entry);
  }
  if (!listed) Log::Warning("UI_Manager: page '" + page->object().name() + "' is not in allPages; nothing is shown");
}

void UI_Manager::ClosePage(Ref<QV_Page> page) {
  if (!page) return;
  if (!openPagesStack_.empty() && openPagesStack_.back().get() == page.get()) openPagesStack_.pop_back();
  for (const auto& entry : allPages) {
    if (!entry || entry.get() != page.get()) continue;
    entry->object().SetActive(false);
    SetItemsActive(*entry, false);
  }
}

void UI_Manager::OnBackPressed() {
  if (openPagesStack_.empty()) return;
  Ref<QV_Page> top = openPagesStack_.back();
  if (top && top.get() == mainMenu.get()) {
    world().app().Quit();
    return;
  }
  if (top) Hide(*top);
  openPagesStack_.pop_back();
  if (!openPagesStack_.empty()) return;
  GameManager* gm = GameManager::instance.get();
  OpenPage(gm && gm->GameIsOnStream ? hud : mainMenu);
}

void UI_Manager::StartGame() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) {
    Log::Error("UI_Manager: no GameManager in this scene; the level cannot start");
    return;
  }
  gm->StartLevel();
  OpenPage(hud);
  gm->GameIsOnStream = true;
}

void UI_Manager::RestartLevel() {
  // The reload happens at the end of the frame: this click's own page goes with the old scene.
  world().scenes().LoadNowAtEndOfFrame(world().scenes().activeSceneIndex());
  if (GameManager* gm = GameManager::instance.get()) gm->GameIsOnStream = false;
}

void UI_Manager::GoToNextLevel() {
  if (LevelLoaderManager* loader = LevelLoaderManager::instance.get()) {
    loader->LoadLoadingScene();
    return;
  }
  // The loader lives in the loading scene, which is gone while a level plays: the loading scene
  // is the first of the build list.
  const auto& list = world().scenes().buildList();
  if (list.empty()) {
    Log::Error("UI_Manager: no loading scene to go to (scenes/build.json lists no scene)");
    return;
  }
  world().scenes().LoadAsync(list.front());
}

void UI_Manager::UpdateUI() {
  if (openPagesStack_.empty() || !openPagesStack_.back()) return;
  QV_Page& top = *openPagesStack_.back();
  top.SetValues();
  for (const auto& item : top.items)
    if (item) item->SetValues();
}

std::string UI_Manager::topPage() const {
  if (openPagesStack_.empty() || !openPagesStack_.back()) return "";
  return openPagesStack_.back()->object().name();
}

void UI_Manager::Describe(Fields<UI_Manager>& f) {
  f.Field("mainMenu", &UI_Manager::mainMenu)
      .Field("hud", &UI_Manager::hud)
      .Field("tutorialRun", &UI_Manager::tutorialRun)
      .Field("allPages", &UI_Manager::allPages)
      .Field("allItems", &UI_Manager::allItems)
      .Field("attackText", &UI_Manager::attackText)
      .Field("atRenderer", &UI_Manager::atRenderer)
      .ReadOnly("openPagesStack", &UI_Manager::openPages)
      .ReadOnly("topPage", &UI_Manager::topPage);
  f.Operation("OnBackPressed", &UI_Manager::OnBackPressed)
      .Operation("StartGame", &UI_Manager::StartGame)
      .Operation("RestartLevel", &UI_Manager::RestartLevel)
      .Operation("GoToNextLevel", &UI_Manager::GoToNextLevel)
      .Operation("UpdateUI", &UI_Manager::UpdateUI);
}

}  // namespace rescue::QV::UI
