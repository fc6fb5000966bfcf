// The JVM lives until the process ends and is never torn down, so LeakSanitizer
// would report its own allocations at exit; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\n"; }
// LeakSanitizer faults while it reads the thread-local storage of a JVM that
// was loaded at run time; no heap block of ours is reachable only from there.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
