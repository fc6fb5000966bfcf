/*
 * Checks the path from a named host message, through the receiver object in the engine's scene, to
 * the callbacks stored in AndroidControl. Messages are either delivered directly, which runs their
 * callbacks before the call returns, or posted from another thread and run during the next engine
 * step. The tests also cover messages with no matching receiver or delivery, a receiver that
 * outlives scene loads, and answers that arrive after the object that asked was destroyed. Stored
 * callbacks belong to the shared bridge and not to an engine, so a request can be answered through
 * a different engine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "FakeHost.h"
#include "engine/core/Engine.h"
#include "game/platform/AdControl.h"
#include "game/platform/AndroidHelper.h"

namespace game {
namespace {

using testing::IsEmpty;
using Strings = std::vector<std::string>;
// Host messages find their target object by this name.
const std::string kReceiver(kAndroidHelperObjectName);

class AndroidHelperTest : public BridgeTest {
 protected:
  void SetUp() override {
    // Has to come first: it detaches the host and empties the slots, which would undo the
    // attaching and the request below.
    BridgeTest::SetUp();
    CreateAndroidHelperObject(engine);
    AttachFake();
    // With a host attached the request only stores its callbacks, so ran is still empty when a
    // test body starts.
    AdControl::Instance().ShowRwAd("skin_video", Mark("complete"), Mark("close"), Mark("fail"));
  }
  // Delivers on the calling thread before returning, so results can be checked right after it.
  void Send(const std::string& message, const std::string& arg = "", const std::string& to = kReceiver) {
    engine::DeliverHostMessage(engine, {to, message, arg});
  }

  engine::Engine engine;
};

struct MessageCase {
  const char* message;
  Strings ran;
  Strings lines;
};

TEST_F(AndroidHelperTest, EachHostMessageRunsItsDelivery) {
  const MessageCase cases[] = {
      {"AdCompleteCallback", {"complete"}, {"AndroidControl call succ"}},
      {"AdCloseCallback", {"close"}, {}},
      {"AdErrorCallback", {"fail"}, {"AndroidControl call Fail"}},
      {"AdSkipCallback", {}, {"AndroidControl call Fail"}},
      {"AdReadyCallback", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // A delivery empties at most its own slot, so asking again refills all three and one case
    // cannot affect the next.
    AdControl::Instance().ShowRwAd("skin_video", Mark("complete"), Mark("close"), Mark("fail"));
    ran.clear();
    log.Clear();
    Send(c.message, "ignored text");
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(log.AllLines(), c.lines);
  }
}

TEST_F(AndroidHelperTest, CallBackAdMessageLogsTheTextThenTheCallbackLine) {
  const std::pair<std::string, Strings> cases[] = {
      {"abc", {"abc??????", "执行回调abc"}},
      {"", {"??????", "没有取到数据 执行弹广告", "没有取到数据 执行结束", "执行回调"}},
      {"广告 ok", {"广告 ok??????", "执行回调广告 ok"}},
  };
  // The text is logged with six question marks after it, then again behind a fixed prefix. Empty
  // text adds two lines between these, which makes four.
  for (const auto& [text, lines] : cases) {
    SCOPED_TRACE(text);
    log.Clear();
    Send("CallBackAdMessage", text);
    EXPECT_EQ(log.AllLines(), lines);
  }
  // This message leaves the slots alone: the callbacks stored in SetUp were there to run and did
  // not.
  EXPECT_THAT(ran, IsEmpty());
}

TEST_F(AndroidHelperTest, AVeryLongTextIsDeliveredWhole) {
  // 1 << 20 is 1,048,576 characters, and both log lines must carry all of them.
  const std::string text(1 << 20, 'x');
  Send("CallBackAdMessage", text);
  EXPECT_EQ(log.AllLines(), (Strings{text + "??????", "执行回调" + text}));
}

TEST_F(AndroidHelperTest, MessagesItCannotPlaceAreLoggedAndIgnored) {
  const std::pair<std::string, std::string> cases[] = {
      {kReceiver, "AdCompleteCallbackX"},
      {kReceiver, ""},
      {"SomeoneElse", "AdCompleteCallback"},
      {"", "AdErrorCallback"},
  };
  for (const auto& [to, message] : cases) {
    SCOPED_TRACE(to + "/" + message);
    log.Clear();
    Send(message, "", to);
    // Each case gives exactly one line, whether the receiver or the message is the unknown part.
    ASSERT_EQ(log.AllLines().size(), 1u);
    EXPECT_THAT(log.Lines(), IsEmpty()) << "a warning, not an information line";
  }
  EXPECT_THAT(ran, IsEmpty());
  // The ignored messages used up no callback, so a proper answer still finds the one from SetUp.
  Send("AdCompleteCallback");
  EXPECT_EQ(ran, Strings{"complete"});
}

TEST(AndroidHelperSceneTest, AMessageBeforeTheReceiverExistsIsLoggedAndIgnored) {
  engine::Engine engine;
  engine::log::Capture log;
  // No receiver was created in this engine, so the lookup by name fails before the message itself
  // matters.
  engine::DeliverHostMessage(engine, {kReceiver, "AdCompleteCallback", ""});
  EXPECT_TRUE(log.Contains("missing receiver 'AndroidHelper'"));
  EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST_F(AndroidHelperTest, TheReceiverSurvivesSceneLoads) {
  engine::Engine fresh;
  fresh.RegisterScene(0, [](engine::Engine& e) { CreateAndroidHelperObject(e); });
  fresh.RegisterScene(1, [](engine::Engine& e) { e.CreateObject("GameScene"); });
  fresh.LoadSceneNow(0);
  engine::SceneObject* receiver = fresh.Find(kReceiver);
  ASSERT_NE(receiver, nullptr);
  // Unlike LoadSceneNow, this needs the following step before the new scene is in place.
  fresh.LoadScene(1);
  fresh.Step(1.0f / 60);
  EXPECT_EQ(fresh.currentScene(), 1);
  // Scene 1 creates no receiver, and the equal pointer shows that the same object was kept rather
  // than rebuilt.
  EXPECT_EQ(fresh.Find(kReceiver), receiver);
  // The request was made in SetUp beside another engine; the answer still finds its callbacks
  // because the slots are in the shared bridge.
  engine::DeliverHostMessage(fresh, {kReceiver, "AdCompleteCallback", ""});
  EXPECT_EQ(ran, Strings{"complete"});
}

TEST_F(AndroidHelperTest, AnswersPostedFromAnotherThreadRunInOrderOnTheMainThreadDuringTheNextFrame) {
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::thread::id> ranOn;
  AdControl::Instance().ShowRwAd("skin_video", Unowned([&] {
                                   ranOn.push_back(std::this_thread::get_id());
                                   ran.push_back("complete");
                                 }),
                                 Unowned([&] {
                                   ranOn.push_back(std::this_thread::get_id());
                                   ran.push_back("close");
                                 }),
                                 nullptr);
  // The sink only queues messages, which lets the host call it from its own thread.
  engine::HostMessageSink sink = engine::PostToMainThread(engine);
  std::thread host([&] {
    sink({kReceiver, "AdCompleteCallback", ""});
    sink({kReceiver, "AdCloseCallback", ""});
  });
  // Joining first means both messages are queued before the step, so the order is fixed and the
  // check below cannot race with the posting.
  host.join();
  EXPECT_THAT(ran, IsEmpty()) << "nothing runs before the next frame";
  engine.Step(1.0f / 60);
  EXPECT_EQ(ran, (Strings{"complete", "close"}));
  EXPECT_EQ(ranOn, (std::vector<std::thread::id>{mainThread, mainThread}));
}

// Asks for a rewarded advertisement with its callbacks bound to itself, as
// the shop and the win panel do.
class RewardAsker : public engine::Component {
 public:
  void Ask() {
    // Each callback carries its owner as well as the method, which lets the bridge notice that the
    // asker is gone instead of calling into a destroyed object.
    AdControl::Instance().ShowRwAd("skin_video", {this, &RewardAsker::Complete}, {this, &RewardAsker::Close},
                                   {this, &RewardAsker::Fail});
  }
  void Complete() { Record("complete"); }
  void Close() { Record("close"); }
  void Fail() { Record("fail"); }
  // Counted outside the object, so a call into a destroyed asker shows too.
  static inline Strings calls;

 private:
  void Record(const char* what) { calls.push_back(what); }
};

TEST_F(BridgeTest, AnswersAfterASceneLoadDestroyedTheCallerRunNothingAndEmptyTheirSlots) {
  // The list is static and outlives each asker, so entries from an earlier run have to be dropped.
  RewardAsker::calls.clear();
  engine::Engine engine;
  engine.RegisterScene(0, [](engine::Engine& e) {
    CreateAndroidHelperObject(e);
    e.CreateObject("Shop").Add<RewardAsker>();
  });
  engine.RegisterScene(1, [](engine::Engine& e) { e.CreateObject("GameScene"); });
  engine.LoadSceneNow(0);
  AttachFake();
  auto answer = [&](const char* message) { engine::DeliverHostMessage(engine, {kReceiver, message, ""}); };

  engine.Find("Shop")->Get<RewardAsker>()->Ask();
  answer("AdCompleteCallback");
  EXPECT_EQ(RewardAsker::calls, Strings{"complete"}) << "an answer while the caller lives runs its callback";

  // Fills the completion slot again and replaces the close and error callbacks still waiting from
  // the first request.
  engine.Find("Shop")->Get<RewardAsker>()->Ask();
  engine.LoadScene(1);
  engine.Step(1.0f / 60);
  // The asker is destroyed while its three callbacks are still stored; the receiver survives the
  // load, so answers still reach the bridge.
  ASSERT_EQ(engine.Find("Shop"), nullptr);
  log.Clear();
  for (const char* message : {"AdCompleteCallback", "AdCloseCallback", "AdErrorCallback"}) answer(message);
  EXPECT_EQ(RewardAsker::calls, Strings{"complete"});
  const auto& bridge = AndroidControl::Instance();
  // A callback whose owner is gone is still taken out of its slot, so it cannot linger until a
  // later answer.
  EXPECT_FALSE(bridge.AdCompleteCallback || bridge.AdCloseCallback || bridge.AdErrorCallback);
  // Completion and error log their usual line before the notice about the caller, while close logs
  // the notice alone: 2 + 1 + 2 = 5 lines.
  EXPECT_EQ(log.Lines(),
            (Strings{"AndroidControl call succ", "AndroidControl: the answer's caller is gone; its callback is not run",
                     "AndroidControl: the answer's caller is gone; its callback is not run", "AndroidControl call Fail",
                     "AndroidControl: the answer's caller is gone; its callback is not run"}));
}

}  // namespace
}  // namespace game
