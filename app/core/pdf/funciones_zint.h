#pragma once

#include <zint.h>

namespace nuvra {

// zint se abre con el primer código, no al arrancar. Sin la biblioteca, todo queda nulo.
struct FuncionesZint {
    decltype(&ZBarcode_Create) crear = nullptr;
    decltype(&ZBarcode_Encode_and_Buffer_Vector) codificarVector = nullptr;
    decltype(&ZBarcode_Delete) borrar = nullptr;
};

const FuncionesZint& funcionesZint();

} // namespace nuvra
