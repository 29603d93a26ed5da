/*
 * Replaces, appends to and reads whole files. Both ways of writing share openOwnerOnly and
 * writeAll, which takes over the descriptor and closes it whether the writing succeeds or fails.
 */
#include "refservice/owner_only_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vl::refservice {

namespace {

void writeAll(int fd, std::string_view content, const std::filesystem::path& path)
{
    size_t written = 0;
    while (written < content.size()) {
        // write may take fewer bytes than asked, so the loop goes on behind those already written;
        // a call interrupted by a signal is repeated.
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved first, because close may overwrite errno.
            const int error = errno;
            ::close(fd);
            throw std::system_error(error, std::generic_category(), "cannot write " + path.string());
        }
        written += static_cast<size_t>(n);
    }
    if (::close(fd) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot write " + path.string());
}

int openOwnerOnly(const std::filesystem::path& path, int flags)
{
    // The mode counts only when the file is created; an existing file keeps its own.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0600);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "cannot write " + path.string());
    return fd;
}

} // namespace

void replaceFileOwnerOnly(const std::filesystem::path& path, std::string_view content)
{
    // Lies in the target's folder, since a rename cannot cross file systems; the process id keeps
    // two processes from sharing one temp file.
    const std::filesystem::path temp = path.string() + ".tmp." + std::to_string(getpid());
    try {
        writeAll(openOwnerOnly(temp, O_TRUNC), content, temp);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    std::filesystem::rename(temp, path);
}

void appendFileOwnerOnly(const std::filesystem::path& path, std::string_view content)
{
    writeAll(openOwnerOnly(path, O_APPEND), content, path);
}

std::string readFileOrEmpty(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace vl::refservice
