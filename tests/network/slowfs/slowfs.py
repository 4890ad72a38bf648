#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A passthrough FUSE folder that takes its time over every operation, as a slow file server.

    slowfs.py BACKING MOUNTPOINT [--delay-ms 20] [--attr-cache-s 0]

Stays in the foreground until unmounted (umount MOUNTPOINT or fusermount -u MOUNTPOINT).
"""
import argparse
import errno
import os
import time

try:
    from fusepy import FUSE, FuseOSError, Operations  # Debian's python3-fusepy
except ImportError:
    from fuse import FUSE, FuseOSError, Operations


class SlowFolder(Operations):
    def __init__(self, root, delay):
        self.root = os.path.realpath(root)
        self.delay = delay

    def __call__(self, op, *args):
        # Each request waits on its own, as on a server that handles several at once.
        if op not in ("init", "destroy"):
            time.sleep(self.delay)
        if not hasattr(self, op):
            raise FuseOSError(errno.EFAULT)
        try:
            return getattr(self, op)(*args)
        except OSError as e:
            raise FuseOSError(e.errno)

    def _full(self, path):
        return os.path.join(self.root, path.lstrip("/"))

    def access(self, path, mode):
        if not os.access(self._full(path), mode, follow_symlinks=False):
            raise FuseOSError(errno.EACCES)

    def chmod(self, path, mode):
        os.chmod(self._full(path), mode, follow_symlinks=False)

    def chown(self, path, uid, gid):
        os.chown(self._full(path), uid, gid, follow_symlinks=False)

    def getattr(self, path, fh=None):
        # An open file answers for itself, also once its name has gone.
        st = os.fstat(fh) if fh is not None else os.lstat(self._full(path))
        keys = ("st_atime", "st_ctime", "st_gid", "st_mode", "st_mtime", "st_nlink",
                "st_size", "st_uid")
        out = {k: getattr(st, k) for k in keys}
        out["st_mtime"] = st.st_mtime_ns / 1e9
        return out

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self._full(path))

    def readlink(self, path):
        return os.readlink(self._full(path))

    def mknod(self, path, mode, dev):
        os.mknod(self._full(path), mode, dev)

    def rmdir(self, path):
        os.rmdir(self._full(path))

    def mkdir(self, path, mode):
        os.mkdir(self._full(path), mode)

    def statfs(self, path):
        st = os.statvfs(self._full(path))
        keys = ("f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree",
                "f_files", "f_flag", "f_frsize", "f_namemax")
        return {k: getattr(st, k) for k in keys}

    def unlink(self, path):
        os.unlink(self._full(path))

    def symlink(self, name, target):
        os.symlink(target, self._full(name))

    def rename(self, old, new):
        os.rename(self._full(old), self._full(new))

    def link(self, target, name):
        os.link(self._full(name), self._full(target))

    def utimens(self, path, times=None):
        os.utime(self._full(path), times, follow_symlinks=False)

    def open(self, path, flags):
        return os.open(self._full(path), flags)

    def create(self, path, mode, fi=None):
        return os.open(self._full(path), os.O_WRONLY | os.O_CREAT | os.O_EXCL, mode)

    def read(self, path, length, offset, fh):
        return os.pread(fh, length, offset)

    def write(self, path, buf, offset, fh):
        return os.pwrite(fh, buf, offset)

    def truncate(self, path, length, fh=None):
        if fh is not None:
            os.ftruncate(fh, length)
        else:
            os.truncate(self._full(path), length)

    def flush(self, path, fh):
        return 0

    def release(self, path, fh):
        os.close(fh)

    def fsync(self, path, fdatasync, fh):
        os.fsync(fh)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("backing")
    p.add_argument("mountpoint")
    p.add_argument("--delay-ms", type=float, default=20.0)
    # 0: every look at a name or its attributes goes to the "server"; file clients of real
    # servers keep them for about a second. A name found missing is always asked again, so a
    # file just written by another machine is seen at once.
    p.add_argument("--attr-cache-s", type=float, default=0.0)
    a = p.parse_args()
    c = a.attr_cache_s
    FUSE(SlowFolder(a.backing, a.delay_ms / 1000.0), a.mountpoint, foreground=True,
         nothreads=False, attr_timeout=c, entry_timeout=c, negative_timeout=0)


if __name__ == "__main__":
    main()
