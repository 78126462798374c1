/*
 * Follows a list of labels through EtiquetasImpresionService: it is counted and split into lots,
 * its destination is checked, and it leaves either as TSPL blocks in the network queue or as a PDF
 * for the system printer. The tests read the result at the far end, in the bytes received by a
 * loopback printer, the calls noted by a fake one, or the PDF examined with external tools. The
 * destination comes from the shared settings, so each test configures ajustes_ before printing.
 * cleanup waits for the queue to drain before it empties the registry.
 */
#include "../../core/pdf/herramientas_pdf.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/impresora_loopback.h"
#include "apoyo/impresoras_falsas.h"
#include "apoyo/prueba.h"
#include "core/impresion/cola_impresion_service.h"
#include "core/impresion/tspl_etiqueta.h"
#include "core/settings/app_settings_service.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/etiquetas/etiquetas_impresion_service.h"
#include "modulos/etiquetas/pdf_etiqueta_articulo_service.h"

#include <QMainWindow>
#include <QTest>

using namespace nuvra;
using pruebas::hastaQue;

namespace {

using Lineas = QList<DatosEtiquetaArticulo>;

// The SKU comes from the name, so "Cable UTP" gives CAB-1. The id is 1 for every line, so lines
// have to be told apart by name.
DatosEtiquetaArticulo linea(const QString& nombre, int copias, std::optional<double> precio = std::nullopt,
                            const QString& barras = {}) {
    return {nombre, nombre.left(3).toUpper() + QStringLiteral("-1"), barras, precio, copias, 1};
}

// Names are numbered from 1 by position, which lets partes check which line a split piece came
// from.
Lineas lineas(std::initializer_list<int> copias) {
    Lineas r;
    int i = 0;
    for (int c : copias)
        r << linea(QStringLiteral("Artículo %1").arg(++i), c);
    return r;
}

QList<int> copiasDe(const Lineas& l) {
    QList<int> r;
    for (const auto& e : l)
        r << e.copias;
    return r;
}

// Returns the text of ErrorEstadoEtiquetas, or an empty string if printing did not throw it. Other
// exceptions pass through and are not taken for the expected message.
QString mensajeDe(QCoro::Task<TrabajoImpresionPtr> tarea) {
    try {
        pruebas::esperar(std::move(tarea));
    } catch (const ErrorEstadoEtiquetas& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Joins the first n blocks, or all of them when n is negative. An n beyond the end is harmless, as
// the loop also stops at the last block.
QByteArray juntar(const BloquesImpresion& bloques, qsizetype n = -1) {
    QByteArray b;
    for (qsizetype i = 0; i < bloques.size() && (n < 0 || i < n); ++i)
        b += bloques[i];
    return b;
}

// Counts pages with pdfinfo on a saved copy. If its output has no page line the result is -1,
// which cannot match an expected count.
int paginasDe(const QByteArray& pdf) {
    const QString info =
        pruebas::correrHerramientaPdf(QStringLiteral("pdfinfo"), {pruebas::guardarPdfPrueba(pdf)});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Gives the page size in points with two decimals, so 50 x 25 mm reads "141.73 x 70.87". If
// pdfinfo reports no size, the result is "0.00 x 0.00" and the comparison fails with that text in
// view.
QString tamanoDe(const QByteArray& pdf) {
    const QString info =
        pruebas::correrHerramientaPdf(QStringLiteral("pdfinfo"), {pruebas::guardarPdfPrueba(pdf)});
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    return QStringLiteral("%1 x %2")
        .arg(m.captured(1).toDouble(), 0, 'f', 2)
        .arg(m.captured(2).toDouble(), 0, 'f', 2);
}

} // namespace

// Lets the test tables use Lineas as a column type. It stands outside the unnamed namespace
// because the macro specialises a Qt template.
Q_DECLARE_METATYPE(Lineas)

class PruebaEtiquetasImpresion : public QObject {
    Q_OBJECT

    AppSettingsService* ajustes_ = nullptr;
    std::shared_ptr<pruebas::ImpresionSistemaFalsa> sistema_;
    // The store behind the settings. A test can write a saved configuration here and have ajustes_
    // read it back.
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::unique_ptr<QMainWindow> ventana_;

    // Changes a copy and assigns it whole, so fields that the function does not touch keep their
    // current value and calls can be chained.
    void config(const std::function<void(ConfigImpresoraEtiquetas&)>& cambio) {
        ajustes_->configEtiquetas = ajustes_->configEtiquetas.value().copyWith(cambio);
    }
    void red(const QString& ip, int puerto = 9100) {
        config([&](auto& c) {
            c.tipo = QStringLiteral("RED");
            c.ip = ip;
            c.puerto = puerto;
        });
    }
    // Asks for the queue without creating it, so a test can check that a refused print left no
    // job; no queue counts as zero.
    static int trabajosEnCola() {
        auto* c = buscarSiExiste<ColaImpresionService>();
        return c ? int(c->trabajos.value().size()) : 0;
    }

private Q_SLOTS:
    void init() {
        prefs_ = pruebas::reiniciarEntorno();
        ajustes_ = &Registro::instancia().crear<AppSettingsService>();
        sistema_ = std::make_shared<pruebas::ImpresionSistemaFalsa>();
        ImpresionSistemaPlataforma::reemplazar(sistema_);
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(700, 500);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    }
    void cleanup() {
        // Unfinished jobs still need the queue and the settings, so they have to end before the
        // registry is emptied below.
        QVERIFY(hastaQue([] {
            auto* c = buscarSiExiste<ColaImpresionService>();
            return !c || c->pendientes() == 0;
        }));
        ImpresionSistemaPlataforma::reemplazar(nullptr);
        ventana_.reset();
        Registro::instancia().limpiar();
    }

    void partes_data() {
        QTest::addColumn<Lineas>("entrada");
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<QList<int>>>("partes");
        // Four lines of 450 make 1800, so the fifth gives 200 to fill the first lot up to 2000 and
        // its other 250 open the second.
        QTest::newRow("cinco de 450") << lineas({450, 450, 450, 450, 450}) << 2250
                                      << QList<QList<int>>{{450, 450, 450, 450, 200}, {250}};
        // A line is limited to 500 copies before it is counted, so the other 100 appear neither in
        // the total nor in the lots.
        QTest::newRow("600 cuenta 500") << lineas({600}) << 500 << QList<QList<int>>{{500}};
        QTest::newRow("2000 justas") << lineas({500, 500, 500, 500}) << 2000
                                     << QList<QList<int>>{{500, 500, 500, 500}};
        QTest::newRow("2001") << lineas({500, 500, 500, 500, 1}) << 2001
                              << QList<QList<int>>{{500, 500, 500, 500}, {1}};
        // Lines with zero or negative copies are dropped; adding up -3 would give a total of -1
        // instead of 2.
        QTest::newRow("ceros y negativas") << lineas({0, -3, 2}) << 2 << QList<QList<int>>{{2}};
        QTest::newRow("nada") << Lineas{} << 0 << QList<QList<int>>{};
    }
    void partes() {
        QFETCH(Lineas, entrada);
        QFETCH(int, total);
        QFETCH(QList<QList<int>>, partes);
        // The total has to apply the same limits as the split, or the number of labels announced
        // would not match the lots.
        QCOMPARE(EtiquetasImpresionService::totalEtiquetas(entrada), total);
        const auto r = EtiquetasImpresionService::partirEnLotes(entrada);
        QList<QList<int>> copias;
        for (const auto& p : r)
            copias << copiasDe(p);
        QCOMPARE(copias, partes);
        // La línea partida sigue siendo la misma etiqueta.
        if (r.size() == 2 && total == 2250) QCOMPARE(r[1].first().nombre, entrada.last().nombre);
    }

    void sinCopiasEnCualquierDestino_data() {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("red") << "RED";
        QTest::newRow("sistema") << "SISTEMA";
        QTest::newRow("bluetooth guardado") << "BLUETOOTH";
    }
    void sinCopiasEnCualquierDestino() {
        QFETCH(QString, tipo);
        // The address is valid so that the network row fails for its lack of copies and not for
        // its destination.
        config([&](auto& c) {
            c.tipo = tipo;
            c.ip = QStringLiteral("127.0.0.1");
        });
        QCOMPARE(mensajeDe(EtiquetasImpresionService().imprimir(lineas({0, 0}), QStringLiteral("etiquetas"))),
                 QStringLiteral("No hay etiquetas para imprimir."));
        QCOMPARE(trabajosEnCola(), 0);
        QCOMPARE(sistema_->llamadas.size(), 0);
    }

    // Spaces around the address are tolerated, but not inside it. An all-digit address with a
    // group above 255 is refused instead of passing as a computer name.
    void hostDeLaImpresora_data() {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("valido");
        QTest::newRow("grupo de más de 255") << "192.168.1.300" << false;
        QTest::newRow("esquema") << "tcp://192.168.1.30" << false;
        QTest::newRow("espacio dentro") << "192.168. 1.30" << false;
        QTest::newRow("en blanco") << "  " << false;
        QTest::newRow("nombre de equipo") << "impresora-1.local" << true;
        QTest::newRow("ip") << " 192.168.1.60 " << true;
    }
    void hostDeLaImpresora() {
        QFETCH(QString, ip);
        QFETCH(bool, valido);
        red(ip);
        QCOMPARE(EtiquetasImpresionService::destinoConfigurado(ajustes_->configEtiquetas.value()), valido);
        // Un nombre de equipo no se manda a imprimir aquí: resolverlo saldría del equipo.
        if (valido) return;
        QCOMPARE(mensajeDe(EtiquetasImpresionService().imprimir(lineas({1}), QStringLiteral("etiquetas"))),
                 QStringLiteral("Configura la IP de la impresora de etiquetas en Impresoras."));
        // The refusal comes before anything is queued, so there is no job left to fail later.
        QCOMPARE(trabajosEnCola(), 0);
    }

    void descripcion_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<double>("ancho");
        QTest::addColumn<double>("alto");
        QTest::addColumn<QString>("impresora");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("red") << "RED" << 50.0 << 25.0 << ""
                             << "Etiquetas red 192.168.1.60:9101";
        // A printer name made of spaces counts as no printer, so the description is that of the
        // dialog.
        QTest::newRow("diálogo") << "SISTEMA" << 50.0 << 25.0 << " "
                                 << QStringLiteral(u"Diálogo del sistema (PDF 50x25 mm)");
        // 62.5 becomes 63, where rounding halves to even would give 62; 30.4 simply goes down to
        // 30.
        QTest::newRow("mitades lejos del cero")
            << "SISTEMA" << 62.5 << 30.4 << "" << QStringLiteral(u"Diálogo del sistema (PDF 63x30 mm)");
        QTest::newRow("directo") << "SISTEMA" << 50.0 << 25.0 << " Zebra "
                                 << "Etiquetas directo a Zebra";
    }
    void descripcion() {
        QFETCH(QString, tipo);
        QFETCH(double, ancho);
        QFETCH(double, alto);
        QFETCH(QString, impresora);
        QFETCH(QString, esperado);
        // The address and port are set for every row, so the system rows also show that they are
        // left out of that description.
        config([&](auto& c) {
            c.tipo = tipo;
            c.ip = QStringLiteral("192.168.1.60");
            c.puerto = 9101;
            c.anchoMm = ancho;
            c.altoMm = alto;
        });
        // The system printer is kept apart from the label configuration, which is why it is not
        // set inside config.
        ajustes_->impresoraSistemaEtiquetaNombre = impresora;
        QCOMPARE(EtiquetasImpresionService().descripcionDestino(ajustes_->configEtiquetas.value()), esperado);
    }

    // Dos líneas llegan como sus dos programas, tal cual; el aviso de fallos que ya tenía la
    // cola no se cambia.
    void porRedLleganLosProgramas() {
        pruebas::ImpresoraLoopback impresora;
        red(QStringLiteral("127.0.0.1"), impresora.puerto());
        bool propio = false;
        // Installed before printing and called by hand at the end: if imprimir had replaced it,
        // propio would stay false.
        ColaImpresionService::compartida().alFallar = [&](TrabajoImpresion&) { propio = true; };
        const Lineas l{linea(QStringLiteral("Cable UTP"), 3, 12.5, QStringLiteral("7501")),
                       linea(QStringLiteral("Conector"), 0), linea(QStringLiteral("Ñandú"), 2)};
        auto trabajo = pruebas::esperar(EtiquetasImpresionService().imprimir(l, QStringLiteral("etiquetas")));
        QVERIFY(trabajo);
        QCOMPARE(trabajo->titulo, QStringLiteral("etiquetas"));
        QCOMPARE(trabajo->destino, QStringLiteral("Etiquetas red 127.0.0.1:%1").arg(impresora.puerto()));
        // Three lines go in, but the one with 0 copies produces no program.
        QCOMPARE(trabajo->bloques.size(), 2);
        // Once the connection is closed no more bytes can arrive, so the contents can be compared.
        QVERIFY(hastaQue([&] { return impresora.cerradas() == 1; }));
        QCOMPARE(trabajo->estado.value(), EstadoTrabajoImpresion::terminado);
        // The expected bytes are built with the same configuration and without the empty line; any
        // extra, missing or reordered byte shows up here.
        QCOMPARE(impresora.recibido(),
                 juntar(TsplEtiqueta::bloquesLote({l[0], l[2]}, ajustes_->configEtiquetas.value())));
        ColaImpresionService::compartida().alFallar(*trabajo);
        QVERIFY(propio);
    }

    void cancelarNoMandaNadaDespues() {
        pruebas::ImpresoraLoopback impresora;
        red(QStringLiteral("127.0.0.1"), impresora.puerto());
        // The job comes back before its blocks have gone out, which leaves time to add the
        // notifier below.
        auto trabajo = pruebas::esperar(
            EtiquetasImpresionService().imprimir(lineas({1, 2, 3}), QStringLiteral("etiquetas")));
        QVERIFY(trabajo);
        // Se cancela en cuanto sale el primer bloque.
        auto vigia = trabajo->enviados.addNotifier([&] {
            if (trabajo->enviados.value() == 1) ColaImpresionService::compartida().cancelar(trabajo);
        });
        QVERIFY(hastaQue([&] { return !trabajo->activo(); }));
        QCOMPARE(trabajo->estado.value(), EstadoTrabajoImpresion::cancelado);
        // Of the three blocks, one counts as sent, and the printer must have received exactly that
        // one and no part of the second.
        QCOMPARE(trabajo->enviados.value(), 1);
        QVERIFY(hastaQue([&] { return impresora.cerradas() == 1; }));
        QCOMPARE(impresora.recibido(), juntar(trabajo->bloques, 1));
    }

    // En el escritorio un "BLUETOOTH" guardado va por la impresión del sistema, con el título
    // como nombre del documento y el papel del controlador.
    void bluetoothGuardadoVaAlSistema() {
        // Goes through the stored text instead of config, so reading a saved configuration is
        // tested too. The text gives no measures, so the default 50 x 25 label applies.
        prefs_->ponerTexto(QStringLiteral("app.etiquetas.config"),
                           json::aTexto(Json{{"tipo", "BLUETOOTH"}, {"direccionBluetooth", "AA:BB"}}));
        ajustes_->restaurarPreferencias();
        auto trabajo = pruebas::esperar(
            EtiquetasImpresionService().imprimir(lineas({2}), QStringLiteral("etiquetas_parte_2")));
        // System printing returns no job, as there is nothing in the queue to follow or cancel.
        QVERIFY(!trabajo);
        QCOMPARE(trabajosEnCola(), 0);
        QCOMPARE(sistema_->dialogos(), 1);
        const auto& l = sistema_->llamadas.first();
        QCOMPARE(l.trabajo, QStringLiteral("etiquetas_parte_2"));
        QVERIFY(l.usarPapelDelDriver);
        // 50 mm x 72 / 25.4 = 141.732 points, and 25 mm gives 70.866.
        QVERIFY(qAbs(l.formato.ancho - 141.732) < 0.01);
        QVERIFY(qAbs(l.formato.alto - 70.866) < 0.01);
        QCOMPARE(paginasDe(l.pdf), 2);
    }

    void directoALaImpresoraGuardada() {
        ajustes_->guardarImpresoraSistemaEtiqueta(QStringLiteral("Zebra"),
                                                  QStringLiteral("ipp://bodega/zebra"));
        // The fake reports the saved printer as present, so the test label can go straight to it
        // without a dialog.
        sistema_->lista = {{QStringLiteral("ipp://bodega/zebra"), QStringLiteral("Zebra")}};
        pruebas::esperar(EtiquetasImpresionService().imprimirPrueba());
        QCOMPARE(sistema_->directas(), 1);
        QCOMPARE(sistema_->llamadas.first().trabajo, QStringLiteral("prueba_etiqueta"));
        QVERIFY(pruebas::textoDePagina(sistema_->llamadas.first().pdf).contains(QStringLiteral("PRUEBA-01")));
    }

    // --- PDF ---

    void paginasDelPdf_data() {
        QTest::addColumn<Lineas>("entrada");
        QTest::addColumn<int>("paginas");
        // The line of 1500 is cut to 500, so 500 + 500 + 500 gives 1500 pages and not 2500.
        QTest::newRow("la tercera cuenta 500") << lineas({500, 500, 1500}) << 1500;
        // Every line is within its own limit here, but the sum of 2500 is cut to the 2000 of a
        // document.
        QTest::newRow("no pasa de 2000") << lineas({500, 500, 500, 500, 500}) << 2000;
        // With nothing to print there is still a valid one-page document, which carries a text
        // instead of a label.
        QTest::newRow("nada") << Lineas{} << 1;
        QTest::newRow("solo ceros") << lineas({0, 0}) << 1;
    }
    void paginasDelPdf() {
        QFETCH(Lineas, entrada);
        QFETCH(int, paginas);
        // The default configuration is used, so all rows share one page size, the empty document
        // included.
        const QByteArray pdf = pruebas::esperar(PdfEtiquetaArticuloService::generar(entrada, {}), 60000);
        QCOMPARE(paginasDe(pdf), paginas);
        QCOMPARE(tamanoDe(pdf), QStringLiteral("141.73 x 70.87"));
        if (paginas == 1) QCOMPARE(pruebas::textoDePagina(pdf).simplified(), QStringLiteral("Sin etiquetas"));
    }

    // El precio solo con el ajuste y con precio; las copias de una línea comparten su QR y su
    // código de barras, que el PDF guarda una vez.
    void contenidoDeLaEtiqueta() {
        // Pages are numbered from 1: the three copies of the first line take pages 1 to 3 and the
        // second line takes page 4.
        const Lineas l{linea(QStringLiteral("Martillo de uña"), 3, 123.45, QStringLiteral("7501234567890")),
                       linea(QStringLiteral("Sin precio"), 1)};
        auto c = ConfigImpresoraEtiquetas{}.copyWith([](auto& x) { x.incluirCodigoBarras = true; });
        QByteArray pdf = pruebas::esperar(PdfEtiquetaArticuloService::generar(l, c));
        // The line does have a price, so its absence is due to the setting, which is still off.
        QVERIFY(!pruebas::textoDePagina(pdf).contains(QStringLiteral("$123.45")));
        QVERIFY(pruebas::buscarPalabra(pruebas::palabrasDePdf(pdf), QStringLiteral("UÑA"), 1));
        QVERIFY(pruebas::textoDePagina(pdf, 1).contains(QStringLiteral("7501234567890")));
        QCOMPARE(pdf.count("/Subtype /Image"), 3); // QR y barras de la primera, QR de la segunda

        c.incluirPrecio = true;
        pdf = pruebas::esperar(PdfEtiquetaArticuloService::generar(l, c));
        QVERIFY(pruebas::textoDePagina(pdf, 3).contains(QStringLiteral("$123.45")));
        // With the setting on, a line without a price must not print even the currency sign.
        QVERIFY(!pruebas::textoDePagina(pdf, 4).contains(u'$'));
        QCOMPARE(paginasDe(pdf), 4);
    }

    // La vista previa muestra los renglones del nombre que imprime la etiqueta TSPL, también
    // con SKU, precio y código de barras en 50 × 25.
    void previaConLosRenglonesDeLaEtiqueta() {
        const auto c = ConfigImpresoraEtiquetas{}.copyWith([](auto& x) {
            x.incluirPrecio = true;
            x.incluirCodigoBarras = true;
        });
        const DatosEtiquetaArticulo d =
            linea(QStringLiteral(u"Audífonos in-ear"), 1, 349, QStringLiteral("7501234567890"));
        const QStringList renglones = TsplEtiqueta::lineasNombre(d, c);
        QCOMPARE(renglones, (QStringList{QStringLiteral(u"AUDÍFONOS"), "IN-EAR"}));
        const QString tspl = TsplEtiqueta::construir(d, c);
        const QByteArray pdf = pruebas::esperar(PdfEtiquetaArticuloService::generar({d}, c));
        const auto palabras = pruebas::palabrasDePdf(pdf);
        // Holds the bottom edge of the previous row, raised by half a point to tolerate boxes that
        // barely touch. It is empty for the first row, which has nothing above it.
        std::optional<qreal> arriba;
        for (const QString& r : renglones) {
            // Looks for the row between quotes, so it has to be a whole TSPL text and not a piece
            // of a longer one.
            QVERIFY2(tspl.contains(u'"' + r + u'"'), qPrintable(tspl));
            const auto p = pruebas::buscarPalabra(palabras, r);
            QVERIFY2(p, qPrintable(r));
            // Coordinates grow downwards, so a larger top means that the rows keep their order and
            // do not overlap.
            if (arriba) QVERIFY(p->caja.top() > *arriba);
            arriba = p->caja.bottom() - 0.5;
        }
        QVERIFY(pruebas::textoDePagina(pdf).contains(QStringLiteral("$349.00")));
    }

    void medidas_data() {
        QTest::addColumn<double>("ancho");
        QTest::addColumn<double>("alto");
        QTest::addColumn<double>("margen");
        QTest::addColumn<double>("fuente");
        QTest::addColumn<double>("qr");
        // The label is 70.866 points high: 4.252 is 6 % of that, 7.874 is a ninth, and the QR side
        // is the height less two margins, 70.866 - 8.504 = 62.362.
        QTest::newRow("50x25") << 50.0 << 25.0 << 4.252 << 7.874 << 62.362;
        // At 28.346 points high the same proportions would give 1.70 and 3.15, so the minimums of
        // 2 and 5 apply, and the QR side is 28.346 - 4 = 24.346.
        QTest::newRow("50x10 en los mínimos") << 50.0 << 10.0 << 2.0 << 5.0 << 24.346;
        // At 566.929 points high the margin stops at 12 and the font at 11, which leaves 566.929 -
        // 24 = 542.929 for the QR.
        QTest::newRow("100x200 en los máximos") << 100.0 << 200.0 << 12.0 << 11.0 << 542.929;
    }
    void medidas() {
        QFETCH(double, ancho);
        QFETCH(double, alto);
        QFETCH(double, margen);
        QFETCH(double, fuente);
        QFETCH(double, qr);
        const auto m = MedidasEtiquetaPdf::de(ConfigImpresoraEtiquetas{}.copyWith([&](auto& c) {
            c.anchoMm = ancho;
            c.altoMm = alto;
        }));
        // The table values are rounded to three decimals, so the comparison allows for that much
        // difference.
        QVERIFY(qAbs(m.margen - margen) < 0.001);
        QVERIFY(qAbs(m.fuente - fuente) < 0.001);
        QVERIFY(qAbs(m.ladoQr - qr) < 0.001);
    }

    // En 50 x 10 el texto de 5 puntos cabe dentro del margen de 2.
    void etiquetaBajaCabe() {
        const auto c = ConfigImpresoraEtiquetas{}.copyWith([](auto& x) { x.altoMm = 10; });
        const QByteArray pdf =
            pruebas::esperar(PdfEtiquetaArticuloService::generar({linea(QStringLiteral("Taladro"), 1)}, c));
        QCOMPARE(tamanoDe(pdf), QStringLiteral("141.73 x 28.35"));
        const auto palabra = pruebas::buscarPalabra(pruebas::palabrasDePdf(pdf), QStringLiteral("TALADRO"));
        QVERIFY(palabra);
        // The text starts after the left margin, the QR and a gap: 2 + 24.34 + 2 = 28.34 points,
        // with half a point of tolerance. Further left it would run over the QR.
        QVERIFY(palabra->caja.left() >= 2 + 24.34 + 2 - 0.5);
        QVERIFY(palabra->caja.height() < 7);
        // The page is 28.35 points high, so the text has to end above the bottom margin, at 26.35
        // plus the tolerance.
        QVERIFY(palabra->caja.bottom() <= 28.35 - 2 + 0.5);
    }
};

NUVRA_PRUEBA(PruebaEtiquetasImpresion)
#include "prueba_etiquetas_impresion.moc"
