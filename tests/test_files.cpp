// The file writer shared by the desktop program and the renderer: every step of a save made to
// fail through its system-call seam, the targets it refuses, the links it follows, the owner and
// mode it keeps, long and odd names; and file names made printable for one-line messages.
#include "files/Printable.h"
#include "files/ReplaceFile.h"
#include "support/SaveTargets.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string reason(int error)
{
    return std::strerror(error);
}

// A fresh folder for each test, removed with all it holds.
class Folder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/test_files.XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override
    {
        const std::string command = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string at(const std::string &name) const { return dir + '/' + name; }
    // The folder's entries, sorted, without . and ..
    std::vector<std::string> entries(const std::string &folder = {}) const
    {
        return support::entryNames(folder.empty() ? dir : folder);
    }
    std::string dir;
};

// The real calls, except that one step fails with an error: the nth call of that step.
class FailingSystem : public files::System {
public:
    FailingSystem(std::string step, int error, int nth = 1) : step_(std::move(step)), error_(error), nth_(nth) {}

    int openat(int dir, const char *name, int flags, mode_t mode) override
    {
        if ((flags & O_CREAT) && hit("create"))
            return -1;
        return System::openat(dir, name, flags, mode);
    }
    ssize_t write(int fd, const void *data, std::size_t size) override
    {
        // A disk that fills up takes part of the first write, then nothing.
        if (step_ == "short write") {
            if (++count_ == 1)
                return System::write(fd, data, size / 2);
            errno = error_;
            return -1;
        }
        if (hit("write"))
            return -1;
        return System::write(fd, data, size);
    }
    int fsync(int fd) override { return hit("fsync") ? -1 : System::fsync(fd); }
    int fchmod(int fd, mode_t mode) override { return hit("fchmod") ? -1 : System::fchmod(fd, mode); }
    int close(int fd) override
    {
        // Closing fails after the descriptor is gone, as the system's close does.
        if (hit("close")) {
            System::close(fd);
            errno = error_;
            return -1;
        }
        return System::close(fd);
    }
    int renameat(int fromDir, const char *from, int toDir, const char *to) override
    {
        return hit("rename") ? -1 : System::renameat(fromDir, from, toDir, to);
    }
    int open(const char *path, int flags, mode_t mode) override
    {
        return hit("open folder") ? -1 : System::open(path, flags, mode);
    }

private:
    bool hit(const char *step)
    {
        if (step_ != step || ++count_ != nth_)
            return false;
        errno = error_;
        return true;
    }
    std::string step_;
    int error_;
    int nth_;
    int count_ = 0;
};

// ---------------------------------------------------------------------------------------------
// All or nothing

TEST_F(Folder, EveryFailingStepLeavesTheOldFileAndNoTemporaryOne)
{
    const struct {
        const char *step;
        int error;
        int nth;
    } cases[] = {
        {"open folder", EACCES, 1},
        {"create", ENOSPC, 1},
        {"create", EDQUOT, 1},
        {"fchmod", EIO, 1},
        {"write", ENOSPC, 1},
        {"short write", ENOSPC, 0},
        {"write", EIO, 1},
        {"fsync", EIO, 1}, // the file's
        {"close", EIO, 1}, // the file's: an error of a delayed write
        {"rename", EXDEV, 1},
        {"rename", EROFS, 1},
    };
    const std::string newBytes(100000, 'n');
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.step) + ": " + reason(c.error));
        for (const bool replacing : {true, false}) {
            SCOPED_TRACE(replacing ? "replacing" : "new");
            // A new file keeps the mode it was made with.
            if (!replacing && std::string(c.step) == "fchmod")
                continue;
            ::unlink(at("old.png").c_str());
            if (replacing)
                writeFile(at("old.png"), "the old picture");
            FailingSystem system(c.step, c.error, c.nth);
            const files::WriteResult r = files::replaceFile(at("old.png"), newBytes, system);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.reason, reason(c.error));
            if (replacing) {
                EXPECT_EQ(readAll(at("old.png")), "the old picture");
                EXPECT_EQ(entries(), std::vector<std::string>{"old.png"});
            } else {
                EXPECT_EQ(entries(), std::vector<std::string>{});
            }
        }
    }
}

TEST_F(Folder, AFolderThatCannotBeSyncedIsSaidSoOnceTheFileIsInPlace)
{
    writeFile(at("old.png"), "the old picture");
    // The second sync is the folder's, after the rename: the new file is complete, its name
    // perhaps not yet on disk.
    FailingSystem system("fsync", EIO, 2);
    const files::WriteResult r = files::replaceFile(at("old.png"), "new", system);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, reason(EIO));
    EXPECT_EQ(readAll(at("old.png")), "new");
    EXPECT_EQ(entries(), std::vector<std::string>{"old.png"});
}

TEST_F(Folder, ACompleteWriteReplacesTheFile)
{
    writeFile(at("old.png"), "the old picture, longer than the new one");
    const files::WriteResult r = files::replaceFile(at("old.png"), std::string("new\0bytes", 9));
    EXPECT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(readAll(at("old.png")), std::string("new\0bytes", 9));
    EXPECT_EQ(entries(), std::vector<std::string>{"old.png"});
}

// ---------------------------------------------------------------------------------------------
// Only regular files are replaced

TEST_F(Folder, SpecialFilesAreRefusedAndNothingIsWritten)
{
    ASSERT_NO_FATAL_FAILURE(support::makeUnwritableTargets(dir));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = at("socket.png");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(sock);
    const std::vector<std::string> before = entries();

    const struct {
        std::string path;
        const char *reason;
    } cases[] = {
        {at("folder.png"), "Is a directory"},
        {at("folder.png/"), "Is a directory"},
        {at("fifo.png"), "Is a FIFO, not a regular file"},
        {at("device.png"), "Is a character device, not a regular file"},
        {at("socket.png"), "Is a socket, not a regular file"},
        {at("missing/picture.png"), "No such file or directory"},
        {at("fifo.png/picture.png"), "Not a directory"},
        {"", "No such file or directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const files::WriteResult r = files::replaceFile(c.path, "bytes");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(entries(), before);
    }
    struct stat st {};
    ASSERT_EQ(::lstat(at("fifo.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat(at("device.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(entries(at("folder.png")), std::vector<std::string>{});
}

TEST_F(Folder, LinksAreFollowedToTheFileTheyName)
{
    ASSERT_EQ(::mkdir(at("sub").c_str(), 0755), 0);
    writeFile(at("sub/target.png"), "old");
    ASSERT_EQ(::symlink("sub/target.png", at("relative.png").c_str()), 0);
    ASSERT_EQ(::symlink(at("sub/target.png").c_str(), at("absolute.png").c_str()), 0);
    // A link to a link, relative to the folder of each.
    ASSERT_EQ(::symlink("../relative.png", at("sub/chain.png").c_str()), 0);
    for (const char *name : {"relative.png", "absolute.png", "sub/chain.png"}) {
        SCOPED_TRACE(name);
        const files::WriteResult r = files::replaceFile(at(name), name);
        EXPECT_TRUE(r.ok) << r.reason;
        EXPECT_EQ(readAll(at("sub/target.png")), name);
        struct stat st {};
        ASSERT_EQ(::lstat(at(name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
    EXPECT_EQ(entries(at("sub")), (std::vector<std::string>{"chain.png", "target.png"}));

    // A dangling link makes the file it names, and stays a link.
    ASSERT_EQ(::symlink("sub/new.png", at("dangling.png").c_str()), 0);
    const files::WriteResult made = files::replaceFile(at("dangling.png"), "made");
    EXPECT_TRUE(made.ok) << made.reason;
    EXPECT_EQ(readAll(at("sub/new.png")), "made");
    struct stat st {};
    ASSERT_EQ(::lstat(at("dangling.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(Folder, LinkLoopsAreRefused)
{
    ASSERT_EQ(::symlink("b.png", at("a.png").c_str()), 0);
    ASSERT_EQ(::symlink("a.png", at("b.png").c_str()), 0);
    ASSERT_EQ(::symlink("self.png", at("self.png").c_str()), 0);
    // 41 links in a row: one more than the kernel follows; 40 are followed.
    for (int i = 0; i < 41; ++i)
        ASSERT_EQ(::symlink(("c" + std::to_string(i + 1) + ".png").c_str(), at("c" + std::to_string(i) + ".png").c_str()), 0);
    writeFile(at("c41.png"), "end");
    const std::vector<std::string> before = entries();
    for (const char *name : {"a.png", "self.png", "c0.png"}) {
        SCOPED_TRACE(name);
        const files::WriteResult r = files::replaceFile(at(name), "bytes");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, "Too many levels of symbolic links");
        EXPECT_EQ(entries(), before);
    }
    EXPECT_TRUE(files::replaceFile(at("c1.png"), "forty").ok);
    EXPECT_EQ(readAll(at("c41.png")), "forty");
}

// Links in a sticky world-writable folder (as /tmp): followed only when they are this user's or
// the folder owner's. Changing a link's owner takes root.
TEST_F(Folder, LinksOfOthersInASharedFolderAreNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give links to other users";
    const uid_t other = 4321, third = 4322;
    ASSERT_EQ(::mkdir(at("shared").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(at("shared").c_str(), 01777), 0);
    ASSERT_EQ(::mkdir(at("theirs").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(at("theirs").c_str(), 01777), 0);
    ASSERT_EQ(::chown(at("theirs").c_str(), other, other), 0);
    writeFile(at("secret"), "root's");
    ASSERT_EQ(::chmod(at("secret").c_str(), 0600), 0);
    const auto link = [&](const std::string &name, uid_t owner) {
        ASSERT_EQ(::symlink(at("secret").c_str(), at(name).c_str()), 0);
        ASSERT_EQ(::lchown(at(name).c_str(), owner, owner), 0);
    };
    link("shared/planted.png", other);   // another user's link in root's shared folder
    link("theirs/planted.png", third);   // neither mine nor the folder owner's
    link("shared/mine.png", 0);          // my own link
    link("theirs/owners.png", other);    // the folder owner's link
    link("plain.png", other);            // another user's link in a folder that is not shared

    for (const char *name : {"shared/planted.png", "theirs/planted.png"}) {
        SCOPED_TRACE(name);
        const files::WriteResult r = files::replaceFile(at(name), "attack");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, "Permission denied (a link in a shared folder, owned by another user)");
        EXPECT_EQ(readAll(at("secret")), "root's");
        struct stat st {};
        ASSERT_EQ(::lstat(at(name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
    for (const char *name : {"shared/mine.png", "theirs/owners.png", "plain.png"}) {
        SCOPED_TRACE(name);
        const files::WriteResult r = files::replaceFile(at(name), name);
        EXPECT_TRUE(r.ok) << r.reason;
        EXPECT_EQ(readAll(at("secret")), name);
    }
    EXPECT_EQ(entries(at("shared")), (std::vector<std::string>{"mine.png", "planted.png"}));
}

// ---------------------------------------------------------------------------------------------
// Owner, group and mode

TEST_F(Folder, AReplacedFileKeepsItsModeAndANewOneTakesTheUmask)
{
    const mode_t mask = ::umask(027);
    const files::WriteResult made = files::replaceFile(at("new.png"), "new");
    EXPECT_TRUE(made.ok) << made.reason;
    struct stat st {};
    ASSERT_EQ(::stat(at("new.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ::umask(mask);

    for (const mode_t mode : {0600u, 0644u, 0660u, 0755u, 0604u}) {
        SCOPED_TRACE(mode);
        writeFile(at("old.png"), "old");
        ASSERT_EQ(::chmod(at("old.png").c_str(), mode), 0);
        const files::WriteResult r = files::replaceFile(at("old.png"), "new");
        EXPECT_TRUE(r.ok) << r.reason;
        ASSERT_EQ(::stat(at("old.png").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

TEST_F(Folder, AReplacedFileKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    writeFile(at("users.png"), "the user's");
    ASSERT_EQ(::chown(at("users.png").c_str(), 1234, 2345), 0);
    ASSERT_EQ(::chmod(at("users.png").c_str(), 0600), 0);
    const files::WriteResult r = files::replaceFile(at("users.png"), "root's copy");
    EXPECT_TRUE(r.ok) << r.reason;
    struct stat st {};
    ASSERT_EQ(::stat(at("users.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 2345u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(readAll(at("users.png")), "root's copy");
}

// Root may write any file: the case is tried as another user, in a child that root makes one.
TEST_F(Folder, AFileThisUserMayNotWriteIsRefused)
{
    writeFile(at("locked.png"), "locked");
    ASSERT_EQ(::chmod(at("locked.png").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 0 refused as it should be, 1 written, 2 another reason, 3 no other user to be.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        const files::WriteResult r = files::replaceFile(at("locked.png"), "new");
        ::_exit(r.ok ? 1 : r.reason == std::strerror(EACCES) ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not become another user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written; 2: refused for another reason";
    EXPECT_EQ(readAll(at("locked.png")), "locked");
    EXPECT_EQ(entries(), std::vector<std::string>{"locked.png"});
}

// ---------------------------------------------------------------------------------------------
// Names

TEST_F(Folder, AnyNameTheFileSystemTakesIsTaken)
{
    std::vector<std::string> names = {std::string("p\xff.png"), "line\nbreak.png", "\xc3\xa9t\xc3\xa9.png",
                                      " .png", "-.png"};
    // Long names, the longest the file system takes: the temporary name is cut, never the target.
    for (const std::size_t length : {248u, 249u, 250u, 254u, 255u})
        names.push_back(std::string(length - 4, 'a') + ".png");
    // A long name of two-byte characters: the temporary name is cut at a character's start.
    std::string accents;
    while (accents.size() + 2 + 4 <= 255)
        accents += "\xc3\xa9";
    names.push_back(accents + ".png");
    for (const std::string &name : names) {
        SCOPED_TRACE(files::printable(name));
        for (const char *bytes : {"first", "second"}) {
            const files::WriteResult r = files::replaceFile(at(name), bytes);
            EXPECT_TRUE(r.ok) << r.reason;
            EXPECT_EQ(readAll(at(name)), bytes);
            EXPECT_EQ(entries(), std::vector<std::string>{name});
        }
        ::unlink(at(name).c_str());
    }
    // One byte more than the file system takes is its own refusal.
    const files::WriteResult tooLong = files::replaceFile(at(std::string(252, 'a') + ".png"), "x");
    EXPECT_FALSE(tooLong.ok);
    EXPECT_EQ(tooLong.reason, reason(ENAMETOOLONG));
    EXPECT_EQ(entries(), std::vector<std::string>{});
}

TEST(Printable, ControlCharactersAndBadBytesAreSpeltOut)
{
    const struct {
        std::string given;
        std::string shown;
    } cases[] = {
        {"picture.png", "picture.png"},
        {"/tmp/\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80.png", "/tmp/\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80.png"},
        {"a\nb.png", "a\\nb.png"},
        {"a\r\tb", "a\\r\\tb"},
        {std::string("nul\0.png", 8), "nul\\x00.png"},
        {"\x1b[31mred", "\\x1B[31mred"},
        {"del\x7f", "del\\x7F"},
        {"p\xff.png", "p\\xFF.png"},
        // C1 controls and the line separators break lines too.
        {"next\xc2\x85line", "next\\xC2\\x85line"},
        {"ls\xe2\x80\xa8ps\xe2\x80\xa9", "ls\\xE2\\x80\\xA8ps\\xE2\\x80\\xA9"},
        // Overlong forms, surrogates, beyond U+10FFFF, cut sequences: each byte on its own.
        {"\xc0\xaf", "\\xC0\\xAF"},
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"cut\xe2\x82", "cut\\xE2\\x82"},
        {"back\\slash", "back\\slash"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(files::printable(c.given), c.shown);
        EXPECT_EQ(files::printable(c.given).find('\n'), std::string::npos);
    }
}

} // namespace
