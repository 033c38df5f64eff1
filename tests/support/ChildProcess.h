// Starting a built program as a child process from a test, the same way on every architecture
// and under qemu-user, which refuses the clone with CLONE_PIDFD that Qt's QProcess forks with.
#pragma once

#include <string>
#include <vector>

namespace support {

struct ChildOutcome {
    bool exited = false;     // ended by exit(), not by a signal; false also when it never started
    int exitCode = -1;       // its exit status when exited
    std::string out;         // all it wrote to standard output
    std::string err;         // all it wrote to standard error
    std::string failure;     // why it did not start or finish normally; empty otherwise
};

struct ChildCommand {
    std::string program;                 // path of the executable (or of a wrapper script)
    std::vector<std::string> args;       // its arguments, without the program's name
    std::string workingDirectory;        // empty: the test's own
    std::vector<std::string> unset;      // names removed from the test's environment
    std::vector<std::string> set;        // NAME=VALUE entries added after the removals
    std::string stdoutFile;              // when given, receives standard output (out stays empty)
};

// Runs the child with standard input from /dev/null and waits for it without a time limit (the
// test's own time-out bounds it). Its output goes through files outside its working directory,
// so the child sees no pipe and leaves nothing in that directory. Never throws.
// Example: runChild({"/bin/sh", {"-c", "echo hi; exit 3"}}) gives exited, exitCode 3, out "hi\n".
ChildOutcome runChild(const ChildCommand &command);

} // namespace support
