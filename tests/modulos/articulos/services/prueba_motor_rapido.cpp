#include "apoyo/catalogo_generado.h"
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "marco/registro.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/resultado_sugerencias_busqueda.h"

#include <QCryptographicHash>
#include <QTest>
#include <algorithm>
#include <numeric>
#include <random>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

const QList<ArticuloListaItem>& catalogo() {
    static const QList<ArticuloListaItem> c = generarCatalogo(8000, 11);
    return c;
}

// Un catálogo chico con esos nombres, ids desde 1 y una clave distinta para cada uno.
QList<ArticuloListaItem> catalogoConNombres(const QStringList& nombres, const QString& prefijoSku) {
    QList<ArticuloListaItem> chico;
    for (qsizetype i = 0; i < nombres.size(); ++i) {
        ArticuloListaItem a;
        a.idArticulo = i + 1;
        a.nombre = nombres.at(i);
        a.sku = prefijoSku + QString::number(i + 1);
        chico << a;
    }
    return chico;
}

// Un artículo de un catálogo chico, con sus textos (una descripción vacía es que no tiene).
ArticuloListaItem articulo(qint64 id, const char* nombre, const char* sku, const char* skuProveedor,
                           const char* desc) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = QString::fromUtf8(nombre);
    a.sku = QString::fromUtf8(sku);
    a.skuProveedor = QString::fromUtf8(skuProveedor);
    if (*desc) a.descripcion = QString::fromUtf8(desc);
    return a;
}

// Los ids de lo hallado, en su orden.
QList<qint64> ids(const QList<ArticuloListaItem>& hallados) {
    QList<qint64> r;
    for (const auto& a : hallados)
        r << a.idArticulo;
    return r;
}

// Lo hallado artículo por artículo en `chico` (los ids `esperados`) es lo que dan el índice, la
// búsqueda con puntajes, la de la primera página de `pagina` y hayCoincidencia.
void compararConArticuloPorArticulo(const QList<ArticuloListaItem>& chico, const QString& consulta,
                                    bool descripcion, const QList<qint64>& esperados, int pagina) {
    BusquedaArticulosService buscador;
    QList<qsizetype> uno;
    for (qsizetype i = 0; i < chico.size(); ++i)
        if (!buscador.filtrarCatalogoPorTexto(QList<ArticuloListaItem>{chico.at(i)}, consulta, descripcion).isEmpty())
            uno << i;
    QList<qint64> hallados;
    for (qsizetype i : uno)
        hallados << chico.at(i).idArticulo;
    QCOMPARE(hallados, esperados);
    const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(chico);
    QCOMPARE(buscador.indicesCoincidentes(indice, consulta, descripcion), uno);
    QCOMPARE(buscador.coincidentesConPuntajes(indice, consulta, descripcion).first, uno);
    std::vector<quint32> rangos(size_t(chico.size()));
    std::iota(rangos.begin(), rangos.end(), quint32(0));
    QCOMPARE(buscador.coincidentesConPrimeros(indice, consulta, descripcion, &rangos, pagina).posiciones, uno);
    QCOMPARE(buscador.hayCoincidencia(indice, consulta, descripcion), !uno.isEmpty());
}

// La huella de un resultado: cada artículo hallado, en orden, con su puntaje.
QByteArray huella(const QList<ArticuloListaItem>& hallados, const QList<int>& puntajes) {
    QByteArray texto;
    for (qsizetype i = 0; i < hallados.size(); ++i)
        texto +=
            QByteArray::number(hallados.at(i).idArticulo) + ':' + QByteArray::number(puntajes.at(i)) + ';';
    return QCryptographicHash::hash(texto, QCryptographicHash::Sha1).toHex().left(16);
}

// La huella de unas sugerencias: las frases en orden, el artículo de cada frase que lo lleva
// y el producto sugerido.
QByteArray huellaSugerencias(const ResultadoSugerenciasBusqueda& r) {
    QByteArray texto;
    for (const QString& f : r.frases)
        texto += f.toUtf8() + '=' + QByteArray::number(r.articulosPorFrase.value(f).idArticulo) + ';';
    texto += "producto:" + QByteArray::number(r.productoSugerido ? r.productoSugerido->idArticulo : -1);
    return QCryptographicHash::hash(texto, QCryptographicHash::Sha1).toHex().left(16);
}

// Las filas de las comparaciones con huella de PruebaMotorRapido, en tres partes que corren por
// separado (cada fila recorre el catálogo entero artículo por artículo): las consultas sin la
// descripción del principio de la tabla, las demás sin ella, y todas las que la llevan.
enum class ParteTabla { principio, resto, conDescripcion };
void filasMismosResultados(ParteTabla parte) {
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<bool>("descripcion");
    QTest::addColumn<QByteArray>("esperada");
    const auto& c = catalogo();
    auto conBarras =
        std::find_if(c.begin() + 76, c.end(), [](const auto& a) { return !a.codigoBarras.isEmpty(); });
    // Un modelo que solo está en el nombre: lo halla el nombre compactado.
    auto modeloEnNombre = std::find_if(c.begin() + 30, c.end(), [](const auto& a) {
        return a.skuProveedor.isEmpty() && a.nombre.section(u' ', -1).contains(u'-');
    });
    const QString modelo = modeloEnNombre->nombre.section(u' ', -1);
    const QList<std::tuple<QString, bool, QByteArray>> casos{
        {QStringLiteral("camara"), false, "d68aaa005515e42c"},
        {QStringLiteral("camra"), false, "9a4655662ea9fbdb"},
        {QStringLiteral("cable utp"), false, "e2aac9b2ed583f51"},
        {QStringLiteral("hikvison"), false, "04e2c7653796aad8"},
        {QStringLiteral("hik"), false, "ab9f6a1fc6f969cc"},
        {QStringLiteral("bala 4mp"), false, "7194d3289f9c832e"},
        {QStringLiteral("2 mp"), false, "da39a3ee5e6b4b0d"},
        {QStringLiteral("5 megapixeles"), false, "da39a3ee5e6b4b0d"},
        {QStringLiteral("720"), false, "da39a3ee5e6b4b0d"},
        {QStringLiteral("nvr 8 canales"), false, "9c32ac1ace9c87d4"},
        {QStringLiteral("grabadora"), false, "6364569329ccc0ba"},
        {QStringLiteral("audifono manos libres"), false, "c1686dc1691c28a6"},
        {QStringLiteral("caja electrica"), false, "9b595a5d716c42d2"},
        {QStringLiteral("Disco Duro 2TB"), false, "b05fc148ec88c0ed"},
        {QStringLiteral("cat 6"), false, "fb04053d9b902bf2"},
        {QStringLiteral("46171610"), false, "cd25617c8036ca45"},
        {QStringLiteral("memoria sd 64gb"), false, "118502befa3f39a2"},
        {QStringLiteral("zzqx"), false, "da39a3ee5e6b4b0d"},
        {c.at(122).sku, false, "e93ac2263a08bb7a"},
        {c.at(499).skuProveedor, false, "c9da30d489549b4d"},
        {conBarras->codigoBarras, false, "5a5409295a36a25b"},
        {c.at(300).sku.left(6), false, "da39a3ee5e6b4b0d"},
        {QStringLiteral("garantia"), true, "3a859b2eea8b03c4"},
        {QStringLiteral("marca dahua"), true, "247e8d84764c35f5"},
        {QStringLiteral("camara"), true, "d68aaa005515e42c"},
    };
    const QList<std::tuple<QString, bool, QByteArray>> resto{
        // Lo que se escribe tecla a tecla: muchos hallados con una o dos letras.
        {QStringLiteral("c"), false, "77dcedd3cb88b159"},
        {QStringLiteral("ca"), false, "bf0ca7ef850f6ea6"},
        {QStringLiteral("cam"), false, "40e313b1d9e6f1d1"},
        {QStringLiteral("d"), true, "1b56cb8c907e0e82"},
        {QStringLiteral("camara do"), false, "ed3c0ff880b3c037"},
        {QStringLiteral("cable u"), false, "25d4a52c5e1ecc24"},
        // Una palabra que casi todos tienen junto a otra que pocos tienen, en cualquier orden.
        {QStringLiteral("micro sd 64"), false, "6cbb70b51c831a68"},
        {QStringLiteral("fuente de poder"), false, "0126c801599b499e"},
        {QStringLiteral("8 canales nvr"), false, "7d8841dd96efe67d"},
        {QStringLiteral("conector rj45"), true, "1a1117553b34753d"},
        // Frases con signos entre sus tramos: en medio, tal cual; al final, el principio.
        {QStringLiteral("cable utp cat 6"), false, "a24d98612cd10bd1"},
        {QStringLiteral("h.265"), false, "5ada3dff9655a7e4"},
        {QStringLiteral("domo 2 m"), true, "f6e04f0b72763431"},
        // Códigos: el modelo del nombre, entero, sin guion y en pedazo; una clave en minúsculas.
        {modelo, false, "28b1ff332306eb2e"},
        {QString(modelo).remove(u'-'), false, "733c749bfdc3d5a8"},
        {QString(modelo).remove(u'-').mid(1), false, "321c61d228d87e1c"},
        {c.at(499).skuProveedor.toLower().remove(u'-'), false, "cb8af7cd132d0577"},
        // Errores de dedo con la descripción (las palabras de la comparación flexible ya no
        // son las del nombre y las claves), megapíxeles escritos de dos modos y una clave SAT
        // con la descripción.
        {QStringLiteral("camra domo"), true, "b2bc9017a043b48e"},
        {QStringLiteral("hikvison bala"), true, "1c9975932c0afa19"},
        {QStringLiteral("bala 5 mp"), false, "42a67ba2b7edafe5"},
        {QStringLiteral("4mp domo"), true, "60ab25dfc620efb0"},
        {QStringLiteral("45111800"), true, "4a0b5fba76756b57"},
    };
    for (const auto* lista : {&casos, &resto})
        for (const auto& [consulta, descripcion, esperada] : *lista) {
            const ParteTabla suya = descripcion       ? ParteTabla::conDescripcion
                                    : lista == &casos ? ParteTabla::principio
                                                      : ParteTabla::resto;
            if (suya == parte)
                QTest::newRow(qPrintable(consulta + (descripcion ? " +desc" : "")))
                    << consulta << descripcion << esperada;
        }
}

// Lo hallado en el catálogo entero artículo por artículo, su huella y la de cada búsqueda
// sobre el índice: las mismas, y la de la fila.
void compararConHuella() {
    QFETCH(QString, consulta);
    QFETCH(bool, descripcion);
    QFETCH(QByteArray, esperada);
    BusquedaArticulosService buscador;
    const QString q = BusquedaArticulosService::normalizarTexto(consulta);
    const QStringList tokens = BusquedaArticulosService::tokenizarTexto(q);
    const QList<QStringList> grupos = buscador.expandirTokens(tokens);

    // Artículo por artículo, como siempre.
    const QList<ArticuloListaItem> hallados =
        buscador.filtrarCatalogoPorTexto(catalogo(), consulta, descripcion);
    QList<int> puntajes;
    for (const auto& a : hallados)
        puntajes << buscador.puntajeRelevancia(a, q, tokens, grupos);
    const QByteArray h = huella(hallados, puntajes);

    // Sobre el índice de todo el catálogo (uno solo para todas las consultas, como lo
    // guarda el inventario) y con los puntajes de una vez.
    static const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(catalogo());
    const QList<ArticuloListaItem> rapidos =
        buscador.filtrarCatalogoPorTexto(catalogo(), indice, consulta, descripcion);
    QCOMPARE(huella(rapidos, buscador.puntajesRelevancia(rapidos, q, tokens, grupos)), h);
    // Los puntajes leídos del índice por posición, como ordena la lista del inventario.
    const QList<qsizetype> posiciones = buscador.indicesCoincidentes(indice, consulta, descripcion);
    QCOMPARE(huella(rapidos, buscador.puntajesRelevancia(indice, posiciones, q, tokens, grupos)), h);
    QCOMPARE(buscador.hayCoincidencia(indice, consulta, descripcion), !posiciones.isEmpty());
    // Hallar y puntuar en un solo recorrido (cada hilo puntúa su parte del catálogo) da
    // los mismos hallados, en el mismo orden, con los mismos puntajes.
    const auto [juntos, suyos] = buscador.coincidentesConPuntajes(indice, consulta, descripcion);
    QCOMPARE(juntos, posiciones);
    if (tokens.isEmpty())
        QVERIFY(suyos.isEmpty());
    else
        QCOMPARE(huella(rapidos, suyos), h);
    QCOMPARE(h, esperada);
}


} // namespace

// El buscador sobre un catálogo ya preparado tiene que dar exactamente lo mismo que el
// buscador artículo por artículo: los mismos hallados, en el mismo orden y con el mismo
// puntaje. Las huellas de la tabla salieron del buscador artículo por artículo antes de
// que existiera el índice, así que también atan la forma lenta a lo que hacía.
class PruebaMotorRapido : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { reiniciarEntorno(); }
    void cleanup() { Registro::instancia().limpiar(); }

    void mismosResultados_data() { filasMismosResultados(ParteTabla::principio); }
    void mismosResultados() { compararConHuella(); }
    void mismosResultadosAlEscribir_data() { filasMismosResultados(ParteTabla::resto); }
    void mismosResultadosAlEscribir() { compararConHuella(); }
    void mismosResultadosConDescripcion_data() { filasMismosResultados(ParteTabla::conDescripcion); }
    void mismosResultadosConDescripcion() { compararConHuella(); }

    // Errores de dedo que solo la comparación flexible deja pasar (letras cambiadas, de más o
    // de menos, en una y en varias palabras): sobre el índice, que descarta palabras por sus
    // letras y su largo y reparte el catálogo entre varios hilos, lo mismo que artículo por
    // artículo, con los mismos puntajes.
    void erroresDeDedoComoArticuloPorArticulo_data() {
        QTest::addColumn<QString>("consulta");
        for (const char* c : {"kamara", "audifnos", "grabadroa", "cable utpp", "baofeng radoi", "hikvisio",
                              "conector rj4", "fuentte de poder", "disko duro", "kamara domo"})
            QTest::newRow(c) << QString::fromUtf8(c);
    }
    void erroresDeDedoComoArticuloPorArticulo() {
        QFETCH(QString, consulta);
        BusquedaArticulosService buscador;
        const QString q = BusquedaArticulosService::normalizarTexto(consulta);
        const QStringList tokens = BusquedaArticulosService::tokenizarTexto(q);
        const QList<QStringList> grupos = buscador.expandirTokens(tokens);
        const QList<ArticuloListaItem> hallados = buscador.filtrarCatalogoPorTexto(catalogo(), consulta);
        QVERIFY(!hallados.isEmpty());
        QList<int> puntajes;
        for (const auto& a : hallados)
            puntajes << buscador.puntajeRelevancia(a, q, tokens, grupos);
        static const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(catalogo());
        const QList<qsizetype> posiciones = buscador.indicesCoincidentes(indice, consulta);
        QList<ArticuloListaItem> rapidos;
        for (qsizetype i : posiciones)
            rapidos << catalogo().at(i);
        QCOMPARE(huella(rapidos, buscador.puntajesRelevancia(indice, posiciones, q, tokens, grupos)),
                 huella(hallados, puntajes));
        const auto [juntos, suyos] = buscador.coincidentesConPuntajes(indice, consulta);
        QCOMPARE(juntos, posiciones);
        QCOMPARE(huella(rapidos, suyos), huella(hallados, puntajes));
    }

    // La primera página pedida con la búsqueda es el tramo del principio de todo lo hallado
    // ordenado por puntaje y luego por rango: con los rangos al azar y con los de lo hallado al
    // final del catálogo, de menor a mayor puntaje (los mejores, con los rangos más altos).
    void primeraPaginaComoOrdenCompleto_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<bool>("mejoresAlFinal");
        QTest::addColumn<int>("pagina");
        for (const char* q : {"camara", "hikvison", "caja registro", "cable utp"})
            for (const bool alFinal : {false, true})
                for (const int pagina : {1, 25})
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3")
                                                 .arg(QString::fromUtf8(q), alFinal ? "al final" : "al azar")
                                                 .arg(pagina)))
                        << QString::fromUtf8(q) << alFinal << pagina;
    }
    void primeraPaginaComoOrdenCompleto() {
        QFETCH(QString, consulta);
        QFETCH(bool, mejoresAlFinal);
        QFETCH(int, pagina);
        static const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(catalogo());
        BusquedaArticulosService buscador;
        const auto [posiciones, puntajes] = buscador.coincidentesConPuntajes(indice, consulta, false);
        QVERIFY(posiciones.size() > 8 * pagina + 256);
        const size_t n = size_t(catalogo().size());
        std::vector<size_t> orden(n);
        std::iota(orden.begin(), orden.end(), size_t(0));
        std::mt19937 azar(5);
        std::shuffle(orden.begin(), orden.end(), azar);
        if (mejoresAlFinal) {
            std::vector<int> puntaje(n, -1);
            for (qsizetype p = 0; p < posiciones.size(); ++p)
                puntaje[size_t(posiciones.at(p))] = puntajes.at(p);
            std::stable_sort(orden.begin(), orden.end(),
                             [&](size_t x, size_t y) { return puntaje[x] < puntaje[y]; });
        }
        std::vector<quint32> rangos(n);
        for (size_t r = 0; r < n; ++r)
            rangos[orden[r]] = quint32(r);
        std::vector<qsizetype> esperados(size_t(posiciones.size()));
        std::iota(esperados.begin(), esperados.end(), qsizetype(0));
        std::sort(esperados.begin(), esperados.end(), [&](qsizetype x, qsizetype y) {
            if (puntajes.at(x) != puntajes.at(y)) return puntajes.at(x) > puntajes.at(y);
            return rangos[size_t(posiciones.at(x))] < rangos[size_t(posiciones.at(y))];
        });
        esperados.resize(size_t(pagina));
        const auto r = buscador.coincidentesConPrimeros(indice, consulta, false, &rangos, pagina);
        QCOMPARE(r.posiciones, posiciones);
        QCOMPARE(r.primeros, esperados);
    }

    // Palabras de megapíxeles y marcas estrictas, que se prueban con los textos de cada
    // artículo, en un catálogo chico donde cada artículo las tiene de otro modo: número y
    // sufijo en campos distintos o separados por otra palabra, la forma dentro de una clave,
    // escritas con otro sufijo, solo en la descripción, un número que solo se parece, la marca
    // en la clave del proveedor o con una letra de menos. Sobre el índice, los mismos que
    // artículo por artículo, y los que se esperan.
    void palabrasNoDirectasComoArticuloPorArticulo_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<bool>("descripcion");
        QTest::addColumn<QList<qint64>>("esperados");
        QTest::newRow("4mp camara") << QStringLiteral("4mp camara") << false
                                    << QList<qint64>{1, 2, 4, 7, 12, 15};
        QTest::newRow("4mp camara +desc")
            << QStringLiteral("4mp camara") << true << QList<qint64>{1, 2, 4, 7, 12, 15};
        QTest::newRow("bala 4mp") << QStringLiteral("bala 4mp") << false
                                  << QList<qint64>{1, 2, 4, 7, 11, 12, 15};
        QTest::newRow("bala 4 mp") << QStringLiteral("bala 4 mp") << false
                                   << QList<qint64>{1, 2, 4, 7, 11, 12, 15};
        QTest::newRow("bala 4 megapixeles +desc")
            << QStringLiteral("bala 4 megapixeles") << true << QList<qint64>{1, 2, 4, 7, 11, 12, 15};
        QTest::newRow("baofeng") << QStringLiteral("baofeng") << false << QList<qint64>{8, 9, 10};
        QTest::newRow("radio baofeng") << QStringLiteral("radio baofeng") << false << QList<qint64>{8, 9, 10};
        // Número y sufijo dentro de una clave partida por signos: sus palabras ya no son sus tramos.
        QTest::newRow("kit 4mp") << QStringLiteral("kit 4mp") << false << QList<qint64>{16};
        QTest::newRow("exterior 2 mp") << QStringLiteral("exterior 2 mp") << false << QList<qint64>{16};
    }
    void palabrasNoDirectasComoArticuloPorArticulo() {
        QFETCH(QString, consulta);
        QFETCH(bool, descripcion);
        QFETCH(QList<qint64>, esperados);
        const QList<ArticuloListaItem> chico{
            articulo(1, "Camara bala 4MP exterior", "CB-1", "", ""),
            articulo(2, "Camara bala 4", "MP-77", "", ""),
            articulo(3, "Camara bala", "IPC4MPX", "", ""),
            articulo(4, "Camara bala 4 megapixeles", "CB-4M", "", ""),
            articulo(5, "Camara bala 2MP", "B-2", "", ""),
            articulo(6, "Camara bala", "CB-6", "", "Sensor de 4 mp"),
            articulo(7, "Camara bala 4mpx", "CB-7", "", ""),
            articulo(8, "Radio Baofeng UV-5R", "RB-5", "", ""),
            articulo(9, "Radio baofen", "RB-6", "", ""),
            articulo(10, "Radio portatil", "RP-1", "BAOFENG-888", ""),
            articulo(11, "Bala 44mp", "B-44", "", ""),
            articulo(12, "Camara bala", "CB-4", "MP", ""),
            articulo(13, "Camara domo 4", "CD-4", "", "Lente de 3.6 mm"),
            articulo(14, "Radio boafeng", "RB-7", "", ""),
            articulo(15, "Camara bala 4 canales MP", "CB-15", "", ""),
            articulo(16, "Kit exterior", "KT-4-MP", "DS-2-MP", ""),
        };
        BusquedaArticulosService buscador;
        const QList<ArticuloListaItem> uno = buscador.filtrarCatalogoPorTexto(chico, consulta, descripcion);
        const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(chico);
        QCOMPARE(ids(buscador.filtrarCatalogoPorTexto(chico, indice, consulta, descripcion)), ids(uno));
        QCOMPARE(ids(uno), esperados);
        QCOMPARE(buscador.hayCoincidencia(indice, consulta, descripcion), !esperados.isEmpty());
    }

    // Una consulta de una sola palabra: los artículos con un tramo que la contiene en el nombre,
    // la clave, la clave del proveedor o (si cuenta) la descripción coinciden ya por las listas
    // al revés; los demás de esas listas (con un error de dedo o solo con una variante de la
    // palabra, como «domo» para «camara») se deciden uno por uno. Mezclados en el catálogo, salen
    // en su orden y los mismos que artículo por artículo, también en el límite de
    // hayCoincidencia y con la primera página pedida.
    void unaPalabraPorSusListasComoArticuloPorArticulo_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<bool>("descripcion");
        QTest::addColumn<QList<qint64>>("esperados");
        QTest::newRow("camara") << QStringLiteral("camara") << false << QList<qint64>{1, 2, 3, 5, 6, 8, 9, 10};
        QTest::newRow("camara +desc") << QStringLiteral("camara") << true
                                      << QList<qint64>{1, 2, 3, 4, 5, 6, 8, 9, 10};
        QTest::newRow("domo") << QStringLiteral("domo") << false << QList<qint64>{1, 3, 5, 6, 9};
        QTest::newRow("camaras") << QStringLiteral("camaras") << false << QList<qint64>{1, 3, 5, 6, 9};
        QTest::newRow("kamara") << QStringLiteral("kamara") << false << QList<qint64>{1, 3, 5, 6, 9};
        QTest::newRow("soporte") << QStringLiteral("soporte") << false << QList<qint64>{3, 7};
    }
    void unaPalabraPorSusListasComoArticuloPorArticulo() {
        QFETCH(QString, consulta);
        QFETCH(bool, descripcion);
        QFETCH(QList<qint64>, esperados);
        const QList<ArticuloListaItem> chico{
            articulo(1, "Camara domo", "CD-1", "", ""),
            articulo(2, "Camra exterior", "CE-2", "", ""),
            articulo(3, "Soporte", "SP-3", "XCAMARAX", ""),
            articulo(4, "Lente", "LN-4", "", "Para camara de 3.6 mm"),
            articulo(5, "Kit vigilancia", "CAMARA-9", "", ""),
            articulo(6, "Camaras ip", "CI-6", "", ""),
            articulo(7, "Soporte pared", "SP-7", "", ""),
            articulo(8, "Cmara tubo", "CT-8", "", ""),
            articulo(9, "Domo", "DM-9", "", ""),
            articulo(10, "Fuente", "FT-10", "MINICAMARA", ""),
        };
        compararConArticuloPorArticulo(chico, consulta, descripcion, esperados, 3);
    }

    // Una consulta de código: el artículo que la tiene de clave y a la vez en el nombre sale una
    // vez, entre los que solo la tienen en uno de los dos, en su orden.
    void codigoPorClaveYNombreComoArticuloPorArticulo_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QList<qint64>>("esperados");
        QTest::newRow("AB-12") << QStringLiteral("AB-12") << QList<qint64>{1, 3, 4, 5};
        QTest::newRow("ab12") << QStringLiteral("ab12") << QList<qint64>{1, 3, 4, 5};
        QTest::newRow("7501234") << QStringLiteral("7501234") << QList<qint64>{2, 6};
    }
    void codigoPorClaveYNombreComoArticuloPorArticulo() {
        QFETCH(QString, consulta);
        QFETCH(QList<qint64>, esperados);
        QList<ArticuloListaItem> chico{
            articulo(1, "Sensor AB-12 exterior", "AB-12", "", ""),
            articulo(2, "Cable", "XY-2", "", ""),
            articulo(3, "Kit AB-12", "KT-3", "", ""),
            articulo(4, "Caja", "CJ-4", "AB-12", ""),
            articulo(5, "Soporte AB12X", "SP-5", "", ""),
            articulo(6, "Taquete", "TQ-6", "", ""),
        };
        chico[1].codigoBarras = QStringLiteral("7501234");
        chico[5].codigoBarras = QStringLiteral("7501234");
        compararConArticuloPorArticulo(chico, consulta, false, esperados, 2);
    }

    // Una consulta de varias palabras: el artículo que tiene cada una, tal cual, entre las
    // palabras de su nombre y sus claves ya coincide por las listas al revés (también repartidas
    // entre nombre y claves, o con un número del nombre que al juntarlo con la clave se une a un
    // sufijo de megapíxeles); con una palabra solo parecida, repetida en la consulta, que es un
    // sufijo o que solo está en la descripción, se decide uno por uno. Lo mismo que artículo por
    // artículo, también en el límite de hayCoincidencia y con la primera página pedida.
    void variasPalabrasPorSusListasComoArticuloPorArticulo_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<bool>("descripcion");
        QTest::addColumn<QList<qint64>>("esperados");
        QTest::newRow("todas en el nombre o repartidas")
            << QStringLiteral("nvr 8 canales") << false << QList<qint64>{1, 2, 3};
        QTest::newRow("en otro orden") << QStringLiteral("canales nvr") << false << QList<qint64>{1, 2, 3, 17};
        QTest::newRow("falta una") << QStringLiteral("nvr 16 canales") << false << QList<qint64>{};
        QTest::newRow("numero unido a un sufijo") << QStringLiteral("camara 8") << false << QList<qint64>{4, 13};
        QTest::newRow("sufijo en la consulta") << QStringLiteral("mp camara") << false << QList<qint64>{4, 13};
        QTest::newRow("en otro orden que el nombre")
            << QStringLiteral("caja registro") << false << QList<qint64>{5, 6};
        QTest::newRow("repetida") << QStringLiteral("caja caja") << false << QList<qint64>{5, 6, 7};
        QTest::newRow("una dentro de otra") << QStringLiteral("rj rj45") << false << QList<qint64>{8, 9};
        QTest::newRow("una en la descripcion") << QStringLiteral("domo camara") << true << QList<qint64>{4};
        QTest::newRow("sin la descripcion") << QStringLiteral("domo camara") << false << QList<qint64>{4};
        QTest::newRow("una palabra o sus variantes")
            << QStringLiteral("audifonos") << false << QList<qint64>{11, 14, 15, 16, 18};
        QTest::newRow("variantes de varias palabras")
            << QStringLiteral("nvr 4 canales") << false << QList<qint64>{17};
        QTest::newRow("variante de otra palabra")
            << QStringLiteral("audifonos diadema") << false << QList<qint64>{11, 18};
        QTest::newRow("una variante en otra consulta")
            << QStringLiteral("audifonos gamer") << false << QList<qint64>{14};
    }
    void variasPalabrasPorSusListasComoArticuloPorArticulo() {
        QFETCH(QString, consulta);
        QFETCH(bool, descripcion);
        QFETCH(QList<qint64>, esperados);
        const QList<ArticuloListaItem> chico{
            articulo(1, "NVR 8 canales", "NV-1", "", ""),
            articulo(2, "Grabador NVR", "8-CANALES", "", ""),
            articulo(3, "Grabador 8 canal", "NVR-3", "", ""),
            articulo(4, "Camara domo 8", "MP-4", "", ""),
            articulo(5, "Caja registro", "CR-5", "", ""),
            articulo(6, "Registro de caja", "RC-6", "", ""),
            articulo(7, "Caja caja", "CC-7", "", ""),
            articulo(8, "Conector RJ45", "RJ-8", "", ""),
            articulo(9, "Cable RJ45", "CB-9", "", ""),
            articulo(10, "Lente", "LN-10", "", "Para camara domo"),
            articulo(11, "Audifonos inalambricos", "AU-11", "", ""),
            articulo(12, "Bocina", "BO-12", "CANALES-8", ""),
            articulo(13, "Camara mp", "8-13", "", ""),
            articulo(14, "Diadema gamer", "DG-14", "", ""),
            articulo(15, "Bocina", "BO-15", "HEADSET-2", ""),
            articulo(16, "Audifon", "AF-16", "", ""),
            articulo(17, "DVR 4 canales", "DV-17", "", ""),
            articulo(18, "Diadema audifonos", "DA-18", "", ""),
        };
        compararConArticuloPorArticulo(chico, consulta, descripcion, esperados, 2);
    }

    // Puntuar fuera de la ventana con un corte: sin ponerlo, los mismos puntajes que sin corte
    // (también repartidos entre hilos y con cada forma de puntuar: una palabra, palabras
    // directas, una que no lo es); ya puesto, nada, sin puntuar.
    void puntajesConCorte_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<bool>("cortada");
        for (const char* c : {"camara", "cable utp", "audifonos"}) {
            QTest::newRow(c) << QString::fromUtf8(c) << false;
            QTest::newRow((QByteArray(c) + " cortada").constData()) << QString::fromUtf8(c) << true;
        }
    }
    void puntajesConCorte() {
        QFETCH(QString, consulta);
        QFETCH(bool, cortada);
        BusquedaArticulosService buscador;
        static const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(catalogo());
        const QList<qsizetype> posiciones = buscador.indicesCoincidentes(indice, consulta);
        QVERIFY(posiciones.size() > 300);
        const std::atomic_bool corte(cortada);
        const QList<int> puntajes = buscador.puntajesDeConsulta(indice, posiciones, consulta, corte);
        if (cortada)
            QVERIFY(puntajes.isEmpty());
        else
            QCOMPARE(puntajes, buscador.puntajesDeConsulta(indice, posiciones, consulta));
    }

    // Cada palabra de la consulta se decide solo en las palabras del vocabulario que pueden
    // pasar: las que la contienen y las cercanas (una letra cambiada, de más o de menos en
    // cualquier lugar, un principio o una continuación, una variante corta con una más). En un
    // catálogo donde cada artículo tiene solo una de esas, lo mismo que artículo por artículo,
    // también con muchas consultas seguidas sobre el mismo índice (lo decidido en una no se
    // lee en otra).
    void vocabularioCercanoComoArticuloPorArticulo() {
        const QStringList nombres{
            "Camara domo",  "Kamara bala",    "Camaras IP",   "Camar kit",     "Camaraa exterior",
            "Acamara tubo", "Amara soporte",  "Camarq fuente", "Cmara cable",  "Camaxra disco",
            "Radio portatil", "Cam lente",    "Micro sd",     "Memoria micr", "Microsd 64",
            "Bala hikvision", "Grabadora nvr", "Grabadoras dvr", "Grabdora 8", "Xgrabadora"};
        const QList<ArticuloListaItem> chico = catalogoConNombres(nombres, QStringLiteral("SK-"));
        const QStringList consultas{"camara", "camarq", "xamara", "camaras", "cmara", "grabadora", "grabadoras",
                                    "grabdora", "micro", "micr", "cam", "hikvision", "camara domo",
                                    "grabadora nvr", "sk 12"};
        BusquedaArticulosService buscador;
        QList<QList<qint64>> esperados;
        for (const QString& q : consultas)
            esperados << ids(buscador.filtrarCatalogoPorTexto(chico, q));
        QVERIFY(esperados.at(0).size() >= 5); // «camara» halla sus cercanas, no solo la suya
        const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(chico);
        // Más vueltas que las que caben junto a un valor en una tabla recordada.
        for (int vuelta = 0; vuelta < 300; ++vuelta) {
            const qsizetype k = vuelta % consultas.size();
            const QString& q = consultas.at(k);
            const auto [posiciones, puntajes] = buscador.coincidentesConPuntajes(indice, q);
            QList<qint64> hallados;
            for (qsizetype i : posiciones)
                hallados << chico.at(i).idArticulo;
            QCOMPARE(hallados, esperados.at(k));
            if (vuelta < consultas.size()) {
                const QString n = BusquedaArticulosService::normalizarTexto(q);
                const QStringList tokens = BusquedaArticulosService::tokenizarTexto(n);
                const QList<QStringList> grupos = buscador.expandirTokens(tokens);
                QList<int> uno;
                for (qsizetype i : posiciones)
                    uno << buscador.puntajeRelevancia(chico.at(i), n, tokens, grupos);
                QCOMPARE(puntajes, uno);
            }
        }
    }

    // Una palabra del nombre frente a una de la consulta vale según se parezcan: igual, un
    // principio, contenida con una a cinco letras de más o nada. En un catálogo con una de cada
    // una, los puntajes sobre el índice (de una palabra, de varias y con una de megapíxeles, que
    // se puntúa con los textos del artículo) son los de artículo por artículo, también con
    // muchas consultas seguidas sobre el mismo índice: lo recordado de cada palabra en una no
    // se lee en otra.
    void valorDeCadaPalabraComoArticuloPorArticulo() {
        const QStringList nombres{"Videoportero",        "Videoporteros kit",   "Xvideoportero",
                                  "Xvideoporterox",      "Xvideoporteroxx",     "Xxvideoporteroxx",
                                  "Xxvideoporteroxxx",   "Portero 4mp",         "Kit zzzz"};
        const QList<ArticuloListaItem> chico = catalogoConNombres(nombres, QStringLiteral("VP-"));
        const QStringList consultas{"videoportero", "videoportero kit", "videoportero 4mp"};
        BusquedaArticulosService buscador;
        QList<qsizetype> todos(chico.size());
        std::iota(todos.begin(), todos.end(), qsizetype(0));
        QList<QList<int>> esperados;
        for (const QString& q : consultas) {
            const QString n = BusquedaArticulosService::normalizarTexto(q);
            const QStringList tokens = BusquedaArticulosService::tokenizarTexto(n);
            const QList<QStringList> grupos = buscador.expandirTokens(tokens);
            QList<int> uno;
            for (const ArticuloListaItem& a : chico)
                uno << buscador.puntajeRelevancia(a, n, tokens, grupos);
            esperados << uno;
        }
        // Con la palabra sola, los siete primeros nombres valen cada uno distinto.
        const QList<int> deUna = esperados.at(0).first(7);
        QCOMPARE(QSet<int>(deUna.begin(), deUna.end()).size(), 7);
        const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(chico);
        // Más vueltas que las que caben junto a un valor en una tabla recordada.
        for (int vuelta = 0; vuelta < 60; ++vuelta) {
            const qsizetype k = vuelta % consultas.size();
            QCOMPARE(buscador.puntajesDeConsulta(indice, todos, consultas.at(k)), esperados.at(k));
        }
    }

    // La comparación flexible pide una palabra distinta del artículo para cada palabra de la
    // consulta: con errores de dedo que solo caben en la misma palabra (o en menos palabras de
    // las que hay en la consulta) no pasa, y con una palabra para cada una sí. Sobre el índice,
    // que la decide con lo recordado de cada palabra de todos los grupos a la vez, lo mismo que
    // artículo por artículo, que prueba las asignaciones una por una.
    void flexibleUnaPalabraPorGrupo_data() {
        QTest::addColumn<QString>("consulta");
        for (const char* c : {"kamara camra", "camra kamara domo", "kamara camra camara", "domo dommo",
                              "dommo domoo camra", "kamara domo bala", "camra cmara kamara bala",
                              "bala bala kamara", "kamara camra domo bala tubo", "camra x"})
            QTest::newRow(c) << QString::fromUtf8(c);
    }
    void flexibleUnaPalabraPorGrupo() {
        QFETCH(QString, consulta);
        const QStringList nombres{"Camara domo",        "Camara camara domo", "Kamara camara",
                                  "Domo domo bala",      "Camara bala domo",  "Camara",
                                  "Camara bala bala",    "Domo tubo camara",  "Camaras kamara bala domo tubo",
                                  "Camra cmara kamara bala"};
        const QList<ArticuloListaItem> chico = catalogoConNombres(nombres, QStringLiteral("F-"));
        BusquedaArticulosService buscador;
        QList<qsizetype> esperados;
        for (qsizetype i = 0; i < chico.size(); ++i)
            if (!buscador.filtrarCatalogoPorTexto(QList<ArticuloListaItem>{chico.at(i)}, consulta).isEmpty())
                esperados << i;
        const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(chico);
        QCOMPARE(buscador.indicesCoincidentes(indice, consulta), esperados);
        QCOMPARE(buscador.coincidentesConPuntajes(indice, consulta).first, esperados);
    }

    // Palabras de una sola letra o dígito en la consulta: el índice las decide en los tramos por
    // sus letras y, en la comparación flexible, por el largo y la primera letra de cada palabra
    // (una de una letra queda a una edición, una de dos con la segunda igual también, una más
    // larga solo si empieza con ella). Lo mismo que artículo por artículo.
    void unaLetraComoArticuloPorArticulo_data() {
        QTest::addColumn<QString>("consulta");
        for (const char* c : {"nvr 8", "8 nvr", "canales 8", "nvr 8 canales", "x nvr", "nvr 8 8", "8", "b"})
            QTest::newRow(c) << QString::fromUtf8(c);
    }
    void unaLetraComoArticuloPorArticulo() {
        QFETCH(QString, consulta);
        const QStringList nombres{"Nvr x",   "Nvr x8",          "Nvr 8x",        "Nvr xy", "Nvr 8ch",
                                  "Nvr a8b", "Dvr 8",           "Nvr8 canales",  "Nvr 88 canales",
                                  "Canales nvr 9", "Nvr canales", "Camara b12"};
        const QList<ArticuloListaItem> chico = catalogoConNombres(nombres, QStringLiteral("UNO"));
        BusquedaArticulosService buscador;
        QList<qsizetype> esperados;
        for (qsizetype i = 0; i < chico.size(); ++i)
            if (!buscador.filtrarCatalogoPorTexto(QList<ArticuloListaItem>{chico.at(i)}, consulta).isEmpty())
                esperados << i;
        const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(chico);
        QCOMPARE(buscador.indicesCoincidentes(indice, consulta), esperados);
        QCOMPARE(buscador.coincidentesConPuntajes(indice, consulta).first, esperados);
    }

    // Las sugerencias con el índice del catálogo dan lo mismo que sin él (cada paso artículo
    // por artículo), también para lo que parece un código o lleva megapíxeles; las huellas
    // salieron del cálculo sin índice.
    void mismasSugerencias_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QByteArray>("esperada");
        const auto& c = catalogo();
        auto conBarras =
            std::find_if(c.begin() + 76, c.end(), [](const auto& a) { return !a.codigoBarras.isEmpty(); });
        auto conModelo =
            std::find_if(c.begin() + 40, c.end(), [](const auto& a) { return a.skuProveedor.contains(u'-'); });
        const QList<std::pair<QString, QByteArray>> casos{
            {QStringLiteral("2mp"), "ac0176386712262d"},
            {QStringLiteral("720"), "6991625e055d09c8"},
            {QStringLiteral("cat6"), "5d61677ae4470afb"},
            {QStringLiteral("h.265"), "6233f93f392413f8"},
            {QStringLiteral("ca"), "d3fc89bb00e634ae"},
            {QStringLiteral("camara do"), "acb079c95ce492ad"},
            {c.at(122).sku, "10e26d4c69d80f12"},
            {c.at(122).sku.toLower().remove(u'-'), "10e26d4c69d80f12"},
            {conModelo->skuProveedor, "0ac58b39eda3df65"},
            {QString(conModelo->skuProveedor).remove(u'-'), "0ac58b39eda3df65"},
            {conBarras->codigoBarras, "f479afdc9e57c4ac"},
        };
        for (const auto& [consulta, esperada] : casos)
            QTest::newRow(qPrintable(consulta)) << consulta << esperada;
    }
    void mismasSugerencias() {
        QFETCH(QString, consulta);
        QFETCH(QByteArray, esperada);
        BusquedaArticulosService buscador;
        const QStringList recientes{QStringLiteral("camara domo"), QStringLiteral("cable utp cat6")};
        static const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(catalogo());
        const QByteArray sinIndice =
            huellaSugerencias(buscador.calcularSugerenciasBusqueda(recientes, catalogo(), false, consulta));
        QCOMPARE(huellaSugerencias(buscador.calcularSugerenciasBusqueda(recientes, catalogo(), false, consulta,
                                                                         &indice)),
                 sinIndice);
        QCOMPARE(sinIndice, esperada);
    }

    // Textos que no son solo letras latinas: los de otras escrituras conservan sus signos, los
    // vacíos, con blancos o repetidos entre campos, claves iguales al nombre, y una palabra más
    // larga que los trozos en que el índice guarda las letras de su vocabulario (con otras
    // detrás de ella). El índice los guarda de otra forma que el recorrido, y tiene que hallar
    // y puntuar igual.
    void textosPocoComunesMismosResultados_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<bool>("descripcion");
        const std::pair<const char*, bool> casos[] = {
            {"किताब", false}, {"कि", false},    {"ταινία", false}, {"Ταινια", false},  {"ñandú", false},
            {"nandu", false}, {"ab-12", false}, {"ab12", false},   {"ab", false},      {"  ", false},
            {"x", false},     {"rojo", true},   {"b", true},       {"caja 4x4", true}, {"ﬁbra", false},
            {"fibra", false}, {"12 m", false},  {"ab 12", true},   {"domo", true},     {"café", true},
            {"largo", false}, {"zzzz", false},  {"cable largo", false},
        };
        for (const auto& [consulta, descripcion] : casos)
            QTest::newRow(qPrintable(QString::fromUtf8(consulta) + (descripcion ? " +desc" : "")))
                << QString::fromUtf8(consulta) << descripcion;
    }
    void textosPocoComunesMismosResultados() {
        QFETCH(QString, consulta);
        QFETCH(bool, descripcion);
        static const QList<ArticuloListaItem> c = [] {
            const char* filas[][5] = {
                // nombre, clave, clave del proveedor, código de barras, descripción
                {"किताब रंगीन", "KT-1", "", "", ""},
                {"Cinta ταινία", "", "ΤΑ-9", "", "<p>Rojo <b>fuerte</b></p>"},
                {"  Ñandú  de peluche ", "  ", "ÑA-12", "7501", ""},
                {"AB-12", "AB-12", "ab12", "", "ab 12 domo"},
                {"", "", "", "", "solo descripción"},
                {"ﬁbra óptica 12 m", "FIB", "FIB", "7501", "Café con fibra"},
                {"Caja 4x4", "caja 4x4", "", "", "caja 4x4 caja 4x4"},
                {"Domo", "", "", "", ""},
            };
            QList<ArticuloListaItem> r;
            qint64 id = 0;
            for (const auto& f : filas) {
                ArticuloListaItem a;
                a.idArticulo = ++id;
                a.nombre = QString::fromUtf8(f[0]);
                a.sku = QString::fromUtf8(f[1]);
                a.skuProveedor = QString::fromUtf8(f[2]);
                a.codigoBarras = QString::fromUtf8(f[3]);
                if (*f[4]) a.descripcion = QString::fromUtf8(f[4]);
                a.stock = double(id % 3);
                r.append(a);
            }
            ArticuloListaItem largo;
            largo.idArticulo = ++id;
            largo.nombre = QStringLiteral("Cable ") + QString(40000, u'z') + QStringLiteral(" largo rojo");
            r.append(largo);
            return r;
        }();
        BusquedaArticulosService buscador;
        const QString q = BusquedaArticulosService::normalizarTexto(consulta);
        const QStringList tokens = BusquedaArticulosService::tokenizarTexto(q);
        const QList<QStringList> grupos = buscador.expandirTokens(tokens);
        const QList<ArticuloListaItem> hallados = buscador.filtrarCatalogoPorTexto(c, consulta, descripcion);
        QList<int> puntajes;
        for (const auto& a : hallados)
            puntajes << buscador.puntajeRelevancia(a, q, tokens, grupos);
        const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(c);
        const QList<ArticuloListaItem> rapidos =
            buscador.filtrarCatalogoPorTexto(c, indice, consulta, descripcion);
        QCOMPARE(huella(rapidos, buscador.puntajesRelevancia(rapidos, q, tokens, grupos)),
                 huella(hallados, puntajes));
        const QList<qsizetype> posiciones = buscador.indicesCoincidentes(indice, consulta, descripcion);
        QCOMPARE(huella(rapidos, buscador.puntajesRelevancia(indice, posiciones, q, tokens, grupos)),
                 huella(hallados, puntajes));
        const auto sugerencias = [&](const IndiceBusquedaArticulos* i) {
            return huellaSugerencias(buscador.calcularSugerenciasBusqueda({}, c, descripcion, consulta, i));
        };
        QCOMPARE(sugerencias(&indice), sugerencias(nullptr));
    }

    // Un artículo con más letras de las que el índice ubica en 16 bits (una descripción y un
    // nombre enormes) entre otros comunes: el índice guarda sus lugares de otra forma y tiene que
    // hallar y puntuar igual que el recorrido, a él y a los de antes y después.
    void textosEnormesMismosResultados_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<bool>("descripcion");
        for (const char* consulta : {"remate", "domo", "cable", "zzzz", "cb-1", "final rojo", "nvr"})
            for (const bool descripcion : {false, true})
                QTest::newRow(qPrintable(QString::fromUtf8(consulta) + (descripcion ? " +desc" : "")))
                    << QString::fromUtf8(consulta) << descripcion;
    }
    void textosEnormesMismosResultados() {
        QFETCH(QString, consulta);
        QFETCH(bool, descripcion);
        static const QList<ArticuloListaItem> c = [] {
            QList<ArticuloListaItem> r(4);
            r[0].nombre = QStringLiteral("Domo");
            r[1].nombre = QStringLiteral("Cable ") + QString(70000, u'z') + QStringLiteral(" final");
            r[1].sku = QStringLiteral("CB-1");
            r[1].descripcion = QStringLiteral("<p>") + QString(70000, u'y') + QStringLiteral(" remate rojo</p>");
            r[2].nombre = QStringLiteral("Cable");
            r[2].descripcion = QStringLiteral("Remate ") + QString(66000, u'x') + QStringLiteral(" final rojo");
            r[3].nombre = QStringLiteral("NVR domo");
            r[3].sku = QStringLiteral("CB-1");
            for (qsizetype i = 0; i < r.size(); ++i)
                r[i].idArticulo = i + 1;
            return r;
        }();
        BusquedaArticulosService buscador;
        const QString q = BusquedaArticulosService::normalizarTexto(consulta);
        const QStringList tokens = BusquedaArticulosService::tokenizarTexto(q);
        const QList<QStringList> grupos = buscador.expandirTokens(tokens);
        const QList<ArticuloListaItem> hallados = buscador.filtrarCatalogoPorTexto(c, consulta, descripcion);
        QList<int> puntajes;
        for (const auto& a : hallados)
            puntajes << buscador.puntajeRelevancia(a, q, tokens, grupos);
        const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(c);
        const QList<qsizetype> posiciones = buscador.indicesCoincidentes(indice, consulta, descripcion);
        QList<ArticuloListaItem> rapidos;
        for (qsizetype p : posiciones)
            rapidos.append(c.at(p));
        QCOMPARE(huella(rapidos, buscador.puntajesRelevancia(indice, posiciones, q, tokens, grupos)),
                 huella(hallados, puntajes));
    }

    // Lo que el índice arma después (la descripción, la primera vez que se busca en ella) es
    // del catálogo como estaba al prepararlo, aunque quien lo preparó cambie o suelte su lista.
    void indiceNoVeCambiosPosterioresDeLaLista() {
        auto lista = std::make_unique<QList<ArticuloListaItem>>(2);
        (*lista)[0].idArticulo = 1;
        (*lista)[0].nombre = QStringLiteral("Cable");
        (*lista)[0].descripcion = QStringLiteral("<p>Blindado</p>");
        (*lista)[1].idArticulo = 2;
        (*lista)[1].nombre = QStringLiteral("Domo");
        (*lista)[1].stock = 4;
        const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(*lista);
        (*lista)[0].descripcion = QStringLiteral("Trenzado");
        (*lista)[1].stock = 0;
        lista.reset();
        BusquedaArticulosService buscador;
        QCOMPARE(buscador.indicesCoincidentes(indice, QStringLiteral("blindado"), true), QList<qsizetype>{0});
        QVERIFY(buscador.indicesCoincidentes(indice, QStringLiteral("trenzado"), true).isEmpty());
        const QStringList tokens{QStringLiteral("domo")};
        const QList<int> conExistencias = buscador.puntajesRelevancia(
            indice, {1}, QStringLiteral("domo"), tokens, buscador.expandirTokens(tokens));
        ArticuloListaItem agotado;
        agotado.nombre = QStringLiteral("Domo");
        const QList<int> sinExistencias =
            buscador.puntajesRelevancia(QList<ArticuloListaItem>{agotado}, QStringLiteral("domo"), tokens,
                                        buscador.expandirTokens(tokens));
        QCOMPARE(conExistencias.at(0) - sinExistencias.at(0), 80);
    }

    // Con un catálogo más largo que el tramo que se prueba artículo por artículo y consultas
    // que en ese tramo casi no coinciden, los candidatos de las sugerencias salen de las listas
    // de palabras: dan lo mismo que recorrer el catálogo entero, de donde salieron las huellas.
    // Al final van unos artículos que nada más tiene, con sus palabras en nombre o claves.
    void sugerenciasDeArticulosLejanos_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QByteArray>("esperada");
        const QList<std::pair<QString, QByteArray>> casos{
            {QStringLiteral("zzqx"), "3faa9f83d7205979"},
            {QStringLiteral("antena omni"), "2e343430161405d8"},
            {QStringLiteral("antenna"), "ed85fd34786e4a1a"},
            {QStringLiteral("ubiquiti lite"), "3841a961fd329e61"},
            {QStringLiteral("sectorial ubq"), "37ce398f5d53bf74"},
            {QStringLiteral("radio baofeng uhf"), "9801f61ebf2730e9"},
            {QStringLiteral("baofemg uhf"), "785e655ab3ddaf06"},
            {QStringLiteral("kenwood litio"), "d08a2f1353fb24a7"},
            {QStringLiteral("antena zzqx"), "2e6fb30e0f3bd396"},
            {QStringLiteral("camara zzqx"), "eaef0a99116ce067"},
        };
        for (const auto& [consulta, esperada] : casos)
            QTest::newRow(qPrintable(consulta)) << consulta << esperada;
    }
    void sugerenciasDeArticulosLejanos() {
        QFETCH(QString, consulta);
        QFETCH(QByteArray, esperada);
        static const QList<ArticuloListaItem> largo = [] {
            QList<ArticuloListaItem> c = catalogo();
            for (ArticuloListaItem a : generarCatalogo(4000, 12)) {
                a.idArticulo += 100000;
                c.append(a);
            }
            const QList<std::array<QString, 3>> lejanos{
                {QStringLiteral("Antena omnidireccional 5 GHz Ubiquiti"), QStringLiteral("ANT-UBQ-OMNI"), {}},
                {QStringLiteral("Antena sectorial 120 grados"), QStringLiteral("ANT-SEC-120"),
                 QStringLiteral("UBQ-AM5G")},
                {QStringLiteral("Radio enlace LiteBeam"), {}, QStringLiteral("UBIQUITI-LBE")},
            };
            for (const auto& [nombre, sku, skuProveedor] : lejanos) {
                ArticuloListaItem a;
                a.idArticulo = 900000 + c.size();
                a.nombre = nombre;
                a.sku = sku;
                a.skuProveedor = skuProveedor;
                a.stock = 3;
                c.append(a);
            }
            return c;
        }();
        static const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(largo);
        BusquedaArticulosService buscador;
        const QStringList recientes{QStringLiteral("antena sectorial"), QStringLiteral("radio kenwood")};
        const QByteArray h = huellaSugerencias(
            buscador.calcularSugerenciasBusqueda(recientes, largo, false, consulta, &indice));
        QCOMPARE(h, esperada);
    }

    // Un artículo con el código compactado antes de otro con el código tal cual: el producto
    // sugerido es el primero del catálogo, con índice o sin él.
    void codigoDelPrimeroDelCatalogo() {
        QList<ArticuloListaItem> c(3);
        c[0].idArticulo = 1;
        c[0].nombre = QStringLiteral("Cable");
        c[0].sku = QStringLiteral("X-1");
        c[1].idArticulo = 2;
        c[1].nombre = QStringLiteral("Domo");
        c[1].skuProveedor = QStringLiteral("AB-12");
        c[2].idArticulo = 3;
        c[2].nombre = QStringLiteral("Bala");
        c[2].sku = QStringLiteral("AB12");
        BusquedaArticulosService buscador;
        const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(c);
        for (const IndiceBusquedaArticulos* i : {static_cast<const IndiceBusquedaArticulos*>(nullptr), &indice}) {
            const auto r = buscador.calcularSugerenciasBusqueda({}, c, false, QStringLiteral("ab12"), i);
            QVERIFY(r.productoSugerido.has_value());
            QCOMPARE(r.productoSugerido->idArticulo, qint64(2));
        }
    }
};

NUVRA_PRUEBA(PruebaMotorRapido)

#include "prueba_motor_rapido.moc"
