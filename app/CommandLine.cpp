/*
 * Turns the argument list into filled-in options or an exit code. ParseCommandLine builds a CLI11
 * app for the call, and the Add functions declare options whose setters check a value and store it
 * through a reference into the one Options being filled. A failed check throws, and the handlers
 * around the parse turn that into a one-line error. HelpFormatter writes the help by walking the
 * same declarations. It has to be installed before the subcommands are added, and the rules that
 * depend on the chosen subcommand run only after a successful parse.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>

#include "app/Version.h"

namespace app {
namespace {

// ---------------------------------------------------------------------------
// Value checks: each throws the option's one-line error.

std::uint64_t WholeNumber(const std::string& v, std::uint64_t min, const std::string& error) {
  std::uint64_t n = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // from_chars takes no leading blanks and, for an unsigned type, no sign, and it fails on empty
  // text. It also stops quietly at the first non-digit, so the end pointer is compared too: "12px"
  // parses as 12 but stops short of the end and is refused.
  if (ec != std::errc() || p != v.data() + v.size() || n < min) throw CLI::ValidationError(error);
  return n;
}

// The value of `option`, a whole number of at least `min` (0 or 1); the error
// names the rule and the value that broke it.
std::uint64_t WholeNumber(const std::string& option, const std::string& v, std::uint64_t min) {
  // The wording knows only two cases, so a `min` above 1 would enforce one rule and print another.
  const std::string rule = option + (min == 0 ? " needs a whole number from 0 up" : " needs a positive whole number");
  std::uint64_t n = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // Tested before the general rule, so that 18446744073709551616, one above the largest value, is
  // told the upper limit instead of "needs a positive whole number".
  if (ec == std::errc::result_out_of_range)
    throw CLI::ValidationError(option + " needs a whole number no larger than " + std::to_string(UINT64_MAX) +
                               ", not " + v);
  if (ec != std::errc() || p != v.data() + v.size() || n < min) throw CLI::ValidationError(rule + ", not " + v);
  return n;
}

// "WxH" with both sides in [min, max].
engine::Vec2 ScreenSize(const std::string& v, std::uint64_t min, std::uint64_t max, const std::string& error) {
  // Splits at the first lower-case x: "720x1280" gives "720" and "1280". In "720x1280x2" the
  // second part is "1280x2", which WholeNumber refuses, and a missing side is an empty string,
  // refused the same way.
  auto x = v.find('x');
  if (x == std::string::npos) throw CLI::ValidationError(error);
  std::uint64_t w = WholeNumber(v.substr(0, x), min, error);
  std::uint64_t h = WholeNumber(v.substr(x + 1), min, error);
  // WholeNumber has checked only the lower bound. Testing the upper one on the integers, before
  // the cast, keeps the sides small enough for a float to hold exactly.
  if (w > max || h > max) throw CLI::ValidationError(error);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// A file or folder name; an empty one would silently mean a default.
std::string Path(const std::string& option, const std::string& v, const char* what) {
  // Only emptiness is tested here; whether the file or folder exists is left to the code that
  // opens it.
  if (v.empty()) throw CLI::ValidationError(option + " needs " + what + " name, not an empty one");
  return v;
}

// An option with a value, set through `set` (which checks it).
CLI::Option* Value(CLI::App& app, const std::string& name, const std::string& type, const std::string& help,
                   std::function<void(const std::string&)> set) {
  // CLI11 hands `set` the raw text, so a setter can word its own error by throwing
  // CLI::ValidationError, which ParseCommandLine catches.
  return app.add_option_function<std::string>(name, std::move(set), help)->type_name(type);
}

// An option naming a file (`what` "a file") or a folder ("a folder").
CLI::Option* PathValue(CLI::App& app, const std::string& name, const std::string& type, const char* what,
                       const std::string& help, std::string& dest) {
  // `name` and `what` are captured by value because the lambda outlives this call; `dest` is a
  // reference and must stay alive until parsing is over.
  return Value(app, name, type, help, [name, what, &dest](const std::string& v) { dest = Path(name, v, what); });
}
// Same setter for a field where "not given" must stay distinct from a name: the optional remains
// empty unless the option appears.
CLI::Option* PathValue(CLI::App& app, const std::string& name, const std::string& type, const char* what,
                       const std::string& help, std::optional<std::string>& dest) {
  return Value(app, name, type, help, [name, what, &dest](const std::string& v) { dest = Path(name, v, what); });
}

// ---------------------------------------------------------------------------
// Help text, generated from the options' names and descriptions.

constexpr std::size_t kTopColumn = 40;  // where the descriptions start in the top help
constexpr std::size_t kSubColumn = 21;  // the least column of a subcommand's option descriptions

// `left` then `text` from `column` on (on the next line when `left` is too
// long), further lines of `text` indented to `column`.
void Row(std::ostream& out, const std::string& left, const std::string& text, std::size_t column) {
  out << left;
  // At least two blanks must separate the columns. With column 40, a `left` of 38 characters still
  // shares its line with the text; one of 39 pushes the text to the next line.
  if (left.size() + 2 > column)
    out << '\n' << std::string(column, ' ');
  else
    out << std::string(column - left.size(), ' ');
  std::istringstream lines(text);
  std::string line;
  bool first = true;
  while (std::getline(lines, line)) {
    // The first line already stands at the column, thanks to the padding above; only the later
    // ones need the indent.
    if (!first) out << std::string(column, ' ');
    out << line << '\n';
    first = false;
  }
  // Empty text yields no line from getline, so the row still has to be ended here.
  if (first) out << '\n';
}

// "--frames N", "--headless".
std::string Label(const CLI::Option& o) {
  std::string label = o.get_name();
  // A flag has no type name and is printed bare; the type name given to Value is what appears
  // after the option.
  if (o.get_type_size() != 0 && !o.get_type_name().empty()) label += " " + o.get_type_name();
  return label;
}

// The options a help text lists, in the order they were declared. Help and version are left out
// because Top writes those two rows by hand; an option without a printable name is skipped as
// well.
std::vector<const CLI::Option*> OwnOptions(const CLI::App& app) {
  std::vector<const CLI::Option*> list;
  for (const CLI::Option* o : app.get_options())
    if (o != app.get_help_ptr() && o != app.get_version_ptr() && !o->get_name().empty()) list.push_back(o);
  return list;
}

// Joins the labels in brackets, e.g. "[--data-dir DIR]" for progress; empty when there are no
// options to list.
std::string Synopsis(const CLI::App& app) {
  std::string s;
  for (const CLI::Option* o : OwnOptions(app)) s += (s.empty() ? "[" : " [") + Label(*o) + "]";
  return s;
}

// CLI11 calls make_help when help is asked of an app. Having no parent marks the top app, which
// gets the list of play options and tools; a subcommand gets its usage, footer and options.
// `brief` and `usage` are keyed by subcommand name and are filled while the subcommands are
// declared; a name absent from them falls back to Synopsis.
class HelpFormatter : public CLI::FormatterBase {
 public:
  /// A subcommand's own words where its options make a poor synopsis: the
  /// top help's one (`brief`) and its usage lines (`usage`).
  std::map<std::string, std::string> brief, usage;

  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode) const override {
    std::ostringstream out;
    if (!app->get_parent())
      Top(*app, out);
    else
      Sub(*app, name, out);
    return out.str();
  }

 private:
  void Top(const CLI::App& app, std::ostream& out) const {
    const std::string program = app.get_name();
    out << app.get_description() << "\n\n";
    // The top app's footer serves as the description of plain play, not as text at the end of the
    // help.
    Row(out, "  " + program + " [options]", app.get_footer(), kTopColumn);
    for (const CLI::Option* o : OwnOptions(app)) Row(out, "    " + Label(*o), o->get_description(), kTopColumn);
    out << '\n';
    // Called without a filter, get_subcommands would give only those found on the command line;
    // the filter that accepts everything gives the declared ones.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
      auto b = brief.find(sub->get_name());
      // For progress the left part is "  snip-salon progress [--data-dir DIR]", 38 characters,
      // which just fits before column 40. A longer synopsis, such as contact-sheet's, puts its
      // description on the next line.
      Row(out, "  " + program + " " + sub->get_name() + " " + (b != brief.end() ? b->second : Synopsis(*sub)),
          sub->get_description(), kTopColumn);
    }
    Row(out, "  " + program + " --help", "this text", kTopColumn);
    Row(out, "  " + program + " --version", "the version (and the commit it was built from)", kTopColumn);
  }

  void Sub(const CLI::App& app, const std::string& name, std::ostream& out) const {
    auto u = usage.find(app.get_name());
    // A stored usage text must end with its own line break, as the generated one does, because the
    // footer follows directly.
    out << (u != usage.end() ? u->second : "usage: " + name + " " + Synopsis(app) + "\n");
    out << app.get_footer();
    std::size_t column = kSubColumn;
    // Two blanks of indent, the label, then at least four blanks. The longest label of
    // hair-layouts, "--screenshot FILE", has 17 characters and moves the column to 23; labels of
    // up to 15 leave it at 21. Row therefore never has to break a line here.
    for (const CLI::Option* o : OwnOptions(app)) column = std::max(column, Label(*o).size() + 6);
    for (const CLI::Option* o : OwnOptions(app)) Row(out, "  " + Label(*o), o->get_description(), column);
  }
};

// ---------------------------------------------------------------------------
// The options. Adding one is a line here (and a field of Options).

// The options of every run of a screen: the game and the test screens.
void AddScreenOptions(CLI::App& app, Options& o) {
  app.add_flag("--headless", o.headless, "no window: fixed steps of 1/60 s (600 unless --frames)");
  // The minimum of 1 refuses "--frames 0"; leaving the option out keeps `frames` empty, which is
  // how a run without a limit is told apart.
  Value(app, "--frames", "N", "stop after N frames",
        [&o](const std::string& v) { o.frames = WholeNumber("--frames", v, 1); });
  Value(app, "--screen", "WxH", "logical screen size (default 1080x1920)", [&o](const std::string& v) {
    o.screen = ScreenSize(v, 16, 8192, "--screen needs WIDTHxHEIGHT from 16x16 to 8192x8192, e.g. 720x1280");
  });
  // Zero is a valid seed, so the field is an optional: only a missing --seed makes Play take one
  // from the clock.
  Value(app, "--seed", "N", "seed of the game's random source (replays a run)",
        [&o](const std::string& v) { o.seed = WholeNumber("--seed", v, 0); });
  PathValue(app, "--data-dir", "DIR", "a folder",
            "persistent data directory\n(default $XDG_DATA_HOME/snip-salon or ~/.local/share/snip-salon)", o.dataDir);
  PathValue(app, "--screenshot", "FILE", "a file", "write the last frame as a PNG", o.screenshot);
  PathValue(app, "--replay", "FILE", "a file",
            "feed a touch script instead of the mouse:\none event a line, \"FRAME down|move|up X Y\",\n"
            "screen pixels from the bottom-left, or \"FRAME right|back\"\n(the right button, the back key); # comments",
            o.replay);
  Value(app, "--renderer", "auto|gpu|software",
        "how the window draws: auto (default) through its accelerated\n"
        "renderer where a GPU rasterizes, else on the CPU; gpu through it\n"
        "whatever rasterizes (software when none opens); software on the\n"
        "CPU; headless runs always draw on the CPU",
        [&o](const std::string& v) {
          // Play compares against these same words and treats anything but "software" and "gpu" as
          // automatic, so a new word has to be added in both places.
          if (v != "auto" && v != "gpu" && v != "software")
            throw CLI::ValidationError("--renderer needs auto, gpu or software");
          o.renderer = v;
        });
}

void AddPlayOptions(CLI::App& app, Options& o) {
  // Must come first: the exclusion below looks up --replay, and CLI11's get_option throws for an
  // option not yet declared.
  AddScreenOptions(app, o);
  // Autoplay and a replayed script both drive the pointer, so a run accepts only one of them.
  app.add_flag("--autoplay", o.autoplay,
               "the game plays itself through the pointer, as a finger would\n"
               "(its own random source from --seed; keep the mouse out of the window)")
      ->excludes(app.get_option("--replay"));
  Value(app, "--ad-host", "jvm",
        "attach the Java test host (advertisement outcomes by hand):\n"
        "SNIP_AD_OUTCOMES=completed_closed,closed,error,never cycles the\n"
        "outcomes, SNIP_AD_DELAY_MS=1500 delays the answers",
        [&o](const std::string& v) {
          if (v != "jvm") throw CLI::ValidationError("--ad-host knows only \"jvm\"");
          o.adHost = v;
        });
  PathValue(app, "--trace", "FILE", "a file",
            "append the game's events to FILE, one JSON object a line\n(\"frame\" from 0, \"event\", then the "
            "event's fields)",
            o.trace);
  PathValue(app, "--record", "FILE", "a file",
            "with --autoplay: write the pointer events it fed as a touch\nscript (for --replay) when the run ends",
            o.record);
  // Recording takes its events from the autoplayer, so --record alone is a parse error. Both
  // options have to be declared before this line.
  app.get_option("--record")->needs(app.get_option("--autoplay"));
  PathValue(app, "--frame-times", "FILE", "a file",
            "write each frame's main-thread time to FILE, one \"FRAME MS\" line\n"
            "a frame (numbered as in the trace); the median, 99th percentile\n"
            "and worst frame go to the log at exit",
            o.frameTimes);
}

void AddProgress(CLI::App& app, Options& o) {
  CLI::App& c = *app.add_subcommand("progress", "print, as JSON, the progress the game would load");
  c.footer(
      "Prints, as JSON, the progress the game would load from DIR/playerInfo.bin\n"
      "(default DIR: $XDG_DATA_HOME/snip-salon, else ~/.local/share/snip-salon).\n"
      "Changes no file and creates no folder.\n");
  // The same value as play's --data-dir, which may also come before the word.
  PathValue(c, "--data-dir", "DIR", "a folder", "the data folder", o.dataDir);
}

void AddContactSheet(CLI::App& app, Options& o) {
  // The setters below keep references into `o`, not to this local name, so they remain valid after
  // the function returns.
  game::ContactSheetOptions& s = o.contactSheet;
  CLI::App& c = *app.add_subcommand("contact-sheet",
                                    "every sprite with its name, on pages FILE-1.png, ... of the\n"
                                    "screen size (default contact-sheet-1.png, ...; 1080x1920)");
  c.footer(
      "Draws every sprite of art/manifest.json, grouped by folder, with its name,\n"
      "native size and pivot (the red mark), on pages of the logical screen size\n"
      "(default 1080x1920): FILE-1.png, FILE-2.png, ... (FILE default contact-sheet.png).\n"
      "Sprites larger than their cell are drawn scaled down to fit; the size label\n"
      "says so.\n");
  PathValue(c, "--out", "FILE", "a file", "the pages go to FILE-1.png, FILE-2.png, ... beside it", s.out);
  Value(c, "--screen", "WxH", "the page size (default 1080x1920)", [&s](const std::string& v) {
    // Pages have a larger minimum than a play screen, 256 instead of 16, and the size goes to the
    // sheet's own field, leaving play's `screen` untouched.
    s.screen = ScreenSize(v, 256, 8192, "--screen needs WIDTHxHEIGHT from 256x256 to 8192x8192, e.g. 1080x1920");
  });
  PathValue(c, "--assets", "DIR", "a folder",
            "the built assets (default: $SNIP_ASSETS, else the installed\nor the build tree's)", s.assets);
}

void AddMockups(CLI::App& app, Options& o) {
  game::MockupsOptions& m = o.mockups;
  CLI::App& c = *app.add_subcommand(
      "mockups",
      "the main screens composed from the art and its layout\n(mockup-play/-win/-shop/-collection.png, 1080x1920)");
  c.footer(
      "Composes the main screens at 1080x1920 from the art, where art/layout.json\n"
      "places it, into DIR (default: the working directory): mockup-play.png (a\n"
      "customer mid-cut with meter, level dots and HUD), mockup-win.png,\n"
      "mockup-shop.png and mockup-collection.png.\n");
  PathValue(c, "--out-dir", "DIR", "a folder", "where the mock-ups go (made when missing)", m.outDir);
  PathValue(c, "--assets", "DIR", "a folder",
            "the built assets (default: $SNIP_ASSETS, else the installed\nor the build tree's)", m.assets);
}

void AddHairLayouts(CLI::App& app, Options& o, HelpFormatter& help) {
  game::HairLayoutsOptions& h = o.hairLayouts;
  CLI::App& c = *app.add_subcommand("hair-layouts",
                                    "the hair-layout generator (see: snip-salon hair-layouts --help)\n"
                                    "--picture NAME | --all | --check | --preview NAME");
  // The generated synopsis would string nine bracketed options together; the top help shows "..."
  // and the tool's own help shows its separate forms.
  help.brief["hair-layouts"] = "...";
  help.usage["hair-layouts"] =
      "usage: snip-salon hair-layouts --picture NAME [--seed N] [--out FILE] [--screenshot FILE]\n"
      "       snip-salon hair-layouts --all [--seed N]\n"
      "       snip-salon hair-layouts --check\n"
      "       snip-salon hair-layouts --preview NAME --screenshot FILE\n";
  c.footer(
      "Runs the hair-layout generator headless at 1080x1920 on the hair pictures\n"
      "(built assets, hair/pictures/NAME.png; NAME e.g. Hair3, Moustache2, Tutorial0).\n"
      "The generator's capture of the screen goes to a temporary folder, removed after.\n");
  // Uses Value with Path directly so that the error speaks of a layout: "--picture needs a layout
  // name, not an empty one".
  Value(c, "--picture", "NAME",
        "generate NAME's layout and print it (or write it to --out FILE);\n"
        "--screenshot FILE writes the tool's screen with the dots placed",
        [&h](const std::string& v) { h.picture = Path("--picture", v, "a layout"); });
  c.add_flag("--all", h.all, "regenerate every stored layout into the layouts folder");
  c.add_flag("--check", h.check,
             "regenerate every stored layout with its own seed and compare;\nexit code 1 when one differs");
  Value(c, "--preview", "NAME",
        "draw the stored layout NAME as the game places it, over its picture,\n"
        "into --screenshot FILE (true hair green, false hair red)",
        [&h](const std::string& v) { h.preview = Path("--preview", v, "a layout"); });
  PathValue(c, "--out", "FILE", "a file", "with --picture: write the layout to FILE", h.out);
  PathValue(c, "--screenshot", "FILE", "a file", "with --picture or --preview: write the tool's screen to FILE",
            h.screenshot);
  Value(c, "--seed", "N", "seed of the jitter (default 13)",
        [&h](const std::string& v) { h.seed = WholeNumber("--seed", v, 0); });
  PathValue(c, "--layouts", "DIR", "a folder", "the stored layouts (default: assets/hair/layouts of the source tree)",
            h.layouts);
  PathValue(c, "--assets", "DIR", "a folder",
            "the built assets (default: $SNIP_ASSETS, else the installed\nor the build tree's)", h.assets);
}

// A developer test screen: the game's window or headless run, opening on the
// screen instead of the start-up scene.
void AddTestScreen(CLI::App& app, Options& o, HelpFormatter& help, const std::string& name, const std::string& brief,
                   const std::string& footer) {
  CLI::App& c = *app.add_subcommand(name, brief + "\n(options: play's, but --autoplay, --ad-host and --trace)");
  help.brief[name] = "[options]";
  c.footer(footer);
  // These write to the same fields of Options as play's options do, so Play reads a test screen's
  // run exactly as it reads the game's.
  AddScreenOptions(c, o);
}

// Has to list the names passed to AddTestScreen. For a name missing here, play's options before
// the word would be refused and a headless run would not get its default frame count.
bool IsTestScreen(const std::string& command) { return command == "file-test" || command == "line-test"; }

}  // namespace

// `run` stays false until the last lines, so an early return means exit: code 0 after help or
// version, code 2 through `fail`.
Parsed ParseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Parsed result;
  Options& o = result.options;
  CLI::App app("snip-salon: a one-finger haircut game.", "snip-salon");
  auto help = std::make_shared<HelpFormatter>();
  // A subcommand inherits the formatter at the moment it is created; installed later, it would
  // leave the tools with CLI11's stock help. `help` is kept because its maps are still filled
  // below.
  app.formatter(help);
  app.footer("play in a window (the mouse is the finger;\nF11 or Alt+Enter: fullscreen)");
  app.set_version_flag("--version", VersionText());
  AddPlayOptions(app, o);
  AddProgress(app, o);
  AddContactSheet(app, o);
  AddMockups(app, o);
  AddHairLayouts(app, o, *help);
  AddTestScreen(app, o, *help, "file-test", "the file test screen: write, read and show a text file, quit",
                "Opens the file test screen: its buttons write the text \"测试一下\" to the test\n"
                "file, read it back into the label, and quit. The test file is the data\n"
                "directory's path with \"Test.txt\" appended (beside the folder, not in it).\n");
  AddTestScreen(app, o, *help, "line-test", "the line drawing test screen: tubes on the surfaces of a 3D room",
                "Opens the line drawing test screen: a left click on the floor or the raised\n"
                "block adds a point joined to the one before by a square tube, a right click\n"
                "closes the outline, the back key (Escape) clears everything. Clicks on the\n"
                "wall, of another layer, add nothing.\n");
  // No subcommand means play. With at most one accepted, used.front() below is the whole choice.
  app.require_subcommand(0, 1);

  auto fail = [&](const std::string& message) {
    const auto used = app.get_subcommands();
    // Names the tool once its word has been recognised, so the hint leads to the right help, e.g.
    // "see: snip-salon mockups --help".
    std::string where = used.empty() ? "snip-salon" : "snip-salon " + used.front()->get_name();
    err << where << ": " << message << " (see: " << where << " --help)\n";
    result.exitCode = 2;
    return result;
  };
  try {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // The setters run inside this call, so their exceptions arrive at the handlers below. The
    // help, version, mismatch and extras types all derive from ParseError, and C++ takes the first
    // handler that matches, so ParseError has to stay last.
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // CLI11 passes this on to the subcommand that was parsed, so "snip-salon mockups --help"
    // prints that tool's help although the top app is asked.
    out << app.help();
    return result;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help();
    return result;
  } catch (const CLI::CallForVersion&) {
    out << VersionText() << '\n';
    return result;
  } catch (const CLI::ArgumentMismatch& e) {
    // "--frames: 1 required N missing", or "--frames: At Most 1 required but
    // received 2" for an option given twice.
    std::string what = e.what();
    // The option's name is what precedes the colon: "--frames: 1 required N missing" gives
    // "--frames".
    const std::string name = what.substr(0, what.find(':'));
    // CLI11 uses one exception type for both mistakes, so its wording decides which it was; a
    // change of that wording in the library would change the answer here.
    if (what.find("received") != std::string::npos) return fail(name + " is given more than once; give it once");
    return fail(name + " needs a value");
  } catch (const CLI::ExtrasError&) {
    // CLI11 lists them last first; the player typed them first first.
    std::string extras;
    // The `true` also collects the arguments left over inside the subcommand, not only those at
    // the top level.
    for (const std::string& arg : app.remaining(true)) extras += (extras.empty() ? "" : " ") + arg;
    return fail("The following arguments were not expected: " + extras);
  } catch (const CLI::ParseError& e) {
    // Messages of the value checks pass through unchanged, as do CLI11's own, such as the one for
    // --record without --autoplay.
    return fail(e.what());
  }

  if (const auto used = app.get_subcommands(); !used.empty()) {
    // Options typed before the word belong to the top app. "--frames 10 line-test" passes, since
    // the test screen has that option too; "--trace FILE line-test" is refused. So is "--screen
    // 720x1280 contact-sheet", because it would have set play's size, not the pages'.
    o.command = used.front()->get_name();
    // Play's options mean nothing to a tool (progress shares --data-dir; the
    // test screens run like play, with its screen options).
    for (const CLI::Option* opt : OwnOptions(app))
      if (opt->count() > 0 && !(o.command == "progress" && opt->get_name() == "--data-dir") &&
          !(IsTestScreen(o.command) && used.front()->get_option_no_throw(opt->get_name())))
        return fail(opt->get_name() + " is an option of play, not of " + o.command);
  }
  // Copied only now, when --data-dir has been read from either side of the word. Path refuses an
  // empty name, so "" here means that none was given.
  o.progress.dataDir = o.dataDir.value_or("");
  // A headless run has no window to close, so it gets an end: 600 steps of 1/60 s are 10 seconds
  // of play. An explicit --frames is kept, and a windowed run stays without a limit.
  if (o.headless && !o.frames && (o.command.empty() || IsTestScreen(o.command))) o.frames = 600;
  result.run = true;
  return result;
}

}  // namespace app
