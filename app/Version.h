#pragma once
// The program's version: the project's release number, and the commit it was
// built from when the build ran in a git checkout.

#include <string>

namespace app {

/// "snip-salon 0.9.0 (commit 0123456789ab)", or without the commit when the
/// sources came without their history.
std::string VersionText();

}  // namespace app
