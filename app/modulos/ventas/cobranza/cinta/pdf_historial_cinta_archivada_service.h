#pragma once

#include "marco/controlador.h"
#include "models/cinta_cxc.h"
#include "models/venta_documento.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Un bloque del PDF: un subgrupo con sus renglones en el orden de la cinta.
struct GrupoHistorialCintaPdf {
    QString nombre;
    QList<MovimientoCintaArchivado> lineas;
};

struct OpcionesHistorialCintaPdf {
    QList<VentaAbonoHistorial> abonosVentas{};
    std::optional<QDate> fechaDesde{};
    std::optional<QDate> fechaHasta{};
};

// El historial de pagos de la cinta de un cliente en hoja carta: los renglones archivados y
// los pagos de cinta por subgrupo, los abonos a sus ventas y el resumen del periodo. Sin
// estado; vive lo que el proceso (se registra al arrancar; quien no lo encuentra lo registra).
class PdfHistorialCintaArchivadaService : public Servicio {
    Q_OBJECT
public:
    static PdfHistorialCintaArchivadaService& asegurar();

    // Sin renglones ni abonos no hace nada. Escribe "historial_cinta_<id>_<ms>.pdf" en la
    // carpeta temporal y lo abre en el visor, bajo el aviso de carga. Los fallos llegan a
    // quien llama.
    QCoro::Task<> generarYAbrir(qint64 idCliente, QList<MovimientoCintaArchivado> lineas, QString nombreCliente,
                                OpcionesHistorialCintaPdf opciones = {});
    QCoro::Task<QByteArray> generarPdfBytes(QList<MovimientoCintaArchivado> lineas, QString nombreCliente,
                                            OpcionesHistorialCintaPdf opciones = {});

    // Un bloque por subgrupo (por id de subgrupo, de menor a mayor, con sus renglones por
    // orden y luego por id). Un pago que llega sin subgrupo (id 0) entra al bloque archivado
    // con su mismo nombre de subgrupo, al final; sin ese bloque, hace uno por nombre, antes
    // de los archivados. Un bloque sin nombre es "Sin grupo".
    static QList<GrupoHistorialCintaPdf> agruparHistorialCintaPorSubgrupo(QList<MovimientoCintaArchivado> lineas);

    // La ruta del último PDF escrito (la ven las pruebas).
    QString ultimoArchivo() const { return ultimoArchivo_; }

private:
    QCoro::Task<> escribirYAbrir_(qint64 idCliente, QList<MovimientoCintaArchivado> lineas,
                                  QString nombreCliente, OpcionesHistorialCintaPdf opciones);
    QString ultimoArchivo_;
};

} // namespace nuvra
