/*
 * Traces each advertisement request and passes it on: banner and splash straight to the host, the
 * other two through `AndroidControl`. The trace comes first, because without a host a completion
 * can run before the call returns.
 */
#include "game/platform/AdControl.h"

#include <utility>

#include "engine/io/Trace.h"
#include "engine/platform/host/HostActivity.h"

namespace game {
namespace {

// Every request shows in the trace, with a host or without.
void TraceRequest(std::string_view kind, std::string_view id) {
  engine::trace::Emit("ad", {{"kind", kind}, {"id", id.empty() ? engine::trace::Fields() : engine::trace::Fields(id)}});
}

}  // namespace

void AdControl::ShowBanner() {
  TraceRequest("banner", {});
  if (auto host = engine::CurrentHostActivity()) host->Call("showBanner");
}

void AdControl::ShowSplash() {
  TraceRequest("splash", {});
  if (auto host = engine::CurrentHostActivity()) host->Call("showSplash");
}

void AdControl::ShowIntAd(std::string_view id, Callback succ, Callback fail) {
  TraceRequest("interstitial", id);
  // The four-argument overload leaves the stored callbacks of a pending rewarded request in place.
  AndroidControl::Instance().CallAndroidFunc("showIntAd", id, std::move(succ), std::move(fail));
}

void AdControl::ShowRwAd(std::string_view id, Callback complete, Callback close, Callback fail) {
  TraceRequest("rewarded", id);
  // The five-argument overload replaces all three stored callbacks, so an earlier request still
  // waiting loses its own.
  AndroidControl::Instance().CallAndroidFunc("showRwAd", id, std::move(complete), std::move(close), std::move(fail));
}

}  // namespace game
