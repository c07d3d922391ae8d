#pragma once
// Gaussian elimination over GF(2^16): the inverse of the square matrix a
// repair solves with.

#include "formats/gf16.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace formats::gf16 {

// The inverse of the N x N matrix held row by row in MATRIX; nothing when
// it has none.
std::optional<std::vector<Word>> inverse_matrix(std::vector<Word> matrix, std::size_t n);

}  // namespace formats::gf16
