/*
 * Throws the error as a ProgramEnd, so the stack unwinds first.
 */
#include "platform/rtl/runtime_error.h"

#include "platform/dos/program_end.h"

namespace rtl {

void runtime_error(int number) { throw dos::ProgramEnd{number, true}; }

}  // namespace rtl
