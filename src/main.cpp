// The program entry; the command line decides what runs.
#include "cli/program.h"

int main(int argc, char** argv) { return cli::Main(argc, argv); }
