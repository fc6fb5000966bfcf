/*
 * Checks how messages from the host reach components in the engine, and how long an attached host
 * stays current. A message is routed by object name to a receiver on that object, which may refuse
 * it. The current host is shared by the whole process, so the tests also follow what happens to it
 * when an engine is destroyed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/platform/host/HostActivity.h"

namespace engine {
namespace {

using testing::IsEmpty;

class Recorder : public Component, public HostReceiver {
 public:
  bool OnHostMessage(std::string_view message, const std::string& arg) override {
    if (message != "Known") return false;
    got.push_back(arg);
    return true;
  }
  std::vector<std::string> got;
};

class NoHost : public HostActivity {
 public:
  void Call(std::string_view, std::string_view) override {}
  void Call(std::string_view) override {}
};

TEST(HostActivityTest, MessagesReachTheReceiverByObjectNameAndTheRestIsLogged) {
  Engine engine;
  log::Capture log;
  auto& recorder = engine.CreateObject("Receiver").Add<Recorder>();
  engine.CreateObject("Plain");
  const HostMessage cases[] = {
      {"Receiver", "Known", "one"}, {"Receiver", "Unknown", "x"}, {"Plain", "Known", "x"}, {"Nobody", "Known", "x"}};
  // Only the first message is taken. The others fail for different reasons, a refused message, an
  // object without a receiver and a name that no object has, and leave one log line each.
  for (const auto& m : cases) DeliverHostMessage(engine, m);
  EXPECT_EQ(recorder.got, std::vector<std::string>{"one"});
  EXPECT_EQ(log.AllLines().size(), 3u);
  EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST(HostActivityTest, TheEngineEndsItsAttachmentAndLaterAnswersAreDropped) {
  log::Capture log;
  HostMessageSink sink;
  auto host = std::make_shared<NoHost>();
  {
    Engine engine;
    AttachHostActivity(engine, host);
    sink = PostToMainThread(engine);
    EXPECT_EQ(CurrentHostActivity(), host);
    sink({"Receiver", "Queued", ""});  // still queued when the engine goes
  }
  // The test still holds the host, so a null here means that the engine ended the attachment, not
  // that the host expired.
  EXPECT_EQ(CurrentHostActivity(), nullptr);
  sink({"Receiver", "Late", ""});
  EXPECT_TRUE(log.Contains("Late for Receiver arrived after the game stopped"));
}

TEST(HostActivityTest, AnotherHostMadeCurrentIsNotClearedByTheEngine) {
  auto other = std::make_shared<NoHost>();
  {
    Engine engine;
    AttachHostActivity(engine, std::make_shared<NoHost>());
    // The engine's end may clear the current host only while it is still the one that engine
    // attached.
    SetCurrentHostActivity(other);
  }
  EXPECT_EQ(CurrentHostActivity(), other);
  // Reset by hand, since no engine will do it and later tests would see this host.
  SetCurrentHostActivity(nullptr);
}

}  // namespace
}  // namespace engine
