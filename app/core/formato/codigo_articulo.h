#pragma once

#include <QString>

namespace nuvra {

// Minúsculas, sin espacios a los lados y sin los acentos del bloque latino ("Éclair " →
// "eclair"). Es la forma en que la búsqueda de artículos compara textos.
QString textoNormalizadoArticulo(const QString& texto);

// Solo las letras a-z y los dígitos del texto normalizado ("AB-12.3" → "ab123"): así se
// comparan la clave escaneada y la guardada cuando difieren en guiones o puntos.
QString codigoCompactoArticulo(const QString& texto);

} // namespace nuvra
