/*
 * Turns DOS paths into host paths and keeps the current drive and the current directory of each
 * drive. The constructor fills m_roots, the folder each mapped drive stands for, and places the
 * host's current folder on one of the drives. resolve joins a path to the right current directory
 * as a list of parts, then matches those parts one by one with names on the host. change_directory
 * stores the parts that resolve found, so later relative paths start from names already matched. A
 * drive's root may be used only after is_mapped has said yes.
 */
#include "platform/dos/drives.h"

#include <algorithm>
#include <cctype>

#include "facts/shown_text.h"
#include "platform/host/files/file_system.h"

namespace dos {

namespace {

// Empty parts are dropped, so "\A\\B/" gives A and B. A leading separator leaves no trace in the
// result; a caller that must tell absolute from relative looks at the text itself.
std::vector<std::string> split_parts(const std::string& path)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

std::string join_host(const std::string& root, const std::vector<std::string>& parts)
{
    std::string host = root;
    for (const std::string& part : parts) {
        // Keeps a root that already ends in "/" from getting a second one: "/" and A give "/A",
        // "/dos" and A give "/dos/A".
        if (host.empty() || host.back() != '/')
            host += '/';
        host += part;
    }
    return host.empty() ? "/" : host;
}

// DOS compares names without regard to the case of their letters A to Z.
bool equal_but_for_case(const std::string& a, const std::string& b)
{
    // With both ends given, names of different lengths compare unequal. The casts are needed
    // because tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The name of an entry of the folder that equals the wanted one but for case.
std::optional<std::string> find_case_free(host::FileSystem& files, const std::string& folder,
                                          const std::string& wanted)
{
    const auto listed = files.list(folder);
    // A folder that cannot be listed counts as one without a match.
    if (!listed.ok())
        return std::nullopt;
    std::vector<std::string> matches;
    for (const std::string& name : listed.value()) {
        if (equal_but_for_case(name, wanted))
            matches.push_back(name);
    }
    if (matches.empty())
        return std::nullopt;
    // A host may hold several names that differ only in case. Sorting makes the choice independent
    // of the listing's order: of Readme and README, README is taken.
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

// "C:" for drive 2.
std::string drive_name(std::uint8_t drive) { return std::string(1, static_cast<char>('A' + drive)) + ":"; }

std::optional<std::uint8_t> drive_letter(const std::string& path)
{
    // A letter of either case counts from A, so "c:x" gives 2. Whether that drive is mapped is for
    // the caller to check.
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(path[0])) - 'A');
    return std::nullopt;
}

using Folders = std::array<std::optional<std::string>, 26>;

// The folder a drive stands for: its setting's, else the root of the host's
// own drive of that letter, else for C: the root "/". C:'s folder loses a
// "/" at its end, since it is compared with the current folder and named
// in the line that refuses one outside it.
std::optional<std::string> folder_of_drive(const Folders& folders, const std::vector<host::HostDrive>& host_drives,
                                           std::uint8_t drive)
{
    // The drive must be below 26. For a drive other than C: with neither a setting nor a host
    // drive, the result stays empty and the drive is unmapped.
    std::optional<std::string> folder = folders[drive];
    const auto own = std::find_if(host_drives.begin(), host_drives.end(), [drive](const host::HostDrive& host_drive) {
        return host_drive.letter == static_cast<char>('A' + drive);
    });
    if (!folder && own != host_drives.end())
        folder = own->root;
    if (!folder && drive == kDriveC)
        folder = "/";
    if (folder && drive == kDriveC) {
        // The length check keeps the root "/" itself from becoming empty.
        while (folder->size() > 1 && folder->back() == '/')
            folder->pop_back();
    }
    return folder;
}

// The folders from the root to a real path inside the real folder root
// ("/" holds every path); nothing where the path lies outside it.
std::optional<std::vector<std::string>> parts_inside(const std::string& path, const std::string& root)
{
    if (root == "/")
        return split_parts(path);
    // The "/" added to the root stops a mere common beginning from matching: "/home/ab" is not
    // inside "/home/a". The root itself gives an empty list, which is a valid place and differs
    // from nothing.
    if (path == root || path.rfind(root + "/", 0) == 0)
        return split_parts(path.substr(root.size()));
    return std::nullopt;
}

// The drive that the host's current folder is on: the host's own drive
// letter for it; C: on a host without drive letters, or for a folder on
// none of them (a network share).
std::uint8_t drive_of_current_folder(host::FileSystem& files)
{
    const std::optional<char> letter = files.current_drive_letter();
    return letter ? static_cast<std::uint8_t>(*letter - 'A') : kDriveC;
}

}  // namespace

HostDirectory place_host_directory(const Folders& folders, host::FileSystem& files)
{
    const std::vector<host::HostDrive> host_drives = files.drive_letters();
    HostDirectory placed;
    const auto current = files.current_folder();
    // Set before the first return, since both error lines name the drive.
    placed.drive = drive_of_current_folder(files);
    if (!current.ok()) {
        placed.error = "The current directory " + facts::shown_text(current.error().reason) +
                       " no longer exists, so it cannot be drive " + drive_name(placed.drive) +
                       "'s current directory.";
        return placed;
    }
    const std::string& here = current.value();
    const std::string root = folder_of_drive(folders, host_drives, placed.drive).value_or("/");
    const auto real = files.real_path(root);
    // Both sides should be real paths, or a root given through a symbolic link would seem not to
    // hold the current folder. If the root cannot be resolved, it is compared as given.
    placed.parts = parts_inside(here, real.ok() ? real.value() : root);
    if (!placed.parts) {
        const std::string drive = drive_name(placed.drive);
        placed.error = "The current directory " + facts::shown_text(here) + " lies outside " +
                       facts::shown_text(root) + ", the folder of drive " + drive + " (VPC_DRIVE_" + drive[0] +
                       "); change to a directory inside it.";
    }
    return placed;
}

Drives::Drives(const Folders& folders, host::FileSystem& files)
{
    const std::vector<host::HostDrive> host_drives = files.drive_letters();
    for (std::uint8_t drive = 0; drive < folders.size(); ++drive) {
        if (const std::optional<std::string> folder = folder_of_drive(folders, host_drives, drive))
            m_roots[drive] = Root{&files, *folder};
    }
    const HostDirectory placed = place_host_directory(folders, files);
    m_current = placed.drive;
    // A folder that could not be placed becomes the drive's root, and the error line is dropped; a
    // caller that wants it asks place_host_directory.
    m_cwd[placed.drive] = placed.parts.value_or(std::vector<std::string>{});
}

void Drives::map_read_only(std::uint8_t drive, host::FileSystem& files)
{
    m_roots[drive] = Root{&files, "/", true};
    // The old parts named folders of the file system that stood here before.
    m_cwd[drive].clear();
}

Status Drives::set_current_drive(std::uint8_t drive)
{
    if (!is_mapped(drive))
        return Status::failure(kInvalidDrive);
    m_current = drive;
    return {};
}

std::string Drives::current_directory() const
{
    // The root keeps its backslash, as in "C:\", and deeper directories end without one, as in
    // "C:\SOUNDS\FX".
    std::string text(1, static_cast<char>('A' + m_current));
    text += ":\\";
    const auto& parts = m_cwd[m_current];
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += '\\';
        text += parts[i];
    }
    return text;
}

Result<std::uint8_t> Drives::drive_of(const std::string& dos_path) const
{
    const std::uint8_t drive = drive_letter(dos_path).value_or(m_current);
    if (!is_mapped(drive))
        return Result<std::uint8_t>::failure(kInvalidDrive);
    return drive;
}

// Succeeds for paths that do not exist, so that a create can use the result. With C: on "/dos" and
// SOUNDS current, "c:..\games\New.txt" first becomes the parts games and New.txt. If the disk
// holds GAMES without such a file, the host path is "/dos/GAMES/New.txt".
Result<ResolvedPath> Drives::resolve(const std::string& dos_path) const
{
    const auto drive = drive_of(dos_path);
    if (!drive.ok())
        return Result<ResolvedPath>::failure(drive.error());
    std::string rest = drive_letter(dos_path) ? dos_path.substr(2) : dos_path;

    ResolvedPath resolved;
    resolved.drive = drive.value();
    std::vector<std::string> wanted;
    // A path without a leading separator starts at the current directory of its own drive: "D:X"
    // uses D:'s, even while C: is current.
    if (rest.empty() || (rest[0] != '\\' && rest[0] != '/'))
        wanted = m_cwd[resolved.drive];
    for (const std::string& part : split_parts(rest)) {
        if (part == ".")
            continue;
        if (part == "..") {
            // At the root, ".." stays there, so a path cannot climb out of the drive's folder this
            // way. Parts are cancelled as text, before the host is asked whether they exist.
            if (!wanted.empty())
                wanted.pop_back();
            continue;
        }
        wanted.push_back(part);
    }

    // drive_of has already refused an unmapped drive, so this holds a value.
    const Root& root = *m_roots[resolved.drive];
    host::FileSystem& files = *root.files;
    bool found_so_far = true;
    for (const std::string& part : wanted) {
        const std::string folder = join_host(root.folder, resolved.parts);
        std::string name = part;
        // The name as typed wins over one that differs in case. link_status looks at a link
        // itself, so one that leads nowhere is still found. After the first missing part nothing
        // below can exist, and the rest is taken as typed without asking the host.
        if (found_so_far && !files.link_status(join_host(folder, {part})).ok()) {
            if (auto match = find_case_free(files, folder, part))
                name = *match;
            else
                found_so_far = false;
        }
        resolved.parts.push_back(name);
    }
    resolved.files = &files;
    resolved.host = join_host(root.folder, resolved.parts);
    return resolved;
}

Status Drives::change_directory(const std::string& dos_path)
{
    const auto resolved = resolve(dos_path);
    if (!resolved.ok())
        return Status::failure(resolved.error());
    const auto status = resolved.value().files->status(resolved.value().host);
    // A file at the path is refused like a missing one, and the current directory stays as it was.
    if (!status.ok() || status.value().kind != host::FileKind::folder)
        return Status::failure(kPathNotFound);
    // Stored under the path's drive, which need not be the current one.
    m_cwd[resolved.value().drive] = resolved.value().parts;
    return {};
}

}  // namespace dos
