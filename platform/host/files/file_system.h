// Paths on the host, as the layers above see them, whatever stands behind
// them: the host's own file system, another host's, a disk image. Paths
// are the file system's own, with "/" between folders (Windows takes "\"
// too, as its users type paths, and gives "/"). On a host with
// drive letters (Windows) a path begins with its drive, "C:/Sounds/x.snd",
// or with a network share, "//server/share/x.snd"; a drive's root is its
// letter and colon alone, "C:", as a share's root is "//server/share", so
// that the folder of "C:/x.snd" is "C:" and a real path ends in no "/".
//
// A disk image is a file system that writes nothing: create, write and
// remove give EROFS there, which DOS reports as a write-protected disk.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/files/file.h"
#include "platform/host/host_result.h"

namespace host {

// A drive letter that the host has of its own (Windows's C:, D: ...): the
// letter from 'A' to 'Z' and the path of the drive's root ("C:").
struct HostDrive {
    char letter = 'C';
    std::string root;
    bool operator==(const HostDrive&) const = default;
};

struct OpenRequest {
    FileAccess access = FileAccess::read;
    // A file that is not there is created (empty, with every permission the
    // host's defaults leave); one that is there is opened as it is.
    bool create_if_missing = false;
    // The open itself does not wait, in case a FIFO took the file's place
    // between the caller's look at the path and the open; what is opened
    // then reads and writes as usual.
    bool no_wait = false;
    // Others may only read the file while this open has it (DOS's share
    // mode that denies writing), for an open that takes a shared lock
    // (File::try_lock). Windows makes it the open's own share mode, so that
    // no Windows program opens the file for writing meanwhile, and the open
    // stands for a file that another process has locked where one has it
    // open for writing; Linux's opens exclude no other, and the lock alone
    // does it there, between the programs that take locks.
    bool denies_writing = false;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // What the path leads to, symbolic links followed.
    virtual Result<FileStatus> status(const std::string& path) = 0;
    // What the path names itself: a symbolic link is one.
    virtual Result<FileStatus> link_status(const std::string& path) = 0;

    virtual Result<std::unique_ptr<File>> open(const std::string& path, const OpenRequest& request) = 0;
    // Deletes a regular file, or a symbolic link that leads to one or
    // nowhere; anything else at the path stays (EPERM).
    virtual Status remove(const std::string& path) = 0;

    // The names in a folder, "." and ".." among them where it lists them.
    virtual Result<std::vector<std::string>> list(const std::string& folder) = 0;
    // The path with every symbolic link, "." and ".." resolved.
    virtual Result<std::string> real_path(const std::string& path) = 0;
    // The process's current folder as a real path. Where it has been
    // deleted, the error's reason is the name it had.
    virtual Result<std::string> current_folder() = 0;
    // The host's own drive letters, in the order of their letters; none for
    // a file system without them (Linux's, a disk image's).
    virtual std::vector<HostDrive> drive_letters() { return {}; }
    // The letter of the drive that the process's current folder is on, as
    // the process reached it: a mapped network drive's or a substituted
    // drive's own letter, though the folder's real path begins with the
    // share or the folder behind it. Nothing on a file system without drive
    // letters, or for a current folder on none (a network share).
    virtual std::optional<char> current_drive_letter() { return std::nullopt; }

    // Whether two paths of files not there yet would name the same file:
    // where names are case-free (Windows's), also the same but for case.
    virtual bool same_path(const std::string& a, const std::string& b) { return a == b; }

    // The bytes that a file in the folder may still grow by.
    virtual Result<std::uint64_t> free_bytes(const std::string& folder) = 0;
    // The largest size that the process may give a file; UINT64_MAX where
    // there is no limit.
    virtual std::uint64_t file_size_limit() = 0;
};

// The host's own file system, for the whole process.
FileSystem& host_file_system();

// Whether remove may delete what is at the path: a regular file, or a
// symbolic link that leads to one or nowhere; EPERM for anything else, the
// host's error where the path names nothing.
Status removal_allowed(FileSystem& files, const std::string& path);

// The folder of a path: all before its last separator ("/", and on Windows
// "\" too, as a user types paths), "/" for a path in the root, "." for a
// bare name; and the name after that separator.
std::string folder_of(const std::string& path);
std::string name_of(const std::string& path);

}  // namespace host
