#include "initial_binding.h"

namespace nuvra {

void InitialBinding::dependencies() {}

} // namespace nuvra
