#pragma once

#include "marco/json/json_fwd.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace nuvra {

class VentaDocumentoSalidaService;

// La previa de la factura (lo que se timbraría, sin timbrar) en hoja carta: la arma, la abre
// y avisa qué datos faltan para timbrar. Falso, con un aviso, si la previa no trae el cuerpo
// del timbrado; los fallos al armar o abrir el PDF pasan a quien llama.
QCoro::Task<bool> abrirPdfPreviaFactura(QString etiqueta, Json preview, VentaDocumentoSalidaService& salida,
                                        QString referenciaPago = {});

// "previa_factura_" + la etiqueta con todo lo que no sea A-Z, a-z, 0-9, "_" o "-" como "_" + ".pdf".
QString nombreArchivoPreviaFactura(const QString& etiqueta);

// Las advertencias de la previa, recortadas y sin las vacías, en su orden.
QStringList advertenciasPreviaFactura(const Json& preview);
// Un aviso de 7 s con las tres primeras y cuántas más hay; nada sin advertencias.
void avisarAdvertenciasPreviaFactura(const QStringList& advertencias);
// El título y el mensaje de ese aviso.
QString tituloAdvertenciasPreviaFactura(const QStringList& advertencias);
QString mensajeAdvertenciasPreviaFactura(const QStringList& advertencias);

} // namespace nuvra
