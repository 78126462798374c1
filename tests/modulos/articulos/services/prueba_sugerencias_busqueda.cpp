#include "apoyo/prueba.h"
#include "models/articulo_lista_item.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/resultado_sugerencias_busqueda.h"

#include <QTest>

using namespace nuvra;

namespace {

ArticuloListaItem articuloSugerible(qint64 id, const QString& nombre, const QString& sku = {},
                                    const QString& codigoBarras = {}) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = nombre;
    a.sku = sku;
    a.codigoBarras = codigoBarras;
    a.stock = 1;
    return a;
}

// El producto como lo da puntuar cada coincidencia: el primero del orden por puntaje (el
// primero del catálogo entre empates), si sobresale.
std::optional<qint64> productoPuntuandoTodas(const BusquedaArticulosService& s,
                                             const QList<ArticuloListaItem>& catalogo,
                                             const QString& consulta) {
    const QString q = BusquedaArticulosService::normalizarTexto(consulta.trimmed());
    const QStringList tokens = BusquedaArticulosService::tokenizarTexto(q);
    const QList<ArticuloListaItem> hallados = s.filtrarCatalogoPorTexto(catalogo, consulta.trimmed(), false);
    if (hallados.isEmpty()) return std::nullopt;
    const QList<int> puntajes = s.puntajesRelevancia(hallados, q, tokens, s.expandirTokens(tokens));
    qsizetype mejor = 0;
    for (qsizetype k = 1; k < puntajes.size(); ++k)
        if (puntajes.at(k) > puntajes.at(mejor)) mejor = k;
    std::optional<int> segundo;
    for (qsizetype k = 0; k < puntajes.size(); ++k)
        if (k != mejor && (!segundo || puntajes.at(k) > *segundo)) segundo = puntajes.at(k);
    if (!BusquedaArticulosService::primeroSobresale(puntajes.at(mejor), segundo)) return std::nullopt;
    return hallados.at(mejor).idArticulo;
}

} // namespace

class PruebaSugerenciasBusqueda : public QObject {
    Q_OBJECT
private:
    BusquedaArticulosService s_;

    ResultadoSugerenciasBusqueda sugerir(const QList<ArticuloListaItem>& catalogo, const QString& consulta,
                                         const QStringList& recientes = {}) const {
        return s_.calcularSugerenciasBusqueda(recientes, catalogo, false, consulta);
    }

private Q_SLOTS:
    void sinSugerencias_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<bool>("conCatalogo");
        QTest::newRow("un carácter") << "c" << true;
        QTest::newRow("sin palabras") << "--" << true;
        QTest::newRow("catálogo vacío") << "camara" << false;
    }
    void sinSugerencias() {
        QFETCH(QString, consulta);
        QFETCH(bool, conCatalogo);
        QList<ArticuloListaItem> catalogo;
        if (conCatalogo) catalogo = {articuloSugerible(1, QStringLiteral("Camara bala"))};
        QVERIFY(!sugerir(catalogo, consulta).tieneContenido());
    }

    void codigoDeBarrasDaSoloElProducto() {
        const QList<ArticuloListaItem> catalogo{
            articuloSugerible(1, QStringLiteral("Camara 7501234567890 bala")),
            articuloSugerible(2, QStringLiteral("Cable"), QStringLiteral("CB-1"),
                              QStringLiteral("7501234567890"))};
        const auto r = sugerir(catalogo, QStringLiteral(" 7501234567890 "));
        QVERIFY(r.productoSugerido);
        QCOMPARE(r.productoSugerido->idArticulo, 2);
        QVERIFY(r.frases.isEmpty());
        // La clave compactada también lo halla.
        QCOMPARE(sugerir(catalogo, QStringLiteral("cb1")).productoSugerido->idArticulo, 2);
    }

    void primeroSobresale_data() {
        QTest::addColumn<int>("primero");
        QTest::addColumn<int>("segundo"); // -1: no hay segundo
        QTest::addColumn<bool>("esperado");
        QTest::newRow("130 y 100: diferencia 30") << 130 << 100 << false;
        QTest::newRow("130 y 95: diferencia 35") << 130 << 95 << true;
        QTest::newRow("uno solo con 120") << 120 << -1 << true;
        QTest::newRow("uno solo con 119") << 119 << -1 << false;
    }
    void primeroSobresale() {
        QFETCH(int, primero);
        QFETCH(int, segundo);
        QFETCH(bool, esperado);
        const std::optional<int> s = segundo < 0 ? std::nullopt : std::optional<int>(segundo);
        QCOMPARE(BusquedaArticulosService::primeroSobresale(primero, s), esperado);
    }

    void completarMarca_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("de las palabras del catálogo") << "Camara bala Hikvision 2MP";
        QTest::newRow("de la lista de marcas") << "Camara domo Dahua";
    }
    void completarMarca() {
        QFETCH(QString, nombre);
        const auto r = sugerir({articuloSugerible(1, nombre)}, QStringLiteral("cam hik"));
        QCOMPARE(r.frases.count(QStringLiteral("cam hikvision")), 1);
        QVERIFY(r.frases.size() <= 6);
        for (const QString& f : r.frases)
            QVERIFY2(BusquedaArticulosService::normalizarTexto(f).startsWith(QStringLiteral("cam hik")),
                     qPrintable(f));
    }

    void nombreLargoCortadoConSuArticulo() {
        const ArticuloListaItem largo = articuloSugerible(
            7, QStringLiteral("Camara domo exterior vision nocturna metalica blanca con audio integrado"));
        const auto r = sugerir({largo}, QStringLiteral("camara domo"));
        const QString cortado = QStringLiteral("Camara domo exterior vision nocturna metalica blanca con");
        QVERIFY(r.frases.contains(cortado));
        QCOMPARE(r.articulosPorFrase.value(cortado).idArticulo, 7);
        QCOMPARE(r.articulosPorFrase.size(), 1);
    }

    // Los blancos de ASCII de una frase se juntan en uno; uno que no es de ASCII (pegado de
    // otro lado) es parte de la palabra y se queda.
    void blancosDeUnaFrase_data() {
        QTest::addColumn<QString>("reciente");
        QTest::addColumn<QString>("frase");
        QTest::newRow("dos espacios") << " cable  utp "
                                      << "cable utp";
        QTest::newRow("tabulador y salto") << "cable\t utp\ncat6"
                                           << "cable utp cat6";
        QTest::newRow("no separable") << QStringLiteral("cable\u00A0utp") << QStringLiteral("cable\u00A0utp");
    }
    void blancosDeUnaFrase() {
        QFETCH(QString, reciente);
        QFETCH(QString, frase);
        const auto r = sugerir({articuloSugerible(1, QStringLiteral("Cable UTP cat6"))},
                               QStringLiteral("cable"), {reciente});
        QCOMPARE(r.frases.value(0), frase);
    }

    // Cada artículo: «nombre|clave|existencias»; el esperado, el id (desde 1) o 0 sin producto.
    void productoCasiExacto_data() {
        QTest::addColumn<QStringList>("articulos");
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<int>("relleno"); // artículos que no coinciden antes de los de la tabla
        QTest::addColumn<qint64>("esperado");
        const auto fila = [](const char* nombre, QStringList articulos, const char* consulta, qint64 esperado,
                             int relleno = 0) {
            QTest::newRow(nombre) << articulos << QString::fromUtf8(consulta) << relleno << esperado;
        };
        fila("empate", {"Disco duro 1tb||1", "Disco duro 2tb||1"}, "disco", 0);
        fila("una sola coincidencia", {"Disco duro 1tb||1", "Cable utp||1"}, "disco", 1);
        fila("ninguna coincidencia", {"Disco duro 1tb||1", "Cable utp||1"}, "zzqx", 0);
        // Una palabra que ningún artículo tiene, o que está a una letra, o solo en la clave.
        fila("ninguna coincidencia tras un catálogo largo", {"Disco duro 1tb||1", "Cable utp||1"}, "zzqx", 0,
             5000);
        // Tras un catálogo largo, sus palabras quedan lejos en el vocabulario.
        fila("a una letra tras un catálogo largo", {"Disco duro 1tb||0", "Disco duro 2tb||1"}, "dizco", 2,
             5000);
        fila("solo en la clave tras un catálogo largo", {"Cable utp||1", "Grabador|XVR|1"}, "xvr", 2, 5000);
        fila("la segunda palabra sin artículo", {"Disco duro 1tb||1", "Disco duro 2tb||0"}, "disco zzqx", 0);
        fila("a una letra", {"Disco duro 1tb||0", "Disco duro 2tb||1"}, "dizco", 2);
        fila("solo en la clave", {"Cable utp||1", "Grabador|XVR|1"}, "xvr", 2);
        // 448 contra 413, y 459 contra 425.
        fila("segundo a 35 justos", {"Diskos|DISCO|0", "Disc duro||0"}, "disco", 1);
        fila("segundo a 34", {"Disko||1", "Duro|DISCO|0"}, "disco", 0);
        // 998 contra 918: le saca 80.
        fila("el otro sin existencias", {"Disco duro 1tb||0", "Disco duro 2tb||1"}, "disco", 2);
        // 1118 contra 998 y 998: el nombre igual a la consulta, aunque esté al final.
        fila("nombre igual al final", {"Disco duro||1", "Disco duro 2tb||1", "Disco||1"}, "disco", 3);
        fila("dos nombres iguales", {"Disco||1", "Disco duro||1", "Disco||1"}, "disco", 0);
        // 1038 contra 998.
        fila("nombre igual sin existencias", {"Disco duro||1", "Disco||0"}, "disco", 2);
        fila("nombre igual con megapíxeles", {"Camara 2 MP bala||1", "Camara 2 MP domo||1", "Camara 2 MP||1"},
             "camara 2 mp", 3);
        // 1370 contra 990: la clave igual a la consulta.
        fila("clave igual", {"DVR 4 canales||1", "DVR 8 canales||1", "Grabador DVR|DVR|1"}, "dvr", 3);
        // Solo el primero contiene la consulta entera; los otros, sus palabras sueltas.
        fila("consulta entera en un nombre",
             {"Radio portatil baofeng||1", "Radio de mano baofeng||1", "Radio baofeng uv5r||1"}, "radio bao",
             3);
        fila("consulta entera de tres palabras",
             {"Camara ip domo||1", "Camara ip domo 2mp||1", "Camara domo ip 2mp||1"}, "camara domo ip", 3);
        // 990 contra 965: una palabra igual a la consulta le saca 25.
        fila("palabra igual y prefijos", {"Camara ip||1", "Cam ip||1"}, "cam", 0);
        fila("palabra igual y otro sin existencias", {"Camara ip||0", "Camaras ip||0", "Cam ip||1"}, "cam",
             3);
        // La consulta entera en un nombre, con su primera palabra al final de una del nombre:
        // hay menos nombres con una palabra que acaba en «cam» que con una que empieza con
        // «hik», o al revés; o la que acaba en «cam» no va justo antes.
        fila("consulta entera tras una palabra que acaba con la primera",
             {"Camara hikvision||1", "Camara domo hikvision||1", "Webcam hikvision||1"}, "cam hik", 3);
        fila("consulta entera con menos nombres de la última",
             {"Webcam usb||1", "Webcam hd||1", "Webcam hikvision||1"}, "cam hik", 3);
        fila("consulta entera con otra palabra en medio",
             {"Camara hikvision||1", "Webcam usb hikvision||1", "Webcam hikvision||1"}, "cam hik", 3);
        fila("consulta entera con una palabra de en medio",
             {"Camara domo hikvision||1", "Minicam domo hik||1", "Webcam usb hikvision||1"}, "cam domo hik",
             2);
        // Dos con la consulta entera, empatados: uno entre los primeros del catálogo, el otro
        // después (lo que sigue solo lo cuenta el tope).
        fila("consulta entera empatada tras un catálogo largo",
             {"Webcam hikvision||1", "Webcam hikvision||1"}, "cam hik", 0, 4095);
        fila("consulta entera empatada con más nombres de la última",
             {"Webcam hikvision||1", "Webcam hikvision||1", "Camara hikvision||1"}, "cam hik", 0, 4095);
        // Con un último tramo de una letra: del lado de «nvr» hay menos nombres (los del relleno
        // tienen palabras que empiezan con «8»), o del de «x».
        fila("consulta entera empatada con una letra al final", {"Kit nvr 8||1", "Kit nvr 8||1"}, "nvr 8", 0,
             4095);
        fila("consulta entera empatada con una letra al final y más nombres de la primera",
             {"Kit nvr x||1", "Kit nvr x||1", "Nvr 4||1"}, "nvr x", 0, 4095);
        fila("ninguna con la consulta entera tras un catálogo largo",
             {"Camara hikvision||1", "Camara hikvision 2mp||1"}, "cam hik", 0, 5000);
        // Códigos: dentro del nombre sin sus blancos ni signos; "Tac 6" y "265 h" tienen sus
        // letras pero no en ese orden.
        fila("código dentro de un nombre", {"Cable tac 6||1", "Cable utp cat 6 gris||1"}, "cat6", 2);
        fila("código con punto", {"Grabadora 265 h||1", "Grabadora nvr h.265+||1"}, "h.265", 2);
        fila("código tras un catálogo largo", {"Cable tac 6||1", "Cable utp cat 6||1"}, "cat6", 2, 5000);
        // Los de la tabla después de un catálogo largo que no coincide.
        fila("tras un catálogo largo", {"Disco duro 1tb||0", "Disco duro 2tb||1"}, "disco", 2, 5000);
        fila("empate tras un catálogo largo", {"Disco duro 1tb||1", "Disco duro 2tb||1"}, "disco", 0, 5000);
        // Los primeros del catálogo se puntúan por tandas: uno en la primera y otro en la que sigue.
        fila("empate entre dos tandas", {"Disco duro 1tb||1", "Disco duro 2tb||1"}, "disco", 0, 63);
        fila("el otro sin existencias en la tanda que sigue", {"Disco duro 1tb||0", "Disco duro 2tb||1"},
             "disco", 2, 63);
        fila("empate al principio y uno sin existencias después",
             {"Disco duro 1tb||1", "Disco duro 2tb||1", "Disco duro 4tb||0"}, "disco", 0, 100);
    }
    void productoCasiExacto() {
        QFETCH(QStringList, articulos);
        QFETCH(QString, consulta);
        QFETCH(int, relleno);
        QFETCH(qint64, esperado);
        QList<ArticuloListaItem> catalogo;
        for (int k = 0; k < relleno; ++k)
            catalogo.append(articuloSugerible(1000 + k, QStringLiteral("Cable utp %1").arg(k)));
        for (qsizetype k = 0; k < articulos.size(); ++k) {
            const QStringList c = articulos.at(k).split(u'|');
            ArticuloListaItem a = articuloSugerible(k + 1, c.at(0), c.at(1));
            a.stock = c.at(2).toDouble();
            catalogo.append(a);
        }
        const std::optional<qint64> completo = productoPuntuandoTodas(s_, catalogo, consulta);
        QCOMPARE(completo.value_or(0), esperado);
        // Con el índice que guarda la lista y con uno de una sola vez.
        const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(catalogo);
        for (const IndiceBusquedaArticulos* i :
             {&indice, static_cast<const IndiceBusquedaArticulos*>(nullptr)}) {
            const auto r = s_.calcularSugerenciasBusqueda({}, catalogo, false, consulta, i);
            QCOMPARE(r.productoSugerido ? r.productoSugerido->idArticulo : 0, esperado);
        }
    }

    void recientes() {
        const QList<ArticuloListaItem> catalogo{articuloSugerible(1, QStringLiteral("Cable UTP cat6"))};
        const auto r = sugerir(
            catalogo, QStringLiteral("cable"),
            {QStringLiteral("cable"), QStringLiteral("cable coaxial rg59"), QStringLiteral(" cable utp ")});
        // Va primero lo ya buscado que aún halla algo; ni lo igual a lo escrito ni lo que ya no halla nada.
        QCOMPARE(r.frases.first(), QStringLiteral("cable utp"));
        QVERIFY(!r.frases.contains(QStringLiteral("cable")));
        QVERIFY(!r.frases.contains(QStringLiteral("cable coaxial rg59")));
    }
};

NUVRA_PRUEBA(PruebaSugerenciasBusqueda)
#include "prueba_sugerencias_busqueda.moc"
