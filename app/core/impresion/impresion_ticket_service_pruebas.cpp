// Las impresiones de prueba de la pantalla de impresoras: el ticket de prueba y las tiras
// de las familias de cabezal.
#include "core/impresion/bluetooth_ticket_service.h"
#include "core/impresion/cabeza_impresora.h"
#include "core/impresion/canales_ticket.h"
#include "core/impresion/impresion_ticket_service.h"
#include "core/impresion/impresora_destino.h"
#include "core/pdf/bloque_pdf.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/pdf_rollo_ticket.h"
#include "core/settings/app_settings_service.h"
#include "marco/registro.h"
#include "marco/reloj.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace nuvra {

namespace {

// Una línea en la monoespaciada negrita que se achica, si hace falta, para caber en el
// ancho que le toca; centrada en él.
class DisenoReglaCaracteres : public DisenoPdf {
public:
    QString texto;
    QFont fuente;
    // Shrink factor, 1 when the text fits. anchoTexto and ascenso are kept unshrunk, so painting
    // has to apply it.
    qreal factor = 1;
    qreal anchoTexto = 0;
    qreal ascenso = 0;

    void pintar(QPainter& painter, QPointF origen, const ContextoPdf& ctx) const override {
        const qreal s = ctx.escala();
        painter.save();
        // Centres the width actually drawn: text 100 wide with factor 1 in a box of 150 starts at
        // 25; text of 200 shrunk by 0.75 fills it and starts at 0.
        painter.translate(origen + QPointF((tamano.width() - anchoTexto * factor) / 2, 0));
        // The font is measured on the device's metrics, s times larger than the layout units.
        // Dividing by s brings the drawing back to those units, which is why the baseline below is
        // multiplied by s.
        painter.scale(factor / s, factor / s);
        painter.setFont(QFont(fuente, ctx.metricas()));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(0, ascenso * s), texto);
        painter.restore();
    }
};

class NodoReglaCaracteres : public NodoPdf {
public:
    NodoReglaCaracteres(QString texto, qreal puntos)
        : texto_(std::move(texto))
        , puntos_(puntos) {}

    // Hands over the whole ruler as one text, whatever size it is drawn at.
    void juntarTextos(QStringList& salida) const override { salida << texto_; }

    std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf& ctx, const LimitesPdf& lim) const override {
        const qreal s = ctx.escala();
        QFont f = ctx.tema.fuenteMono(puntos_, true);
        // Without hinting, glyph widths are not rounded to the pixel grid, so the measured width
        // still holds once the text is scaled.
        f.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF fm(f, ctx.metricas());
        auto d = std::make_shared<DisenoReglaCaracteres>();
        d->texto = texto_;
        d->fuente = f;
        d->anchoTexto = fm.horizontalAdvance(texto_) / s;
        d->ascenso = fm.ascent() / s;
        // With no width limit the text takes its natural width and is not shrunk.
        const qreal disponible = std::isfinite(lim.maxAncho) ? lim.maxAncho : d->anchoTexto;
        // Only shrinks, never enlarges: 200 in 150 available gives 0.75. The check for a positive
        // width avoids dividing by zero with an empty text.
        d->factor = d->anchoTexto > disponible && d->anchoTexto > 0 ? disponible / d->anchoTexto : 1;
        // Asks for all the available width, not just the text's, which leaves the room pintar uses
        // to centre. The height shrinks with the factor.
        d->tamano = QSizeF(lim.ajustarAncho(disponible), lim.ajustarAlto(fm.height() / s * d->factor));
        return d;
    }

private:
    QString texto_;
    qreal puntos_;
};

BloquePdf textoPruebaPdf(const QString& texto, qreal puntos, bool negrita = false,
                         Qt::Alignment alineacion = Qt::AlignHCenter) {
    EstiloTramoPdf e;
    e.tamano = puntos;
    e.negrita = negrita;
    ParrafoPdf p;
    p.alineacion = alineacion;
    return textoPdf(texto, e, p);
}

// The row takes the full width instead of its content's; otherwise there would be no spare room to
// centre the block in.
BloquePdf centradoPruebaPdf(BloquePdf b) {
    OpcionesFilaPdf op;
    op.eje = EjePdf::centro;
    op.minima = false;
    return filaPdf({std::move(b)}, op);
}

// Roll width without its side margins, in points; the QR codes are sized as a fraction of it.
double anchoUtilPrueba(int papel) {
    const QMarginsF m = margenRolloTicket(papel);
    return formatoRolloTicket(papel).width() - m.left() - m.right();
}

// Arguments come by value because the coroutine suspends while the theme loads, and references to
// the caller's temporaries could be gone by then.
QCoro::Task<QByteArray> pdfRolloPrueba(int papel, QList<BloquePdf> cuerpo, QString titulo) {
    const TemaPdf tema = co_await temaTicketSegunAjuste();
    DocumentoPdf documento(tema);
    SeccionPdf s;
    s.formato = formatoRolloTicket(papel);
    s.margenes = margenRolloTicket(papel);
    s.altoIlimitado = true;
    s.cuerpo = std::move(cuerpo);
    documento.agregarSeccion(std::move(s));
    co_return documento.generar(titulo);
}

// The order here sets the number printed on each strip: GENERAL is 1 and TERMICA is 4.
const QStringList& familiasPrueba() {
    static const QStringList f{QStringLiteral("GENERAL"), QStringLiteral("EPSON"), QStringLiteral("POS80"),
                               QStringLiteral("TERMICA")};
    return f;
}

} // namespace

QCoro::Task<QByteArray> pdfPrueba(int anchoMm, QString destino, QString perfilDriver) {
    // Same rule as anchoMm(): anything other than 80 is treated as 58.
    const int papel = anchoMm == 80 ? 80 : 58;
    const double W = anchoUtilPrueba(papel);
    const int caracteres = caracteresAnchoPapel(papel, perfilDriver);
    // Each column shows the last digit of its position, so 12 characters print 123456789012. A
    // cut-off ruler shows how many columns really fit.
    QString regla;
    for (int i = 1; i <= caracteres; ++i)
        regla += QChar(u'0' + i % 10);
    const QString perfil = perfilDriver.trimmed();

    QList<BloquePdf> c;
    c << textoPruebaPdf(QStringLiteral("PRUEBA DE IMPRESORA"), 12, true) << espacioVerticalPdf(4);
    c << textoPruebaPdf(destino, 9);
    c << textoPruebaPdf(QStringLiteral(u"Papel %1 mm · %2 caracteres").arg(papel).arg(caracteres), 9);
    if (!perfil.isEmpty()) c << textoPruebaPdf(QStringLiteral("Perfil ") + perfil, 8);
    c << espacioVerticalPdf(6);
    // Drawn by its own node so that it stays on one line, shrinking if needed; a wrapped ruler
    // could not be counted.
    c << BloquePdf(std::make_shared<NodoReglaCaracteres>(regla, 9));
    c << espacioVerticalPdf(4) << reglaPdf(1, Qt::black) << espacioVerticalPdf(4);
    c << textoPruebaPdf(QStringLiteral(u"Acentos: áéíóú ÁÉÍÓÚ ñ Ñ ü ¿? ¡! $ %"), 9);
    c << espacioVerticalPdf(6);
    c << centradoPruebaPdf(qrPdf(QStringLiteral("Nuvra prueba %1 mm").arg(papel), 0.45 * W, Qt::black));
    c << espacioVerticalPdf(6);
    c << textoPruebaPdf(ahora().toString(QStringLiteral("yyyy-MM-dd HH:mm")), 8);
    auto pdf = pdfRolloPrueba(papel, std::move(c), QStringLiteral("prueba_impresora"));
    co_return co_await std::move(pdf);
}

// The title is used as heading, QR content and document name, so a strip can be told apart by eye
// or by scanning it.
QCoro::Task<QByteArray> pdfTiraModelo(int anchoMm, QString titulo) {
    const int papel = anchoMm == 80 ? 80 : 58;
    const double W = anchoUtilPrueba(papel);
    // Mixes ordinary and very small text, so the strips can be compared for legibility as well as
    // darkness.
    const BloquePdf muestras = columnaPdf(
        {textoPruebaPdf(QStringLiteral(u"Total $1,234.56  áéíóú ñ Ñ"), 9, false, Qt::AlignLeft),
         textoPruebaPdf(
             QStringLiteral("||1.1|A1B2C3D4-E5F6-7890|2026-10-09T01:38:00|SAT970701NN3|abc123+/=XYZ789|"), 6.5,
             false, Qt::AlignLeft)},
        OpcionesColumnaPdf{CrucePdf::estirar, EjePdf::inicio, true});
    OpcionesFilaPdf fila;
    fila.minima = false;
    QList<BloquePdf> c;
    c << textoPruebaPdf(titulo, 11, true, Qt::AlignLeft) << espacioVerticalPdf(3);
    // The samples take what the gap and the QR leave: with W = 200, the QR measures 44 and the gap
    // 4, leaving 152.
    c << filaPdf({flexiblePdf(muestras), espacioHorizontalPdf(4), qrPdf(titulo, 0.22 * W, Qt::black)}, fila);
    c << espacioVerticalPdf(4) << reglaPdf(1, Qt::black);
    auto pdf = pdfRolloPrueba(papel, std::move(c), titulo);
    co_return co_await std::move(pdf);
}

// Goes through imprimirPdfTicket like any real ticket, so it exercises the same route, cut
// included.
QCoro::Task<> ImpresionTicketService::imprimirPrueba() const {
    auto armar = pdfPrueba(anchoMm(), descripcionDestino(), ajustes().impresoraDriverPerfil.value());
    QByteArray pdf = co_await std::move(armar);
    auto impresion = imprimirPdfTicket(std::move(pdf), QStringLiteral("prueba_impresora"));
    co_await std::move(impresion);
}

// Prints one strip per family with the same density and speed, so only the family's commands
// differ between them.
QCoro::Task<> ImpresionTicketService::imprimirPruebaModelos() const {
    const AppSettingsService& a = ajustes();
    const int papel = anchoMm();
    const int densidad = a.cabezaDensidad.value();
    const int velocidad = a.cabezaVelocidad.value();

    struct Tira {
        QString familia;
        QByteArray pdf;
        QByteArray comandos;
    };
    // All the strips are built before anything is sent, so a PDF that fails leaves no half-printed
    // test.
    QList<Tira> tiras;
    int i = 0;
    for (const QString& familia : familiasPrueba()) {
        ++i;
        auto armar = pdfTiraModelo(papel, QString::number(i) + QStringLiteral(". ") + etiquetaFamiliaCabeza(familia));
        QByteArray pdf = co_await std::move(armar);
        tiras << Tira{familia, std::move(pdf), comandosCabezaImpresora(densidad, familia, velocidad)};
    }

    const QString t = tipo();
    // Stays null when there is no raw route; that is what sends the strips to system printing
    // further down.
    std::unique_ptr<CanalImpresion> canal;
    if (t == QLatin1String("RED")) {
        const QString host = hostRed_();
        if (!hostImpresoraValido(host)) throw std::runtime_error(mensajeIpInvalida);
        canal = std::make_unique<CanalRed>(host, a.impresoraPuerto.value());
    } else if (t == QLatin1String("BLUETOOTH")) {
        canal = std::make_unique<CanalBluetooth>(buscar<BluetoothTicketService>());
    } else if (windowsDirecto_()) {
        canal = std::make_unique<CanalWindowsRaw>(a.impresoraSistemaTicketNombre.value());
    }

    if (canal) {
        BloquesImpresion bloques;
        bloques << QByteArray("\x1b\x40", 2);
        for (const Tira& tira : tiras) {
            if (!tira.comandos.isEmpty()) bloques << tira.comandos;
            // Uses franjasRaster and not bloquesRaster, which would reset the printer and end the
            // ticket at every strip. The head commands go just before the strip they apply to.
            auto franjas = franjasRaster(tira.pdf, papel);
            bloques << co_await std::move(franjas);
            bloques << EscPos::avanzar(2);
        }
        // A single ending for the whole set: the strips come out on one piece of paper.
        bloques << (autocorte() ? EscPos::avanzar(3) + QByteArray("\x1d\x56\x42\x00", 4) : EscPos::avanzar(4));
        // One job for all the strips, so no other job in the queue lands between them.
        encolar_(QStringLiteral("prueba_modelos"), std::move(bloques), std::move(canal));
        co_return;
    }
    // Unlike a normal ticket, this test does not fall back to the dialog for lack of a printer:
    // the head commands need a named one.
    if (nombreTicket_().isEmpty())
        throw std::runtime_error(QStringLiteral(u"La prueba de modelos necesita impresora de red, Bluetooth o la "
                                                u"impresora de tickets elegida en la app de Windows.")
                                     .toStdString());
    for (const Tira& tira : tiras) {
        // Passing tira.comandos replaces the saved head settings, even when it is empty. Waiting
        // for each strip keeps its commands and its print ahead of the next strip's. Here every
        // strip is a separate job, with its own cut if it printed directly and autocut is on.
        auto impresion =
            imprimirTicketSistema_(tira.pdf, QStringLiteral("prueba_") + tira.familia.toLower(), papel, tira.comandos);
        co_await std::move(impresion);
    }
}

} // namespace nuvra
