#pragma once

#include <QString>

namespace nuvra {

// Familia del cabezal para sus comandos de preparación: "GENERAL" (sin comandos),
// "EPSON", "POS80" o "TERMICA". Se compara sin espacios alrededor y en mayúsculas;
// cualquier otro texto, o ninguno, da "GENERAL".
QString normalizarFamiliaCabeza(const QString& texto);

} // namespace nuvra
