#pragma once
// The whole program behind main(): parses the command line, then plays or
// runs the chosen tool.

#include <string>
#include <vector>

namespace app {

/// Runs snip-salon with the arguments after the program name; returns the exit code.
int RunProgram(const std::vector<std::string>& args);

}  // namespace app
