/*
 * Checks how the catalog services turn method calls into HTTP requests and turn JSON replies into
 * records, including absent, malformed and oddly typed values. A typical test registers a canned
 * reply on backend_, obtains a service from Registro, runs its task with esperar, and then
 * inspects both the returned record and the request that backend_ recorded. The reply has to be
 * registered before the call, and ultima() has to be read before another call replaces it. Some
 * tests only convert records to and from JSON and send nothing. The _data functions supply rows to
 * the test of the same name, where a case number selects the call or filter.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "marco/registro.h"
#include "models/categoria_articulo.h"
#include "models/grupo_compatibilidad.h"
#include "services/api_articulo_link_service.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_compatibilidad_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_kit_service.h"
#include "services/api_precarga_service.h"
#include "services/api_sat_catalogo_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace Qt::StringLiterals;

// Departamentos, grupos de etiquetas, kits, precargas, enlaces y catálogo SAT contra el
// servidor falso.
class PruebaClientesCatalogo : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before every test function and again before every data row, so each row
    // starts by mounting the backend anew.
    void init() { montarBackend(); }
    // Qt Test also runs this after a test that stopped early at a failed check, so the tests need
    // no teardown of their own.
    void cleanup() { desmontarBackend(); }

    // Pure conversion checks with no service call. They fix how tolerant each record is when read
    // and which keys it leaves out when written; the tolerance differs from record to record, so a
    // change to a shared reader can break one case while fixing another.
    void registrosDeClasificacion() {
        auto d =
            Departamento::fromJson(Json{{"idDepartamento", 3.9}, {"lastUpdate", "2026-01-02T03:04:05.006Z"}});
        // A fractional id is truncated, not rounded: 3.9 gives 3. Below, the text "x" gives no id
        // at all instead of an error.
        QCOMPARE(d.idDepartamento, std::optional<qint64>(3));
        QCOMPARE(d.eliminado, QStringLiteral("N"));
        // The date has to stay in UTC with its milliseconds. Otherwise the text written back would
        // not equal the 2026-01-02T03:04:05.006Z that was read, and the round trip would fail.
        QCOMPARE(d.lastUpdate->timeSpec(), Qt::UTC);
        QCOMPARE(Departamento::fromJson(d.toJson()), d);
        QCOMPARE(d.toJson().at("lastUpdate"), Json("2026-01-02T03:04:05.006Z"));
        QVERIFY(
            !Departamento::fromJson(Json{{"idDepartamento", "x"}, {"lastUpdate", nullptr}}).idDepartamento);
        // An unreadable date leaves the field empty and does not throw.
        QVERIFY(!Departamento::fromJson(Json{{"lastUpdate", "no"}}).lastUpdate);

        auto c = CategoriaArticulo::fromJson(
            Json{{"idDepartamento", 2.0}, {"orden", "4"}, {"nombreDepartamento", "  "}});
        // This field follows another rule than Departamento's id: the floating value 2.0 is not
        // taken as 2 and falls back to 0, while orden does accept the text "4" as 4.
        QCOMPARE(c.idDepartamento, 0);
        QCOMPARE(c.orden, 4);
        // Blank text counts as no name, so the key is left out. Once there is real text it is
        // written exactly as held, outer spaces included, as the " Audio " check shows.
        QVERIFY(!c.toJson().contains("nombreDepartamento"));
        c.nombreDepartamento = QStringLiteral(" Audio ");
        QCOMPARE(c.toJson().at("nombreDepartamento"), Json(" Audio "));

        const Json grupoNuevo = GrupoEtiqueta{}.toJson();
        // Parent ids and the record's own id are treated differently when unset: the parents are
        // written as explicit nulls, whereas the own id is omitted.
        QVERIFY(grupoNuevo.at("idDepartamento").is_null());
        QVERIFY(grupoNuevo.at("idSubCategoriaArticulo").is_null());
        QVERIFY(!grupoNuevo.contains("idGrupoEtiqueta"));
        const Json etiquetaNueva = Etiqueta{}.toJson();
        QVERIFY(etiquetaNueva.at("idSubGrupo").is_null());
        QVERIFY(!etiquetaNueva.contains("idEtiqueta"));

        auto g = GrupoEtiqueta::fromJson(
            Json{{"etiquetas", Json::array({Json::object(), 5, "x", Json::object()})}});
        // Four entries go in and two come out: the 5 and the "x" are skipped because they are not
        // objects, and the two empty objects still become labels with default values.
        QCOMPARE(g.etiquetas.size(), 2);
        QVERIFY(GrupoEtiqueta::fromJson(Json::object()).etiquetas.isEmpty());
        // The first element is spelled std::pair to fix the element type of the braced list; the
        // remaining braces are converted to that type. The "SI" row shows that the whole value is
        // compared, not just its first letter, while case is ignored.
        for (const auto& [valor, esperado] :
             {std::pair{"S", true}, {"s", true}, {"N", false}, {"", false}, {"SI", false}}) {
            g.permiteMultiples = QString::fromUtf8(valor);
            QCOMPARE(g.permiteVariasEtiquetas(), esperado);
        }
        // A group is shared by a department only when it has a department id other than 0 and no
        // category. Department 4 alone qualifies, adding category 9 cancels it, and department 0
        // without a category does not qualify either.
        g.idDepartamento = 4;
        QVERIFY(g.esCompartidoDepartamento());
        g.idCategoriaArticulo = 9;
        QVERIFY(!g.esCompartidoDepartamento());
        g.idDepartamento = 0;
        g.idCategoriaArticulo.reset();
        QVERIFY(!g.esCompartidoDepartamento());

        // A reply that says nothing about eliminado is read as not hidden.
        QCOMPARE(GrupoCompatibilidad::fromJson(Json::object()).eliminado, QStringLiteral("N"));
        QVERIFY(!GrupoCompatibilidad{}.toJson().contains("idGrupoCompatibilidad"));
    }

    void departamentos() {
        auto& api = Registro::instancia().crear<ApiDepartamentoService>();
        backend_->responder("GET", "/departamentos", RespuestaFalsa::vacia());
        // A reply without a body is a valid empty list, not a format error.
        QVERIFY(esperar(api.obtenerDepartamentos()).isEmpty());
        QVERIFY(backend_->ultima().consulta.isEmpty());
        // One bad element spoils the whole list here: the 3 after a good department makes the call
        // throw. That is stricter than the labels nested in a group, where such elements are
        // skipped.
        backend_->responder("GET", "/departamentos", 200, Json::array({Json{{"idDepartamento", 1}}, 3}));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api.obtenerDepartamentos(true)));
        // The request went out before the reply was rejected, so it can still be inspected after
        // the exception.
        QCOMPARE(backend_->ultima().parametro("todos"), QStringLiteral("1"));

        backend_->responder("POST", "/departamentos", RespuestaFalsa::vacia());
        const auto creado = esperar(api.crearDepartamento(Departamento{}, QStringLiteral("k")));
        // The created record is built from the reply, so an empty reply yields a record without an
        // id even though the request succeeded.
        QVERIFY(!creado.idDepartamento);
        QVERIFY(creado.nombreDepartamento.isEmpty());
        QCOMPARE(backend_->ultima().cabecera("Idempotency-Key"), QStringLiteral("k"));
        backend_->responder("PUT", "/departamentos/4", 200, Json{{"idDepartamento", 4}});
        esperar(api.actualizarDepartamento(4, Departamento{}));
        // The key belongs to creation only. Repeating a PUT on the same id is not protected by a
        // header.
        QVERIFY(!backend_->ultima().tieneCabecera("Idempotency-Key"));
        backend_->responder("PATCH", "/departamentos/4/ocultar", 200, Json{{"eliminado", "S"}});
        QCOMPARE(esperar(api.ocultarDepartamento(4)).eliminado, QStringLiteral("S"));
    }

    // Permanent deletion accepts a 204 and nothing else. The first half shows that 204 completes
    // without an exception; the second shows that even a 200 with a JSON body is reported as an
    // error with a message specific to the entity.
    void borradoPermanenteSoloCon204() {
        auto& deptos = Registro::instancia().crear<ApiDepartamentoService>();
        auto& grupos = Registro::instancia().crear<ApiGrupoEtiquetaService>();
        auto& categorias = Registro::instancia().crear<ApiCategoriaArticuloService>();
        auto& subcategorias = Registro::instancia().crear<ApiSubCategoriaArticuloService>();
        auto& subgrupos = Registro::instancia().crear<ApiSubGrupoService>();
        auto& compatibilidad = Registro::instancia().crear<ApiGrupoCompatibilidadService>();
        backend_->responder("DELETE", "/departamentos/4", RespuestaFalsa::vacia(204));
        esperar(deptos.eliminarDepartamentoPermanente(4));
        // The path can be a regular expression, so this single reply covers the four deletions
        // below, whose paths differ but end in /4.
        backend_->responder("DELETE", "^/.*/4$", RespuestaFalsa::vacia(204));
        esperar(categorias.eliminarCategoriaPermanente(4));
        esperar(subcategorias.eliminarSubCategoriaPermanente(4));
        esperar(subgrupos.eliminarSubGrupoPermanente(4));
        esperar(compatibilidad.eliminarPermanente(4));
        // Only the last path is checked here; the earlier calls are proven by completing, since
        // they need a matching 204 to do so.
        QCOMPARE(backend_->ultima().ruta, QStringLiteral("/grupos-compatibilidad/4"));
        // The calls are stored as functions so that each request starts inside the loop's try
        // block. They capture the services by reference, which holds because the table and the
        // services live in the same function. Each message is the exact text that the error has to
        // carry.
        const std::pair<std::function<QCoro::Task<>()>, QString> casos[] = {
            {[&] { return deptos.eliminarDepartamentoPermanente(5); }, "Error al eliminar departamento"},
            {[&] { return grupos.eliminarGrupoEtiquetaPermanente(5); },
             "Error al eliminar grupo de etiquetas"},
            {[&] { return grupos.eliminarEtiquetaPermanente(5); }, "Error al eliminar etiqueta"},
            {[&] { return categorias.eliminarCategoriaPermanente(5); },
             u"Error al eliminar categoria de artículo"_s},
            {[&] { return subcategorias.eliminarSubCategoriaPermanente(5); },
             u"Error al eliminar subcategoria de artículo"_s},
            {[&] { return subgrupos.eliminarSubGrupoPermanente(5); }, "Error al eliminar subgrupo"},
            {[&] { return compatibilidad.eliminarPermanente(5); },
             "No se pudo eliminar el grupo de compatibilidad"},
        };
        // A success status other than 204 is used on purpose: a client that merely tested for the
        // 2xx range would let these calls through.
        backend_->responder("DELETE", "^/.*/5$", 200, Json{{"ok", true}});
        for (const auto& [llamada, mensaje] : casos) {
            try {
                esperar(llamada());
                // Reached only if the deletion did not throw. Without it, a call that wrongly
                // succeeded would pass unnoticed.
                QFAIL("debía fallar");
            } catch (const ErrorHttp& e) {
                // The exception carries both the entity's message and the request that caused it,
                // so callers can tell which operation failed.
                QCOMPARE(e.mensaje(), mensaje);
                QCOMPARE(e.peticion().metodoMayusculas(), QStringLiteral("DELETE"));
            }
        }
    }

    // Las listas de categorías, subcategorías y subgrupos: sin consulta por omisión; el id
    // del padre solo si es mayor que 0.
    void consultasDeClasificacion_data() {
        // caso is the label of the switch in the test that consumes these rows. A new row needs a
        // matching case there; with no match, no call is made and the row fails on the list size.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("consulta");
        QTest::newRow("categorias sin filtros") << 0 << "/categorias-articulo"
                                                << "";
        QTest::newRow("categorias depto 0 con ocultos") << 1 << "/categorias-articulo"
                                                        << "todos=1";
        QTest::newRow("categorias depto 5") << 2 << "/categorias-articulo"
                                            << "idDepartamento=5";
        QTest::newRow("subcategorias de 12") << 3 << "/subcategorias-articulo"
                                             << "idCategoriaArticulo=12";
        QTest::newRow("subcategorias sin filtros") << 4 << "/subcategorias-articulo"
                                                   << "";
        QTest::newRow("subgrupos grupo 0 con ocultos") << 5 << "/subgrupos"
                                                       << "todos=1";
        QTest::newRow("subgrupos ambos") << 6 << "/subgrupos"
                                         << "todos=1&idGrupoEtiqueta=3";
    }
    void consultasDeClasificacion() {
        QFETCH(int, caso);
        QFETCH(QString, ruta);
        QFETCH(QString, consulta);
        auto& categorias = Registro::instancia().crear<ApiCategoriaArticuloService>();
        auto& subcategorias = Registro::instancia().crear<ApiSubCategoriaArticuloService>();
        auto& subgrupos = Registro::instancia().crear<ApiSubGrupoService>();
        backend_->responder("GET", ruta, RespuestaFalsa::vacia());
        // The value -1 can't be a list size, so a row whose switch branch never ran can't be
        // mistaken for one that read an empty list.
        qsizetype leidos = -1;
        switch (caso) {
        case 0:
            leidos = esperar(categorias.obtenerCategorias()).size();
            break;
        case 1:
            // Department 0 is passed explicitly only to reach the second argument; it means no
            // parent filter and must not appear in the query.
            leidos = esperar(categorias.obtenerCategorias(0, true)).size();
            break;
        case 2:
            leidos = esperar(categorias.obtenerCategorias(5)).size();
            break;
        case 3:
            leidos = esperar(subcategorias.obtenerSubCategorias(12)).size();
            break;
        case 4:
            leidos = esperar(subcategorias.obtenerSubCategorias()).size();
            break;
        case 5:
            leidos = esperar(subgrupos.obtenerSubGrupos(0, true)).size();
            break;
        case 6:
            leidos = esperar(subgrupos.obtenerSubGrupos(3, true)).size();
            break;
        }
        QCOMPARE(leidos, 0);
        // The query is rebuilt as plain text in the order it was sent, so a missing, extra or
        // reordered parameter shows up in a single comparison.
        QStringList pares;
        for (const auto& [k, v] : backend_->ultima().consulta)
            pares << k + u'=' + v;
        QCOMPARE(pares.join(u'&'), consulta);
    }

    // Solo las altas llevan la clave; cambiar, ocultar y convertir van sin ella y leen el
    // registro de la respuesta (vacía: los valores de fábrica).
    void escriturasDeClasificacion() {
        auto& categorias = Registro::instancia().crear<ApiCategoriaArticuloService>();
        auto& subcategorias = Registro::instancia().crear<ApiSubCategoriaArticuloService>();
        auto& subgrupos = Registro::instancia().crear<ApiSubGrupoService>();

        backend_->responder("POST", "/categorias-articulo", RespuestaFalsa::vacia());
        CategoriaArticulo c;
        c.idDepartamento = 4;
        c.nombreCategoria = QStringLiteral("Cámaras");
        const auto creada = esperar(categorias.crearCategoria(c, QStringLiteral("cat-1")));
        // What was sent is not copied into the result: the request carried a name and department
        // 4, yet the empty reply produces factory values.
        QVERIFY(!creada.idCategoriaArticulo);
        QVERIFY(creada.nombreCategoria.isEmpty());
        QCOMPARE(creada.orden, 0);
        QCOMPARE(creada.eliminado, QStringLiteral("N"));
        QCOMPARE(backend_->ultima().cabecera("Idempotency-Key"), QStringLiteral("cat-1"));
        // Comparing the dumped text fixes the order of the keys as well as their values. It also
        // proves that the unset id and the unset department name are left out, while orden and
        // eliminado are sent even at their defaults.
        QCOMPARE(QString::fromStdString(backend_->ultima().json().dump()),
                 QStringLiteral(u"{\"idDepartamento\":4,\"nombreCategoria\":\"Cámaras\",\"orden\":0,"
                                u"\"eliminado\":\"N\"}"));

        backend_->responder("PUT", "/categorias-articulo/7", 200, Json{{"idCategoriaArticulo", 7}});
        QCOMPARE(esperar(categorias.actualizarCategoria(7, c)).idCategoriaArticulo, std::optional<qint64>(7));
        QVERIFY(!backend_->ultima().tieneCabecera("Idempotency-Key"));
        QCOMPARE(backend_->ultima().json().at("nombreCategoria"), Json("Cámaras"));
        backend_->responder("PATCH", "/categorias-articulo/7/ocultar", 200, Json{{"eliminado", "S"}});
        QCOMPARE(esperar(categorias.ocultarCategoria(7)).eliminado, QStringLiteral("S"));
        // Hiding is expressed entirely by the method and the path; no body goes with it.
        QVERIFY(backend_->ultima().cuerpo.isEmpty());

        backend_->responder("POST", "/subcategorias-articulo", 200, Json{{"idSubCategoriaArticulo", 2}});
        SubCategoriaArticulo sc;
        sc.idCategoriaArticulo = 7;
        esperar(subcategorias.crearSubCategoria(sc, QStringLiteral("sub-1")));
        QCOMPARE(backend_->ultima().cabecera("Idempotency-Key"), QStringLiteral("sub-1"));
        // An empty reply to a change or to a hide must be accepted, so these calls only have to
        // finish without throwing.
        backend_->responder("PUT", "/subcategorias-articulo/2", RespuestaFalsa::vacia());
        esperar(subcategorias.actualizarSubCategoria(2, sc));
        QVERIFY(!backend_->ultima().tieneCabecera("Idempotency-Key"));
        backend_->responder("PATCH", "/subcategorias-articulo/2/ocultar", RespuestaFalsa::vacia());
        esperar(subcategorias.ocultarSubCategoria(2));

        backend_->responder("PUT", "/subgrupos/9", 200, Json{{"idSubGrupo", 9}});
        esperar(subgrupos.actualizarSubGrupo(9, SubGrupo{}));
        backend_->responder("PATCH", "/subgrupos/9/ocultar", RespuestaFalsa::vacia());
        esperar(subgrupos.ocultarSubGrupo(9));
        backend_->responder("POST", "/subgrupos/9/convertir-a-grupo", 200,
                            Json{{"idGrupoEtiqueta", 30}, {"nombreGrupo", "Marca"}});
        // The conversion changes the type of the result: the request is addressed to subgroup 9,
        // but the reply is read as a label group with its own new id, 30.
        const GrupoEtiqueta g = esperar(subgrupos.convertirSubGrupoAGrupo(9));
        QCOMPARE(g.idGrupoEtiqueta, std::optional<qint64>(30));
        QCOMPARE(g.nombreGrupo, QStringLiteral("Marca"));
        QVERIFY(!backend_->ultima().tieneCabecera("Idempotency-Key"));
        QVERIFY(backend_->ultima().cuerpo.isEmpty());
    }

    // Grupos de compatibilidad: la consulta de los ocultos, el alta con su clave y su
    // cuerpo en orden, el cambio de nombre y el PATCH de ocultar.
    void gruposDeCompatibilidad() {
        auto& api = Registro::instancia().crear<ApiGrupoCompatibilidadService>();
        backend_->responder("GET", "/grupos-compatibilidad", RespuestaFalsa::vacia());
        QVERIFY(esperar(api.obtener()).isEmpty());
        QVERIFY(backend_->ultima().consulta.isEmpty());
        // The reply registered for this path still applies, so only the query changes between the
        // two calls.
        esperar(api.obtener(true));
        QCOMPARE(backend_->ultima().consulta, (QList<QPair<QString, QString>>{{"todos", "1"}}));

        backend_->responder(
            "POST", "/grupos-compatibilidad", 200,
            Json{{"idGrupoCompatibilidad", 5}, {"nombreGrupoCompatibilidad", "ALMACENAMIENTO"}});
        // Unlike the other creation calls in these tests, this one receives no key from the
        // caller; the service builds one itself.
        const auto creado = esperar(api.crear(QStringLiteral("ALMACENAMIENTO")));
        QCOMPARE(creado.idGrupoCompatibilidad, std::optional<qint64>(5));
        QCOMPARE(QString::fromStdString(backend_->ultima().json().dump()),
                 QStringLiteral("{\"nombreGrupoCompatibilidad\":\"ALMACENAMIENTO\",\"eliminado\":\"N\"}"));
        // Only the prefix is compared. It includes the name being created, and the rest of the key
        // is left open so that the test does not depend on it.
        QVERIFY(backend_->ultima()
                    .cabecera("Idempotency-Key")
                    .startsWith(QStringLiteral("grupo-compatibilidad-ALMACENAMIENTO-")));

        backend_->responder("PUT", "/grupos-compatibilidad/5", RespuestaFalsa::vacia());
        const auto cambiado = esperar(api.actualizar(5, QStringLiteral("DISCOS")));
        QVERIFY(!cambiado.idGrupoCompatibilidad);
        // A rename sends the name alone. Sending a whole record would also carry eliminado, which
        // the creation body above does include.
        QCOMPARE(backend_->ultima().json(), (Json{{"nombreGrupoCompatibilidad", "DISCOS"}}));
        QVERIFY(!backend_->ultima().tieneCabecera("Idempotency-Key"));
        // The reply is plain text, not JSON, so hiding must succeed without trying to read a
        // record from it.
        backend_->responderTexto("PATCH", "/grupos-compatibilidad/5/ocultar", 200, QStringLiteral("ok"));
        esperar(api.ocultar(5));
        QCOMPARE(backend_->cuantas("PATCH", "/grupos-compatibilidad/5/ocultar"), 1);
    }

    void arbolDeEtiquetas_data() {
        // caso is the index into the filtros array of the test below. Rows and array have to keep
        // the same order, and a new row needs its filter there as well.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("consulta");
        QTest::newRow("sin filtros") << 0 << "";
        QTest::newRow("ocultos y depto") << 1 << "todos=1&idDepartamento=5";
        // Asking for global groups overrides the department: the filter holds department 5, but
        // only soloGlobales is sent. The last row shows that a category is not dropped in the same
        // way.
        QTest::newRow("globales ignoran depto") << 2 << "soloGlobales=1";
        QTest::newRow("depto 0") << 3 << "";
        QTest::newRow("globales y categoria") << 4 << "soloGlobales=1&idCategoriaArticulo=8";
    }
    void arbolDeEtiquetas() {
        QFETCH(int, caso);
        QFETCH(QString, consulta);
        // Designated initializers have to follow the order in which the fields are declared, so
        // reordering the struct's fields can stop this from compiling.
        const FiltroArbolGruposEtiquetas filtros[] = {
            {},
            {.idDepartamento = 5, .incluirOcultos = true},
            {.idDepartamento = 5, .soloGlobales = true},
            {.idDepartamento = 0},
            {.idCategoriaArticulo = 8, .soloGlobales = true},
        };
        auto& api = Registro::instancia().crear<ApiGrupoEtiquetaService>();
        backend_->responder("GET", "/grupos-etiquetas", 200,
                            Json::array({Json{{"idGrupoEtiqueta", 1},
                                              {"etiquetas", Json::array({Json{{"idEtiqueta", 2}}})}}}));
        const auto arbol = esperar(api.obtenerArbolGruposEtiquetas(filtros[caso]));
        QCOMPARE(arbol.size(), 1);
        // The labels nested inside the group must survive the reading, since the whole tree
        // arrives in one reply.
        QCOMPARE(arbol[0].etiquetas.size(), 1);
        QStringList pares;
        for (const auto& [k, v] : backend_->ultima().consulta)
            pares << k + u'=' + v;
        QCOMPARE(pares.join(u'&'), consulta);
    }

    void grupoASubgrupoYEtiquetas() {
        auto& api = Registro::instancia().crear<ApiGrupoEtiquetaService>();
        backend_->responder("POST", "/grupos-etiquetas/12/convertir-a-subgrupo", 200,
                            Json{{"idSubGrupo", 40}, {"idGrupoEtiqueta", 30}});
        const SubGrupo s = esperar(api.convertirGrupoASubGrupo(12, 30));
        QCOMPARE(s.idSubGrupo, std::optional<qint64>(40));
        // The two ids travel by different routes: group 12, the one converted, is in the path, and
        // group 30, its destination, is in the body. Swapping the arguments would convert the
        // wrong group.
        QCOMPARE(backend_->ultima().json(), (Json{{"idGrupoEtiquetaDestino", 30}}));
        QVERIFY(!backend_->ultima().tieneCabecera("Idempotency-Key"));

        backend_->responder("POST", "/etiquetas", 200, Json{{"idEtiqueta", 9}});
        Etiqueta e;
        e.nombreEtiqueta = QStringLiteral("Rojo");
        QCOMPARE(esperar(api.crearEtiqueta(e, QStringLiteral("et-1"))).idEtiqueta, std::optional<qint64>(9));
        QCOMPARE(backend_->ultima().cabecera("Idempotency-Key"), QStringLiteral("et-1"));
        QCOMPARE(backend_->ultima().json().at("nombreEtiqueta"), Json("Rojo"));
    }

    void kitsYPrecargas() {
        auto k = KitVenta::fromJson(
            Json{{"items", Json::array({Json::object(), Json::object(), Json::object()})}});
        QCOMPARE(k.claveUnidad, QStringLiteral("H87"));
        QCOMPARE(k.objetoImp, QStringLiteral("02"));
        // Without a totalItems in the reply, the count comes from the list, here three items. When
        // the reply gives a number it wins, as the next check shows with 5 and no items.
        QCOMPARE(k.totalItems, 3);
        QCOMPARE(KitVenta::fromJson(Json{{"totalItems", 5}}).totalItems, 5);
        // A price sent as text is rejected instead of being converted, so a wrongly typed amount
        // can't turn into a silent zero.
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, KitVenta::fromJson(Json{{"precioVenta", "120"}}));
        QCOMPARE(KitVenta::fromJson(Json{{"idKit", 7.0}}).idKit, std::optional<qint64>(7));
        // Blank text becomes no value, but text with content keeps its outer spaces, as " a "
        // shows.
        QVERIFY(!KitVenta::fromJson(Json{{"descripcionComponentes", "  "}}).descripcionComponentes);
        QCOMPARE(KitVenta::fromJson(Json{{"descripcionComponentes", " a "}}).descripcionComponentes,
                 std::optional<QString>(" a "));

        // Starts from a fresh kit so that nothing read above leaks into the output. The fields set
        // next are chosen to show what is withheld on writing.
        k = KitVenta{};
        k.lineaFactura = QStringLiteral("  ");
        k.eliminado = QStringLiteral("S");
        KitItem item;
        item.idArticulo = 3;
        item.cantidad = 2;
        item.nombreArticulo = QStringLiteral("Cable");
        k.items = {item};
        Json j = k.toJson();
        // A blank invoice line is dropped, and eliminado is withheld even though it was set to
        // "S". totalItems is not sent either, despite the kit holding one item.
        QVERIFY(!j.contains("lineaFactura") && !j.contains("eliminado") && !j.contains("totalItems"));
        QVERIFY(!j.contains("idKit"));
        // The item's name is missing from the expected object: it was set to "Cable" but is not
        // sent, while zero cost and zero order are.
        QCOMPARE(j.at("items")[0],
                 Json::parse(R"({"idArticulo":3,"cantidad":2.0,"costoUnitario":0.0,"orden":0})"));
        k.lineaFactura = QStringLiteral("  Garantía 1 año ");
        k.idKit = 4;
        j = k.toJson();
        // The invoice line is trimmed on writing, in contrast with the component description,
        // which keeps its spaces on reading.
        QCOMPARE(j.at("lineaFactura"), Json("Garantía 1 año"));
        // Once the kit has an id, that key comes first in the object.
        QCOMPARE(j.begin().key(), std::string("idKit"));
        // The sku follows the trimming rule too: blank is omitted, and " S1 " is sent as S1.
        QCOMPARE((KitComponenteSnapshot{1, "A", "  "}).toJson(), (Json{{"cantidad", 1.0}, {"nombre", "A"}}));
        QCOMPARE((KitComponenteSnapshot{1, "A", " S1 "}).toJson().at("sku"), Json("S1"));
        PrecargaVenta oculta;
        oculta.eliminado = QStringLiteral("s");
        // The mark is compared without regard to case, so a lowercase "s" also hides the record.
        QVERIFY(oculta.estaOculta());
        QVERIFY(!PrecargaVenta{}.estaOculta());

        auto& kits = Registro::instancia().crear<ApiKitService>();
        backend_->responder("GET", "/kits/validar-sku", 200, Json{{"existe", "true"}, {"existeEnKit", true}});
        auto v = esperar(kits.validarSku(QStringLiteral(" K1 ")));
        // Only a JSON boolean counts as true. The text "true" is read as false, while the real
        // boolean beside it is accepted.
        QVERIFY(!v.existe);
        QVERIFY(v.existeEnKit);
        // The sku goes out with its spaces, so trimming is left to whoever calls. The exact
        // comparison also proves that excluirId is absent unless an id is given.
        QCOMPARE(backend_->ultima().consulta, (QList<QPair<QString, QString>>{{"sku", " K1 "}}));
        esperar(kits.validarSku(QStringLiteral("K1"), 4));
        QCOMPARE(backend_->ultima().parametro("excluirId"), QStringLiteral("4"));
        backend_->responderTexto("PATCH", "/kits/4/ocultar", 200, QStringLiteral("ok"));
        esperar(kits.ocultar(4));
        // The same path now answers with no body; hiding must accept that as well as the plain
        // text before it.
        backend_->responder("PATCH", "/kits/4/ocultar", RespuestaFalsa::vacia());
        esperar(kits.ocultar(4));
        backend_->responder("POST", "/kits", 200, Json{{"idKit", 4}});
        QCOMPARE(esperar(kits.crear(k, QStringLiteral("uuid-1"))).idKit, std::optional<qint64>(4));
        QCOMPARE(backend_->ultima().cabecera("Idempotency-Key"), QStringLiteral("uuid-1"));

        auto& precargas = Registro::instancia().crear<ApiPrecargaService>();
        backend_->responder(
            "GET", "/precargas", 200,
            Json::array({Json{{"idPrecarga", 1}, {"items", Json::array({Json{{"cantidad", 2}}})}}}));
        const auto lista = esperar(precargas.listar(true));
        // The count is derived from the list, as with kits, because the reply carries no total.
        QCOMPARE(lista[0].totalItems, 1);
        QCOMPARE(lista[0].items[0].cantidad, 2.0);
        QCOMPARE(backend_->ultima().parametro("todos"), QStringLiteral("1"));
        // A single record must arrive as an object, so an array, even an empty one, is a format
        // error.
        backend_->responder("GET", "/precargas/1", 200, Json::array());
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(precargas.obtenerPorId(1)));
    }

    void enlacesDeArticulos() {
        // The state is recognized after trimming and without regard to case. Values that are
        // unknown, null or not text fall back to pendiente and do not throw, so a new state on the
        // server would not break the reading.
        QCOMPARE(estadoLinkDesdeApi(Json(" roto ")), EstadoLinkArticulo::roto);
        QCOMPARE(estadoLinkDesdeApi(Json("Roto")), EstadoLinkArticulo::roto);
        QCOMPARE(estadoLinkDesdeApi(Json("no_verificable")), EstadoLinkArticulo::noVerificable);
        for (const Json& v : {Json(""), Json(nullptr), Json("raro"), Json(5)})
            QCOMPARE(estadoLinkDesdeApi(v), EstadoLinkArticulo::pendiente);

        auto& api = Registro::instancia().crear<ApiArticuloLinkService>();
        backend_->responder("GET", "/articulos/3/link", 200, Json{{"link", nullptr}});
        // A null link means the article has none, and the result is empty. An empty object, in the
        // next case, is a link that exists with default values.
        QVERIFY(!esperar(api.estado(3)));
        backend_->responder("GET", "/articulos/3/link", 200, Json{{"link", Json::object()}});
        auto l = esperar(api.estado(3));
        QVERIFY(l && l->idArticulo == 0 && l->estado == EstadoLinkArticulo::pendiente &&
                l->detalle.isEmpty());
        // One reply gathers several awkward values at once, so that a single bad field is seen not
        // to discard the others.
        backend_->responder("GET", "/articulos/3/link", 200,
                            Json{{"link",
                                  {{"idArticulo", 3},
                                   {"detalle", "   "},
                                   {"sku", "  "},
                                   {"cambios", Json::array({"precio", 2})},
                                   {"base", "texto"},
                                   {"actual", {{"precio", "1250.50"}}},
                                   {"ultimaRevision", "2026-12-15T16:00:00Z"},
                                   {"ultimoOk", "nunca"}}}});
        l = esperar(api.estado(3));
        QVERIFY(l->detalle.isEmpty());
        QVERIFY(!l->sku);
        // Entries that are not text are converted rather than skipped: the number 2 becomes "2".
        QCOMPARE(l->cambios, (QStringList{"precio", "2"}));
        // The text in base is not an object and is treated as absent, whereas the object in actual
        // is read and its price accepted as text: "1250.50" gives 1250.5.
        QVERIFY(!l->base);
        QCOMPARE(l->actual->precio, std::optional<double>(1250.5));
        QCOMPARE(l->ultimaRevision->timeSpec(), Qt::LocalTime);
        // Dates of a link are given in local time, unlike Departamento's. Converting back to UTC
        // before comparing keeps the check valid in whatever time zone the tests run.
        QCOMPARE(l->ultimaRevision->toUTC(), QDateTime(QDate(2026, 12, 15), QTime(16, 0), Qt::UTC));
        QVERIFY(!l->ultimoOk);
        backend_->responder("GET", "/articulos/3/link", 200, Json{{"link", {{"httpStatus", "404"}}}});
        // httpStatus is strict: the text "404" makes the reading fail, although the price above
        // may be text.
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api.estado(3)));

        backend_->responder("POST", "/articulos/3/link/revisado", RespuestaFalsa::vacia());
        QVERIFY(!esperar(api.marcarRevisado(3)));
        // The service builds the key from the action and the article id. The prefixes differ
        // between marking as reviewed and verifying, so the two operations on article 3 can't
        // share a key.
        QVERIFY(
            backend_->ultima().cabecera("Idempotency-Key").startsWith(QStringLiteral("link-revisado-3-")));
        backend_->responder("POST", "/articulos/3/link/verificar", 200, Json{{"link", {{"estado", "OK"}}}});
        QCOMPARE(esperar(api.verificarAhora(3))->estado, EstadoLinkArticulo::ok);
        QVERIFY(
            backend_->ultima().cabecera("Idempotency-Key").startsWith(QStringLiteral("link-verificar-3-")));

        backend_->responder("GET", "/articulos/links/revision", 200, Json{{"conteo", {{"ROTO", 2}}}});
        const auto r = esperar(api.listarPorRevisar({EstadoLinkArticulo::roto, EstadoLinkArticulo::cambio}));
        // The requested states are joined with commas in the order given, using the server's
        // uppercase names.
        QCOMPARE(backend_->ultima().parametro("estado"), QStringLiteral("ROTO,CAMBIO"));
        // The counts cover all five states even though the reply mentions one. The 2 for ROTO
        // lands in third place and the others are filled with 0, so callers can look up a state
        // without testing for it.
        QCOMPARE(r.conteo.values(), (QList<qint64>{0, 0, 2, 0, 0}));
        QVERIFY(r.items.isEmpty());
    }

    void catalogoSatConCache() {
        auto& api = Registro::instancia().crear<ApiSatCatalogoService>();
        backend_->responder("GET", "/sat/clave-unidad", 200,
                            Json{{"items", Json::array({Json{{"clave", " H87 "}, {"descripcion", "Pieza"}},
                                                        Json{{"clave", " "}}, Json::object(), 4})}});
        const auto lista = esperar(api.buscarClaveUnidad(QStringLiteral("pie")));
        // Of four entries, one remains. " H87 " is trimmed and kept; the blank key, the object
        // without a key and the number 4 are dropped.
        QCOMPARE(lista, (QList<ClaveSatItem>{{"H87", "Pieza"}}));
        QCOMPARE(backend_->ultima().parametro("q"), QStringLiteral("pie"));
        // The caller gave no limit, so 30 is the one the service applies.
        QCOMPARE(backend_->ultima().parametro("limite"), QStringLiteral("30"));

        // The search above already filled the memory. Forgetting its request lets the count below
        // start from zero and prove that resolving the key sends nothing.
        backend_->olvidarPeticiones();
        // La misma clave en minúsculas sale de la memoria; la otra familia no la comparte.
        QCOMPARE(esperar(api.resolverClaveUnidad(QStringLiteral(" h87 "))),
                 std::optional<ClaveSatItem>({"H87", "Pieza"}));
        // A blank key is answered as not found without asking the server, which is why the count
        // stays at zero.
        QVERIFY(!esperar(api.resolverClaveUnidad(QStringLiteral("  "))));
        QCOMPARE(backend_->cuantas(), 0);

        // No reply is registered for this path and the result is empty. The failure to find it is
        // not remembered: two calls make two requests, so a key added later can still be found.
        QVERIFY(!esperar(api.resolverClaveProdServ(QStringLiteral("H87"))));
        QVERIFY(!esperar(api.resolverClaveProdServ(QStringLiteral("H87"))));
        QCOMPARE(backend_->cuantas("GET", "/sat/clave-prod-serv/H87"), 2);

        backend_->responder("GET", "/sat/clave-prod-serv/43211500", 200,
                            Json{{"clave", "43211500"}, {"descripcion", "Computadoras"}});
        QVERIFY(esperar(api.resolverClaveProdServ(QStringLiteral("43211500"))));
        // A key that was found is remembered, so this second call is served without a request and
        // the count stays at 1.
        QVERIFY(esperar(api.resolverClaveProdServ(QStringLiteral("43211500"))));
        QCOMPARE(backend_->cuantas("GET", "/sat/clave-prod-serv/43211500"), 1);

        backend_->responder("GET", "/sat/clave-prod-serv/X1", 500, Json::object());
        // A server error must reach the caller as an exception; treating it as a key that does not
        // exist would hide the failure.
        QVERIFY_THROWS_EXCEPTION(ErrorHttp, esperar(api.resolverClaveProdServ(QStringLiteral("X1"))));
        backend_->responder("GET", "/sat/clave-unidad", 200, Json::object());
        QVERIFY(esperar(api.buscarClaveUnidad(QStringLiteral("x"))).isEmpty());
    }

    void estadoDelCatalogoSat() {
        auto& api = Registro::instancia().crear<ApiSatCatalogoService>();
        backend_->responder("GET", "/sat/estado-catalogo", 200, Json::object());
        auto e = esperar(api.obtenerEstadoCatalogo());
        QCOMPARE(e.activosProdServ, 0);
        // Without data the day of the month defaults to 1, not 0, so the result is still a
        // possible day.
        QCOMPARE(e.diaMes, 1);
        QVERIFY(!e.autoUpdate && !e.fechaSync && !e.mensaje);
        // The day accepts text and truncates fractions: "15" and 15.9 both give 15, and "x" falls
        // back to 1. The update flag is stricter, since the text "true" does not switch it on.
        for (const auto& [dia, esperado] : {std::pair{Json("15"), 15}, {Json(15.9), 15}, {Json("x"), 1}}) {
            backend_->responder(
                "GET", "/sat/estado-catalogo", 200,
                Json{{"diaMes", dia}, {"autoUpdate", "true"}, {"ultimoSync", {{"mensaje", ""}}}});
            e = esperar(api.obtenerEstadoCatalogo());
            QCOMPARE(e.diaMes, esperado);
            QVERIFY(!e.autoUpdate);
            QVERIFY(!e.mensaje);
        }

        // This reply carries no counts, so the service follows the POST with a GET of the state
        // and returns that. Both replies must be registered before the call.
        backend_->responder("POST", "/sat/actualizar-catalogo", 200, Json{{"ok", true}});
        backend_->responder(
            "GET", "/sat/estado-catalogo", 200,
            Json{{"conteos", {{"prodServ", {{"activos", "52000"}}}}}, {"sincronizacionEnCurso", true}});
        e = esperar(api.actualizarCatalogo());
        QCOMPARE(e.activosProdServ, 52000);
        QVERIFY(e.sincronizacionEnCurso);
        // The forced download is requested with the text "1", not with a number or a boolean.
        QCOMPARE(backend_->peticiones("POST", "/sat/actualizar-catalogo")[0].json(),
                 (Json{{"forzarDescarga", "1"}}));
        // One request from the start of the test, three from the loop and one made by the update
        // itself add up to 5.
        QCOMPARE(backend_->cuantas("GET", "/sat/estado-catalogo"), 5);

        // Now the POST reply brings its own counts, and the result is built from it: the state
        // registered above has neither this message nor a unit count.
        backend_->responder(
            "POST", "/sat/actualizar-catalogo", 200,
            Json{{"conteos", {{"prodServ", {{"activos", 10}}}, {"unidad", {{"activos", 2.0}}}}},
                 {"mensaje", "Listo"}});
        e = esperar(api.actualizarCatalogo());
        QCOMPARE(e.activosUnidad, 2);
        QCOMPARE(e.mensaje, std::optional<QString>("Listo"));
        // The reply holds neither value, yet both come back set, so the service supplies them when
        // it builds the state from an update reply.
        QVERIFY(e.autoUpdate && e.fechaSync);
        backend_->responder("POST", "/sat/actualizar-catalogo", 200, Json{{"conteos", {{"unidad", 3}}}});
        // A count given as a bare 3, where an object with activos is expected, is rejected instead
        // of being read as zero.
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api.actualizarCatalogo()));
    }

private:
};

// The class uses Q_OBJECT inside a .cpp, so the generated .moc has to be included after its
// definition. Without that, the meta-object that Qt Test uses to find the private slots would be
// missing.
NUVRA_PRUEBA(PruebaClientesCatalogo)
#include "prueba_clientes_catalogo.moc"
