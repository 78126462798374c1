/*
 * Checks how a ListarArticulosController keeps its tag filters in step with the department and the
 * company. Each test sets what /grupos-etiquetas answers, starts a load or a change, and then
 * reads the applied and pending tag lists and the requests the fake backend received. Two tests
 * delay the first answer so that it lands after the second, to prove that stale groups are
 * dropped. Counting the requests to /articulos shows whether an action reloaded the list or not.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "services/api_articulo_service.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_etiqueta_service.h"

#include <QTest>
#include <algorithm>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The department id is fixed at 3, so none of these groups is global. Tags are named after their
// id: 6 becomes "E6".
Json grupoJson(qint64 id, const std::string& nombre, std::initializer_list<qint64> etiquetas,
               const std::string& depto = "Ferretería") {
    Json lista = Json::array();
    for (qint64 e : etiquetas)
        lista.push_back(
            Json{{"idEtiqueta", e}, {"nombreEtiqueta", "E" + std::to_string(e)}, {"idGrupoEtiqueta", id}});
    return Json{{"idGrupoEtiqueta", id},
                {"nombreGrupo", nombre},
                {"idDepartamento", 3},
                {"nombreDepartamento", depto},
                {"etiquetas", lista}};
}

Json paginaDe(const std::string& nombre) {
    return Json{{"items", Json::array({Json{{"idArticulo", 1}, {"nombre", nombre}}})},
                {"total", 1},
                {"totalPaginas", 1}};
}

// A group without an id shows up as 0, so it makes a comparison fail instead of going unnoticed.
QList<qint64> idsGrupos(const QList<GrupoEtiqueta>& grupos) {
    QList<qint64> ids;
    for (const auto& g : grupos)
        ids << g.idGrupoEtiqueta.value_or(0);
    return ids;
}

} // namespace

class PruebaEtiquetasEmpresa : public QObject, protected MontajeCliente {
    Q_OBJECT

    bool quieto() {
        // Looks just at the page load; other requests are not covered, which is why some tests add
        // a short wait after it.
        return hastaQue([&] { return !c_->cargaEnCurso(); });
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<ApiGrupoEtiquetaService>();
        Registro::instancia().crear<ApiCategoriaArticuloService>();
        Registro::instancia().crear<ApiDepartamentoService>();
        Registro::instancia().crear<BusquedaArticulosService>();
        c_ = std::make_unique<ListarArticulosController>();
        backend_->responder("GET", "/articulos", 200, paginaDe("Pinza"));
        backend_->responder("GET", "/categorias-articulo", 200, Json::array());
        // The department name has spaces around it and a capital letter, while the test asks for
        // "ferretería": finding id 3 requires ignoring both. /grupos-etiquetas has no default
        // answer, each test sets its own.
        backend_->responder(
            "GET", "/departamentos", 200,
            Json::array({Json{{"idDepartamento", 3}, {"nombreDepartamento", " Ferretería "}}}));
    }
    void cleanup() {
        QVERIFY(quieto());
        // Leaves a moment for work that quieto does not see before the controller and the backend
        // are destroyed.
        QTest::qWait(50);
        c_.reset();
        desmontarBackend();
    }

    // Al llegar los grupos del departamento nuevo, lo elegido que ya no está en ellos sale
    // de los dos conjuntos sin otra recarga.
    void losGruposPodanSinRecargar() {
        backend_->responder("GET", "/grupos-etiquetas", 200, Json::array({grupoJson(1, "Marca", {6, 8})}));
        // Has to come before the change of department: the filter holds a name and the requests
        // carry an id, so without this table there would be no 3 to send.
        esperar(c_->cargarIdsDepartamentos_());
        c_->etiquetasFiltroAplicadas = QList<qint64>{5, 6};
        // Tag 8 does belong to the new group, yet the pending list is expected to end as {6}.
        // After the change it matches what was applied, {5, 6}, less the 5 that the groups no
        // longer have; the unapplied 8 is not kept.
        c_->etiquetasFiltroPendientes = QList<qint64>{5, 6, 8};
        c_->cambiarFiltroDepartamento(QStringLiteral("ferretería"));
        QVERIFY(hastaQue([&] { return !c_->gruposEtiquetasFiltro.value().isEmpty(); }));
        QVERIFY(quieto());
        // Gives an unwanted second reload time to arrive, so that the count of one below means
        // something.
        QTest::qWait(50);
        QCOMPARE(c_->etiquetasFiltroAplicadas.value(), QList<qint64>{6});
        QCOMPARE(c_->etiquetasFiltroPendientes.value(), QList<qint64>{6});
        QCOMPARE(backend_->cuantas("GET", "/articulos"), 1);
        const PeticionRecibida grupos = backend_->peticiones("GET", "/grupos-etiquetas").last();
        QCOMPARE(grupos.parametro("idDepartamento"), QStringLiteral("3"));
        QCOMPARE(backend_->peticiones("GET", "/categorias-articulo").last().parametro("idDepartamento"),
                 QStringLiteral("3"));
        QVERIFY(c_->sidebarEtiquetasVisible());
    }

    void sinDepartamentoPideSoloGlobales() {
        backend_->responder("GET", "/grupos-etiquetas", 200, Json::array({grupoJson(1, "Marca", {6})}));
        // The filter is assigned directly, not through cambiarFiltroDepartamento, and with spaces:
        // the special value must be recognised after trimming.
        c_->filtroDepartamento = QStringLiteral(" sin_departamento ");
        esperar(c_->cargarGruposEtiquetasFiltro());
        const PeticionRecibida p = backend_->peticiones("GET", "/grupos-etiquetas").last();
        QCOMPARE(p.parametro("soloGlobales"), QStringLiteral("1"));
        QVERIFY(!p.tieneParametro("idDepartamento"));
        // El grupo no es global: el árbol queda vacío, pero el menú se ofrece.
        QVERIFY(c_->arbolEtiquetasBase().isEmpty());
        QVERIFY(c_->sidebarEtiquetasVisible());
    }

    // Dos cambios de departamento seguidos: la respuesta lenta del primero llega al final y
    // no reemplaza los grupos del segundo ni poda contra ellos.
    void laCargaMasNuevaGana() {
        // Answers are told apart by order of arrival: the first takes 400 ms and brings tag 5, the
        // second comes at once with 6 and 7.
        int llamadas = 0;
        backend_->responderCon("GET", "/grupos-etiquetas", [&](const PeticionRecibida&) {
            ++llamadas;
            if (llamadas == 1)
                return RespuestaFalsa::json(200, Json::array({grupoJson(1, "Viejo", {5})})).conRetraso(400);
            return RespuestaFalsa::json(200, Json::array({grupoJson(2, "Nuevo", {6, 7})}));
        });
        // Tag 7 exists only in the second answer. Pruning against the first one would remove it,
        // so its survival proves that the late answer was ignored.
        c_->etiquetasFiltroAplicadas = QList<qint64>{7};
        c_->cambiarFiltroDepartamento(QStringLiteral("A"));
        // The requests of "A" must have reached the backend before "B" starts, or the delayed
        // answer could go to the wrong change.
        QVERIFY(backend_->esperarPeticiones(3));
        c_->cambiarFiltroDepartamento(QStringLiteral("B"));
        QVERIFY(hastaQue([&] { return llamadas == 2 && !c_->gruposEtiquetasFiltro.value().isEmpty(); }));
        // Longer than the 400 ms delay, so the stale answer has already arrived when the groups
        // are compared.
        QTest::qWait(600);
        QCOMPARE(idsGrupos(c_->gruposEtiquetasFiltro.value()), QList<qint64>{2});
        QCOMPARE(c_->etiquetasFiltroAplicadas.value(), QList<qint64>{7});
    }

    // Tras el cambio de empresa no queda nada de la anterior, ni con la respuesta lenta de
    // sus grupos llegando después.
    void elCambioDeEmpresaNoDejaNadaDeLaAnterior() {
        int llamadas = 0;
        backend_->responderCon("GET", "/grupos-etiquetas", [&](const PeticionRecibida&) {
            ++llamadas;
            if (llamadas == 1)
                return RespuestaFalsa::json(200, Json::array({grupoJson(1, "Vieja", {5})})).conRetraso(400);
            return RespuestaFalsa::json(200, Json::array({grupoJson(9, "Nueva", {90})}));
        });
        // Each value differs from the one expected after the change, so a field that is not reset
        // gives itself away. porPagina and the tag panel are set too, to check that they survive.
        c_->filtroDepartamento = QStringLiteral("Ferretería");
        c_->filtroEstado = QStringLiteral("agotados");
        c_->busqueda = QStringLiteral("pinza");
        c_->textoBuscador = QStringLiteral("pinza");
        c_->buscarEnDescripcion = true;
        c_->orden = QStringLiteral("precio_asc");
        c_->porPagina = 20;
        c_->panelEtiquetasVisible = true;
        c_->etiquetasFiltroAplicadas = QList<qint64>{5};
        c_->etiquetasFiltroPendientes = QList<qint64>{5};
        c_->idArticuloSeleccionado = 1;
        c_->cachearRelacionados(1, {2, 3});
        // Launched without waiting, so the old company's groups are still on their way when the
        // company changes. The wait below makes sure that this request took the slow first answer.
        lanzar(c_->cargarGruposEtiquetasFiltro());
        QVERIFY(hastaQue([&] { return llamadas == 1; }));

        backend_->responder("GET", "/articulos", 200, paginaDe("De la nueva"));
        // The rows and the selection must be gone as soon as this returns, before anything of the
        // new company is requested.
        c_->prepararCambioEmpresa();
        QVERIFY(c_->articulos.value().isEmpty());
        QVERIFY(!c_->idArticuloSeleccionado.value());
        esperar(c_->reiniciarAlCambiarEmpresa());
        QTest::qWait(600);

        QCOMPARE(idsGrupos(c_->gruposEtiquetasFiltro.value()), QList<qint64>{9});
        QVERIFY(c_->etiquetasFiltroAplicadas.value().isEmpty());
        QVERIFY(c_->etiquetasFiltroPendientes.value().isEmpty());
        QCOMPARE(c_->articulos.value().first().nombre, QStringLiteral("De la nueva"));
        QCOMPARE(c_->busqueda.value(), QString());
        QCOMPARE(c_->textoBuscador.value(), QString());
        QVERIFY(!c_->buscarEnDescripcion.value());
        QCOMPARE(c_->filtroEstado.value(), QStringLiteral("todos"));
        QCOMPARE(c_->filtroDepartamento.value(), QStringLiteral("todos"));
        QCOMPARE(c_->orden.value(), QStringLiteral("recien_agregados"));
        QVERIFY(!c_->cacheRelacionados().contains(1));
        QVERIFY(c_->chipsFiltrosActivos().isEmpty());
        // Lo que el cambio no toca.
        QCOMPARE(c_->porPagina.value(), 20);
        QVERIFY(c_->panelEtiquetasVisible.value());
        // Tras la página se lee en silencio el catálogo completo (sin parámetros).
        const auto lecturas = backend_->peticiones("GET", "/articulos");
        QVERIFY(!lecturas.last().tieneParametro("pagina"));
        // Searches from the end for the latest request with a page, since the full catalogue read
        // comes after it.
        const auto paginada = std::find_if(lecturas.crbegin(), lecturas.crend(),
                                           [](const PeticionRecibida& p) { return p.tieneParametro("pagina"); });
        QVERIFY(paginada != lecturas.crend());
        // Copied out of the list; what matters is that the first page of the new company carries
        // none of the old tags or status.
        const PeticionRecibida pagina = *paginada;
        QVERIFY(!pagina.tieneParametro("etiquetas"));
        QCOMPARE(pagina.parametro("estado"), QStringLiteral("todos"));
    }

    void etiquetaNuevaQuedaElegida_data() {
        QTest::addColumn<bool>("enPendientes");
        QTest::newRow("en el diálogo: solo pendiente, sin recargar") << true;
        QTest::newRow("en el menú lateral: aplicada y recarga") << false;
    }
    void etiquetaNuevaQuedaElegida() {
        QFETCH(bool, enPendientes);
        // The first load knows tag 6 alone; later ones also bring 40, as a server would once the
        // tag has been created.
        int llamadas = 0;
        backend_->responderCon("GET", "/grupos-etiquetas", [&](const PeticionRecibida&) {
            ++llamadas;
            return RespuestaFalsa::json(
                200, Json::array({grupoJson(1, "Marca",
                                            llamadas > 1 ? std::initializer_list<qint64>{6, 40}
                                                         : std::initializer_list<qint64>{6})}));
        });
        backend_->responder("POST", "/etiquetas", 200,
                            Json{{"idEtiqueta", 40}, {"nombreEtiqueta", "Hikvision"}});
        esperar(c_->cargarGruposEtiquetasFiltro());
        QString grupoPreguntado;
        // Takes the place of the name prompt. It records which group was asked about and returns a
        // name with spaces, which must reach the server as "Hikvision".
        c_->fijarPedirNombreEtiqueta([&](QString g) -> QCoro::Task<std::optional<QString>> {
            grupoPreguntado = g;
            co_return QStringLiteral("  Hikvision ");
        });
        esperar(c_->agregarEtiquetaRapidaEnGrupo(c_->gruposEtiquetasFiltro.value().first(), enPendientes));
        QVERIFY(quieto());
        QCOMPARE(grupoPreguntado, QStringLiteral("Marca"));
        const Json alta = backend_->peticiones("POST", "/etiquetas").first().json();
        QCOMPARE(alta["nombreEtiqueta"], Json("Hikvision"));
        QCOMPARE(alta["idGrupoEtiqueta"], Json(1));
        // Accepts both a missing key and an explicit null, as the group has no subgroup.
        QVERIFY(alta.value("idSubGrupo", Json()).is_null());
        QVERIFY(backend_->peticiones("POST", "/etiquetas")
                    .first()
                    .cabecera("Idempotency-Key")
                    .startsWith("etiqueta"));
        // Tag 40 is pending in both cases. From the dialog it waits there, with nothing applied
        // and 0 list requests; from the side menu it is applied too, with exactly 1.
        QCOMPARE(c_->etiquetasFiltroPendientes.value(), QList<qint64>{40});
        QCOMPARE(c_->etiquetasFiltroAplicadas.value(), enPendientes ? QList<qint64>{} : QList<qint64>{40});
        QCOMPARE(backend_->cuantas("GET", "/articulos"), enPendientes ? 0 : 1);
    }

private:
    // Rebuilt in init for each test, so no filter or cache passes from one to the next.
    std::unique_ptr<ListarArticulosController> c_;
};

NUVRA_PRUEBA(PruebaEtiquetasEmpresa)
#include "prueba_etiquetas_empresa.moc"
