#include "platform/host/files/run_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

namespace {

bool has_write_bits(const struct stat& st) { return (st.st_mode & 0222) != 0; }

std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool is_output_kind(mode_t mode) { return S_ISREG(mode) || S_ISCHR(mode); }

bool lock_exclusively(int fd)
{
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

OutputFile refused(OutputRefusal refusal)
{
    OutputFile output;
    output.refusal = refusal;
    return output;
}

OutputFile refused_as(OutputRefusal refusal, FileHolder holder)
{
    OutputFile output = refused(refusal);
    output.holder = holder;
    return output;
}

OutputFile not_a_file(mode_t mode)
{
    OutputFile output = refused(OutputRefusal::not_a_file);
    output.kind = mode & S_IFMT;
    return output;
}

OutputFile host_error(int host_errno)
{
    OutputFile output = refused(OutputRefusal::host_error);
    output.host_errno = host_errno;
    return output;
}

std::string kind_name(mode_t kind)
{
    switch (kind) {
    case S_IFDIR: return "a folder";
    case S_IFIFO: return "a FIFO or pipe";
    case S_IFSOCK: return "a socket";
    case S_IFBLK: return "a block device";
    default: return "not a file";
    }
}

}  // namespace

std::string holder_name(FileHolder holder)
{
    switch (holder) {
    case FileHolder::program: return "the program";
    case FileHolder::dac_input: return "VPC_DAC_IN";
    case FileHolder::dac_output: return "VPC_DAC_OUT";
    case FileHolder::screen_dump: return "VPC_SCREEN_DUMP";
    }
    return "";
}

std::string refusal_reason(const OutputFile& output)
{
    const std::string holder = output.holder ? holder_name(*output.holder) : "";
    switch (output.refusal) {
    case OutputRefusal::none: break;
    case OutputRefusal::not_a_file:
        return "it is " + kind_name(output.kind) + ", and only a file or a character device takes an output";
    case OutputRefusal::read_only: return "it is read-only";
    case OutputRefusal::read_by_run: return "it is the file that " + holder + " reads";
    case OutputRefusal::held_by_run: return "it is the file that " + holder + " writes";
    case OutputRefusal::held_elsewhere: return "another program has it open for reading or writing";
    case OutputRefusal::no_folder: return std::strerror(ENOENT);
    case OutputRefusal::host_error: return std::strerror(output.host_errno);
    }
    return "";
}

RunFiles::Hold RunFiles::hold(const struct stat& st, FileHolder holder, FileUse use)
{
    if (!S_ISREG(st.st_mode))
        return kNoHold;
    const FileIdentity identity = FileIdentity::of(st);
    if (!use.writes && !reader(identity))
        m_read.emplace_back(identity, holder);
    for (std::size_t i = 0; i < m_holds.size(); ++i) {
        if (!m_holds[i]) {
            m_holds[i] = Entry{identity, holder, use};
            return static_cast<Hold>(i);
        }
    }
    m_holds.push_back(Entry{identity, holder, use});
    return static_cast<Hold>(m_holds.size() - 1);
}

void RunFiles::release(Hold hold)
{
    if (hold >= 0 && static_cast<std::size_t>(hold) < m_holds.size())
        m_holds[static_cast<std::size_t>(hold)].reset();
}

std::optional<FileHolder> RunFiles::reader(FileIdentity identity) const
{
    for (const auto& [read, holder] : m_read) {
        if (read == identity)
            return holder;
    }
    return std::nullopt;
}

std::optional<FileHolder> RunFiles::writer(FileIdentity identity) const
{
    for (const auto& entry : m_holds) {
        if (entry && entry->identity == identity && entry->use.writes)
            return entry->holder;
    }
    return std::nullopt;
}

std::optional<FileHolder> RunFiles::denier(FileIdentity identity) const
{
    for (const auto& entry : m_holds) {
        if (entry && entry->identity == identity && entry->use.denies_writing)
            return entry->holder;
    }
    return std::nullopt;
}

OutputFile RunFiles::open_output(const std::string& host_path) const
{
    // What is at the path is judged before it is opened: opening a FIFO
    // could wait for its other end, or be that other end.
    struct stat st {};
    bool created = false;
    if (stat(host_path.c_str(), &st) == 0) {
        if (!is_output_kind(st.st_mode))
            return not_a_file(st.st_mode);
        if (!has_write_bits(st))
            return refused(OutputRefusal::read_only);
    } else if (errno == ENOENT) {
        struct stat folder {};
        if (stat(folder_of(host_path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
            return refused(OutputRefusal::no_folder);
        if (!has_write_bits(folder))
            return refused(OutputRefusal::read_only);
        created = true;
    } else {
        return host_error(errno);
    }

    // Without waiting, in case what is at the path changed meanwhile; the
    // rules are then applied to what was opened.
    const int fd = ::open(host_path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return host_error(errno);
    OutputFile output;
    if (fstat(fd, &st) != 0) {
        output = host_error(errno);
    } else if (!is_output_kind(st.st_mode)) {
        output = not_a_file(st.st_mode);
    } else if (S_ISREG(st.st_mode)) {
        // Every holder that denies writing has read the file or writes it.
        const FileIdentity identity = FileIdentity::of(st);
        if (const std::optional<FileHolder> holder = reader(identity))
            output = refused_as(OutputRefusal::read_by_run, *holder);
        else if (const std::optional<FileHolder> writing = writer(identity))
            output = refused_as(OutputRefusal::held_by_run, *writing);
        else if (!lock_exclusively(fd))
            output = refused(OutputRefusal::held_elsewhere);
    }
    if (output.ok() && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        output = host_error(errno);
    if (!output.ok()) {
        ::close(fd);
        return output;
    }
    output.fd = fd;
    output.st = st;
    output.created = created;
    return output;
}

}  // namespace host
