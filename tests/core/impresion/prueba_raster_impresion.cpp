#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/impresion/ajuste_rollo_pdf.h"
#include "core/impresion/cabeza_impresora.h"
#include "core/impresion/escpos_raster.h"
#include "core/impresion/escpos_texto_logo.h"
#include "core/impresion/impresion_ticket_service.h"
#include "core/impresion/impresora_destino.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/pdf_rollo_ticket.h"
#include "marco/plataforma/modulo_salida.h"
#include "marco/plataforma/rasterizador_pdf.h"
#include "models/venta_documento.h"
#include "modulos/ventas/pdf/pdf_ticket_venta_service.h"

#include <QPainter>
#include <QSet>
#include <QTest>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

using namespace nuvra;

namespace {

QByteArray bytesDe(std::initializer_list<int> v) {
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

// Una imagen RGBA de un solo color.
QByteArray rgbaLleno(int ancho, int alto, int r, int g, int b, int a) {
    QByteArray d;
    d.reserve(ancho * alto * 4);
    for (int i = 0; i < ancho * alto; ++i)
        d.append(char(r)).append(char(g)).append(char(b)).append(char(a));
    return d;
}

void ponerNegro(QByteArray& rgba, int ancho, int x, int y) {
    const int i = 4 * (x + ancho * y);
    rgba[i] = 0;
    rgba[i + 1] = 0;
    rgba[i + 2] = 0;
    rgba[i + 3] = char(255);
}

// Los puntos encendidos de las franjas de un trabajo, como (x, y) de la imagen.
QSet<QPair<int, int>> puntosEncendidos(const BloquesImpresion& bloques, int* ancho = nullptr) {
    QSet<QPair<int, int>> puntos;
    int y0 = 0;
    for (const QByteArray& b : bloques) {
        if (b.size() < 6 || uchar(b[0]) != 27 || uchar(b[1]) != 42) continue;
        const int w = uchar(b[3]) + 256 * uchar(b[4]);
        if (ancho) *ancho = w;
        for (int x = 0; x < w; ++x)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 8; ++k)
                    if (uchar(b[5 + 3 * x + j]) & (0x80 >> k)) puntos.insert({x, y0 + 8 * j + k});
        y0 += 24;
    }
    return puntos;
}

// Un PDF de 227 × 60 pt (el escritor deja la página en puntos enteros) con una barra negra
// alineada a los puntos de la impresora: 575 por renglón sin márgenes y los renglones que da
// la resolución del rollo de 80 mm.
int renglonesBarra() {
    return int(std::lround(60 * 575 / formatoRolloTicket(80).width()));
}

QByteArray pdfConBarra(QRect barraPx) {
    const double ptX = 227.0 / 575;
    const double ptY = 60.0 / renglonesBarra();
    EscritorPdf escritor;
    QPainter& p = escritor.nuevaPagina(QSizeF(227, 60));
    p.fillRect(QRectF(barraPx.x() * ptX, barraPx.y() * ptY, barraPx.width() * ptX, barraPx.height() * ptY),
               Qt::black);
    return escritor.terminar();
}

} // namespace

class PruebaRasterImpresion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void host_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("valido");
        QTest::newRow("vacío") << "" << false;
        QTest::newRow("espacios") << "   " << false;
        QTest::newRow("ip con espacios") << " 192.168.1.50 " << true;
        QTest::newRow("grupo 256") << "192.168.1.256" << false;
        QTest::newRow("10.0.0.255") << "10.0.0.255" << true;
        QTest::newRow("10.0.0.256") << "10.0.0.256" << false;
        QTest::newRow("esquema") << "http://impresora" << false;
        QTest::newRow("espacio dentro") << "mi impresora" << false;
        QTest::newRow("nombre con guion") << "printer-1.local" << true;
        QTest::newRow("una letra") << "a" << true;
        QTest::newRow("empieza con guion") << "-printer" << false;
        QTest::newRow("acaba en punto") << "printer." << false;
        QTest::newRow("acento") << "cajá" << false;
    }
    void host() {
        QFETCH(QString, host);
        QFETCH(bool, valido);
        QCOMPARE(hostImpresoraValido(host), valido);
    }

    void papelYUmbral() {
        QCOMPARE(umbralIntensidadImpresion(0), 160);
        QCOMPARE(umbralIntensidadImpresion(1), 200);
        QCOMPARE(umbralIntensidadImpresion(2), 230);
        QCOMPARE(umbralIntensidadImpresion(5), 200);
        QCOMPARE(puntosAnchoPapel(80), 576);
        QCOMPARE(puntosAnchoPapel(58), 384);
        QCOMPARE(puntosAnchoPapel(57), 384);
        QCOMPARE(caracteresAnchoPapel(80, QStringLiteral("EPSON_TM_P20")), 48);
        QCOMPARE(caracteresAnchoPapel(57, QStringLiteral(" epson_tm_p20 ")), 28);
        QCOMPARE(caracteresAnchoPapel(58, QStringLiteral("GENERIC_ESC_POS")), 32);
    }

    void cabeza_data() {
        QTest::addColumn<int>("densidad");
        QTest::addColumn<QString>("familia");
        QTest::addColumn<int>("velocidad");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("epson 7 lenta")
            << 7 << "epson" << 1 << bytesDe({29, 40, 75, 2, 0, 49, 3, 29, 40, 75, 2, 0, 50, 3});
        QTest::newRow("epson 0 normal") << 0 << "EPSON" << 0 << bytesDe({29, 40, 75, 2, 0, 49, 0});
        QTest::newRow("epson 2 velocidad 5") << 2 << "EPSON" << 5 << bytesDe({29, 40, 75, 2, 0, 49, 6});
        QTest::newRow("pos80 lenta no cambia") << 2 << "POS80" << 1 << bytesDe({18, 35, 15});
        QTest::newRow("pos80 0") << 0 << "pos80" << 0 << bytesDe({18, 35, 8});
        QTest::newRow("térmica normal") << 1 << "TERMICA" << 0 << bytesDe({27, 55, 7, 120, 2});
        QTest::newRow("térmica lenta 2") << 2 << "termica" << 1 << bytesDe({27, 55, 3, 160, 20});
        QTest::newRow("general") << 1 << "GENERAL" << 1 << QByteArray();
        QTest::newRow("desconocida") << 1 << "ZEBRA" << 0 << QByteArray();
    }
    void cabeza() {
        QFETCH(int, densidad);
        QFETCH(QString, familia);
        QFETCH(int, velocidad);
        QFETCH(QByteArray, bytes);
        QCOMPARE(comandosCabezaImpresora(densidad, familia, velocidad), bytes);
    }

    void etiquetasDeFamilia() {
        QCOMPARE(etiquetaFamiliaCabeza(QStringLiteral(" pos80")),
                 QStringLiteral("POS-80 / Xprinter / ELEGATE"));
        QCOMPARE(etiquetaFamiliaCabeza(QStringLiteral("otra")), QStringLiteral("General (sin comandos)"));
        QVERIFY(familiaCabezaTieneVelocidad(QStringLiteral("termica")));
        QVERIFY(familiaCabezaTieneVelocidad(QStringLiteral("EPSON")));
        QVERIFY(!familiaCabezaTieneVelocidad(QStringLiteral("POS80")));
    }

    // 3 × 25: dos franjas; en la segunda solo existe el renglón 24, en el bit 7 del primer
    // byte de cada columna.
    void franjasDe3x25() {
        QByteArray img = rgbaLleno(3, 25, 255, 255, 255, 255);
        ponerNegro(img, 3, 0, 0);  // franja 1, byte 0, bit 7
        ponerNegro(img, 3, 1, 9);  // franja 1, byte 1, bit 6
        ponerNegro(img, 3, 2, 23); // franja 1, byte 2, bit 0
        ponerNegro(img, 3, 0, 24); // franja 2, byte 0, bit 7
        ponerNegro(img, 3, 2, 24);
        const BloquesImpresion b = franjasColumnasEscPosDesdeRgba(25, 3, img);
        QCOMPARE(b.size(), 4);
        QCOMPARE(b[0], bytesDe({27, 51, 24}));
        QCOMPARE(b[1], bytesDe({27, 42, 33, 3, 0, 128, 0, 0, 0, 64, 0, 0, 0, 1, 10}));
        QCOMPARE(b[2], bytesDe({27, 42, 33, 3, 0, 128, 0, 0, 0, 0, 0, 128, 0, 0, 10}));
        QCOMPARE(b[3], bytesDe({27, 50}));
    }

    void franjaDe576x1() {
        QByteArray img = rgbaLleno(576, 1, 0, 0, 0, 255);
        const BloquesImpresion b = franjasColumnasEscPosDesdeRgba(1, 576, img);
        QCOMPARE(b.size(), 3);
        QCOMPARE(b[1].size(), 1728 + 6);
        QCOMPARE(b[1].left(5), bytesDe({27, 42, 33, 64, 2}));
        QByteArray columnas;
        for (int x = 0; x < 576; ++x)
            columnas += bytesDe({128, 0, 0});
        QCOMPARE(b[1].mid(5, 1728), columnas);
        QCOMPARE(b[1].back(), char(10));
    }

    void encabezadoDe300() {
        const BloquesImpresion b =
            franjasColumnasEscPosDesdeRgba(2, 300, rgbaLleno(300, 2, 255, 255, 255, 255));
        QCOMPARE(b[1].left(5), bytesDe({27, 42, 33, 44, 1}));
        QCOMPARE(b[1].size(), 3 * 300 + 6);
    }

    void pixelNegro_data() {
        QTest::addColumn<int>("gris");
        QTest::addColumn<int>("alfa");
        QTest::addColumn<int>("umbral");
        QTest::addColumn<bool>("negro");
        QTest::newRow("128 a 160") << 128 << 255 << 160 << true;
        QTest::newRow("128 a 200") << 128 << 255 << 200 << true;
        QTest::newRow("128 a 230") << 128 << 255 << 230 << true;
        QTest::newRow("200 a 200") << 200 << 255 << 200 << false;
        QTest::newRow("200 a 230") << 200 << 255 << 230 << true;
        QTest::newRow("negro transparente") << 0 << 127 << 230 << false;
        QTest::newRow("negro alfa 128") << 0 << 128 << 160 << true;
    }
    void pixelNegro() {
        QFETCH(int, gris);
        QFETCH(int, alfa);
        QFETCH(int, umbral);
        QFETCH(bool, negro);
        const QByteArray img = rgbaLleno(1, 1, gris, gris, gris, alfa);
        const BloquesImpresion b = franjasColumnasEscPosDesdeRgba(1, 1, img, umbral);
        QCOMPARE(uchar(b[1][5]) == 128, negro);
        QCOMPARE(binarizarRgba(img, umbral), negro ? bytesDe({0, 0, 0, 255}) : bytesDe({255, 255, 255, 255}));
    }

    void luminanciaEntera() {
        // (299·100 + 587·200 + 114·0) / 1000 = 147.3 → 147: negro a 148, blanco a 147.
        const QByteArray img = bytesDe({100, 200, 0, 255});
        QCOMPARE(uchar(franjasColumnasEscPosDesdeRgba(1, 1, img, 148)[1][5]), uchar(128));
        QCOMPARE(uchar(franjasColumnasEscPosDesdeRgba(1, 1, img, 147)[1][5]), uchar(0));
    }

    void imagenInvalida_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("alto");
        QTest::addColumn<int>("bytes");
        QTest::newRow("un byte de menos") << 4 << 3 << 47;
        QTest::newRow("ancho 0") << 0 << 3 << 0;
        QTest::newRow("alto 0") << 4 << 0 << 16;
    }
    void imagenInvalida() {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        QFETCH(int, bytes);
        try {
            franjasColumnasEscPosDesdeRgba(alto, ancho, QByteArray(bytes, '\0'));
            QFAIL("debía fallar");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral(u"Imagen RGBA inválida (%1 x %2)").arg(ancho).arg(alto));
        }
    }

    void margenIzquierdo() {
        const QByteArray img = bytesDe({1, 2, 3, 4, 5, 6, 7, 8});
        QCOMPARE(rgbaConMargenIzquierdo(2, 1, 0, img), img);
        QCOMPARE(rgbaConMargenIzquierdo(2, 1, 1, img),
                 bytesDe({0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8}));
    }

    void avanceYCancelacion() {
        QCOMPARE(EscPos::avanzar(300), bytesDe({27, 100, 255}));
        QCOMPARE(EscPos::avanzar(-1), bytesDe({27, 100, 0}));
        QCOMPARE(EscPos::avanzar(3), bytesDe({27, 100, 3}));
        QCOMPARE(cierreCancelacionEscPos(), bytesDe({27, 50, 27, 100, 4, 29, 86, 66, 0}));
    }

    void engrosar() {
        // Renglón 0,0,1,1,0 → 0,0,1,1,1; un negro en la última columna no crece.
        QByteArray fila = binarizarRgba(rgbaLleno(5, 2, 255, 255, 255, 255), 160);
        ponerNegro(fila, 5, 2, 0);
        ponerNegro(fila, 5, 3, 0);
        ponerNegro(fila, 5, 4, 1);
        const QByteArray g = engrosarRgba(fila, 2, 5);
        const auto negro = [&g](int x, int y) { return g[4 * (x + 5 * y)] == 0; };
        QCOMPARE((QList<bool>{negro(0, 0), negro(1, 0), negro(2, 0), negro(3, 0), negro(4, 0)}),
                 (QList<bool>{false, false, true, true, true}));
        QCOMPARE((QList<bool>{negro(0, 1), negro(3, 1), negro(4, 1)}), (QList<bool>{false, false, true}));
        // Los bytes que no hacen un pixel entero quedan en 0 al binarizar.
        QCOMPARE(binarizarRgba(bytesDe({0, 0, 0, 255, 9, 9}), 160), bytesDe({0, 0, 0, 255, 0, 0}));
    }

    void latin1() {
        QCOMPARE(textoTicketLatin1(QStringLiteral(u"“Hola” – ‘ñ’ … • 5€ ✓ 😀 ÿ")),
                 QStringLiteral(u"\"Hola\" - 'ñ' ... * 5EUR ? ? ÿ"));
    }

    void largoDelRollo_data() {
        QTest::addColumn<double>("largo");
        QTest::addColumn<double>("alto");
        QTest::newRow("sin medida") << 0.0 << 841.89;
        QTest::newRow("5000 mm") << 14173.0 << 9070.87;
        QTest::newRow("100 pt") << 100.0 << 128.35;
    }
    void largoDelRollo() {
        QFETCH(double, largo);
        QFETCH(double, alto);
        const FormatoPaginaImpresion f = formatoRolloConLargo({226.77, 500, 5, 5, 5, 5}, largo);
        QCOMPARE(f, (FormatoPaginaImpresion{226.77, alto, 0, 0, 0, 0}));
    }

    void areaDelRollo() {
        const double w80 = formatoRolloTicket(80).width();
        const AreaRollo a = calcularAreaRollo({w80, FormatoPaginaImpresion::altoIlimitado, 0, 0, 0, 0}, 0, 0);
        QCOMPARE(a.ancho, w80);
        QVERIFY(std::isinf(a.alto));
        QCOMPARE(int(std::floor(a.ancho / 72 * 203)), 639);
        QVERIFY(std::abs(a.ancho / 639 - 0.3549) < 0.0001);
        // Márgenes de más: nunca menos de 85.04 pt ni más que la hoja.
        QCOMPARE(calcularAreaRollo({161.57, 500, 0, 0, 20, 20}, 10, 10).ancho, 85.04);
        QCOMPARE(calcularAreaRollo({60, 500, 0, 0, 0, 0}, 0, 0).ancho, 60.0);
        const AreaRollo m = calcularAreaRollo({200, 200, 10, 10, 3, 4}, 1, 2);
        QVERIFY(std::abs(m.izquierda - (3 + 2 * 72 / 25.4)) < 1e-9);
        QCOMPARE(m.arriba, 10.0);
        QCOMPARE(m.alto, 180.0);
        QVERIFY(std::isinf(calcularAreaRollo({200, 10, 10, 0, 0, 0}, 0, 0).alto));
        QVERIFY(std::isinf(calcularAreaRollo({200, 20, 5, 15, 0, 0}, 0, 0).alto));
    }

    void renglonesPorPagina() {
        QCOMPARE(renglonesPorPaginaRollo(1000, 180, 0.5), 360);
        QCOMPARE(renglonesPorPaginaRollo(1000, FormatoPaginaImpresion::altoIlimitado, 0.5), 1000);
        QCOMPARE(renglonesPorPaginaRollo(1000, std::nan(""), 0.5), 1000);
        QCOMPARE(renglonesPorPaginaRollo(1000, 180, 0), 1000);
        QCOMPARE(renglonesPorPaginaRollo(1000, 0.1, 0.5), 1);
    }

    // 200 pt de alto con 10 arriba y 10 abajo y s = 0.5: hojas de 360 renglones, la última
    // más corta; una imagen sin ancho no suma hojas.
    void hojasDelRollo() {
        const AreaRollo area = calcularAreaRollo({100, 200, 10, 10, 0, 0}, 0, 0);
        EscritorPdf escritor;
        agregarPaginasRollo(escritor, 800, 200, area, binarizarRgba(rgbaLleno(200, 800, 0, 0, 0, 255), 160),
                            100);
        QCOMPARE(escritor.paginas(), 3);
        agregarPaginasRollo(escritor, 800, 0, area, QByteArray(), 100);
        QCOMPARE(escritor.paginas(), 3);
        QByteArray pdf = escritor.terminar();
        const auto doc = moduloSalida().abrirPdf(pdf);
        QVERIFY(doc);
        QCOMPARE(doc->paginas(), 3);
        QVERIFY(std::abs(doc->tamanoPuntos(0).height() - (10 + 360 * 0.5 + 1)) < 0.05);
        QVERIFY(std::abs(doc->tamanoPuntos(2).height() - (10 + 80 * 0.5 + 1)) < 0.05);
    }

    void barraNegraEnFranjas() {
        // Bordes que caen justo en centésimas de punto, lo que guarda el escritor: x y y
        // múltiplos de 23 y de 19 puntos de la impresora. La barra cruza dos franjas.
        const QRect barra(92, 19, 115, 38);
        const QByteArray pdf = pdfConBarra(barra);
        const BloquesImpresion b = pruebas::esperar(franjasRasterTicket(pdf, 80, AjustesRasterTicket{}));
        int ancho = 0;
        const auto puntos = puntosEncendidos(b, &ancho);
        QCOMPARE(ancho, 575);
        QSet<QPair<int, int>> esperados;
        for (int x = barra.left(); x <= barra.right(); ++x)
            for (int y = barra.top(); y <= barra.bottom(); ++y)
                esperados.insert({x, y});
        const auto sobran = QSet<QPair<int, int>>(puntos).subtract(esperados);
        const auto faltan = QSet<QPair<int, int>>(esperados).subtract(puntos);
        QString d;
        for (const auto& p : sobran)
            d += QStringLiteral("+(%1,%2) ").arg(p.first).arg(p.second);
        for (const auto& p : faltan)
            d += QStringLiteral("-(%1,%2) ").arg(p.first).arg(p.second);
        QVERIFY2(d.isEmpty(), qPrintable(d.left(600)));
        QCOMPARE(b.size(), 2 + (renglonesBarra() + 23) / 24);
    }

    // 10 mm por lado en 58 mm: D = 224, la página sale de 223 y se le suman 80 columnas.
    void margenesEn58() {
        AjustesRasterTicket a;
        a.margenIzqMm = 10;
        a.margenDerMm = 10;
        a.engrosar = true;
        const QByteArray pdf = pdfConBarra(QRect(0, 0, 575, 24));
        const BloquesImpresion b = pruebas::esperar(franjasRasterTicket(pdf, 58, a));
        int ancho = 0;
        const auto puntos = puntosEncendidos(b, &ancho);
        QCOMPARE(ancho, 303);
        QCOMPARE(b[1].left(5), bytesDe({27, 42, 33, 47, 1}));
        int minimo = 1000;
        for (const auto& p : puntos)
            minimo = std::min(minimo, p.first);
        QCOMPARE(minimo, 80);
    }

    void trabajoCompleto() {
        AjustesRasterTicket a;
        a.cabezaFamilia = QStringLiteral("POS80");
        a.cabezaDensidad = 0;
        a.tipo = QStringLiteral("RED");
        const QByteArray pdf = pdfConBarra(QRect(0, 0, 10, 10));
        BloquesImpresion b = pruebas::esperar(bloquesRasterTicket(pdf, 80, a));
        const int franjas = (renglonesBarra() + 23) / 24;
        QCOMPARE(b.size(), 2 + 2 + franjas + 1);
        QCOMPARE(b[0], bytesDe({27, 64}));
        QCOMPARE(b[1], bytesDe({18, 35, 8}));
        QCOMPARE(b[2], bytesDe({27, 51, 24}));
        QCOMPARE(b.back(), bytesDe({27, 100, 3, 29, 86, 66, 0}));
        // Sistema sin elegir corte: avanza sin cortar; sin comandos de cabezal no hay bloque.
        a.tipo = QStringLiteral("SISTEMA");
        a.cabezaFamilia = QStringLiteral("GENERAL");
        b = pruebas::esperar(bloquesRasterTicket(pdf, 80, a));
        QCOMPARE(b.size(), 1 + 2 + franjas + 1);
        QCOMPARE(b.back(), bytesDe({27, 100, 4}));
    }

    // Un ticket de venta de 58 mm de verdad: cada página sale de 383 puntos y hay una franja
    // por cada 24 renglones de su alto.
    void ticketDeVenta() {
        VentaTicket t;
        t.idVenta = 9;
        t.folio = QStringLiteral("V-9");
        t.tipoDocumento = QStringLiteral("VENTA");
        t.formaPago = QStringLiteral("EFECTIVO");
        VentaLinea l;
        l.sku = QStringLiteral("A-1");
        l.nombreArticulo = QStringLiteral("CABLE UTP");
        l.precioUnitario = 10;
        l.cantidad = 3;
        t.items << l;
        t.subtotal = t.total = 30;
        const PdfTicketVentaService servicio;
        QByteArray pdf = pruebas::esperar(servicio.generarPdfBytes(t, false, 58));
        const auto doc = moduloSalida().abrirPdf(pdf);
        QVERIFY(doc);
        QCOMPARE(doc->paginas(), 1);
        const double ppp = 383 * 72.0 / formatoRolloTicket(58).width();
        const int alto = int(std::lround(doc->tamanoPuntos(0).height() * ppp / 72));
        const BloquesImpresion b = pruebas::esperar(franjasRasterTicket(pdf, 58, AjustesRasterTicket{}));
        QCOMPARE(b.size(), (alto + 23) / 24 + 2);
        QCOMPARE(b[1].size(), 3 * 383 + 6);
        QVERIFY(puntosEncendidos(b).size() > 1000);
    }

    // El largo medido a 24 ppp y el rollo rehecho para una impresora de hojas de 60 pt con
    // 10 pt arriba y abajo.
    void rolloParaImpresora() {
        const QByteArray pdf = pdfConBarra(QRect(92, 19, 115, 38));
        QCOMPARE(pruebas::esperar(largoPdfPt(pdf)), 60.0);
        const double w80 = formatoRolloTicket(80).width();
        QByteArray hecho =
            pruebas::esperar(componerRolloParaImpresora(pdf, {w80, 60, 10, 10, 0, 0}, true, 200, w80, 0, 0));
        const auto doc = moduloSalida().abrirPdf(hecho);
        QVERIFY(doc);
        // 639 puntos de ancho para 227 pt: unos 169 renglones; 40 pt de alto útil a
        // 0.3549 pt por renglón son 112 por hoja, así que salen dos hojas.
        QCOMPARE(doc->paginas(), 2);
        QVERIFY(std::abs(doc->tamanoPuntos(0).width() - w80) < 0.5);
        // Solo imágenes en gris o de un bit: el PDF queda chico.
        QVERIFY2(hecho.size() < 20000, QByteArray::number(hecho.size()));
        const QImage hoja = doc->dibujar(0, QSize(227, 61));
        QVERIFY(!hoja.isNull());
    }

    // Por franjas la página sale igual que entera: con QtPdf, que dibuja la parte de una
    // página con otra escala, y con pdfium. Las franjas que dividen el alto caen exactas.
    void franjasComoLaPagina_data() {
        QTest::addColumn<int>("renglones");
        QTest::newRow("dos franjas") << 1150;
        QTest::newRow("cinco franjas") << 460;
        QTest::newRow("la última más corta") << 1000;
    }
    void franjasComoLaPagina() {
        QFETCH(int, renglones);
        EscritorPdf escritor;
        // 908 pt de alto a 575 pixeles por 227 pt: 2300 renglones.
        QPainter& p = escritor.nuevaPagina(QSizeF(227, 908));
        QFont letra(QStringLiteral("Roboto"));
        letra.setPointSizeF(8);
        p.setFont(letra);
        for (double y = 0; y < 908; y += 10.3) {
            p.fillRect(QRectF(120, y, 50.37, 1.3), Qt::black);
            p.drawText(QPointF(3, y + 8), QStringLiteral("Concepto 123"));
        }
        const auto raster = pruebas::esperar(RasterizadorPdf::abrir(escritor.terminar()));
        const double ppp = 575 * 72.0 / 227;
        QCOMPARE(raster->medida(0, ppp, 575), QSize(575, 2300));
        const PaginaRgba entera = pruebas::esperar(raster->pagina(0, ppp, 575));
        QByteArray juntas;
        for (int desde = 0; desde < 2300; desde += renglones) {
            const PaginaRgba f = pruebas::esperar(raster->franja(0, ppp, 575, desde, renglones));
            QCOMPARE(f.ancho, 575);
            QCOMPARE(f.alto, std::min(renglones, 2300 - desde));
            juntas += f.rgba;
        }
        QCOMPARE(juntas.size(), entera.rgba.size());
        qsizetype distintos = 0;
        for (qsizetype i = 0; i < juntas.size(); i += 4)
            if (std::abs(int(uchar(juntas[i + 3])) - int(uchar(entera.rgba[i + 3]))) > 64) ++distintos;
        // La última franja de otro alto puede correrse una fracción de pixel.
        const qsizetype tolerados = 2300 % renglones == 0 ? 0 : juntas.size() / 4 / 100;
        QVERIFY2(distintos <= tolerados, qPrintable(QString::number(distintos)));
    }

    // Un rollo más alto que una franja sale en las mismas bandas que la página entera, con un
    // solo interlineado al principio y al final.
    void rolloMasAltoQueUnaFranja() {
        // Con 1 mm de margen derecho la página sale de 567 puntos, y 22 557 pt de alto son dos
        // franjas justas a la resolución del rollo de 80 mm.
        AjustesRasterTicket a;
        a.margenDerMm = 1;
        const int porFranja = RasterizadorPdf::renglonesPorFranja(567, 24);
        const double ppp = 567 * 72.0 / formatoRolloTicket(80).width();
        const double alto = 22557;
        QCOMPARE(int(std::lround(alto * ppp / 72)), 2 * porFranja);
        EscritorPdf escritor;
        QPainter& p = escritor.nuevaPagina(QSizeF(227, alto));
        for (double y = 0; y < alto; y += 37.3)
            p.fillRect(QRectF(20 + std::fmod(y, 150), y, 40.5, 12.7), Qt::black);
        // Una barra que cruza de una franja a la otra.
        p.fillRect(QRectF(100, alto / 2 - 20, 60, 40), Qt::black);
        const QByteArray pdf = escritor.terminar();
        const BloquesImpresion b = pruebas::esperar(franjasRasterTicket(pdf, 80, a));
        const auto raster = pruebas::esperar(RasterizadorPdf::abrir(pdf));
        const PaginaRgba entera = pruebas::esperar(raster->pagina(0, ppp, 567));
        const BloquesImpresion esperado =
            franjasColumnasEscPosDesdeRgba(entera.alto, entera.ancho, entera.rgba, 160);
        QCOMPARE(b.size(), esperado.size());
        QCOMPARE(b.count(bytesDe({27, 51, 24})), 1);
        QCOMPARE(b.count(bytesDe({27, 50})), 1);
        QCOMPARE(b.first(), esperado.first());
        QCOMPARE(b.last(), esperado.last());
        // Los mismos puntos, banda por banda: la franja de QtPdf sale con una escala calculada
        // de otro modo, y alguna orilla puede caer del otro lado de un renglón; nada más (una
        // costura entre franjas o una franja corrida serían miles).
        qint64 distintos = 0, encendidos = 0;
        for (qsizetype i = 0; i < b.size(); ++i) {
            QCOMPARE(b[i].size(), esperado[i].size());
            for (qsizetype k = 5; k < b[i].size() - 1 && b[i].startsWith("\x1b*"); ++k) {
                distintos += std::popcount(uint(uchar(b[i][k]) ^ uchar(esperado[i][k])));
                encendidos += std::popcount(uint(uchar(esperado[i][k])));
            }
        }
        QVERIFY(encendidos > 1000000);
        QVERIFY2(distintos <= encendidos / 1000, qPrintable(QString::number(distintos)));
    }

    void pdfIlegible() {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 pruebas::esperar(bloquesRasterTicket(QByteArray("no es pdf"), 80, {})));
    }
};

NUVRA_PRUEBA(PruebaRasterImpresion)
#include "prueba_raster_impresion.moc"
