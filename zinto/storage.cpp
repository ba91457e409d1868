/*
 * Defines the handles, records and block buffers that the program shares as globals.
 */
#include "zinto/storage.h"

namespace zinto {

dos::Handle input_handle;
dos::Handle output_handle;
std::string_view input_name;
InputFormat input_format;
Answers answers;
OutputFormat output_format;

alignas(16) std::uint8_t input_buffer[kInputBufferSize];
alignas(16) std::uint8_t output_buffer[kOutputBufferSize];

// Both buffers keep their old bytes, so input must be loaded before a block is converted.
void reset_storage()
{
    input_handle = 0;
    output_handle = 0;
    input_name = {};
    input_format = {};
    answers = {};
    output_format = {};
}

}  // namespace zinto
