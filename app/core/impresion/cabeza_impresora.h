#pragma once

#include <QByteArray>
#include <QString>

namespace nuvra {

// Familia del cabezal para sus comandos de preparación: "GENERAL" (sin comandos),
// "EPSON", "POS80" o "TERMICA". Se compara sin espacios alrededor y en mayúsculas;
// cualquier otro texto, o ninguno, da "GENERAL".
QString normalizarFamiliaCabeza(const QString& texto);

// Los comandos que preparan el cabezal, para enviar justo después de ESC @. La densidad
// (0, 1 o 2; otra cuenta como 1) y la velocidad (1 es lenta) se traducen a los de cada
// familia; "GENERAL" no lleva nada.
QByteArray comandosCabezaImpresora(int densidad, const QString& familia, int velocidad);

// Solo Epson y la térmica genérica tienen opción de velocidad.
bool familiaCabezaTieneVelocidad(const QString& familia);

QString etiquetaFamiliaCabeza(const QString& familia);

} // namespace nuvra
