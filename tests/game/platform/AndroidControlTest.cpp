/*
 * Checks how advertisement requests made through AdControl reach the host, and how answers run the
 * completion, close and error callbacks kept in AndroidControl's slots. With no host attached,
 * ShowRwAd and ShowIntAd count as completed before they return. With the fake host attached, a
 * request is only recorded, and the tests call the delivery methods by hand to play the host's
 * answers. The slots live in one shared instance, so the fixture empties them around each test,
 * and results are read from the callbacks' order in ran and from the captured log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FakeHost.h"
#include "game/platform/AdControl.h"
#include "game/platform/AndroidControl.h"

namespace game {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using Strings = std::vector<std::string>;
// Logged for each completion even when the slot is empty, so it counts answers and not callbacks
// run.
constexpr const char* kSucc = "AndroidControl call succ";
// Shared by the error and skip deliveries, while a close logs neither line.
constexpr const char* kFail = "AndroidControl call Fail";

TEST_F(BridgeTest, OffHostARewardedRequestCompletesBeforeReturningAndKeepsCloseAndError) {
  AdControl::Instance().ShowRwAd("skin_video", Mark("complete"), Mark("close"), Mark("fail"));
  EXPECT_EQ(ran, Strings{"complete"});
  EXPECT_EQ(log.Lines(), Strings{kSucc});

  auto& bridge = AndroidControl::Instance();
  // Only the completion slot was used up; the other two still hold their callbacks, which the
  // deliveries below run.
  EXPECT_FALSE(bridge.AdCompleteCallback);
  bridge.CloseCallback();
  bridge.ErrorCallback();
  EXPECT_EQ(ran, (Strings{"complete", "close", "fail"}));
}

TEST_F(BridgeTest, OffHostTheTwoCallbackFormStoresNothingAndRunsWhatTheCompletionSlotHolds) {
  // The completion slot is empty here, so the request logs its success line and runs nothing.
  AdControl::Instance().ShowIntAd("level_win", Mark("never stored succ"), Mark("never stored fail"));
  EXPECT_THAT(ran, IsEmpty());
  EXPECT_EQ(log.Lines(), Strings{kSucc});

  auto& bridge = AndroidControl::Instance();
  bridge.AdCompleteCallback = Mark("earlier complete");
  bridge.AdErrorCallback = Mark("earlier error");
  // Completing this request runs whatever an earlier caller left in the completion slot, and the
  // error slot stays as it was.
  AdControl::Instance().ShowIntAd("exit_game", Mark("never stored succ"), Mark("never stored fail"));
  EXPECT_EQ(ran, Strings{"earlier complete"});
  EXPECT_FALSE(bridge.AdCompleteCallback);
  EXPECT_TRUE(bridge.AdErrorCallback);
}

TEST_F(BridgeTest, OffHostBannerAndSplashWriteNothing) {
  AdControl::Instance().ShowBanner();
  AdControl::Instance().ShowSplash();
  // AllLines also holds warnings, so a request without a host is not reported at any level.
  EXPECT_THAT(log.AllLines(), IsEmpty());
}

TEST_F(BridgeTest, EachRequestCallsItsHostMethodWithTheIdOrWithNoArgumentWhenTheIdIsEmpty) {
  auto host = AttachFake();
  auto& ads = AdControl::Instance();
  ads.ShowBanner();
  ads.ShowSplash();
  ads.ShowIntAd("level_win", nullptr, nullptr);
  ads.ShowRwAd("skin_video", Mark("complete"), Mark("close"), Mark("fail"));
  // An empty id selects the host call without an argument, which the fake records as nullopt and
  // not as an empty string.
  ads.ShowIntAd("", nullptr, nullptr);
  ads.ShowRwAd("", nullptr, nullptr, nullptr);
  EXPECT_THAT(host->calls, ElementsAre(HostCall{"showBanner", std::nullopt}, HostCall{"showSplash", std::nullopt},
                                       HostCall{"showIntAd", "level_win"}, HostCall{"showRwAd", "skin_video"},
                                       HostCall{"showIntAd", std::nullopt}, HostCall{"showRwAd", std::nullopt}));
  // The fake never answers, so stored callbacks stay unrun and nothing is logged.
  EXPECT_THAT(ran, IsEmpty());
  EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST_F(BridgeTest, OnHostTheTwoCallbackFormLeavesTheRewardedCallbacksStored) {
  AttachFake();
  auto& ads = AdControl::Instance();
  ads.ShowRwAd("skin_video", Mark("complete"), Mark("close"), Mark("fail"));
  // On host this form must leave the slots alone, or the answers below would run the wrong
  // callbacks or none.
  ads.ShowIntAd("level_win", Mark("int succ"), Mark("int fail"));
  auto& bridge = AndroidControl::Instance();
  bridge.CompleteCallback();
  bridge.CloseCallback();
  bridge.ErrorCallback();
  EXPECT_EQ(ran, (Strings{"complete", "close", "fail"}));
}

TEST_F(BridgeTest, TwoRewardedRequestsBeforeAnyAnswerLeaveOnlyTheSecondsCallbacks) {
  AttachFake();
  auto& ads = AdControl::Instance();
  ads.ShowRwAd("skin_video", Mark("first complete"), Mark("first close"), Mark("first fail"));
  ads.ShowRwAd("skin_video", Mark("second complete"), Mark("second close"), Mark("second fail"));
  auto& bridge = AndroidControl::Instance();
  bridge.CompleteCallback();
  // The first answer emptied the slot, so this one adds a log line and runs nothing.
  bridge.CompleteCallback();
  EXPECT_EQ(ran, Strings{"second complete"});
  EXPECT_EQ(log.Lines(), (Strings{kSucc, kSucc}));
  bridge.CloseCallback();
  bridge.ErrorCallback();
  EXPECT_EQ(ran, (Strings{"second complete", "second close", "second fail"}));
}

TEST_F(BridgeTest, DeliveriesRunEachSlotOnceAndLogTheirLines) {
  AttachFake();
  AdControl::Instance().ShowRwAd("skin_video", Mark("complete"), Mark("close"), Mark("fail"));
  auto& bridge = AndroidControl::Instance();
  bridge.SkipCallback();  // logs only: every slot keeps its callback
  bridge.CompleteCallback();
  bridge.ErrorCallback();  // completion did not empty the error slot
  bridge.CloseCallback();
  bridge.CompleteCallback();  // empty slots: log lines only
  bridge.ErrorCallback();
  bridge.CloseCallback();
  EXPECT_EQ(ran, (Strings{"complete", "fail", "close"}));
  // In call order: skip gives Fail, completion succ, error Fail, close nothing; the second round
  // gives succ, Fail and nothing.
  EXPECT_EQ(log.Lines(), (Strings{kFail, kSucc, kFail, kSucc, kFail}));
}

TEST_F(BridgeTest, AnEmptyCallbackEmptiesItsSlot) {
  AttachFake();
  auto& bridge = AndroidControl::Instance();
  bridge.AdCloseCallback = Mark("stale close");
  // A null callback overwrites the slot; if it were skipped instead, the stale close would run for
  // this request.
  AdControl::Instance().ShowRwAd("skin_video", Mark("complete"), nullptr, Mark("fail"));
  bridge.CloseCallback();
  EXPECT_THAT(ran, IsEmpty());
}

TEST_F(BridgeTest, ARequestMadeInsideACallbackKeepsWhatItStores) {
  AttachFake();
  auto& ads = AdControl::Instance();
  auto& bridge = AndroidControl::Instance();
  ads.ShowRwAd("skin_video", Unowned([&] {
                 ran.push_back("first complete");
                 ads.ShowRwAd("skin_video", Mark("second complete"), Mark("second close"), Mark("second fail"));
               }),
               Mark("first close"), Mark("first fail"));
  // The slot has to be emptied before its callback runs. Emptying it afterwards would wipe the
  // second completion stored from inside, and the next delivery would run nothing.
  bridge.CompleteCallback();
  bridge.CompleteCallback();
  bridge.CloseCallback();
  EXPECT_EQ(ran, (Strings{"first complete", "second complete", "second close"}));
}

TEST_F(BridgeTest, OffHostACompletionThatMakesAnotherRequestRunsOnce) {
  int runs = 0;
  AdControl::Instance().ShowRwAd("skin_video", Unowned([&] {
                                   ++runs;
                                   // Off host this runs whatever the completion slot holds. If the
                                   // running callback were still in it, it would call itself again
                                   // without end.
                                   AdControl::Instance().ShowIntAd("level_win", nullptr, nullptr);
                                 }),
                                 nullptr, nullptr);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(log.Lines(), (Strings{kSucc, kSucc}));
}

TEST_F(BridgeTest, OffHostACompletionThatAsksForTheNextRewardGetsItAtOnceToo) {
  int runs = 0;
  std::function<void()> complete = [&] {
    // Each request completes inside the previous one: runs 1 and 2 ask again, run 3 does not, and
    // the nested calls then return.
    if (++runs < 3) AdControl::Instance().ShowRwAd("skin_video", Unowned(complete), nullptr, nullptr);
  };
  AdControl::Instance().ShowRwAd("skin_video", Unowned(complete), nullptr, nullptr);
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(AndroidControl::Instance().AdCompleteCallback);
}

}  // namespace
}  // namespace game
