// POSIX file calls rather than streams: a rewrite must fsync the temporary file before the
// rename, and only a file descriptor offers that.
#include "foundation/atomic_file.h"

#include <fcntl.h>   // for open
#include <unistd.h>  // for read, write, fsync, close

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace {

// Reads whole files and replaces them through a temporary file, so the target name switches to new
// content in a single rename. A rewrite runs in fixed order: write the temporary file, fsync it,
// close it, rename it over the target, then sync the folder. Until the rename, every failure
// leaves the target untouched. The one piece of shared state is the test hook, kept behind this
// mutex; a rewrite copies it once at its start.
std::mutex& HookMutex() {
    static std::mutex m;
    return m;
}

AtomicFile::FaultHook& Hook() {
    static AtomicFile::FaultHook hook;
    return hook;
}

// Returns a copy, so the hook runs without the mutex held and may itself install another one. A
// rewrite under way keeps the hook it began with.
AtomicFile::FaultHook CurrentHook() {
    std::lock_guard lock(HookMutex());
    return Hook();
}

std::string ErrnoText(const char* what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

// A write may accept fewer bytes than asked, so the loop moves on by what was taken: 10 bytes with
// 4 accepted leaves 6 for the next turn. A size of 0 succeeds without a call.
bool WriteAll(int fd, const char* data, std::size_t size, int& error) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Makes the rename itself durable. A failure here does not undo the write, so it is ignored.
void SyncFolderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string AtomicFile::LocalStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

AtomicFile::ReadResult AtomicFile::Read(const std::string& path) {
    ReadResult result;
    // The result goes out with whatever was read so far, so bytes may hold part of the file when
    // the status is FAILED.
    auto fail = [&result](std::string why) {
        result.status = ReadResult::Status::FAILED;
        result.error = std::move(why);
        return result;
    };
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // Tested before ec, because a missing path can set ec as well. The untouched result already
    // says MISSING, which keeps an absent file apart from an unreadable one.
    if (status.type() == std::filesystem::file_type::not_found) return result;
    if (ec) return fail(ec.message());
    if (status.type() != std::filesystem::file_type::regular) return fail("not a regular file");

    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(ErrnoText("open", errno));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            // Saved first, since close may overwrite errno.
            const int readError = errno;
            ::close(fd);
            return fail(ErrnoText("read", readError));
        }
        result.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    result.status = ReadResult::Status::OK;
    return result;
}

bool AtomicFile::Write(const std::string& path, std::string_view bytes, std::string& error) {
    const FaultHook hook = CurrentHook();
    const std::string temp = TempPathFor(path);
    std::error_code ignored;
    auto faultAt = [&](Stage stage) { return hook ? hook(stage, path) : Fault::NONE; };
    // A simulated full disk: the writer gives up as it would on ENOSPC.
    auto failAt = [&](int fd) {
        if (fd >= 0) ::close(fd);
        std::filesystem::remove(temp, ignored);
        error = ErrnoText("write", ENOSPC);
        return false;
    };
    // Unlike failAt, leaves the temporary file behind as a killed process would. The next rewrite
    // of the same path truncates it on opening.
    auto crashAt = [&](int fd) {
        if (fd >= 0) ::close(fd);
        error = "interrupted";
        return false;
    };

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = ErrnoText("open", errno);
        return false;
    }
    if (Fault f = faultAt(Stage::TEMP_OPENED); f != Fault::NONE) {
        return f == Fault::CRASH ? crashAt(fd) : failAt(fd);
    }

    // Written in two parts so that a test can stop between them: 5 bytes go out as 2, then 3.
    const std::size_t half = bytes.size() / 2;
    int writeError = 0;
    if (!WriteAll(fd, bytes.data(), half, writeError)) {
        ::close(fd);
        std::filesystem::remove(temp, ignored);
        error = ErrnoText("write", writeError);
        return false;
    }
    if (Fault f = faultAt(Stage::HALF_WRITTEN); f != Fault::NONE) {
        return f == Fault::CRASH ? crashAt(fd) : failAt(fd);
    }
    if (!WriteAll(fd, bytes.data() + half, bytes.size() - half, writeError)) {
        ::close(fd);
        std::filesystem::remove(temp, ignored);
        error = ErrnoText("write", writeError);
        return false;
    }
    if (Fault f = faultAt(Stage::TEMP_WRITTEN); f != Fault::NONE) {
        return f == Fault::CRASH ? crashAt(fd) : failAt(fd);
    }

    // Must come before the rename; otherwise a power cut could leave the new name pointing at
    // content that never reached the disk.
    if (::fsync(fd) != 0) {
        const int syncError = errno;
        ::close(fd);
        std::filesystem::remove(temp, ignored);
        error = ErrnoText("fsync", syncError);
        return false;
    }
    if (::close(fd) != 0) {
        const int closeError = errno;
        std::filesystem::remove(temp, ignored);
        error = ErrnoText("close", closeError);
        return false;
    }
    if (Fault f = faultAt(Stage::TEMP_SYNCED); f != Fault::NONE) {
        // The descriptor is already closed here, so -1 keeps the helpers from closing it again.
        return f == Fault::CRASH ? crashAt(-1) : failAt(-1);
    }

    std::error_code renameError;
    std::filesystem::rename(temp, path, renameError);
    if (renameError) {
        std::filesystem::remove(temp, ignored);
        error = "rename: " + renameError.message();
        return false;
    }
    SyncFolderOf(path);
    // Past the rename the new content is in place; a crash here loses nothing.
    faultAt(Stage::RENAMED);
    return true;
}

std::string AtomicFile::MoveAside(const std::string& path, const std::string& tag,
                                  std::string& error) {
    const std::string base = path + "." + tag + "-" + LocalStamp();
    std::string target = base;
    std::error_code ec;
    // Rename would silently replace an existing file, hence the search for a free name: a second
    // move with the same tag within one second ends in "-2", a third in "-3".
    for (int n = 2; std::filesystem::exists(target, ec); ++n)
        target = base + "-" + std::to_string(n);
    std::filesystem::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return "";
    }
    return target;
}

AtomicFile::FaultHook AtomicFile::SetFaultHookForTests(FaultHook hook) {
    std::lock_guard lock(HookMutex());
    FaultHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}
