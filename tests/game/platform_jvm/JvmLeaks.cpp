// The JVM lives until the process ends and is never torn down, so LeakSanitizer
// would report its own allocations at exit; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\n"; }
