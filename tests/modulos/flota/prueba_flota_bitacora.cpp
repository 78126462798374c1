/*
 * Tests the service log of a fleet unit from three sides: the pure functions that turn a stored
 * record into form values and those into a request, the controller that sends them, and the real
 * form driven by clicks. A fake backend answers the routes and keeps the requests it received, so
 * a test first registers an answer, then runs the call or the click, then reads the banner text
 * and the recorded requests. The window, the backend and the fake clock are set up before a test
 * and taken down after it, which keeps the tests independent. Uploads depend on the service having
 * been saved first, and several tests check what happens when that order breaks.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "apoyo_flota.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/ventana_prueba.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_textfield_redondeado.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_detalle_tab.h"
#include "modulos/flota/formulario_bitacora_flota.h"
#include "services/api_flota_service.h"
#include "services/capacidades_service.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The tests work with unit 1 and service 9. An answer to the creation request has to carry id 9
// for the later uploads to land on the second route plus "/documentos".
const QString kServicios = QStringLiteral("/flota/unidades/1/servicios");
const QString kServicio9 = QStringLiteral("/flota/unidades/1/servicios/9");

// The bytes are made up in memory, so no file is needed. The default caption satisfies the rule
// that a document must have a description; a test that wants the rule to fail passes a blank one.
FlotaDocumentoPendiente pendiente(const QString& nombre, const QString& caption = QStringLiteral("Factura")) {
    return {nombre, QByteArray("bytes"), QStringLiteral("NOTA_SERVICIO"), caption};
}

// Gives null both when no dialog is open and when the top one is not a page with this form, so it
// serves as a waiting condition and, compared with an earlier pointer, as proof that the form was
// not replaced.
QWidget* formularioArriba() {
    auto* pagina = qobject_cast<PaginaModal*>(DialogoKit::tope());
    return pagina ? pagina->findChild<FormularioBitacora*>() : nullptr;
}

} // namespace

// QtTest calls init before and cleanup after each test function, and again for each row of a data
// table, so a test can change the backend, the file platform or the dialogs without affecting the
// next one.
class PruebaFlotaBitacora : public QObject, protected MontajeCliente {
    Q_OBJECT

    FlotaController& controlador() {
        auto& c = ponerControladorFlota(*backend_);
        // This GET is the reload of the unit after a save. Registering it here gives the reload an
        // answer, and tests can count it to know whether a reload took place.
        backend_->responder("GET", "/flota/unidades/1", 200, Json{{"idUnidad", 1}, {"nombre", "Versa"}});
        return c;
    }

    // Los avisos se muestran sobre una ventana.
    std::unique_ptr<QWidget> ventana_;

private Q_SLOTS:
    // The window is shown first because banners and dialogs need one to sit on. The backend and
    // the clock go in before the two services are registered, so these start in the test
    // environment.
    void init() {
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(480, 640);
        ventana_->show();
        montarBackend();
        // The form takes its default date from this clock: the creation test that types no date
        // expects 2026-12-15 in the body.
        instalarRelojFalso();
        servicio<CapacidadesService>();
        servicio<ApiFlotaService>();
    }
    // Goes from the outside in: dialogs and the banner are removed while the window still exists,
    // then the window with its child tabs, and the backend last, when no widget is left that could
    // use it.
    void cleanup() {
        borrarDialogosPrueba();
        AppBanner::cerrarActual();
        ventana_.reset();
        // Drops the fake file platform that some tests install; for the tests that installed none
        // it changes nothing they rely on.
        PlataformaArchivos::reemplazar(nullptr);
        desmontarBackend();
    }

    // Lo que abre el formulario de un servicio guardado o de uno nuevo.
    void valoresAlAbrir() {
        // Today is passed in as an argument, so the fallback date can be checked without depending
        // on the machine's date.
        const QDate hoy(2026, 12, 15);
        const ValoresBitacora nuevo =
            ValoresBitacora::desde(std::nullopt, Json{{"odometroKm", 15230}}, hoy);
        QVERIFY(!nuevo.edicion);
        QCOMPARE(nuevo.odometro, QStringLiteral("15230"));
        QCOMPARE(nuevo.tipo, QStringLiteral("ACEITE"));
        QCOMPARE(nuevo.fecha, hoy);

        // A record in its loosest accepted shape: the id is text, the type has spaces and lower
        // case (" frenos " becomes "FRENOS"), the date carries a time that is dropped, and
        // "garantiaHasta" fills the part warranty and not the service one. Of the two entries in
        // "documentos" one is not an object, so the count is 1.
        const ValoresBitacora viejo = ValoresBitacora::desde(
            Json{{"idServicio", "9"},
                 {"tipo", " frenos "},
                 {"fecha", "2024-03-05T10:30:00"},
                 {"garantiaHasta", "2025-03-05"},
                 {"costo", nullptr},
                 {"documentos", Json::array({Json{{"idDocumento", 1}}, "no es objeto"})}},
            std::nullopt, hoy);
        QVERIFY(viejo.edicion);
        QCOMPARE(viejo.idServicio, 9);
        QCOMPARE(viejo.tipo, QStringLiteral("FRENOS"));
        QCOMPARE(viejo.fecha, QDate(2024, 3, 5));
        QCOMPARE(viejo.garantiaPieza, std::optional<QDate>(QDate(2025, 3, 5)));
        QVERIFY(!viejo.garantiaServicio);
        QVERIFY(viejo.costo.isEmpty());
        QCOMPARE(viejo.documentosExistentes, 1);

        // An unknown type falls back to ACEITE and an unreadable date to today, so opening an odd
        // record still gives values that can be saved. The request built from it carries the
        // fallback type, not "PINTURA".
        const ValoresBitacora raro =
            ValoresBitacora::desde(Json{{"tipo", "PINTURA"}, {"fecha", "2024-3-5"}}, std::nullopt, hoy);
        QCOMPARE(raro.tipo, QStringLiteral("ACEITE"));
        QCOMPARE(raro.fecha, hoy);
        QCOMPARE(servicioBitacoraDe(raro).tipo, QStringLiteral("ACEITE"));
    }

    // El día sale de los primeros 10 caracteres del texto recortado.
    void leerFecha_data() {
        QTest::addColumn<Json>("valor");
        // A null QDate in this column stands for "no date could be read".
        QTest::addColumn<QDate>("dia");
        QTest::newRow("día") << Json("2024-03-05") << QDate(2024, 3, 5);
        QTest::newRow("fecha y hora") << Json(" 2024-03-05T23:59:00Z ") << QDate(2024, 3, 5);
        QTest::newRow("con texto detrás") << Json("2024-03-05 ojo") << QDate(2024, 3, 5);
        // The text has eight characters, fewer than the ten of a full day, so it is rejected and
        // not read as 5 March.
        QTest::newRow("corta") << Json("2024-3-5") << QDate();
        QTest::newRow("no es fecha") << Json("mañana por la tarde") << QDate();
        QTest::newRow("nulo") << Json(nullptr) << QDate();
    }
    void leerFecha() {
        QFETCH(Json, valor);
        QFETCH(QDate, dia);
        // The parser takes a pointer and returns an optional; value_or turns the empty case into
        // the null QDate of the table, so one comparison covers readable and unreadable rows.
        QCOMPARE(parseYmdBitacora(&valor).value_or(QDate()), dia);
        // The year is padded to four digits. Without that, 987 would give a nine-character text
        // that the ten-character reader could not take back.
        QCOMPARE(ymdBitacora(QDate(987, 1, 2)), QStringLiteral("0987-01-02"));
    }

    // Guardar se niega sin título en "OTRO" o con un documento sin descripción.
    void reglasParaGuardar() {
        // Default values have no obstacle to saving, which makes each message below the result of
        // the one field just changed.
        ValoresBitacora v;
        QVERIFY(!faltaParaGuardarBitacora(v));
        v.tipo = QStringLiteral("OTRO");
        v.titulo = QStringLiteral("   ");
        QCOMPARE(faltaParaGuardarBitacora(v).value_or(QString()), QStringLiteral("Indica el título del servicio"));
        v.titulo = QStringLiteral("Pintura");
        // With the title now filled in, the first document is complete and the second has a
        // caption of spaces. One blank caption is enough to refuse the whole save.
        v.documentos = {pendiente(QStringLiteral("a.jpg")), pendiente(QStringLiteral("b.pdf"), QStringLiteral("  "))};
        QCOMPARE(faltaParaGuardarBitacora(v).value_or(QString()),
                 QStringLiteral("Escribe identificación/descripción en cada documento"));
    }

    // El odómetro y el costo se leen como montos tecleados: "12,500" es 12500 y "12.5" es
    // 12.5. Vacíos, el odómetro vale 0 y el costo no va; un texto que no es número impide
    // guardar en lugar de mandarse como 0.
    void numerosQueSeMandan_data() {
        // When "legibles" is false the last two columns are not read; their values are there to
        // complete the row.
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QString>("odometro");
        QTest::addColumn<bool>("legibles");
        QTest::addColumn<std::optional<double>>("costoMandado");
        QTest::addColumn<double>("odometroMandado");
        QTest::newRow("miles con coma") << "1,250" << "15230.5" << true << std::optional<double>(1250) << 15230.5;
        QTest::newRow("odómetro con miles") << "80" << "12,500" << true << std::optional<double>(80) << 12500.0;
        // The currency sign, the thousands comma and the outer spaces are dropped before reading,
        // so "$1,250.50" gives 1250.5 and " 12.5 " gives 12.5.
        QTest::newRow("decimales") << "$1,250.50" << " 12.5 " << true << std::optional<double>(1250.5) << 12.5;
        // The two blanks differ on purpose in the result: a missing cost is an empty optional, a
        // missing odometer is the number 0.
        QTest::newRow("vacíos") << "  " << "" << true << std::optional<double>() << 0.0;
        QTest::newRow("costo no es número") << "caro" << "100" << false << std::optional<double>() << 0.0;
        QTest::newRow("odómetro no es número") << "" << "mucho" << false << std::optional<double>() << 0.0;
    }
    void numerosQueSeMandan() {
        QFETCH(QString, costo);
        QFETCH(QString, odometro);
        QFETCH(bool, legibles);
        QFETCH(std::optional<double>, costoMandado);
        QFETCH(double, odometroMandado);
        ValoresBitacora v;
        v.costo = costo;
        v.odometro = odometro;
        // For unreadable text the test ends at the refusal, because a form in that state is not
        // turned into a request.
        if (!legibles) {
            QCOMPARE(faltaParaGuardarBitacora(v).value_or(QString()), QStringLiteral("Escribe un número válido"));
            return;
        }
        QVERIFY(!faltaParaGuardarBitacora(v));
        const ServicioBitacora s = servicioBitacoraDe(v);
        QCOMPARE(s.costo, costoMandado);
        QCOMPARE(s.odometroKm, odometroMandado);
    }

    // El alta manda solo lo que hay; el cambio manda siempre los textos y el costo (nulo sin
    // él), y una garantía quitada no viaja. Las claves van en su orden.
    void cuerposDelServicio() {
        // Starts from a stored record and then empties the mechanic and the service warranty, as a
        // user would when editing. The two bodies built below show how creation and change treat
        // those emptied fields differently.
        ValoresBitacora v = ValoresBitacora::desde(
            Json{{"idServicio", 9}, {"tipo", "OTRO"}, {"titulo", " Pintura "}, {"fecha", "2024-03-05"},
                 {"mecanico", "Taller"}, {"garantiaHasta", "2025-03-05"}, {"garantiaServicioHasta", "2024-06-05"}},
            std::nullopt, QDate(2026, 12, 15));
        v.mecanico.clear();
        v.garantiaServicio.reset();
        v.costo = QStringLiteral("1,250.50");
        const ServicioBitacora s = servicioBitacoraDe(v);
        // Comparing the text and not the parsed JSON also fixes the order of the keys. The emptied
        // mechanic and service warranty are absent, " Pintura " arrives trimmed, and the odometer
        // is 0.0 because the record has none.
        QCOMPARE(json::aTexto(FlotaController::cuerpoAltaServicio(s)),
                 QStringLiteral(R"({"tipo":"OTRO","odometroKm":0.0,"fecha":"2024-03-05","titulo":"Pintura",)"
                                R"("costo":1250.5,"garantiaPiezaHasta":"2025-03-05"})"));
        v.costo.clear();
        const Json cambio = FlotaController::cuerpoCambioServicio(servicioBitacoraDe(v));
        // The texts that are empty still appear as keys, which is what lets a change erase an
        // earlier value. The service warranty was reset, so its key is missing, while the part
        // warranty stays.
        QCOMPARE(clavesDe(cambio), (QStringList{"tipo", "odometroKm", "fecha", "titulo", "costo", "mecanico",
                                               "marcaPieza", "proveedor", "numeroSerie", "garantiaPiezaHasta",
                                               "notas"}));
        QVERIFY(cambio["costo"].is_null());
        QCOMPARE(json::textoDe(cambio["mecanico"]), QString());
        // "garantiaHasta" is accepted when reading a record but is not written back; the date
        // travels as "garantiaPiezaHasta".
        QVERIFY(!cambio.contains("garantiaHasta"));
    }

    // Los documentos suben uno tras otro; el que falla cuenta y el siguiente se intenta igual.
    void altaConDocumentos() {
        auto& c = controlador();
        // The id comes as text, and the uploads must still go to the route of service 9.
        backend_->responder("POST", kServicios, 200, Json{{"idServicio", "9"}});
        // The handler captures the counter by reference, so it has to live until the last upload.
        // The answers are 200, 500 and 200: the second file fails and the third shows whether the
        // loop goes on.
        int n = 0;
        backend_->responderCon("POST", kServicio9 + QStringLiteral("/documentos"), [&n](const PeticionRecibida&) {
            return RespuestaFalsa::json(++n == 2 ? 500 : 200, Json::object());
        });
        ServicioBitacora s;
        s.tipo = QStringLiteral("ACEITE");
        s.documentos = {pendiente(QStringLiteral("a.jpg")), pendiente(QStringLiteral("b.jpg")),
                        pendiente(QStringLiteral("c.pdf"))};
        esperar(c.registrarServicio(1, s));
        const auto subidas = backend_->peticiones("POST", kServicio9 + QStringLiteral("/documentos"));
        QCOMPARE(subidas.size(), 3);
        // The file name of the last request shows that c.pdf was really tried after the failure,
        // and not b.jpg sent a second time.
        QStringList nombres;
        for (const auto& parte : subidas.last().partes())
            nombres << parte.nombreArchivo;
        QVERIFY2(nombres.contains(QStringLiteral("c.pdf")), qPrintable(nombres.join(u',')));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Servicio guardado. Documentos: 2 ok, 1 fallaron"));
        // One reload for the whole operation, not one per file, even though an upload failed.
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades/1"), 1);
    }

    // Sin id en la respuesta o con el alta fallida no sube ningún documento.
    void altaSinDocumentos_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<Json>("respuesta");
        QTest::addColumn<QString>("aviso");
        // An id of 0 in a successful answer counts as no id. The service is saved, so the banner
        // is the plain success text with no count of documents.
        QTest::newRow("sin id") << 200 << Json{{"idServicio", 0}} << QStringLiteral("Servicio registrado en bitácora");
        QTest::newRow("falla") << 500 << Json{{"mensaje", "caído"}}
                               << QStringLiteral("No se registró el servicio: caído (HTTP 500)");
    }
    void altaSinDocumentos() {
        QFETCH(int, estado);
        QFETCH(Json, respuesta);
        QFETCH(QString, aviso);
        auto& c = controlador();
        backend_->responder("POST", kServicios, estado, respuesta);
        ServicioBitacora s;
        s.tipo = QStringLiteral("ACEITE");
        // Documents are supplied so that the absence of uploads means something; with an empty
        // list the test would pass by itself.
        s.documentos = {pendiente(QStringLiteral("a.jpg")), pendiente(QStringLiteral("b.jpg"))};
        esperar(c.registrarServicio(1, s));
        // Looks through all recorded requests by their ending, because without an id there is no
        // exact upload route to ask for; a request to ".../servicios/0/documentos" would be caught
        // too.
        for (const auto& p : backend_->peticiones())
            QVERIFY2(!p.ruta.endsWith(QStringLiteral("/documentos")), qPrintable(p.ruta));
        QCOMPARE(mensajeDelAviso(), aviso);
    }

    // Los avisos del cambio, con y sin documentos nuevos.
    void cambioDelServicio() {
        auto& c = controlador();
        backend_->responder("PUT", kServicio9, 200, Json::object());
        backend_->responder("POST", kServicio9 + QStringLiteral("/documentos"), 200, Json::object());
        ServicioBitacora s;
        s.tipo = QStringLiteral("FRENOS");
        esperar(c.actualizarServicio(1, 9, s));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Bitácora actualizada"));
        // The same request is sent again with one document, which changes the banner to the text
        // with a count.
        s.documentos = {pendiente(QStringLiteral("a.jpg"))};
        esperar(c.actualizarServicio(1, 9, s));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Bitácora actualizada con 1 documento(s) nuevo(s)"));
        // Registering the route again makes the next PUT fail, while the upload route would still
        // answer 200.
        backend_->responder("PUT", kServicio9, 500, Json{{"mensaje", "caído"}});
        esperar(c.actualizarServicio(1, 9, s));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se actualizó la bitácora: caído (HTTP 500)"));
        // Three changes, one upload: the first had no document and the third failed at the PUT, so
        // its document was not sent.
        QCOMPARE(backend_->cuantas("POST", kServicio9 + QStringLiteral("/documentos")), 1);
    }

    // Sin red ni el alta ni el cambio quedan en la cola: fallan y lo dicen.
    void sinRedNadaQuedaEnCola() {
        abrirBaseOffline(rutaBaseOffline(QStringLiteral("nuvra_offline_flota_bitacora.db")));
        ContextoOffline::ponerConsultaEmpresa([] { return qint64(1); });
        registrarConectividadFalsa();
        registrarRepositoriosOffline();
        // init has already registered the service, before this factory existed. It is removed and
        // registered again below so that the instance under test is set up with the offline
        // interceptor in place.
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        Registro::instancia().quitar<ApiFlotaService>(QString(), true);
        servicio<ApiFlotaService>();
        auto& c = controlador();
        // The connection is cut after the controller is ready, so the calls below are the ones
        // that meet it.
        buscar<ConnectivityService>().online = false;
        ServicioBitacora s;
        s.tipo = QStringLiteral("ACEITE");
        s.documentos = {pendiente(QStringLiteral("a.jpg"))};
        esperar(c.registrarServicio(1, s));
        // Compares just the prefix, since the rest of the text is the network error.
        QVERIFY(mensajeDelAviso().startsWith(QStringLiteral("No se registró el servicio: ")));
        esperar(c.actualizarServicio(1, 9, s));
        QVERIFY(mensajeDelAviso().startsWith(QStringLiteral("No se actualizó la bitácora: ")));
        // The interceptor is installed and able to queue, so an empty outbox shows that these two
        // operations are kept out of it and do not get sent later behind the user's back.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 0);
    }

    // Desde el detalle: "Registrar bitácora" abre el formulario con el odómetro de la unidad;
    // sin título en "OTRO" no se cierra; quitar la primera tarjeta deja la segunda con sus
    // propios valores, y al guardar sube solo esa.
    void formularioDesdeElDetalle() {
        // The test keeps its own shared pointer because the files to be "chosen" are set later,
        // once the form is open.
        auto archivos = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos);
        QTemporaryDir dir;
        // Real files are needed because the form reads what the picker returns. Leaving the loop
        // body closes each file, which flushes its content before that read.
        for (const QString& n : {QStringLiteral("a.jpg"), QStringLiteral("b.PDF")}) {
            QFile f(dir.filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("contenido");
        }
        auto& c = controlador();
        c.unidadSeleccionada = std::optional<Json>(Json{{"idUnidad", 1}, {"nombre", "Versa"}, {"odometroKm", 15230}});
        // The window is the parent and owns the tab, so cleanup deletes it.
        auto* tab = new DetalleTab(c, {}, ventana_.get());
        tab->resize(ventana_->size());
        tab->show();
        QVERIFY(hastaQue([&] { return tab->findChild<QPushButton*>(QStringLiteral("registrarBitacoraUnidad")); }));
        QTest::mouseClick(tab->findChild<QPushButton*>(QStringLiteral("registrarBitacoraUnidad")), Qt::LeftButton);
        QVERIFY(hastaQue([] { return formularioArriba() != nullptr; }));
        QWidget* f = formularioArriba();
        QCOMPARE(campoFlotaEn(f, QStringLiteral("odometroBitacora"))->texto(), QStringLiteral("15230"));
        auto* tipo = f->findChild<QComboBox*>(QStringLiteral("tipoServicioBitacora"));
        // The entry is looked up by its data, not by position or visible text. OTRO is the type
        // that needs a title, so the title field has to become visible.
        tipo->setCurrentIndex(tipo->findData(QStringLiteral("OTRO")));
        QVERIFY(campoFlotaEn(f, QStringLiteral("tituloBitacora"))->isVisibleTo(f));

        // The fake picker answers with this list, so it has to be filled before the click on the
        // gallery button.
        archivos->elegidos = {dir.filePath(QStringLiteral("a.jpg")), dir.filePath(QStringLiteral("b.PDF"))};
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("galeriaBitacora")), Qt::LeftButton);
        QVERIFY(hastaQue([&] { return f->findChildren<QComboBox*>(QStringLiteral("tipoPendiente")).size() == 2; }));
        // Searches again at each use. A stored list would keep a pointer to the card that is
        // removed further down.
        auto descripciones = [&] { return camposFlotaEn(f, QStringLiteral("descripcionPendiente")); };
        teclearCampoFlota(descripciones().at(0), QStringLiteral("Uno"));
        teclearCampoFlota(descripciones().at(1), QStringLiteral("Dos"));
        auto* tipoSegundo = f->findChildren<QComboBox*>(QStringLiteral("tipoPendiente")).at(1);
        // Gives the second card a type of its own, so that after removing the first one it is
        // possible to tell whether the remaining card kept its values or took those of its
        // neighbour.
        tipoSegundo->setCurrentIndex(tipoSegundo->findData(QStringLiteral("OTRO")));

        auto* guardar = DialogoKit::tope()->findChild<QPushButton*>(QStringLiteral("guardarBitacora"));
        QTest::mouseClick(guardar, Qt::LeftButton);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Indica el título del servicio"));
        // The same pointer means the form stayed open, not that it was closed and opened again.
        QCOMPARE(formularioArriba(), f);

        teclearCampoFlota(campoFlotaEn(f, QStringLiteral("tituloBitacora")), QStringLiteral("Pintura"));
        QTest::mouseClick(f->findChildren<QPushButton*>(QStringLiteral("quitarPendiente")).first(), Qt::LeftButton);
        // Widgets released with deleteLater stay findable until their deferred delete event is
        // handled. Forcing it here keeps the removed card out of the searches below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(descripciones().size(), 1);
        QCOMPARE(descripciones().first()->texto(), QStringLiteral("Dos"));
        QCOMPARE(f->findChild<QComboBox*>(QStringLiteral("tipoPendiente"))->currentData().toString(),
                 QStringLiteral("OTRO"));
        QCOMPARE(f->findChild<QLabel*>(QStringLiteral("nombrePendiente"))->toolTip(), QStringLiteral("b.PDF"));
        // The hint is the one for PDFs although the extension is in capitals.
        QCOMPARE(f->findChild<QLabel*>(QStringLiteral("pistaPendiente"))->text(), QStringLiteral("Toca para abrir PDF"));

        backend_->responder("POST", kServicios, 200, Json{{"idServicio", 9}});
        backend_->responder("POST", kServicio9 + QStringLiteral("/documentos"), 200, Json::object());
        QTest::mouseClick(guardar, Qt::LeftButton);
        QVERIFY(hastaQue([&] { return mensajeDelAviso() == u"Servicio registrado con 1 documento(s)"; }));
        // The body is read from the recorded request: the title is the one typed, the odometer the
        // one prefilled from the unit, and the date the fake clock's, as nobody touched it.
        const Json cuerpo = backend_->peticiones("POST", kServicios).first().json();
        QCOMPARE(json::textoDe(cuerpo["titulo"]), QStringLiteral("Pintura"));
        QCOMPARE(cuerpo["odometroKm"].get<double>(), 15230.0);
        QCOMPARE(json::textoDe(cuerpo["fecha"]), QStringLiteral("2026-12-15"));
        const auto subida = backend_->peticiones("POST", kServicio9 + QStringLiteral("/documentos"));
        QCOMPARE(subida.size(), 1);
        // The caption is one part among several in the multipart body, so the parts are searched.
        // "Dos" proves that the upload came from the second card.
        bool conCaption = false;
        for (const auto& parte : subida.first().partes())
            conCaption = conCaption || (parte.nombre == u"caption" && parte.datos == "Dos");
        QVERIFY(conCaption);
    }

    // Un odómetro que no es número se marca y no se manda. Si el servidor no guarda el
    // servicio (alta o cambio), el formulario vuelve con lo tecleado, el documento elegido y
    // el aviso; el reintento manda lo mismo y sube el documento.
    void falloDelEnvioDevuelveElFormulario_data() {
        // Creation and change go through the same steps below; method, route and banner text are
        // what differs between them.
        QTest::addColumn<bool>("edicion");
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("alta") << false << "POST" << kServicios
                              << QStringLiteral("No se registró el servicio: caído (HTTP 500)");
        QTest::newRow("cambio") << true << "PUT" << kServicio9
                                << QStringLiteral("No se actualizó la bitácora: caído (HTTP 500)");
    }
    void falloDelEnvioDevuelveElFormulario() {
        QFETCH(bool, edicion);
        QFETCH(QString, metodo);
        QFETCH(QString, ruta);
        QFETCH(QString, aviso);
        auto archivos = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos);
        QTemporaryDir dir;
        QFile foto(dir.filePath(QStringLiteral("a.jpg")));
        QVERIFY(foto.open(QIODevice::WriteOnly));
        foto.write("contenido");
        // Closed by hand because the object lives until the end of the test; otherwise the content
        // could still be in the buffer when the form reads the file.
        foto.close();
        auto& c = controlador();
        auto* tab = new DetalleTab(c, {}, ventana_.get());
        tab->resize(ventana_->size());
        tab->show();
        std::optional<Json> existente;
        // With a record the form edits service 9 and sends a PUT; with an empty optional it
        // creates one with a POST.
        if (edicion) existente = Json{{"idServicio", 9}, {"tipo", "FRENOS"}, {"fecha", "2026-12-01"}};
        // Started without waiting for its end: the task does not finish until the form is
        // resolved, and the test has to operate the form in the meantime.
        lanzar(tab->servicio(1, existente));
        QVERIFY(hastaQue([] { return formularioArriba() != nullptr; }));
        QWidget* f = formularioArriba();
        auto* guardar = DialogoKit::tope()->findChild<QPushButton*>(QStringLiteral("guardarBitacora"));
        teclearCampoFlota(campoFlotaEn(f, QStringLiteral("odometroBitacora")), QStringLiteral("mucho"));
        QTest::mouseClick(guardar, Qt::LeftButton);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Escribe un número válido"));
        QVERIFY(campoFlotaEn(f, QStringLiteral("odometroBitacora"))->enError());
        QCOMPARE(formularioArriba(), f);
        // The refusal comes before any request, so the recorded list for this route is still
        // empty.
        QVERIFY(backend_->peticiones(metodo, ruta).isEmpty());

        teclearCampoFlota(campoFlotaEn(f, QStringLiteral("odometroBitacora")), QStringLiteral("12,500"));
        // Typing a readable value takes the error mark away without another attempt to save.
        QVERIFY(!campoFlotaEn(f, QStringLiteral("odometroBitacora"))->enError());
        teclearCampoFlota(campoFlotaEn(f, QStringLiteral("costoBitacora")), QStringLiteral("1,250.50"));
        teclearCampoFlota(campoFlotaEn(f, QStringLiteral("mecanicoBitacora")), QStringLiteral("Taller Ruiz"));
        archivos->elegidos = {dir.filePath(QStringLiteral("a.jpg"))};
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("galeriaBitacora")), Qt::LeftButton);
        QVERIFY(hastaQue([&] { return camposFlotaEn(f, QStringLiteral("descripcionPendiente")).size() == 1; }));
        teclearCampoFlota(campoFlotaEn(f, QStringLiteral("descripcionPendiente")), QStringLiteral("Factura"));

        backend_->responder(metodo, ruta, 500, Json{{"mensaje", "caído"}});
        QTest::mouseClick(guardar, Qt::LeftButton);
        // Waits for the failure label and not just for a form, since the first form could still be
        // on screen and would satisfy the condition too early.
        QVERIFY(hastaQue([] {
            QWidget* g = formularioArriba();
            return g && g->findChild<QLabel*>(QStringLiteral("falloEnvioBitacora"));
        }));
        // The form shown after the failure may be a new widget, so the pointer is taken again
        // before anything is read from it.
        f = formularioArriba();
        QCOMPARE(f->findChild<QLabel*>(QStringLiteral("falloEnvioBitacora"))->text(), aviso);
        // The text is exactly what was typed, "12,500", and not the 12500 that was sent; the
        // request's numbers are not written back into the fields.
        QCOMPARE(campoFlotaEn(f, QStringLiteral("odometroBitacora"))->texto(), QStringLiteral("12,500"));
        QCOMPARE(campoFlotaEn(f, QStringLiteral("costoBitacora"))->texto(), QStringLiteral("1,250.50"));
        QCOMPARE(campoFlotaEn(f, QStringLiteral("mecanicoBitacora"))->texto(), QStringLiteral("Taller Ruiz"));
        QCOMPARE(campoFlotaEn(f, QStringLiteral("descripcionPendiente"))->texto(), QStringLiteral("Factura"));
        QCOMPARE(f->findChild<QLabel*>(QStringLiteral("nombrePendiente"))->toolTip(), QStringLiteral("a.jpg"));
        // Kept to compare with the retry.
        const Json primero = backend_->peticiones(metodo, ruta).first().json();
        QCOMPARE(primero["odometroKm"].get<double>(), 12500.0);
        QCOMPARE(primero["costo"].get<double>(), 1250.5);

        backend_->responder(metodo, ruta, 200, Json{{"idServicio", 9}});
        backend_->responder("POST", kServicio9 + QStringLiteral("/documentos"), 200, Json::object());
        // The button is looked up again because the earlier pointer belongs to the form that was
        // sent the first time.
        QTest::mouseClick(DialogoKit::tope()->findChild<QPushButton*>(QStringLiteral("guardarBitacora")),
                          Qt::LeftButton);
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", kServicio9 + QStringLiteral("/documentos")) == 1; }));
        QVERIFY(hastaQue([] { return formularioArriba() == nullptr; }));
        const auto envios = backend_->peticiones(metodo, ruta);
        QCOMPARE(envios.size(), 2);
        // The retry sends an identical body, so nothing was lost or converted twice on the way
        // back to the form.
        QCOMPARE(envios.last().json(), primero);
    }

    // Un archivo de más de 10 MB se deja fuera con su aviso; los demás quedan. Sin nombre
    // recibe uno, y ".PDF" cuenta como PDF.
    void archivosElegidos() {
        const qint64 limite = kMaximoBytesDocumentoFlota;
        // The size is a field apart from the bytes, so a file over the limit can be described
        // without allocating it. Five go in and three come out: the one a byte over the limit and
        // the empty one are left out, which puts the unnamed file at position 1 and the PDF at 2.
        const QList<ArchivoLeidoBitacora> archivos{
            {QStringLiteral("justo.jpg"), QByteArray("x"), limite},
            {QStringLiteral("grande.jpg"), {}, limite + 1},
            {QStringLiteral("vacio.png"), {}, 0},
            {QString(), QByteArray("y"), 1},
            {QStringLiteral("NOTA.PDF"), QByteArray("z"), 1}};
        const auto docs = documentosDeArchivosBitacora(archivos, QStringLiteral("OTRO"));
        QCOMPARE(docs.size(), 3);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("grande.jpg: máximo 10 MB"));
        QCOMPARE(docs.at(1).nombre, QStringLiteral("documento.bin"));
        QVERIFY(!docs.at(0).esPdf());
        QVERIFY(docs.at(2).esPdf());
        QCOMPARE(docs.at(2).tipoDocumento, QStringLiteral("OTRO"));
        // The caption starts empty and the save rule rejects blanks, so the user has to write one.
        QVERIFY(docs.at(2).caption.isEmpty());
    }
};

// The .moc include below is required because the Q_OBJECT class is declared in a source file;
// without it the meta-object code would be missing when linking.
NUVRA_PRUEBA(PruebaFlotaBitacora)
#include "prueba_flota_bitacora.moc"
