/*
 * Runs the path of a purchase preload from document to saved receipt. Chosen files are uploaded,
 * the returned JSON becomes a ResultadoPrecargaCompra, PrecargaRevisionController lets the user
 * correct it and builds a result, and IngresoMercanciaController turns that result into lines,
 * posts the receipt and then posts the aliases. The tests share an in-memory preference store, a
 * scripted backend and a clock fixed at 5 March 2026, 16:30. Controllers live in the global
 * Registro, so init() must register the services before a test adds a controller, and cleanup()
 * must take the controllers out before the backend goes.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/platform/plataforma_archivos.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/dialogo_kit.h"
#include "data/auth/auth_session_store.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_controller.h"
#include "modulos/proveedores/ingresos_mercancia/precarga_compra_borrador_store.h"
#include "modulos/proveedores/ingresos_mercancia/precarga_compra_selector_archivos.h"
#include "modulos/proveedores/ingresos_mercancia/precarga_revision_controller.h"
#include "modulos/proveedores/ingresos_mercancia/precarga_revision_pantalla.h"
#include "services/api_articulo_service.h"
#include "services/api_empresa_service.h"
#include "services/api_ingreso_mercancia_service.h"
#include "services/api_precarga_compra_service.h"
#include "services/api_proveedor_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Una factura de dos líneas: cajas de 12 con IVA incluido y una pieza suelta sin código.
const char* kLectura = R"({"motor":"cfdi_xml","nombreMotor":"XML del SAT","idsRecursoDocumento":[31,32],
  "documento":{"proveedorTexto":"Tornillos del Bajío","folio":"A-77","uuid":"UUID-1","fecha":"2026-03-04",
               "preciosIncluyenIva":true,"total":380},
  "lineas":[{"codigo":"TOR-12","descripcion":"Tornillo caja","unidad":"CJA","cantidad":3,"costoUnitario":116,
             "factorConversion":12,"confianza":"alta","claveProdServ":"31161500","claveUnidad":"XBX",
             "articuloSugerido":{"idArticulo":1,"nombreArticulo":"Tornillo","sku":"T-1"}},
            {"codigo":"","descripcion":"  ","cantidad":1,"costoUnitario":23.2,"confianza":"media",
             "articuloSugerido":{"idArticulo":2,"nombreArticulo":"Rondana","sku":"R-1"}}]})";

// Parses the text again on each call, so a test can alter its copy without touching another's. The
// result of parsear is dereferenced without a check, which means kLectura has to remain valid
// JSON.
ResultadoPrecargaCompra lectura() {
    return ResultadoPrecargaCompra::fromJson(*json::parsear(QByteArray(kLectura)));
}

// Con ruido, como una foto: un color liso en PNG pesa casi nada y no se achicaría.
QByteArray imagen(int ancho, int alto, const char* formato) {
    // Format_RGB32 stores four bytes per pixel, which is what allows the row pointer below to be
    // treated as an array of QRgb.
    QImage i(ancho, alto, QImage::Format_RGB32);
    // A fixed seed gives the same pixels on each run, so the encoded size and the outcome of the
    // compression do not vary.
    quint32 semilla = 12345;
    for (int y = 0; y < alto; ++y) {
        auto* fila = reinterpret_cast<QRgb*>(i.scanLine(y));
        for (int x = 0; x < ancho; ++x) {
            // Linear congruential step in unsigned 32-bit arithmetic: the overflow wraps modulo
            // 2^32 by definition. With a signed type the same overflow would be undefined
            // behaviour.
            semilla = semilla * 1664525u + 1013904223u;
            // Red and green come from the two highest bytes because the low bits of this kind of
            // generator repeat after short periods and would draw patterns that compress well.
            // Blue stays at 120.
            fila[x] = qRgb(int(semilla >> 24), int((semilla >> 16) & 0xff), 120);
        }
    }
    QByteArray b;
    // The buffer writes straight into b, so b must be declared first and outlive it.
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    // A QBuffer has no file name from which Qt could deduce the format, so it has to be passed
    // explicitly.
    i.save(&buf, formato);
    return b;
}

// Writes the bytes under the temporary directory and returns the full path. The QFile closes when
// the function ends, so the content is on disk before the caller hands the path to the selector.
// Empty bytes still create a file, of size zero, and the file lasts only as long as dir.
QString escribir(const QTemporaryDir& dir, const QString& nombre, const QByteArray& bytes) {
    const QString ruta = dir.filePath(nombre);
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return ruta;
}

} // namespace

// MontajeCliente provides backend_ and the pair montarBackend() and desmontarBackend(). Qt Test
// calls init() before and cleanup() after each test slot, so nothing a test registers should be
// counted on by the next one.
class PruebaPrecarga : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    // Created and shown in init(). cleanup() releases it after the banner and the dialogs have
    // been closed, and before the controllers leave the registry.
    std::unique_ptr<QMainWindow> ventana_;

private Q_SLOTS:
    void init() {
        // Has to come first: it sets up backend_, used below, and returns the preference store,
        // which is kept so that tests can plant raw or damaged text in it.
        prefs_ = montarBackend();
        // The fixed time makes saved dates predictable, for example the one a draft receives when
        // its text carries no guardadoEn.
        instalarRelojFalso(QDateTime(QDate(2026, 3, 5), QTime(16, 30)));
        auto& r = Registro::instancia();
        r.crear<ApiArticuloService>();
        r.crear<ApiProveedorService>();
        r.crear<ApiIngresoMercanciaService>();
        // The wait is replaced by a coroutine that ends at once, so asking for the state of a
        // reading job costs no real time.
        r.crear<ApiPrecargaCompraService>().ponerEspera([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
        // Ids 1 and 2 are the same ones kLectura suggests for its two lines, so the suggestions
        // can be found in the catalogue. Tests that need the catalogue wait until both articles
        // have arrived.
        backend_->responder("GET", "/articulos", 200,
                            Json::array({Json{{"idArticulo", 1}, {"nombreArticulo", "Tornillo"}, {"sku", "T-1"}},
                                         Json{{"idArticulo", 2}, {"nombreArticulo", "Rondana"}, {"sku", "R-1"}}}));
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(800, 600);
        ventana_->show();
    }
    // Undoes init() from the outside in: visible notices and dialogs, the window, the controllers
    // and at last the backend they call.
    void cleanup() {
        AppBanner::cerrarActual();
        // Dialogs can be stacked, so the top one is closed with an empty answer until none is
        // left. The loop ends only because cerrarCon() takes the dialog off the top.
        while (DialogoKit* d = DialogoKit::tope())
            d->cerrarCon({});
        ventana_.reset();
        auto& r = Registro::instancia();
        // Called after each test, including those that never registered this controller.
        r.quitar<IngresoMercanciaController>(QString(), true);
        r.quitar<PrecargaRevisionController>(QString(), true);
        // Drops the file platform that selectorDeArchivos() installs, so its list of chosen files
        // cannot reach another test.
        PlataformaArchivos::reemplazar(nullptr);
        desmontarBackend();
    }

    // Un borrador por usuario y empresa; lo dañado se lee como nada y se queda.
    void borradorPorUsuarioYEmpresa() {
        PrecargaCompraBorradorStore store;
        // With neither a session nor a company registered, both ids in the key are 0.
        QCOMPARE(PrecargaCompraBorradorStore::clave(), QStringLiteral("app.ingresos.precarga_borrador.0.0"));
        auto& r = Registro::instancia();
        r.crear<AuthSessionStore>();
        prefs_->ponerTexto(AuthSessionStore::claveUsuarioNombre, QStringLiteral("ana"));
        prefs_->ponerEntero(AuthSessionStore::claveUsuarioId, 7);
        r.crear<AppSettingsService>();
        r.crear<ApiEmpresaService>();
        auto& empresa = r.crear<EmpresaContextoService>();
        // The key is worked out from the active company at the moment of each call. Changing this
        // field is therefore enough to make the same store look at another draft.
        empresa.idEmpresaActiva = 3;
        BorradorPrecargaCompra b;
        b.resultadoJson = lectura().json;
        b.referencia = QStringLiteral("A-77");
        b.guardadoEn = QDateTime(QDate(2026, 3, 4), QTime(8, 5));
        store.guardar(b);
        // User 7 and company 3 form the suffix 7.3.
        QVERIFY(prefs_->contiene(QStringLiteral("app.ingresos.precarga_borrador.7.3")));
        empresa.idEmpresaActiva = 5;
        // The key now ends in 7.5, where nothing has been saved. The draft under 7.3 is untouched
        // and reappears when the company goes back to 3.
        QVERIFY(!store.cargar());
        empresa.idEmpresaActiva = 3;
        const auto leido = store.cargar();
        QVERIFY(leido);
        QCOMPARE(leido->referencia, QStringLiteral("A-77"));
        // registrarConIva was not assigned above, so this checks that its default, true, survives
        // saving and loading.
        QVERIFY(leido->registrarConIva);
        QCOMPARE(leido->resultado().documento.folio, std::optional<QString>(QStringLiteral("A-77")));
        prefs_->ponerTexto(PrecargaCompraBorradorStore::clave(), QStringLiteral("{no es json"));
        QVERIFY(!store.cargar());
        QCOMPARE(*prefs_->texto(PrecargaCompraBorradorStore::clave()), QStringLiteral("{no es json"));
        // This text is valid JSON, but resultado is an array where an object is needed, so it is
        // read as no draft, just like broken text.
        prefs_->ponerTexto(PrecargaCompraBorradorStore::clave(), QStringLiteral(R"({"resultado":[1]})"));
        QVERIFY(!store.cargar());
        // Sin guardadoEn, la hora de la lectura.
        prefs_->ponerTexto(PrecargaCompraBorradorStore::clave(), QStringLiteral(R"({"resultado":{}})"));
        QCOMPARE(store.cargar()->guardadoEn, QDateTime(QDate(2026, 3, 5), QTime(16, 30)));
        // The two are removed in the reverse order of their creation.
        r.quitar<EmpresaContextoService>(QString(), true);
        r.quitar<AuthSessionStore>(QString(), true);
    }

    // El primer borrador se programa al abrir; una ráfaga de cambios se guarda una vez; lo
    // tecleado con coma cuenta y lo fuera de rango no.
    void revisionGuardaSuBorrador() {
        // The arguments are the reading, no earlier draft, no suppliers, no articles and no right
        // to list suppliers.
        PrecargaRevisionArgs args{lectura(), std::nullopt, {}, {}, false};
        // Registering is enough to start the controller, which is why the draft is already
        // scheduled on the next line. A controller built outside the registry needs onInit() by
        // hand, as in buscarConVariasPalabras().
        auto& c = Registro::instancia().poner(std::make_unique<PrecargaRevisionController>(args));
        QVERIFY(c.borradorProgramado());
        QCOMPARE(c.esperaProgramadaMs(), 600);
        QCOMPARE(c.referenciaCtrl.texto(), QStringLiteral("A-77"));
        // Edits name a line by its uid rather than its position, so they still reach the right
        // line after others have been deleted.
        const qint64 uid = c.lineas.value()[0].uid;
        // The comma is accepted as a decimal sign and gives 2.5. The following three edits are out
        // of range and leave what was there: 0 does not replace 2.5, 2000000 does not replace the
        // factor 12, and -1 does not replace the cost 116.
        c.cambiarCantidad(uid, QStringLiteral("2,5"));
        c.cambiarCantidad(uid, QStringLiteral("0"));
        c.cambiarFactor(uid, QStringLiteral("2000000"));
        c.cambiarCosto(uid, QStringLiteral("-1"));
        c.referenciaCtrl.ponerTexto(QStringLiteral("A-77 bis"));
        // The edits only keep the single write scheduled. Nothing is stored until it runs.
        QCOMPARE(c.borradoresGuardados(), 0);
        // Runs the scheduled write now instead of letting the 600 ms pass.
        c.correrBorradorProgramado();
        QCOMPARE(c.borradoresGuardados(), 1);
        QVERIFY(!c.borradorProgramado());
        QCOMPARE(c.lineas.value()[0].cantidadDocumento, 2.5);
        QCOMPARE(c.lineas.value()[0].factorConversion, 12.0);
        QCOMPARE(c.lineas.value()[0].costoDocumento, 116.0);
        const auto b = PrecargaCompraBorradorStore().cargar();
        QVERIFY(b);
        QCOMPARE(b->referencia, QStringLiteral("A-77 bis"));
        QCOMPARE(b->lineas[0].cantidadDocumento, 2.5);
        // La rondana no es segura: no se puede aplicar hasta confirmarla... pero amarilla sí aplica.
        QCOMPARE(c.lineasAmarillas(), 1);
        // The second line is yellow because its confidence is "media". Yellow asks for a look but
        // does not block applying.
        QVERIFY(c.puedeAplicar());
        // No supplier has been chosen, so the change to credit is refused with a notice and
        // aCredito stays false.
        c.cambiarCredito(true);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Primero elige el proveedor"));
        QVERIFY(!c.aCredito.value());
        // Cerrar la página guarda otra vez.
        Registro::instancia().quitar<PrecargaRevisionController>(QString(), true);
        QCOMPARE(PrecargaCompraBorradorStore().cargar()->lineas.size(), 2);
    }

    // Each word typed has to match somewhere in the article, in its name or its SKU and in
    // whatever order. The 40 articles have "Tornillo" in the name and alternate between ACERO for
    // odd numbers and LATON for even ones.
    void buscarConVariasPalabras() {
        QList<ArticuloListaItem> catalogo;
        for (int i = 0; i < 40; ++i) {
            ArticuloListaItem a;
            a.idArticulo = i + 1;
            a.nombre = QStringLiteral("Tornillo %1").arg(i);
            a.sku = i % 2 ? QStringLiteral("ACERO-%1").arg(i) : QStringLiteral("LATON-%1").arg(i);
            catalogo << a;
        }
        PrecargaRevisionArgs args{lectura(), std::nullopt, {}, catalogo, false};
        PrecargaRevisionController c(args);
        // This controller is a local object and not in the registry, so its start-up has to be
        // called here.
        c.onInit();
        // "acero" is found in the SKU and "tornillo" in the name, which leaves the 20 odd
        // articles.
        QCOMPARE(c.buscarArticulos(QStringLiteral("acero tornillo")).size(), 20);
        // All 40 articles match and the list is cut at 25.
        QCOMPARE(c.buscarArticulos(QStringLiteral("tornillo")).size(), 25);
        QVERIFY(c.buscarArticulos(QStringLiteral("   ")).isEmpty());
        // Extra spaces are ignored. Among the even articles, 0, 2, 4, 6 and 8 contain no "1", so
        // the first match in catalogue order is number 10.
        QCOMPARE(c.buscarArticulos(QStringLiteral("  1  laton ")).first().nombre, QStringLiteral("Tornillo 10"));
    }

    // Lo aplicado entra a la captura; el alta lleva folio, UUID y documentos, y después van los
    // alias con proveedor nulo.
    void aplicadaEntraYSeGuardaConAlias() {
        IngresoMercanciaController::Opciones o;
        o.argumentos = QVariant();
        auto& captura = Registro::instancia().poner(std::make_unique<IngresoMercanciaController>(o));
        // Answers the draft question without a dialog. An empty optional means it was closed
        // without choosing.
        captura.preguntarContinuarBorrador = [](QString) -> QCoro::Task<std::optional<bool>> { co_return std::nullopt; };
        // The catalogue arrives asynchronously and the review receives its current value just
        // below, so building the arguments earlier could pass an empty list.
        QVERIFY(hastaQue([&] { return captura.articulos.value().size() == 2; }));
        PrecargaRevisionArgs args{lectura(), std::nullopt, captura.proveedores.value(), captura.articulos.value(),
                                  IngresoMercanciaController::puedeListarProveedores()};
        auto revision = std::make_unique<PrecargaRevisionController>(args);
        revision->onInit();
        revision->cambiarRegistrarConIva(false);
        const ResultadoRevisionPrecarga r = revision->construirResultado();
        // Three boxes of 12 enter stock as 36 pieces. The note keeps the quantity as the document
        // had it.
        QCOMPARE(r.lineas[0].cantidad, 36);
        QCOMPARE(r.lineas[0].costoUnitario, 8.3333);
        QCOMPARE(r.lineas[0].nota, QStringLiteral("3 CJA x 12"));
        // The second line has no conversion factor, so there is nothing to explain in a note.
        QVERIFY(r.lineas[1].nota.isEmpty());
        // An alias links a document code to an article. Only the first line has a code, hence one
        // alias for two lines.
        QCOMPARE(r.precarga.alias.size(), 1);
        captura.aplicarPrecarga(r);
        QCOMPARE(captura.lineas.value().size(), 2);
        QCOMPARE(captura.lineas.value()[0].notaLinea, QStringLiteral("3 CJA x 12"));
        // The field shows two decimals, but the line keeps 8.3333, and that is what the request
        // carries further down.
        QCOMPARE(captura.costoCtrlLinea(captura.lineas.value()[0]).texto(), QStringLiteral("8.33"));
        // The date is that of the document, 4 March, and not the 5 March of the clock.
        QCOMPARE(captura.campoFecha.texto(), QStringLiteral("04/03/2026"));
        QCOMPARE(captura.satDocumentoDe(1)->claveUnidad, std::optional<QString>(QStringLiteral("XBX")));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Precarga aplicada"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"2 línea(s) agregadas. Revisa y pulsa «Guardar ingreso»."));
        // Both answers are prepared before saving, because the receipt and the aliases go out from
        // the same call.
        backend_->responder("POST", "/ingresos-mercancia", 200, Json{{"idIngresoMercancia", 90}});
        backend_->responder("POST", "/precarga-compra/alias", 200, Json{{"guardados", 1}});
        esperar(captura.guardarIngreso());
        const Json alta = backend_->peticiones("POST", "/ingresos-mercancia").first().json();
        QCOMPARE(alta.at("folioProveedor"), Json("A-77"));
        QCOMPARE(alta.at("uuidCfdi"), Json("UUID-1"));
        QCOMPARE(alta.at("idsRecursoDocumento"), Json::array({31, 32}));
        QCOMPARE(alta.at("lineas")[0].at("costoCompraUnitario"), Json(8.3333));
        // The aliases may leave after guardarIngreso() has finished, so the request is awaited.
        // Once it has arrived it is the last one received, which the next line relies on.
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/precarga-compra/alias") == 1; }));
        const Json alias = backend_->ultima().json();
        QVERIFY(alias.at("idProveedor").is_null());
        QCOMPARE(alias.at("lineas")[0].at("codigo"), Json("TOR-12"));
        // Saving releases the applied preload, so its folio and documents are not attached to the
        // next receipt.
        QVERIFY(!captura.precargaAplicada.value());
    }

    // Leer un documento: lo elegido sube, la lectura se revisa y lo aplicado queda ligado.
    void leerUnDocumentoHastaLaRevision() {
        IngresoMercanciaController::Opciones o;
        o.argumentos = QVariant();
        auto& c = Registro::instancia().poner(std::make_unique<IngresoMercanciaController>(o));
        c.preguntarContinuarBorrador = [](QString) -> QCoro::Task<std::optional<bool>> { co_return std::nullopt; };
        QVERIFY(hastaQue([&] { return c.articulos.value().size() == 2; }));
        // Replaces the file picker with one small XML, so the test goes straight to the upload.
        c.elegirArchivos = [](OrigenArchivoPrecarga) -> QCoro::Task<QList<ArchivoPrecarga>> {
            co_return QList<ArchivoPrecarga>{{QByteArray("<xml/>"), QStringLiteral("f.xml"), QStringLiteral("text/xml")}};
        };
        std::optional<PrecargaRevisionArgs> recibidos;
        // Takes the place of the review screen: it keeps the arguments for the checks below, runs
        // a local controller over them and accepts the reading unchanged.
        c.abrirRevision = [&](PrecargaRevisionArgs a) -> QCoro::Task<std::optional<ResultadoRevisionPrecarga>> {
            recibidos = a;
            PrecargaRevisionController r(a);
            r.onInit();
            co_return r.construirResultado();
        };
        // The job id returned here, t1, is the one that appears in the path of the status request
        // prepared below.
        backend_->responder("POST", "/precarga-compra/analizar-async", 200, Json{{"idTrabajo", "t1"}});
        Json listo = *json::parsear(QByteArray(kLectura));
        // The finished job carries the reading at its top level, next to estado, so the same JSON
        // serves with one more key.
        listo["estado"] = "listo";
        backend_->responder("GET", "/precarga-compra/trabajo/t1", 200, listo);
        esperar(c.precargarDesde(OrigenArchivoPrecarga::archivo));
        QVERIFY(recibidos);
        // The two articles show that the capture hands its own loaded catalogue to the review.
        QCOMPARE(recibidos->articulos.size(), 2);
        QCOMPARE(c.lineas.value().size(), 2);
        QCOMPARE(c.precargaAplicada.value()->folioProveedor, std::optional<QString>(QStringLiteral("A-77")));
        // The reading flag must be down again once the call ends, and the status text is back at
        // its initial wording.
        QVERIFY(!c.leyendoPrecarga.value());
        QCOMPARE(c.estadoLecturaPrecarga.value(), QStringLiteral(u"Leyendo documento…"));
        // Quitar el vínculo deja las líneas.
        c.quitarVinculoPrecarga();
        QVERIFY(!c.precargaAplicada.value());
        QCOMPARE(c.lineas.value().size(), 2);
        // Una lectura fallida avisa con el texto del servidor.
        backend_->responder("GET", "/precarga-compra/trabajo/t1", 200, Json{{"estado", "error"}, {"errorMsg", "ilegible"}});
        // This failure comes inside a 200 answer, through estado "error", so it is recognised by
        // the body and not by the HTTP status.
        esperar(c.precargarDesde(OrigenArchivoPrecarga::archivo));
        QCOMPARE(tituloDelAviso(), QStringLiteral("No se pudo leer el documento"));
    }

    // La oferta del borrador: Descartar lo borra; cerrar sin contestar lo deja.
    void ofertaDelBorrador() {
        PrecargaCompraBorradorStore store;
        BorradorPrecargaCompra b;
        b.resultadoJson = lectura().json;
        // The draft holds one line although the reading has two. The question below says 1, so it
        // counts the lines of the draft.
        b.lineas = {LineaRevisionPrecarga::desdeLeida(1, lectura().lineas[0])};
        b.guardadoEn = QDateTime(QDate(2026, 3, 4), QTime(8, 5));
        store.guardar(b);
        // The order matters. The unanswered round comes first and must leave the draft in place,
        // because the second round needs it in order to be asked and then discard it.
        for (const std::optional<bool> respuesta : {std::optional<bool>(), std::optional<bool>(false)}) {
            IngresoMercanciaController::Opciones o;
            o.argumentos = QVariant();
            auto& c = Registro::instancia().poner(std::make_unique<IngresoMercanciaController>(o));
            QString pregunta;
            // The answer is copied into the lambda, while the question is written to the test's
            // variable, which also serves as the signal that the controller has asked.
            c.preguntarContinuarBorrador = [&, respuesta](QString t) -> QCoro::Task<std::optional<bool>> {
                pregunta = t;
                co_return respuesta;
            };
            QVERIFY(hastaQue([&] { return !pregunta.isEmpty(); }));
            QCOMPARE(pregunta, QStringLiteral(u"Tienes una precarga de 1 línea(s) guardada el 04/03 8:05 a. m.. "
                                              u"¿Quieres continuarla?"));
            // Lets the event loop turn once, so that whatever the controller does after the answer
            // has run before the store is read.
            QTest::qWait(0);
            // The draft remains exactly when there was no answer.
            QCOMPARE(store.cargar().has_value(), !respuesta.has_value());
            // The controller is removed so that the next round creates a new one, which asks again
            // on opening.
            Registro::instancia().quitar<IngresoMercanciaController>(QString(), true);
        }
    }

    // La página: el documento con sus archivos y el duplicado, y la barra con los rojos.
    void paginaDeRevision() {
        PrecargaRevisionArgs args{lectura(), std::nullopt, {}, {}, false};
        // The page is built without arguments and works with the registered controller, so this
        // line has to precede it.
        auto& c = Registro::instancia().poner(std::make_unique<PrecargaRevisionController>(args));
        PrecargaRevisionPantalla p;
        p.resize(420, 1600);
        p.show();
        QTRY_VERIFY(p.findChild<QLabel*>(QStringLiteral("originalRevision")));
        // The count of two files comes from the ids 31 and 32 in idsRecursoDocumento.
        QCOMPARE(p.findChild<QLabel*>(QStringLiteral("originalRevision"))->text(),
                 QStringLiteral(u"Se guardará el original (2 archivos) junto con el ingreso."));
        QCOMPARE(p.findChild<QLabel*>(QStringLiteral("motorRevision"))->text(), QStringLiteral(u"Leído con XML del SAT"));
        // Sin derecho de proveedores no hay desplegable ni crédito.
        QVERIFY(!p.findChild<QWidget*>(QStringLiteral("comboProveedorRevision")));
        QVERIFY(!p.findChild<QWidget*>(QStringLiteral("interruptorCreditoRevision")));
        // The line with "media" confidence is the one to check.
        QCOMPARE(p.findChild<QLabel*>(QStringLiteral("estadoRevision"))->text(), QStringLiteral("1 por revisar"));
        const qint64 uid = c.lineas.value()[0].uid;
        // With 1.5 pieces per unit, 3 x 1.5 = 4.5 pieces. Stock needs whole pieces, so the line
        // turns red, and red takes precedence over the yellow line in the status bar.
        c.cambiarFactor(uid, QStringLiteral("1.5"));
        QTRY_COMPARE(p.findChild<QLabel*>(QStringLiteral("estadoRevision"))->text(),
                     QStringLiteral("1 en rojo por resolver"));
        // Solo la línea actual tiene su tarjeta viva; las demás van pintadas.
        QVERIFY(!p.findChild<QWidget*>(QStringLiteral("precarga-1")));
        auto* vista = p.findChild<VistaLineasRevision*>();
        QVERIFY(vista);
        QCOMPARE(vista->model()->rowCount(), 2);
        // Making the row current is what creates its card. Before this the lookup of "precarga-1"
        // found nothing.
        vista->setCurrentIndex(vista->model()->index(0, 0));
        auto* tarjeta = p.findChild<QWidget*>(QStringLiteral("precarga-1"));
        QVERIFY(tarjeta);
        QVERIFY(tarjeta->findChild<QLabel*>(QStringLiteral("conversionLinea"))->text().startsWith(u"Quedan 4.50 piezas"));
        QVERIFY(!p.findChild<QPushButton*>(QStringLiteral("btnAplicarPrecarga"))->isEnabled());
        // Called directly because the button is disabled. The controller checks the red lines on
        // its own too.
        c.aplicar();
        QCOMPARE(mensajeDelAviso(),
                 QStringLiteral(u"Resuelve las líneas en rojo (artículo o cantidad con decimales) o elimínalas"));
        c.eliminarLinea(1);
        c.eliminarLinea(2);
        QTRY_VERIFY(p.findChild<QLabel*>(QStringLiteral("sinLineasRevision")));
        // With no lines there is nothing red or yellow to report, so the bar says all is ready,
        // yet applying is still refused for lack of lines.
        QCOMPARE(p.findChild<QLabel*>(QStringLiteral("estadoRevision"))->text(), QStringLiteral("Todo listo"));
        c.aplicar();
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"No hay líneas para aplicar"));
    }

    // Seis de nueve archivos; el PNG grande sale JPEG de 2000 y con ".jpg"; el PDF igual; la
    // foto grande de la galería también se achica.
    void selectorDeArchivos() {
        // Declared first so that the files exist until the selector has finished with them.
        QTemporaryDir dir;
        auto plataforma = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(plataforma);
        const QByteArray pdf("%PDF-1.4 grande");
        // The longest side is limited to 2000 and the proportion is kept, so 3000 x 1500 becomes
        // 2000 x 1000. The dot inside the name checks that only the last extension is replaced.
        plataforma->elegidos << escribir(dir, QStringLiteral("foto.grande.png"), imagen(3000, 1500, "PNG"))
                             << escribir(dir, QStringLiteral("factura.pdf"), pdf)
                             << escribir(dir, QStringLiteral("vacio.xml"), QByteArray());
        // These bring the total to nine. The first six are the PNG, the PDF, the empty file and f0
        // to f2, and without the empty one five remain.
        for (int i = 0; i < 6; ++i)
            plataforma->elegidos << escribir(dir, QStringLiteral("f%1.xml").arg(i), QByteArray("<x/>"));
        PrecargaCompraSelectorArchivos selector;
        const auto archivos = esperar(selector.elegir(OrigenArchivoPrecarga::archivo));
        // El vacío cuenta entre los seis y se salta.
        QCOMPARE(archivos.size(), 5);
        QCOMPARE(archivos[0].nombre, QStringLiteral("foto.grande.jpg"));
        // The MIME type has to change together with the bytes and the name, since the PNG is now a
        // JPEG.
        QCOMPARE(archivos[0].mime, QStringLiteral("image/jpeg"));
        const QImage achicada = QImage::fromData(archivos[0].bytes);
        QCOMPARE(achicada.size(), QSize(2000, 1000));
        QCOMPARE(archivos[1].bytes, pdf);
        QCOMPARE(archivos[1].mime, QStringLiteral("application/pdf"));
        // Upper or lower case in the extension makes no difference, and an unknown extension falls
        // back to the generic binary type.
        QCOMPARE(PrecargaCompraSelectorArchivos::mimePorExtension(QStringLiteral("PNG")), QStringLiteral("image/png"));
        QCOMPARE(PrecargaCompraSelectorArchivos::mimePorExtension(QStringLiteral("doc")),
                 QStringLiteral("application/octet-stream"));
        // A leading dot is part of the name and does not start an extension, so nothing is cut
        // before adding ".jpg".
        QCOMPARE(PrecargaCompraSelectorArchivos::nombreJpg(QStringLiteral(".oculto")), QStringLiteral(".oculto.jpg"));
        // Una imagen chica pasa tal cual; una rota también.
        QVERIFY(!PrecargaCompraSelectorArchivos::comprimirImagenPrecargaSincrono(imagen(1500, 1000, "JPEG")));
        // No value means there is nothing to replace, which covers both an image already within
        // the limit and bytes that cannot be decoded.
        QVERIFY(!PrecargaCompraSelectorArchivos::comprimirImagenPrecargaSincrono(QByteArray("no es imagen")));

        // La galería del escritorio entrega el archivo sin achicar.
        plataforma->elegidos = {escribir(dir, QStringLiteral("IMG_1.PNG"), imagen(1500, 3000, "PNG"))};
        // A portrait image is limited by its height: 1500 x 3000 becomes 1000 x 2000. The
        // upper-case extension is also replaced by ".jpg".
        const auto fotos = esperar(selector.elegir(OrigenArchivoPrecarga::galeria));
        QCOMPARE(fotos.size(), 1);
        QCOMPARE(fotos[0].nombre, QStringLiteral("IMG_1.jpg"));
        QCOMPARE(QImage::fromData(fotos[0].bytes).size(), QSize(1000, 2000));
    }
};

NUVRA_PRUEBA(PruebaPrecarga)
#include "prueba_precarga.moc"
