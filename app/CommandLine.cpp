#include "app/CommandLine.h"

#include <charconv>

namespace app {
namespace {

bool ParseU64(const std::string& s, std::uint64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseSize(const std::string& s, engine::Vec2& out) {
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  std::uint64_t w = 0, h = 0;
  if (!ParseU64(s.substr(0, x), w) || !ParseU64(s.substr(x + 1), h)) return false;
  if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
  out = {static_cast<float>(w), static_cast<float>(h)};
  return true;
}

}  // namespace

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Options o;
  std::size_t i = 0;
  if (!args.empty() && !args[0].empty() && args[0][0] != '-') {
    o.command = args[0];
    i = 1;
  }
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      std::uint64_t n;
      if (!value(v)) return std::nullopt;
      if (!ParseU64(v, n) || n == 0) return error = "--frames needs a positive whole number", std::nullopt;
      o.frames = n;
    } else if (a == "--screen") {
      if (!value(v)) return std::nullopt;
      if (!ParseSize(v, o.screen)) return error = "--screen needs WIDTHxHEIGHT, e.g. 720x1280", std::nullopt;
    } else if (a == "--seed") {
      std::uint64_t n;
      if (!value(v)) return std::nullopt;
      if (!ParseU64(v, n)) return error = "--seed needs a whole number", std::nullopt;
      o.seed = n;
    } else if (a == "--data-dir") {
      if (!value(v)) return std::nullopt;
      o.dataDir = v;
    } else if (a == "--screenshot") {
      if (!value(v)) return std::nullopt;
      o.screenshot = v;
    } else if (a == "--replay") {
      if (!value(v)) return std::nullopt;
      o.replay = v;
    } else if (a == "--renderer") {
      if (!value(v)) return std::nullopt;
      if (v != "gpu" && v != "software") return error = "--renderer needs gpu or software", std::nullopt;
      o.renderer = v;
    } else if (a == "--ad-host") {
      if (!value(v)) return std::nullopt;
      if (v != "jvm") return error = "--ad-host knows only \"jvm\"", std::nullopt;
      o.adHost = v;
    } else if (a == "--trace") {
      if (!value(v)) return std::nullopt;
      o.trace = v;
    } else if (!o.command.empty()) {
      o.commandArgs.push_back(a);  // sub-commands parse their own options
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  if (o.headless && !o.frames && o.command.empty()) o.frames = 600;
  return o;
}

std::string HelpText() {
  return R"(snip-salon: a one-finger haircut game.

  snip-salon [options]                  play in a window (the mouse is the finger)
    --headless                          no window: fixed steps of 1/60 s (600 unless --frames)
    --frames N                          stop after N frames
    --screen WxH                        logical screen size (default 1080x1920)
    --seed N                            seed of the game's random source (replays a run)
    --data-dir DIR                      persistent data directory
                                        (default $XDG_DATA_HOME/snip-salon or ~/.local/share/snip-salon)
    --screenshot FILE                   write the last frame as a PNG
    --renderer gpu|software             how the window draws: through its accelerated renderer
                                        (default; software when none opens) or on the CPU;
                                        headless runs always draw on the CPU
    --replay FILE                       feed a touch script instead of the mouse:
                                        one event a line, "FRAME down|move|up X Y",
                                        screen pixels from the bottom-left, # comments
    --ad-host jvm                       attach the Java test host (advertisement outcomes by hand):
                                        SNIP_AD_OUTCOMES=completed_closed,closed,error,never cycles the
                                        outcomes, SNIP_AD_DELAY_MS=1500 delays the answers
    --trace FILE                        append the game's events to FILE, one JSON object a line
                                        ("frame" from 0, "event", then the event's fields)

  snip-salon progress [--data-dir DIR]  print, as JSON, the progress the game would load
  snip-salon contact-sheet [--out FILE] [--screen WxH]
                                        every sprite with its name, on pages FILE-1.png, ... of the
                                        screen size (default contact-sheet-1.png, ...; 1080x1920)
  snip-salon mockups [--out-dir DIR]    the main screens composed from the art and its layout
                                        (mockup-play/-win/-shop/-collection.png, 1080x1920)
  snip-salon hair-layouts ...           the hair-layout generator (see: snip-salon hair-layouts --help)
                                        --picture NAME | --all | --check | --preview NAME
  snip-salon file-test | line-test      the developer test screens
  snip-salon --help                     this text
)";
}

}  // namespace app
