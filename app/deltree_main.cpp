// deltree: empties a floppy drive's root folder. Parvix starts it as
// "deltree /Y a:\" to erase a full floppy; the drive letters come from the
// same drive map as the program's own ($PARVIX_HOME/drives).

#include "disk/tree_erase.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return disk::deltree_command(args, std::cerr);
}
