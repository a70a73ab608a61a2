#pragma once

#include <optional>
#include <string>
#include <vector>

struct RunResult
{
    int nExitCode = -1; // -1 when the program did not exit normally
    std::string strOut; // empty when the output went to a given descriptor
    std::string strErr;
};

// Runs program with args in workDir, with input piped to its standard input and its standard
// error captured. Standard output goes to outputFd when one is given, else it is captured too.
// HOME and the XDG directories point at workDir, so no user file is touched.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workDir, const std::string& input = {},
                     std::optional<int> outputFd = {});
