/*
 * Runs one conversion as a fixed sequence of steps that share their results through global
 * records.
 */
#include "zinto/main_sequence.h"

#include "zinto/command_line.h"
#include "zinto/console.h"
#include "zinto/conversion.h"
#include "zinto/header_reader.h"
#include "zinto/questions.h"
#include "zinto/report.h"
#include "zinto/storage.h"

namespace zinto {

void program_main(const std::string& command_tail)
{
    reset_storage();
    parse_command_line(command_tail);
    // A refused input ends the program here, before any question is asked.
    read_wav_header();
    print_report();
    ask_questions();
    write_output_header();
    convert_data();
}

}  // namespace zinto
