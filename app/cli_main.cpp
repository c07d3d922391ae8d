/*
 * Passes the whole command line to `run_cli`, whose result becomes the exit status.
 */
#include "app/cli/cli.h"

int main(int argc, char** argv) {
  return cli::run_cli(argc, argv);
}
