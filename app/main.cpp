// The calculator's entry point. It reads no command line.
#include "window/app.h"

int main(int argc, char** argv) {
  return diz::RunProgram(argc, argv);
}
