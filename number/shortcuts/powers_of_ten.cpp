#include "number/shortcuts/powers_of_ten.h"

const std::array<PowerOfTen, powerOfTenCount> powerOfTenTable = {{
#include "powers_of_ten_table.inc"
}};
