/*
 * Inverts a square matrix by Gauss-Jordan elimination. Each row operation is applied to MATRIX and
 * to a second matrix that starts as the identity; once the first has become the identity, the
 * second is the inverse.
 */
#include "formats/gf16_matrix.h"

#include <utility>

namespace formats::gf16 {

std::optional<std::vector<Word>> inverse_matrix(std::vector<Word> matrix, std::size_t n) {
  if (matrix.size() != n * n) return std::nullopt;
  std::vector<Word> inverse(n * n, 0);
  for (std::size_t i = 0; i < n; ++i) inverse[i * n + i] = 1;
  const auto at = [n](std::vector<Word>& m, std::size_t row, std::size_t column) -> Word& {
    return m[row * n + column];
  };
  for (std::size_t column = 0; column < n; ++column) {
    std::size_t pivot = column;
    while (pivot < n && at(matrix, pivot, column) == 0) ++pivot;
    if (pivot == n) return std::nullopt;  // singular
    // Any nonzero pivot will do, since field arithmetic is exact and has no rounding to limit.
    if (pivot != column) {
      for (std::size_t k = 0; k < n; ++k) {
        std::swap(at(matrix, pivot, k), at(matrix, column, k));
        std::swap(at(inverse, pivot, k), at(inverse, column, k));
      }
    }
    // Scale the pivot row to 1, then clear the column from every other row.
    const Word scale = divide(1, at(matrix, column, column));
    for (std::size_t k = 0; k < n; ++k) {
      at(matrix, column, k) = multiply(at(matrix, column, k), scale);
      at(inverse, column, k) = multiply(at(inverse, column, k), scale);
    }
    for (std::size_t row = 0; row < n; ++row) {
      // Held as a copy, because the loop turns this very entry to 0 while later columns still need
      // the factor.
      const Word factor = at(matrix, row, column);
      if (row == column || factor == 0) continue;
      for (std::size_t k = 0; k < n; ++k) {
        // Subtraction in this field is XOR.
        at(matrix, row, k) ^= multiply(factor, at(matrix, column, k));
        at(inverse, row, k) ^= multiply(factor, at(inverse, column, k));
      }
    }
  }
  return inverse;
}

}  // namespace formats::gf16
