/*
 * Exercises the photo part of the vehicle day sheet end to end: the viewer widget on its own, the
 * photo strip in the sheet tab, and the controller actions that add, annotate, retake, caption and
 * remove a photo. A fake backend answers the requests and records them, and a fake camera supplies
 * the file. Most controller tests follow one path: load a sheet with controlador(), start a
 * coroutine without waiting for it, press the dialog buttons by object name, wait for the task,
 * then check the recorded requests, the banner text and `ocupado`. init() and cleanup() run around
 * each test, so window, backend and camera start fresh.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "apoyo_flota.h"
#include "core/diagnostics/app_console_service.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_text_field_expandible.h"
#include "core/ui/dialogo_kit.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/crm/widgets/editor_anotacion_evidencia.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_hoja_tab.h"
#include "modulos/flota/visor_foto_unidad.h"
#include "services/api_flota_service.h"
#include "services/capacidades_service.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorosignal.h>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// controlador() answers a GET here to load the sheet; accionesDelVisorQueFallan later counts GETs
// on it to prove that the sheet was not read again.
const QString kHojaFotos = QStringLiteral("/flota/hoja-dia");
// The 40 has to match the idHoja that hojaConFotosPrueba() puts in the sheet, because the
// controller builds its routes from the loaded sheet.
const QString kRutaFotos = QStringLiteral("/flota/hoja-dia/40/fotos");

// Builds the body of a sheet response, with the data nested under "hoja". Tests also assign the
// result straight to c.hojaDia to change the state of the sheet without another request.
Json hojaConFotosPrueba(const QString& estado, Json fotos) {
    return Json{
        {"hoja", Json{{"idHoja", 40}, {"estado", estado}, {"fecha", "2024-03-05"}, {"fotos", fotos}}}};
}

// Two calls have to give identical bytes: init() writes one result to disk and
// retomarConservaObservacion compares the uploaded part with another.
QByteArray pngFotoPrueba() {
    return RespuestaFalsa::pngLiso(QSize(8, 6), Qt::red);
}

// La cámara de la prueba: entrega siempre el mismo archivo, o nada.
class CamaraFotosPrueba : public SelectorImagenes {
public:
    // Empty means that the camera gives nothing back. init() points it at a valid PNG, and a test
    // may replace or reset it before the camera is used.
    std::optional<QString> ruta;
    // Counts calls, including those that return nothing, so a test can tell a camera never opened
    // from one that was opened and cancelled.
    int veces = 0;
    // Both parameters are ignored, so the file is handed over exactly as it is on disk. The type
    // is declared image/png whatever the file holds, which lets fotoNuevaQueNoSirve pass off other
    // content as a picture.
    QCoro::Task<std::optional<ArchivoElegido>> tomarFoto(std::optional<double>, std::optional<int>) override {
        ++veces;
        if (!ruta) co_return std::nullopt;
        co_return ArchivoElegido{*ruta, QStringLiteral("image/png")};
    }
};

// Searches below all top-level widgets because the dialogs under test are not necessarily children
// of the tab or window at hand. Hidden buttons with the same name are skipped; with several
// visible ones the first found wins, and with none the result is null.
QPushButton* botonFotoVisible(const QString& nombre) {
    for (QWidget* w : QApplication::topLevelWidgets())
        for (auto* b : w->findChildren<QPushButton*>(nombre))
            if (b->isVisible()) return b;
    return nullptr;
}

// Espera el botón y lo pulsa; falso si no apareció.
bool pulsarFoto(const QString& nombre) {
    // Failure is returned as a bool so that the caller can wrap the call in QVERIFY, which only
    // leaves the function it is written in.
    if (!hastaQue([&] { return botonFotoVisible(nombre) != nullptr; })) return false;
    // click() does nothing on a disabled button, so a true result means that the button was
    // visible, not that its action ran.
    botonFotoVisible(nombre)->click();
    return true;
}

// El editor de anotación, ya con su foto: "usar" guarda, si no se cierra sin guardar.
bool terminarEditorFoto(bool usar) {
    // A visible editor is not enough: its photo may still be loading, so the wait also requires
    // fotoLista() before anything is pressed.
    const auto listo = [] {
        auto* e = primeroVisible<EditorAnotacionEvidencia>();
        return e && e->fotoLista();
    };
    if (!hastaQue(listo)) return false;
    if (usar) return pulsarFoto(QStringLiteral("usarAnotacion"));
    // Rejects whichever dialog is on top, so the editor must be the topmost one at this point.
    DialogoKit::tope()->reject();
    return true;
}

// Returns the first part with that name: its file name if it has one, otherwise its content as
// UTF-8 text. "file" therefore yields "frente.png", not the image bytes. An empty result is
// ambiguous, so `hay` tells a part that is missing from one that is present but empty.
QString parteFoto(const PeticionRecibida& p, const QString& nombre, bool* hay = nullptr) {
    for (const auto& x : p.partes())
        if (x.nombre == nombre) {
            if (hay) *hay = true;
            return x.nombreArchivo.isEmpty() ? QString::fromUtf8(x.datos) : x.nombreArchivo;
        }
    if (hay) *hay = false;
    return {};
}

// Retiene una acción hasta que la prueba la abre.
class PuertaFotoPrueba : public QObject {
    Q_OBJECT
Q_SIGNALS:
    // Awaited through qCoro: a coroutine suspended on this signal resumes when the test emits it.
    // An emission with nobody waiting is not remembered.
    void abierta();
};

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot with the same base name. MontajeCliente provides the fake backend and the helpers
// for services.
class PruebaFlotaFotos : public QObject, protected MontajeCliente {
    Q_OBJECT

    FlotaController& controlador(const QString& estado, Json fotos) {
        // Sets the date and the camera before loading, answers the sheet request with the given
        // state and photos, and waits for the load. It returns a reference to the controller,
        // which this method does not own.
        auto& c = ponerControladorFlota(*backend_);
        c.fechaHoja = QStringLiteral("2024-03-05");
        c.picker = camara_;
        backend_->responder("GET", kHojaFotos, 200, hojaConFotosPrueba(estado, std::move(fotos)));
        esperar(c.cargarHoja());
        // Drops the request made by the load itself, so that later checks such as cuantas() == 0
        // count only what the tested action sent.
        backend_->olvidarPeticiones();
        return c;
    }

    // La última petición con ese método y ruta.
    std::optional<PeticionRecibida> peticion(const QString& metodo, const QString& ruta) const {
        // Takes the last match because a test may repeat an action on the same route. With no
        // match it returns nullopt, which tests also use to prove that nothing was sent.
        const auto l = backend_->peticiones(metodo, ruta);
        if (l.isEmpty()) return std::nullopt;
        return l.last();
    }

    // Parent or context for the viewers, tabs and pages that the tests open; cleanup() closes the
    // dialogs before destroying it.
    std::unique_ptr<QWidget> ventana_;
    // Shared with the controller's picker, so changing `ruta` here after controlador() still
    // affects the next photo taken.
    std::shared_ptr<CamaraFotosPrueba> camara_;
    // Belongs to the test object, not to one test: the directory survives between tests, and
    // init() overwrites frente.png each time.
    QTemporaryDir dir_;

private Q_SLOTS:
    void init() {
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(480, 640);
        ventana_->show();
        // The helpers look for visible widgets, so the test does not begin until the window is
        // really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        montarBackend();
        servicio<CapacidadesService>();
        servicio<ApiFlotaService>();
        camara_ = std::make_shared<CamaraFotosPrueba>();
        // The name matters as well as the content: upload tests expect "frente.png" as the file
        // name of the part when the editor was left without saving.
        QFile f(dir_.filePath(QStringLiteral("frente.png")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pngFotoPrueba());
        f.close();
        camara_->ruta = f.fileName();
    }
    void cleanup() {
        // Runs after a failed check too, when dialogs may still be open. They are closed from the
        // top down, before the window they may depend on is destroyed.
        while (DialogoKit::tope())
            DialogoKit::tope()->cerrarCon({});
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
    }

    // El visor: sin dirección muestra la marca de foto no disponible y aun así guarda; sin
    // edición no hay botones y la observación no cambia.
    void visorSinFotoYSoloLectura() {
        QStringList guardadas;
        // Records the text and answers false, so the save is counted but reported as not done.
        auto guardar = [&](QString t) -> QCoro::Task<bool> {
            guardadas << t;
            co_return false;
        };
        VisorFotoUnidad editable(QString(), QStringLiteral("Golpe"), true, {}, {}, {}, guardar,
                                 ventana_.get());
        QCOMPARE(editable.estadoFoto(), QStringLiteral("sinFoto"));
        editable.observacion()->setPlainText(QStringLiteral("  Rayón  "));
        esperar(editable.guardarObservacion_());
        // The viewer passes the text on with its spaces. Trimming is the controller's work, as
        // guardarObservacion checks.
        QCOMPARE(guardadas, QStringList{QStringLiteral("  Rayón  ")});

        VisorFotoUnidad lectura(QString(), QStringLiteral("Golpe"), false, {}, {}, {}, guardar,
                                ventana_.get());
        QVERIFY(lectura.observacion()->isReadOnly());
        QCOMPARE(lectura.observacion()->toPlainText(), QStringLiteral("Golpe"));
        // findChild also finds hidden widgets, so this proves that the buttons were not created at
        // all in read-only mode.
        for (const char* n : {"guardarObservacion", "anotarFoto", "retomarFoto", "eliminarFoto"})
            QVERIFY2(!lectura.findChild<QPushButton*>(QString::fromLatin1(n)), n);
        // Calls the save directly, without a button. The list stays at the one entry left by the
        // editable viewer, so read-only mode also blocks this route.
        esperar(lectura.guardarObservacion_());
        QCOMPARE(guardadas.size(), 1);
    }

    // Una foto que no carga: la marca de imagen rota, la línea de depuración sin la consulta
    // de la dirección, y la observación sigue editable.
    void visorFotoQueNoCarga() {
        // ignoreMessage makes the test fail if the message never arrives, so this line is a check
        // as well. The negative lookahead rejects a message with "firma" anywhere after the
        // address. It has to be set before the viewer starts loading.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral(
                                 "^Flota: no cargó foto http://127\\.0\\.0\\.1:9/f\\.jpg: (?!.*firma)")));
        VisorFotoUnidad visor(
            QStringLiteral("http://127.0.0.1:9/f.jpg?firma=secreta"), QString(), true, {}, {}, {},
            [](QString) -> QCoro::Task<bool> { co_return true; }, ventana_.get());
        // The load fails asynchronously, so the state is polled until it changes.
        QTRY_COMPARE(visor.estadoFoto(), QStringLiteral("rota"));
        QVERIFY(!visor.observacion()->isReadOnly());
        QVERIFY(visor.findChild<QPushButton*>(QStringLiteral("guardarObservacion"))->isEnabled());
    }

    // Un guardado a la vez; si responde falso el visor sigue con el texto escrito, si responde
    // verdadero se cierra.
    void visorGuardaUnaVez() {
        PuertaFotoPrueba puerta;
        // While true, a save stays suspended at the gate; this gives the test time to look at the
        // viewer in the middle of saving.
        bool retener = true;
        int llamadas = 0;
        bool respuesta = false;
        auto guardar = [&](QString) -> QCoro::Task<bool> {
            ++llamadas;
            if (retener) co_await qCoro(&puerta, &PuertaFotoPrueba::abierta);
            co_return respuesta;
        };
        VisorFotoUnidad visor(QString(), QString(), true, {}, {}, {}, guardar, ventana_.get());
        visor.show();
        bool cerrado = false;
        connect(&visor, &VisorFotoUnidad::cerrado, this, [&] { cerrado = true; });
        auto* boton = visor.findChild<QPushButton*>(QStringLiteral("guardarObservacion"));
        visor.observacion()->setPlainText(QStringLiteral("Defensa"));
        // The coroutine runs synchronously up to its first suspension, so guardando() and the
        // disabled button can be checked straight after the click.
        boton->click();
        QVERIFY(visor.guardando());
        QVERIFY(!boton->isEnabled());
        // A second save while the first is held returns without calling `guardar`, which leaves
        // the counter at 1.
        esperar(visor.guardarObservacion_());
        QCOMPARE(llamadas, 1);
        // Cleared before the gate opens so that the later save does not wait for a signal that
        // nobody will emit again.
        retener = false;
        Q_EMIT puerta.abierta();
        QTRY_VERIFY(!visor.guardando());
        QVERIFY(boton->isEnabled());
        QVERIFY(!cerrado);
        QCOMPARE(visor.observacion()->toPlainText(), QStringLiteral("Defensa"));
        // Same viewer, now with a save that succeeds: it closes, which also shows that the earlier
        // false answer left it usable.
        respuesta = true;
        esperar(visor.guardarObservacion_());
        QVERIFY(cerrado);
    }

    // "Eliminar" cierra la página antes de correr su acción.
    void visorCierraAntesDeLaAccion() {
        // Starts as true so that the final false can only come from the action having looked and
        // found no visible viewer.
        bool paginaAbierta = true;
        bool corrio = false;
        auto eliminar = [&]() -> QCoro::Task<> {
            corrio = true;
            paginaAbierta = primeroVisible<VisorFotoUnidad>() != nullptr;
            co_return;
        };
        ConstructorContenidoModal contenido = [&](PaginaModal&) -> QWidget* {
            return new VisorFotoUnidad(QString(), QString(), true, {}, {}, eliminar,
                                       [](QString) -> QCoro::Task<bool> { co_return true; });
        };
        AppModalPantallaCompleta::Opciones<bool> o;
        o.context = ventana_.get();
        // The page opens when the call is made; the returned task ends when it closes, so it is
        // kept while the button is pressed.
        auto pagina =
            AppModalPantallaCompleta::mostrar<bool>(contenido, QStringLiteral("Foto de la unidad"), o);
        QVERIFY(pulsarFoto(QStringLiteral("eliminarFoto")));
        // Closing through "eliminar" gives the page no result value, the same as leaving it
        // without an answer.
        QVERIFY(!esperar(std::move(pagina)).has_value());
        // Polled because the action may run after the page's own task has finished.
        QTRY_VERIFY(corrio);
        QVERIFY(!paginaAbierta);
    }

    // La tira: "Fotos (N)" cuenta todas, solo las que tienen dirección llevan miniatura, la que
    // no carga llega a la consola sin la firma de su dirección, y una foto cuyo id no se lee no
    // abre nada.
    void tiraDeFotos() {
        // Registered before the tab is built so that it is already there to collect the failed
        // image load.
        auto& consola = Registro::instancia().crear<AppConsoleService>();
        // The photo's address has spaces at both ends and a query; the expected message shows it
        // trimmed and cut before the question mark.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral(
                                 "^Flota: no cargó imagen http://127\\.0\\.0\\.1:9/a\\.jpg (?!.*firma)")));
        // Two cases in one sheet: the first photo has an address but an unreadable id, the second
        // has a readable id but an empty address. The title counts 2 and there is 1 thumbnail.
        auto& c = controlador(QStringLiteral("ABIERTA"),
                              Json::array({Json{{"idFoto", "x"},
                                                {"accessUrl", " http://127.0.0.1:9/a.jpg?firma=secreta "},
                                                {"caption", "Golpe en defensa trasera"}},
                                           Json{{"idFoto", 2}, {"accessUrl", ""}}}));
        auto* tab = mostrarPestanaFlota<FlotaHojaTab>(c, ventana_.get());
        QTRY_VERIFY(tab->findChild<QLabel*>(QStringLiteral("tituloFotosHoja")));
        QCOMPARE(tab->findChild<QLabel*>(QStringLiteral("tituloFotosHoja"))->text(),
                 QStringLiteral("Fotos (2)"));
        const auto minis = tab->findChildren<QWidget*>(QStringLiteral("miniaturaFotoHoja"));
        QCOMPARE(minis.size(), 1);
        // The image load fails in the background, so the test waits for the console entry before
        // inspecting the messages.
        QVERIFY(hastaQue([&] {
            for (const auto& e : consola.entradas.value())
                if (e.src == u"Imagen") return true;
            return false;
        }));
        for (const auto& e : consola.entradas.value())
            QVERIFY2(!e.msg.contains(QStringLiteral("firma")), qPrintable(e.msg));
        QVERIFY(tab->findChild<QPushButton*>(QStringLiteral("fotoUnidadHoja")));
        QTest::mouseClick(minis.first(), Qt::LeftButton);
        // Lets pending events run, so that a viewer opened by the click would have had a chance to
        // appear before its absence is checked.
        QTest::qWait(0);
        QVERIFY(!primeroVisible<VisorFotoUnidad>());
        // "Foto de la unidad" empieza una foto: pregunta la fuente; cerrarla no manda nada.
        tab->findChild<QPushButton*>(QStringLiteral("fotoUnidadHoja"))->click();
        QVERIFY(hastaQue([] { return botonFotoVisible(QStringLiteral("fuenteGaleria")) != nullptr; }));
        DialogoKit::tope()->reject();
        QTRY_VERIFY(!botonFotoVisible(QStringLiteral("fuenteGaleria")));
        // Closing the source question ends the flow before the camera is reached.
        QCOMPARE(camara_->veces, 0);
        // The next block builds a second tab in the same window with a different sheet, so the
        // first is removed before its data changes.
        delete tab;

        // Con la hoja cerrada las fotos se ven, pero no hay botón para agregar.
        c.hojaDia =
            hojaConFotosPrueba(QStringLiteral("CERRADA"),
                               Json::array({Json{{"idFoto", 1}, {"accessUrl", "http://127.0.0.1:9/a.jpg"}}}));
        tab = mostrarPestanaFlota<FlotaHojaTab>(c, ventana_.get());
        QTRY_VERIFY(tab->findChild<QLabel*>(QStringLiteral("tituloFotosHoja")));
        QVERIFY(!tab->findChild<QPushButton*>(QStringLiteral("fotoUnidadHoja")));
        delete tab;
    }

    // Una foto nueva: cámara, anotación dejada sin guardar, observación; el nombre del
    // archivo y la parte "caption" según lo escrito.
    void subirFotoNueva_data() {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("conCaption");
        // The field does contain "x", but this button discards it, so no caption is sent.
        QTest::newRow("sin observación") << QStringLiteral("sinObservacion") << QStringLiteral("x") << false;
        // Three spaces trim down to nothing, and for a new photo an empty caption means that the
        // part is left out.
        QTest::newRow("solo espacios") << QStringLiteral("continuar") << QStringLiteral("   ") << false;
        QTest::newRow("con texto") << QStringLiteral("continuar") << QStringLiteral(" Faro roto ") << true;
    }
    void subirFotoNueva() {
        QFETCH(QString, boton);
        QFETCH(QString, texto);
        QFETCH(bool, conCaption);
        auto& c = controlador(QStringLiteral("ABIERTA"), Json::array());
        backend_->responder("POST", kRutaFotos, 200, Json{{"idFoto", 7}});
        // The task is started but not awaited, since it stops at each dialog until the test
        // answers. Waiting here would block on the first one.
        auto tarea = c.subirFotoApertura();
        QVERIFY(pulsarFoto(QStringLiteral("fuenteCamara")));
        QVERIFY(terminarEditorFoto(false));
        // `ocupado` is still low while the user is choosing, so the mark does not cover the steps
        // before the upload.
        QVERIFY(!c.ocupado.value());
        QVERIFY(hastaQue([] { return primeroVisible<AppTextFieldExpandible>() != nullptr; }));
        primeroVisible<AppTextFieldExpandible>()->setPlainText(texto);
        QVERIFY(pulsarFoto(boton));
        esperar(std::move(tarea));
        const auto subida = peticion("POST", kRutaFotos);
        QVERIFY(subida);
        // Leaving the editor without saving uploads the chosen file under its own name.
        QCOMPARE(parteFoto(*subida, QStringLiteral("file")), QStringLiteral("frente.png"));
        bool hay = false;
        const QString caption = parteFoto(*subida, QStringLiteral("caption"), &hay);
        // Checks presence apart from content, because parteFoto() returns an empty string both for
        // a missing part and for an empty one.
        QCOMPARE(hay, conCaption);
        if (conCaption) QCOMPARE(caption, QStringLiteral("Faro roto"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Foto agregada"));
        QVERIFY(!c.ocupado.value());
    }

    // Lo que la cámara entrega y no es una imagen no abre el editor ni se sube: queda su aviso.
    void fotoNuevaQueNoSirve_data() { filasImagenesQueNoSirven(); }
    void fotoNuevaQueNoSirve() {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, aviso);
        auto& c = controlador(QStringLiteral("ABIERTA"), Json::array());
        // Each row brings its own file name, bytes and expected notice; the file replaces the good
        // PNG that init() gave the camera.
        QFile f(dir_.filePath(nombre));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        camara_->ruta = f.fileName();
        auto tarea = c.subirFotoApertura();
        QVERIFY(pulsarFoto(QStringLiteral("fuenteCamara")));
        // No editor step comes between the camera and this wait: the flow has to end by itself
        // once the file is rejected.
        esperar(std::move(tarea));
        QCOMPARE(mensajeDelAviso(), aviso);
        QVERIFY(!DialogoKit::tope());
        QCOMPARE(backend_->cuantas("POST", kRutaFotos), 0);
        QVERIFY(!c.ocupado.value());
    }

    // Los avisos previos y los finales silenciosos de agregar una foto.
    void subirFotoSinHojaOCerrada() {
        // Three early exits are tried on one controller, changing its sheet directly between them.
        // The load was already forgotten, so the final count of 0 covers all three.
        auto& c = controlador(QStringLiteral("CERRADA"), Json::array());
        esperar(c.subirFotoApertura());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("La hoja ya está cerrada"));
        // An object without "hoja" stands for no open sheet, and it gets a different notice from a
        // closed one.
        c.hojaDia = Json::object();
        esperar(c.subirFotoApertura());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Abre la hoja antes de subir fotos"));
        c.hojaDia = hojaConFotosPrueba(QStringLiteral("ABIERTA"), Json::array());
        // The sheet is now valid, so the flow does reach the camera, which returns nothing. It
        // ends there with one camera call and no request.
        camara_->ruta.reset();
        auto tarea = c.subirFotoApertura();
        QVERIFY(pulsarFoto(QStringLiteral("fuenteCamara")));
        esperar(std::move(tarea));
        QCOMPARE(camara_->veces, 1);
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Sin conexión la subida (multiparte) falla con el texto de la petición y limpia `ocupado`.
    void subirFotoFallaLaPeticion() {
        auto& c = controlador(QStringLiteral("ABIERTA"), Json::array());
        // The notice joins the "mensaje" of the body with the status code: "Disco lleno" and 500
        // give "Disco lleno (HTTP 500)".
        backend_->responder("POST", kRutaFotos, 500, Json{{"mensaje", "Disco lleno"}});
        auto tarea = c.subirFotoApertura();
        QVERIFY(pulsarFoto(QStringLiteral("fuenteCamara")));
        QVERIFY(terminarEditorFoto(false));
        QVERIFY(pulsarFoto(QStringLiteral("sinObservacion")));
        esperar(std::move(tarea));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Disco lleno (HTTP 500)"));
        QVERIFY(!c.ocupado.value());
    }

    // Guardar la observación: recorta, manda también el texto vacío y responde verdadero; en
    // una hoja cerrada no manda nada.
    void guardarObservacion() {
        auto& c = controlador(QStringLiteral("ABIERTA"), Json::array({Json{{"idFoto", 5}}}));
        const QString ruta = QStringLiteral("/flota/hoja-dia/40/fotos/5/caption");
        backend_->responder("PATCH", ruta, 200, Json::object());
        QVERIFY(esperar(c.guardarObservacionFotoHoja(5, QStringLiteral("  Llanta baja "))));
        QCOMPARE(json::textoDe(peticion("PATCH", ruta)->json()["caption"]), QStringLiteral("Llanta baja"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Observación guardada"));
        backend_->olvidarPeticiones();
        // Unlike a new photo, where a blank caption is left out, here it is sent as empty text,
        // which is how an existing observation can be erased.
        QVERIFY(esperar(c.guardarObservacionFotoHoja(5, QStringLiteral("   "))));
        QCOMPARE(json::textoDe(peticion("PATCH", ruta)->json()["caption"]), QString());
        // Replaces the earlier 200 for the same route, so the same call now gets a rejection and
        // must answer false.
        backend_->responder("PATCH", ruta, 409, Json{{"mensaje", "Hoja cerrada"}});
        QVERIFY(!esperar(c.guardarObservacionFotoHoja(5, QStringLiteral("x"))));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Hoja cerrada (HTTP 409)"));
        // The controller checks the state of its own sheet first, so the refusal comes without a
        // request and with a different notice from the 409.
        c.hojaDia = hojaConFotosPrueba(QStringLiteral("CERRADA"), Json::array({Json{{"idFoto", 5}}}));
        backend_->olvidarPeticiones();
        QVERIFY(!esperar(c.guardarObservacionFotoHoja(5, QStringLiteral("x"))));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("La hoja no admite cambios"));
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Desde el visor, sin red: la observación queda en la cola, el aviso es el de la cola y el
    // visor se cierra como tras guardar.
    void observacionSinRedCierraElVisor() {
        abrirBaseOffline(rutaBaseOffline(QStringLiteral("nuvra_offline_flota_fotos.db")));
        ContextoOffline::ponerConsultaEmpresa([] { return qint64(1); });
        registrarConectividadFalsa();
        registrarRepositoriosOffline();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        // init() already created this service, before the offline interceptor factory was set. It
        // is removed and requested again so that the new instance is built with the factory in
        // place.
        Registro::instancia().quitar<ApiFlotaService>(QString(), true);
        servicio<ApiFlotaService>();
        auto& c = controlador(QStringLiteral("ABIERTA"),
                              Json::array({Json{{"idFoto", "5"}, {"caption", "Golpe"}}}));
        // Goes offline only after controlador() has loaded the sheet, since that load needs an
        // answer from the backend.
        buscar<ConnectivityService>().online = false;
        // The id is the text "5" in the sheet, yet the lookup by the number 5 finds it.
        auto pagina = c.abrirFotoHoja(c.fotoEnHoja_(5).value());
        QVERIFY(hastaQue([] { return primeroVisible<VisorFotoUnidad>() != nullptr; }));
        auto* visor = primeroVisible<VisorFotoUnidad>();
        QCOMPARE(visor->estadoFoto(), QStringLiteral("sinFoto"));
        QCOMPARE(visor->observacion()->toPlainText(), QStringLiteral("Golpe"));
        visor->observacion()->setPlainText(QStringLiteral("Golpe y rayón"));
        QVERIFY(pulsarFoto(QStringLiteral("guardarObservacion")));
        // Finishes only if the viewer closed, so a queued save counts as a successful one for the
        // viewer.
        esperar(std::move(pagina));
        // One row in the queue: the change was stored once.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
        QVERIFY(mensajeDelAviso().endsWith(
            QStringLiteral(" guardado sin conexión. Se enviará al volver internet.")));
        QVERIFY(!primeroVisible<VisorFotoUnidad>());
    }

    // Eliminar pide confirmación; sin confirmar no se manda nada.
    void eliminarFoto() {
        auto& c = controlador(QStringLiteral("ABIERTA"), Json::array({Json{{"idFoto", 5}}}));
        const QString ruta = QStringLiteral("/flota/hoja-dia/40/fotos/5/ocultar");
        backend_->responder("PATCH", ruta, 200, Json::object());
        // The same action runs twice, first cancelled and then confirmed. Checking the count in
        // between ties the later PATCH to the confirmation.
        auto cancelada = c.eliminarFotoHoja(5);
        QVERIFY(pulsarFoto(QStringLiteral("cancelar")));
        esperar(std::move(cancelada));
        QCOMPARE(backend_->cuantas(), 0);
        auto tarea = c.eliminarFotoHoja(5);
        QVERIFY(pulsarFoto(QStringLiteral("confirmar")));
        esperar(std::move(tarea));
        QVERIFY(peticion("PATCH", ruta));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Foto eliminada"));
        QVERIFY(!c.ocupado.value());
    }

    // Retomar conserva la observación actual y sube la foto tal como se eligió si el editor se
    // deja sin guardar.
    void retomarConservaObservacion() {
        auto& c = controlador(
            QStringLiteral("ABIERTA"),
            Json::array({Json{{"idFoto", 5}, {"caption", "Golpe"}, {"accessUrl", "http://x/5.jpg"}}}));
        const QString ruta = QStringLiteral("/flota/hoja-dia/40/fotos/5");
        backend_->responder("PUT", ruta, 200, Json::object());
        auto tarea = c.cambiarFotoHoja(5);
        QVERIFY(pulsarFoto(QStringLiteral("fuenteCamara")));
        QVERIFY(terminarEditorFoto(false));
        esperar(std::move(tarea));
        const auto put = peticion("PUT", ruta);
        QVERIFY(put);
        QCOMPARE(parteFoto(*put, QStringLiteral("caption")), QStringLiteral("Golpe"));
        QCOMPARE(parteFoto(*put, QStringLiteral("file")), QStringLiteral("frente.png"));
        // parteFoto() gives the file name for this part, so the bytes are read from the parts
        // directly to prove that the picture was not re-encoded.
        for (const auto& p : put->partes())
            if (p.nombre == u"file") QCOMPARE(p.datos, pngFotoPrueba());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Foto actualizada"));
        backend_->olvidarPeticiones();
        // There is no photo 99 in the sheet, so the action ends by itself: no dialog needs an
        // answer and nothing is sent.
        esperar(c.cambiarFotoHoja(99));
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Anotar una foto guardada: la baja sin sesión, y dejar el editor sin guardar no manda
    // nada; guardado, sube "unidad_anotada_<id>.png" con la observación.
    void anotarFotoGuardada() {
        // The image is served by the same fake backend so that the headers of its download can be
        // inspected later.
        backend_->responder("GET", QStringLiteral("/img/5.png"), RespuestaFalsa::png(pngFotoPrueba()));
        const QString url = backend_->url(QStringLiteral("/img/5.png"));
        auto& c = controlador(QStringLiteral("ABIERTA"),
                              Json::array({Json{{"idFoto", 5}, {"caption", "Golpe"}, {"accessUrl", url}},
                                           Json{{"idFoto", 6}, {"accessUrl", ""}}}));
        // Photo 6 has an empty address, so it stops with a notice before any download or editor.
        esperar(c.anotarFotoHoja(6));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("La foto no tiene URL"));
        const QString ruta = QStringLiteral("/flota/hoja-dia/40/fotos/5");
        backend_->responder("PUT", ruta, 200, Json::object());
        auto dejada = c.anotarFotoHoja(5);
        QVERIFY(terminarEditorFoto(false));
        esperar(std::move(dejada));
        // No match at all for the PUT, even though the image was downloaded and shown in the
        // editor.
        QVERIFY(!peticion("PUT", ruta));
        const auto descarga = peticion("GET", QStringLiteral("/img/5.png"));
        QVERIFY(descarga);
        QVERIFY(!descarga->tieneCabecera(QStringLiteral("Authorization")));
        auto tarea = c.anotarFotoHoja(5);
        QVERIFY(terminarEditorFoto(true));
        esperar(std::move(tarea));
        const auto put = peticion("PUT", ruta);
        QVERIFY(put);
        // A saved annotation is a new picture, so its name comes from the id instead of the
        // original address: id 5 gives "unidad_anotada_5.png".
        QCOMPARE(parteFoto(*put, QStringLiteral("file")), QStringLiteral("unidad_anotada_5.png"));
        QCOMPARE(parteFoto(*put, QStringLiteral("caption")), QStringLiteral("Golpe"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Anotación guardada"));
    }

    // Cuando el servidor no acepta el cambio pedido desde el visor: el aviso de la petición,
    // `ocupado` que subió (salvo al guardar, que no lo usa) y volvió a bajar, la hoja sin
    // releer y el visor como lo dejó la acción: ya cerrado tras anotar, retomar o eliminar;
    // abierto, listo y con lo escrito tras guardar.
    void accionesDelVisorQueFallan_data() {
        // "metodo" and "ruta" name the one request that fails in the row, not the whole action:
        // annotating appears twice, once failing at the upload and once at the download.
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<bool>("marcaOcupado");
        QTest::addColumn<bool>("visorAbierto");
        const QString foto = QStringLiteral("/flota/hoja-dia/40/fotos/5");
        const QString rechazo = QStringLiteral("Disco lleno (HTTP 500)");
        QTest::newRow("eliminar") << QStringLiteral("eliminarFoto") << QStringLiteral("PATCH")
                                  << foto + QStringLiteral("/ocultar") << rechazo << true << false;
        QTest::newRow("retomar") << QStringLiteral("retomarFoto") << QStringLiteral("PUT") << foto << rechazo
                                 << true << false;
        QTest::newRow("anotar") << QStringLiteral("anotarFoto") << QStringLiteral("PUT") << foto << rechazo
                                << true << false;
        // Here the failure is in the download, and the notice is a fixed text instead of the
        // server's message with its code.
        QTest::newRow("anotar sin descarga")
            << QStringLiteral("anotarFoto") << QStringLiteral("GET") << QStringLiteral("/img/5.png")
            << QStringLiteral("No se pudo descargar la foto") << true << false;
        // The only row that leaves `ocupado` alone and keeps the viewer open, since the user may
        // want to retry with the text already written.
        QTest::newRow("guardar observación")
            << QStringLiteral("guardarObservacion") << QStringLiteral("PATCH")
            << foto + QStringLiteral("/caption") << rechazo << false << true;
    }
    void accionesDelVisorQueFallan() {
        QFETCH(QString, boton);
        QFETCH(QString, metodo);
        QFETCH(QString, ruta);
        QFETCH(QString, aviso);
        QFETCH(bool, marcaOcupado);
        QFETCH(bool, visorAbierto);
        backend_->responder("GET", QStringLiteral("/img/5.png"), RespuestaFalsa::png(pngFotoPrueba()));
        auto& c =
            controlador(QStringLiteral("ABIERTA"),
                        Json::array({Json{{"idFoto", 5},
                                          {"caption", "Golpe"},
                                          {"accessUrl", backend_->url(QStringLiteral("/img/5.png"))}}}));
        const QString foto = QStringLiteral("/flota/hoja-dia/40/fotos/5");
        backend_->responder("PUT", foto, 200, Json::object());
        // Must come after the good answers, because it overrides the one with the same method and
        // route. In "retomar" the PUT goes from 200 to 500; in "anotar sin descarga" it is the
        // image GET that changes.
        backend_->responder(metodo, ruta, 500, Json{{"mensaje", "Disco lleno"}});
        QList<bool> ocupados;
        // Records each value that `ocupado` takes, since it may rise and fall between two checks.
        // The returned notifier has to stay alive, because destroying it ends the notifications.
        const auto vigia = c.ocupado.addNotifier([&] { ocupados << c.ocupado.value(); });

        auto pagina = c.abrirFotoHoja(c.fotoEnHoja_(5).value());
        QVERIFY(hastaQue([] { return primeroVisible<VisorFotoUnidad>() != nullptr; }));
        // Unsaved text is written in all rows; the last one checks that it survives a failed save.
        primeroVisible<VisorFotoUnidad>()->observacion()->setPlainText(QStringLiteral("Golpe y rayón"));
        QVERIFY(pulsarFoto(boton));
        if (boton == u"eliminarFoto") QVERIFY(pulsarFoto(QStringLiteral("confirmar")));
        if (boton == u"retomarFoto") {
            QVERIFY(pulsarFoto(QStringLiteral("fuenteCamara")));
            QVERIFY(terminarEditorFoto(false));
        }
        // When the download itself fails there is no picture to edit, so the GET row must not wait
        // for the editor.
        if (boton == u"anotarFoto" && metodo != u"GET") QVERIFY(terminarEditorFoto(true));
        QTRY_COMPARE(mensajeDelAviso(), aviso);
        QTRY_VERIFY(!c.ocupado.value());
        QCOMPARE(ocupados.contains(true), marcaOcupado);
        // A failed change must not trigger a reload of the sheet; controlador() had already
        // forgotten the first load.
        QCOMPARE(backend_->cuantas("GET", kHojaFotos), 0);
        if (metodo == u"GET") QCOMPARE(backend_->cuantas("PUT", foto), 0);

        auto* visor = primeroVisible<VisorFotoUnidad>();
        QCOMPARE(visor != nullptr, visorAbierto);
        if (visor) {
            QCOMPARE(visor->observacion()->toPlainText(), QStringLiteral("Golpe y rayón"));
            QVERIFY(!visor->guardando());
            QVERIFY(visor->findChild<QPushButton*>(QStringLiteral("guardarObservacion"))->isEnabled());
            // The page is still open in this row, and its task would not end without this. In the
            // other rows the action has already closed it.
            DialogoKit::tope()->cerrarCon({});
        }
        esperar(std::move(pagina));
    }

    // La descarga solo acepta http y https y no escribe la consulta de la dirección.
    void descargaSoloWeb() {
        // The scheme is refused after trimming: the input begins with a space and carries a query,
        // and the message shows neither.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(
                                             "^Flota descarga foto falló \\(file:///etc/passwd\\): ")));
        // Called on the class, without a controller or a sheet. A refused scheme and a failed
        // connection both come back as an empty result, not as an exception.
        QVERIFY(
            !esperar(FlotaController::descargarBytesUrl_(QStringLiteral(" file:///etc/passwd?firma=1 "))));
        QTest::ignoreMessage(
            QtDebugMsg,
            QRegularExpression(QStringLiteral(
                "^Flota descarga foto falló \\(http://127\\.0\\.0\\.1:9/f\\.jpg\\): (?!.*firma)")));
        QVERIFY(!esperar(
            FlotaController::descargarBytesUrl_(QStringLiteral("http://127.0.0.1:9/f.jpg?firma=secreta"))));
    }
};

// Registers the class with the test program. The .moc include after it is needed because classes
// with Q_OBJECT are defined in this .cpp and not in a header.
NUVRA_PRUEBA(PruebaFlotaFotos)
#include "prueba_flota_fotos.moc"
