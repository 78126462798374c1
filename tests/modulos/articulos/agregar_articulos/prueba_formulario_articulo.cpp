/*
 * Exercises the controller of the article form through its text fields, observable values and
 * requests against a fake backend, mostly with no window. Before each test the services and a set
 * of default replies are mounted; a test then overrides the replies it needs, as a rule before
 * opening the controller, because opening it already starts loads. Work in the background is
 * followed in two ways: hastaQue() waits for a condition and esperar() runs a task to its end.
 * Draft tests also write to the in-memory preferences, where a controller opened later finds what
 * was saved.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/platform/selector_imagen_galeria.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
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

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <chrono>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

// Un selector de archivos que "elige" tantas imágenes como se le pidan, sin tocar disco.
class SelectorFalsoArticulo : public PlataformaArchivosFalsa {
public:
    int cuantas = 0;
    // Lets a test prove that the picker was not opened, which the number of images alone could not
    // show.
    int vecesAbierto = 0;
    // Otros archivos elegidos después de las fotos.
    QStringList ademas;
    // The filters and the multiple flag are not looked at: the result depends only on "cuantas"
    // and "ademas". The paths have a space in the folder and an upper-case extension, so both
    // cases are covered, and the images come before the extra files.
    QCoro::Task<QStringList> elegirArchivos(QStringList, bool) override {
        ++vecesAbierto;
        QStringList l;
        for (int i = 0; i < cuantas; ++i)
            l.push_back(escribirImagenPrueba(QStringLiteral("dia 1/foto%1.PNG").arg(i)));
        co_return l + ademas;
    }
};

// The catalogue row, with values that differ from those of registroCompleto() so that a test can
// tell the source: minimum 1 against 4, location b-1 against A-3-2, PIEZA against METRO. The SKU
// is in lower case to show that the form raises it.
Json filaArticulo() {
    return Json{{"idArticulo", 7},
                {"nombreArticulo", "Cámara domo"},
                {"sku", "cam-1"},
                {"skuProveedor", "prov-1"},
                {"precioVenta", 120},
                {"precioCompra", 80.5},
                {"stock", 10},
                {"stockMinimo", 1},
                {"ubicacion", "b-1"},
                {"unidadMedida", "PIEZA"},
                {"idDepartamento", 3},
                {"idCategoriaArticulo", 4},
                {"imagenUrl", "https://img/fila.jpg"},
                {"etiquetas", Json::array({Json{{"idEtiqueta", 11}, {"idGrupoEtiqueta", 1}}})}};
}

// Starts from the row and changes what the server knows better. The different name is a trap: it
// must never reach a form that was filled from the row.
Json registroCompleto() {
    Json j = filaArticulo();
    j["nombreArticulo"] = "Nombre del servidor";
    j["stockMinimo"] = 4;
    j["ubicacion"] = "A-3-2";
    j["unidadMedida"] = "METRO";
    j["permiteDecimales"] = true;
    j["descripcion"] = "<p>Completa</p>";
    j["imagenUrl"] = "https://img/1.jpg";
    j["imagenUrl2"] = "https://img/2.jpg";
    j["etiquetas"] = Json::array({Json{{"idEtiqueta", 11}}, Json{{"idEtiqueta", 12}}});
    return j;
}

// The department is fixed at 3. Without a subcategory the key is left out rather than written as
// null, which is how a group that hangs directly from its category arrives here.
Json grupoCon(qint64 id, qint64 categoria, std::initializer_list<qint64> etiquetas,
              std::optional<qint64> subcategoria = std::nullopt) {
    Json e = Json::array();
    for (qint64 t : etiquetas)
        e.push_back(Json{{"idEtiqueta", t}, {"nombreEtiqueta", "t" + std::to_string(t)}});
    Json g{{"idGrupoEtiqueta", id},    {"nombreGrupo", "G" + std::to_string(id)}, {"idDepartamento", 3},
           {"idCategoriaArticulo", categoria}, {"etiquetas", e}};
    if (subcategoria) g["idSubCategoriaArticulo"] = *subcategoria;
    return g;
}

} // namespace

class PruebaFormularioArticulo : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;

    // Swaps the capabilities inside the service already in the registry, so CapacidadesService has
    // to exist first. A test that needs fewer rights calls it again before abrir().
    void capacidades(const QString& rol, QStringList codigos = {}) {
        Json permisos = Json::array();
        for (const auto& c : codigos)
            permisos.push_back(c.toStdString());
        Registro::instancia().buscar<CapacidadesService>().capacidades =
            AppCapacidades::desdeJson(Json{{"rol", rol.toStdString()}, {"permisos", permisos}});
    }

    // The registry owns the controller; the reference returned is valid until it is removed or the
    // backend is dismounted. The arguments play the part of those of a route.
    AgregarArticulosController& abrir(QVariant argumentos = {}) {
        auto& c = Registro::instancia().poner(std::make_unique<AgregarArticulosController>(argumentos));
        // Shortens the pause between typing and checking the SKU. The waits of 80 ms in the tests
        // are twice this value, so they must grow if it does.
        c.validacionSku().fijarEspera(40ms);
        return c;
    }

    static bool cargasQuietas(AgregarArticulosController& c) {
        return !c.validandoSku() && !c.validandoSkuProveedor();
    }

private Q_SLOTS:
    // Runs before each test and before each row of a data-driven one, so replies changed by one
    // case do not reach the next.
    void init() {
        prefs_ = montarBackend();
        auto& r = Registro::instancia();
        r.crear<ApiArticuloService>();
        r.crear<ApiDepartamentoService>();
        r.crear<ApiGrupoEtiquetaService>();
        r.crear<ApiCategoriaArticuloService>();
        r.crear<ApiSubCategoriaArticuloService>();
        r.crear<ApiSubGrupoService>();
        r.crear<ApiGrupoCompatibilidadService>();
        r.crear<ApiAlmacenService>();
        r.crear<CapacidadesService>();
        // An administrator by default, so the tests that are not about rights see every field they
        // touch.
        capacidades(QStringLiteral("ADMINISTRADOR"));
        backend_->responder("GET", "/departamentos", 200,
                            Json::array({Json{{"idDepartamento", 3}, {"nombreDepartamento", "SEGURIDAD"}},
                                         Json{{"idDepartamento", 5}, {"nombreDepartamento", "REDES"}}}));
        // The answer depends on the department asked for: its first category is ten times the id
        // plus 4, so department 5 gives 54 and department 3 gives 34. Category 4 always comes
        // along. A test can thus tell whose reply filled the list.
        backend_->responderCon("GET", "/categorias-articulo", [](const PeticionRecibida& p) {
            const qint64 depto = p.parametro(QStringLiteral("idDepartamento")).toLongLong();
            return RespuestaFalsa::json(200, Json::array({Json{{"idCategoriaArticulo", depto * 10 + 4},
                                                               {"idDepartamento", depto}},
                                                          Json{{"idCategoriaArticulo", 4}, {"idDepartamento", 3}}}));
        });
        backend_->responder("GET", "/subcategorias-articulo", 200, Json::array());
        // Labels 11 and 12 belong to the article 7 record, and 9 is the label used by the draft of
        // article 15.
        backend_->responder("GET", "/grupos-etiquetas", 200,
                            Json::array({grupoCon(1, 4, {11, 12}), grupoCon(2, 4, {9})}));
        backend_->responder("GET", "/articulos", 200, Json::array({Json{{"idArticulo", 8}}}));
        backend_->responder("GET", "/articulos/7", 200, registroCompleto());
        backend_->responder("GET", "/articulos/7/relacionados", 200,
                            Json{{"relaciones", Json::array({Json{{"idArticulo", 12}, {"idGrupoCompatibilidad", 2}}})}});
        backend_->responder("GET", "/grupos-compatibilidad", 200, Json::array());
        backend_->responder("GET", "/almacen/stock-decimal", 200, Json{{"activo", true}});
        // Both checks answer "free" unless a test says otherwise.
        backend_->responder("GET", "/articulos/validar-sku", 200, Json{{"existe", false}});
        backend_->responder("GET", "/articulos/validar-sku-proveedor", 200, Json{{"existe", false}});
    }
    void cleanup() { desmontarBackend(); }

    // La fila del catálogo llena el formulario al momento; el registro completo trae lo que
    // la fila no tiene al día, sin pisar nombre, precios ni existencias.
    void edicionDesdeFilaYRegistroCompleto() {
        const ArticuloListaItem fila = ArticuloListaItem::fromJson(filaArticulo());
        auto& c = abrir(QVariantMap{{QStringLiteral("articulo"), QVariant::fromValue(fila)}});
        // From here to the first wait the event loop has not turned, so these values can only come
        // from the row: the SKU already in upper case, the whole price with one decimal, the
        // location as it was.
        QCOMPARE(c.idArticulo.value(), std::optional<qint64>(7));
        QCOMPARE(c.skuCtrl.texto(), QStringLiteral("CAM-1"));
        QCOMPARE(c.precioVentaCtrl.texto(), QStringLiteral("120.0"));
        QCOMPARE(c.precioCompraCtrl.texto(), QStringLiteral("80.5"));
        QCOMPARE(c.ubicacionCtrl.texto(), QStringLiteral("b-1"));
        QVERIFY(!c.camposAlmacenEditados);
        QCOMPARE(c.cantidadImagenes(), 1);
        // Kept to show that the full record reloads the description exactly once.
        const int versionAntes = c.versionDescripcion.value();

        // Record and related articles come from separate requests, so both signs are needed. The
        // storage mark turns on here without the user typing, once the record has filled those
        // fields.
        QVERIFY(hastaQue([&] { return c.camposAlmacenEditados && c.idsRelacionados.value().size() == 1; }));
        QCOMPARE(c.nombreCtrl.texto(), QStringLiteral("Cámara domo"));
        QCOMPARE(c.stockMinimoCtrl.texto(), QStringLiteral("4"));
        QCOMPARE(c.ubicacionCtrl.texto(), QStringLiteral("A-3-2"));
        QCOMPARE(c.unidadMedida.value(), QStringLiteral("METRO"));
        QVERIFY(c.permiteDecimales.value());
        QCOMPARE(c.urlsImagenRemota(), (QList<std::optional<QString>>{QStringLiteral("https://img/1.jpg"),
                                                                      QStringLiteral("https://img/2.jpg")}));
        QCOMPARE(c.descripcionHtml, QStringLiteral("<p>Completa</p>"));
        QCOMPARE(c.versionDescripcion.value(), versionAntes + 1);
        // The labels have their own wait because they settle apart from the text fields: the row
        // brought only 11 and the record adds 12.
        QVERIFY(hastaQue([&] { return c.etiquetasSeleccionadasIds.value() == ConjuntoIdsEtiquetas{11, 12}; }));
        QCOMPARE(c.grupoRelacionado.value().value(12), std::optional<qint64>(2));
        // Su propio SKU no cuenta: la comprobación excluye al artículo 7.
        backend_->responderCon("GET", "/articulos/validar-sku", [](const PeticionRecibida& p) {
            const bool propio = p.parametro(QStringLiteral("excluirId")) == u"7";
            return RespuestaFalsa::json(200, Json{{"existe", !propio}});
        });
        // The field already holds CAM-1, so it passes through another text first; that way the SKU
        // really changes and a check is due.
        c.skuCtrl.ponerTexto(QStringLiteral("cam-"));
        c.skuCtrl.ponerTexto(QStringLiteral("cam-1"));
        QVERIFY(hastaQue([&] { return c.skuDisponible() == true; }));
        const auto chequeos = backend_->peticiones("GET", "/articulos/validar-sku");
        QVERIFY(!chequeos.isEmpty());
        // The last request is the one examined, as it belongs to the text that stayed in the
        // field.
        QCOMPARE(chequeos.last().parametro(QStringLiteral("excluirId")), QStringLiteral("7"));
        QCOMPARE(chequeos.last().parametro(QStringLiteral("sku")), QStringLiteral("CAM-1"));
    }

    // Lo que el usuario tocó mientras llegaba el registro completo se queda: la ubicación
    // tecleada, las fotos cambiadas y la descripción editada.
    void loTocadoDuranteLaCargaSeQueda() {
        // Holds the full record back for 250 ms, so that the edits below happen while it is on its
        // way.
        backend_->retrasar("GET", "/articulos/7", 250);
        const ArticuloListaItem fila = ArticuloListaItem::fromJson(filaArticulo());
        auto& c = abrir(QVariantMap{{QStringLiteral("articulo"), QVariant::fromValue(fila)}});
        c.ubicacionCtrl.ponerTexto(QStringLiteral("Z-9"));
        // The mark protects the storage fields as a group, not one by one: the unit also stays at
        // PIEZA although the user only typed the location. The minimum stock is outside that
        // protection and does take the server's 4.
        c.marcarCamposAlmacenEditados();
        c.limpiarHuecoImagen(0);
        c.actualizarDescripcionHtml(QStringLiteral("<p>Mía</p>"));
        // Read after the user's own edit, so an unchanged number later means that the record did
        // not reload the editor over that text.
        const int version = c.versionDescripcion.value();
        // The minimum of 4 is the sign that the record has arrived. Without this wait the checks
        // below would hold simply because nothing had come yet.
        QVERIFY(hastaQue([&] { return c.stockMinimoCtrl.texto() == u"4"; }));
        QCOMPARE(c.ubicacionCtrl.texto(), QStringLiteral("Z-9"));
        QCOMPARE(c.unidadMedida.value(), QStringLiteral("PIEZA"));
        // The record brings two pictures, but the user had emptied the only slot, so none may come
        // back.
        QCOMPARE(c.cantidadImagenes(), 0);
        QCOMPARE(c.versionDescripcion.value(), version);
    }

    // The searched text, trimmed and in upper case, becomes the name. It also becomes the SKU when
    // it is a single word of at most 40 allowed characters: parentheses and hyphens pass, "#" does
    // not, and the rows of 40 and 41 letters mark the limit.
    void prellenadoDesdeTexto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("sku");
        QTest::newRow("dos palabras") << "cable utp" << "CABLE UTP" << "";
        QTest::newRow("una palabra de SKU") << "  cam-01(b) " << "CAM-01(B)" << "CAM-01(B)";
        QTest::newRow("41 caracteres") << QString(41, QLatin1Char('a')) << QString(41, QLatin1Char('A')) << "";
        QTest::newRow("40 caracteres") << QString(40, QLatin1Char('b')) << QString(40, QLatin1Char('B'))
                                       << QString(40, QLatin1Char('B'));
        QTest::newRow("signo fuera del patrón") << "cam#1" << "CAM#1" << "";
        QTest::newRow("vacío") << "   " << "" << "";
    }
    void prellenadoDesdeTexto() {
        QFETCH(QString, texto);
        QFETCH(QString, nombre);
        QFETCH(QString, sku);
        auto& c = abrir();
        c.precargarDesdeTextoBusqueda(texto);
        QCOMPARE(c.nombreCtrl.texto(), nombre);
        QCOMPARE(c.skuCtrl.texto(), sku);
    }

    // Al editar no hay prellenado; el de la ruta pone código, SKU y nombre y comprueba el SKU.
    void prellenadoDesdeEscaneo() {
        // The barcode is trimmed and the SKU raised to upper case. The route brings no name, so
        // that field must stay empty instead of borrowing one of the others.
        auto& c = abrir(QVariantMap{{QStringLiteral("codigoBarras"), QStringLiteral(" 750123 ")},
                                    {QStringLiteral("sku"), QStringLiteral("ab-1")}});
        QCOMPARE(c.codigoBarrasCtrl.texto(), QStringLiteral("750123"));
        QCOMPARE(c.skuCtrl.texto(), QStringLiteral("AB-1"));
        QVERIFY(c.nombreCtrl.texto().isEmpty());
        QVERIFY(hastaQue([&] { return c.skuDisponible() == true; }));
        // A new article has no id of its own to leave out of the check.
        QVERIFY(!backend_->peticiones("GET", "/articulos/validar-sku").first().tieneParametro(
            QStringLiteral("excluirId")));
        c.cargarArticuloParaEdicion(ArticuloListaItem::fromJson(filaArticulo()));
        c.prellenarDesdeEscaneo(QStringLiteral("999"), QStringLiteral("otro"), QStringLiteral("x"));
        c.precargarDesdeTextoBusqueda(QStringLiteral("otro"));
        // Loading the article replaced the scanned 750123 with its own empty barcode, and the
        // later 999 was ignored because the form was already editing.
        QCOMPARE(c.codigoBarrasCtrl.texto(), QString());
        QCOMPARE(c.nombreCtrl.texto(), QStringLiteral("Cámara domo"));
    }

    // Prices with IVA are divided by 1.16 before anything else. 116 gives 100, and against a cost
    // of 50 that leaves a margin of 50, or 100% of the cost; a cost of 58 with IVA gives the same
    // 50.
    void preciosNetosYMargen_data() {
        QTest::addColumn<QString>("venta");
        QTest::addColumn<bool>("ventaConIva");
        QTest::addColumn<QString>("compra");
        QTest::addColumn<bool>("compraConIva");
        QTest::addColumn<double>("netoVenta");
        QTest::addColumn<double>("margen");
        QTest::addColumn<double>("porcentaje");
        QTest::newRow("116 con IVA") << "116" << true << "50" << false << 100.0 << 50.0 << 100.0;
        // The net price is rounded to cents: 10 / 1.16 = 8.6206... becomes 8.62. With no purchase
        // price there is no margin to speak of, so both figures are 0.
        QTest::newRow("10 con IVA") << "10" << true << "" << false << 8.62 << 0.0 << 0.0;
        // A cost of 0 is not the same as an empty one: the margin is the whole price, but the
        // percentage stays at 0 because it would divide by zero.
        QTest::newRow("compra en 0") << "10" << false << "0" << false << 10.0 << 10.0 << 0.0;
        // The minus, the currency sign and the thousands comma are dropped, which leaves 1250.5.
        // The margin is 250.5 over a cost of 1000, that is 25.05%.
        QTest::newRow("signo menos") << "-$1,250.50" << false << "1000" << false << 1250.5 << 250.5 << 25.05;
        QTest::newRow("compra con IVA") << "100" << false << "58" << true << 100.0 << 50.0 << 100.0;
    }
    void preciosNetosYMargen() {
        QFETCH(QString, venta);
        QFETCH(bool, ventaConIva);
        QFETCH(QString, compra);
        QFETCH(bool, compraConIva);
        QFETCH(double, netoVenta);
        QFETCH(double, margen);
        QFETCH(double, porcentaje);
        auto& c = abrir();
        int refrescos = 0;
        connect(&c, &AgregarArticulosController::refrescarMargen, this, [&] { ++refrescos; });
        c.precioVentaCtrl.ponerTexto(venta);
        c.precioCompraCtrl.ponerTexto(compra);
        c.alternarPrecioVentaIncluyeIva(ventaConIva);
        c.alternarPrecioCompraIncluyeIva(compraConIva);
        // A minimum is asked for, not an exact number, as some rows switch a flag to the value it
        // may already have.
        QVERIFY(refrescos >= 3);
        QVERIFY(c.precioVentaNeto());
        QCOMPARE(*c.precioVentaNeto(), netoVenta);
        // An absolute tolerance is used because several rows expect 0, where the relative
        // comparison QCOMPARE makes for doubles is of little use.
        QVERIFY(qAbs(c.margenGanancia() - margen) < 1e-9);
        QVERIFY(qAbs(c.margenPorcentaje() - porcentaje) < 1e-9);
    }

    // Runs of blanks, tabs included, shrink to one space, the ends are trimmed, letters go to
    // upper case and the result is cut at 40 characters.
    void ubicacionNormalizada_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("blancos") << "  pasillo   a \t 3 " << "PASILLO A 3";
        QTest::newRow("60 caracteres") << QString(60, QLatin1Char('x')) << QString(40, QLatin1Char('X'));
    }
    void ubicacionNormalizada() {
        QFETCH(QString, texto);
        QFETCH(QString, esperada);
        auto& c = abrir();
        c.ubicacionCtrl.ponerTexto(texto);
        QCOMPARE(c.ubicacionNormalizada(), esperada);
    }

    // Un solo pedido por SKU asentado; lo corto no se manda y deja el estado sin saber.
    void comprobacionDelSku() {
        auto& c = abrir();
        c.skuCtrl.ponerTexto(QStringLiteral("a"));
        QCOMPARE(c.skuDisponible(), std::nullopt);
        // The two texts follow each other within the 40 ms pause, so only the last one is settled
        // and sent.
        c.skuCtrl.ponerTexto(QStringLiteral("ab"));
        c.skuCtrl.ponerTexto(QStringLiteral("abc"));
        QVERIFY(hastaQue([&] { return c.skuDisponible() == true; }));
        // Twice the pause, to give an unwanted second request time to show up before counting.
        QTest::qWait(80);
        const auto pedidos = backend_->peticiones("GET", "/articulos/validar-sku");
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos.first().parametro(QStringLiteral("sku")), QStringLiteral("ABC"));
        // Going back to a single letter forgets the earlier answer at once; otherwise "x" would
        // look available because ABC was.
        c.skuCtrl.ponerTexto(QStringLiteral("x"));
        QCOMPARE(c.skuDisponible(), std::nullopt);
        QVERIFY(!c.validandoSku());
    }

    // Una respuesta que llega después de que el SKU cambió no escribe nada.
    void respuestaTardiaDelSkuSeIgnora() {
        auto& c = abrir();
        // Only the first request gets this slow "taken"; the next one falls back to the default
        // reply, which says the SKU is free.
        backend_->responderUnaVez("GET", "/articulos/validar-sku",
                                  RespuestaFalsa::json(200, Json{{"existe", true}}).conRetraso(300));
        c.skuCtrl.ponerTexto(QStringLiteral("XY1"));
        // Waits until the check is under way. Changing the text sooner would let the pause swallow
        // XY1, and there would be no late reply to ignore; the count of 2 at the end confirms that
        // both left.
        QVERIFY(hastaQue([&] { return c.validandoSku(); }));
        c.skuCtrl.ponerTexto(QStringLiteral("XY2"));
        QVERIFY(hastaQue([&] { return c.skuDisponible() == true && !c.validandoSku(); }));
        // Longer than the delay of 300 ms, so the late "taken" has arrived by now and would have
        // turned the result to false.
        QTest::qWait(400);
        QCOMPARE(c.skuDisponible(), std::optional<bool>(true));
        QCOMPARE(backend_->cuantas("GET", "/articulos/validar-sku"), 2);
    }

    // Both suggestions need a name. The one for the SKU also needs that field to be empty, so
    // typing " x" closes it and leaves the SAT one open.
    void puertasDeSugerencia() {
        auto& c = abrir();
        QVERIFY(!c.puedeSugerirSku.value());
        QVERIFY(!c.puedeSugerirClaveSat.value());
        c.nombreCtrl.ponerTexto(QStringLiteral("Cable"));
        QVERIFY(c.puedeSugerirSku.value());
        QVERIFY(c.puedeSugerirClaveSat.value());
        c.skuCtrl.ponerTexto(QStringLiteral(" x"));
        QVERIFY(!c.puedeSugerirSku.value());
        QVERIFY(c.puedeSugerirClaveSat.value());
    }

    // El SKU sugerido que llega cuando el usuario ya escribió uno se descarta en silencio.
    void sugerenciaDeSkuTardia() {
        auto& c = abrir();
        backend_->responder("GET", "/articulos/sugerir-sku",
                            RespuestaFalsa::json(200, Json{{"sku", "cab-01"}, {"motor", "m"}}).conRetraso(150));
        c.nombreCtrl.ponerTexto(QStringLiteral("Cable"));
        // The task starts running when it is called, so the busy flag can be checked right away.
        // While it is on, the gate is closed and a second suggestion cannot be launched from it.
        auto tarea = c.sugerirSkuConIa();
        QVERIFY(c.sugiriendoSku.value());
        QVERIFY(!c.puedeSugerirSku.value());
        c.skuCtrl.ponerTexto(QStringLiteral("MIO"));
        esperar(std::move(tarea));
        QCOMPARE(c.skuCtrl.texto(), QStringLiteral("MIO"));
        QVERIFY(!c.sugiriendoSku.value());
        // With the field empty again the same reply is accepted, which shows that it was the typed
        // SKU that stopped it before. It arrives in lower case and is stored in upper case.
        c.skuCtrl.ponerTexto(QString());
        esperar(c.sugerirSkuConIa());
        QCOMPARE(c.skuCtrl.texto(), QStringLiteral("CAB-01"));
    }

    void sugerenciaClaveSat_data() {
        QTest::addColumn<bool>("acepta");
        QTest::newRow("acepta") << true;
        QTest::newRow("rechaza") << false;
    }
    void sugerenciaClaveSat() {
        QFETCH(bool, acepta);
        auto& c = abrir();
        // Blanks and lower case are there to be cleaned, and there is a label for the product key
        // but none for the unit.
        backend_->responder("GET", "/articulos/sugerir-clave-sat", 200,
                            Json{{"claveProdServ", " 43211500 "}, {"etiquetaProdServ", "Computadoras"},
                                 {"claveUnidad", "h87"}, {"fuente", "ia"}});
        QString vista;
        // Replaces the real dialog: it keeps the text it was shown and answers with the value of
        // the row, so no window is needed.
        c.fijarDialogos({.confirmarSugerenciaSat = [&, acepta](QString titulo, QString texto) -> QCoro::Task<bool> {
                             vista = titulo + u'|' + texto;
                             co_return acepta;
                         },
                         .permisoGaleria = {}});
        c.nombreCtrl.ponerTexto(QStringLiteral(" Laptop "));
        esperar(c.sugerirClaveSatConIa());
        // The name is quoted without its blanks. The product key appears by its label, while the
        // unit, which came without one, appears by its code.
        QCOMPARE(vista, QStringLiteral(u"Sugerencia clave SAT|Según el título del producto:\n«Laptop»\n\n"
                                       u"¿Usar esta sugerencia?\n\nClaveProdServ: Computadoras\nClaveUnidad: H87"));
        QCOMPARE(c.claveProdServCtrl.texto(), acepta ? QStringLiteral("43211500") : QString());
        QCOMPARE(c.claveUnidadCtrl.texto(), acepta ? QStringLiteral("H87") : QStringLiteral("H87"));
        // The unit starts as H87, the same value that is suggested, so it cannot tell accepting
        // from refusing; this counter can, since it only moves when the keys are written.
        QCOMPARE(c.versionClavesSat.value(), acepta ? 1 : 0);
        QCOMPARE(c.objetoImp.value(), QStringLiteral("02"));
    }

    // Con el diálogo del kit, el botón de aceptar lleva su nombre fijo para la automatización.
    void botonDeLaSugerenciaSat() {
        auto& c = abrir();
        backend_->responder("GET", "/articulos/sugerir-clave-sat", 200,
                            Json{{"claveProdServ", "43211500"}, {"claveUnidad", "H87"}});
        // No dialog is injected here, so the controller opens the real one and needs a visible
        // window as its context.
        QWidget ventana;
        ventana.resize(800, 600);
        ventana.show();
        c.contextoDialogo = &ventana;
        bool hallado = false;
        // Has to be registered before the suggestion is asked for, because esperar() does not
        // return until the dialog has been answered.
        alAparecer<PaginaModal>([&hallado](PaginaModal* p) {
            auto* boton = p->findChild<QPushButton*>(QStringLiteral("btnAceptarSugerenciaSat"));
            hallado = boton != nullptr;
            if (boton) boton->click();
        });
        c.nombreCtrl.ponerTexto(QStringLiteral("Laptop"));
        esperar(c.sugerirClaveSatConIa());
        // Checked outside the callback, where a failure stops the test itself and not just the
        // lambda.
        QVERIFY(hallado);
        QCOMPARE(c.claveProdServCtrl.texto(), QStringLiteral("43211500"));
        QCOMPARE(c.versionClavesSat.value(), 1);
    }

    // Una respuesta lenta del primer departamento no deja sus categorías bajo el segundo.
    void respuestaLentaDeOtroDepartamento() {
        auto& c = abrir();
        // The initial choice of department 3 makes its own category request. Waiting for it keeps
        // that request from using up the slow reply prepared next.
        QVERIFY(hastaQue([&] { return c.idDepartamento.value() == 3 && !c.categorias.value().isEmpty(); }));
        backend_->responderUnaVez(
            "GET", "/categorias-articulo",
            RespuestaFalsa::json(200, Json::array({Json{{"idCategoriaArticulo", 90}, {"idDepartamento", 9}}}))
                .conRetraso(300));
        auto lenta = c.seleccionarDepartamento(9);
        // Gives the request for department 9 time to leave and take the slow reply; department 5
        // is then served at once by the default one.
        QTest::qWait(50);
        auto rapida = c.seleccionarDepartamento(5);
        esperar(std::move(rapida));
        // The slow task ends last, after the reply for department 5 has already filled the list.
        // That is the order in which stale categories could overwrite good ones.
        esperar(std::move(lenta));
        QCOMPARE(c.idDepartamento.value(), std::optional<qint64>(5));
        QCOMPARE(c.categorias.value().size(), 2);
        // 54 is 5 × 10 + 4, so the list is the one that belongs to department 5.
        QCOMPARE(c.categorias.value().first().idCategoriaArticulo, std::optional<qint64>(54));
    }

    // Otro departamento quita las etiquetas; una etiqueta de otra categoría la adopta; las
    // etiquetas de una sola subcategoría la eligen.
    void eleccionesDeClasificacion() {
        // Labels 11 and 13 share subcategory 21, while 12 hangs from 22. The replies are set
        // before opening, since the controller asks for groups on its own.
        backend_->responder("GET", "/grupos-etiquetas", 200,
                            Json::array({grupoCon(1, 4, {11}, 21), grupoCon(2, 4, {12}, 22), grupoCon(3, 4, {13}, 21)}));
        auto& c = abrir();
        QVERIFY(hastaQue([&] { return c.idDepartamento.value() == 3; }));
        esperar(c.seleccionarCategoriaArticulo(4));
        QCOMPARE(c.gruposEtiquetas.value().size(), 3);
        // A copy, so the groups used below stay the same even if the controller rebuilds its list
        // after a choice.
        const auto grupos = c.gruposEtiquetas.value();
        c.alternarEtiqueta(grupos[0], 11);
        c.alternarEtiqueta(grupos[2], 13);
        c.aplicarJerarquiaDesdeEtiquetasSeleccionadas();
        QCOMPARE(c.idSubCategoriaArticulo.value(), std::optional<qint64>(21));
        c.alternarEtiqueta(grupos[1], 12);
        // Cleared by hand so that the call has to decide again. With labels from 21 and 22 there
        // is no single answer, and it leaves the subcategory empty instead of picking one.
        c.idSubCategoriaArticulo = std::nullopt;
        c.aplicarJerarquiaDesdeEtiquetasSeleccionadas();
        QCOMPARE(c.idSubCategoriaArticulo.value(), std::nullopt);

        // An altered copy of a group, moved to category 44. Choosing its label changes the
        // category, yet the labels already chosen remain; only a change of department clears them.
        GrupoEtiqueta deOtra = grupos[0];
        deOtra.idCategoriaArticulo = 44;
        c.alternarEtiqueta(deOtra, 99);
        QCOMPARE(c.idCategoriaArticulo.value(), std::optional<qint64>(44));
        QCOMPARE(c.etiquetasSeleccionadasIds.value(), (ConjuntoIdsEtiquetas{11, 13, 12, 99}));

        esperar(c.seleccionarDepartamento(5));
        QVERIFY(c.etiquetasSeleccionadasIds.value().isEmpty());
        QCOMPARE(c.idCategoriaArticulo.value(), std::nullopt);
        QVERIFY(c.gruposEtiquetasVisibles().isEmpty());
    }

    void categoriaRapidaSinDepartamento() {
        backend_->responder("GET", "/departamentos", 200, Json::array());
        auto& c = abrir();
        // Lets the empty department list arrive. The other tests see a department chosen on its
        // own after this load, and here there must be none.
        QTest::qWait(50);
        esperar(c.agregarCategoriaRapida());
        QCOMPARE(backend_->cuantas("POST", "/categorias-articulo"), 0);
    }

    void relacionados() {
        auto& c = abrir();
        c.cargarArticuloParaEdicion(ArticuloListaItem::fromJson(filaArticulo()));
        QVERIFY(hastaQue([&] { return c.idsRelacionados.value() == QList<qint64>{12}; }));
        ArticuloListaItem mismo;
        // The id of the article being edited: it cannot be related to itself, so adding it changes
        // nothing.
        mismo.idArticulo = 7;
        c.agregarRelacionado(mismo);
        ArticuloListaItem otro;
        otro.idArticulo = 30;
        c.agregarRelacionado(otro);
        // The repeated call is intended: an article already in the list is not added twice.
        c.agregarRelacionado(otro);
        QCOMPARE(c.idsRelacionados.value(), (QList<qint64>{12, 30}));
        c.quitarRelacionado(12);
        QCOMPARE(c.idsRelacionados.value(), QList<qint64>{30});
        // The group is kept in a map apart from the list, so removing a related article has to
        // clear both.
        QVERIFY(!c.grupoRelacionado.value().contains(12));
        // Trimmed, the text is a single letter, which is too short to search and gives an empty
        // list.
        QVERIFY(esperar(c.buscarParaRelacionados(QStringLiteral(" a "))).isEmpty());
        // La limpieza deja el id: guardar después actualiza el mismo artículo.
        c.limpiarCamposFormulario();
        QCOMPARE(c.idArticulo.value(), std::optional<qint64>(7));
        QVERIFY(c.idsRelacionados.value().isEmpty());
        // Cleaning returns these fields to their defaults, H87 and 0, not to blank text.
        QCOMPARE(c.claveUnidadCtrl.texto(), QStringLiteral("H87"));
        QCOMPARE(c.stockMinimoCtrl.texto(), QStringLiteral("0"));
        QCOMPARE(c.cantidadImagenes(), 0);
    }

    // De 25 imágenes elegidas entran 20, con el tipo de lo que son; con 20 ya no se abre el
    // selector.
    void limiteDeFotos() {
        auto& c = abrir();
        auto selector = std::make_shared<SelectorFalsoArticulo>();
        selector->cuantas = 25;
        PlataformaArchivos::reemplazar(selector);
        esperar(c.agregarImagenes());
        QCOMPARE(c.cantidadImagenes(), 20);
        QVERIFY(c.imagenesModificadas);
        QCOMPARE(c.huecosImagen.value().first().mime, std::optional<QString>(QStringLiteral("image/png")));
        // Paths and addresses are parallel lists with one place per slot, so their sizes must
        // match even though these slots have only a local path.
        QCOMPARE(c.rutasImagenLocal().size(), c.urlsImagenRemota().size());
        QCOMPARE(c.idsRecursoImagen().size(), 20);
        esperar(c.agregarImagenes());
        // The picker is global to the process; taking the fake away keeps later tests from
        // receiving its images.
        PlataformaArchivos::reemplazar(nullptr);
        QCOMPARE(selector->vecesAbierto, 1);
        // An index past the end is ignored. Clearing index 0 then removes the slot itself and the
        // rest move up, so 20 become 19 and foto1 is now the first.
        c.limpiarHuecoImagen(25);
        c.limpiarHuecoImagen(0);
        QCOMPARE(c.cantidadImagenes(), 19);
        QCOMPARE(*c.rutasImagenLocal().first(), carpetaArchivos() + QStringLiteral("/dia 1/foto1.PNG"));
    }

    // Varias de la galería a la vez: la que no es una imagen se queda fuera con su aviso y la
    // buena entra.
    void fotoQueNoSirveEntreVarias_data() { filasImagenesQueNoSirven(); }
    void fotoQueNoSirveEntreVarias() {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, aviso);
        auto& c = abrir();
        auto selector = std::make_shared<SelectorFalsoArticulo>();
        selector->cuantas = 1;
        const QString ruta = carpetaArchivos() + QLatin1Char('/') + nombre;
        // The folder may not exist yet, and QFile does not create missing folders when it opens a
        // file.
        QDir().mkpath(carpetaArchivos());
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing flushes the bytes, so the controller reads the whole file when it inspects it.
        f.close();
        selector->ademas = {ruta};
        PlataformaArchivos::reemplazar(selector);
        QSignalSpy avisos(&c, &AgregarArticulosController::aviso);
        esperar(c.agregarImagenes());
        // Done before the checks, since a failing one leaves the function and would skip it.
        PlataformaArchivos::reemplazar(nullptr);
        QCOMPARE(c.cantidadImagenes(), 1);
        QCOMPARE(*c.rutasImagenLocal().first(), carpetaArchivos() + QStringLiteral("/dia 1/foto0.PNG"));
        QCOMPARE(avisos.size(), 1);
        // The second argument of the signal carries the text that the user reads.
        QCOMPARE(avisos.first().at(1).toString(), aviso);
    }

    void borradorEnJson() {
        ArticuloBorradorDatos d;
        d.idArticulo = 15;
        d.nombre = QStringLiteral(" Cámara ");
        d.stock = 3.5;
        d.rutasImagenLocal = {QStringLiteral("/tmp/a.jpg"), std::nullopt};
        d.urlsImagenRemota = {std::nullopt, QStringLiteral("https://img/1.jpg")};
        const Json j = d.toJson();
        // The saved form writes all its keys, set or not, so this list has to change together with
        // toJson().
        QCOMPARE(clavesDe(j),
                 (QStringList{"idArticulo", "nombre", "descripcionHtml", "notasInternas", "urlWeb", "sku",
                              "skuProveedor", "codigoBarras", "claveProdServ", "claveUnidad", "objetoImp",
                              "precioCompra", "precioVenta", "stock", "stockDecimalTexto", "unidadMedida",
                              "permiteDecimales", "stockMinimo", "ubicacion", "idDepartamento", "idCategoria",
                              "idSubCategoria", "rutasImagenLocal", "urlsImagenRemota"}));
        // An empty slot is written as null to hold its place; skipping it would shift the paths
        // against the addresses.
        QVERIFY(j.at("rutasImagenLocal").at(1).is_null());
        const auto leido = ArticuloBorradorDatos::fromJson(j);
        QCOMPARE(leido.nombre, d.nombre);
        QCOMPARE(leido.rutasImagenLocal, d.rutasImagenLocal);
        QCOMPARE(leido.urlsImagenRemota, d.urlsImagenRemota);
    }

    // Numbers written as text are accepted; unreadable ones become 0 or no id without losing the
    // rest. Text that is blank, broken or not an object gives no draft at all. In this table -1
    // means "no id".
    void lecturaTolerante_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("hay");
        QTest::addColumn<double>("stock");
        QTest::addColumn<qint64>("id");
        QTest::newRow("stock en texto") << R"({"stock": "3.5", "idArticulo": "15"})" << true << 3.5 << qint64(15);
        QTest::newRow("stock ilegible") << R"({"stock": "mucho", "idArticulo": "x"})" << true << 0.0 << qint64(-1);
        QTest::newRow("no es objeto") << "[1, 2]" << false << 0.0 << qint64(-1);
        QTest::newRow("en blanco") << "  " << false << 0.0 << qint64(-1);
        QTest::newRow("roto") << R"({"nombre": )" << false << 0.0 << qint64(-1);
    }
    void lecturaTolerante() {
        QFETCH(QString, texto);
        QFETCH(bool, hay);
        QFETCH(double, stock);
        QFETCH(qint64, id);
        ArticuloBorradorStore store;
        // Sin sesión ni empresa las dos partes de la clave son 0.
        QCOMPARE(store.claveDe(std::nullopt), QStringLiteral("app.articulos.borrador.0.0.nuevo"));
        // Written straight to the preferences, because saving through the store could not produce
        // broken text.
        prefs_->ponerTexto(store.claveDe(std::nullopt), texto);
        const auto d = store.cargar(std::nullopt);
        QCOMPARE(bool(d), hay);
        // A row without a draft ends here; reading its fields would dereference an empty optional.
        if (!d) return;
        QCOMPARE(d->stock, stock);
        QCOMPARE(d->idArticulo, id < 0 ? std::nullopt : std::optional<qint64>(id));
        // Keys missing from the stored text take their defaults.
        QCOMPARE(d->claveUnidad, QStringLiteral("H87"));
        QCOMPARE(d->stockDecimalTexto, QStringLiteral("0"));
    }

    // Textos, existencia de 3.5 y tres huecos de dos rutas y tres direcciones, de ida y
    // vuelta por las preferencias.
    void borradorDeIdaYVuelta() {
        auto& c = abrir();
        c.nombreCtrl.ponerTexto(QStringLiteral("  Cable UTP "));
        c.precioVentaCtrl.ponerTexto(QStringLiteral("12,5"));
        c.notasInternasCtrl.ponerTexto(QStringLiteral("nota"));
        c.stock = 3.5;
        c.stockDecimalCtrl.ponerTexto(QStringLiteral("3.5"));
        c.permiteDecimales = true;
        ArticuloBorradorDatos d = c.exportarBorradorPendiente();
        // The lists differ in length on purpose. The third slot survives thanks to its address,
        // with an empty path, while the fourth has neither path nor address and is dropped, which
        // leaves three.
        d.rutasImagenLocal = {QStringLiteral("/tmp/a.jpg"), QStringLiteral("/tmp/b.jpg"), QString()};
        d.urlsImagenRemota = {QStringLiteral("https://img/1.jpg"), QStringLiteral("https://img/2.jpg"),
                              QStringLiteral("https://img/3.jpg"), QString()};
        ArticuloBorradorStore().guardar(d);
        // The second controller must start from the preferences alone. From this line on the
        // reference "c" is no longer valid.
        Registro::instancia().quitar<AgregarArticulosController>();

        auto& nuevo = abrir();
        const auto leido = ArticuloBorradorStore().cargar(std::nullopt);
        QVERIFY(leido);
        int refrescos = 0;
        // Connected before the draft is applied, so that its single refresh is not missed.
        connect(&nuevo, &AgregarArticulosController::refrescarDescripcion, this, [&] { ++refrescos; });
        nuevo.aplicarBorradorPendiente(*leido);
        // Texts return exactly as typed, blanks and decimal comma included; a draft is unfinished
        // input and is not normalised.
        QCOMPARE(nuevo.nombreCtrl.texto(), QStringLiteral("  Cable UTP "));
        QCOMPARE(nuevo.precioVentaCtrl.texto(), QStringLiteral("12,5"));
        QCOMPARE(nuevo.notasInternasCtrl.texto(), QStringLiteral("nota"));
        QCOMPARE(nuevo.stock.value(), 3.5);
        QVERIFY(nuevo.permiteDecimales.value());
        QCOMPARE(nuevo.cantidadImagenes(), 3);
        QCOMPARE(nuevo.rutasImagenLocal()[2], std::optional<QString>(QString()));
        QCOMPARE(nuevo.urlsImagenRemota()[2], std::optional<QString>(QStringLiteral("https://img/3.jpg")));
        QVERIFY(nuevo.imagenesModificadas);
        QCOMPARE(refrescos, 1);
        QVERIFY(!nuevo.editando());
        // The name came from the draft, so this also shows that restoring updates the suggestion
        // gates as typing does.
        QVERIFY(nuevo.puedeSugerirClaveSat.value());
    }

    // Un borrador del artículo 15 abre su edición con las etiquetas y relaciones guardadas,
    // y los textos del borrador encima.
    void borradorDeArticuloGuardado() {
        // The label and the flag exist only in the saved article, not in the draft, so finding
        // them in the form proves that both sources were combined.
        Json articulo = filaArticulo();
        articulo["idArticulo"] = 15;
        articulo["etiquetas"] = Json::array({Json{{"idEtiqueta", 9}}});
        articulo["separarGananciaInventario"] = true;
        backend_->responder("GET", "/articulos/15", 200, articulo);
        backend_->responder("GET", "/articulos/15/relacionados", 200,
                            Json{{"relaciones", Json::array({Json{{"idArticulo", 40}}})}});
        ArticuloBorradorDatos d;
        d.idArticulo = 15;
        d.nombre = QStringLiteral("Nombre del borrador");
        d.idDepartamento = 3;
        d.idCategoria = 4;
        d.ubicacion = QStringLiteral("del borrador");
        d.stockMinimo = QStringLiteral("6");
        // The draft is stored under a key that includes its article id, so it is found only when
        // the form opens for article 15.
        ArticuloBorradorStore().guardar(d);
        auto& c = abrir(QVariantMap{{QStringLiteral("restaurarPendiente"), true}, {QStringLiteral("idArticulo"), 15}});
        QVERIFY(hastaQue([&] { return c.nombreCtrl.texto() == u"Nombre del borrador"; }));
        QCOMPARE(c.idArticulo.value(), std::optional<qint64>(15));
        QVERIFY(hastaQue([&] { return c.idsRelacionados.value() == QList<qint64>{40}; }));
        QVERIFY(c.separarGananciaInventario.value());
        // Time for late category and label loads to finish; any of them could still wipe the label
        // or write over the draft's texts.
        QTest::qWait(150);
        QCOMPARE(c.etiquetasSeleccionadasIds.value(), ConjuntoIdsEtiquetas{9});
        // Lo que el borrador trae no lo pisa una lectura posterior del artículo.
        QCOMPARE(c.ubicacionCtrl.texto(), QStringLiteral("del borrador"));
        QCOMPARE(c.stockMinimoCtrl.texto(), QStringLiteral("6"));
        // A single read is enough: a second one could arrive after the draft and cover it.
        QCOMPARE(backend_->cuantas("GET", "/articulos/15"), 1);
    }

    // Sin borrador, la marca de restaurar abre el alta vacía aunque traiga un id.
    void restaurarSinBorrador() {
        auto& c = abrir(QVariantMap{{QStringLiteral("restaurarPendiente"), true},
                                    {QStringLiteral("idArticulo"), QStringLiteral("15")},
                                    {QStringLiteral("nombre"), QStringLiteral("escaneo")}});
        QTest::qWait(80);
        QVERIFY(!c.editando());
        // The name that came with the route is not used as a prefill either, because the restore
        // mark takes precedence over it.
        QVERIFY(c.nombreCtrl.texto().isEmpty());
    }

    // A name, a price or a new local photo counts as progress; a description alone or an opened
    // article does not. The subtitle is the trimmed name, "Sin nombre" when there is progress
    // without one, and "Formulario abierto" when there is none.
    void tarjetaDePendiente_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<bool>("fotoLocal");
        QTest::addColumn<bool>("editar");
        QTest::addColumn<bool>("avance");
        QTest::addColumn<QString>("subtitulo");
        QTest::newRow("solo descripción") << "" << "" << false << false << false << "Formulario abierto";
        QTest::newRow("precio sin nombre") << "" << "10" << false << false << true << "Sin nombre";
        QTest::newRow("solo foto nueva") << "" << "" << true << false << true << "Sin nombre";
        QTest::newRow("edición sin nombre") << "" << "" << false << true << false << "Formulario abierto";
        QTest::newRow("nombre con espacios") << "  Cable  " << "" << false << false << true << "Cable";
    }
    void tarjetaDePendiente() {
        QFETCH(QString, nombre);
        QFETCH(QString, precio);
        QFETCH(bool, fotoLocal);
        QFETCH(bool, editar);
        QFETCH(bool, avance);
        QFETCH(QString, subtitulo);
        auto& c = abrir();
        if (editar) {
            // The article is emptied of name, SKU and price, since each loaded text could count as
            // progress by itself. Its remote picture stays, which shows that only local photos
            // count.
            ArticuloListaItem a = ArticuloListaItem::fromJson(filaArticulo());
            a.nombre.clear();
            a.sku.clear();
            a.precioVenta = 0;
            c.cargarArticuloParaEdicion(a);
            // Loading fills both price texts, and the row still brings a purchase price, so they
            // are cleared before judging progress.
            c.precioVentaCtrl.ponerTexto(QString());
            c.precioCompraCtrl.ponerTexto(QString());
        }
        // Present in every row, so the rows without progress prove that a description is not
        // enough.
        c.actualizarDescripcionHtml(QStringLiteral("<p>algo</p>"));
        c.nombreCtrl.ponerTexto(nombre);
        c.precioVentaCtrl.ponerTexto(precio);
        if (fotoLocal) {
            HuecoImagenArticulo h;
            h.rutaLocal = QStringLiteral("/tmp/f.jpg");
            c.huecosImagen = QList<HuecoImagenArticulo>{h};
        }
        QCOMPARE(c.tieneAvanceParaPendiente(), avance);
        QCOMPARE(c.subtituloPendiente(), subtitulo);
        QCOMPARE(c.tituloPendiente(), editar ? QStringLiteral(u"Editar artículo") : QStringLiteral(u"Agregar artículo"));
        // The article id tells one pending edit from another, while every new article shares the
        // key "nuevo".
        QCOMPARE(c.claveRecursoPendiente(), editar ? QStringLiteral("7") : QStringLiteral("nuevo"));
        QCOMPARE(c.argumentosPendiente().contains(QStringLiteral("idArticulo")), editar);
        QCOMPARE(c.argumentosPendiente().value(QStringLiteral("restaurarPendiente")), QVariant(true));
        // Opened as a dialog, the form never offers itself as pending, whatever it holds.
        c.configurarModoDialogo({});
        QVERIFY(!c.tieneAvanceParaPendiente());
    }

    // Al editar, el precio de compra y el SKU de proveedor piden su derecho; el alta los ofrece.
    void derechosDeCampos() {
        // Rights are reduced before opening. This role may edit articles but has no right to see
        // purchase prices or supplier SKUs.
        capacidades(QStringLiteral("VENDEDOR"), {QStringLiteral("pag.articulos.editar")});
        auto& c = abrir();
        QVERIFY(c.puedeMutarArticulo());
        QVERIFY(c.mostrarPrecioCompra());
        QVERIFY(c.mostrarSkuProveedor());
        // The web address and the internal notes need their own right even for a new article,
        // unlike the two fields above.
        QVERIFY(!c.mostrarUrlWeb());
        QVERIFY(!c.mostrarNotasInternas());
        // The same controller passes from adding to editing, so these answers must be worked out
        // from the current state and not fixed at opening.
        c.cargarArticuloParaEdicion(ArticuloListaItem::fromJson(filaArticulo()));
        QVERIFY(!c.mostrarPrecioCompra());
        QVERIFY(!c.mostrarSkuProveedor());
    }

    void operacionesDeInventario() {
        auto& c = abrir();
        c.permiteDecimales = true;
        c.capturarStockDecimal(QStringLiteral("12.345"));
        QCOMPARE(c.stock.value(), 12.345);
        // La coma con tres cifras detrás es de miles, como en todo número tecleado.
        c.capturarStockDecimal(QStringLiteral("12,345"));
        QCOMPARE(c.stock.value(), 12345.0);
        // A negative amount is ignored and the last good stock stays, instead of being cut to 0.
        c.capturarStockDecimal(QStringLiteral("-3"));
        QCOMPARE(c.stock.value(), 12345.0);
        c.stock = 4.6;
        // Turning decimals off rounds the stock, 4.6 to 5, and rewrites the text as well so that
        // field and value do not disagree.
        c.cambiarPermiteDecimales(false);
        QCOMPARE(c.stock.value(), 5.0);
        QCOMPARE(c.stockDecimalCtrl.texto(), QStringLiteral("5"));
        c.stock = 0.4;
        // 0.4 less one would be negative, so it stops at 0, and a further step leaves it there.
        c.decrementarStock();
        QCOMPARE(c.stock.value(), 0.0);
        c.decrementarStock();
        QCOMPARE(c.stock.value(), 0.0);
        c.stock = 2.4;
        // Decimals are now off, so the step lands on a whole number: 2.4 goes to 3, not to 3.4.
        c.incrementarStock();
        QCOMPARE(c.stock.value(), 3.0);
        // A blank unit falls back to PIEZA, so the article is never left without one.
        c.cambiarUnidadMedida(QStringLiteral("  "));
        QCOMPARE(c.unidadMedida.value(), QStringLiteral("PIEZA"));
    }
};

// Registers the class with the test runner; the .moc included below supplies the slot table
// through which QTest finds the test methods.
NUVRA_PRUEBA(PruebaFormularioArticulo)

#include "prueba_formulario_articulo.moc"
