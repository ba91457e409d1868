/*
 * Prints what read_wav_header left in input_format, so it must run after that; whether samples are
 * signed was derived there from their width in bytes, not stored in the file.
 */
#include "zinto/report.h"

#include "zinto/console.h"
#include "zinto/storage.h"

namespace zinto {

void print_report()
{
    write_text("Input file:  ");
    write_text(input_name);
    write_text("\r\n\t");
    print_decimal(input_format.channels);
    write_text(" channels\r\n\t");
    print_decimal(input_format.sample_rate);
    write_text(" samples per second (Hz)\r\n\t");
    print_decimal(input_format.bits_per_sample);
    write_text(" bits per channel\r\n\t");
    write_text(input_format.is_signed ? "samples are signed\r\n\r\n" : "samples are unsigned\r\n\r\n");
}

}  // namespace zinto
