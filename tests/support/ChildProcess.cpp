// Child processes by posix_spawn, their output through temporary files.
#include "support/ChildProcess.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support {
namespace {

// Builds an argv- or envp-style array from pointers into each string's own buffer, ending in a
// null pointer as posix_spawn requires; the array is valid only while `strings` lives and is not
// resized.
std::vector<char *> pointers(std::vector<std::string> &strings)
{
    std::vector<char *> p;
    for (std::string &s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// An entry matches only when '=' follows the name directly. For example, "HOME=/root" matches
// "HOME" (size 10 > 4, prefix, '=' at index 4), but "HOMEDIR=/x" does not.
bool named(std::string_view entry, const std::vector<std::string> &names)
{
    for (const std::string &name : names)
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=')
            return true;
    return false;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

ChildOutcome runChild(const ChildCommand &command)
{
    ChildOutcome r;
    const char *tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/child-XXXXXX";
    // mkdtemp fills in the XXXXXX in place. Without the folder no child is started, and `exited`
    // stays false.
    if (!mkdtemp(folder.data())) {
        r.failure = std::string("no folder for the child's output: ") + std::strerror(errno);
        return r;
    }
    const std::string outPath = folder + "/stdout";
    const std::string errPath = folder + "/stderr";

    std::vector<std::string> argStrings = {command.program};
    argStrings.insert(argStrings.end(), command.args.begin(), command.args.end());
    std::vector<std::string> envStrings;
    // A name in `set` is dropped here as well as any name in `unset`, so each set name appears
    // once, with its new value.
    for (char **e = environ; *e; ++e)
        if (!named(*e, command.unset) && !named(*e, command.set))
            envStrings.emplace_back(*e);
    envStrings.insert(envStrings.end(), command.set.begin(), command.set.end());
    std::vector<char *> argv = pointers(argStrings);
    std::vector<char *> envp = pointers(envStrings);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the child in the order they are added, so these opens happen before the
    // chdir below: a relative stdoutFile is taken from the test's directory.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string &stdoutPath = command.stdoutFile.empty() ? outPath : command.stdoutFile;
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!command.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, command.workingDirectory.c_str());
    pid_t pid = -1;
    // posix_spawn does not search PATH, so `program` must be a path.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);

    if (spawned != 0) {
        r.failure = "could not start " + command.program + ": " + std::strerror(spawned);
    } else {
        int status = 0;
        // Retries only a wait cut short by a signal.
        while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
        }
        r.exited = WIFEXITED(status);
        // A child ended by a signal gets a failure text, but its output is still read below.
        if (r.exited)
            r.exitCode = WEXITSTATUS(status);
        else
            r.failure = command.program + " did not finish normally: wait status " + std::to_string(status);
        if (command.stdoutFile.empty())
            r.out = contents(outPath);
        r.err = contents(errPath);
    }
    // Reached on both paths; when stdoutFile was given, outPath was never created and its unlink
    // finds nothing.
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    rmdir(folder.c_str());
    return r;
}

} // namespace support
