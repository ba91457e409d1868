#include "platform/run/program.h"
#include "veltron/driver.h"

int main(int argc, char** argv) { return run::run_program(argc, argv, veltron::run_veltron); }
