/*
 * Turns a list of article labels into print output, choosing the route from the label printer
 * settings. imprimir drops the lines without copies, checks the destination and then either builds
 * a channel and puts TSPL blocks in the print queue, or generates a PDF and waits for the system
 * to print it. Only the queue route hands back a job to follow. totalEtiquetas and partirEnLotes
 * work on the quantities alone, with the same limit per line, so a caller can count and split
 * before printing.
 */
#include "modulos/etiquetas/etiquetas_impresion_service.h"

#include "core/impresion/aviso_cola_impresion.h"
#include "core/impresion/bluetooth_ticket_service.h"
#include "core/impresion/canales_ticket.h"
#include "core/impresion/impresion_sistema.h"
#include "core/impresion/impresion_ticket_service.h"
#include "core/impresion/impresora_destino.h"
#include "core/impresion/tspl_etiqueta.h"
#include "core/settings/app_settings_service.h"
#include "marco/registro.h"
#include "modulos/etiquetas/pdf_etiqueta_articulo_service.h"

#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

// Este programa corre en el escritorio: ahí no hay impresoras Bluetooth.
constexpr bool esEscritorio = true;

// La impresora de etiquetas Bluetooth (solo en el teléfono). Si es la misma que la de
// tickets, comparte su conexión y no la suelta al terminar.
class CanalBluetoothEtiquetas : public CanalImpresion {
public:
    CanalBluetoothEtiquetas(BluetoothTicketService& servicio, ConfigImpresoraEtiquetas config,
                            const AppSettingsService& ajustes)
        : servicio_(servicio)
        , config_(std::move(config))
        , ajustes_(ajustes) {}

    // Reuses the ticket connection when both printers share an address; otherwise it connects to
    // the label printer and remembers that the connection belongs to this channel.
    QCoro::Task<> abrir() override {
        if (esLaDelTicket_()) {
            auto lista = servicio_.asegurarConexion();
            co_await std::move(lista);
            co_return;
        }
        // Set before connecting, so that cerrar() also disconnects after an attempt that failed
        // halfway.
        conexionPropia_ = true;
        auto conexion = servicio_.conectar(
            {config_.nombreBluetooth.trimmed(), config_.direccionBluetooth.trimmed(), true});
        co_await std::move(conexion);
    }
    // The call is named after ESC/POS, but the blocks that imprimir queues for this channel are
    // TSPL.
    QCoro::Task<> enviar(QByteArray bytes) override {
        auto envio = servicio_.imprimirBytesEscPos(std::move(bytes));
        co_await std::move(envio);
    }
    QCoro::Task<> cerrar() override {
        if (!conexionPropia_) co_return;
        auto cierre = servicio_.desconectar();
        co_await std::move(cierre);
    }

private:
    // Addresses are compared without outer spaces or letter case. Two blank ones would also match,
    // but imprimir rejects a blank label address before creating the channel.
    bool esLaDelTicket_() const {
        return config_.direccionBluetooth.trimmed().toUpper() ==
               ajustes_.impresoraDireccion.value().trimmed().toUpper();
    }

    // The services are held by reference and must outlive the queued job. The configuration is a
    // copy, because the job goes on after imprimir has returned its local one.
    BluetoothTicketService& servicio_;
    const ConfigImpresoraEtiquetas config_;
    const AppSettingsService& ajustes_;
    bool conexionPropia_ = false;
};

// El milímetro entero más cercano, las mitades lejos del cero.
QString mmEntero(double mm) {
    return QString::number(qint64(std::round(mm)));
}

} // namespace

DatosEtiquetaArticulo etiquetaPrueba() {
    static const DatosEtiquetaArticulo prueba{QStringLiteral(u"PRUEBA ETIQUETA ÑANDÚ"),
                                              QStringLiteral("PRUEBA-01"),
                                              QStringLiteral("7501234567890"),
                                              123.45,
                                              1,
                                              std::nullopt};
    return prueba;
}

AppSettingsService& EtiquetasImpresionService::ajustes() const {
    return ajustes_ ? *ajustes_ : buscar<AppSettingsService>();
}

ConfigImpresoraEtiquetas EtiquetasImpresionService::config() const {
    return ajustes().configEtiquetas.value();
}

// destinoConfigurado and imprimir both decide on this normalised type, so they agree on which
// route applies.
QString EtiquetasImpresionService::tipoEfectivo(const ConfigImpresoraEtiquetas& config) {
    return normalizarImpresoraTipo(config.tipo, esEscritorio);
}

bool EtiquetasImpresionService::destinoConfigurado(const ConfigImpresoraEtiquetas& config) {
    const QString t = tipoEfectivo(config);
    if (t == QLatin1String("RED")) return hostImpresoraValido(config.ip);
    if (t == QLatin1String("BLUETOOTH")) return !config.direccionBluetooth.trimmed().isEmpty();
    // System printing needs no prior setup: without a chosen printer there is still the dialog.
    return true;
}

QString EtiquetasImpresionService::descripcionDestino(const ConfigImpresoraEtiquetas& config) const {
    const QString tipo = config.tipo.trimmed().toUpper();
    if (tipo == QLatin1String("RED"))
        return QStringLiteral("Etiquetas red ") + config.ip + u':' + QString::number(config.puerto);
    if (tipo == QLatin1String("BLUETOOTH")) {
        const QString nombre = config.nombreBluetooth.trimmed();
        return QStringLiteral("Etiquetas Bluetooth ") +
               (nombre.isEmpty() ? config.direccionBluetooth : nombre);
    }
    // A chosen printer name means printing straight to it. Without one the text announces the
    // dialog and the label size in whole millimetres: 50.8 by 25.4 gives "51x25".
    const QString impresora = ajustes().impresoraSistemaEtiquetaNombre.value().trimmed();
    if (!impresora.isEmpty()) return QStringLiteral("Etiquetas directo a ") + impresora;
    return QStringLiteral(u"Diálogo del sistema (PDF ") + mmEntero(config.anchoMm) + u'x' +
           mmEntero(config.altoMm) + QStringLiteral(" mm)");
}

// Negative copies count as zero and large ones stop at the line limit: lines of -3, 12 and 900 add
// up to 0 + 12 + 500 = 512.
int EtiquetasImpresionService::totalEtiquetas(const QList<DatosEtiquetaArticulo>& etiquetas) {
    int total = 0;
    for (const auto& e : etiquetas)
        total += std::clamp(e.copias, 0, maximoCopiasLinea);
    return total;
}

// Fills each part up to the maximum and keeps the order of the lines. With lines of 300, 500, 500,
// 500 and 500, the first four reach 1800; the fifth gives 200 to close the first part at 2000, and
// its other 300 open the second.
QList<QList<DatosEtiquetaArticulo>>
EtiquetasImpresionService::partirEnLotes(const QList<DatosEtiquetaArticulo>& etiquetas) {
    QList<QList<DatosEtiquetaArticulo>> partes;
    QList<DatosEtiquetaArticulo> actual;
    int suma = 0;
    for (const auto& e : etiquetas) {
        int c = std::clamp(e.copias, 0, maximoCopiasLinea);
        while (c > 0) {
            // At least 1 on each turn, because suma goes back to zero as soon as a part is full;
            // that is what makes the loop end.
            const int toma = std::min(c, maximoPorParte - suma);
            actual << e.conCopias(toma);
            suma += toma;
            if (suma == maximoPorParte) {
                partes << actual;
                actual.clear();
                suma = 0;
            }
            c -= toma;
        }
    }
    // The last part is usually incomplete. An empty list, or one without copies, gives no parts.
    if (!actual.isEmpty()) partes << actual;
    return partes;
}

ColaImpresionService& EtiquetasImpresionService::cola_() {
    return ImpresionTicketService::colaConAvisoDeFallos();
}

QCoro::Task<TrabajoImpresionPtr> EtiquetasImpresionService::imprimir(QList<DatosEtiquetaArticulo> etiquetas,
                                                                     QString titulo) const {
    // The configuration is read once, so the PDF and its page format use the same size even if the
    // settings change while the PDF is being generated.
    AppSettingsService& a = ajustes();
    const ConfigImpresoraEtiquetas c = a.configEtiquetas.value();
    QList<DatosEtiquetaArticulo> conCopias;
    for (const auto& e : etiquetas)
        if (e.copias > 0) conCopias << e;
    // Errors thrown here reach the caller when it awaits the task. Each check comes before its
    // channel is created, so a rejected request leaves nothing in the queue.
    if (conCopias.isEmpty()) throw ErrorEstadoEtiquetas(sinEtiquetas.toStdString());

    const QString t = tipoEfectivo(c);
    std::unique_ptr<CanalImpresion> canal;
    if (t == QLatin1String("RED")) {
        if (!hostImpresoraValido(c.ip)) throw ErrorEstadoEtiquetas(ipInvalida.toStdString());
        // Los mismos pasos que la impresora de tickets de red, sin pausa entre líneas.
        canal = std::make_unique<CanalRed>(c.ip, c.puerto);
    } else if (t == QLatin1String("BLUETOOTH")) {
        if (c.direccionBluetooth.trimmed().isEmpty()) throw ErrorEstadoEtiquetas(sinBluetooth.toStdString());
        canal = std::make_unique<CanalBluetoothEtiquetas>(buscar<BluetoothTicketService>(), c, a);
    } else {
        auto generacion = PdfEtiquetaArticuloService::generar(conCopias, c);
        QByteArray pdf = co_await std::move(generacion);
        auto impresion = imprimirPdfSistema(std::move(pdf), PdfEtiquetaArticuloService::formato(c), titulo,
                                            a.impresoraSistemaEtiquetaNombre.value(),
                                            a.impresoraSistemaEtiquetaUrl.value(), {}, true);
        co_await std::move(impresion);
        co_return TrabajoImpresionPtr();
    }

    // Sin cierre de cancelación: una etiqueta cancelada no recibe bytes de más.
    auto trabajo = cola_().encolar(TsplEtiqueta::bloquesLote(conCopias, c), std::move(canal),
                                   descripcionDestino(c), std::move(titulo), QByteArray());
    mostrarAvisoColaImpresion();
    co_return trabajo;
}

// Follows the same route as real labels, so a test meets the same checks and errors.
QCoro::Task<TrabajoImpresionPtr> EtiquetasImpresionService::imprimirPrueba() const {
    auto impresion = imprimir({etiquetaPrueba()}, QStringLiteral("prueba_etiqueta"));
    co_return co_await std::move(impresion);
}

} // namespace nuvra
