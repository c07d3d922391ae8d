#pragma once
// A recovery index over the given split files whose slices are 512 MiB and
// whose slice checksums match nothing: a repair of it would pass the memory
// a repair may use. Written as the file <base>.par2 holds it.

#include <map>
#include <string>

namespace testing_support {

// FILES: split file name -> its bytes, in the order the index lists them.
std::string huge_slice_index(const std::map<std::string, std::string>& files);

}  // namespace testing_support
