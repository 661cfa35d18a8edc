// Where the shipped resources are: beside an installed binary (<prefix>/bin/arcade-four finds
// <prefix>/share/arcade-four/assets), else the folder the build was made with, so that an
// installed copy runs from any folder and a build runs from its tree.
#pragma once

#include <string>

// `executable` is the binary's own path (on Linux, /proc/self/exe).
std::string AssetFolderFor(const std::string& executable, const std::string& builtInFolder);
// The same for the running binary.
std::string DefaultAssetFolder(const std::string& builtInFolder);
