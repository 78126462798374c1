#include "../../core/pdf/herramientas_pdf.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/impresion/config_etiqueta.h"
#include "core/impresion/tspl_etiqueta.h"
#include "core/pdf/codigo_zint.h"
#include "modulos/etiquetas/pdf_etiqueta_articulo_service.h"

#include <QTest>
#include <cmath>

using namespace nuvra;

namespace {

ConfigImpresoraEtiquetas configTamano(const QString& clave) {
    return ConfigImpresoraEtiquetas{}.conTamano(clave).copyWith(
        [](auto& c) { c.incluirCodigoBarras = true; });
}

} // namespace

class PruebaEtiquetasLectura : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { pruebas::reiniciarEntorno(); }

    // Cada tamaño de fábrica, leído por un lector a 203 ppp: el código de barras sale con su
    // texto exacto cuando cabe a un punto por módulo y, si no cabe, no se pinta y la vista
    // previa lo sabe; el QR devuelve el nombre con sus acentos; el texto del código va entero.
    void leidosA203Ppp_data() {
        QTest::addColumn<QString>("tamano");
        QTest::addColumn<QString>("barras");
        QTest::addColumn<bool>("cabe");
        const QList<std::tuple<QString, QString, bool>> casos{{"50x25", "7501031311309", true},
                                                              {"50x25", "7501234567890", true},
                                                              {"50x25", "ACE-530-MX", true},
                                                              {"50x25", "1234", true},
                                                              {"40x25", "750103", true},
                                                              {"40x25", "ZX-99", true},
                                                              {"40x25", "7501031311309", false},
                                                              {"40x25", "ACE-530-MX", false},
                                                              {"30x20", "AB", true},
                                                              {"30x20", "99", true},
                                                              {"30x20", "7501031311309", false},
                                                              {"30x20", "ACE-530-MX", false}};
        for (const auto& [t, b, c] : casos)
            QTest::addRow("%s %s", qPrintable(t), qPrintable(b)) << t << b << c;
    }
    void leidosA203Ppp() {
        QFETCH(QString, tamano);
        QFETCH(QString, barras);
        QFETCH(bool, cabe);
        const ConfigImpresoraEtiquetas config = configTamano(tamano);
        const DatosEtiquetaArticulo e{
            QStringLiteral(u"Cerámica añeja Ñandú"), QStringLiteral("CER-01"), barras, std::nullopt, 1, 1};
        const QByteArray pdf = pruebas::esperar(PdfEtiquetaArticuloService::generar({e}, config));
        // A 203 ppp, la resolución de la impresora de etiquetas.
        const QStringList leidos = pruebas::codigosLeidosDePagina(pdf, 1, 203);
        const QString qr = QStringLiteral("QR-Code:") + TsplEtiqueta::contenidoQr(e);
        QVERIFY2(leidos.contains(qr), qPrintable(leidos.join(u'\n')));
        QCOMPARE(leidos.contains(QStringLiteral("CODE-128:") + barras), cabe);
        QCOMPARE(leidos.size(), cabe ? 2 : 1); // nada a medias: ni otro código ni uno mal leído
        QCOMPARE(PdfEtiquetaArticuloService::codigosQueNoCaben({e, e}, config),
                 cabe ? QStringList{} : QStringList{barras});

        // El texto del código, entero y dentro de la etiqueta.
        const MedidasEtiquetaPdf m = MedidasEtiquetaPdf::de(config);
        const auto palabra = pruebas::buscarPalabra(pruebas::palabrasDePdf(pdf), barras);
        QVERIFY2(palabra, qPrintable(pruebas::textoDePagina(pdf)));
        QVERIFY(palabra->caja.left() >= m.margen + m.ladoQr + m.margen - 0.5);
        QVERIFY(palabra->caja.right() <= m.ancho - m.margen + 0.5);
    }

    // Por el camino de un bit de una impresora de etiquetas (su controlador trama lo gris),
    // a 203 y a 300 ppp, en cada tamaño de fábrica y en uno chico hecho a mano: el QR (de 29
    // y de 33 módulos) y el Code 128 se leen con su contenido exacto. Un Code 128 de un punto
    // de 203 ppp por módulo no se lee a 300 (mide 1.48 pixeles): a 300 solo se piden los de
    // dos puntos o más. Ningún código va en JPEG.
    void leidosEnUnBit_data() {
        QTest::addColumn<double>("ancho");
        QTest::addColumn<double>("alto");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("barras");
        QTest::addColumn<int>("ppp");
        const QList<std::tuple<double, double, QString>> tamanos{
            {50, 25, "50x25"}, {40, 25, "40x25"}, {30, 20, "30x20"}, {25, 15, "25x15"}};
        // Sin acentos el QR es de 29 módulos; con ellos (UTF-8), de 33.
        const QList<std::pair<QString, QString>> nombres{
            {"Taladro percutor", "ACE-530"},
            {QStringLiteral(u"Cerámica añeja Ñandú"), "7501031311309"},
            {"Broca", "AB"}};
        for (const auto& [ancho, alto, clave] : tamanos)
            for (const auto& [nombre, barras] : nombres)
                for (int ppp : {203, 300})
                    QTest::addRow("%s %s %d ppp", qPrintable(clave), qPrintable(barras), ppp)
                        << ancho << alto << nombre << barras << ppp;
    }
    void leidosEnUnBit() {
        QFETCH(double, ancho);
        QFETCH(double, alto);
        QFETCH(QString, nombre);
        QFETCH(QString, barras);
        QFETCH(int, ppp);
        ConfigImpresoraEtiquetas config = configTamano(QStringLiteral("50x25"));
        config.anchoMm = ancho;
        config.altoMm = alto;
        const DatosEtiquetaArticulo e{nombre, QStringLiteral("CER-01"), barras, std::nullopt, 1, 1};
        const QByteArray pdf = pruebas::esperar(PdfEtiquetaArticuloService::generar({e}, config));
        // Sin pérdida, y el QR de un pixel por punto de la impresora, con módulos enteros.
        QVERIFY(!pdf.contains("/DCTDecode"));
        const int modulosQr = imagenQrZint(TsplEtiqueta::contenidoQr(e)).width();
        const int puntosQr = int(std::floor(MedidasEtiquetaPdf::de(config).ladoQr * 203 / 72 + 1e-9));
        const QByteArray anchoQr = "/Width " + QByteArray::number(modulosQr * (puntosQr / modulosQr));
        QVERIFY2(pdf.contains(anchoQr + '\n') || pdf.contains(anchoQr + ' '), anchoQr.constData());
        const QStringList leidos = pruebas::codigosLeidosDePagina(pdf, 1, ppp, true);
        QVERIFY2(leidos.contains(QStringLiteral("QR-Code:") + TsplEtiqueta::contenidoQr(e)),
                 qPrintable(leidos.join(u'\n')));
        const MedidasEtiquetaPdf m = MedidasEtiquetaPdf::de(config);
        const int puntos = m.puntosPorModuloCode128(imagenCode128Zint(barras).width());
        const bool legible = puntos >= (ppp == 203 ? 1 : 2);
        if (legible)
            QVERIFY2(leidos.contains(QStringLiteral("CODE-128:") + barras), qPrintable(leidos.join(u'\n')));
        // Nada a medias: ni otro código ni uno mal leído.
        for (const QString& l : leidos)
            QVERIFY2(l == QStringLiteral("QR-Code:") + TsplEtiqueta::contenidoQr(e) ||
                         l == QStringLiteral("CODE-128:") + barras,
                     qPrintable(l));
    }

    // Los módulos se miden en puntos enteros de la impresora y las zonas quietas caben.
    void puntosPorModulo_data() {
        QTest::addColumn<QString>("tamano");
        QTest::addColumn<int>("modulos");
        QTest::addColumn<int>("puntos");
        QTest::newRow("50x25 corto: dos puntos") << "50x25" << 57 << 2;
        QTest::newRow("50x25 EAN en Code 128") << "50x25" << 123 << 1;
        QTest::newRow("40x25 no cabe") << "40x25" << 123 << 0;
        QTest::newRow("30x20 corto") << "30x20" << 57 << 1;
        QTest::newRow("sin módulos") << "50x25" << 0 << 0;
    }
    void puntosPorModulo() {
        QFETCH(QString, tamano);
        QFETCH(int, modulos);
        QFETCH(int, puntos);
        const MedidasEtiquetaPdf m = MedidasEtiquetaPdf::de(configTamano(tamano));
        QCOMPARE(m.puntosPorModuloCode128(modulos), puntos);
    }

    // Sin la opción del código de barras no hay nada que avisar.
    void sinCodigoDeBarrasNoHayAviso() {
        const DatosEtiquetaArticulo e{QStringLiteral("Taladro"),
                                      QStringLiteral("TAL-1"),
                                      QStringLiteral("7501031311309"),
                                      std::nullopt,
                                      1,
                                      1};
        auto config = configTamano(QStringLiteral("30x20"));
        config.incluirCodigoBarras = false;
        QVERIFY(PdfEtiquetaArticuloService::codigosQueNoCaben({e}, config).isEmpty());
    }
};

NUVRA_PRUEBA(PruebaEtiquetasLectura)
#include "prueba_etiquetas_lectura.moc"
