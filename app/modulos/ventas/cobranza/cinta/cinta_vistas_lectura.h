#pragma once

#include "models/cinta_cxc.h"
#include "models/venta_documento.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Lo que la cinta del cliente muestra sin dejar editar: las ventas a crédito como renglones
// y el resumen de toda la cuenta por secciones. Son funciones puras sobre los registros del
// servidor; el controlador de la cinta las arma y sus copias (texto, imagen) las leen igual.
namespace nuvra {

// Un renglón de solo lectura.
struct RenglonVentaCinta {
    // Con signo; los renglones de nota no lo muestran.
    double monto = 0;
    QString texto;
    // Solo texto (fecha, tipo, forma de pago, cobro; descripción y notas).
    bool esNota = false;
    // «TOTAL» y «SALDO» de la venta.
    bool destacado = false;
    // Raya delgada bajo el monto.
    bool subrayar = false;
    // Raya gruesa sobre el monto.
    bool lineaSuperior = false;

    bool operator==(const RenglonVentaCinta&) const = default;
};

// Una sección del resumen: un subgrupo o una venta.
struct SeccionResumenCinta {
    QString titulo;
    QList<RenglonVentaCinta> renglones;
    // El total del subgrupo (con IVA si aplica) o el saldo de la venta.
    double monto = 0;
    bool aplicaIva = false;
    double ivaMonto = 0;
    // Sin valor en las ventas.
    std::optional<double> subtotal;

    bool operator==(const SeccionResumenCinta&) const = default;
};

inline const QString kChipResumenCinta = QStringLiteral("Resumen");

// Al centavo: por 100, redondeo con los medios lejos del cero, entre 100.
double redondearCentavosCinta(double valor);

// «venta #A-12»; sin folio «venta #15»; con id menor que 1, «venta».
QString chipDeVentaCinta(const VentaDocumentoResumen& venta);

// Los chips en orden: «Resumen», una venta cada uno y luego los subgrupos con nombre; un
// nombre repetido entra una sola vez (gana el primero).
QStringList nombresChipsCinta(const QList<VentaDocumentoResumen>& ventas, const QList<CintaCxcGrupo>& grupos);

// «05/03/2025»; vacío sin fecha.
QString fmtFechaCinta(const std::optional<QDateTime>& fecha);

// «X 3 $150 C/U Cable» o «X 1 Cable»; sin nombre, «Artículo».
QString conceptoConCantidadCinta(const VentaLinea& linea);

// Lo que una persona escribió en las notas: sin el pie de cotización, pero con su
// advertencia y su línea de factura.
QStringList partesNotasHumanasCinta(const QString& notas);

// Los renglones de una venta, con su ticket cuando se leyó; si no, solo con su renglón
// del historial. Sin ninguno de los dos, nada.
QList<RenglonVentaCinta> renglonesDeVentaCinta(const std::optional<VentaDocumentoResumen>& venta,
                                               const std::optional<VentaTicket>& ticket);

// Una sección por subgrupo, en el orden de la cinta, y luego una por venta.
QList<SeccionResumenCinta> seccionesResumenCinta(const std::optional<CintaCxcCliente>& cinta,
                                                 const QList<VentaDocumentoResumen>& ventas,
                                                 const QHash<qint64, VentaTicket>& tickets);

} // namespace nuvra
