#pragma once

#include <string>

// The running program's directory with a trailing "/"; empty when the path cannot be had.
std::string GetModuleDir();

// Where an installed program keeps its keyword files, with a trailing "/".
std::string GetDataDir();
