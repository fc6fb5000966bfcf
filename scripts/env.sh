# Environment shared by the build and test scripts (sourced, not run).
export JAVA_HOME="${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}"
# No sound card on build machines: OpenAL's null driver.
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
jobs="${SNIP_JOBS:-$(nproc 2>/dev/null || echo 2)}"
