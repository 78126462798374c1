#pragma once

#include "models/cliente.h"
#include "models/venta_documento.h"

#include <QDate>
#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

class PdfEstadoCuentaClienteService;

// El saldo de un renglón de deudores: el pendiente total cuando es positivo; si no, la
// deuda. Lo usan el renglón, el total de la cartera y la relación de deudas.
double saldoFilaDeudor(const ClienteCxcResumen& fila);
// El alias sin blancos alrededor cuando lo hay; si no, el nombre.
QString etiquetaFilaDeudor(const ClienteCxcResumen& fila);

// El cliente que recibe el estado de cuenta, armado con lo que trae un renglón de deudores:
// id, nombre, alias, notas activas, deuda y crédito; lo demás vacío, sin bloqueo del SAT y
// sin envíos por correo.
Cliente clienteDesdeResumenCxc(const ClienteCxcResumen& resumen);

// Pide el estado de cuenta del periodo bajo el diálogo de progreso. Los fallos llegan a
// quien llama, que decide su aviso.
QCoro::Task<> generarEstadoCuentaConProgreso(PdfEstadoCuentaClienteService& servicio, Cliente cliente,
                                             QString desdeIso, QDate desde, QDate hasta, QString hastaIso);

} // namespace nuvra
