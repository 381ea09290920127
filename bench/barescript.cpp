// tarvolin-bare-script FILE FOLDER: what `tarvolin-script -o FILE FOLDER`
// does, done bare in plain C++ with no Qt, as the command line's baseline.
// A process of its own, as the command is: both are timed from start to
// exit. One readdir pass; the names ending in ".dwg" in any letter case made
// into the script's bytes (the folder's bytes, '/', the name's bytes, the
// format spelled out here rather than taken from the program's writer); one
// write into a new file beside FILE, fsync, rename, the folder synced.
// Exit status 0, or 1 on any failure.

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: tarvolin-bare-script FILE FOLDER\n", stderr);
        return 1;
    }
    const std::string target = argv[1];
    std::string folder = argv[2];
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();

    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return 1;
    // Room reserved up front and filled through a pointer: pages that are
    // never written cost nothing, and no append goes through a call of its
    // own. The reservation grows when a folder needs more.
    static constexpr char Prologue[] = "filedia\r\n0\r\n";
    static constexpr char Head[] = "_open\r\n\"";
    static constexpr char Tail[] = "\"\r\n_zoom\r\n_E\r\n_PURGE\r\n_B\r\n\r\n_N\r\n_qsave\r\n_close\r\n";
    static constexpr char Epilogue[] = "filedia\r\n1";
    size_t capacity = size_t(64) << 20;
    char *bytes = static_cast<char *>(std::malloc(capacity));
    if (!bytes)
        return 1;
    size_t used = 0;
    const auto append = [&](const char *text, size_t size) {
        if (used + size > capacity) {
            capacity = 2 * (used + size);
            bytes = static_cast<char *>(std::realloc(bytes, capacity));
            if (!bytes)
                std::exit(1);
        }
        std::memcpy(bytes + used, text, size);
        used += size;
    };
    append(Prologue, sizeof Prologue - 1);
    while (const dirent *entry = ::readdir(dir)) {
        const size_t length = std::strlen(entry->d_name);
        if (length >= 4 && ::strcasecmp(entry->d_name + length - 4, ".dwg") == 0) {
            append(Head, sizeof Head - 1);
            append(folder.data(), folder.size());
            append("/", 1);
            append(entry->d_name, length);
            append(Tail, sizeof Tail - 1);
        }
    }
    ::closedir(dir);
    append(Epilogue, sizeof Epilogue - 1);

    const std::string temporary = target + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return 1;
    bool ok = ::write(fd, bytes, used) == ssize_t(used);
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    const size_t slash = target.rfind('/');
    const std::string targetFolder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int folderFd = ::open(targetFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return ok ? 0 : 1;
}
