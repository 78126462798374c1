#include "../../core/pdf/herramientas_pdf.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/impresion/config_etiqueta.h"
#include "core/impresion/tspl_etiqueta.h"
#include "modulos/etiquetas/pdf_etiqueta_articulo_service.h"

#include <QTest>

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
