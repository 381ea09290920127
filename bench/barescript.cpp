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
    std::string bytes = "filedia\r\n0\r\n";
    while (const dirent *entry = ::readdir(dir)) {
        const size_t length = std::strlen(entry->d_name);
        if (length >= 4 && ::strcasecmp(entry->d_name + length - 4, ".dwg") == 0) {
            bytes += "_open\r\n\"";
            bytes += folder;
            bytes += '/';
            bytes.append(entry->d_name, length);
            bytes += "\"\r\n_zoom\r\n_E\r\n_PURGE\r\n_B\r\n\r\n_N\r\n_qsave\r\n_close\r\n";
        }
    }
    ::closedir(dir);
    bytes += "filedia\r\n1";

    const std::string temporary = target + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return 1;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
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
