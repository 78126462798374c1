// Compartir la cinta como texto: el armado del texto de lo que se ve (resumen, venta o
// subgrupo), su copia al portapapeles y su envío por WhatsApp.

#include "modulos/ventas/cobranza/cinta/cinta_compartir.h"

#include "core/formato/formato_moneda.h"
#include "core/ui/app_snackbar.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"
#include "modulos/ventas/pdf/share_ticket_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <cmath>

namespace nuvra {

namespace {

// Prefix match after trimming and lowercasing, so "Venta 12", " VENTA" and "ventas" all count. The
// summary text uses it to leave the closing subtotal lines off these sections.
bool esTituloVentaCompartir(const QString& titulo) {
    return titulo.trimmed().toLower().startsWith(QStringLiteral("venta"));
}

// Quita el espacio en blanco del final, el último salto de línea incluido.
QString sinBlancosFinalesCompartir(QString texto) {
    qsizetype fin = texto.size();
    while (fin > 0 && texto.at(fin - 1).isSpace())
        --fin;
    texto.truncate(fin);
    return texto;
}

} // namespace

QString fmtMontoLineaCinta(double monto) {
    // -0.0 >= 0: el cero negativo también lleva «+».
    const QString signo = monto >= 0 ? QStringLiteral("+") : QStringLiteral("-");
    // The sign is already written apart, so the amount goes through fabs; otherwise -250.5 would
    // come out with two minus signs.
    return signo + u' ' + formatoMoneda(std::fabs(monto), {.conMiles = false, .simbolo = false});
}

// Meant for the loose text (names, titles, concepts) before the builder wraps it in its own marks.
// Run over a finished line, it would replace those marks too and the bold or italics would be
// lost.
QString escWaCinta(const QString& texto) {
    QString r = texto;
    r.replace(u'*', QChar(0x2217));
    r.replace(u'_', QChar(0xFF3F));
    return r;
}

// The note case is decided first, so a note never shows its amount and its highlight is ignored
// here. The text is trimmed because it ends up right against the closing mark.
std::optional<QString> lineaWhatsAppCinta(const RenglonVentaCinta& renglon) {
    const QString texto = escWaCinta(renglon.texto.trimmed());
    if (renglon.esNota) {
        // Without this exit a blank note would leave a stray "__" line in the message; callers
        // skip the line when they get nullopt.
        if (renglon.texto.trimmed().isEmpty()) return std::nullopt;
        return u'_' + texto + u'_';
    }
    // With 1500 and "recarga" the line is "+ 1500  recarga", and a highlighted one becomes "*+
    // 1500  recarga*".
    const QString linea = fmtMontoLineaCinta(renglon.monto) + QStringLiteral("  ") + texto;
    if (renglon.destacado) return u'*' + linea + u'*';
    return linea;
}

// Writes the client and the overall total first, then one of three bodies: the summary, the open
// sale or the active subgroup. The summary is tested first, so it wins even if a sale is also
// active. The text is built from the controller's current values, and both sharing and copying
// start here, so a change in format reaches the two of them.
QString CobranzaCintaController::construirTextoCintaWhatsApp() const {
    QString t;
    auto linea = [&t](const QString& s) { t += s + u'\n'; };
    auto negrita = [](const QString& s) { return u'*' + s + u'*'; };
    const QString nombre = nombreCliente.value().trimmed();
    linea(negrita(escWaCinta(nombre.isEmpty() ? QStringLiteral("Cliente") : nombre)));
    // The opening asterisk is added here and the closing one is the last character of the literal;
    // the two have to stay paired.
    linea(u'*' + fmtMontoLineaCinta(totalCliente()) + QStringLiteral("  Total cliente*"));
    linea({});

    if (viendoResumen()) {
        const QList<SeccionResumenCinta> secciones = seccionesResumen();
        for (qsizetype i = 0; i < secciones.size(); ++i) {
            const SeccionResumenCinta& s = secciones.at(i);
            // Escaped once and reused in the closing line below, where only the bold marks are
            // added around it.
            const QString titulo = escWaCinta(s.titulo);
            linea(negrita(titulo));
            for (const auto& r : s.renglones)
                if (const auto l = lineaWhatsAppCinta(r)) linea(*l);
            // Sections whose title starts with "venta" end with their own lines; the others get
            // closing lines computed from the section's amounts.
            if (!esTituloVentaCompartir(s.titulo)) {
                if (s.aplicaIva) {
                    // When the section brings no subtotal it is derived from the total: 116 with
                    // 16 of IVA gives 100.
                    linea(fmtMontoLineaCinta(s.subtotal.value_or(s.monto - s.ivaMonto)) +
                          QStringLiteral("  Subtotal"));
                    linea(fmtMontoLineaCinta(s.ivaMonto) + QStringLiteral("  IVA 16%"));
                    linea(negrita(fmtMontoLineaCinta(s.monto) + QStringLiteral("  Total ") + titulo));
                } else {
                    linea(negrita(fmtMontoLineaCinta(s.monto) + QStringLiteral("  Subtotal ") + titulo));
                }
            }
            // The separator goes between sections, never after the last one.
            if (i + 1 < secciones.size()) linea(QStringLiteral("-------"));
        }
        linea({});
        linea(QStringLiteral(u"_Cómo va la cuenta_"));
        for (const auto& s : seccionesCuentas())
            linea(fmtMontoLineaCinta(s.monto) + QStringLiteral("  ") + escWaCinta(s.titulo));
        const DesgloseCuentaCliente desglose = desgloseCuenta();
        // The subtotal and the discount lines appear together, and only when there are discounts;
        // without them the list of accounts goes straight to the total.
        if (desglose.tieneDescuentos()) {
            linea(fmtMontoLineaCinta(desglose.subtotal) + QStringLiteral("  Subtotal"));
            for (const auto& s : seccionesDescuentos())
                linea(fmtMontoLineaCinta(s.monto) + QStringLiteral("  ") + escWaCinta(s.titulo));
        }
        linea(u'*' + fmtMontoLineaCinta(totalCliente()) + QStringLiteral("  Total*"));
    } else if (const auto venta = ventaActiva()) {
        linea(negrita(escWaCinta(chipDeVentaCinta(*venta))));
        for (const auto& r : renglonesVentaActiva())
            if (const auto l = lineaWhatsAppCinta(r)) linea(*l);
    } else {
        // A blank group name falls back to "Grupo", so the title and the subtotal line never end
        // up without a name.
        const QString grupo = grupoActivo.value().trimmed();
        const QString titulo = escWaCinta(grupo.isEmpty() ? QStringLiteral("Grupo") : grupo);
        linea(negrita(titulo));
        for (const auto& m : movimientosGrupo())
            linea(fmtMontoLineaCinta(m.monto) + QStringLiteral("  ") +
                  escWaCinta(conceptoVisibleCinta(m.concepto, m.textoCaptura)));
        linea(negrita(fmtMontoLineaCinta(subtotalGrupo()) + QStringLiteral("  Subtotal ") + titulo));
        // With IVA on, the subtotal stays and two more lines follow it, the tax and the total that
        // includes it.
        if (aplicaIva.value()) {
            linea(fmtMontoLineaCinta(ivaCuentaVisible()) + QStringLiteral("  IVA 16%"));
            linea(negrita(fmtMontoLineaCinta(totalConIvaVisible()) + QStringLiteral("  Total ") + titulo));
        }
    }
    // Each line adds its own line break, so the text ends with at least one; it is cut here.
    return sinBlancosFinalesCompartir(t);
}

QCoro::Task<> CobranzaCintaController::compartirCintaWhatsApp() {
    // The text is fixed before the first wait, so whatever changes in the tape while WhatsApp
    // opens does not alter what is sent.
    const QString texto = construirTextoCintaWhatsApp();
    if (texto.trimmed().isEmpty()) {
        AppSnackbar::banner(QStringLiteral("WhatsApp"), QStringLiteral("Nada que compartir"));
        co_return;
    }
    auto& r = Registro::instancia();
    // An instance already in the registry is reused; one is created there the first time it is
    // needed.
    ShareTicketService* servicio = r.buscarSiExiste<ShareTicketService>();
    if (!servicio) servicio = &r.crear<ShareTicketService>();
    auto apertura = servicio->abrirWhatsAppConTexto(texto);
    co_await std::move(apertura);
}

QCoro::Task<> CobranzaCintaController::copiarCinta() {
    const QString texto = construirTextoCintaWhatsApp();
    if (texto.trimmed().isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Cinta"), QStringLiteral("Nada que copiar"));
        co_return;
    }
    if (QClipboard* portapapeles = QGuiApplication::clipboard()) portapapeles->setText(texto);
    AppSnackbar::banner(QStringLiteral("Cinta"), QStringLiteral("Copiado al portapapeles"));
}

} // namespace nuvra
