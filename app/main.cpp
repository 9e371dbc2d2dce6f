// The calculator's entry point. Of the command line it reads only --user-data,
// which the desktop entry gives to start in the per-user folder (qt/program.h).
#include "qt/program.h"

int main(int argc, char** argv) {
  return diz::RunProgram(argc, argv);
}
