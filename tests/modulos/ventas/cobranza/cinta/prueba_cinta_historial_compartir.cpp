/*
 * Covers the ways a client's tape leaves the screen: WhatsApp text, PNG image and the PDF of
 * archived lines, plus the merging and grouping of payments that feed that PDF. Most tests prepare
 * a JSON tape, load it into a real controller through abrir against the fake backend, and compare
 * the output with exact text, pixels or ids. The formatting and grouping functions are also tested
 * directly with hand-made values. init and cleanup surround each test, because the clipboard, file
 * platform and banner are replaced or shared globally.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/portapapeles_imagen_falso.h"
#include "apoyo/prueba.h"
#include "core/pdf/herramientas_pdf.h"
#include "core/ui/app_banner.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cinta/cinta_compartir.h"
#include "modulos/ventas/cobranza/cinta/cinta_historial_archivado.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_captura_imagen.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/monto_cinta_alineado.h"
#include "modulos/ventas/cobranza/cinta/pdf_historial_cinta_archivada_service.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Tape for client 15 with a single subgroup and no IVA, so subtotal, total and client total are
// the same sum: {500, -200} gives 300 in all three. Movement ids run from 100 and concepts from
// "renglón 0".
Json cintaHistorialJson(const QList<double>& montos, const QString& nombre = QStringLiteral("ANA")) {
    Json movs = Json::array();
    double suma = 0;
    for (qsizetype i = 0; i < montos.size(); ++i) {
        movs.push_back(Json{{"idMovimiento", 100 + i},
                            {"monto", montos[i]},
                            {"concepto", QStringLiteral("renglón %1").arg(i).toStdString()}});
        suma += montos[i];
    }
    Json grupo{{"idCuenta", 1}, {"nombreGrupo", "Renta"}, {"aplicaIva", false}, {"subtotal", suma},
               {"ivaMonto", 0.0}, {"total", suma}, {"movimientos", movs}};
    return Json{{"idCliente", 15}, {"nombreCliente", nombre}, {"aliasCliente", ""}, {"totalCliente", suma},
                {"grupos", Json::array({grupo})}};
}

// orden copies the id, so a list sorted by orden is also sorted by id; the grouping test relies on
// that.
MovimientoCintaArchivado archivado(qint64 id, qint64 cuenta, const QString& grupo, double monto) {
    MovimientoCintaArchivado m;
    m.idMovimiento = id;
    m.idCuenta = cuenta;
    m.orden = id;
    m.nombreGrupo = grupo;
    m.monto = monto;
    return m;
}

} // namespace

// QObject has to be the first base for moc to accept the class; MontajeCliente brings the fake
// backend.
class PruebaCintaHistorialCompartir : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> ventana_;

    // Loads a tape and hands back its controller, which Registro owns from then on. The answers
    // are prepared before the controller is built, so they are already there when it asks for its
    // data.
    CobranzaCintaController& abrir(const Json& cinta) {
        backend_->responder("GET", "/clientes/15/cuentas-cxc", 200, cinta);
        backend_->responder("GET", "/ventas", 200, Json::array());
        auto& c = Registro::instancia().poner(std::make_unique<CobranzaCintaController>(
            OpcionesCobranzaCinta{.argumentos = QVariant(QVariantMap{{QStringLiteral("idCliente"), 15}})}));
        // Both conditions are needed: cargando could still be false before the load begins, and
        // the tests need a tape that has arrived.
        hastaQue([&] { return !c.cargando.value() && c.cinta.value().has_value(); }, 3000);
        return c;
    }

private Q_SLOTS:
    void init() {
        montarCon<ApiClienteService>();
        servicio<ApiVentasService>();
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(800, 600);
        ventana_->show();
    }
    // QTest runs this even after a failed check, so the fakes a test installed do not reach the
    // next one. Passing nullptr withdraws them; for tests that installed none it changes nothing.
    void cleanup() {
        AppBanner::cerrarActual();
        PortapapelesImagen::reemplazar(nullptr);
        PlataformaArchivos::reemplazar(nullptr);
        ventana_.reset();
        desmontarBackend();
    }

    void montoLinea_data() {
        QTest::addColumn<double>("monto");
        QTest::addColumn<QString>("texto");
        // Whole amounts go without decimals, while others get two. The sign is split from the
        // number by a space, and positive amounts show it too.
        QTest::newRow("entero") << 1500.0 << QStringLiteral("+ 1500");
        QTest::newRow("pago") << -250.5 << QStringLiteral("- 250.50");
        QTest::newRow("cero") << 0.0 << QStringLiteral("+ 0");
        // Negative zero compares equal to zero but keeps its sign bit, which number formatting can
        // print; the line must not turn into "- 0".
        QTest::newRow("cero negativo") << -0.0 << QStringLiteral("+ 0");
        // Rounds to two decimals, .678 to .68, and adds no thousands separator.
        QTest::newRow("sin miles") << 12345.678 << QStringLiteral("+ 12345.68");
    }
    void montoLinea() {
        QFETCH(double, monto);
        QFETCH(QString, texto);
        QCOMPARE(fmtMontoLineaCinta(monto), texto);
    }

    void marcasDeWhatsApp() {
        // The asterisk and underscore are WhatsApp's bold and italic marks. They are swapped for
        // look-alike characters, so a name or concept containing them cannot alter the format of
        // the message.
        QCOMPARE(escWaCinta(QStringLiteral("a*b_c")), QStringLiteral(u"a∗b＿c"));
        // A note of blanks alone yields no line at all, not an empty pair of italic marks.
        QCOMPARE(lineaWhatsAppCinta({.monto = 0, .texto = QStringLiteral("  "), .esNota = true}), std::nullopt);
        // The text is trimmed and its own underscore replaced before the italic marks go around
        // it. In the reverse order the wrapping underscores would be replaced too, and the note
        // would lose its italics.
        QCOMPARE(*lineaWhatsAppCinta({.monto = 0, .texto = QStringLiteral(" 05/03 _x "), .esNota = true}),
                 QStringLiteral(u"_05/03 ＿x_"));
        QCOMPARE(*lineaWhatsAppCinta({.monto = 700, .texto = QStringLiteral("SALDO"), .destacado = true}),
                 QStringLiteral("*+ 700  SALDO*"));
    }

    void textoDeUnSubgrupo() {
        // The asterisk in the name checks that escaping also happens inside the bold heading.
        auto& c = abrir(cintaHistorialJson({500, -200}, QStringLiteral("Ana*")));
        // With a subgroup chosen the text ends at its subtotal; the "Cómo va la cuenta" section of
        // the next test does not appear.
        esperar(c.seleccionarGrupo(QStringLiteral("Renta")));
        const QString esperado = QStringLiteral(u"*Ana∗*\n"
                                                u"*+ 300  Total cliente*\n"
                                                u"\n"
                                                u"*Renta*\n"
                                                u"+ 500  renglón 0\n"
                                                u"- 200  renglón 1\n"
                                                u"*+ 300  Subtotal Renta*");
        QCOMPARE(c.construirTextoCintaWhatsApp(), esperado);
    }

    void textoDelResumen() {
        // No subgroup is selected here, so the text closes with the account summary: the
        // subgroup's total and then the overall one.
        auto& c = abrir(cintaHistorialJson({500}));
        const QString esperado = QStringLiteral(u"*ANA*\n"
                                                u"*+ 500  Total cliente*\n"
                                                u"\n"
                                                u"*Renta*\n"
                                                u"+ 500  renglón 0\n"
                                                u"*+ 500  Subtotal Renta*\n"
                                                u"\n"
                                                u"_Cómo va la cuenta_\n"
                                                u"+ 500  Renta\n"
                                                u"*+ 500  Total*");
        QCOMPARE(c.construirTextoCintaWhatsApp(), esperado);
    }

    void imagenA2punto5YRehusoDelPortapapeles() {
        auto& c = abrir(cintaHistorialJson({500, -200}));
        // A second view of the same controller supplies the expected size and, further down, the
        // reference pixels.
        CintaImagenContenido vista(c);
        // Se dibuja fuera del hilo de la ventana: la tarea no está lista al volver.
        auto tarea = capturarCintaPng(ventana_.get(), c);
        QVERIFY(!tarea.isReady());
        const auto png = esperar(std::move(tarea));
        QVERIFY(png.has_value());
        const QImage imagen = QImage::fromData(*png, "PNG");
        QVERIFY(imagen.width() >= 800);
        // Rounded up so that a half pixel is not cut off: a width of 321 would give 802.5 and
        // therefore 803.
        QCOMPARE(imagen.width(), qCeil(vista.sizeHint().width() * 2.5));
        // Los mismos puntos que la vista pintada en la ventana a 2.5 px por px.
        vista.resize(vista.sizeHint());
        QImage referencia(imagen.size(), QImage::Format_RGB32);
        // Must be set before render: with it the widget paints in its own units and the result is
        // scaled 2.5 times, instead of filling a corner of the image.
        referencia.setDevicePixelRatio(2.5);
        // A new QImage holds undefined memory, so any point the view left unpainted would
        // otherwise differ at random.
        referencia.fill(Qt::white);
        vista.render(&referencia);
        QCOMPARE(imagen.size(), referencia.size());
        // Brings both images to 32 bits per pixel, which the cast of each scan line to QRgb
        // requires.
        const QImage hecha = imagen.convertToFormat(QImage::Format_RGB32);
        int distintos = 0;
        int peor = 0;
        for (int y = 0; y < hecha.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(hecha.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(referencia.constScanLine(y));
            for (int x = 0; x < hecha.width(); ++x) {
                // The difference of a point is its worst channel: (10, 20, 30) against (12, 20,
                // 25) counts as 5.
                const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                        std::abs(qBlue(a[x]) - qBlue(b[x]))});
                if (d > 0) ++distintos;
                peor = std::max(peor, d);
            }
        }
        // Allows for small drawing differences between the two renderings: up to 8 per channel,
        // and in at most one of every thousand points. For 800 by 600 that is 480 points.
        QVERIFY2(peor <= 8 && distintos <= hecha.width() * hecha.height() / 1000,
                 qPrintable(QStringLiteral("%1 puntos distintos, el peor por %2").arg(distintos).arg(peor)));

        auto portapapeles = std::make_shared<PortapapelesImagenFalso>();
        auto archivos = std::make_shared<PlataformaArchivosFalsa>();
        PortapapelesImagen::reemplazar(portapapeles);
        PlataformaArchivos::reemplazar(archivos);
        // El nombre del archivo lleva la hora del reloj del programa.
        const auto reloj = instalarRelojFalso(QDateTime(QDate(2031, 7, 4), QTime(9, 30)));
        // The fakes and the clock have to be in place before this call, since it offers the image,
        // shares the file and takes the time for its name. The 15 in the name is the client id.
        esperar(copiarImagenCintaAlPortapapeles(ventana_.get(), c));
        QCOMPARE(portapapeles->ofrecidas.size(), 1);
        QCOMPARE(archivos->compartidos.size() >= 1, true);
        QVERIFY(archivos->compartidos.first().contains(QRegularExpression(QStringLiteral("cinta_15_\\d+\\.png$"))));
        QVERIFY(
            archivos->compartidos.first().endsWith(QStringLiteral("/cinta_15_%1.png").arg(reloj->ahoraMs())));
    }

    // La columna de montos de la imagen crece con el monto más ancho, como en la pantalla: el
    // total (en la letra más gruesa de la imagen) y cada renglón caben enteros; los montos
    // chicos dejan el ancho de siempre.
    void imagenAnchoDeMontos_data() {
        QTest::addColumn<QList<double>>("montos");
        QTest::addColumn<double>("total");
        QTest::newRow("chicos") << QList<double>{500, -200} << 300.0;
        // The total is 1234567, without cents, while the first line keeps its .89; either may be
        // the wider one despite the heavier type of the total.
        QTest::newRow("total de un millón") << QList<double>{1234567.89, -0.89} << 1234567.0;
        // Here the total is 0, so a column measured from the total alone would be too narrow for
        // the lines.
        QTest::newRow("renglones de un millón") << QList<double>{-1234567.89, 1234567.89} << 0.0;
    }
    void imagenAnchoDeMontos() {
        QFETCH(QList<double>, montos);
        QFETCH(double, total);
        auto& c = abrir(cintaHistorialJson(montos));
        CintaImagenContenido vista(c);
        EstiloTexto grueso;
        grueso.tamano = 13.0;
        grueso.peso = 900;
        EstiloTexto renglon;
        renglon.tamano = 12.0;
        renglon.peso = 700;
        // Starts from the width of the total and grows with each line, giving the least width in
        // which everything fits.
        int necesario = anchoCeldaMontoCinta(partesMontoCinta(total), grueso);
        for (double m : montos)
            necesario = qMax(necesario, anchoCeldaMontoCinta(partesMontoCinta(m), renglon));
        QVERIFY2(vista.anchoMonto() >= necesario,
                 qPrintable(QStringLiteral("%1 < %2").arg(vista.anchoMonto()).arg(necesario)));
        // When the usual width is enough it must be kept exactly; the check above would accept a
        // column that is wider for no reason.
        if (necesario <= MontoCintaAlineado::ancho) QCOMPARE(vista.anchoMonto(), MontoCintaAlineado::ancho);
    }

    void cuentaLosSaldados() {
        // The first three lines cancel out, 500 - 200 - 300 = 0, and count as settled; the last
        // 100 is still owed.
        auto& c = abrir(cintaHistorialJson({500, -200, -300, 100}));
        QCOMPARE(c.cantidadRenglonesSaldados(), 3);
        QString mensaje;
        // Answers "no" after keeping the question, so the test reads the message without going on
        // to archive. The coroutine reads its capture from the lambda stored in c.confirmar, so
        // that must not be replaced while the task runs.
        c.confirmar = [&mensaje](QString m, QString, QString) -> QCoro::Task<bool> {
            mensaje = m;
            co_return false;
        };
        esperar(c.archivarSaldadosYPdf());
        QVERIFY(mensaje.startsWith(QStringLiteral(u"Se archivarán 3 renglón(es) ya pagados.")));
    }

    void leeTodasLasPaginasDePagos() {
        QList<int> antes;
        backend_->responderCon("GET", "/cuentas-cxc/movimientos", [&antes](const PeticionRecibida& p) {
            // A request without antesDe is the first page and is treated as cursor 1000.
            const int cursor = p.parametro(QStringLiteral("antesDe")).isEmpty()
                                   ? 1000
                                   : p.parametro(QStringLiteral("antesDe")).toInt();
            antes << cursor;
            const int cuantos = cursor == 1000 ? 300 : (cursor == 700 ? 300 : 50);
            Json items = Json::array();
            // Ids go down from just below the cursor. Page one holds 999 to 700, so the next
            // request asks for those before 700, then before 400, where 50 remain and hayMas turns
            // false: 300 + 300 + 50 = 650.
            for (int i = 0; i < cuantos; ++i)
                items.push_back(Json{{"idMovimiento", cursor - 1 - i}, {"monto", -1.0}, {"tipo", "PAGO"}});
            return RespuestaFalsa::json(200, Json{{"items", items}, {"hayMas", cuantos == 300}});
        });
        auto& api = Registro::instancia().buscar<ApiClienteService>();
        const auto pagos =
            esperar(pagosCintaDelPeriodo(api, 15, QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31")));
        QCOMPARE(pagos.size(), 650);
        QCOMPARE(antes, (QList<int>{1000, 700, 400}));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("tipo")), QStringLiteral("PAGO"));
        // Los 650 pagos entran al total de abonos del PDF.
        const auto lineas = unirArchivadosYPagosCinta({}, pagos);
        QCOMPARE(lineas.size(), 650);
    }

    void pagoSinSubgrupoVaConSuNombre() {
        // Payments with account 0 are matched by subgroup name: number 9 joins Renta, while Agua
        // has no account to join and forms its own block. The expected blocks follow accounts 0, 1
        // and 2, which is neither the order of entry nor the alphabet.
        const auto bloques = PdfHistorialCintaArchivadaService::agruparHistorialCintaPorSubgrupo(
            {archivado(5, 2, QStringLiteral("Luz"), 100), archivado(3, 1, QStringLiteral("Renta"), 500),
             archivado(9, 0, QStringLiteral("Renta"), -500), archivado(8, 0, QStringLiteral("Agua"), -20),
             archivado(4, 1, QStringLiteral("Renta"), -100)});
        QCOMPARE(bloques.size(), 3);
        QCOMPARE(bloques.at(0).nombre, QStringLiteral("Agua"));
        QCOMPARE(bloques.at(1).nombre, QStringLiteral("Renta"));
        QList<qint64> ids;
        for (const auto& m : bloques.at(1).lineas)
            ids << m.idMovimiento;
        // They entered as 3, 9, 4, so this proves the sorting by orden within the block.
        QCOMPARE(ids, (QList<qint64>{3, 4, 9}));
        QCOMPARE(bloques.at(2).nombre, QStringLiteral("Luz"));
    }

    // La fecha de emisión sale del reloj del programa.
    void historialArchivadoEmitidoConElReloj() {
        instalarRelojFalso(QDateTime(QDate(2031, 7, 4), QTime(9, 30)));
        const QByteArray pdf = esperar(PdfHistorialCintaArchivadaService::asegurar().generarPdfBytes(
            {archivado(3, 1, QStringLiteral("Renta"), 500)}, QStringLiteral("Ana")));
        // \W+ accepts whatever spacing or punctuation the text extraction leaves between the label
        // and the date.
        QVERIFY(QRegularExpression(QStringLiteral(R"(Emitido\W+04/07/2031)"))
                    .match(textoDePagina(pdf))
                    .hasMatch());
    }

    void unPagoArchivadoSaleUnaVez() {
        MovimientoCintaHistorial pago;
        pago.idMovimiento = 3;
        pago.monto = -500;
        MovimientoCintaHistorial otro;
        otro.idMovimiento = 10;
        otro.nombreGrupo = QStringLiteral("Renta");
        otro.monto = -50;
        // Movement 3 arrives both as archived and as a payment, and is kept once by its id;
        // counted twice, it would inflate the payments total.
        const auto r = unirArchivadosYPagosCinta({archivado(3, 1, QStringLiteral("Renta"), -500)}, {pago, otro});
        QCOMPARE(r.size(), 2);
        // A payment that comes from the payments list alone gets account 0 and its own id as
        // orden, which is what lets the grouping place it by name.
        QCOMPARE(r.at(1).idCuenta, 0);
        QCOMPARE(r.at(1).orden, 10);
    }
};

// Q_OBJECT is used in a .cpp, so the moc output has to be included at the end for the class to
// link.
NUVRA_PRUEBA(PruebaCintaHistorialCompartir)
#include "prueba_cinta_historial_compartir.moc"
