#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// Destino de los tickets guardado en "app.impresora.tipo": "RED", "SISTEMA" o, solo en
// teléfonos, "BLUETOOTH". Un texto nulo cuenta como vacío. En el escritorio no hay
// impresoras Bluetooth, así que todo lo que no sea "RED" queda en "SISTEMA".
QString normalizarImpresoraTipo(const QString& texto, bool esEscritorio = false);

// Margen del ticket en milímetros: entre 0 y 10, al medio milímetro más cercano. Sin
// valor, infinito o NaN dan 0.
double normalizarMargenImpresoraMm(std::optional<double> mm);

// Corte automático que se aplica: lo elegido, o si no se eligió, cortar salvo en una
// impresora del sistema (su controlador decide).
bool autocorteEfectivo(std::optional<bool> guardado, const QString& destino);

} // namespace nuvra
