/*
 * Keeps the record of which regular files a run has read, holds or plans to create, and opens
 * outputs only where that record allows it. hold and release maintain the entries, and reader,
 * writer and denier search them by file identity. open_output consults the record but does not
 * change it: after a successful open the caller passes the status to hold, or later opens will not
 * see the file. An output checked early goes through open_output without creation, then plan, then
 * open_output again by the same holder.
 */
#include "platform/host/files/run_files.h"

#include <cerrno>
#include <cstring>

namespace host {

namespace {

bool is_output_kind(FileKind kind) { return kind == FileKind::regular || kind == FileKind::character_device; }

// The refusal alone makes ok() false; the file pointer stays null, so a refused output has nothing
// to close.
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

OutputFile not_a_file(FileKind kind)
{
    OutputFile output = refused(OutputRefusal::not_a_file);
    output.kind = kind;
    return output;
}

OutputFile host_error(Error error)
{
    OutputFile output = refused(OutputRefusal::host_error);
    output.host_error = std::move(error);
    return output;
}

}  // namespace

std::string kind_name(FileKind kind)
{
    switch (kind) {
    case FileKind::folder: return "a folder";
    case FileKind::fifo: return "a FIFO or pipe";
    case FileKind::socket: return "a socket";
    case FileKind::block_device: return "a block device";
    default: return "not a file";
    }
}

std::string holder_name(FileHolder holder)
{
    switch (holder) {
    case FileHolder::program: return "the program";
    case FileHolder::dac_input: return "VPC_DAC_IN";
    case FileHolder::dac_output: return "VPC_DAC_OUT";
    case FileHolder::screen_dump: return "VPC_SCREEN_DUMP";
    case FileHolder::drive_image: return "an image drive (VPC_DRIVE_)";
    case FileHolder::standard_input: return "standard input";
    }
    return "";
}

std::string refusal_reason(const OutputFile& output)
{
    // Stays empty for refusals without a holder; the cases that use it are those made by
    // refused_as.
    const std::string holder = output.holder ? holder_name(*output.holder) : "";
    switch (output.refusal) {
    case OutputRefusal::none: break;
    case OutputRefusal::not_a_file:
        return "it is " + kind_name(output.kind) + ", and only a file or a character device takes an output";
    case OutputRefusal::read_only: return "it is read-only";
    case OutputRefusal::read_by_run:
        // The general sentence would read "it is the file that standard input reads", so this
        // holder gets its own wording.
        if (output.holder == FileHolder::standard_input)
            return "it is the run's standard input";
        return "it is the file that " + holder + " reads";
    case OutputRefusal::held_by_run: return "it is the file that " + holder + " writes";
    case OutputRefusal::held_elsewhere: return "another program has it open for reading or writing";
    // A missing folder gets the host's own text for ENOENT, as if the open itself had failed.
    case OutputRefusal::no_folder: return std::strerror(ENOENT);
    case OutputRefusal::host_error: return output.host_error.text();
    }
    return "";
}

RunFiles::Hold RunFiles::hold(const FileStatus& status, FileHolder holder, FileUse use)
{
    // Devices, pipes and the like are not tracked, so they never block another opener.
    if (!status.is_regular())
        return kNoHold;
    const FileIdentity identity = status.identity;
    // Only the first reader of a file is remembered, and release does not touch this list. A use
    // that writes is left out here and is found through m_holds instead.
    if (!use.writes && !reader(identity))
        m_read.emplace_back(identity, holder);
    // A freed slot is used again before the list grows: with holds 0, 1 and 2 taken, release(1)
    // makes the next hold return 1. Slots are emptied, never erased, because a Hold is an index
    // and erasing would shift the others.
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
    // kNoHold and indexes past the end are ignored. Release each hold once: afterwards its number
    // may belong to another holder.
    if (hold >= 0 && static_cast<std::size_t>(hold) < m_holds.size())
        m_holds[static_cast<std::size_t>(hold)].reset();
}

// Answers from the list of files read, so it still names the holder after the hold was released.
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

// Only a note in the record: nothing is created or locked on the host, and open_output looks at it
// only when the path has no file yet.
void RunFiles::plan(const std::string& new_path, FileHolder holder) { m_planned.emplace_back(new_path, holder); }

void RunFiles::drop_plan(FileHolder holder)
{
    // Drops all plans of the holder, not just the latest.
    std::erase_if(m_planned, [holder](const auto& planned) { return planned.second == holder; });
}

OutputFile RunFiles::open_output(FileSystem& files, const std::string& path, FileHolder opener, bool create_now) const
{
    // What is at the path is judged before it is opened: opening a FIFO
    // could wait for its other end, or be that other end.
    bool created = false;
    if (const Result<FileStatus> found = files.status(path); found.ok()) {
        if (!is_output_kind(found.value().kind))
            return not_a_file(found.value().kind);
        if (!found.value().has_write_bits)
            return refused(OutputRefusal::read_only);
    } else if (found.error_number() == ENOENT) {
        // A new file has no permissions of its own to judge, so its folder stands in for it.
        const Result<FileStatus> folder = files.status(folder_of(path));
        if (!folder.ok() || folder.value().kind != FileKind::folder)
            return refused(OutputRefusal::no_folder);
        if (!folder.value().has_write_bits)
            return refused(OutputRefusal::read_only);
        const Result<std::string> real_folder = files.real_path(folder_of(path));
        if (!real_folder.ok())
            return host_error(real_folder.error());
        // With the folder's links resolved, two spellings meet in one path: if /a links to /b,
        // then /a/x and /b/x both become /b/x. A file not yet created has no identity to compare.
        const std::string new_path = real_folder.value() + "/" + name_of(path);
        for (const auto& [planned, planner] : m_planned) {
            // The opener's own plan does not stand in its way, so the planned file can be created
            // later in the run.
            if (files.same_path(planned, new_path) && planner != opener)
                return refused_as(OutputRefusal::held_by_run, planner);
        }
        if (!create_now) {
            // This output is ok() although its file is null; new_path is what the caller hands to
            // plan.
            OutputFile output;
            output.created = true;
            output.new_path = new_path;
            return output;
        }
        created = true;
    } else {
        return host_error(found.error());
    }

    // Without waiting, in case what is at the path changed meanwhile; the
    // rules are then applied to what was opened.
    Result<std::unique_ptr<File>> opened = files.open(path, {FileAccess::read_write, true, true});
    if (!opened.ok())
        return host_error(opened.error());
    File& file = *opened.value();
    const Result<FileStatus> status = file.status();
    OutputFile output;
    if (!status.ok()) {
        // Refusals from here on are gathered in output rather than returned, and share the exit
        // below.
        output = host_error(status.error());
    } else if (!is_output_kind(status.value().kind)) {
        output = not_a_file(status.value().kind);
    } else if (status.value().is_regular()) {
        // Every holder that denies writing has read the file or writes it.
        const FileIdentity identity = status.value().identity;
        // Character devices skip this branch and are neither looked up nor locked. The run's own
        // record comes before the lock, so a clash within the run names its holder instead of
        // blaming another program.
        if (const std::optional<FileHolder> holder = reader(identity))
            output = refused_as(OutputRefusal::read_by_run, *holder);
        else if (const std::optional<FileHolder> writing = writer(identity))
            output = refused_as(OutputRefusal::held_by_run, *writing);
        else if (!file.try_lock(FileLock::exclusive))
            output = refused(OutputRefusal::held_elsewhere);
    }
    // The opened file was not moved out, so returning closes it.
    if (!output.ok())
        return output;
    // The lock belongs to the open file and lasts as long as the caller keeps it open. Moving the
    // pointer does not disturb it.
    output.file = std::move(opened.value());
    output.status = status.value();
    output.created = created;
    return output;
}

}  // namespace host
