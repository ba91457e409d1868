// Drive letters, the current drive and each drive's current directory, and
// the translation of DOS paths into paths of the file system a drive stands
// on (the host's folder that is the drive's root).
//
// "\" and "/" both separate directory parts, "X:" names a drive, and an
// existing file or directory is found whatever the case of its name, since
// DOS names are case-free: a name that is not there as typed is looked for
// in its folder's listing. Parts that do not exist yet keep the case typed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/result.h"

namespace host {
class FileSystem;
}

namespace dos {

// Drive numbers here count from 0: 0 is A:, 2 is C:.
inline constexpr std::uint8_t kDriveC = 2;

struct ResolvedPath {
    std::uint8_t drive = kDriveC;
    std::vector<std::string> parts;     // from the drive's root, as found on disk
    host::FileSystem* files = nullptr;  // what the drive stands on
    std::string host;                   // the path there
};

// Where the host's current directory lies: on the drive the host has it on
// (its own drive letter, where the host has drive letters; else C:), as
// directory parts from that drive's root, found by comparing resolved
// paths (a folder given through a symbolic link holds what its target
// holds). When it cannot be placed there (it was deleted, or it lies
// outside the drive's folder), parts is empty and error is one line that
// names it.
struct HostDirectory {
    std::uint8_t drive = kDriveC;
    std::optional<std::vector<std::string>> parts;
    std::string error;
};
HostDirectory place_host_directory(const std::array<std::optional<std::string>, 26>& folders,
                                   host::FileSystem& files);

class Drives {
public:
    // Each drive maps to a folder of files, which outlives this: the one a
    // setting gives, else the root of the host's own drive of that letter
    // (C: is C:'s root on Windows); on a host without drive letters, C: is
    // "/" unless a setting says otherwise. The current drive is the one the
    // host's current directory lies on (see place_host_directory), and its
    // current directory starts as the host's, when the host's lies inside
    // the drive's folder, else at its root; a program's run refuses to
    // start in the second case.
    Drives(const std::array<std::optional<std::string>, 26>& folders, host::FileSystem& files);

    std::uint8_t current_drive() const { return m_current; }
    Status set_current_drive(std::uint8_t drive);
    bool is_mapped(std::uint8_t drive) const { return drive < 26 && m_roots[drive].has_value(); }

    // "C:\SOUNDS": drive letter, colon, backslash, path.
    std::string current_directory() const;

    // Changes the current directory of the drive the path names (or of the
    // current drive); the current drive itself stays.
    Status change_directory(const std::string& dos_path);

    Result<ResolvedPath> resolve(const std::string& dos_path) const;

    // The drive a path names, or the current one.
    Result<std::uint8_t> drive_of(const std::string& dos_path) const;

    // Maps the drive to the root of a file system that writes nothing (a
    // floppy image), in place of whatever it stood on; its current
    // directory is its root.
    void map_read_only(std::uint8_t drive, host::FileSystem& files);
    // A drive of a file system that writes nothing: it has no free space.
    bool is_read_only(std::uint8_t drive) const { return is_mapped(drive) && m_roots[drive]->read_only; }

    // What a mapped drive stands on, and its root folder there.
    host::FileSystem& files_of(std::uint8_t drive) const { return *m_roots[drive]->files; }
    const std::string& root_of(std::uint8_t drive) const { return m_roots[drive]->folder; }

private:
    struct Root {
        host::FileSystem* files;
        std::string folder;
        bool read_only = false;
    };
    std::array<std::optional<Root>, 26> m_roots;
    std::array<std::vector<std::string>, 26> m_cwd;
    std::uint8_t m_current = kDriveC;
};

}  // namespace dos
