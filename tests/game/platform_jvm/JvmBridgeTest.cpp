/*
 * Runs the advertisement bridge against a host living in a real JVM, so requests and answers cross
 * JNI in both directions. A test plans an outcome, makes a request, and then calls Answer, which
 * flushes the host's worker and steps the engine so that the queued messages run on the main
 * thread. The plan must be set before the request it is meant for. Callback order, the thread they
 * ran on, the captured log and the host's own record of calls are then compared with what was
 * planned.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/platform/jni/JniHostActivity.h"
#include "game/platform/AdControl.h"
#include "game/platform/AndroidControl.h"
#include "game/platform/AndroidHelper.h"
#include "game/platform/jvm/JvmAdHost.h"

namespace game {
namespace {

using testing::IsEmpty;
using Strings = std::vector<std::string>;
constexpr const char* kSucc = "AndroidControl call succ";
constexpr const char* kFail = "AndroidControl call Fail";

class JvmBridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetStderr(false);
    // Callbacks left by an earlier test capture that test's destroyed fixture, so they must go
    // before anything can answer them.
    AndroidControl::ResetForTests();
    CreateAndroidHelperObject(engine);
    // The option makes the JVM check the arguments and state of JNI calls more strictly.
    host = AttachJvmAdHost(engine, {"-Xcheck:jni"});
    // A fatal failure here keeps the test body from running with a null host.
    ASSERT_NE(host, nullptr);
    // Lines logged while attaching would otherwise count in the tests that compare the whole log.
    log.Clear();
  }
  void TearDown() override {
    // TearDown runs even when SetUp failed, hence the null check. Flushing here lets the worker
    // finish while the fixture's engine still exists.
    if (host) host->Call("flush");
  }
  // Lets the host's worker send what it has, then runs the frame that delivers it.
  void Answer() {
    // The flush must come before the step: an answer the worker has not yet sent would miss this
    // frame.
    host->Call("flush");
    engine.Step(1.0f / 60);
  }
  // Returns the calls recorded since the last take, one per line. A failed call gives a text that
  // matches no expected record.
  std::string Calls() { return host->CallForString("takeCalls").value_or("<failed>"); }
  AndroidControl::Callback Mark(std::string name) {
    return AndroidControl::Callback::Unowned([this, name] {
      ran.push_back(name);
      ranOn.push_back(std::this_thread::get_id());
    });
  }
  // The prefix tells the callbacks of several requests apart in ran.
  void Rewarded(const std::string& outcome, const std::string& prefix = "") {
    host->Call("planOutcome", outcome);
    AdControl::Instance().ShowRwAd("skin_video", Mark(prefix + "complete"), Mark(prefix + "close"),
                                   Mark(prefix + "fail"));
  }

  engine::Engine engine;
  engine::log::Capture log;
  std::shared_ptr<engine::JniHostActivity> host;
  Strings ran;
  std::vector<std::thread::id> ranOn;
};

struct OutcomeCase {
  const char* outcome;
  Strings ran;
  Strings lines;
};

TEST_F(JvmBridgeTest, EachOutcomeOfARewardedRequestRunsItsCallbacksOnceOnTheMainThread) {
  const OutcomeCase cases[] = {
      {"completed_closed", {"complete", "close"}, {kSucc}},
      {"closed", {"close"}, {}},
      {"error", {"fail"}, {kFail}},
      {"skip", {}, {kFail}},
      {"never", {}, {}},
      {"completed+error", {"complete", "fail"}, {kSucc, kFail}},
      {"message:abc", {}, {"abc??????", "执行回调abc"}},
      {"message:", {}, {"??????", "没有取到数据 执行弹广告", "没有取到数据 执行结束", "执行回调"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    ran.clear();
    ranOn.clear();
    log.Clear();
    // The worker may already have posted its answers when this returns, but they cannot run until
    // the engine steps.
    Rewarded(c.outcome);
    EXPECT_EQ(Calls(), "showRwAd(\"skin_video\")\n");
    EXPECT_THAT(ran, IsEmpty()) << "answers wait for the next frame";
    Answer();
    Answer();  // nothing runs twice
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(log.AllLines(), c.lines);
    for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
    // Checked only where a callback ran; an outcome such as never sends no answer whose thread
    // could be asked for.
    if (!c.ran.empty()) {
      EXPECT_EQ(host->CallForString("lastAnswerThread"), "ad-host-worker");
    }
  }
}

TEST_F(JvmBridgeTest, AnswersSentBeforeTheHostMethodReturnsStillWaitForTheNextFrame) {
  // Makes the host answer from inside the requested method, on the thread that called it.
  host->Call("setAnswerThread", "caller");
  Rewarded("completed_closed");
  EXPECT_EQ(host->CallForString("lastAnswerThread"), "main");
  EXPECT_THAT(ran, IsEmpty());
  // No flush is needed, since both answers were queued before the request returned.
  engine.Step(1.0f / 60);
  EXPECT_EQ(ran, (Strings{"complete", "close"}));
}

TEST_F(JvmBridgeTest, TwoRewardedRequestsBeforeAnyAnswerLeaveOnlyTheSecondsCallbacks) {
  Rewarded("never", "first ");
  // Two completions arrive for one stored callback: the first runs it and empties the slot, the
  // second only logs.
  Rewarded("completed+completed", "second ");
  Answer();
  EXPECT_EQ(ran, Strings{"second complete"});
  EXPECT_EQ(log.AllLines(), (Strings{kSucc, kSucc}));
}

TEST_F(JvmBridgeTest, InterstitialsStoreNothingAndEmptyIdsCallWithoutAnArgument) {
  host->Call("planOutcome", "completed_closed");
  AdControl::Instance().ShowIntAd("level_win", Mark("succ"), Mark("fail"));
  AdControl::Instance().ShowBanner();
  AdControl::Instance().ShowSplash();
  host->Call("planOutcome", "never");
  AdControl::Instance().ShowRwAd("", nullptr, nullptr, nullptr);
  Answer();
  EXPECT_EQ(Calls(), "showIntAd(\"level_win\")\nshowBanner()\nshowSplash()\nshowRwAd()\n");
  EXPECT_THAT(ran, IsEmpty());
  // The planned answer to the interstitial finds empty slots: its completion logs one line and its
  // close logs none.
  EXPECT_EQ(log.AllLines(), Strings{kSucc});
}

TEST_F(JvmBridgeTest, ARewardRequestedFromInsideACompletionArrives) {
  // Planned outcomes are used in order, so two are queued: one for the outer request and one for
  // the request made inside its completion.
  host->Call("planOutcome", "completed");
  host->Call("planOutcome", "completed");
  AdControl::Instance().ShowRwAd("skin_video", AndroidControl::Callback::Unowned([&] {
                                   ran.push_back("first complete");
                                   AdControl::Instance().ShowRwAd("skin_video", Mark("second complete"), nullptr,
                                                                  nullptr);
                                 }),
                                 nullptr, nullptr);
  // This frame runs the first completion, which makes the second request; that answer needs the
  // second flush and step.
  Answer();
  Answer();
  EXPECT_EQ(ran, (Strings{"first complete", "second complete"}));
  EXPECT_EQ(Calls(), "showRwAd(\"skin_video\")\nshowRwAd(\"skin_video\")\n");
}

TEST_F(JvmBridgeTest, AFailingOrMissingHostMethodIsLoggedByNameAndTheSlotsKeepTheRequest) {
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { Rewarded("throw"); }, "showRwAd(String) threw"},
      {[&] {
         // Passes a method name the host does not have straight to the bridge, since AdControl's
         // own requests name existing ones.
         AndroidControl::Instance().CallAndroidFunc("showOfferWall", "skin_video", Mark("complete"), Mark("close"),
                                                    Mark("fail"));
       },
       "showOfferWall(String) is missing"},
  };
  for (const auto& [request, logged] : cases) {
    SCOPED_TRACE(logged);
    ran.clear();
    log.Clear();
    request();
    // One line per failed call: the failure is reported once and does not count as an error
    // answer, which would log a line of its own.
    ASSERT_EQ(log.AllLines().size(), 1u);
    EXPECT_THAT(log.AllLines()[0], testing::HasSubstr(logged));
    auto& bridge = AndroidControl::Instance();
    // The callbacks were stored although the host call failed, so deliveries made by hand still
    // find all three.
    bridge.CompleteCallback();
    bridge.CloseCallback();
    bridge.ErrorCallback();
    EXPECT_EQ(ran, (Strings{"complete", "close", "fail"}));
  }
}

TEST_F(JvmBridgeTest, BadMessagesFromTheHostAreLoggedAndIgnored) {
  // Fills the slots, so a bad message that was wrongly accepted would show up in ran.
  Rewarded("never");
  const std::string receiver(kAndroidHelperObjectName);
  for (const std::string& raw : Strings{receiver + "\nAdBogusCallback\n", "SomeoneElse\nAdCompleteCallback\n"})
    host->Call("sendRaw", raw);
  host->Call("sendNulls");
  // A raw message is the receiver, the message name and the text, split by line breaks. This one
  // is valid and shows that delivery goes on after the bad ones.
  host->Call("sendRaw", receiver + "\nCallBackAdMessage\n" + std::string(100000, 'y'));
  Answer();
  EXPECT_THAT(ran, IsEmpty());
  EXPECT_EQ(log.Lines(), (Strings{std::string(100000, 'y') + "??????", "执行回调" + std::string(100000, 'y')}));
  // Two information lines from the valid message and one warning for each of the three bad sends
  // make five.
  EXPECT_EQ(log.AllLines().size(), 5u);
}

}  // namespace
}  // namespace game
