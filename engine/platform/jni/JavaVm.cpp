#include "engine/platform/jni/JavaVm.h"

#include <dlfcn.h>
#include <unistd.h>

#include <clocale>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/io/Log.h"

namespace engine {
namespace {

using CreateJavaVmFn = jint(JNICALL*)(JavaVM**, void**, void*);
using GetCreatedJavaVmsFn = jint(JNICALL*)(JavaVM**, jsize, jsize*);

// Process-wide and leaked on purpose: Java threads may still use the VM
// while static destructors run at exit.
struct Process {
  std::mutex mutex;
  bool tried = false;
  JavaVM* vm = nullptr;
};
Process& TheProcess() {
  static auto* process = new Process;
  return *process;
}

// One start of the VM, run on a thread of its own. Everything the VM may
// still point to lives here, and is leaked when the VM gives up.
struct Start {
  std::vector<std::string> texts;
  std::vector<JavaVMOption> options;
  JavaVMInitArgs args{};
  CreateJavaVmFn create = nullptr;

  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool parked = false;  // the VM gave up and its thread now waits forever
  jint result = JNI_ERR;
  JavaVM* vm = nullptr;

  void Finish(jint r, JavaVM* v, bool park) {
    std::lock_guard lock(mutex);
    done = true;
    result = r;
    vm = v;
    parked = park;
    finished.notify_all();
  }
};
thread_local Start* startingHere = nullptr;

// The VM calls its exit and abort hooks when it gives up, and ends the
// process once they return. On the thread that is starting it they report
// the failure and never return, so the game goes on without a VM; on any
// other thread they let the process end as the VM asked.
void ParkIfStarting() {
  Start* start = startingHere;
  if (!start) return;
  start->Finish(JNI_ERR, nullptr, true);
  for (;;) ::pause();
}
void JNICALL OnVmExit(jint) { ParkIfStarting(); }
void JNICALL OnVmAbort() { ParkIfStarting(); }

JavaVM* StartVm(CreateJavaVmFn create, const std::vector<std::string>& texts) {
  auto* start = new Start;
  start->create = create;
  start->texts = texts;
  for (std::string& text : start->texts) start->options.push_back({text.data(), nullptr});
  start->options.push_back({const_cast<char*>("exit"), reinterpret_cast<void*>(&OnVmExit)});
  start->options.push_back({const_cast<char*>("abort"), reinterpret_cast<void*>(&OnVmAbort)});
  start->args.version = JNI_VERSION_1_8;
  start->args.nOptions = static_cast<jint>(start->options.size());
  start->args.options = start->options.data();
  start->args.ignoreUnrecognized = JNI_FALSE;

  // The VM sets the process locale from the environment while it starts.
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  std::thread thread([start] {
    startingHere = start;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint result = start->create(&vm, reinterpret_cast<void**>(&env), &start->args);
    startingHere = nullptr;
    // Callers reach the VM from their own threads; this one ends here.
    if (result == JNI_OK) vm->DetachCurrentThread();
    start->Finish(result, result == JNI_OK ? vm : nullptr, false);
  });
  bool parked = false;
  jint result = JNI_ERR;
  JavaVM* vm = nullptr;
  {
    std::unique_lock lock(start->mutex);
    start->finished.wait(lock, [start] { return start->done; });
    parked = start->parked;
    result = start->result;
    vm = start->vm;
  }
  std::setlocale(LC_ALL, locale.c_str());
  if (parked) {
    thread.detach();
    log::Error("host: the Java VM gave up while starting (its own message says why); going on without it");
    return nullptr;
  }
  thread.join();
  delete start;
  if (result != JNI_OK) {
    log::Error("host: the Java VM did not start (JNI error " + std::to_string(result) + ")");
    return nullptr;
  }
  return vm;
}

JavaVM* LoadAndStart(const std::vector<std::string>& options) {
  const std::string path = JvmLibraryPath();
  if (path.empty()) {
    log::Error("host: no Java VM library is known; set JAVA_HOME to a JDK");
    return nullptr;
  }
  // Never closed: the VM, once started, lives until the process ends.
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = ::dlerror();
    log::Error("host: cannot load the Java VM library " + path + " (" + (why ? why : "unknown error") + ")");
    return nullptr;
  }
  auto create = reinterpret_cast<CreateJavaVmFn>(::dlsym(library, "JNI_CreateJavaVM"));
  auto created = reinterpret_cast<GetCreatedJavaVmsFn>(::dlsym(library, "JNI_GetCreatedJavaVMs"));
  if (!create || !created) {
    log::Error("host: " + path + " is not a Java VM library (it has no JNI_CreateJavaVM)");
    return nullptr;
  }
  JavaVM* vm = nullptr;
  jsize count = 0;
  if (created(&vm, 1, &count) == JNI_OK && count > 0) return vm;
  vm = StartVm(create, options);
  if (vm) log::Info("host: Java VM started from " + path);
  return vm;
}

}  // namespace

std::string JvmLibraryPath() {
  const char* home = std::getenv("JAVA_HOME");
  if (home && *home) return std::string(home) + "/lib/server/libjvm.so";
  return SNIP_JVM_LIBRARY;
}

JavaVM* AcquireJavaVm(const std::vector<std::string>& options) {
  Process& process = TheProcess();
  std::lock_guard lock(process.mutex);
  if (!process.tried) {
    process.tried = true;
    process.vm = LoadAndStart(options);
  } else if (!process.vm) {
    log::Error("host: the Java VM could not be had earlier in this run");
  }
  return process.vm;
}

}  // namespace engine
