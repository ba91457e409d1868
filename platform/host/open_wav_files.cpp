/*
 * Keeps a process-wide list of open files by role, device and inode, guarded by one mutex. Openers
 * and closers report in matching pairs, and is_wav_open resolves a path to the same identity to
 * look it up.
 */
#include "platform/host/open_wav_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace host {

namespace {

struct OpenFile {
    WavRole role;
    dev_t device;
    ino_t inode;
    friend bool operator==(const OpenFile&, const OpenFile&) = default;
};

std::mutex g_mutex;
std::vector<OpenFile> g_open;

}  // namespace

void note_wav_open(WavRole role, dev_t device, ino_t inode)
{
    const std::lock_guard lock(g_mutex);
    // Duplicates are kept: a file noted twice stays listed until it has been closed twice.
    g_open.push_back({role, device, inode});
}

void note_wav_closed(WavRole role, dev_t device, ino_t inode)
{
    const std::lock_guard lock(g_mutex);
    const auto found = std::find(g_open.begin(), g_open.end(), OpenFile{role, device, inode});
    if (found != g_open.end())
        g_open.erase(found);
}

bool is_wav_open(WavRole role, const std::string& path)
{
    struct stat info {};
    // The file system is asked before the mutex is taken, so a slow stat holds up nobody else.
    if (stat(path.c_str(), &info) != 0)
        return false;
    const std::lock_guard lock(g_mutex);
    return std::find(g_open.begin(), g_open.end(), OpenFile{role, info.st_dev, info.st_ino}) != g_open.end();
}

}  // namespace host
