#pragma once

#include <QByteArray>
#include <zint.h>

namespace nuvra {

// zint se abre con el primer código, no al arrancar. Sin la biblioteca, todo queda nulo.
struct FuncionesZint {
    decltype(&ZBarcode_Create) crear = nullptr;
    decltype(&ZBarcode_Encode_and_Buffer_Vector) codificarVector = nullptr;
    decltype(&ZBarcode_Delete) borrar = nullptr;
};

const FuncionesZint& funcionesZint();

// Un QR con algún carácter fuera de ASCII lleva sus bytes UTF-8 con la marca ECI 26: sin ella
// zint los pasa a ISO-8859-1 y los lectores adivinan la codificación ("cerámica" salía
// "cer嫥ica"). Uno solo de ASCII (la liga de verificación del CFDI) queda como siempre.
void marcarUtf8QrZint(zint_symbol* simbolo, const QByteArray& utf8);

} // namespace nuvra
