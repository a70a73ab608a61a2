/*
 * Starts a program in a child process, feeds it the input through a pipe and collects its exit
 * code and output. Output is captured in files inside workDir, so a program that writes much
 * cannot block while the parent is still sending input.
 */
#include "tests/cli/RunProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

[[noreturn]] void Fail(const char* what)
{
    throw std::runtime_error(std::string(what) + " failed");
}
} // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workDir, const std::string& input,
                     std::optional<int> outputFd)
{
    const std::string outPath = workDir + "/.stdout";
    const std::string errPath = workDir + "/.stderr";
    int inputPipe[2];
    if (pipe(inputPipe) != 0)
        Fail("pipe");
    const pid_t pid = fork();
    if (pid < 0)
        Fail("fork");
    if (pid == 0)
    {
        const int out =
            outputFd ? *outputFd : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Failures in the child end in _exit(127), which skips the exit handlers and stdio buffers
        // copied from the parent.
        if (out < 0 || err < 0 || chdir(workDir.c_str()) != 0 || dup2(inputPipe[0], 0) < 0 ||
            dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        // If the child kept its copy of the write end, it would never see the end of its own
        // input.
        close(inputPipe[1]);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            setenv(name, workDir.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(inputPipe[0]);
    // The program may stop reading early; what it did not take is no concern here. SIGPIPE is
    // ignored only here, after the fork, so the program starts with the default.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    for (size_t done = 0; done < input.size();)
    {
        const ssize_t count = write(inputPipe[1], input.data() + done, input.size() - done);
        // Typically EPIPE, once the program has closed its input or ended.
        if (count <= 0)
            break;
        done += static_cast<size_t>(count);
    }
    close(inputPipe[1]);
    sigaction(SIGPIPE, &previous, nullptr);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        Fail("waitpid");
    RunResult result;
    // A program killed by a signal gives -1, which no normal exit can produce.
    result.nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!outputFd)
        result.strOut = ReadFile(outPath);
    result.strErr = ReadFile(errPath);
    return result;
}
