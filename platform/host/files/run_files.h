// The files of one run, whoever opens them: what the run reads (the DOS
// program's inputs, the DAC's WAV input) and what it holds for writing (the
// program's files, the DAC's WAV output, the screen dump). A file is known
// by its identity (file.h), so every path to it (another spelling, a hard
// link, a symbolic link) counts as the same file. Only regular files are
// kept: a character device such as /dev/null may be shared by anyone.
//
// The rules for an output, a DOS create and the host's own outputs alike:
// - only a regular file or a character device is an output; a folder, a
//   FIFO, a socket (among them a standard stream that is a pipe or a
//   socket, as /dev/stdout) is refused without being opened, so nothing
//   waits for a reader and no writer becomes a reader of its own pipe;
// - a file, or the folder of a new one, without any write permission bit
//   is read-only, as DOS's read-only attribute is, also for root;
// - a file that the run has read (for the rest of the run) or holds, with
//   writing or with writing denied, is never taken by another writer of
//   the run;
// - a regular file is locked exclusively without waiting, as every writer
//   of these programs locks it, so that no two processes write one file
//   and none takes the input that another reads with writing denied;
// - the file is opened as it is: emptying it is the writer's own step, so
//   that one which never writes leaves it as it was;
// - a host output may check its path at the start of the run and create a
//   new file only later (a refused run creates nothing): the path is then
//   planned for it, and no other writer of the run creates a file there.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/files/file.h"
#include "platform/host/files/file_system.h"

namespace host {

// Who in the run has a file.
enum class FileHolder { program, dac_input, dac_output, screen_dump, drive_image, standard_input };

struct FileUse {
    bool writes = false;
    // Nobody else of the run may write, empty or delete the file meanwhile.
    bool denies_writing = false;
};

enum class OutputRefusal {
    none,
    not_a_file,      // a folder, a FIFO, a socket, a block device
    read_only,       // no write permission bit on the file, or on the folder of a new one
    read_by_run,     // the run reads it, or has read it
    held_by_run,     // another writer of the run has it, or a reader that denies writing
    held_elsewhere,  // another process has it locked
    no_folder,       // the folder of a new file is not there
    host_error,      // the host refused the open; host_errno says why
};

// An output opened, or why not.
struct OutputFile {
    std::unique_ptr<File> file;
    OutputRefusal refusal = OutputRefusal::none;
    Error host_error;                  // for host_error
    FileKind kind = FileKind::other;   // for not_a_file: what was found
    std::optional<FileHolder> holder;  // for read_by_run and held_by_run
    FileStatus status;                 // of the opened file
    bool created = false;              // there was no file at the path before
    // Where no file was there and none was to be created yet: the path the
    // new file will have, its folder's symbolic links resolved; no file then.
    std::string new_path;

    bool ok() const { return refusal == OutputRefusal::none; }
    bool is_regular() const { return status.is_regular(); }
};

// What a kind of file is called in a host line: "a folder", "a FIFO or
// pipe", "a socket", "a block device".
std::string kind_name(FileKind kind);
// The setting behind a holder of the host ("VPC_DAC_OUT"), "the program"
// or "standard input".
std::string holder_name(FileHolder holder);
// The end of a host line that refuses an output: "it is a socket, ...".
std::string refusal_reason(const OutputFile& output);

class RunFiles {
public:
    using Hold = int;
    static constexpr Hold kNoHold = -1;

    // A file that a holder has open from now on, until released; a file
    // read counts as read for the rest of the run. Anything but a regular
    // file gives kNoHold, which release takes too.
    Hold hold(const FileStatus& status, FileHolder holder, FileUse use);
    void release(Hold hold);

    // Which of the run has read the file, writes it now, or denies writing
    // it now; nothing when none does.
    std::optional<FileHolder> reader(FileIdentity identity) const;
    std::optional<FileHolder> writer(FileIdentity identity) const;
    std::optional<FileHolder> denier(FileIdentity identity) const;

    // Opens the path of the file system for reading and writing as an
    // output of the opener under the rules above, emptying nothing. A file
    // that is not there is created where create_now, else only checked
    // (new_path). The caller holds and closes what it gets.
    OutputFile open_output(FileSystem& files, const std::string& path, FileHolder opener,
                           bool create_now = true) const;

    // The holder will create a file at new_path (from open_output) later in
    // the run; until the plan is dropped, no other writer creates one there.
    void plan(const std::string& new_path, FileHolder holder);
    void drop_plan(FileHolder holder);

private:
    struct Entry {
        FileIdentity identity;
        FileHolder holder;
        FileUse use;
    };
    std::vector<std::optional<Entry>> m_holds;
    std::vector<std::pair<FileIdentity, FileHolder>> m_read;
    std::vector<std::pair<std::string, FileHolder>> m_planned;
};

}  // namespace host
