/*
 * Drives a JniHostActivity against a real JVM running a Java test host, and checks calls into
 * Java, answers coming back and failures on the way. The fixture starts a host for each test and
 * gives it a sink that appends every answer, with the thread it came on, to a list under a mutex.
 * A test makes its calls, then reads the Java side's record through Calls() or the answers through
 * Take(), which flushes the host first. Failures are read from the captured log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "engine/io/Log.h"
#include "engine/platform/jni/JniHostActivity.h"

namespace engine {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

struct Received {
  HostMessage message;
  std::thread::id thread;
};

// Binds a fresh snip.host.AdHost whose answers land in `received`.
class JniHostTest : public testing::Test {
 protected:
  void SetUp() override {
    log::SetStderr(false);
    JvmHostConfig config{SNIP_JAVA_CLASSPATH, "snip/host/AdHost", "snip/host/HostMessages"};
    // With this option the JVM itself checks the arguments and state of JNI calls, so misuse by
    // the bridge shows up while the tests run.
    config.jvmOptions = {"-Xcheck:jni"};
    host = JniHostActivity::Start(config, [this](HostMessage m) {
      // The sink runs on the host's Java worker thread as well as on the test's own, so the list
      // is touched only under the lock.
      std::lock_guard lock(mutex);
      received.push_back({std::move(m), std::this_thread::get_id()});
    });
    ASSERT_NE(host, nullptr);
    log.Clear();
  }
  // The answer channel is one per process: let this host's late answers land here, not in the next test.
  void TearDown() override {
    if (host) host->Call("flush");
  }
  std::vector<Received> Take() {
    host->Call("flush");
    // Taken after the flush and not before: the sink needs the same mutex to store an answer, so a
    // flush that waits for answers would block for good.
    std::lock_guard lock(mutex);
    return std::exchange(received, {});
  }
  // A failed call becomes a text that no expectation holds, so the comparison fails and prints it.
  std::string Calls() { return host->CallForString("takeCalls").value_or("<failed>"); }

  log::Capture log;
  std::shared_ptr<JniHostActivity> host;
  std::mutex mutex;
  std::vector<Received> received;
};

TEST_F(JniHostTest, CallsReachTheJavaMethodsWithTheirArgumentOrNone) {
  host->Call("showBanner");
  host->Call("showRwAd", "skin_video");
  host->Call("showIntAd");
  host->Call("showIntAd", "执行 \U0001F600");
  EXPECT_EQ(Calls(), "showBanner()\nshowRwAd(\"skin_video\")\nshowIntAd()\nshowIntAd(\"执行 \U0001F600\")\n");
  EXPECT_THAT(log.AllLines(), IsEmpty());
}

TEST_F(JniHostTest, AnswersFromTheJavaWorkerThreadReachTheSinkInOrder) {
  host->Call("planOutcome", "completed+error+message:abc");
  host->Call("showRwAd", "skin_video");
  auto got = Take();
  // Stops the test here on a wrong count, since the loop indexes three names and the last check
  // reads got[2].
  ASSERT_EQ(got.size(), 3u);
  const char* names[] = {"AdCompleteCallback", "AdErrorCallback", "CallBackAdMessage"};
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].message.receiver, "AndroidHelper");
    EXPECT_EQ(got[i].message.message, names[i]);
    EXPECT_NE(got[i].thread, std::this_thread::get_id()) << "sent from the host's worker";
  }
  EXPECT_EQ(got[2].message.arg, "abc");
}

TEST_F(JniHostTest, TextsComeBackExactlyAndNullsAreRefused) {
  const std::string arg = "执行回调 \U0001F600\nsecond line";
  host->Call("sendRaw", "Receiver\nName\n" + arg);
  host->Call("sendRaw", "Receiver\nName\n");
  host->Call("sendNulls");
  auto got = Take();
  // Two answers from three calls: the one sent with nulls must leave only a log line.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message.receiver, "Receiver");
  EXPECT_EQ(got[0].message.arg, arg);
  EXPECT_EQ(got[1].message.arg, "");
  EXPECT_EQ(got[0].thread, std::this_thread::get_id()) << "sendRaw answers on the calling thread";
  EXPECT_TRUE(log.Contains("without a receiver or a name"));
}

TEST_F(JniHostTest, MissingMethodsAndJavaExceptionsAreClearedAndLoggedByName) {
  struct Case {
    std::function<void()> call;
    const char* logged;
  };
  const Case cases[] = {
      {[&] { host->Call("noSuchMethod"); }, "noSuchMethod()"},
      {[&] { host->Call("showBanner", "x"); }, "showBanner(String)"},  // exists only without an argument
      {[&] { host->Call("bad name", "x"); }, "'bad name'"},
      {[&] { host->Call(""); }, "''"},
      {[&] {
         host->Call("planOutcome", "throw");
         host->Call("showRwAd", "skin_video");
       },
       "showRwAd(String) threw java.lang.IllegalStateException"},
  };
  for (const auto& c : cases) {
    // Each case must log exactly one line, so whatever the case before it logged has to go first.
    log.Clear();
    c.call();
    ASSERT_EQ(log.AllLines().size(), 1u) << c.logged;
    EXPECT_THAT(log.AllLines()[0], HasSubstr(c.logged));
  }
  // Nothing is left pending: the next call works.
  Calls();
  // The bare Calls() above empties the record of calls made by the cases, so the comparison below
  // sees showSplash() alone.
  host->Call("showSplash");
  EXPECT_EQ(Calls(), "showSplash()\n");
}

TEST_F(JniHostTest, CallsFromAnotherThreadAttachIt) {
  std::thread other([&] { host->Call("showRwAd", "from another thread"); });
  // The join makes sure the call has finished before the record is read.
  other.join();
  EXPECT_EQ(Calls(), "showRwAd(\"from another thread\")\n");
}

TEST(JniHostStartTest, AMissingHostClassIsLoggedAndGivesNoHost) {
  log::Capture log;
  JvmHostConfig config{SNIP_JAVA_CLASSPATH, "snip/host/NoSuchHost", "snip/host/HostMessages"};
  EXPECT_EQ(JniHostActivity::Start(config, [](HostMessage) {}), nullptr);
  EXPECT_TRUE(log.Contains("snip/host/NoSuchHost"));
}

}  // namespace
}  // namespace engine
