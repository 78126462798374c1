#include "apoyo/catalogo_generado.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "services/api_articulo_service.h"

#include <QHash>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();

ArticuloListaItem art(qint64 id, const QString& nombre, double stock = 1, double precio = 10) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = nombre;
    a.stock = stock;
    a.precioVenta = precio;
    a.claveProdServ = QStringLiteral("43211500");
    return a;
}

QList<qint64> ids(const QList<ArticuloListaItem>& lista) {
    QList<qint64> s;
    for (const auto& a : lista)
        s << a.idArticulo;
    return s;
}

EtiquetaArticulo etiqueta(qint64 id) {
    EtiquetaArticulo e;
    e.idEtiqueta = id;
    return e;
}

GrupoEtiqueta grupo(std::initializer_list<qint64> idsEtiquetas) {
    GrupoEtiqueta g;
    for (qint64 id : idsEtiquetas) {
        Etiqueta e;
        e.idEtiqueta = id;
        g.etiquetas << e;
    }
    return g;
}

} // namespace

// Lo que el equipo filtra y ordena cuando la lista es un resultado local. Se llega a ese
// modo como en la vida real: el servidor no encuentra el texto y se busca en el catálogo.
class PruebaFiltroOrdenLocal : public QObject, protected MontajeCliente {
    Q_OBJECT

    // Deja en el controlador un resultado local con estos artículos (todos contienen
    // "zeta" para que la búsqueda en el equipo los encuentre).
    void cargarLocal(const QList<ArticuloListaItem>& articulos) {
        Json lista = Json::array();
        for (const auto& a : articulos) {
            Json j{{"idArticulo", a.idArticulo},
                   {"nombre", a.nombre.toStdString()},
                   {"precioVenta", a.precioVenta},
                   {"precioCompra", a.precioCompra},
                   {"esServicio", a.esServicio},
                   {"claveProdServ", a.claveProdServ.toStdString()},
                   {"claveUnidad", a.claveUnidad.toStdString()},
                   {"stockMinimo", a.stockMinimo},
                   {"nombreDepartamento", a.nombreDepartamento.value_or(QString()).toStdString()}};
            j["stock"] = a.stock;
            if (a.fechaCreacion) j["fechaCreacion"] = a.fechaCreacion->toString(Qt::ISODate).toStdString();
            Json etiquetas = Json::array();
            for (const auto& e : a.etiquetas)
                etiquetas.push_back(Json{{"idEtiqueta", e.idEtiqueta}});
            j["etiquetas"] = etiquetas;
            lista.push_back(j);
        }
        backend_->responderCon("GET", "/articulos", [lista](const PeticionRecibida& p) {
            if (p.tieneParametro("pagina"))
                return RespuestaFalsa::json(
                    200, Json{{"items", Json::array()}, {"total", 0}, {"totalPaginas", 0}});
            return RespuestaFalsa::json(200, lista);
        });
        c_->busqueda = QStringLiteral("zeta");
        esperar(c_->cargarPaginaCatalogo());
        QVERIFY(c_->listaLocalActiva());
        QCOMPARE(c_->articulos.value().size(), articulos.size());
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<BusquedaArticulosService>();
        c_ = std::make_unique<ListarArticulosController>();
    }
    void cleanup() {
        c_.reset();
        desmontarBackend();
    }

    void ordenTotalDeNumeros_data() {
        QTest::addColumn<QString>("orden");
        QTest::addColumn<QList<double>>("valores");
        QTest::addColumn<QList<qint64>>("esperado");
        // ids 1..n en el orden de los valores
        QTest::newRow("stock ↑ con NaN al final")
            << "stock_asc" << QList<double>{3, nan_, -1, 0, nan_, 2} << QList<qint64>{3, 4, 6, 1, 2, 5};
        QTest::newRow("stock ↓ deja NaN al principio")
            << "stock_desc" << QList<double>{3, nan_, -1} << QList<qint64>{2, 1, 3};
        QTest::newRow("precio ↑: −0 antes de 0")
            << "precio_asc" << QList<double>{0.0, -0.0, nan_, 5} << QList<qint64>{2, 1, 4, 3};
        QTest::newRow("precio ↓ empate: id mayor")
            << "precio_desc" << QList<double>{7, 7, 9} << QList<qint64>{3, 2, 1};
        QTest::newRow("precio ↑ empate: id mayor")
            << "precio_asc" << QList<double>{4, 4, 1} << QList<qint64>{3, 2, 1};
    }
    void ordenTotalDeNumeros() {
        QFETCH(QString, orden);
        QFETCH(QList<double>, valores);
        QFETCH(QList<qint64>, esperado);
        QList<ArticuloListaItem> lista;
        for (qsizetype i = 0; i < valores.size(); ++i) {
            ArticuloListaItem a = art(i + 1, QStringLiteral("a%1").arg(i + 1));
            (orden.startsWith("stock") ? a.stock : a.precioVenta) = valores[i];
            lista << a;
        }
        // Desde cada rotación de la entrada: un comparador que no es orden total no daría siempre lo mismo.
        for (qsizetype vuelta = 0; vuelta < lista.size(); ++vuelta) {
            std::rotate(lista.begin(), lista.begin() + 1, lista.end());
            QList<ArticuloListaItem> copia = lista;
            std::sort(copia.begin(), copia.end(), [&](const auto& x, const auto& y) {
                return ListarArticulosController::compararPorOrden(x, y, orden) < 0;
            });
            QCOMPARE(ids(copia), esperado);
        }
    }

    void desempatesYFechas() {
        auto fecha = [](int dia) { return QDateTime(QDate(2026, 12, dia), QTime(9, 0), Qt::UTC); };
        ArticuloListaItem viejo = art(9, "x"), nuevo = art(2, "x"), sin1 = art(5, "x"), sin2 = art(7, "x");
        viejo.fechaCreacion = fecha(1);
        nuevo.fechaCreacion = fecha(10);
        QList<ArticuloListaItem> l{sin1, viejo, sin2, nuevo};
        std::sort(l.begin(), l.end(), [](const auto& x, const auto& y) {
            return ListarArticulosController::compararPorOrden(x, y, QStringLiteral("recien_agregados")) < 0;
        });
        QCOMPARE(ids(l), (QList<qint64>{2, 9, 7, 5}));

        // Nombres por unidad de código: las acentuadas después de la z; stock igual, por nombre.
        QList<ArticuloListaItem> n{art(1, "Ábaco", 4), art(2, "zapato", 4), art(3, "Bota", 4)};
        for (const QString orden : {"nombre_asc", "stock_asc", "stock_desc"}) {
            auto copia = n;
            std::sort(copia.begin(), copia.end(), [&](const auto& x, const auto& y) {
                return ListarArticulosController::compararPorOrden(x, y, orden) < 0;
            });
            QCOMPARE(ids(copia), (QList<qint64>{3, 2, 1}));
        }
    }

    void filtros_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("depto");
        QTest::addColumn<QList<qint64>>("quedan");
        QTest::newRow("todos") << "todos"
                               << "todos"
                               << "todos" << QList<qint64>{1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("agotados: stock 0 con mínimo") << "agotados"
                                                      << "todos"
                                                      << "todos" << QList<qint64>{2};
        QTest::newRow("bajos: igual al mínimo") << "bajos"
                                                << "todos"
                                                << "todos" << QList<qint64>{3};
        QTest::newRow("negativos") << "negativos"
                                   << "todos"
                                   << "todos" << QList<qint64>{4};
        QTest::newRow("sat_error") << "sat_error"
                                   << "todos"
                                   << "todos" << QList<qint64>{5};
        QTest::newRow("sin_costo: producto sin compra") << "sin_costo"
                                                        << "todos"
                                                        << "todos" << QList<qint64>{1, 2, 3, 4, 5};
        QTest::newRow("0-100 incluye 100") << "todos"
                                           << "0-100"
                                           << "todos" << QList<qint64>{1, 3, 4, 5, 6};
        QTest::newRow("101-500 de 100.01 a 500") << "todos"
                                                 << "101-500"
                                                 << "todos" << QList<qint64>{2, 7};
        QTest::newRow("501+") << "todos"
                              << "501+"
                              << "todos" << QList<qint64>{};
        QTest::newRow("sin_departamento: en blanco") << "todos"
                                                     << "todos"
                                                     << "sin_departamento" << QList<qint64>{1, 2, 3, 4, 5};
        QTest::newRow("depto sin mayúsculas ni espacios") << "todos"
                                                          << "todos"
                                                          << "  FERRETERIA " << QList<qint64>{6, 7};
        QTest::newRow("valor desconocido no filtra") << "raro"
                                                     << "raro"
                                                     << "todos" << QList<qint64>{1, 2, 3, 4, 5, 6, 7};
    }
    void filtros() {
        QFETCH(QString, estado);
        QFETCH(QString, precio);
        QFETCH(QString, depto);
        QFETCH(QList<qint64>, quedan);
        QList<ArticuloListaItem> l;
        l << art(1, "zeta uno", 5, 100);
        l << art(2, "zeta dos", 0, 100.01);
        l.last().stockMinimo = 5;
        l << art(3, "zeta tres", 5, 50);
        l.last().stockMinimo = 5;
        l << art(4, "zeta cuatro", -2, 1);
        l << art(5, "zeta cinco", 5, 1);
        l.last().claveProdServ = QStringLiteral("4321");
        l.last().nombreDepartamento = QStringLiteral("   ");
        l << art(6, "zeta seis", 5, 3);
        l.last().esServicio = true;
        l.last().nombreDepartamento = QStringLiteral("Ferreteria");
        l << art(7, "zeta siete", 5, 500);
        l.last().precioCompra = 2;
        l.last().nombreDepartamento = QStringLiteral("ferreteria ");
        cargarLocal(l);
        c_->filtroEstado = estado;
        c_->filtroPrecio = precio;
        c_->filtroDepartamento = depto;
        c_->orden = QStringLiteral("default");
        QList<qint64> obtenido = ids(c_->articulosFiltrados());
        std::sort(obtenido.begin(), obtenido.end());
        QCOMPARE(obtenido, quedan);
    }

    void etiquetasUnaPorGrupo_data() {
        QTest::addColumn<QList<qint64>>("filtro");
        QTest::addColumn<QList<qint64>>("quedan");
        // grupo 1: etiquetas 10 y 11; grupo 2: 20
        QTest::newRow("dentro de un grupo: cualquiera") << QList<qint64>{10, 11} << QList<qint64>{1, 2, 3};
        QTest::newRow("entre grupos: una de cada") << QList<qint64>{10, 20} << QList<qint64>{3};
        QTest::newRow("etiqueta de ningún grupo no cuenta") << QList<qint64>{99} << QList<qint64>{1, 2, 3, 4};
    }
    void etiquetasUnaPorGrupo() {
        QFETCH(QList<qint64>, filtro);
        QFETCH(QList<qint64>, quedan);
        QList<ArticuloListaItem> l{art(1, "zeta a"), art(2, "zeta b"), art(3, "zeta c"), art(4, "zeta d")};
        l[0].etiquetas = {etiqueta(10)};
        l[1].etiquetas = {etiqueta(11)};
        l[2].etiquetas = {etiqueta(10), etiqueta(20)};
        cargarLocal(l);
        c_->gruposEtiquetasFiltro = QList<GrupoEtiqueta>{grupo({10, 11}), grupo({20})};
        c_->etiquetasFiltroAplicadas = filtro;
        c_->orden = QStringLiteral("default");
        QList<qint64> obtenido = ids(c_->articulosFiltrados());
        std::sort(obtenido.begin(), obtenido.end());
        QCOMPARE(obtenido, quedan);
    }

    // Con texto, todo resultado local sale por relevancia, elija lo que se elija.
    void resultadoLocalConTextoVaPorRelevancia() {
        cargarLocal(
            {art(1, "Tapa zeta grande", 0, 1), art(2, "zeta", 3, 900), art(3, "Broca zeta larga", 3, 50)});
        QList<QList<qint64>> vistos;
        for (const QString orden : {"precio_asc", "precio_desc", "nombre_asc", "stock_asc", "default"}) {
            c_->orden = orden;
            vistos << ids(c_->articulosFiltrados());
        }
        for (const auto& v : vistos)
            QCOMPARE(v, vistos.first());
        QCOMPARE(vistos.first().first(), qint64(2)); // el nombre exacto gana

        // Las mismas filas en otra lista (ya sin el índice del catálogo) se ordenan igual.
        QList<ArticuloListaItem> otra;
        for (const auto& a : c_->articulos.value())
            otra.append(a);
        otra.detach();
        c_->articulos = otra;
        QCOMPARE(ids(c_->articulosFiltrados()), vistos.first());
    }

    // Dos búsquedas seguidas en el catálogo, con lo hallado distinto cada vez: filtro, orden y
    // página ven solo lo hallado, y quien dibuja la página se entera del cambio.
    void busquedasSeguidasEnElCatalogo() {
        Json lista = Json::array();
        const QList<std::pair<qint64, QString>> filas{
            {1, "Cable zeta"}, {2, "Broca omega"}, {3, "Tapa zeta"}, {4, "Omega larga"}, {5, "Lija"}};
        for (const auto& [id, nombre] : filas)
            lista.push_back(Json{{"idArticulo", id}, {"nombre", nombre.toStdString()}, {"stock", id == 3 ? 0 : 5},
                                 {"precioVenta", 10}, {"claveProdServ", "43211500"}});
        backend_->responderCon("GET", "/articulos", [lista](const PeticionRecibida& p) {
            if (p.tieneParametro("pagina"))
                return RespuestaFalsa::json(
                    200, Json{{"items", Json::array()}, {"total", 0}, {"totalPaginas", 0}});
            return RespuestaFalsa::json(200, lista);
        });
        QObject dueno;
        QList<QList<qint64>> dibujadas;
        ParteReactiva pagina(&dueno, [&] { dibujadas << ids(c_->articulosPagina()); });

        c_->busqueda = QStringLiteral("zeta");
        esperar(c_->cargarPaginaCatalogo());
        QVERIFY(c_->listaLocalActiva());
        QList<qint64> zeta = ids(c_->articulosFiltrados());
        std::sort(zeta.begin(), zeta.end());
        QCOMPARE(zeta, (QList<qint64>{1, 3}));
        c_->filtroEstado = QStringLiteral("agotados");
        QCOMPARE(ids(c_->articulosFiltrados()), QList<qint64>{3});
        c_->filtroEstado = QStringLiteral("todos");

        c_->busqueda = QStringLiteral("omega");
        esperar(c_->cargarPaginaCatalogo());
        QList<qint64> omega = ids(c_->articulosFiltrados());
        std::sort(omega.begin(), omega.end());
        QCOMPARE(omega, (QList<qint64>{2, 4}));
        const auto ultimaDibujada = [&] {
            QList<qint64> u = dibujadas.value(dibujadas.size() - 1);
            std::sort(u.begin(), u.end());
            return u;
        };
        QTRY_COMPARE(ultimaDibujada(), (QList<qint64>{2, 4}));
        // Sin texto que halle nada no queda nada de la búsqueda anterior.
        c_->busqueda = QStringLiteral("zzzz");
        esperar(c_->cargarPaginaCatalogo());
        QVERIFY(c_->articulosFiltrados().isEmpty());
    }

    void servidorNoSeVuelveAFiltrar() {
        backend_->responder(
            "GET", "/articulos", 200,
            Json{{"items", Json::array({Json{{"idArticulo", 8}, {"nombre", "B"}, {"stock", 0}},
                                        Json{{"idArticulo", 9}, {"nombre", "A"}, {"stock", 5}}})},
                 {"total", 2},
                 {"totalPaginas", 1}});
        esperar(c_->cargarPaginaCatalogo());
        c_->filtroEstado = QStringLiteral("agotados");
        c_->orden = QStringLiteral("nombre_asc");
        QCOMPARE(ids(c_->articulosFiltrados()), (QList<qint64>{8, 9}));
    }

    void paginasLocales() {
        QList<ArticuloListaItem> l;
        for (int i = 1; i <= 25; ++i) // sin existencias uno de cada tres: la relevancia los mezcla
            l << art(i, QStringLiteral("zeta %1").arg(i), i % 3 == 0 ? 0 : 1);
        cargarLocal(l);
        c_->porPagina = 10;
        QCOMPARE(c_->totalPaginas(), 3);
        // Cada página es su tramo del orden completo, también las que no son la primera.
        const QList<qint64> todos = ids(c_->articulosFiltrados());
        for (int p = 1; p <= 3; ++p) {
            c_->paginaActual = p;
            QCOMPARE(ids(c_->articulosPagina()), todos.mid((p - 1) * 10, 10));
        }
        c_->paginaActual = 3;
        QCOMPARE(c_->articulosPagina().size(), 5);
        c_->paginaActual = 4;
        QVERIFY(c_->articulosPagina().isEmpty());
        c_->filtroEstado = QStringLiteral("agotados");
        QCOMPARE(c_->totalPaginas(), 1);
    }

    // El corte de la página cae a media fila de empates: la página sola, sin haber visto las
    // demás, es su tramo del orden completo (el puntaje, luego el más reciente, luego el id).
    void paginaConEmpatesEnElCorte_data() {
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QList<qint64>>("esperados");
        QTest::newRow("primera") << 1 << QList<qint64>{13, 11, 9, 7, 5};
        QTest::newRow("segunda") << 2 << QList<qint64>{3, 1, 12, 10, 8};
        QTest::newRow("tercera") << 3 << QList<qint64>{6, 4, 2};
    }
    void paginaConEmpatesEnElCorte() {
        QFETCH(int, pagina);
        QFETCH(QList<qint64>, esperados);
        QList<ArticuloListaItem> l;
        for (int i = 1; i <= 12; ++i) { // el mismo puntaje; con fecha solo los nones
            ArticuloListaItem a = art(i, QStringLiteral("zeta %1").arg(i));
            if (i % 2 == 1) a.fechaCreacion = QDateTime(QDate(2024, 1, i), QTime(12, 0), Qt::UTC);
            l << a;
        }
        l << art(13, QStringLiteral("zeta")); // el nombre exacto va antes que todos
        cargarLocal(l);
        c_->porPagina = 5;
        c_->paginaActual = pagina;
        QCOMPARE(ids(c_->articulosPagina()), esperados);
        QCOMPARE(c_->totalPaginas(), 3);
    }

    // Un catálogo que la búsqueda reparte entre varios hilos, cada uno hallando y puntuando su
    // parte: las páginas 1 a 3 son sus tramos del orden que dan los puntajes artículo por
    // artículo (el puntaje, luego el más reciente, luego el id), con empates de puntaje en
    // cada corte.
    void paginasDeUnCatalogoRepartido_data() {
        QTest::addColumn<QString>("consulta");
        for (const char* q : {"camara", "hikvison", "caja registro", "fuente de poder"})
            QTest::newRow(q) << QString::fromUtf8(q);
    }
    void paginasDeUnCatalogoRepartido() {
        QFETCH(QString, consulta);
        const std::vector<std::pair<int, ArticuloListaItem>> esperados = buscarEnCatalogoRepartido(consulta);
        QVERIFY(c_->listaLocalActiva());
        QVERIFY(esperados.size() > 75);
        QCOMPARE(qsizetype(c_->articulosFiltrados().size()), qsizetype(esperados.size()));
        for (int pagina = 1; pagina <= 3; ++pagina) {
            const size_t desde = size_t(pagina - 1) * 25;
            // Empatados en el corte: el orden entre ellos también cuenta.
            QCOMPARE(esperados[desde + 24].first, esperados[desde + 25].first);
            QList<qint64> deLaPagina;
            for (size_t k = desde; k < desde + 25; ++k)
                deLaPagina << esperados[k].second.idArticulo;
            c_->paginaActual = pagina;
            QCOMPARE(ids(c_->articulosPagina()), deLaPagina);
        }
    }

    // La búsqueda solo puntúa lo que puede llegar a la primera página: pasar a las siguientes
    // puntúa lo demás sin cambiar el orden, y lo que se filtra después sigue ese orden.
    void siguientesPaginasTrasBuscar_data() {
        QTest::addColumn<QString>("consulta");
        for (const char* q : {"camara", "hikvison", "caja registro"})
            QTest::newRow(q) << QString::fromUtf8(q);
    }
    void siguientesPaginasTrasBuscar() {
        QFETCH(QString, consulta);
        const std::vector<std::pair<int, ArticuloListaItem>> esperados = buscarEnCatalogoRepartido(consulta);
        QVERIFY(c_->listaLocalActiva());
        QVERIFY(esperados.size() > 75);
        const auto idsDesde = [&](size_t desde) {
            QList<qint64> r;
            for (size_t k = desde; k < std::min(esperados.size(), desde + 25); ++k)
                r << esperados[k].second.idArticulo;
            return r;
        };
        QCOMPARE(ids(c_->articulosPagina()), idsDesde(0));
        for (int pagina = 2; pagina <= 3; ++pagina) {
            c_->paginaSiguiente();
            QVERIFY(hastaQue([&] { return c_->paginaActual.value() == pagina; }));
            QCOMPARE(ids(c_->articulosPagina()), idsDesde(size_t(pagina - 1) * 25));
        }
        c_->paginaAnterior();
        QVERIFY(hastaQue([&] { return c_->paginaActual.value() == 2; }));
        QCOMPARE(ids(c_->articulosPagina()), idsDesde(25));
        // Solo los agotados, en el orden de todo lo hallado.
        c_->filtroEstado = QStringLiteral("agotados");
        c_->paginaActual = 1;
        QList<qint64> agotados;
        for (const auto& [puntaje, a] : esperados)
            if (a.estadoStock() == ArticulosEstadoStock::agotado && agotados.size() < 25) agotados << a.idArticulo;
        QVERIFY(!agotados.isEmpty());
        QCOMPARE(ids(c_->articulosPagina()), agotados);
    }

    // Lo que se pide justo tras buscar, mientras lo hallado (demasiado para puntuarlo en la
    // ventana) se puntúa fuera de ella: filtros, toques al precio y páginas se aplican todos y
    // en su orden, lo que queda es el tramo del orden artículo por artículo que pide el último,
    // y entre tanto no se dibuja la página de ningún paso intermedio.
    void pedidosMientrasSePuntua_data() {
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<int>("pagina");
        QTest::newRow("el último filtro gana") << QStringList{"agotados", "bajos"} << "bajos"
                                               << "todos" << 1;
        QTest::newRow("dos toques al precio avanzan dos") << QStringList{"precio", "precio", "todos"} << "todos"
                                                          << "101-500" << 1;
        QTest::newRow("dos páginas adelante") << QStringList{"siguiente", "siguiente"} << "todos"
                                              << "todos" << 3;
        QTest::newRow("filtro y luego su segunda página") << QStringList{"agotados", "siguiente"} << "agotados"
                                                          << "todos" << 2;
    }
    void pedidosMientrasSePuntua() {
        QFETCH(QStringList, pasos);
        QFETCH(QString, estado);
        QFETCH(QString, precio);
        QFETCH(int, pagina);
        const std::vector<std::pair<int, ArticuloListaItem>> esperados =
            buscarEnCatalogoRepartido(QStringLiteral("camara"));
        // Más de los que la ventana puntúa por su cuenta.
        QVERIFY2(esperados.size() > 512, QByteArray::number(qsizetype(esperados.size())));
        QList<qint64> quedan;
        for (const auto& [puntaje, a] : esperados) {
            const bool porEstado = estado == QStringLiteral("todos") ||
                                   (estado == QStringLiteral("agotados") && a.estadoStock() == ArticulosEstadoStock::agotado) ||
                                   (estado == QStringLiteral("bajos") && a.estadoStock() == ArticulosEstadoStock::bajo);
            const bool porPrecio = precio == QStringLiteral("todos") || (a.precioVenta > 100 && a.precioVenta <= 500);
            if (porEstado && porPrecio) quedan << a.idArticulo;
        }
        const QList<qint64> deLaPagina = quedan.mid((pagina - 1) * 25, 25);
        QVERIFY(!deLaPagina.isEmpty());

        QObject dueno;
        QList<QList<qint64>> dibujadas;
        ParteReactiva vista(&dueno, [&] { dibujadas << ids(c_->articulosPagina()); });
        const QList<qint64> antes = dibujadas.value(0);
        for (const QString& paso : pasos) {
            if (paso == QStringLiteral("siguiente"))
                c_->paginaSiguiente();
            else if (paso == QStringLiteral("precio"))
                c_->cambiarRangoPrecio();
            else
                c_->cambiarFiltrosEstado(paso);
        }
        QVERIFY(hastaQue([&] {
            return c_->filtroEstado.value() == estado && c_->filtroPrecio.value() == precio &&
                   c_->paginaActual.value() == pagina;
        }));
        QCOMPARE(ids(c_->articulosPagina()), deLaPagina);
        QTRY_COMPARE(dibujadas.last(), deLaPagina);
        for (const QList<qint64>& dibujada : std::as_const(dibujadas))
            QVERIFY(dibujada == antes || dibujada == deLaPagina);
        // Y la lista entera, en el mismo orden (los puntajes ya están: nada se puntúa aquí).
        QCOMPARE(ids(c_->articulosFiltrados()), quedan);
    }

private:
    // Busca `consulta` en un catálogo que la búsqueda reparte entre varios hilos (el servidor no
    // la encuentra), con páginas de 25, y da lo hallado en el orden que dan los puntajes
    // artículo por artículo: el puntaje, luego el más reciente, luego el id. El catálogo, su
    // respuesta y ese orden de cada consulta se arman una vez por programa: las filas que
    // repiten una consulta cuestan solo la búsqueda del controlador.
    std::vector<std::pair<int, ArticuloListaItem>> buscarEnCatalogoRepartido(const QString& consulta) {
        static const QList<ArticuloListaItem> catalogo = generarCatalogo(7000, 5);
        static const QByteArray todos = [] {
            Json j = Json::array();
            for (const auto& a : catalogo)
                j.push_back(articuloGeneradoComoJson(a));
            return json::aBytes(j);
        }();
        backend_->responderCon("GET", "/articulos", [](const PeticionRecibida& p) {
            if (p.tieneParametro("pagina"))
                return RespuestaFalsa::json(
                    200, Json{{"items", Json::array()}, {"total", 0}, {"totalPaginas", 0}});
            RespuestaFalsa r;
            r.cabeceras << qMakePair(QByteArray("Content-Type"), QByteArray("application/json"));
            r.cuerpo = todos;
            return r;
        });
        c_->porPagina = 25;
        c_->busqueda = consulta;
        esperar(c_->cargarPaginaCatalogo());

        static QHash<QString, std::vector<std::pair<int, ArticuloListaItem>>> ordenes;
        if (const auto hecho = ordenes.constFind(consulta); hecho != ordenes.cend()) return *hecho;
        BusquedaArticulosService buscador;
        const QString q = BusquedaArticulosService::normalizarTexto(consulta);
        const QStringList tokens = BusquedaArticulosService::tokenizarTexto(q);
        const QList<QStringList> grupos = buscador.expandirTokens(tokens);
        std::vector<std::pair<int, ArticuloListaItem>> esperados;
        for (const auto& a : buscador.filtrarCatalogoPorTexto(catalogo, consulta))
            esperados.emplace_back(buscador.puntajeRelevancia(a, q, tokens, grupos), a);
        std::sort(esperados.begin(), esperados.end(), [](const auto& x, const auto& y) {
            if (x.first != y.first) return x.first > y.first;
            return ListarArticulosController::compararRecienAgregados(x.second, y.second) < 0;
        });
        ordenes.insert(consulta, esperados);
        return esperados;
    }

    std::unique_ptr<ListarArticulosController> c_;
};

NUVRA_PRUEBA(PruebaFiltroOrdenLocal)

#include "prueba_filtro_orden_local.moc"
