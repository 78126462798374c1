/*
 * Runs the article form controller against a fake HTTP backend and a local offline layer, and
 * judges each save by the requests the backend received and the notices the controller raised.
 * Before each test the services are registered and given canned replies; the shared helper then
 * opens a form that is ready to save, and the test spoils or changes one part of it before calling
 * guardar. Department 3 and article 7 tie the canned replies, the sample row and the waits
 * together, so changing one of those ids means changing the others. The notices pile up in one
 * list that is emptied between tests, which is why tests can read the first or last entry.
 */
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/offline_articulo_repository.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_controller.h"
#include "modulos/articulos/ingreso_rapido/articulo_validacion_sku_helper.h"
#include "services/api_almacen_service.h"
#include "services/api_articulo_service.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_compatibilidad_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"
#include "services/capacidades_service.h"
#include "services/operaciones/apoyo_operaciones.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <chrono>
#include <functional>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

using AjusteFormulario = std::function<void(AgregarArticulosController&)>;

// The row an edit starts from, and in edicionSinRedPorCampos also the full record the server
// returns. notasInternas, precioCompra and ubicacion carry real values so that their absence from
// a PUT body means they were left out, not that there was nothing to send.
Json filaGuardado() {
    return Json{{"idArticulo", 7},       {"nombreArticulo", "Cable"}, {"sku", "cab-1"},
                {"precioVenta", 10},     {"precioCompra", 5},         {"ubicacion", "A-1"},
                {"idDepartamento", 3},   {"idCategoriaArticulo", 4},  {"imagenUrl", "https://img/1.jpg"},
                {"notasInternas", "secreto"}};
}

} // namespace

// addColumn and QFETCH carry values through QVariant, so the std::function alias has to be a known
// metatype. The macro must stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(AjusteFormulario)

class PruebaGuardadoArticulo : public QObject, protected MontajeCliente {
    Q_OBJECT

    QStringList avisos_;

    // Replaces the rights held by the registered CapacidadesService, so that service must already
    // exist. Tests that need fewer rights call it again before abrir. With no codes the permission
    // list is an empty array and only the role counts.
    void capacidades(const QString& rol, QStringList codigos = {}) {
        Json permisos = Json::array();
        for (const auto& c : codigos)
            permisos.push_back(c.toStdString());
        buscar<CapacidadesService>().capacidades =
            AppCapacidades::desdeJson(Json{{"rol", rol.toStdString()}, {"permisos", permisos}});
    }

    // Un alta lista para guardar: departamento elegido y SKU comprobado.
    AgregarArticulosController& abrir(QVariant argumentos = {}, bool esperarCarga = true) {
        // The registry takes ownership and hands back a reference, which stays usable only while
        // the controller is registered.
        auto& c = Registro::instancia().poner(std::make_unique<AgregarArticulosController>(argumentos));
        // Set before any text goes in, because writing the SKU is what starts its check.
        c.validacionSku().fijarEspera(10ms);
        // Each notice is kept as "title: message", the exact form the expected strings in the
        // tests use.
        connect(&c, &AgregarArticulosController::aviso, this,
                [this](const QString& t, const QString& m) { avisos_ << t + QStringLiteral(": ") + m; });
        // When editing, the fields keep what came from the article, so a test sees the loaded
        // values and not these samples.
        if (!c.editando()) {
            // The outer spaces and lower case are deliberate: altaEnLinea expects "CABLE UTP" and
            // "CAB-1" in the body, which shows that the values are normalised on the way out.
            c.nombreCtrl.ponerTexto(QStringLiteral("  Cable utp "));
            c.skuCtrl.ponerTexto(QStringLiteral("cab-1"));
            // Sale 10 and cost 5 leave a positive margin, so the margin case in primeraNegativa
            // only has to raise the cost.
            c.precioVentaCtrl.ponerTexto(QStringLiteral("10"));
            c.precioCompraCtrl.ponerTexto(QStringLiteral("5"));
        }
        // QVERIFY expands to a plain return, which would not compile in a function that returns a
        // reference, hence the lambda called on the spot. A failed wait marks the test as failed,
        // but abrir still goes on and returns the controller.
        if (esperarCarga)
            [&] {
                // For a new article, "not validating" is not enough, since that is also true
                // before the check has begun; skuDisponible must hold an answer too. An edit does
                // not require that answer.
                QVERIFY(hastaQue([&] {
                    return c.idDepartamento.value() == 3 && !c.validandoSku() &&
                           (c.editando() || c.skuDisponible().has_value());
                }));
            }();
        return c;
    }

    // Gives the body of the latest matching request, or a null Json if there was none. Callers
    // that test for absent keys should first make sure a request went out, or the test could pass
    // on nothing.
    Json cuerpo(const QString& metodo, const QString& ruta) const {
        const auto l = backend_->peticiones(metodo, ruta);
        return l.isEmpty() ? Json() : l.last().json();
    }

private Q_SLOTS:
    void init() {
        // Comes first because the canned replies below are set on backend_. Qt Test calls init
        // before every test function and every data row, so replies changed by one test do not
        // have to be restored by hand.
        montarBackend();
        levantarCapaOffline();
        // The same test object serves all the functions; without this, value(0) would return a
        // notice from an earlier test.
        avisos_.clear();
        auto& r = Registro::instancia();
        r.crear<ApiArticuloService>();
        r.crear<ApiDepartamentoService>();
        r.crear<ApiGrupoEtiquetaService>();
        r.crear<ApiCategoriaArticuloService>();
        r.crear<ApiSubCategoriaArticuloService>();
        r.crear<ApiSubGrupoService>();
        r.crear<ApiGrupoCompatibilidadService>();
        r.crear<ApiAlmacenService>();
        r.crear<OfflineArticuloRepository>();
        r.crear<CapacidadesService>();
        // Must follow the creation of CapacidadesService, which it looks up. The administrator
        // role is the default for tests that say nothing about rights.
        capacidades(QStringLiteral("ADMINISTRADOR"));
        // abrir waits until idDepartamento is 3, so this id and that wait must agree or every test
        // that waits for the load fails.
        backend_->responder("GET", "/departamentos", 200, Json::array({Json{{"idDepartamento", 3}}}));
        backend_->responder("GET", "/categorias-articulo", 200,
                            Json::array({Json{{"idCategoriaArticulo", 4}, {"idDepartamento", 3}}}));
        backend_->responder("GET", "/subcategorias-articulo", 200, Json::array());
        backend_->responder("GET", "/grupos-etiquetas", 200, Json::array());
        backend_->responder("GET", "/articulos", 200, Json::array());
        backend_->responder("GET", "/grupos-compatibilidad", 200, Json::array());
        backend_->responder("GET", "/almacen/stock-decimal", 200, Json{{"activo", false}});
        backend_->responder("GET", "/articulos/validar-sku", 200, Json{{"existe", false}});
        backend_->responder("GET", "/articulos/validar-sku-proveedor", 200, Json{{"existe", false}});
        backend_->responder("POST", "/articulos", 200, Json{{"idArticulo", 50}, {"nombreArticulo", "CABLE UTP"}});
        // A pattern, because the id in the route comes from the reply to the POST: a new article
        // gets 50 and its related items go to /articulos/50/relacionados.
        backend_->responder("GET", "^/articulos/\\d+/relacionados$", 200, Json{{"relaciones", Json::array()}});
        backend_->responder("PUT", "^/articulos/\\d+/relacionados$", 200, Json{{"relaciones", Json::array()}});
        backend_->responder("PUT", "/articulos/7", 200, Json{{"idArticulo", 7}, {"nombreArticulo", "CABLE"}});
        backend_->responder("GET", "/articulos/7/relacionados", 200, Json{{"relaciones", Json::array()}});
    }
    void cleanup() { desmontarBackend(); }

    // El alta manda el cuerpo en su orden con su clave de idempotencia y deja la página
    // vacía para el siguiente.
    void altaEnLinea() {
        auto& c = abrir();
        c.stockMinimoCtrl.ponerTexto(QStringLiteral("2"));
        esperar(c.guardar());
        QCOMPARE(backend_->cuantas("POST", "/articulos"), 1);
        const auto peticion = backend_->peticiones("POST", "/articulos").first();
        QVERIFY(peticion.cabecera(QStringLiteral("Idempotency-Key")).startsWith(QStringLiteral("articulo")));
        const Json b = peticion.json();
        // Compares names and order at once, so adding, dropping or moving a field in the body
        // breaks this test. The list is the one for an administrator; sinDerechosNoMandaLoOculto
        // covers the shorter one.
        QCOMPARE(clavesDe(b),
                 (QStringList{"nombreArticulo", "descripcion", "notasInternas", "urlWeb", "sku", "skuProveedor",
                              "codigoBarras", "claveProdServ", "claveUnidad", "objetoImp", "precioVenta",
                              "precioCompra", "stock", "stockMinimo", "unidadMedida", "permiteDecimales",
                              "separarGananciaInventario", "esServicio", "excluirMasVendidos", "ubicacion",
                              "controlaSerie", "idProveedorPreferido", "idDepartamento", "idCategoriaArticulo",
                              "idRecursoImagen", "imagenUrl", "idRecursoImagen2", "imagenUrl2", "idRecursoImagen3",
                              "imagenUrl3", "imagenes", "idEtiquetas"}));
        QCOMPARE(b.at("nombreArticulo"), Json("CABLE UTP"));
        QCOMPARE(b.at("sku"), Json("CAB-1"));
        // The form holds the text "2" and the body must hold the number 2.
        QCOMPARE(b.at("stockMinimo"), Json(2));
        QCOMPARE(b.at("claveUnidad"), Json("H87"));
        // A new article without photos sends an empty list, whereas an edit with untouched photos
        // leaves the key out.
        QCOMPARE(b.at("imagenes"), Json::array());
        QCOMPARE(backend_->cuantas("PUT", "/articulos/50/relacionados"), 1);
        QVERIFY(c.guardado);
        QCOMPARE(c.articuloGuardado->idArticulo, qint64(50));
        // Only the form is emptied: guardado and articuloGuardado still describe the article just
        // saved.
        QVERIFY(c.nombreCtrl.texto().isEmpty());
        QVERIFY(!c.editando());
        QVERIFY(!c.guardando.value());
        QVERIFY(avisos_.last().startsWith(QStringLiteral("Guardado: El producto CABLE UTP ya esta en el inventario.")));
    }

    // Sin el registro completo no se mandan los campos de almacén, y sin tocar las fotos
    // tampoco la lista de imágenes.
    void edicionSinRegistroCompleto() {
        // The full record fails to load, so the controller has only the list row to work with.
        backend_->responder("GET", "/articulos/7", 500, Json::object());
        const ArticuloListaItem fila = ArticuloListaItem::fromJson(filaGuardado());
        auto& c = abrir(QVariantMap{{QStringLiteral("articulo"), QVariant::fromValue(fila)}});
        // Gives the failed load time to arrive. The wait in abrir looks at the department and the
        // SKU, not at the full record.
        QTest::qWait(50);
        esperar(c.guardar());
        const Json b = cuerpo("PUT", "/articulos/7");
        QVERIFY2(b.is_object(), qPrintable(avisos_.join(u'|')));
        // ubicacion is the telling one: the row does bring "A-1", yet it must not be sent while
        // the rest of the record is unknown.
        for (const char* clave : {"ubicacion", "unidadMedida", "permiteDecimales", "controlaSerie", "imagenes"})
            QVERIFY2(!b.contains(clave), clave);
        QCOMPARE(b.at("imagenUrl"), Json("https://img/1.jpg"));
        QCOMPARE(b.at("aplicarStock"), Json(true));
        QCOMPARE(backend_->cuantas("POST", "/articulos"), 0);
        QCOMPARE(avisos_.last(), QStringLiteral("Listo: Cambios guardados: CABLE"));
    }

    // Un desenlace incierto (el servidor falló, quizá después de escribir) deja la misma clave
    // para el reintento; una respuesta clara, sea la que sea, hace una nueva. (La conexión
    // cortada ya no es falla: el alta queda en el equipo con su clave.)
    void reintentoConservaLaClave() {
        auto& c = abrir();
        // Primero el servidor falla con 503, luego contesta 409 y al final acepta.
        auto fase = std::make_shared<int>(0);
        // Shared pointers, because the handler captures by copy: the test moves the phase forward
        // between saves and reads the keys that the handler noted, one list per phase.
        auto claves = std::make_shared<QList<QStringList>>(QList<QStringList>{{}, {}, {}});
        backend_->responderCon("POST", "/articulos", [fase, claves](const PeticionRecibida& p) {
            (*claves)[*fase] << p.cabecera(QStringLiteral("Idempotency-Key"));
            if (*fase == 0) return RespuestaFalsa::json(503, Json{{"mensaje", "en mantenimiento"}});
            if (*fase == 1) return RespuestaFalsa::json(409, Json{{"mensaje", "SKU ya existe"}});
            return RespuestaFalsa::json(200, Json{{"idArticulo", 50}, {"nombreArticulo", "CABLE UTP"}});
        });
        esperar(c.guardar());
        QVERIFY2(avisos_.last().startsWith(QStringLiteral("Error")), qPrintable(avisos_.join(u'|')));
        // If this stayed true, the next guardar would be taken for a second tap and send nothing.
        QVERIFY(!c.guardando.value());
        *fase = 1;
        esperar(c.guardar());
        *fase = 2;
        esperar(c.guardar());
        QVERIFY2(c.guardado, qPrintable(avisos_.join(u'|') + u'#' + (*claves)[0].join(u',') + u'#' +
                                        (*claves)[1].join(u',') + u'#' + (*claves)[2].join(u',')));
        // These checks come before the calls to first(), which is not allowed on an empty list.
        QVERIFY(!(*claves)[0].isEmpty());
        QCOMPARE((*claves)[1].size(), 1);
        QCOMPARE((*claves)[2].size(), 1);
        // El intento tras el 503 lleva la misma clave; tras la respuesta 409, otra.
        QCOMPARE((*claves)[1].first(), (*claves)[0].first());
        QVERIFY((*claves)[2].first() != (*claves)[1].first());
    }

    // Lo que el usuario no puede ver no viaja: el servidor lo conserva.
    void sinDerechosNoMandaLoOculto() {
        // The seller may edit articles but has no code for the hidden fields.
        capacidades(QStringLiteral("VENDEDOR"), {QStringLiteral("pag.articulos.editar")});
        auto& alta = abrir();
        esperar(alta.guardar());
        Json b = cuerpo("POST", "/articulos");
        QVERIFY(!b.contains("notasInternas"));
        QVERIFY(!b.contains("urlWeb"));
        // Cost does travel in a new article, unlike in the edit below. This line also proves that
        // a POST went out, without which the two checks above would mean little.
        QVERIFY(b.contains("precioCompra"));
        // Takes out the first controller before abrir registers another of the same type; alta
        // must not be used from here on.
        Registro::instancia().quitar<AgregarArticulosController>();

        const ArticuloListaItem fila = ArticuloListaItem::fromJson(filaGuardado());
        auto& edicion = abrir(QVariantMap{{QStringLiteral("articulo"), QVariant::fromValue(fila)}});
        QTest::qWait(50);
        esperar(edicion.guardar());
        b = cuerpo("PUT", "/articulos/7");
        QVERIFY2(b.is_object(), qPrintable(avisos_.join(u'|')));
        for (const char* clave : {"notasInternas", "precioCompra", "skuProveedor"})
            QVERIFY2(!b.contains(clave), clave);
    }

    // Each row takes the valid form from abrir, breaks it and gives the first notice expected.
    // Rows that break two things fix the order of the checks.
    void primeraNegativa_data() {
        QTest::addColumn<AjusteFormulario>("ajuste");
        QTest::addColumn<QString>("aviso");
        const auto sinNombre = [](AgregarArticulosController& c) { c.nombreCtrl.ponerTexto(QStringLiteral(" ")); };
        // The name is emptied as well, so this row also requires the link to be checked before the
        // name.
        QTest::newRow("link inválido") << AjusteFormulario([](AgregarArticulosController& c) {
            c.urlWebCtrl.ponerTexto(QStringLiteral("no es un link"));
            c.nombreCtrl.ponerTexto(QString());
        }) << QStringLiteral(u"Validación: El link web no es válido. Ejemplo: https://www.proveedor.com/producto/123");
        QTest::newRow("sin nombre") << AjusteFormulario(sinNombre)
                                    << QStringLiteral("Validacion: nombreArticulo es obligatorio");
        // The unreadable price must not win: the missing SKU is reported first.
        QTest::newRow("sin sku") << AjusteFormulario([](AgregarArticulosController& c) {
            c.skuCtrl.ponerTexto(QString());
            c.precioVentaCtrl.ponerTexto(QStringLiteral("x"));
        }) << QStringLiteral("Validacion: sku es obligatorio");
        // The barcode notice is set by hand instead of coming from a server reply; guardar has to
        // stop on it and repeat its text after the prefix.
        QTest::newRow("código de barras de otro") << AjusteFormulario([](AgregarArticulosController& c) {
            c.codigoBarrasCtrl.ponerTexto(QStringLiteral("750"));
            c.avisoCodigoBarras = QStringLiteral("Ya lo tiene TORNILLO");
        }) << QStringLiteral(u"Validación: Código de barras: Ya lo tiene TORNILLO");
        QTest::newRow("precio ilegible") << AjusteFormulario([](AgregarArticulosController& c) {
            c.precioCompraCtrl.ponerTexto(QStringLiteral("abc"));
        }) << QStringLiteral("Validacion: Los precios deben ser numericos");
        // Cost 10 against the sale price of 10 set by abrir gives a margin of exactly 0, which
        // must be refused just like a negative one.
        QTest::newRow("separar sin margen") << AjusteFormulario([](AgregarArticulosController& c) {
            c.separarGananciaInventario = true;
            c.precioCompraCtrl.ponerTexto(QStringLiteral("10"));
        }) << QStringLiteral(u"Reinversión: Separar ganancia está activo pero el margen es ≤ 0. Ajusta precios o "
                             u"desactiva la opción.");
        // With decimals allowed, the stock is read from stockDecimalCtrl. The text "-1" is a
        // number, but a negative stock is not accepted.
        QTest::newRow("stock decimal ilegible") << AjusteFormulario([](AgregarArticulosController& c) {
            c.permiteDecimales = true;
            c.stockDecimalCtrl.ponerTexto(QStringLiteral("-1"));
        }) << QStringLiteral(u"Validación: Escribe un stock válido (ej. 12.5)");
        QTest::newRow("clave SAT de 7") << AjusteFormulario([](AgregarArticulosController& c) {
            c.claveProdServCtrl.ponerTexto(QStringLiteral("1234567"));
        }) << QStringLiteral(u"Validación: ClaveProdServ SAT debe ser 8 dígitos o vacía");
        QTest::newRow("objeto de impuesto") << AjusteFormulario([](AgregarArticulosController& c) {
            c.objetoImp = QStringLiteral("05");
        }) << QStringLiteral(u"Validación: ObjetoImp debe ser 01, 02, 03 o 04");
        QTest::newRow("sin departamento") << AjusteFormulario([](AgregarArticulosController& c) {
            c.idDepartamento = std::nullopt;
        }) << QStringLiteral(u"Validación: Selecciona un departamento");
        // With no category chosen, the labels would have to decide it, and 11 belongs to category
        // 4 while 12 belongs to category 5. Group b starts as a copy of a; writing to its label
        // detaches the list, so a keeps 11.
        QTest::newRow("etiquetas de dos categorías") << AjusteFormulario([](AgregarArticulosController& c) {
            c.idCategoriaArticulo = std::nullopt;
            GrupoEtiqueta a;
            a.idGrupoEtiqueta = 1;
            a.idCategoriaArticulo = 4;
            a.etiquetas = {Etiqueta{}};
            a.etiquetas[0].idEtiqueta = 11;
            GrupoEtiqueta b = a;
            b.idGrupoEtiqueta = 2;
            b.idCategoriaArticulo = 5;
            b.etiquetas[0].idEtiqueta = 12;
            c.gruposEtiquetas = QList<GrupoEtiqueta>{a, b};
            c.etiquetasSeleccionadasIds = ConjuntoIdsEtiquetas{11, 12};
        }) << QStringLiteral(u"Validación: Las etiquetas seleccionadas pertenecen a categorias distintas. Elige "
                             u"una sola categoria.");
    }
    // The change is applied after abrir has finished loading, so the load cannot overwrite it.
    // value(0) yields an empty string when there was no notice, which fails the comparison instead
    // of crashing.
    void primeraNegativa() {
        QFETCH(AjusteFormulario, ajuste);
        QFETCH(QString, aviso);
        auto& c = abrir();
        ajuste(c);
        esperar(c.guardar());
        QCOMPARE(avisos_.value(0), aviso);
        QCOMPARE(backend_->cuantas("POST", "/articulos"), 0);
    }

    // Con red, un SKU que aún se comprueba detiene el guardado.
    void skuEnComprobacion() {
        auto& c = abrir();
        // Delayed only after abrir, so the first check is quick and the second stays open long
        // enough for guardar to meet it.
        backend_->retrasar("GET", "/articulos/validar-sku", 400);
        c.skuCtrl.ponerTexto(QStringLiteral("otro-1"));
        // The check does not begin at the moment of writing, so the test waits for it; saving
        // earlier would not exercise this case.
        QVERIFY(hastaQue([&] { return c.validandoSku(); }));
        esperar(c.guardar());
        QCOMPARE(avisos_.value(0), QStringLiteral(u"Validación: Espera un momento, aún validamos el SKU"));
        QCOMPARE(backend_->cuantas("POST", "/articulos"), 0);
    }

    void sinPermisoNoGuarda() {
        capacidades(QStringLiteral("VENDEDOR"));
        // The load is not awaited: the refusal must not depend on the departments or the SKU check
        // having arrived.
        auto& c = abrir({}, false);
        esperar(c.guardar());
        QCOMPARE(avisos_.value(0), QStringLiteral(u"Sin permiso: No tienes permiso para alta o edición de artículos."));
    }

    void dosToquesUnaPeticion() {
        // The 150 ms delay keeps the first save in flight while the second one is asked for.
        backend_->responder("POST", "/articulos",
                            RespuestaFalsa::json(200, Json{{"idArticulo", 50}, {"nombreArticulo", "C"}}).conRetraso(150));
        auto& c = abrir();
        // Both saves are started before either is awaited; awaiting the first one here would turn
        // them into two ordinary saves in a row.
        auto primera = c.guardar();
        auto segunda = c.guardar();
        esperar(std::move(segunda));
        esperar(std::move(primera));
        QCOMPARE(backend_->cuantas("POST", "/articulos"), 1);
    }

    // Sin red: seis fotos dan el aviso de fotos, 12.5 se guarda como 12.5 y el stock
    // mínimo viaja con el alta.
    void altaSinRed() {
        auto& c = abrir();
        // The network goes down only after abrir, because the department and the SKU check come
        // from the backend.
        buscar<ConnectivityService>().online = false;
        QList<HuecoImagenArticulo> huecos;
        // The files have to exist on disk, but their content is not a real image. Of the six,
        // numbers 0 to 2 fit within the limit of three and the other three give rise to the
        // notice.
        for (int i = 0; i < 6; ++i) {
            const QString ruta = QDir(carpetaArchivos()).filePath(QStringLiteral("foto_art_%1.png").arg(i));
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("png");
            f.close();
            HuecoImagenArticulo h;
            h.rutaLocal = ruta;
            huecos.push_back(h);
        }
        c.huecosImagen = huecos;
        c.permiteDecimales = true;
        c.stockDecimalCtrl.ponerTexto(QStringLiteral("12.5"));
        c.stockMinimoCtrl.ponerTexto(QStringLiteral("3"));
        esperar(c.guardar());
        QCOMPARE(backend_->cuantas("POST", "/articulos"), 0);
        const QString ultimo = avisos_.last();
        QVERIFY2(ultimo.startsWith(QStringLiteral(u"Offline: Producto CABLE UTP guardado localmente.")), qPrintable(ultimo));
        QVERIFY(ultimo.contains(QStringLiteral(u" Sin conexión solo se guardan las primeras 3 fotos; agrega la 4 en "
                                               u"adelante con internet.")));
        // A new article saved offline keeps its stock fields, so the notice about unsaved fields,
        // which an offline edit does show, must not appear.
        QVERIFY(!ultimo.contains(QStringLiteral(u"no se guardaron")));
        // The filter on the "sku" key picks the article's entry from the outbox. If there is none,
        // the text is empty and the checks below fail.
        const QString payload = consultar(QStringLiteral(R"(SELECT payloadJson FROM outbox WHERE payloadJson LIKE '%"sku"%')")).toString();
        // Compared as text, so it also shows that 12.5 is stored as a number without quotes. The
        // closing quote after stock keeps it from matching stockMinimo.
        QVERIFY2(payload.contains(QStringLiteral("\"stock\":12.5")), qPrintable(payload));
        QVERIFY2(payload.contains(QStringLiteral("\"stockMinimo\":3")), qPrintable(payload));
        QVERIFY2(payload.contains(QStringLiteral("\"permiteDecimales\":true")), qPrintable(payload));
        QVERIFY(c.guardado);
        QVERIFY(c.nombreCtrl.texto().isEmpty());
    }

    // Un artículo del servidor editado sin red sube campo por campo: el stock mínimo
    // cambiado no va y el aviso lo nombra.
    void edicionSinRedPorCampos() {
        backend_->responder("GET", "/articulos/7", 200, filaGuardado());
        const ArticuloListaItem fila = ArticuloListaItem::fromJson(filaGuardado());
        auto& c = abrir(QVariantMap{{QStringLiteral("articulo"), QVariant::fromValue(fila)}});
        // The full record must be in before the network is cut, so that the edit starts from known
        // stock fields, unlike in edicionSinRegistroCompleto.
        QVERIFY(hastaQue([&] { return c.camposAlmacenEditados; }));
        buscar<ConnectivityService>().online = false;
        c.stockMinimoCtrl.ponerTexto(QStringLiteral("4"));
        // A second change, in a field that can be sent on its own, so the save has something to
        // keep and the notice must name only the minimum stock.
        c.precioVentaCtrl.ponerTexto(QStringLiteral("11"));
        esperar(c.guardar());
        QCOMPARE(backend_->cuantas("PUT", "/articulos/7"), 0);
        const QString ultimo = avisos_.last();
        QVERIFY2(ultimo.startsWith(QStringLiteral(u"Offline: Cambios guardados localmente.")), qPrintable(ultimo));
        // Matching the end of the notice fixes the whole list of unsaved fields: if the price were
        // listed too, this would fail.
        QVERIFY2(ultimo.endsWith(QStringLiteral(u" Sin conexión no se guardaron: stock mínimo; guárdalos de nuevo "
                                                u"con internet.")),
                 qPrintable(ultimo));
    }
};

// The class with Q_OBJECT lives in a .cpp, so the moc output has to be included below, once the
// class is fully defined; without it the link fails for lack of its meta-object.
NUVRA_PRUEBA(PruebaGuardadoArticulo)

#include "prueba_guardado_articulo.moc"
