# Run at every build (cmake -P): writes OUT, a source file that names the
# commit the program was built from, or none outside a git checkout. The file
# is replaced only when the commit changed, so an unchanged tree relinks nothing.
#   cmake -DSOURCE_DIR=... -DOUT=... -P BuildCommit.cmake
set(commit "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed)
    set(commit "")
  endif()
endif()
file(WRITE ${OUT}.new
  "// Written by cmake/BuildCommit.cmake at build time.\n"
  "namespace app {\n"
  "extern const char* const kBuildCommit;\n"
  "const char* const kBuildCommit = \"${commit}\";\n"
  "}  // namespace app\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
