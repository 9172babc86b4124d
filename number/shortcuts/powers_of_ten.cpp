#include "number/shortcuts/powers_of_ten.h"

const std::array<PowerOfTen, powerOfTenCount> powersOfTen = {{
#include "powers_of_ten_table.inc"
}};
