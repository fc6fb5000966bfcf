/*
 * Turns script text into a list of events, writes such a list back as text, and plays one into the
 * engine's input. Parsing cuts the text line by line into words that view the caller's buffer,
 * drops bad lines and sorts the rest by frame. TouchReplay depends on that order: next_ walks the
 * list once, forward, and stops at the first event whose frame has not come.
 */
#include "engine/input/TouchScript.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string>
#include <system_error>

#include "engine/io/Files.h"
#include "engine/io/Log.h"

namespace engine {
namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole word must be the number: "12x" fails because parsing stops before the x. A value too
// large for T fails as well, and so does a minus sign on the unsigned frame.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::vector<TouchEvent> ParseTouchScript(std::string_view text, int* errors) {
  std::vector<TouchEvent> events;
  int bad = 0;
  int lineNo = 0;
  while (!text.empty()) {
    // Counted before blank and comment lines are passed over, so the number in the log matches the
    // line in the file.
    ++lineNo;
    auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto w = Words(line);
    if (w.empty()) continue;
    TouchEvent e;
    bool ok = ParseNumber(w[0], e.frame) && e.frame >= 1;
    // Two words can only be right or back, so "5 down" is refused here. A bad frame number goes to
    // the other branch, where ok is already false and stays so.
    if (ok && w.size() == 2) {
      if (w[1] == "right")
        e.kind = TouchEvent::Kind::Right;
      else if (w[1] == "back")
        e.kind = TouchEvent::Kind::Back;
      else
        ok = false;
    } else {
      // from_chars also reads "inf" and "nan" as floats, hence the finite checks.
      ok = ok && w.size() == 4 && ParseNumber(w[2], e.position.x) && ParseNumber(w[3], e.position.y) &&
           std::isfinite(e.position.x) && std::isfinite(e.position.y);
      if (ok) {
        if (w[1] == "down")
          e.kind = TouchEvent::Kind::Down;
        else if (w[1] == "move")
          e.kind = TouchEvent::Kind::Move;
        else if (w[1] == "up")
          e.kind = TouchEvent::Kind::Up;
        else
          ok = false;
      }
    }
    if (!ok) {
      // A few lines show what is wrong; a count covers the rest, so a bad
      // script of any length writes a short log.
      if (++bad <= kListedBadLines)
        log::Warn("touch script line " + std::to_string(lineNo) +
                  " skipped: expected \"FRAME down|move|up X Y\" or \"FRAME right|back\"");
      continue;
    }
    events.push_back(e);
  }
  // With seven bad lines, five are listed and this line reports 7 in all, 2 more than listed.
  if (bad > kListedBadLines)
    log::Warn("touch script: " + std::to_string(bad) + " lines skipped in all, " +
              std::to_string(bad - kListedBadLines) + " more than listed");
  // Frames play in order; events of one frame keep their file order.
  std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
  if (errors) *errors = bad;
  return events;
}

// Only a failed read gives nullopt. A file with bad lines still yields its good ones, and an empty
// file yields an empty list. The events hold no views into the bytes, so the buffer may go when
// this returns.
std::optional<std::vector<TouchEvent>> LoadTouchScript(const std::string& path) {
  std::error_code ec;
  auto bytes = files::ReadAll(path, ec, kTouchScriptLimit);
  if (!bytes) {
    log::Error("cannot read touch script " + path + ": " + ec.message());
    return std::nullopt;
  }
  return ParseTouchScript(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

namespace {

// The shortest text that reads back as the same float: a replayed stroke
// goes exactly where the recorded one went.
std::string Shortest(float v) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(v);
}

}  // namespace

std::string FormatTouchScript(const std::vector<TouchEvent>& events) {
  std::ostringstream out;
  for (auto& e : events) {
    switch (e.kind) {
      // Here `continue` leaves the switch and goes on to the next event, so these two kinds get no
      // position.
      case TouchEvent::Kind::Right:
        out << e.frame << " right\n";
        continue;
      case TouchEvent::Kind::Back:
        out << e.frame << " back\n";
        continue;
      default:
        break;
    }
    const char* kind = e.kind == TouchEvent::Kind::Down ? "down" : e.kind == TouchEvent::Kind::Move ? "move" : "up";
    out << e.frame << ' ' << kind << ' ' << Shortest(e.position.x) << ' ' << Shortest(e.position.y) << '\n';
  }
  return out.str();
}

TouchReplay::TouchReplay(std::vector<TouchEvent> events) : events_(std::move(events)) {}

void TouchReplay::Run(Phase phase, Engine& engine) {
  if (phase != Phase::Input) return;
  std::uint64_t frame = engine.frameCount();
  Input& in = engine.input();
  // A finger never leaves the screen: positions off it land on its edge, as
  // the window's and the browser's pointers do.
  const Vec2 screen = engine.screenSize();
  auto onScreen = [screen](Vec2 p) { return Vec2{std::clamp(p.x, 0.0f, screen.x), std::clamp(p.y, 0.0f, screen.y)}; };
  // Using <= rather than == also feeds events whose frame has passed: a replay first run at frame
  // 10 feeds frames 1 to 10 together. The constructor does not sort, so in a list with frame 9
  // before frame 3 the second would wait for frame 9.
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const TouchEvent& e = events_[next_++];
    switch (e.kind) {
      case TouchEvent::Kind::Down:
        in.PointerDown(onScreen(e.position));
        break;
      case TouchEvent::Kind::Move:
        in.PointerMove(onScreen(e.position));
        break;
      case TouchEvent::Kind::Up:
        in.PointerUp(onScreen(e.position));
        break;
      case TouchEvent::Kind::Right:
        in.RightButtonDown();
        break;
      case TouchEvent::Kind::Back:
        in.BackKey();
        break;
    }
  }
}

}  // namespace engine
