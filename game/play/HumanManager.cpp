#include "game/play/HumanManager.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/io/HtmlColor.h"
#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/Tween.h"
#include "game/play/CollisionManager.h"
#include "game/play/EyeMoveWithMouse.h"
#include "game/play/InitSprite.h"
#include "game/play/MouseManager.h"
#include "game/play/ProgressManager.h"
#include "game/round/Events.h"
#include "game/round/Round.h"
#include "game/state/Data.h"

namespace game {
namespace {

// The start of the meter for every new customer: just below half of full.
constexpr engine::Vec2 kMeterStart{ProgressManager::kStartWidth, ProgressManager::kStartHeight};
constexpr engine::Vec2 kMarkerSize{30, 30};
constexpr float kMarkerSeconds = 1;

// The entry at `index`, or nullptr with a log line when the scene's list is too short.
std::shared_ptr<engine::Sprite> At(const SpriteList& list, int index, const char* what) {
  if (index >= 0 && static_cast<std::size_t>(index) < list.size()) return list[static_cast<std::size_t>(index)];
  engine::log::Error(std::string("customer: no ") + what + " at index " + std::to_string(index) + " of " +
                     std::to_string(list.size()));
  return nullptr;
}

// Returns a pointer into the catalogue, so callers copy the set. On null they keep the list they
// already had.
const SpriteList* AtSet(const std::vector<SpriteList>& sets, int index, const char* what) {
  if (index >= 0 && static_cast<std::size_t>(index) < sets.size()) return &sets[static_cast<std::size_t>(index)];
  engine::log::Error(std::string("customer: no ") + what + " set at index " + std::to_string(index));
  return nullptr;
}

void SetSprite(engine::SceneObject* object, std::shared_ptr<engine::Sprite> sprite, bool nativeSize) {
  if (!object) return;
  auto* image = object->Get<engine::Image>();
  if (!image) return;
  image->sprite = std::move(sprite);
  if (nativeSize) image->ApplyNativeSize();
}

// The children of a layout's group `index` (0 false hair, 1 true hair); 0 when it has none.
std::int32_t GroupCount(const engine::SceneObject* layout, std::size_t index) {
  if (!layout || layout->childCount() <= index) return 0;
  return static_cast<std::int32_t>(layout->Child(index).childCount());
}

}  // namespace

// The index is recorded before the push, when the size still equals the position the new entry
// will take.
void DestroyEvent::Subscribe(const engine::Component& owner, DestroyEventHandler handler) {
  byOwner_[&owner].push_back(entries_.size());
  entries_.push_back({&owner, owner.LivenessToken(), std::move(handler)});
}

// The entry is blanked in place instead of erased, because erasing would shift the later entries
// and spoil the indices held in byOwner_. Clearing the handler also frees whatever it captured.
void DestroyEvent::Unsubscribe(const engine::Component& owner) {
  auto it = byOwner_.find(&owner);
  if (it == byOwner_.end()) return;
  Entry& entry = entries_[it->second.back()];
  entry.owner = nullptr;
  entry.handler = nullptr;
  ++removed_;
  it->second.pop_back();
  if (it->second.empty()) byOwner_.erase(it);
  // Both conditions must hold: with 100 entries the 65th removal compacts, with 200 entries the
  // 101st does.
  if (removed_ > 64 && removed_ * 2 > entries_.size()) Compact();
}

// Positions change here, so the index lists are rebuilt from scratch. Walking forward keeps them
// ascending, which lets Unsubscribe find the latest subscription at the back. Owners without live
// entries were already dropped from the map by Unsubscribe.
void DestroyEvent::Compact() {
  std::erase_if(entries_, [](const Entry& e) { return e.owner == nullptr; });
  removed_ = 0;
  for (auto& [owner, indices] : byOwner_) indices.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) byOwner_[entries_[i].owner].push_back(i);
}

void DestroyEvent::Invoke() const {
  // A snapshot: handlers unsubscribe themselves while they run.
  std::vector<Entry> snapshot;
  snapshot.reserve(Count());
  for (const Entry& e : entries_)
    if (e.owner) snapshot.push_back(e);
  // The token is tested right before the call, so an owner destroyed by an earlier handler is
  // skipped. One that was merely unsubscribed during the call still runs from its copy.
  for (const Entry& e : snapshot)
    if (!e.alive.expired() && e.handler) e.handler();
}

void HumanManager::BeforeFirstTick() {
  hairColors = GameManager::Instance->colors;
  if (ProgressManager::progressImage) ProgressManager::progressImage->SetSize(kMeterStart);
  round::customerSetUp.Raise();
  Assemble();
  DecodeAhead();
  for (CollisionManager* dot : object().GetInChildren<CollisionManager>()) dot->OnInit();
  TraceAssembly();
}

// The parts just drawn are decoded on the render system's worker while the
// customer is still off the screen (it slides in), and the expression steps
// the meter will show with them: no frame of play decodes a customer.
void HumanManager::DecodeAhead() {
  auto* render = engine().Get<engine::RenderSystem>();
  if (!render) return;
  render->Predecode(object());
  for (const SpriteList* steps : {&eyebrowSprites, &mouths, &eyelidSprites}) render->Predecode(*steps);
}

// Each step takes its draws from the game's random source in turn, so the
// steps run in this order always: a seed and a replay then give the same
// customer, and the golden trace stays stable.
void HumanManager::Assemble() {
  if (!headGroup) {
    engine::log::Error("customer " + object().Path() + " has no head group; nothing is drawn and it takes no cuts");
    return;
  }
  engine::SceneObject& head = *headGroup;
  engine::SceneObject* face = head.FindChild("Face");
  DrawTone(head);
  DrawFace(head, face);
  DrawHair(head, face);
  ShareTheMeter();
  ColourTheHair();
  // Cuts reach this customer through the clipper from now on.
  MouseManager::Instance->humanManager = this;
}

// The tone comes first: the body, face and nose sprites are chosen within it.
// The darker tone comes up two times in ten.
void HumanManager::DrawTone(engine::SceneObject& head) {
  const int s = engine().random().Range(0, 10);
  tone_ = s == 0 || s == 1 ? 0 : 1;
  SetSprite(head.FindChild("Head"), At(GameManager::Instance->otherfaces, tone_, "head"), false);
}

// Sex, body, face, clothes, nose, eyes and the expression sets. The customer
// at the end of the level row (dot 4) is the VIP, whose sex follows the love
// level instead of the draw (the draw is still taken, so the draws after it
// stay where they are).
void HumanManager::DrawFace(engine::SceneObject& head, engine::SceneObject* face) {
  GameManager& gm = *GameManager::Instance;
  engine::Random& random = engine().random();
  sex = random.Range(0, 2);
  if (round::leveldotNum == 4) {
    const auto& p = GameManager::loveProgress;
    std::size_t i = 0;
    while (i < p.size() && !(p[i] > Data::loveStar)) ++i;
    if (i == p.size()) i = 0;
    sex = static_cast<std::int32_t>(i % 2);
  }
  const int b = random.Range(0, 2);
  SetSprite(head.FindChild("Body"), At(gm.bodys, sex + 2 * tone_, "body"), true);
  SetSprite(face, At(gm.faces, b + 2 * tone_, "face"), false);
  const SpriteList& cloths = sex == 0 ? gm.womanCloths : gm.manCloths;
  SetSprite(face ? face->FindChild("Cloth") : nullptr,
            At(cloths, random.Range(0, static_cast<int>(cloths.size())), "cloth"), true);
  const SpriteList& noses = tone_ == 0 ? gm.blackNoses : gm.yellowNoses;
  SetSprite(face ? face->FindChild("Nose") : nullptr,
            At(noses, random.Range(0, static_cast<int>(noses.size())), "nose"), false);
  // One draw for both eyes: a customer's eyes match.
  auto eye = At(gm.eyes, random.Range(0, static_cast<int>(gm.eyes.size())), "eye");
  if (face)
    for (EyeMoveWithMouse* e : face->GetInChildren<EyeMoveWithMouse>()) SetSprite(&e->object(), eye, false);
  // The expression sets follow the meter as it fills; before the first cut
  // they show their resting step.
  if (auto* set = AtSet(gm.eyebrows, random.Range(0, static_cast<int>(gm.eyebrows.size())), "eyebrow"))
    eyebrowSprites = *set;
  if (auto* set = AtSet(gm.mouths, random.Range(0, static_cast<int>(gm.mouths.size())), "mouth")) mouths = *set;
  if (auto* set = AtSet(gm.eyelids, random.Range(0, static_cast<int>(gm.eyelids.size())), "eyelid"))
    eyelidSprites = *set;
  if (face)
    for (InitSprite* part : face->GetInChildren<InitSprite>()) part->Refresh();
}

// The hair (and for a man a moustache) is a layout of dots drawn from the
// numbered templates. A tutorial customer carries the hair its lesson was
// drawn for, so nothing is drawn in level 0.
void HumanManager::DrawHair(engine::SceneObject& head, engine::SceneObject* face) {
  engine::Random& random = engine().random();
  moustache.reset();
  moustacheCountTrans.reset();
  if (round::levelNum != 0) {
    const int n = random.Range(1, 15);
    if (engine::SceneObject* hair = engine().Instantiate("Hair/Hair" + std::to_string(n), &head)) {
      // Drawn over the head, under the body and the face.
      hair->SetSiblingIndex(1);
      hair->SetAnchoredPosition({0, 1});
      hairCountTrans = hair;
    }
    if (sex == 1 && face) {
      const int m = random.Range(1, 6);
      if (engine::SceneObject* layout = engine().Instantiate("Moustache/Moustache" + std::to_string(m), face)) {
        moustache = layout;
        // Drawn over the nose, the clothes and the eyes, under the brows, lids and mouth.
        layout->SetSiblingIndex(4);
        layout->SetLocalScale({4, 4, 0});
        layout->SetAnchoredPosition({0, 700});
        moustacheCountTrans = layout;
      }
    }
  }
}

// Every dot moves the meter by the same share, so cutting all the hair to
// cut fills TRUESCORE of it and cutting all the hair to keep takes
// FALSESCORE, whatever the layouts' dot counts.
void HumanManager::ShareTheMeter() {
  const std::int32_t trueDots = GroupCount(hairCountTrans.get(), 1) + GroupCount(moustache.get(), 1);
  const std::int32_t falseDots = GroupCount(hairCountTrans.get(), 0) + GroupCount(moustache.get(), 0);
  trueScore = TRUESCORE / static_cast<float>(trueDots);
  falseScore = FALSESCORE / static_cast<float>(falseDots);
}

// Two different colours of the list (each draw takes its colour out of it),
// so the hair to cut always stands apart from the hair to keep; the blink
// starts from the colour of the hair to cut.
void HumanManager::ColourTheHair() {
  const engine::Color trueColor = RandomColor();
  oldColor = trueColor;
  const engine::Color falseColor = RandomColor();
  for (CollisionManager* dot : object().GetInChildren<CollisionManager>()) {
    const engine::Color c = dot->hairSelf == Hair::False ? falseColor : trueColor;
    if (auto* image = dot->object().Get<engine::Image>()) image->color = c;
    if (auto* burst = dot->object().Get<engine::ParticleSystem>()) burst->startColor = c;
  }
}

engine::Color HumanManager::RandomColor() {
  if (hairColors.empty()) {
    engine::log::Error("customer: no hair colour left to draw");
    return engine::Color::Clear();
  }
  const int index = engine().random().Range(0, static_cast<int>(hairColors.size()));
  const std::string text = hairColors[static_cast<std::size_t>(index)];
  // `text` is a copy because erasing invalidates references into the list. If a colour is listed
  // twice, only its first occurrence goes.
  hairColors.erase(std::find(hairColors.begin(), hairColors.end(), text));
  engine::Color color;
  if (!engine::ParseHtmlColor(text, color)) engine::log::Error("customer: hair colour '" + text + "' does not parse");
  return color;
}

void HumanManager::TraceAssembly() const {
  if (!engine::trace::Enabled()) return;
  auto pathOrNull = [](const engine::Ref<engine::SceneObject>& layout) {
    return layout && !layout->templatePath().empty() ? engine::trace::Fields(layout->templatePath())
                                                     : engine::trace::Fields(nullptr);
  };
  engine::trace::Fields f = engine::trace::Fields::object();
  f["template"] = object().templatePath();
  f["levelNum"] = round::levelNum;
  f["leveldotNum"] = round::leveldotNum;
  f["sex"] = sex;
  f["tone"] = tone_;
  f["hair"] = pathOrNull(hairCountTrans);
  f["moustache"] = pathOrNull(moustache);
  f["true"] = GroupCount(hairCountTrans.get(), 1) + GroupCount(moustache.get(), 1);
  f["false"] = GroupCount(hairCountTrans.get(), 0) + GroupCount(moustache.get(), 0);
  engine::trace::Emit("customer", f);
}

void HumanManager::Tick() {
  const float dt = engine().time().deltaTime();
  creatSpriteClampTime += dt;
  newColor = engine::Lerp(oldColor, targetColor, t);
  t += dt;
  if (t >= 1) {
    t = 0;
    std::swap(oldColor, targetColor);
  }
}

void HumanManager::DestroyTrue() {
  if (!ProgressManager::isOver) ProgressManager::SetProgress(trueScore);
}

void HumanManager::DestroyFalse() {
  if (!ProgressManager::isOver) ProgressManager::SetProgress(falseScore);
}

void HumanManager::CreatSpriteToProgress(engine::Vec2 point, Hair hair) {
  if (!MarkerDue()) return;
  if (ifFirstHut) {
    ifFirstHut = false;
    round::firstCut.Raise();
    // The tutorial's hint has shown the stroke; the first cut takes it away.
    if (round::levelNum == 0)
      if (auto* hint = object().GetFirstInChildren<engine::Animation>()) engine().Destroy(hint->object());
  }
  engine::SceneObject& marker = engine().CreateObject("Marker", &object());
  marker.Add<engine::Image>().sprite = hair == Hair::False ? imageFalse : imageTrue;
  marker.SetPosition({point.x, point.y, 0});
  marker.SetLocalScale({1, 1, 1});
  marker.SetAnchoredSize(kMarkerSize);
  ProgressManager& meter = *ProgressManager::Instance;
  marker.SetParent(&meter.object(), true);
  engine::tween::AnchorPos(marker, meter.GetProgressRightVector(), kMarkerSeconds);
  engine().Destroy(marker, kMarkerSeconds);
  creatSpriteClampTime = 0;
}

void HumanManager::DestoryAll() {
  // A win has to call this before isOver is set, or the remaining hair stays uncut.
  if (ProgressManager::isOver) return;
  if (!OnDestroyByOther.empty()) OnDestroyByOther.Invoke();
}

std::int32_t HumanManager::GetTrueHairLength() {
  return GroupCount(hairCountTrans.get(), 1) + GroupCount(moustacheCountTrans.get(), 1);
}

void HumanManager::ChangeSpriteByProgress(float progress) {
  const int n = static_cast<int>(mouths.size());
  if (n == 0) return;
  const float q = progress / (1.0f / static_cast<float>(n));
  // Outside 1/835..1 (never from the meter) the step is held at the set's ends.
  const int step = std::clamp(static_cast<int>(std::ceil(q)) - 1, 0, n - 1);
  const FaceImages& face = FindFaceImages();
  for (const engine::Ref<engine::Image>& ref : face.eyebrows)
    if (engine::Image* image = ref.get()) {
      image->sprite = At(eyebrowSprites, step, "eyebrow");
      image->ApplyNativeSize();
    }
  for (const engine::Ref<engine::Image>& ref : face.eyelids)
    if (engine::Image* image = ref.get())
      if (image->object().name().find("Eye") == std::string::npos) image->sprite = At(eyelidSprites, step, "eyelid");
  if (mouseImage) {
    mouseImage->sprite = At(mouths, step, "mouth");
    mouseImage->ApplyNativeSize();
  }
}

const HumanManager::FaceImages& HumanManager::FindFaceImages() {
  const std::uint64_t version = engine().treeVersion();
  const engine::SceneObject* eyebrowParent = eyebrowImageParent.get();
  const engine::SceneObject* eyelidParent = eyelidImageParent.get();
  // The parents are compared as well as the tree version, since the references can be pointed
  // elsewhere without the tree changing. `found` keeps a default-built cache from matching.
  if (face_.found && face_.treeVersion == version && face_.eyebrowParent == eyebrowParent &&
      face_.eyelidParent == eyelidParent)
    return face_;
  auto images = [](const engine::SceneObject* parent) {
    std::vector<engine::Ref<engine::Image>> out;
    if (parent)
      for (engine::Image* image : parent->GetInChildren<engine::Image>()) out.emplace_back(image);
    return out;
  };
  // The values follow the declaration order of FaceImages, so reordering its fields means
  // reordering these.
  face_ = {true, version, eyebrowParent, eyelidParent, images(eyebrowParent), images(eyelidParent)};
  return face_;
}

}  // namespace game
