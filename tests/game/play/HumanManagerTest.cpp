// Customer assembly and face reactions, on the real game scene: what each
// draw picks from the catalogue, the VIP's and the tutorial's rules, the
// scores, the two colours, the expression steps, and the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/io/HtmlColor.h"
#include "engine/io/Trace.h"
#include "engine/render/Image.h"
#include "game/levels/LevelManager.h"
#include "game/play/HumanManager.h"
#include "game/play/InitSprite.h"
#include "game/play/ProgressManager.h"
#include "game/state/Data.h"
#include "game/state/GameManager.h"
#include "tests/game/play/GameSceneFixture.h"

namespace game {
namespace {

// The meter's full width, in layout units of the bar.
constexpr float kFull = ProgressManager::kFullWidth;

using engine::SceneObject;
using testing::GameScene;

// The index of `sprite` in `list`, or -1.
int IndexIn(const SpriteList& list, const std::shared_ptr<engine::Sprite>& sprite) {
  // Compares pointers, not pictures: a sprite is found only if it is the very object the catalogue
  // holds. With duplicates the first index is returned.
  auto it = std::find(list.begin(), list.end(), sprite);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}
int SetIndex(const std::vector<SpriteList>& sets, const SpriteList& set) {
  // Two sets are equal when they have the same length and the same sprite pointers in the same
  // order, so a customer's own copy of a set is still found.
  auto it = std::find(sets.begin(), sets.end(), set);
  return it == sets.end() ? -1 : static_cast<int>(it - sets.begin());
}
// Returns a reference to the Image's own pointer, which follows later changes. A caller that wants
// the sprite from before a change has to copy it, as the tests below do with `const auto`.
const std::shared_ptr<engine::Sprite>& SpriteOf(const SceneObject* o) { return o->Require<engine::Image>().sprite; }

// Layouts whose groups hold `falseDots` and `trueDots` plain dots.
void RegisterCountedLayouts(engine::Engine& e, const std::string& prefix, int count, int falseDots, int trueDots) {
  // Numbers start at 1, as in the layout names: a prefix of "Hair/Hair" and a count of 14 give
  // Hair/Hair1 to Hair/Hair14.
  for (int n = 1; n <= count; ++n)
    e.RegisterTemplate(prefix + std::to_string(n), [falseDots, trueDots](SceneObject& root) {
      // The false group has to be child 0 and the true group child 1, the order in which stored
      // layouts hold them.
      for (int g = 0; g < 2; ++g) {
        SceneObject& group = root.engine().CreateObject(g == 0 ? "FalseHair" : "TrueHair", &root);
        for (int i = 0; i < (g == 0 ? falseDots : trueDots); ++i) {
          SceneObject& dot = root.engine().CreateObject("Hair", &group);
          dot.Add<engine::Image>();
          dot.Add<CollisionManager>(g == 0 ? Hair::False : Hair::True);
        }
      }
    });
}

// Unlike GameSceneTest, this fixture leaves the level as the reset sets it, which gives a tutorial
// customer. A test that wants an ordinary customer or the VIP sets levelNum after the reset and
// before it builds the scene.
class HumanManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameStatics();
    engine::log::SetStderr(false);
  }
  // Done here rather than at the end of a test, so the log is switched back on even when an ASSERT
  // returns early.
  void TearDown() override { engine::log::SetStderr(true); }
};

TEST_F(HumanManagerTest, TheScenesCatalogueHoldsWhatAssemblyReads) {
  GameScene s;
  const GameManager& gm = *GameManager::Instance;
  EXPECT_GE(gm.womanNames.size(), 11u);
  EXPECT_GE(gm.manNames.size(), 12u);
  EXPECT_GE(gm.colors.size(), 2u);
  for (const std::string& c : gm.colors) {
    engine::Color parsed;
    EXPECT_TRUE(engine::ParseHtmlColor(c, parsed)) << c;
  }
  // The minimums follow from the indices assembly uses: the tone, 0 or 1, picks from otherfaces,
  // and sex + 2 x tone, at most 1 + 2 = 3, picks from bodys. Each tone has two faces, so four are
  // needed there too.
  EXPECT_GE(gm.otherfaces.size(), 2u);
  EXPECT_GE(gm.faces.size(), 4u);
  EXPECT_GE(gm.bodys.size(), 4u);
  for (const SpriteList* list : {&gm.blackNoses, &gm.yellowNoses, &gm.eyes, &gm.manCloths, &gm.womanCloths})
    EXPECT_FALSE(list->empty());
  std::size_t longestMouth = 0;
  for (const SpriteList& set : gm.mouths) longestMouth = std::max(longestMouth, set.size());
  // The resting expression is step 3, so a set needs at least four sprites.
  EXPECT_GE(longestMouth, 4u);
  for (const auto* sets : {&gm.eyebrows, &gm.eyelids, &gm.mouths})
    for (const SpriteList& set : *sets) {
      EXPECT_GE(set.size(), 4u);
      for (const auto& sprite : set) EXPECT_NE(sprite, nullptr);
    }
  // The step is worked out from the size of the mouth set but also indexes the eyebrows and
  // eyelids. A mouth set of 5 reaches step 4, so a shorter eyebrow set beside it would be read
  // past its end.
  for (const auto* sets : {&gm.eyebrows, &gm.eyelids})
    for (const SpriteList& set : *sets) EXPECT_GE(set.size(), longestMouth);
  EXPECT_EQ(gm.eyebrows.size(), 6u);
  EXPECT_EQ(gm.eyelids.size(), 2u);
  EXPECT_EQ(gm.mouths.size(), 4u);
  EXPECT_TRUE(s.Customer().imageTrue && s.Customer().imageFalse);
}

// What a customer drew, as indices into the catalogue, for comparing runs.
std::string Signature(const HumanManager& h) {
  // The indices are looked up in the current GameManager, so this has to be called while the
  // customer's own scene is the latest one built. Sprite pointers would not do for comparing runs,
  // as they belong to one scene's catalogue.
  const GameManager& gm = *GameManager::Instance;
  SceneObject& head = h.object().Child(0);
  SceneObject& face = *head.FindChild("Face");
  std::ostringstream s;
  // Sex picks the list the cloth is looked up in and tone the one for the nose. A part from the
  // wrong list shows as -1.
  s << h.sex << h.tone() << ' ' << h.hairCountTrans->templatePath() << ' '
    << (h.moustache ? h.moustache->templatePath() : "-") << ' ' << IndexIn(gm.faces, SpriteOf(&face)) << ' '
    << IndexIn(h.sex ? gm.manCloths : gm.womanCloths, SpriteOf(face.FindChild("Cloth"))) << ' '
    << IndexIn(h.tone() ? gm.yellowNoses : gm.blackNoses, SpriteOf(face.FindChild("Nose"))) << ' '
    << IndexIn(gm.eyes, SpriteOf(face.FindChild("EyeL/Eye"))) << ' ' << SetIndex(gm.eyebrows, h.eyebrowSprites)
    << SetIndex(gm.mouths, h.mouths) << SetIndex(gm.eyelids, h.eyelidSprites) << ' ' << h.oldColor.r << h.oldColor.g
    << h.oldColor.b;
  return s.str();
}

TEST_F(HumanManagerTest, EveryDrawComesFromTheCatalogueAndTheSeedReplaysIt) {
  LevelManager::levelNum = 3;
  std::set<std::string> hairs, signatures;
  std::set<int> sexes, tones;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    // The order matters: the reset would wipe the level, and the GameScene constructor already
    // runs the frame that assembles the customer.
    ResetGameStatics();
    LevelManager::levelNum = 3;
    GameScene s({1080, 1920}, seed);
    const HumanManager& h = s.Customer();
    const GameManager& gm = *GameManager::Instance;
    SceneObject& head = h.object().Child(0);
    SceneObject& face = *head.FindChild("Face");
    const int tone = h.tone();
    sexes.insert(h.sex);
    tones.insert(tone);

    EXPECT_EQ(SpriteOf(head.FindChild("Head")), gm.otherfaces[tone]);
    SceneObject& body = *head.FindChild("Body");
    // The bodies are ordered by tone, then sex: sex 1 with tone 1 is entry 1 + 2 = 3.
    EXPECT_EQ(SpriteOf(&body), gm.bodys[h.sex + 2 * tone]);
    EXPECT_EQ(body.anchoredSize(), gm.bodys[h.sex + 2 * tone]->nativeSize());
    // Faces come in pairs by tone: entries 0 and 1 for tone 0, entries 2 and 3 for tone 1.
    EXPECT_EQ(IndexIn(gm.faces, SpriteOf(&face)) / 2, tone);
    EXPECT_NE(IndexIn(h.sex ? gm.manCloths : gm.womanCloths, SpriteOf(face.FindChild("Cloth"))), -1);
    EXPECT_NE(IndexIn(tone ? gm.yellowNoses : gm.blackNoses, SpriteOf(face.FindChild("Nose"))), -1);
    EXPECT_NE(IndexIn(gm.eyes, SpriteOf(face.FindChild("EyeL/Eye"))), -1);
    EXPECT_EQ(SpriteOf(face.FindChild("EyeL/Eye")), SpriteOf(face.FindChild("EyeR/Eye"))) << "both eyes alike";
    // The resting expression, step 3 of each set.
    EXPECT_EQ(SpriteOf(face.FindChild("Eyebrows/BrowR")), h.eyebrowSprites.at(3));
    EXPECT_EQ(SpriteOf(face.FindChild("Eyelids/LidL")), h.eyelidSprites.at(3));
    EXPECT_EQ(SpriteOf(face.FindChild("Mouth")), h.mouths.at(3));
    EXPECT_EQ(face.FindChild("Mouth")->anchoredSize(), h.mouths.at(3)->nativeSize());

    // The hair layout at sibling 1; a moustache at Face's sibling 4 for sex 1 only.
    ASSERT_TRUE(h.hairCountTrans);
    EXPECT_EQ(h.hairCountTrans.get(), &head.Child(1));
    EXPECT_EQ(h.hairCountTrans->templatePath().rfind("Hair/Hair", 0), 0u) << h.hairCountTrans->templatePath();
    EXPECT_EQ(h.hairCountTrans->anchoredPosition(), (engine::Vec2{0, 1}));
    hairs.insert(h.hairCountTrans->templatePath());
    // The dots are counted from the layout's groups, true in child 1 and false in child 0. A
    // moustache's dots are added below, since the scores are shared out over both layouts.
    std::int32_t t = static_cast<std::int32_t>(h.hairCountTrans->Child(1).childCount());
    std::int32_t f = static_cast<std::int32_t>(h.hairCountTrans->Child(0).childCount());
    if (h.sex == 1) {
      ASSERT_TRUE(h.moustache);
      EXPECT_EQ(h.moustache.get(), &face.Child(4));
      EXPECT_EQ(h.moustacheCountTrans.get(), &face.Child(4));
      EXPECT_EQ(h.moustache->templatePath().rfind("Moustache/Moustache", 0), 0u);
      EXPECT_EQ(h.moustache->localScale(), (engine::Vec3{4, 4, 0}));
      EXPECT_EQ(h.moustache->anchoredPosition(), (engine::Vec2{0, 700}));
      t += static_cast<std::int32_t>(h.moustache->Child(1).childCount());
      f += static_cast<std::int32_t>(h.moustache->Child(0).childCount());
    } else {
      EXPECT_FALSE(h.moustache);
      EXPECT_FALSE(h.moustacheCountTrans);
    }
    EXPECT_EQ(h.trueScore, HumanManager::TRUESCORE / static_cast<float>(t));
    EXPECT_EQ(h.falseScore, HumanManager::FALSESCORE / static_cast<float>(f));
    // GetTrueHairLength is not a const method, hence the cast; the customer itself is not a const
    // object.
    EXPECT_EQ(const_cast<HumanManager&>(h).GetTrueHairLength(), t);

    // Two different entries of the colour list, one for each kind of dot.
    EXPECT_EQ(h.hairColors.size(), gm.colors.size() - 2);
    // The drawn colours are found as the catalogue entries missing from hairColors. This needs the
    // list to be free of duplicates: a twin left behind would hide a drawn colour, and fewer than
    // two would be found.
    std::set<std::string> used;
    for (const std::string& c : gm.colors)
      if (std::find(h.hairColors.begin(), h.hairColors.end(), c) == h.hairColors.end()) used.insert(c);
    ASSERT_EQ(used.size(), 2u);
    const engine::Color trueColor = s.Dots(Hair::True).front()->oldColor;
    const engine::Color falseColor = s.Dots(Hair::False).front()->oldColor;
    EXPECT_NE(trueColor, falseColor);
    // Which of the two went to the true dots is not known here, so either match is accepted; the
    // check above has shown that they differ.
    for (const std::string& c : used)
      EXPECT_TRUE(engine::HtmlColorOrClear(c) == trueColor || engine::HtmlColorOrClear(c) == falseColor) << c;

    EXPECT_EQ(ProgressManager::progressImage->size(), (engine::Vec2{417, 140}));
    EXPECT_EQ(MouseManager::Instance->humanManager.get(), &h);

    // Taken before the second scene is built, because the reset and the new scene change the
    // GameManager that Signature looks things up in.
    const std::string signature = Signature(h);
    signatures.insert(signature);
    ResetGameStatics();
    LevelManager::levelNum = 3;
    GameScene again({1080, 1920}, seed);
    EXPECT_EQ(Signature(again.Customer()), signature) << "the same seed draws the same customer";
  }
  // These counts depend on what seeds 1 to 12 happen to draw. A change to the number or order of
  // the draws in assembly deals other customers to the same seeds and can move them.
  EXPECT_EQ(sexes.size(), 2u);
  EXPECT_EQ(tones.size(), 2u);
  EXPECT_GE(hairs.size(), 5u);
  EXPECT_EQ(signatures.size(), 12u);
}

// The VIP's sex comes from the stars, not from a draw, so three seeds have to agree for each case.
// The cases sit on both sides of the changes at 50, 100 and 2000 stars.
TEST_F(HumanManagerTest, TheVipsSexFollowsTheLoveLevel) {
  struct Case {
    std::int32_t loveStar;
    std::int32_t sex;
  } const cases[] = {{0, 1}, {49, 1}, {50, 0}, {99, 0}, {100, 1}, {1999, 0}, {2000, 1}, {100000, 1}};
  for (const Case& c : cases)
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(::testing::Message() << c.loveStar << " stars, seed " << seed);
      ResetGameStatics();
      LevelManager::levelNum = 2;
      LevelManager::leveldotNum = 4;
      // Set after the reset and before the scene, whose first frame already reads it to assemble
      // the VIP.
      Data::loveStar = c.loveStar;
      GameScene s({1080, 1920}, seed);
      const HumanManager& h = s.Customer();
      EXPECT_EQ(h.sex, c.sex);
      const SpriteList& cloths = c.sex ? GameManager::Instance->manCloths : GameManager::Instance->womanCloths;
      EXPECT_NE(IndexIn(cloths, SpriteOf(h.object().Child(0).FindChild("Face/Cloth"))), -1);
      EXPECT_EQ(static_cast<bool>(h.moustache), c.sex == 1);
    }
}

TEST_F(HumanManagerTest, TutorialCustomersKeepTheirOwnHairAndNeverWearAMoustache) {
  std::set<int> sexes;
  for (int k = 0; k < 5; ++k)
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(::testing::Message() << "tutorial " << k << ", seed " << seed);
      ResetGameStatics();
      // With the level left as reset, the dot number picks the tutorial step, and with it both the
      // customer's template and its hair layout.
      LevelManager::leveldotNum = k;
      GameScene s({1080, 1920}, seed);
      HumanManager& h = s.Customer();
      sexes.insert(h.sex);
      EXPECT_EQ(h.object().templatePath(), "Human(Next)" + std::to_string(k));
      ASSERT_TRUE(h.hairCountTrans);
      EXPECT_EQ(h.hairCountTrans->templatePath(), "Hair/Tutorial" + std::to_string(k));
      EXPECT_FALSE(h.moustache);
      EXPECT_FALSE(h.moustacheCountTrans);
      // Only objects made from a template have a template path, so a moustache layout would be
      // noticed at any place in Face, not just at sibling 4.
      for (const auto& part : h.object().Child(0).FindChild("Face")->children())
        EXPECT_TRUE(part->templatePath().empty()) << "no layout in Face: " << part->name();
      const auto t = static_cast<float>(h.hairCountTrans->Child(1).childCount());
      const auto f = static_cast<float>(h.hairCountTrans->Child(0).childCount());
      // Written as plain numbers rather than through TRUESCORE and FALSESCORE, so a change to
      // either constant is noticed here.
      EXPECT_EQ(h.trueScore, 0.55f / t);
      EXPECT_EQ(h.falseScore, -2.5f / f);
      // The hint has come out with the customer's arrival.
      ASSERT_GT(h.object().childCount(), 1u);
      EXPECT_EQ(h.object().Child(1).name(), "TutorialHint");
      EXPECT_TRUE(h.object().Child(1).activeSelf());
    }
  // Without a customer of sex 1 among the fifteen, the moustache checks would hold trivially,
  // since sex 0 never wears one.
  EXPECT_EQ(sexes.size(), 2u) << "a tutorial customer of sex 1 was seen, without a moustache";
}

// Tutorial dots exist in the template before assembly colours them: the
// customer's BeforeFirstTick runs before the dots', so each records its given colour.
TEST_F(HumanManagerTest, TutorialDotsRecordTheColourAssemblyGaveThem) {
  GameScene s;
  const HumanManager& h = s.Customer();
  const auto trueDots = s.Dots(Hair::True), falseDots = s.Dots(Hair::False);
  ASSERT_FALSE(trueDots.empty());
  ASSERT_FALSE(falseDots.empty());
  const engine::Color trueColor = h.oldColor;  // the blink has not swapped yet
  const engine::Color falseColor = falseDots.front()->oldColor;
  EXPECT_NE(trueColor, engine::Color::White());
  EXPECT_NE(falseColor, engine::Color::White());
  EXPECT_NE(trueColor, falseColor);
  // ASSERT stops at the first wrong dot instead of printing a failure for each of them.
  for (const CollisionManager* d : trueDots) ASSERT_EQ(d->oldColor, trueColor);
  for (const CollisionManager* d : falseDots) ASSERT_EQ(d->oldColor, falseColor);
}

TEST_F(HumanManagerTest, ScoresCountTheTrueAndFalseDotsOfHairAndMoustache) {
  // The totals add hair and moustache. The man has 50 + 10 = 60 true dots and 20 + 4 = 24 false
  // ones; the woman has the hair layout alone, 50 and 20.
  struct Case {
    std::int32_t loveStar;  // picks the VIP's sex: 0 stars a man with a moustache, 50 a woman
    std::int32_t t, f;
  } const cases[] = {{0, 60, 24}, {50, 50, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loveStar);
    ResetGameStatics();
    LevelManager::levelNum = 1;
    GameScene s;
    // The scene's first customer already stands with a stored layout, so only the one instantiated
    // below gets these. They take over the stored templates' paths, under every number the draw
    // can pick, so the totals do not depend on the draw.
    RegisterCountedLayouts(s.engine(), "Hair/Hair", 14, 20, 50);
    RegisterCountedLayouts(s.engine(), "Moustache/Moustache", 5, 4, 10);
    LevelManager::leveldotNum = 4;
    Data::loveStar = c.loveStar;
    s.engine().Instantiate("Human(Next)", s.parts().customers);
    // The new customer is assembled in this step, and from then on Customer() returns it instead
    // of the scene's first one.
    s.driver().Step();
    HumanManager& h = s.Customer();
    // For the man 0.55 / 60 is about 0.0092 for a true dot and -2.5 / 24 about -0.104 for a false
    // one; for the woman the scores are 0.011 and -0.125.
    EXPECT_EQ(h.trueScore, 0.55f / static_cast<float>(c.t));
    EXPECT_EQ(h.falseScore, -2.5f / static_cast<float>(c.f));
    EXPECT_EQ(h.GetTrueHairLength(), c.t);
  }
}

TEST_F(HumanManagerTest, TwoColoursGoOneToEachKindInEitherOrder) {
  LevelManager::levelNum = 1;
  GameScene s;
  const engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  // `a` and `b` are the colours the two strings should parse to. "#00F" is the short form of
  // "#0000FF", and text that is no colour gives the clear colour.
  struct Case {
    std::vector<std::string> colors;
    engine::Color a, b;
  } const cases[] = {{{"#FF0000", "#00F"}, red, blue}, {{"not a colour", "#00F"}, engine::Color::Clear(), blue}};
  for (const Case& c : cases) {
    // Twelve customers in a row draw from this two-entry list, so assembly has to take colours out
    // of its own copy. Taking them from the catalogue would leave the second customer none.
    GameManager::Instance->colors = c.colors;
    std::set<bool> orders;
    for (int i = 0; i < 12; ++i) {
      s.engine().Instantiate("Human(Next)", s.parts().customers);
      s.driver().Step();
      const engine::Color t = s.Dots(Hair::True).front()->oldColor, f = s.Dots(Hair::False).front()->oldColor;
      ASSERT_TRUE((t == c.a && f == c.b) || (t == c.b && f == c.a)) << c.colors[0];
      // Notes whether the first colour went to the true dots. Both answers have to turn up within
      // the twelve customers.
      orders.insert(t == c.a);
      // Both entries were drawn, so nothing is left over.
      EXPECT_TRUE(s.Customer().hairColors.empty());
      s.engine().Destroy(s.Customer().object());
    }
    EXPECT_EQ(orders.size(), 2u) << "neither colour is always the one to cut";
  }
}

// The face's expression for a meter reading: step = ceil(progress x N) - 1
// on a mouth set of N sprites, on eyebrows, eyelids (but not the images whose
// names hold "Eye") and mouth.
TEST_F(HumanManagerTest, TheExpressionStepFollowsTheReadingOnEveryFacePart) {
  GameScene s;
  HumanManager& h = s.Customer();
  const GameManager& gm = *GameManager::Instance;
  // Cut to four sprites so that N is 4 in the cases below, whatever mouth set the customer drew.
  h.mouths = SpriteList(gm.mouthOne.begin(), gm.mouthOne.begin() + 4);
  h.eyebrowSprites = gm.eyebrowsTwo;
  h.eyelidSprites = gm.eyelidsTwo;
  SceneObject& face = *h.object().Child(0).FindChild("Face");
  // A copy, taken before any reading, so the later comparisons are with the shine's first sprite.
  const auto shine = SpriteOf(face.FindChild("Eyelids/EyeShineL"));
  // With N = 4, 0.25 gives ceil(1) - 1 = 0 while 0.2501 gives ceil(1.0004) - 1 = 1, so a step
  // lasts up to and including its upper bound. The smallest reading is one layout unit of the bar,
  // which rounds up to 1 and gives step 0.
  const std::pair<float, int> cases[] = {{1.0f / kFull, 0}, {0.25f, 0}, {0.2501f, 1}, {0.5f, 1},
                                         {0.5001f, 2},      {0.75f, 2}, {0.76f, 3},   {1, 3}};
  for (auto [progress, step] : cases) {
    SCOPED_TRACE(progress);
    h.ChangeSpriteByProgress(progress);
    for (const char* brow : {"Eyebrows/BrowL", "Eyebrows/BrowR"}) {
      EXPECT_EQ(SpriteOf(face.FindChild(brow)), h.eyebrowSprites[step]);
      EXPECT_EQ(face.FindChild(brow)->anchoredSize(), h.eyebrowSprites[step]->nativeSize());
    }
    for (const char* lid : {"Eyelids/LidL", "Eyelids/LidR"})
      EXPECT_EQ(SpriteOf(face.FindChild(lid)), h.eyelidSprites[step]);
    for (const char* kept : {"Eyelids/EyeShineL", "Eyelids/EyeShineR"})
      EXPECT_EQ(SpriteOf(face.FindChild(kept)), shine);
    EXPECT_EQ(SpriteOf(face.FindChild("Mouth")), h.mouths[step]);
    EXPECT_EQ(face.FindChild("Mouth")->anchoredSize(), h.mouths[step]->nativeSize());
  }
}

TEST_F(HumanManagerTest, TheExpressionReachesTheFaceAsItIsBetweenTwoReadings) {
  GameScene s;
  HumanManager& h = s.Customer();
  // A full meter gives ceil(1 x N) - 1 = N - 1, here with the mouth set the customer drew. It has
  // to be above 0, or the two readings below could share a step and the inactive lid's check would
  // prove nothing.
  const int last = static_cast<int>(h.mouths.size()) - 1;  // the step of a full meter
  ASSERT_GT(last, 0);
  SceneObject& face = *h.object().Child(0).FindChild("Face");
  // The first reading gives the customer its chance to look up the face's parts. The second then
  // shows that it does not go on using a list made earlier.
  h.ChangeSpriteByProgress(0.1f);
  // Between two readings a brow joins the face and a lid is switched off.
  SceneObject& brow = s.engine().CreateObject("BrowExtra", face.FindChild("Eyebrows"));
  // The new brow starts without a sprite, so the one it holds after the second reading can only
  // come from that reading.
  brow.Add<engine::Image>();
  SceneObject& lid = *face.FindChild("Eyelids/LidL");
  lid.SetActive(false);
  const auto lidBefore = SpriteOf(&lid);
  h.ChangeSpriteByProgress(1);
  EXPECT_EQ(SpriteOf(&brow), h.eyebrowSprites[last]);
  EXPECT_EQ(SpriteOf(&lid), lidBefore) << "an inactive lid is left alone";
  EXPECT_EQ(SpriteOf(face.FindChild("Eyelids/LidR")), h.eyelidSprites[last]);
}

TEST_F(HumanManagerTest, TheTraceRecordsEachCustomerAndCutAndRepeatsWithTheSeed) {
  // Plays 40 frames from a seed and returns the trace as text. The statics are reset each time, so
  // a run depends on nothing but its seed.
  auto run = [](std::uint64_t seed) {
    ResetGameStatics();
    LevelManager::levelNum = 1;
    testing::ScratchDir dir;
    const std::string path = dir.path() + "/trace.jsonl";
    // The trace reads this variable through the reference the lambda captured, so it has to live
    // until Close. It is also the loop's counter below, which makes the frame numbers in the trace
    // match the steps.
    std::uint64_t frame = 0;
    EXPECT_TRUE(engine::trace::Open(path, [&frame] { return frame; }));
    {
      // Built while `frame` is still 0, so the first customer's line carries frame 0.
      GameScene s({1080, 1920}, seed);
      for (frame = 1; frame < 40; ++frame) {
        // A stroke over the top of the head, then the finger lifts.
        if (frame == 2) s.driver().Down({200, 1500});
        // Moves 25 pixels a frame, from x = 225 at frame 3 to 875 at frame 29. Small steps make it
        // a stroke rather than one jump across the head.
        if (frame > 2 && frame < 30) s.driver().Move({200.0f + 25 * static_cast<float>(frame - 2), 1500});
        if (frame == 30) s.driver().Up({900, 1500});
        s.driver().Step();
      }
    }
    // Closed before the file is read, so that the text holds every line.
    engine::trace::Close();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  // The first customer's line (the level label and the banner come before it).
  auto customer = [](const std::string& t) {
    // Returns the first matching line without its line break, or an empty string if there is none;
    // the check of the line's start below then fails.
    const std::size_t at = t.find(R"({"frame":0,"event":"customer")");
    return at == std::string::npos ? std::string() : t.substr(at, t.find('\n', at) - at);
  };
  EXPECT_NE(customer(a), customer(c)) << "another seed, another customer";
  const std::string first = customer(a);
  // rfind with position 0 matches only at the start of the line. The text stops before the value
  // of "sex", which is drawn. The x in the raw string's delimiter is needed because "Human(Next)"
  // puts a bracket right before a quote, which would end a plain raw string.
  EXPECT_EQ(
      first.rfind(R"x({"frame":0,"event":"customer","template":"Human(Next)","levelNum":1,"leveldotNum":0,"sex":)x", 0),
      0u)
      << first;
  EXPECT_NE(first.find(R"("hair":"Hair/Hair)"), std::string::npos);
  EXPECT_NE(a.find(R"("event":"cut","hair":"true","width":)"), std::string::npos) << "the stroke cut hair";
}

}  // namespace
}  // namespace game
