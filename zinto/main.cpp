#include "platform/dos/program.h"
#include "zinto/zinto.h"

int main(int argc, char** argv) { return dos::run_program(argc, argv, zinto::run); }
