// SPDX-License-Identifier: MIT
#include "network/folderio.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

namespace sabilot::folderio {

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

} // namespace

NameKind nameKind(const QString& path) {
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? NameKind::Missing : NameKind::Failed;
    return S_ISREG(st.st_mode) ? NameKind::Regular : NameKind::Foreign;
}

namespace {

// Opens path with flags, keeping the descriptor only when it is a regular file; st gets its
// stat.
int openRegularWith(const QString& path, int flags, NameKind& kind, struct stat& st) {
    const int fd =
        ::open(native(path).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // ELOOP: the name is a link; ENXIO: a FIFO nobody reads; EISDIR: a folder, to write.
        kind = errno == ENOENT                                       ? NameKind::Missing
               : errno == ELOOP || errno == ENXIO || errno == EISDIR ? NameKind::Foreign
                                                                     : NameKind::Failed;
        return -1;
    }
    const bool stated = ::fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        // A stat that fails says nothing of what the name is: on a network folder the file may
        // have gone between the open and the stat.
        kind = stated ? NameKind::Foreign : NameKind::Failed;
        ::close(fd);
        return -1;
    }
    kind = NameKind::Regular;
    return fd;
}

} // namespace

int openRegular(const QString& path, NameKind& kind, qint64* modifiedMs) {
    struct stat st {};
    const int fd = openRegularWith(path, O_RDONLY, kind, st);
#ifdef Q_OS_LINUX
    // A share client keeps what it last heard of a file for a moment: one seen empty as its
    // writer made it would read empty until then, so an empty file's size is asked afresh.
    if (fd >= 0 && st.st_size == 0) {
        struct statx fresh {};
        if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE | STATX_MTIME,
                    &fresh) == 0) {
            st.st_mtim.tv_sec = fresh.stx_mtime.tv_sec;
            st.st_mtim.tv_nsec = fresh.stx_mtime.tv_nsec;
        }
    }
#endif
    if (fd >= 0 && modifiedMs)
        *modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return fd;
}

int openRegularForWrite(const QString& path, NameKind& kind, qint64* size) {
    struct stat st {};
    const int fd = openRegularWith(path, O_WRONLY, kind, st);
    if (fd >= 0 && size)
        *size = st.st_size;
    return fd;
}

int createExclusive(const QString& path) {
    return ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0666);
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool syncFile(int fd) {
    return ::fsync(fd) == 0;
}

bool truncateFile(int fd, qint64 size) {
    return ::ftruncate(fd, size) == 0;
}

bool closeFile(int fd) {
    // After EINTR the descriptor is gone on Linux; the write is not to be believed either way.
    return ::close(fd) == 0;
}

qint64 readSome(int fd, char* into, qint64 size) {
    for (;;) {
        const ssize_t n = ::read(fd, into, static_cast<size_t>(size));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool renameOver(const QString& from, const QString& to) {
    return std::rename(native(from).constData(), native(to).constData()) == 0;
}

bool removeName(const QString& path) {
    return ::unlink(native(path).constData()) == 0 || errno == ENOENT;
}

bool changesNotified(const QString& dir) {
#ifdef Q_OS_LINUX
    struct statfs fs {};
    if (::statfs(native(dir).constData(), &fs) != 0)
        return false;
    // Disk and memory file systems only: whatever is not known to be local is polled.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0x01021994: // tmpfs
    case 0x858458F6: // ramfs
    case 0xF2F52010: // f2fs
    case 0x794C7630: // overlayfs
    case 0x2FC12FC1: // zfs
    case 0xCA451A4E: // bcachefs
    case 0x52654973: // reiserfs
    case 0x3153464A: // jfs
    case 0x4D44:     // vfat
    case 0x2011BAB0: // exfat
    case 0x5346544E: // ntfs
    case 0x482B:     // hfsplus
        return true;
    default:
        return false;
    }
#else
    Q_UNUSED(dir);
    return false;
#endif
}

} // namespace sabilot::folderio
