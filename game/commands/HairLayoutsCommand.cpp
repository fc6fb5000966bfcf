/*
 * Runs a generator scene in a headless engine, takes the dots it places and stores them as layouts
 * in each picture's own coordinates, or compares or draws layouts already stored.
 * RunHairLayoutsCommand checks the request and picks the mode; GenerateHairLayout handles one
 * picture, getting screen-pixel dots from RunHairLayoutTool and mapping them through the picture's
 * frame. Those two helpers report failure as nullopt with a text in `error`, which the command
 * prints. Asset paths depend on the shared asset root, so it must be set before they are built.
 */
#include "game/commands/HairLayoutsCommand.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include "engine/core/Canvas.h"
#include "engine/core/Engine.h"
#include "engine/io/Assets.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"
#include "game/testscreens/HairSetTools.h"

namespace game {

std::string DefaultHairLayoutsDir() { return SNIP_HAIR_LAYOUTS_SOURCE_DIR; }

namespace {

namespace fs = std::filesystem;

// Also the size a picture is checked against, and twice the canvas centre used in Preview.
constexpr engine::Vec2 kToolScreen{1080, 1920};
// The routine ends in the first frame; a few more leave room for a slow start.
constexpr int kMaxFrames = 10;

// The match is exact and case-sensitive: "hair1" does not pass for "Hair1".
bool IsLayoutName(std::string_view name) {
  for (const std::string& n : HairLayoutNames())
    if (n == name) return true;
  return false;
}

// Keeps order and count, so dot i stays dot i; Difference compares dots by index.
std::vector<engine::Vec2> ToLocal(const HairLayoutFrame& frame, const std::vector<engine::Vec2>& screen) {
  std::vector<engine::Vec2> out;
  out.reserve(screen.size());
  for (engine::Vec2 p : screen) out.push_back(frame.ToLocal(p));
  return out;
}

// Prints its own error, so callers only turn false into a count or an exit code.
bool WriteText(const std::string& path, const std::string& text) {
  std::error_code ec;
  if (!engine::files::WriteAtomic(path, text, ec)) {
    std::cerr << "hair-layouts: cannot write " << path << ": " << ec.message() << '\n';
    return false;
  }
  return true;
}

// Where two layouts of the same picture first differ, or "" when they agree.
std::string Difference(const HairLayout& stored, const HairLayout& fresh) {
  // Equality is decided on the text that would go into the file; the checks below only put a
  // difference into words.
  if (FormatHairLayout(stored) == FormatHairLayout(fresh)) return "";
  if (stored.frame.origin != fresh.frame.origin || stored.frame.scale != fresh.frame.scale)
    return "origin or scale differs";
  auto compare = [](const char* kind, const std::vector<engine::Vec2>& a,
                    const std::vector<engine::Vec2>& b) -> std::string {
    // Comparing sizes first keeps the loop below from reading past the end of b. With 120 stored
    // and 118 generated, the answer is "120 false dots stored, 118 generated".
    if (a.size() != b.size())
      return std::to_string(a.size()) + " " + kind + " dots stored, " + std::to_string(b.size()) + " generated";
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return std::string(kind) + " dot " + std::to_string(i) + " moved";
    return "";
  };
  std::string d = compare("false", stored.falseDots, fresh.falseDots);
  if (d.empty()) d = compare("true", stored.trueDots, fresh.trueDots);
  // Frame and dots agree here, so what is left to differ is the name or the seed.
  return d.empty() ? "the picture name or seed differs" : d;
}

// The stored layout drawn the way the game places it: the head group at its
// centre on the game's camera canvas, a moustache in Face at the game's anchor
// and scale.
int Preview(std::string_view name, const std::string& layoutsDir, const std::string& screenshot) {
  std::string error;
  auto frame = LoadHairLayoutFrame(name, engine::assets::Path("art/layout.json"), error);
  if (!frame) {
    std::cerr << "hair-layouts: " << error << '\n';
    return 1;
  }
  // Hair1's frame supplies the head group's origin for every picture, moustaches included.
  auto head = LoadHairLayoutFrame("Hair1", engine::assets::Path("art/layout.json"), error);
  if (!head) {
    std::cerr << "hair-layouts: " << error << '\n';
    return 1;
  }

  engine::Engine e(engine::EngineConfig{.screenSize = kToolScreen, .seed = kDefaultHairSeed, .headless = true});
  engine::runtime::InstallStandardSystems(e);
  RegisterHairLayoutTemplates(
      e,
      [](engine::SceneObject& dot, Hair kind) {
        dot.Get<engine::Image>()->color =
            kind == Hair::True ? engine::Color{0.1f, 0.8f, 0.2f, 0.7f} : engine::Color{0.9f, 0.1f, 0.2f, 0.7f};
      },
      layoutsDir);
  // Checked before the scene is built, because the scene callback has no way to return an exit
  // code.
  if (!e.HasTemplate(HairLayoutPath(name))) {
    std::cerr << "hair-layouts: no stored layout " << name << " in " << layoutsDir << '\n';
    return 1;
  }
  e.RegisterScene(0, [&](engine::Engine& en) {
    engine::SceneObject& canvas = en.CreateObject("Canvas");
    canvas.Add<engine::Canvas>();
    engine::SceneObject& picture = en.CreateObject("Picture", &canvas);
    picture.SetAnchors({0, 0}, {1, 1});
    picture.SetAnchoredSize({0, 0});
    auto* render = en.Get<engine::RenderSystem>();
    picture.Add<engine::Image>().sprite =
        render->textures().LoadSprite(engine::assets::Path("hair/pictures/" + std::string(name) + ".png"));
    const engine::Vec2 centre = kToolScreen * 0.5f;
    engine::SceneObject& group = en.CreateObject("HeadGroup", &canvas);
    // Anchored positions count from the canvas centre, while the frame's origin is in screen
    // pixels: an origin of (540, 1000) becomes (0, 40).
    group.SetAnchoredPosition(head->origin - centre);
    if (name.starts_with("Moustache")) {
      engine::SceneObject& face = en.CreateObject("Face", &group);
      // The offsets of group, face and layout add up to frame->origin - centre, so the moustache
      // lands on its own origin. The anchor cancels out of the position but keeps the same split
      // between Face and layout as in the game.
      face.SetAnchoredPosition(frame->origin - kMoustacheAnchor - head->origin);
      engine::SceneObject* layout = en.Instantiate(HairLayoutPath(name), &face);
      layout->SetLocalScale({kMoustacheScale, kMoustacheScale, 1});
      layout->SetAnchoredPosition(kMoustacheAnchor);
    } else {
      // Other layouts take their place from the head group alone; their own frame is not used
      // here.
      en.Instantiate(HairLayoutPath(name), &group)->SetAnchoredPosition({0, 1});
    }
  });
  e.LoadSceneNow(0);
  // The request must come before the step, which draws the frame that is then written.
  e.RequestPicture();
  e.Step(1.0f / 60.0f);
  return engine::runtime::WriteScreenshot(e, screenshot) ? 0 : 1;
}

// A folder of its own under the system's temporary directory, removed with
// what is in it when it goes.
class ScratchFolder {
 public:
  ScratchFolder() {
    // mkdtemp replaces the X's in place, so it needs this writable copy; path_ is set only when
    // the folder exists.
    std::string name = (fs::temp_directory_path() / "snip-hair-XXXXXX").string();
    if (::mkdtemp(name.data())) path_ = name;
  }
  ~ScratchFolder() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing a filesystem error out of the
    // destructor.
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // A copy would remove the same folder a second time, perhaps while the other object still uses
  // it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  /// Empty when no folder could be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

std::optional<GeneratedHair> RunHairLayoutTool(const std::string& picturePng, std::uint64_t seed, std::string& error,
                                               const std::string& screenshot) {
  // The generator writes its capture as a file; none of it belongs beside the user's.
  ScratchFolder scratch;
  if (scratch.path().empty()) {
    error = std::string("cannot make a temporary folder for the capture: ") + std::strerror(errno);
    return std::nullopt;
  }
  const std::string capture = scratch.path() + "/" + HairSetTools::kCaptureFile;
  // Declared after `scratch`, so the engine is destroyed first and the capture folder outlasts it.
  engine::Engine e(engine::EngineConfig{.screenSize = kToolScreen, .seed = seed, .headless = true});
  engine::runtime::InstallStandardSystems(e);
  auto* render = e.Get<engine::RenderSystem>();
  std::shared_ptr<engine::Sprite> picture = render->textures().LoadSprite(picturePng);
  if (!picture) {
    error = "cannot load the picture " + picturePng;
    return std::nullopt;
  }
  if (picture->texture()->width() != kToolScreen.x || picture->texture()->height() != kToolScreen.y)
    engine::log::Warn(picturePng + " is not 1080 x 1920: it is stretched over the screen");
  e.RegisterScene(0, [&](engine::Engine& en) { BuildHairLayoutScene(en, picture, capture); });
  e.LoadSceneNow(0);
  // The frameCount test forces a first step even if no routine is running yet. After that the loop
  // goes on only while a routine is left: one that ends in the first frame costs one step.
  for (int frame = 0; frame < kMaxFrames && (e.frameCount() == 0 || e.RoutineCount() > 0); ++frame)
    e.Step(1.0f / 60.0f);
  if (e.RoutineCount() > 0) {
    error = "the generator did not finish within " + std::to_string(kMaxFrames) + " frames";
    return std::nullopt;
  }
  // Read before the extra screenshot frame, so asking for a screenshot cannot change the dots.
  GeneratedHair dots = CollectHairDots(e);
  // Only a run without dots of either kind fails; a picture with just false dots is a valid
  // result.
  if (dots.falseDots.empty() && dots.trueDots.empty()) {
    error = "the generator placed no dot (see the log above)";
    return std::nullopt;
  }
  if (!screenshot.empty()) {
    e.RequestPicture();
    e.Step(1.0f / 60.0f);
    if (!engine::runtime::WriteScreenshot(e, screenshot)) {
      error = "cannot write the screenshot " + screenshot;
      return std::nullopt;
    }
  }
  return dots;
}

std::optional<HairLayout> GenerateHairLayout(std::string_view name, std::uint64_t seed, std::string& error,
                                             const std::string& screenshot) {
  // The frame is loaded first, so a name without one fails before an engine is started.
  auto frame = LoadHairLayoutFrame(name, engine::assets::Path("art/layout.json"), error);
  if (!frame) return std::nullopt;
  std::string picture = engine::assets::Path("hair/pictures/" + std::string(name) + ".png");
  auto dots = RunHairLayoutTool(picture, seed, error, screenshot);
  if (!dots) return std::nullopt;
  HairLayout layout;
  layout.picture = std::string(name);
  // Kept with the dots so that a later check can repeat the run with the same seed.
  layout.seed = seed;
  layout.frame = *frame;
  layout.falseDots = ToLocal(*frame, dots->falseDots);
  layout.trueDots = ToLocal(*frame, dots->trueDots);
  return layout;
}

int RunHairLayoutsCommand(const HairLayoutsOptions& o) {
  const std::string& picture = o.picture;
  const std::string& preview = o.preview;
  const std::string& screenshot = o.screenshot;
  const std::string& layoutsDir = o.layouts;
  const bool all = o.all, check = o.check;
  const std::uint64_t seed = o.seed;
  // Each flag adds 0 or 1, so --picture together with --check gives 2 and is refused below.
  int modes = !picture.empty() + !preview.empty() + all + check;
  std::string name = !picture.empty() ? picture : preview;
  if (modes != 1 || (!name.empty() && !IsLayoutName(name)) || (!preview.empty() && screenshot.empty())) {
    std::cerr << "hair-layouts: give one of --picture NAME, --all, --check, --preview NAME --screenshot FILE"
                 " (NAME one of Hair1-14, Moustache1-5, Tutorial0-4)\n";
    return 2;
  }
  // Must precede Preview and GenerateHairLayout, which build their asset paths from the root.
  if (!o.assets.empty()) engine::assets::SetRoot(o.assets);

  if (!preview.empty()) return Preview(preview, layoutsDir, screenshot);

  std::string error;
  if (!picture.empty()) {
    auto layout = GenerateHairLayout(picture, seed, error, screenshot);
    if (!layout) {
      std::cerr << "hair-layouts: " << picture << ": " << error << '\n';
      return 1;
    }
    std::string text = FormatHairLayout(*layout);
    if (o.out.empty()) {
      // Only the layout goes to stdout and errors go to stderr, so the output can be redirected
      // into a file.
      std::cout << text;
      return 0;
    }
    return WriteText(o.out, text) ? 0 : 1;
  }

  std::error_code ec;
  // The result in ec is not examined: if the folder cannot be made, each WriteText reports its own
  // failure.
  if (all) fs::create_directories(layoutsDir, ec);
  int failures = 0;
  // A failed picture is counted and the loop moves on, so one run reports on every layout.
  for (const std::string& n : HairLayoutNames()) {
    std::string path = layoutsDir + "/" + n + ".json";
    std::uint64_t runSeed = seed;
    std::optional<HairLayout> stored;
    if (check) {
      stored = LoadHairLayout(path, error);
      if (!stored) {
        std::cout << n << ": " << error << '\n';
        ++failures;
        continue;
      }
      // The seed in the stored file replaces the one from the options, since another seed could
      // move the dots.
      runSeed = stored->seed;
    }
    auto layout = GenerateHairLayout(n, runSeed, error);
    if (!layout) {
      std::cout << n << ": " << error << '\n';
      ++failures;
      continue;
    }
    if (check) {
      std::string difference = Difference(*stored, *layout);
      std::cout << n << ": " << (difference.empty() ? "same" : "DIFFERS: " + difference) << '\n';
      failures += !difference.empty();
    } else if (WriteText(path, FormatHairLayout(*layout))) {
      std::cout << n << ": " << layout->falseDots.size() << " false, " << layout->trueDots.size() << " true dots -> "
                << path << '\n';
    } else {
      ++failures;
    }
  }
  return failures ? 1 : 0;
}

}  // namespace game
