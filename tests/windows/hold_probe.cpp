// A program for the share-mode test, as another of our processes: with
// "deny-write PATH" it opens the file for reading with writing denied, as
// a DOS open that denies writing does; with "create PATH" it opens the
// file as a DOS create would. It writes "held" or the refusal's reason on
// a line of standard output, and keeps what it holds until its standard
// input ends.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/host/files/file_system.h"
#include "platform/host/files/run_files.h"
#include "platform/host/files/standard_streams.h"

namespace {

std::string take(const std::string& how, const std::string& path, std::unique_ptr<host::File>& held)
{
    host::FileSystem& files = host::host_file_system();
    if (how == "deny-write") {
        host::Result<std::unique_ptr<host::File>> opened = files.open(path, {host::FileAccess::read, false, false});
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
    // Binary streams, as the programs' own.
    if (argc != 3 || !host::fill_closed_standard_streams())
        return 2;
    std::unique_ptr<host::File> held;
    std::printf("%s\n", take(argv[1], argv[2], held).c_str());
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
