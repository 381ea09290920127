#pragma once

#include <string>
#include <vector>

// The baselines' way of finding lock files, in plain C++ without Qt: the
// names in folder that end in a lock file's suffix (".dwl", ".dwl2") in any
// letter case, the folder read once with its access time left alone. Empty
// when the folder can't be read.
std::vector<std::string> bareLockNames(const std::string &folder);
