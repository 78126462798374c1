/*
 * Takes a finished PDF to the configured printer. For network, Bluetooth and raw Windows printing,
 * the PDF is rasterized into ESC/POS blocks and handed with a channel to the shared queue, which
 * prints after the call has returned. Any other ticket setup goes through system printing, with
 * raw head commands sent before and a raw cut after. Letter sheets use system printing too, and
 * the cash drawer pulse goes by the queue or by a direct raw send. Settings are read per call; the
 * state shared between instances is the queue and its failure handler.
 */
#include "core/impresion/impresion_ticket_service.h"

#include "core/impresion/ajuste_rollo_pdf.h"
#include "core/impresion/aviso_cola_impresion.h"
#include "core/impresion/bluetooth_ticket_service.h"
#include "core/impresion/cabeza_impresora.h"
#include "core/impresion/canales_ticket.h"
#include "core/impresion/cola_impresion_service.h"
#include "core/impresion/impresion_sistema.h"
#include "core/impresion/impresora_destino.h"
#include "core/impresion/impresora_raw_windows_io.h"
#include "core/pdf/pdf_rollo_ticket.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_snackbar.h"
#include "marco/plataforma/rasterizador_pdf.h"
#include "marco/registro.h"
#include "marco/segundo_plano.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace nuvra {

// Copies the values, so a job that suspends several times keeps working with one consistent set.
AjustesRasterTicket AjustesRasterTicket::desde(const AppSettingsService& a) {
    AjustesRasterTicket r;
    r.margenIzqMm = a.impresoraMargenIzqMm.value();
    r.margenDerMm = a.impresoraMargenDerMm.value();
    r.intensidad = a.impresoraIntensidad.value();
    r.engrosar = a.impresoraEngrosar.value();
    r.cabezaFamilia = a.cabezaFamilia.value();
    r.cabezaDensidad = a.cabezaDensidad.value();
    r.cabezaVelocidad = a.cabezaVelocidad.value();
    r.autocorte = a.impresoraAutocorte.value();
    r.tipo = a.impresoraTipo.value();
    return r;
}

QCoro::Task<BloquesImpresion> franjasRasterTicket(QByteArray pdf, int anchoPapelMm, AjustesRasterTicket a) {
    const int papel = puntosAnchoPapel(anchoPapelMm);
    // Margins go from millimetres to dots at 8 per mm: 2 mm are 16 dots.
    const int izquierdo = int(std::lround(a.margenIzqMm * 8));
    const int derecho = int(std::lround(a.margenDerMm * 8));
    // Large margins cannot leave less than a third of the paper, and negative ones cannot give
    // more than the whole. With 576 dots of paper and margins of 2 and 3 mm, 576 - 16 - 24 leaves
    // 536, and the page is drawn 535 wide.
    const int util = std::clamp(papel - izquierdo - derecho, papel / 3, papel);
    const int anchoPagina = util - 1;
    const double anchoRolloPt = formatoRolloTicket(anchoPapelMm).width();
    // Picks the resolution at which the roll's width in points (72 per inch) fills anchoPagina
    // dots: 535 dots over 216 pt would be about 178.3 dots per inch.
    const double ppp = anchoPagina * 72.0 / anchoRolloPt;
    const int umbral = umbralIntensidadImpresion(a.intensidad);

    BloquesImpresion bloques;
    auto apertura = RasterizadorPdf::abrir(std::move(pdf));
    auto raster = co_await std::move(apertura);
    for (int i = 0; i < raster->paginas(); ++i) {
        // Por franjas de renglones múltiplos de 24, las de la impresora, y solo hasta el límite de
        // pixeles (unos 14 m de papel de 80 mm): un ticket de 20 000 conceptos pedía gigabytes
        // para la página entera y sus 150 m no se imprimen. Cada franja sale en sus bandas; el
        // interlineado de 24 puntos va una vez al principio de la página y el de omisión al
        // final, como con la página entera.
        raster->verificarLimite(i, ppp, anchoPagina);
        const int alto = raster->medida(i, ppp, anchoPagina).height();
        const int porFranja = RasterizadorPdf::renglonesPorFranja(anchoPagina, 24);
        // (Una página sin renglones llega igual al codificador, que la rechaza.)
        int desde = 0;
        do {
            auto dibujo = raster->franja(i, ppp, anchoPagina, desde, std::min(porFranja, alto - desde));
            PaginaRgba p = co_await std::move(dibujo);
            // The lambda owns the page and copies of the values it needs, because it runs in the
            // background and must not depend on this coroutine's variables.
            auto codificar = [p = std::move(p), engrosar = a.engrosar, izquierdo, umbral]() {
                QByteArray pixeles = p.rgba;
                // Thickening works on pixels already reduced by the threshold, and comes before
                // the margin is added, so it uses the page's own width.
                if (engrosar) pixeles = engrosarRgba(binarizarRgba(pixeles, umbral), p.alto, p.ancho);
                pixeles = rgbaConMargenIzquierdo(p.alto, p.ancho, izquierdo, pixeles);
                // The width must match what rgbaConMargenIzquierdo returned: it leaves the image
                // alone for margins below 1, hence the max with 0. A different width would shift
                // every row or be rejected by the encoder.
                return franjasColumnasEscPosDesdeRgba(p.alto, p.ancho + std::max(izquierdo, 0), pixeles, umbral);
            };
            auto tarea = enSegundoPlano(std::move(codificar));
            BloquesImpresion franja = co_await std::move(tarea);
            const bool primera = desde == 0, ultima = desde + porFranja >= alto;
            // The encoder wraps each piece with its line spacing commands; only the page's first
            // and last may stay. With 2500 rows in pieces of 960, the blocks number 42, 42 and 27:
            // the first piece keeps 41 (no closing), the second 40 (neither) and the third 26 (no
            // opening). A page that fits in one piece keeps them all.
            bloques << franja.mid(primera ? 0 : 1, franja.size() - (primera ? 0 : 1) - (ultima ? 0 : 1));
            desde += porFranja;
        } while (desde < alto);
    }
    co_return bloques;
}

QCoro::Task<BloquesImpresion> bloquesRasterTicket(QByteArray pdf, int anchoPapelMm, AjustesRasterTicket a) {
    BloquesImpresion bloques;
    // The reset goes first; after the head commands it could undo them.
    bloques << QByteArray("\x1b\x40", 2);
    const QByteArray cabeza = comandosCabezaImpresora(a.cabezaDensidad, a.cabezaFamilia, a.cabezaVelocidad);
    if (!cabeza.isEmpty()) bloques << cabeza;
    auto franjas = franjasRasterTicket(std::move(pdf), anchoPapelMm, a);
    bloques << co_await std::move(franjas);
    // The cut carries an explicit length because it ends in a NUL byte. Without a cut the paper
    // advances 4 lines instead of 3.
    if (autocorteEfectivo(a.autocorte, a.tipo))
        bloques << EscPos::avanzar(3) + QByteArray("\x1d\x56\x42\x00", 4);
    else
        bloques << EscPos::avanzar(4);
    co_return bloques;
}

namespace {

QByteArray bytesCajonTicket() {
    // ESC p with pin 0 and times 25 and 250, in units of 2 ms: 50 ms on and 500 ms off. The
    // explicit length keeps the NUL in the middle from ending the command early.
    return QByteArray("\x1b\x70\x00\x19\xfa", 5);
}


} // namespace

FormatoPaginaImpresion formatoPaginaRolloTicket(int anchoMm) {
    FormatoPaginaImpresion f;
    f.ancho = formatoRolloTicket(anchoMm).width();
    // The height is left open because the ticket's length is not known yet; imprimirTicketSistema_
    // replaces it once the PDF is measured.
    f.alto = FormatoPaginaImpresion::altoIlimitado;
    return f;
}

const AppSettingsService& ImpresionTicketService::ajustes() const {
    return ajustes_ ? *ajustes_ : buscar<AppSettingsService>();
}

AjustesRasterTicket ImpresionTicketService::ajustesActuales_() const {
    // Unlike ajustes(), this accepts that no settings are registered and then rasterizes with the
    // struct's defaults.
    const AppSettingsService* a = ajustes_ ? ajustes_ : buscarSiExiste<AppSettingsService>();
    return a ? AjustesRasterTicket::desde(*a) : AjustesRasterTicket{};
}

QString ImpresionTicketService::tipo() const {
    return ajustes().impresoraTipo.value();
}

int ImpresionTicketService::anchoMm() const {
    return ajustes().impresoraAnchoMm.value() == 80 ? 80 : 58;
}

bool ImpresionTicketService::autocorte() const {
    return autocorteEfectivo(ajustes().impresoraAutocorte.value(), tipo());
}

QByteArray ImpresionTicketService::cabeza_() const {
    const AppSettingsService& a = ajustes();
    return comandosCabezaImpresora(a.cabezaDensidad.value(), a.cabezaFamilia.value(), a.cabezaVelocidad.value());
}

// Raw printing needs both the setting and a printer name that is not blank; with the setting
// alone, the ticket goes to system printing.
bool ImpresionTicketService::windowsDirecto_() const {
    return ajustes().impresoraWindowsDirecto.value() && !nombreTicket_().isEmpty();
}

QString ImpresionTicketService::nombreTicket_() const {
    return ajustes().impresoraSistemaTicketNombre.value().trimmed();
}

QString ImpresionTicketService::hostRed_() const {
    return ajustes().impresoraIp.value().trimmed();
}

// Follows the same order of choices as imprimirPdfTicket, so keep the two in step. The text is
// shown in the test ticket and also labels the job in the queue.
QString ImpresionTicketService::descripcionDestino() const {
    const AppSettingsService& a = ajustes();
    const QString t = tipo();
    if (t == QLatin1String("RED"))
        return QStringLiteral("Red ") + a.impresoraIp.value() + u':' + QString::number(a.impresoraPuerto.value());
    if (t == QLatin1String("BLUETOOTH")) {
        const QString nombre = a.impresoraNombre.value().trimmed();
        return QStringLiteral("Bluetooth ") + (nombre.isEmpty() ? a.impresoraDireccion.value() : nombre);
    }
    const QString n = nombreTicket_();
    if (n.isEmpty()) return QStringLiteral(u"Diálogo del sistema");
    if (windowsDirecto_()) return QStringLiteral("Directo ESC/POS a ") + n;
    return QStringLiteral("Directo a ") + n;
}

ColaImpresionService& ImpresionTicketService::cola_() {
    ColaImpresionService& cola = ColaImpresionService::compartida();
    // An existing handler is respected. The one set here captures nothing, since the queue is
    // shared and can outlive the service object that configured it.
    if (!cola.alFallar) {
        cola.alFallar = [](TrabajoImpresion& t) {
            AppSnackbar::error(QStringLiteral("No se pudo imprimir ") + t.titulo + QStringLiteral(": ") +
                                   t.mensajeError,
                               nullptr, QStringLiteral(u"Impresión"));
        };
    }
    return cola;
}

// Only queues: by the time this returns the paper may not have moved, and later failures arrive
// through alFallar, not as an exception to the caller.
void ImpresionTicketService::encolar_(QString titulo, BloquesImpresion bloques,
                                      std::unique_ptr<CanalImpresion> canal) const {
    // Sin cierre propio: un ticket cancelado recibe el cierre ESC/POS.
    cola_().encolar(std::move(bloques), std::move(canal), descripcionDestino(), std::move(titulo));
    mostrarAvisoColaImpresion();
}

// Each raster route builds its blocks before queuing, so a PDF that fails to rasterize throws here
// and leaves nothing in the queue.
QCoro::Task<> ImpresionTicketService::imprimirPdfTicket(QByteArray pdf, QString titulo) const {
    const QString t = tipo();
    const int papel = anchoMm();
    if (t == QLatin1String("RED")) {
        const QString host = hostRed_();
        // Checked before rasterizing, so a bad host fails without that work. Host and port are
        // read before the wait; changing the settings meanwhile does not redirect this ticket.
        if (!hostImpresoraValido(host)) throw std::runtime_error(mensajeIpInvalida);
        const int puerto = ajustes().impresoraPuerto.value();
        auto armar = bloquesRaster(std::move(pdf), papel);
        BloquesImpresion bloques = co_await std::move(armar);
        encolar_(std::move(titulo), std::move(bloques), std::make_unique<CanalRed>(host, puerto));
        co_return;
    }
    if (t == QLatin1String("BLUETOOTH")) {
        auto armar = bloquesRaster(std::move(pdf), papel);
        BloquesImpresion bloques = co_await std::move(armar);
        encolar_(std::move(titulo), std::move(bloques),
                 std::make_unique<CanalBluetooth>(buscar<BluetoothTicketService>()));
        co_return;
    }
    if (windowsDirecto_()) {
        // Copied before suspending, for the same reason as the network host.
        const QString impresora = ajustes().impresoraSistemaTicketNombre.value();
        auto armar = bloquesRaster(std::move(pdf), papel);
        BloquesImpresion bloques = co_await std::move(armar);
        encolar_(std::move(titulo), std::move(bloques), std::make_unique<CanalWindowsRaw>(impresora));
        co_return;
    }
    // Reached when the type is neither RED nor BLUETOOTH and raw Windows printing does not apply,
    // including when no printer is chosen: then the dialog opens.
    auto sistema = imprimirTicketSistema_(std::move(pdf), std::move(titulo), papel);
    co_await std::move(sistema);
}

// Best effort: the head commands go as their own raw job, and a failure is only logged, so the
// ticket still prints with the head as it was. With no commands or no printer name nothing is
// sent.
QCoro::Task<> ImpresionTicketService::cabezaEnWindows_(QByteArray comandos) const {
    const QString n = nombreTicket_();
    if (comandos.isEmpty() || n.isEmpty()) co_return;
    std::exception_ptr fallo;
    try {
        auto envio = enviarRawImpresoraWindows(QByteArray("\x1b\x40", 2) + comandos,
                                               QStringLiteral("Nuvra cabeza"), n);
        co_await std::move(envio);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (fallo)
        qDebug().noquote() << QStringLiteral("ImpresionTicket: sin ajuste de cabeza: ") + textoFalloImpresion(fallo);
}

// Runs after the ticket was accepted, so a failure is shown as a banner and not thrown; otherwise
// the caller would take the whole ticket as failed.
QCoro::Task<> ImpresionTicketService::cortarEnWindows_() const {
    const QString n = nombreTicket_();
    if (n.isEmpty()) co_return;
    std::exception_ptr fallo;
    try {
        auto envio = enviarRawImpresoraWindows(QByteArray("\x1d\x56\x42\x00", 4), QStringLiteral("Nuvra corte"), n);
        co_await std::move(envio);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (fallo)
        AppSnackbar::banner(QStringLiteral("Autocorte"),
                            QStringLiteral("No se pudo cortar el papel: ") + textoFalloImpresion(fallo));
}

// Head commands, measuring, printing and cutting run strictly one after another. In cabeza,
// nullopt means the commands from the settings, while an empty array means none at all.
QCoro::Task<> ImpresionTicketService::imprimirTicketSistema_(QByteArray pdf, QString titulo, int papelMm,
                                                            std::optional<QByteArray> cabeza) const {
    const AppSettingsService& a = ajustes();
    const QByteArray comandos = cabeza ? *cabeza : cabeza_();
    auto preparar = cabezaEnWindows_(comandos);
    co_await std::move(preparar);

    const FormatoPaginaImpresion rollo = formatoPaginaRolloTicket(papelMm);
    double largo = 0;
    std::exception_ptr falloMedida;
    try {
        auto medida = largoPdfPt(pdf);
        largo = co_await std::move(medida);
    } catch (...) {
        falloMedida = std::current_exception();
        // Zero marks a PDF that could not be measured: below, the format keeps its open height, no
        // callback is made and the PDF goes unfitted.
        largo = 0;
    }
    if (falloMedida)
        qDebug().noquote() << QStringLiteral("ImpresionTicket: sin medir, va el PDF tal cual: ") +
                                  textoFalloImpresion(falloMedida);

    FormatoPaginaImpresion formato = rollo;
    DisposicionImpresion disposicion;
    if (largo > 0) {
        formato = formatoRolloConLargo(rollo, largo);
        const bool engrosar = a.impresoraEngrosar.value();
        const int umbral = umbralIntensidadImpresion(a.impresoraIntensidad.value());
        const double derecho = a.impresoraMargenDerMm.value();
        const double izquierdo = a.impresoraMargenIzqMm.value();
        const double anchoRollo = rollo.ancho;
        // Everything is captured by value because the callback may run more than once, for the
        // direct attempt and again for the dialog, each time with the format it is given.
        disposicion = [pdf, engrosar, umbral, anchoRollo, derecho,
                       izquierdo](FormatoPaginaImpresion f) -> QCoro::Task<QByteArray> {
            auto componer = componerRolloParaImpresora(pdf, f, engrosar, umbral, anchoRollo, derecho, izquierdo);
            co_return co_await std::move(componer);
        };
    }
    auto impresion = imprimirPdfSistema(pdf, formato, titulo, a.impresoraSistemaTicketNombre.value(),
                                        a.impresoraSistemaTicketUrl.value(), disposicion);
    const bool directo = co_await std::move(impresion);
    // No cut after the dialog: the user may have chosen another printer there, and the cut goes to
    // the saved one.
    if (directo && autocorte()) {
        auto corte = cortarEnWindows_();
        co_await std::move(corte);
    }
}

QCoro::Task<> ImpresionTicketService::imprimirPdfHoja(QByteArray pdf, QString titulo) const {
    const AppSettingsService& a = ajustes();
    FormatoPaginaImpresion carta;
    // Letter size in points: 612 / 72 = 8.5 in and 792 / 72 = 11 in, with margins of 72 pt, one
    // inch.
    carta.ancho = 612;
    carta.alto = 792;
    carta.margenArriba = carta.margenAbajo = carta.margenIzquierda = carta.margenDerecha = 72;
    auto impresion = imprimirPdfSistema(std::move(pdf), carta, std::move(titulo), a.impresoraSistemaHojaNombre.value(),
                                        a.impresoraSistemaHojaUrl.value());
    co_await std::move(impresion);
}

QCoro::Task<> ImpresionTicketService::abrirCajon(bool forzar) const {
    const AppSettingsService& a = ajustes();
    // forzar skips the setting, not the checks that follow: a bad host or a missing printer still
    // throws.
    if (!forzar && !a.impresoraAbrirCajon.value()) co_return;
    const QString t = tipo();
    if (t == QLatin1String("RED")) {
        const QString host = hostRed_();
        if (!hostImpresoraValido(host)) throw std::runtime_error(mensajeIpInvalida);
        // The pulse is one more job in the same queue as the tickets, so failures show through the
        // queue's handler.
        encolar_(QStringLiteral("cajon"), BloquesImpresion{bytesCajonTicket()},
                 std::make_unique<CanalRed>(host, a.impresoraPuerto.value()));
        co_return;
    }
    if (t == QLatin1String("BLUETOOTH")) {
        encolar_(QStringLiteral("cajon"), BloquesImpresion{bytesCajonTicket()},
                 std::make_unique<CanalBluetooth>(buscar<BluetoothTicketService>()));
        co_return;
    }
    // La impresora del sistema basta, aunque no se imprima en crudo.
    const QString n = nombreTicket_();
    if (n.isEmpty())
        throw std::runtime_error(
            "Para abrir el caj\xc3\xb3n elige la impresora de tickets en Impresoras (app de Windows).");
    // This route does not use the queue: it waits for the send, and its failure reaches the
    // caller.
    auto envio = enviarRawImpresoraWindows(bytesCajonTicket(), QStringLiteral(u"Nuvra cajón"), n);
    co_await std::move(envio);
}

// Calls abrirCajon without forcing, so with the setting off it does nothing. Any exception ends in
// a banner, so an unopened drawer does not break the sale that was just charged.
QCoro::Task<> ImpresionTicketService::abrirCajonTrasCobro() const {
    std::exception_ptr fallo;
    try {
        auto cajon = abrirCajon();
        co_await std::move(cajon);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (fallo)
        AppSnackbar::banner(QStringLiteral(u"Cajón"),
                            QStringLiteral(u"No se pudo abrir el cajón: ") + textoFalloImpresion(fallo));
}

QCoro::Task<BloquesImpresion> ImpresionTicketService::franjasRaster(QByteArray pdf, int anchoPapelMm) const {
    // The settings are captured before the first wait, so all the pages use the same margins and
    // intensity.
    auto tarea = franjasRasterTicket(std::move(pdf), anchoPapelMm, ajustesActuales_());
    co_return co_await std::move(tarea);
}

QCoro::Task<BloquesImpresion> ImpresionTicketService::bloquesRaster(QByteArray pdf, int anchoPapelMm) const {
    auto tarea = bloquesRasterTicket(std::move(pdf), anchoPapelMm, ajustesActuales_());
    co_return co_await std::move(tarea);
}

} // namespace nuvra
