// Binary128 addition, subtraction and multiplication in integer arithmetic,
// for the usual case only: the software routines behind the __float128
// operators read and write the exception flags on every call, several ns an
// access (number_bench, flagAccess/*).
#pragma once

#include <optional>

namespace number_internal {

// Each returns the correctly rounded result where the operation is plain in
// the sense of plain_results.h, raising nothing but inexact, which sets no
// register bit: the usual case of quad_unpacked.h. For every other case the
// result is empty and the caller takes the general path.
std::optional<__float128> sumIfPlain(__float128 a, __float128 b);
std::optional<__float128> differenceIfPlain(__float128 a, __float128 b);
std::optional<__float128> productIfPlain(__float128 a, __float128 b);

}  // namespace number_internal
