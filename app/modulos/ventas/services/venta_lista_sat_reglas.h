#pragma once

#include <QString>

class QDebug;

namespace nuvra {

// Lo que se quiere hacer con un cliente cuyo RFC puede estar en las listas del SAT.
enum class AccionListaSat { facturar, ventaCredito, ventaContado };

// «AccionListaSat.ventaCredito».
QString textoAccionListaSat(AccionListaSat accion);
QDebug operator<<(QDebug d, AccionListaSat accion);

// Si la acción se detiene, si hay que avisar y con qué frase (vacía sin aviso).
struct ResultadoRestriccionListaSat {
    bool bloqueado = false;
    bool mostrarAviso = false;
    QString mensaje;

    bool operator==(const ResultadoRestriccionListaSat&) const = default;
};

// La severidad guardada en el cliente ("bloquea", "advertencia", "limpio") decide la
// acción: un RFC en la lista nunca recibe CFDI ni crédito, pero sí puede pagar de contado.
ResultadoRestriccionListaSat evaluarRestriccionListaSat(AccionListaSat accion, const QString& severidad);

} // namespace nuvra
