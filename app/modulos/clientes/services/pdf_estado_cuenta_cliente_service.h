#pragma once

#include "marco/controlador.h"
#include "models/cinta_cxc.h"
#include "models/cliente.h"
#include "models/venta_documento.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// La parte de cinta de un estado de cuenta: los renglones del periodo y el saldo de la cinta
// al emitir (no al cierre del periodo).
struct EstadoCuentaCinta {
    QList<MovimientoCintaHistorial> movimientos;
    double saldoActual = 0;

    // Lo cargado (montos de 0 o más) y lo pagado (menos los montos negativos).
    double cargos() const;
    double pagos() const;
};

// El estado de cuenta de un cliente en hoja carta: lee del servidor sus ventas, abonos y
// renglones de cinta del periodo, arma el PDF y lo abre. Sin estado; el arranque registra
// uno para toda la vida del programa y lo usan la lista de clientes y la cobranza.
class PdfEstadoCuentaClienteService : public Servicio {
    Q_OBJECT
public:
    PdfEstadoCuentaClienteService();
    ~PdfEstadoCuentaClienteService() override;

    // `desdeIso` y `hastaIso` son el primer y el último día como año-mes-día; `desde` y
    // `hasta`, los mismos días como fechas. Termina con el PDF abierto; los fallos llegan a
    // quien llama.
    virtual QCoro::Task<> generarYAbrirDelServidor(Cliente cliente, QString desdeIso, QDate desde,
                                                   QDate hasta, QString hastaIso);
    // Con los datos ya a la mano: arma, escribe "estado_cuenta_cliente_<id>.pdf" en la carpeta
    // temporal privada (reemplaza el anterior) y lo abre, bajo el aviso "Generando PDF…".
    virtual QCoro::Task<> generarYAbrir(QList<VentaAbonoHistorial> abonos,
                                        std::optional<EstadoCuentaCinta> cinta, Cliente cliente,
                                        QList<VentaDocumentoResumen> ventas, QDate desde, QDate hasta);
    QCoro::Task<QByteArray> generarPdfBytes(QList<VentaAbonoHistorial> abonos,
                                            std::optional<EstadoCuentaCinta> cinta, Cliente cliente,
                                            QList<VentaDocumentoResumen> ventas, QDate desde, QDate hasta);

    static QString nombreArchivo(const Cliente& cliente);
    // "PUBLICO GENERAL" cuando no hay alias ni nombre.
    static QString nombreImpreso(const Cliente& cliente);
    // La ruta del último PDF escrito (la ven las pruebas).
    QString ultimoArchivo() const { return ultimoArchivo_; }

private:
    // Arma el PDF, lo escribe y lo abre: lo que corre bajo la capa de progreso.
    QCoro::Task<> escribirYAbrir_(QList<VentaAbonoHistorial> abonos, std::optional<EstadoCuentaCinta> cinta,
                                  Cliente cliente, QList<VentaDocumentoResumen> ventas, QDate desde, QDate hasta);

    QString ultimoArchivo_;
};

} // namespace nuvra
