/*
 * Redraws the collection from the love-star count at each activation: the count sets the bar's
 * height and, through the game manager's level, how many entries are unlocked. The first
 * activation records the locked pictures before an entry is changed, since unlocking overwrites
 * them in place. Photos go through a cache indexed by photo number and checked against the file's
 * stamp. Activation and deactivation also flip a shared flag and pause or resume the customer's
 * animation.
 */
#include "game/ui/ScheduleManager.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "engine/render/Image.h"
#include "game/play/HumanManager.h"
#include "game/play/MouseManager.h"
#include "game/state/Data.h"
#include "game/state/DataManager.h"
#include "game/state/GameManager.h"
#include "game/state/GameStatics.h"
#include "game/state/SaveFile.h"

namespace game {
namespace {

using engine::SceneObject;

// Up to this count the bar grows 4 units a star from its stub.
constexpr std::int32_t kStubRange = 50;

// The highest love level play can reach: the level of one star below the
// largest threshold (thresholds past an out-of-order one are never reached).
std::int32_t HighestLevel() {
  const auto& t = GameManager::loveProgress;
  const std::int32_t top = *std::max_element(t.begin(), t.end());
  // The scan needs no bounds check, as the largest threshold itself ends it. With thresholds 0,
  // 50, 120, 90 it stops at index 2 and the result is 1; the 90 is not looked at.
  std::int32_t i = 0;
  while (t[static_cast<std::size_t>(i)] <= top - 1) ++i;
  return i - 1;
}

// The photo of an entry (frame child 0) and its name (frame child 1), or null
// where the entry does not keep the contract.
SceneObject* EntryPart(const SceneObject& entry, std::size_t part) {
  if (entry.childCount() == 0 || entry.Child(0).childCount() <= part) return nullptr;
  return &entry.Child(0).Child(part);
}

std::string EntryName(const GameManager& gm, std::int32_t i) {
  // Both lists are indexed by the entry number itself, not by half of it: entry 3 takes
  // manNames[3], so each list must reach as far as the last entry that uses it.
  const std::vector<std::string>& names = i % 2 == 0 ? gm.womanNames : gm.manNames;
  if (static_cast<std::size_t>(i) < names.size()) return names[static_cast<std::size_t>(i)];
  engine::log::Error("ScheduleManager: no name for entry " + std::to_string(i) + " in " +
                     (i % 2 == 0 ? "womanNames" : "manNames") + " (" + std::to_string(names.size()) + " names)");
  return {};
}

}  // namespace

float ScheduleManager::BarHeight(std::int32_t loveStar) {
  // 25 stars give 35 + 200 * 25 / 50 = 135, and 50 stars give 235, one full pitch. The max keeps a
  // negative count from giving a negative height.
  if (loveStar <= kStubRange)
    return std::max(0.0f, kBarStub + (kThresholdPitch - kBarStub) * static_cast<float>(loveStar) / kStubRange);
  const auto& t = GameManager::loveProgress;
  std::size_t k = 0;
  while (k < t.size() && !(t[k] > loveStar)) ++k;
  if (k == t.size()) return kThresholdPitch * static_cast<float>(HighestLevel());
  // t[k - 1] <= loveStar < t[k] holds here, so the divisor is positive and the share stays below
  // 1. This needs a first threshold of at most 51; with a larger one k could be 0 and t[k - 1] out
  // of range.
  const float share = static_cast<float>(loveStar - t[k - 1]) / static_cast<float>(t[k] - t[k - 1]);
  return kThresholdPitch * (static_cast<float>(k - 1) + share);
}

void ScheduleManager::UnlockEntry(SceneObject& entry, std::shared_ptr<engine::Sprite> photo, const std::string& name,
                                  engine::Color color) {
  if (auto* background = entry.Get<engine::Image>()) background->color = color;
  // Without a photo the picture and its decorations stay as they are, while the name and
  // background still change.
  if (SceneObject* picture = EntryPart(entry, 0); picture && photo) {
    for (const auto& decoration : picture->children()) decoration->SetActive(false);
    if (auto* image = picture->Get<engine::Image>()) {
      image->sprite = std::move(photo);
      image->color = engine::Color::White();
    }
  }
  if (SceneObject* label = EntryPart(entry, 1)) {
    label->SetAnchoredPosition(kUnlockedNamePosition);
    if (auto* text = label->Get<engine::Text>()) text->text = name;
    for (const auto& lock : label->children()) lock->SetActive(false);
  }
}

SceneObject* ScheduleManager::Column() const {
  SceneObject* parent = progress ? progress->parent() : nullptr;
  if (!parent || parent->childCount() == 0) {
    engine::log::Error("ScheduleManager: the bar has no entry column beside it; no entry is shown");
    return nullptr;
  }
  return &parent->Child(0);
}

void ScheduleManager::KeepLockedPhotos() {
  SceneObject* column = Column();
  if (!column) return;
  for (const auto& entry : column->children()) {
    LockedPhoto kept;
    if (SceneObject* picture = EntryPart(*entry, 0))
      if (auto* image = picture->Get<engine::Image>()) kept = {image->sprite, image->color};
    // Pushed even for an entry without a photo image, so that index i here stays entry i of the
    // column.
    lockedPhotos_.push_back(std::move(kept));
  }
}

void ScheduleManager::OnActivate() {
  // Must come before ShowHuman, which replaces the sprites recorded here. Later openings skip it,
  // because by then entries may show photos instead of their locked pictures.
  if (lockedPhotos_.empty()) KeepLockedPhotos();
  RefreshProgress();
  ShowHuman();
  isSchedule = true;
  if (MouseManager::Instance)
    if (SceneObject* clipper = MouseManager::Instance->mouseRect.get()) clipper->SetActive(false);
  SetCustomerAnimation(false);
  engine::trace::Emit("collection", {{"open", true}, {"entries", unlocked_}});
}

void ScheduleManager::OnDeactivate() {
  isSchedule = false;
  SetCustomerAnimation(true);
  engine::trace::Emit("collection", {{"open", false}, {"entries", unlocked_}});
}

std::shared_ptr<engine::Sprite> ScheduleManager::Photo(std::int32_t n) {
  // n counts from 1; a 0 would wrap to a huge index.
  const auto index = static_cast<std::size_t>(n - 1);
  if (photos_.size() <= index) photos_.resize(index + 1);
  ReadPhoto& kept = photos_[index];
  // The stamp is taken before the file is read, so a file rewritten during the read no longer
  // matches at the next opening and is read again.
  const auto stamp = engine::files::Stamp(PhotoPath(n));
  if (kept.sprite && stamp && *stamp == kept.stamp) return kept.sprite;
  kept.sprite = DataManager::LoadTexture(n, engine().screenSize());
  kept.stamp = stamp.value_or(engine::files::FileStamp{});
  return kept.sprite;
}

void ScheduleManager::SetCustomerAnimation(bool enabled) {
  if (!MouseManager::Instance) return;
  HumanManager* human = MouseManager::Instance->humanManager.get();
  if (!human) return;
  if (auto* animation = human->object().GetFirstInChildren<engine::Animation>()) animation->SetEnabled(enabled);
}

void ScheduleManager::RefreshProgress() {
  if (loveNum) loveNum->text = std::to_string(Data::loveStar);
  if (progress) progress->SetAnchoredSize({kBarWidth, BarHeight(Data::loveStar)});
}

void ScheduleManager::ShowHuman() {
  // Reset first, so that the early returns below report no unlocked entries.
  unlocked_ = 0;
  if (!GameManager::Instance) {
    engine::log::Error("ScheduleManager: no game manager; no entry is shown");
    return;
  }
  const GameManager& gm = *GameManager::Instance;
  std::int32_t n = gm.GetLoveNum();
  // Past every threshold the level reads -1; the player has the whole collection.
  if (n < 0 && Data::loveStar >= GameManager::loveProgress.front()) n = HighestLevel();
  if (n <= 0) return;
  SceneObject* column = Column();
  if (!column) return;
  if (static_cast<std::size_t>(n) > column->childCount()) {
    engine::log::Error("ScheduleManager: love level " + std::to_string(n) + " but only " +
                       std::to_string(column->childCount()) + " entries; the rest are not shown");
    n = static_cast<std::int32_t>(column->childCount());
  }
  unlocked_ = n;
  for (std::int32_t i = 0; i < n; ++i) {
    SceneObject& entry = column->Child(static_cast<std::size_t>(i));
    SceneObject* picture = EntryPart(entry, 0);
    if (!picture || !picture->Get<engine::Image>() || !EntryPart(entry, 1)) {
      engine::log::Error("ScheduleManager: entry " + std::to_string(i) + " lacks its photo or name; it stays locked");
      continue;
    }
    // Photo numbers start at 1, so entry 0 shows photo 1.
    std::shared_ptr<engine::Sprite> photo = Photo(i + 1);
    if (!photo) {
      // The locked picture again, in case an earlier opening showed the photo.
      engine::log::Warn("ScheduleManager: entry " + std::to_string(i) + " shows its locked picture until photo " +
                        std::to_string(i + 1) + " can be read");
      for (const auto& decoration : picture->children()) decoration->SetActive(true);
      if (static_cast<std::size_t>(i) < lockedPhotos_.size()) {
        auto& image = *picture->Get<engine::Image>();
        image.sprite = lockedPhotos_[static_cast<std::size_t>(i)].sprite;
        image.color = lockedPhotos_[static_cast<std::size_t>(i)].color;
      }
    }
    // Runs with a null photo too: the locked picture restored above then stays, under the entry's
    // name and colour.
    UnlockEntry(entry, std::move(photo), EntryName(gm, i), unLockColor);
  }
}

}  // namespace game
