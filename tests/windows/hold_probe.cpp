// A program for the share-mode test, as another of our processes: with
// "deny-write PATH" it opens the file for reading with writing denied, as
// a DOS open that denies writing does; with "create PATH" it opens the
// file, or creates it, as a DOS create would. PATH is in UTF-8 as the
// programs get their arguments. It writes "held" or the refusal's reason on
// a line of standard output, and keeps what it holds until its standard
// input ends.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/files/file_system.h"
#include "platform/host/files/program_arguments.h"
#include "platform/host/files/run_files.h"
#include "platform/host/files/standard_streams.h"

namespace {

std::string take(const std::string& how, const std::string& path, std::unique_ptr<host::File>& held)
{
    host::FileSystem& files = host::host_file_system();
    if (how == "deny-write") {
        host::Result<std::unique_ptr<host::File>> opened =
            files.open(path, {host::FileAccess::read, false, false, true});
        if (!opened.ok())
            return opened.error().text();
        held = std::move(opened.value());
        return held->try_lock(host::FileLock::shared) ? "held" : "locked elsewhere";
    }
    const host::RunFiles run_files;
    host::OutputFile output = run_files.open_output(files, path, host::FileHolder::program);
    if (!output.ok())
        return host::refusal_reason(output);
    held = std::move(output.file);
    return "held";
}

}  // namespace

int main(int argc, char** argv)
{
    // Binary streams, and the arguments in UTF-8, as the programs' own.
    const std::vector<std::string> arguments = host::program_arguments(argc, argv);
    if (arguments.size() != 2 || !host::fill_closed_standard_streams())
        return 2;
    std::unique_ptr<host::File> held;
    std::printf("%s\n", take(arguments[0], arguments[1], held).c_str());
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
