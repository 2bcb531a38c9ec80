#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"
#include "platform/loading/TemplateRef.h"
#include "ui/QV_Page.h"
#include "ui/UI_Items.h"

namespace rescue {
class UiRect;
class ParticleEffect;
class TutorialRun;
}  // namespace rescue

namespace rescue::QV::UI {

// The scene's pages and items. Shows one page at a time, refreshes a page and its items whenever
// it opens, and carries the game's navigation: start, restart, next level and back.
class UI_Manager : public Component {
 public:
  static Ref<UI_Manager> instance;

  Ref<QV_Page> mainMenu;
  Ref<QV_Page> hud;
  Ref<TutorialRun> tutorialRun;     // the scene's tutorial; held for the scene, not read here
  std::vector<Ref<QV_Page>> allPages;
  std::vector<Ref<UI_Items>> allItems;
  TemplateRef attackText;           // template of the floating attack text, read by the text pool

  // Scene files may set these; no game code reads them.
  Ref<ParticleEffect> atRenderer;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

  void OpenPage(Ref<QV_Page> page);
  void ClosePage(Ref<QV_Page> page);
  void OnBackPressed();
  void StartGame();
  void RestartLevel();
  void GoToNextLevel();
  void UpdateUI();
  void OpenDialog(Ref<QV_Page> dialog) { (void)dialog; }

  template <class T>
  T* GetPageOfType() const {
    for (const auto& p : allPages)
      if (auto* t = dynamic_cast<T*>(p.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetItemOfType() const {
    for (const auto& i : allItems)
      if (auto* t = dynamic_cast<T*>(i.get())) return t;
    return nullptr;
  }

  // The open pages, last opened on top (for probes: "UI_Manager.openPages").
  std::vector<Ref<QV_Page>> openPages() const { return openPagesStack_; }
  // The top page's object name, or an empty text when none is open.
  std::string topPage() const;

  static void Describe(Fields<UI_Manager>& f);

 private:
  void Hide(QV_Page& page);
  void PauseOnFocusLoss();
  std::vector<Ref<QV_Page>> openPagesStack_;
  int backToken_ = 0;
  int focusToken_ = 0;
};

}  // namespace rescue::QV::UI
