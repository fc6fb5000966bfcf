/*
 * Carries calls from the engine to a Java host object through JNI, and the host's messages back.
 * Start gets the VM, registers NativeSend on the message class, creates the host object and puts
 * the sink into a process-wide slot. Outgoing calls attach the current thread if needed, open a
 * local frame, look the method up by name and signature, and turn a Java exception into a log
 * line. Incoming messages go through the slot, which belongs to the host started last until that
 * host is destroyed.
 */
#include "engine/platform/jni/JniHostActivity.h"

#include <jni.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <mutex>

#include "engine/io/Log.h"
#include "engine/platform/jni/JavaVm.h"
#include "engine/platform/jni/Utf16.h"

namespace engine {
namespace {

// Process-wide state is leaked on purpose: Java threads may still call in
// while static destructors run at exit.
struct SinkSlot {
  std::mutex mutex;
  // Id of the host whose sink is installed; 0 means none, as host ids start at 1.
  int owner = 0;
  HostMessageSink sink;
};
SinkSlot& Sink() {
  static auto* slot = new SinkSlot;
  return *slot;
}
std::atomic<int> nextHostId{1};

// Detaches a thread that the seam attached, when that thread ends.
struct AttachedThread {
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local AttachedThread attachedThread;

// A thread the VM already knows gets its existing env and is not marked for detaching, so Java's
// own threads stay attached. Others are attached as daemons, which the VM does not wait for when
// it shuts down.
JNIEnv* EnvFor(JavaVM* vm) {
  JNIEnv* env = nullptr;
  jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
  if (got == JNI_OK) return env;
  // Java sees the process's main thread as "main" and any other by its system name.
  char name[32] = "main";
  if (::gettid() != ::getpid()) ::pthread_getname_np(::pthread_self(), name, sizeof name);
  JavaVMAttachArgs args{JNI_VERSION_1_8, name, nullptr};
  if (got == JNI_EDETACHED && vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) == JNI_OK) {
    // Set after a successful attach, so the thread's end undoes just what was done here.
    attachedThread.vm = vm;
    return env;
  }
  log::Error("host: this thread cannot reach the Java VM");
  return nullptr;
}

// A null Java string becomes an empty one.
std::string ToUtf8(JNIEnv* env, jstring text) {
  if (!text) return {};
  jsize length = env->GetStringLength(text);
  std::u16string units(static_cast<std::size_t>(length), u'\0');
  env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
  return Utf16ToUtf8(units);
}

// NewString takes UTF-16 with a length, so embedded zeros and characters outside the basic plane
// pass unharmed, unlike with NewStringUTF, which expects modified UTF-8. Returns null with an
// exception pending when the string cannot be made.
jstring ToJava(JNIEnv* env, std::string_view utf8) {
  std::u16string units = Utf8ToUtf16(utf8);
  return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

// Clears a pending exception and says what it was; "" when none was pending.
std::string TakeException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return {};
  jthrowable thrown = env->ExceptionOccurred();
  // Must come before the calls below, since JNI allows very few functions while an exception is
  // pending.
  env->ExceptionClear();
  std::string what = "an exception";
  if (jclass cls = env->GetObjectClass(thrown)) {
    jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    if (toString) {
      auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
      if (!env->ExceptionCheck() && text) what = ToUtf8(env, text);
    }
  }
  env->ExceptionClear();  // a failing toString must not leave one behind either
  return what;
}

// JNI method names are looked up as modified UTF-8; anything but a plain
// identifier could never name a host method, so it is refused up front.
bool IsMethodName(std::string_view name) {
  if (name.empty()) return false;
  // The cast matters: isalnum is undefined for negative char values, which bytes of non-ASCII text
  // can be. "showAd2" passes; "2show", "a.b" and "<init>" do not.
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return false;
  return !std::isdigit(static_cast<unsigned char>(name.front()));
}

void JNICALL NativeSend(JNIEnv* env, jclass, jstring receiver, jstring message, jstring arg) {
  if (!receiver || !message) {
    log::Warn("host sent a message without a receiver or a name; ignored");
    return;
  }
  // Copied into C++ strings before locking; a null arg arrives as an empty string.
  HostMessage m{ToUtf8(env, receiver), ToUtf8(env, message), ToUtf8(env, arg)};
  SinkSlot& slot = Sink();
  std::lock_guard lock(slot.mutex);
  if (!slot.sink) {
    log::Warn("host message " + m.message + " for " + m.receiver + " arrived with no game attached; dropped");
    return;
  }
  // Runs under the slot's lock, so once a host's destructor has cleared the slot, its sink is no
  // longer running or reachable from here. The sink must not start or destroy a host on this
  // thread, as that would lock the same mutex again.
  slot.sink(std::move(m));
}

// Keeps the local references of one call from piling up on a long-lived thread.
class LocalFrame {
 public:
  explicit LocalFrame(JNIEnv* env) : env_(env), ok_(env->PushLocalFrame(16) == JNI_OK) {
    // A failed push leaves an OutOfMemoryError pending, and there is then no frame to pop.
    if (!ok_) env_->ExceptionClear();
  }
  ~LocalFrame() {
    if (ok_) env_->PopLocalFrame(nullptr);
  }
  bool ok() const { return ok_; }

 private:
  JNIEnv* env_;
  bool ok_;
};

}  // namespace

struct JniHostActivity::Impl {
  JavaVM* vm = nullptr;
  jobject host = nullptr;  // global reference
  std::string hostClass;
  int id = 0;

  // Finds `method` with `signature` on the host object's class; logs and returns null when it cannot.
  jmethodID Method(JNIEnv* env, std::string_view method, const char* signature, std::string_view shown) {
    if (!IsMethodName(method)) {
      log::Error("host method '" + std::string(method) + "' is not a method name; call ignored");
      return nullptr;
    }
    jclass cls = env->GetObjectClass(host);
    // The name check above rules out embedded zeros, so c_str() carries the whole name. The
    // signature picks among overloads.
    jmethodID id = env->GetMethodID(cls, std::string(method).c_str(), signature);
    if (!id) {
      std::string what = TakeException(env);
      log::Error("host method " + std::string(shown) + " is missing on " + hostClass + " (" + what + "); call ignored");
    }
    return id;
  }

  void ReportThrown(JNIEnv* env, std::string_view shown) {
    std::string what = TakeException(env);
    if (!what.empty()) log::Error("host method " + std::string(shown) + " threw " + what);
  }
};

std::shared_ptr<JniHostActivity> JniHostActivity::Start(const JvmHostConfig& config, HostMessageSink sink) {
  // These options take effect only if this call starts the VM; one that is already running is
  // returned as it is. -Xrs makes the VM leave signals such as SIGINT and SIGTERM to the process.
  std::vector<std::string> options{"-Djava.class.path=" + config.classPath, "-Xrs"};
  options.insert(options.end(), config.jvmOptions.begin(), config.jvmOptions.end());
  JavaVM* vm = AcquireJavaVm(options);
  if (!vm) return nullptr;
  JNIEnv* env = EnvFor(vm);
  if (!env) return nullptr;
  LocalFrame frame(env);
  if (!frame.ok()) return nullptr;

  jclass messages = env->FindClass(config.messageClass.c_str());
  if (!messages) {
    log::Error("host: class " + config.messageClass + " not found (" + TakeException(env) + ")");
    return nullptr;
  }
  static JNINativeMethod send{const_cast<char*>("send"),
                              const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                              reinterpret_cast<void*>(&NativeSend)};
  // Done before the host object is made, so the native method is already bound when its
  // constructor runs.
  if (env->RegisterNatives(messages, &send, 1) != JNI_OK) {
    log::Error("host: cannot register " + config.messageClass + ".send (" + TakeException(env) + ")");
    return nullptr;
  }

  jclass cls = env->FindClass(config.hostClass.c_str());
  if (!cls) {
    log::Error("host: class " + config.hostClass + " not found (" + TakeException(env) + ")");
    return nullptr;
  }
  jmethodID make = env->GetMethodID(cls, "<init>", "()V");
  // A failed lookup leaves an exception pending, so NewObject is skipped and the branch below
  // reports either failure.
  jobject object = make ? env->NewObject(cls, make) : nullptr;
  if (!object) {
    log::Error("host: cannot make a " + config.hostClass + " (" + TakeException(env) + ")");
    return nullptr;
  }

  auto impl = std::make_unique<Impl>();
  impl->vm = vm;
  // The local reference dies with the frame when Start returns; the global one lasts until the
  // destructor and works on any thread.
  impl->host = env->NewGlobalRef(object);
  impl->hostClass = config.hostClass;
  impl->id = nextHostId++;
  {
    SinkSlot& slot = Sink();
    std::lock_guard lock(slot.mutex);
    // Taking over the slot replaces the sink of an earlier host, whose destructor then sees a
    // foreign id and leaves this one alone.
    slot.owner = impl->id;
    slot.sink = std::move(sink);
  }
  log::Info("host: bound to a " + config.hostClass);
  return std::shared_ptr<JniHostActivity>(new JniHostActivity(std::move(impl)));
}

JniHostActivity::JniHostActivity(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

JniHostActivity::~JniHostActivity() {
  // Declared outside the locked block, so whatever the sink captured is released after the mutex
  // is free.
  HostMessageSink dropped;
  {
    SinkSlot& slot = Sink();
    std::lock_guard lock(slot.mutex);
    if (slot.owner == impl_->id) {
      dropped = std::move(slot.sink);
      slot.sink = nullptr;
      slot.owner = 0;
    }
  }
  if (JNIEnv* env = EnvFor(impl_->vm)) env->DeleteGlobalRef(impl_->host);
}

void JniHostActivity::Call(std::string_view method, std::string_view arg) {
  JNIEnv* env = EnvFor(impl_->vm);
  if (!env) return;
  LocalFrame frame(env);
  if (!frame.ok()) return;
  std::string shown = std::string(method) + "(String)";
  jmethodID id = impl_->Method(env, method, "(Ljava/lang/String;)V", shown);
  if (!id) return;
  jstring text = ToJava(env, arg);
  // The pending exception must be taken here, before any further call into Java.
  if (!text) {
    log::Error("host method " + shown + ": the argument could not be passed (" + TakeException(env) + ")");
    return;
  }
  env->CallVoidMethod(impl_->host, id, text);
  // An exception thrown in Java stays pending after the call returns; it is logged and cleared so
  // that it cannot upset later JNI calls on this thread.
  impl_->ReportThrown(env, shown);
}

void JniHostActivity::Call(std::string_view method) {
  JNIEnv* env = EnvFor(impl_->vm);
  if (!env) return;
  LocalFrame frame(env);
  if (!frame.ok()) return;
  std::string shown = std::string(method) + "()";
  jmethodID id = impl_->Method(env, method, "()V", shown);
  if (!id) return;
  env->CallVoidMethod(impl_->host, id);
  impl_->ReportThrown(env, shown);
}

std::optional<std::string> JniHostActivity::CallForString(std::string_view method) {
  JNIEnv* env = EnvFor(impl_->vm);
  if (!env) return std::nullopt;
  LocalFrame frame(env);
  if (!frame.ok()) return std::nullopt;
  std::string shown = std::string(method) + "() -> String";
  jmethodID id = impl_->Method(env, method, "()Ljava/lang/String;", shown);
  if (!id) return std::nullopt;
  auto result = static_cast<jstring>(env->CallObjectMethod(impl_->host, id));
  // Checked before result is used, because the returned value means nothing when the method threw.
  if (env->ExceptionCheck()) {
    impl_->ReportThrown(env, shown);
    return std::nullopt;
  }
  // A Java null comes back as an empty string; nullopt is kept for calls that could not be made or
  // that threw.
  return ToUtf8(env, result);
}

}  // namespace engine
