// A minimal program on the machine whose last write the host refuses once
// it has been made: it creates the file that its command tail names,
// writes to it, then puts a pipe where the file's host descriptor was (a
// pipe takes no write at a position, as a failing disk takes none), and
// ends without another call on the file.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/dos/dos.h"
#include "platform/run/program.h"

namespace {

void break_descriptor_of(const std::string& path)
{
    const std::string wanted = std::filesystem::absolute(path).string();
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ignored;
        if (std::filesystem::read_symlink(entry.path(), ignored) != wanted)
            continue;
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0 || dup2(pipe_ends[1], std::atoi(entry.path().filename().c_str())) < 0)
            std::abort();
        return;
    }
    std::abort();
}

}  // namespace

int main(int argc, char** argv)
{
    run::ProgramOptions options;
    options.name = "lost_write";
    return run::run_program(
        argc, argv,
        [](const std::string& name, const auto&) {
            const auto file = dos::create(name);
            if (!file.ok() || !dos::write(file.value(), "lost", 4).ok())
                dos::terminate(9);
            break_descriptor_of(name);
        },
        options);
}
