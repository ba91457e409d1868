#include "platform/dos/program.h"
#include "veltron/driver.h"

int main(int argc, char** argv) { return dos::run_program(argc, argv, veltron::run_veltron); }
