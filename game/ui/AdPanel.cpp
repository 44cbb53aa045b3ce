/*
 * Builds an ad card on its own overlay canvas, counts its time down and reports once how it ended.
 * Open stores the card and the remaining time before Build creates the nodes, and Update then
 * lowers the time each frame until it reaches zero. The countdown, the close button and outside
 * destruction all lead to the same callback, and the shared bEnded_ flag lets just the first of
 * them report. The text is rewritten only when the displayed whole second changes.
 */
#include "game/ui/AdPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Game.h"
#include "game/services/Locale.h"

namespace game {

namespace {
const engine::Color kShade{0.02f, 0.03f, 0.06f, 0.94f};
const engine::Color kCard{0.15f, 0.20f, 0.29f, 1.0f};
const engine::Color kBanner{0.93f, 0.36f, 0.45f, 1.0f};
const engine::Color kCountdown{1.0f, 0.84f, 0.30f, 1.0f};
const engine::Color kCloseColor{0.36f, 0.40f, 0.48f, 1.0f};

// A rectangle centred on its parent's point `anchor` (0..1), offset by `pos`.
engine::RectTransform* Node(const char* name, engine::RectTransform* parent, engine::Vec2 anchor, engine::Vec2 pos,
                            engine::Vec2 size) {
  engine::GameObject* go = engine::GameObject::Create(name);
  engine::RectTransform* rt = go->AddComponent<engine::RectTransform>();
  rt->SetParent(parent);
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot({0.5f, 0.5f});
  rt->SetAnchoredPosition(pos);
  rt->SetSizeDelta(size);
  return rt;
}

// Covers the whole parent: with the anchors at opposite corners, a zero size delta leaves no
// margin and follows the parent's size.
engine::RectTransform* Fill(const char* name, engine::RectTransform* parent) {
  engine::GameObject* go = engine::GameObject::Create(name);
  engine::RectTransform* rt = go->AddComponent<engine::RectTransform>();
  rt->SetParent(parent);
  rt->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  rt->SetSizeDelta({0.0f, 0.0f});
  return rt;
}

engine::Image* Panel(engine::RectTransform* rt, engine::Color color, bool bTakesPointers) {
  engine::Image* image = rt->GetGameObject().AddComponent<engine::Image>();
  image->Color = color;
  image->bRaycastTarget = bTakesPointers;
  return image;
}

engine::Text* Label(engine::RectTransform* rt, std::string_view key, float size, engine::Color color) {
  engine::Text* text = rt->GetGameObject().AddComponent<engine::Text>();
  text->SetText(Locale::Lookup(key));
  text->SetFontSize(size);
  text->SetWrap(true);
  text->Alignment = engine::TextAnchor::MiddleCenter;
  text->Color = color;
  // A label lets pointers through, so a press on the close button's caption lands on the button's
  // image beneath it.
  text->bRaycastTarget = false;
  return text;
}
}  // namespace

AdPanel* AdPanel::Open(FCard card) {
  engine::GameObject* go = engine::GameObject::Create(std::string(kObjectName));
  go->AddComponent<engine::RectTransform>();
  engine::Canvas* canvas = go->AddComponent<engine::Canvas>();
  canvas->RenderMode = engine::Canvas::ERenderMode::ScreenSpaceOverlay;
  canvas->SortOrder = kSortOrder;
  // The canvas is a root object of its own, so keeping it across scene loads keeps the whole card
  // built under it.
  engine::DontDestroyOnLoad(go);
  AdPanel* panel = go->AddComponent<AdPanel>();
  panel->Card_ = std::move(card);
  // A negative duration counts as zero: the card shows 0 and ends as watched at its first Update.
  panel->Remaining_ = std::max(0.0f, panel->Card_.Seconds);
  // Build comes after the two assignments because its last step displays Remaining_ and picks the
  // wording from Card_.
  panel->Build();
  return panel;
}

void AdPanel::Build() {
  engine::RectTransform* root = GetGameObject().GetComponent<engine::RectTransform>();
  // The shade takes every pointer: nothing behind the ad can be pressed.
  Panel(Fill("Shade", root), kShade, true);
  engine::RectTransform* card = Node("Card", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 480.0f});
  Panel(card, kCard, true);
  // Anchored to the card's top edge and moved down by half its own height of 100, so the two top
  // edges meet.
  engine::RectTransform* banner = Node("Banner", card, {0.5f, 1.0f}, {0.0f, -50.0f}, {860.0f, 100.0f});
  Panel(banner, kBanner, false);
  engine::Text* title = Label(Fill("Title", banner), SID_TITLE, 44.0f, engine::Color::White());
  engine::Text* body =
      Label(Node("Body", card, {0.5f, 0.5f}, {0.0f, 10.0f}, {760.0f, 170.0f}), SID_BODY, 32.0f, engine::Color::White());
  Countdown_ = engine::Handle<engine::Text>(
      Label(Node("Countdown", card, {0.5f, 0.0f}, {-130.0f, 70.0f}, {520.0f, 80.0f}), {}, 38.0f, kCountdown));
  // Measured from the card's centre, the countdown spans -390 to 130 and this button 150 to 390,
  // which leaves a gap of 20 between them.
  engine::RectTransform* close = Node("Close", card, {0.5f, 0.0f}, {270.0f, 70.0f}, {240.0f, 84.0f});
  Panel(close, kCloseColor, true);
  engine::Button* button = close->GetGameObject().AddComponent<engine::Button>();
  engine::Text* closeLabel = Label(Fill("Label", close), SID_CLOSE, 32.0f, engine::Color::White());
  Labels_ = {{engine::Handle<engine::Text>(title), SID_TITLE},
             {engine::Handle<engine::Text>(body), SID_BODY},
             {engine::Handle<engine::Text>(closeLabel), SID_CLOSE}};
  Close_ = engine::Handle<engine::Button>(button);
  CloseClick_ = Listen(button->OnClick, [this] { CloseEarly(); });
  // Shown_ is still -1 here and the time is never negative, so this first call fills in the
  // countdown text.
  ShowRemaining();
}

void AdPanel::ShowRemaining() {
  engine::Text* text = Countdown_.Get();
  // Rounding up keeps a started second on display: 4.98 and 4.02 both show 5, 3.99 shows 4, and 0
  // is reached only when the time is up.
  const int whole = static_cast<int>(std::ceil(Remaining_));
  if (!text || whole == Shown_) return;
  Shown_ = whole;
  for (auto& [label, key] : Labels_)
    if (engine::Text* t = label.Get()) t->SetText(Locale::Lookup(key));
  text->SetText(Locale::Lookup(Card_.bRewarded ? SID_REWARD_IN : SID_ENDS_IN) + " " + std::to_string(whole));
}

void AdPanel::Update() {
  if (bEnded_) return;
  Remaining_ -= engine::Time::UnscaledDeltaTime();
  if (Remaining_ <= 0.0f) {
    // Update may overshoot zero by part of a frame; Remaining() then still reports exactly 0.
    Remaining_ = 0.0f;
    End(true);
    return;
  }
  ShowRemaining();
}

void AdPanel::End(bool bWatched) {
  if (bEnded_) return;
  // Set before Destroy and before the callback, so that neither OnDestroy nor a repeated
  // CloseEarly can report a second time.
  bEnded_ = true;
  engine::Destroy(&GetGameObject());
  // Last: whoever hears it may open the next ad at once.
  if (auto ended = std::move(Card_.OnEnded)) ended(bWatched);
}

void AdPanel::OnDestroy() {
  // After a normal end the callback has already run, and this destruction is only its consequence.
  if (bEnded_) return;
  bEnded_ = true;
  if (auto ended = std::move(Card_.OnEnded)) ended(false);
}

}  // namespace game
