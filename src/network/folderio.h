// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// The few calls on the shared folder that guard against what others may leave in it: links,
// FIFOs, directories, devices. Each is one small function so that another platform can give
// its own calls; everything else in the folder layer stands on these.
namespace sabilot::folderio {

enum class NameKind { Missing, Regular, Foreign, Failed };

// What stands under the name itself, without following a link.
NameKind nameKind(const QString& path);

// Opens an existing name for reading, never following a link and never waiting on a FIFO or a
// device; gives -1 unless it is a regular file. kind says why; modifiedMs, when given, gets
// when the file last changed (ms since the epoch by the folder's clock).
int openRegular(const QString& path, NameKind& kind, qint64* modifiedMs = nullptr);

// Creates a new regular file for writing; -1 (errno set) when the name exists in any form.
int createExclusive(const QString& path);

// Opens an existing regular file for writing in place, under the same guards as openRegular;
// size, when given, gets its size.
int openRegularForWrite(const QString& path, NameKind& kind, qint64* size = nullptr);

// Each true only when the whole step reached the file; errno set otherwise.
bool writeAll(int fd, const QByteArray& bytes);
bool syncFile(int fd);
bool truncateFile(int fd, qint64 size);
bool closeFile(int fd);
qint64 readSome(int fd, char* into, qint64 size);

// Puts from in the place of the name to: a link there is replaced itself, never followed.
bool renameOver(const QString& from, const QString& to);
// Deletes the name itself; true when it is gone afterwards.
bool removeName(const QString& path);

// Whether the folder lies on a file system of this machine, whose changes the system reports
// whoever makes them. A network share (SMB, NFS) or a FUSE folder reports only the changes made
// here, if any: there the folder must be polled.
bool changesNotified(const QString& dir);

} // namespace sabilot::folderio
