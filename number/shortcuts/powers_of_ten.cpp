/*
 * Compiles the generated rows, in ascending exponent order, into the table.
 */
#include "number/shortcuts/powers_of_ten.h"

namespace number_internal {

const std::array<PowerOfTen, powerOfTenCount> powerOfTenTable = {{
#include "powers_of_ten_table.inc"
}};

}  // namespace number_internal
