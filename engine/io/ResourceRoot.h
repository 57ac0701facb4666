// Where the resource tree is when no one names it: an environment variable, else the tree that
// lies beside the code that is running (an installed tree or a build tree), never a path fixed
// at build time, so that an installed tree can be moved anywhere.
#pragma once

#include <string>

namespace engine {

// The variable that names another resource tree for any program of the game.
inline constexpr const char* kResourceRootVariable = "BLOCKPUZZLE_RESOURCES";

// $BLOCKPUZZLE_RESOURCES when set; else resourceRootBeside(the file this code was loaded from:
// the shared library, a tool or a test); empty when neither finds a tree (the caller's lookups
// then fail with their own log lines).
std::string defaultResourceRoot();

// The resource tree beside a program file: looking up from its folder, the first of
// <folder>/share/blockpuzzle (an installed tree: <prefix>/lib/blockpuzzle/libblockpuzzle.so
// beside <prefix>/share/blockpuzzle) and <folder>/resources (a build tree) that holds the tree's
// manifest.json. Empty when no folder up to the root has one.
std::string resourceRootBeside(const std::string& programFile);

}  // namespace engine
