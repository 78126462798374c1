/*
 * Exercises the detail of one stock count, number 12, from quantity parsing to closing, with a
 * scripted backend in place of the server. Helpers build the server's JSON or ready-made lines,
 * register a fresh controller and drive the capture dialog. The tests then act through the
 * controller, the screen or the navigator, and check the requests sent, the controller's state and
 * the banner shown. Coroutines are either awaited with esperar or started with lanzar when the
 * test must act before they end. init and cleanup rebuild the backend, window and preferences
 * around each test, because the controller lives in a global registry.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/offline/connectivity_service.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/dialogo_tarjeta.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/trabajo_comprometido.h"
#include "modulos/almacen/conteos/conteo_detalle_controller.h"
#include "modulos/almacen/conteos/conteo_detalle_pantalla.h"
#include "modulos/almacen/conteos/conteos_controller.h"
#include "modulos/almacen/conteos/conteos_pantalla.h"
#include "modulos/almacen/services/csv_reporte_almacen.h"
#include "routes/app_pages.h"
#include "services/api_almacen_service.h"
#include "services/api_departamento_service.h"
#include "services/capacidades_service.h"
#include "services/operaciones/apoyo_operaciones.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The 12 in these paths has to match the idConteo that controlador() sets and the one conteoJson()
// returns. The scripted answers are looked up by exact path, so a different id would reach none of
// them.
const QString kConteo = QStringLiteral("/inventario/conteos/12");
const QString kLineas = QStringLiteral("/inventario/conteos/12/lineas");
const QString kCerrar = QStringLiteral("/inventario/conteos/12/cerrar");
const QString kCompleto = QStringLiteral("/inventario/conteos/completo");

// One line as the server sends it, with a fixed purchase price of 10. It has no counted quantity
// or difference, so a freshly loaded line starts out uncounted.
Json lineaJson(qint64 id, const QString& nombre, const QString& sku, const QString& barras, double sistema,
               bool decimales = false, const QString& ubicacion = {}) {
    return Json{{"idArticulo", id},
                {"nombreArticulo", nombre.toStdString()},
                {"sku", sku.toStdString()},
                {"codigoBarras", barras.toStdString()},
                {"ubicacion", ubicacion.toStdString()},
                {"stockSistema", sistema},
                {"precioCompra", 10},
                {"permiteDecimales", decimales}};
}

// Tres líneas: un cable entero con stock 5, un líquido con decimales a 10.25 y un conector
// cuyo código de barras empieza como el del cable.
Json conteoJson(const QString& estado = QStringLiteral("ABIERTO")) {
    // Only the state varies between calls. Tests serve ABIERTO first and CERRADO later to imitate
    // the server's view before and after closing.
    return Json{{"conteo",
                 {{"idConteo", 12}, {"estado", estado.toStdString()}, {"nombreDepartamento", "Redes"}}},
                {"lineas", Json::array({lineaJson(1, "Cable", "SKU-1", "A1", 5),
                                        lineaJson(2, "Líquido limpiador", "LIQ-2", "B7", 10.25, true, "P2"),
                                        lineaJson(3, "Conector", "CON-3", "A12", 8)})}};
}

// Builds a line for tests that skip the server. System stock and purchase price are not filled in
// here, so a test that needs them, such as documentos, sets them afterwards. Leaving out contado
// means uncounted, which is different from 0.
ConteoLinea linea(qint64 id, const QString& nombre, const QString& sku, const QString& barras,
                  const QString& ubicacion, std::optional<double> contado = {}, std::optional<double> dif = {}) {
    ConteoLinea l;
    l.idArticulo = id;
    l.nombreArticulo = nombre;
    l.sku = sku;
    l.codigoBarras = barras;
    l.ubicacion = ubicacion;
    l.stockContado = contado;
    l.diferencia = dif;
    return l;
}

} // namespace

// MontajeCliente supplies the fake backend and the banner and service helpers. The window is the
// parent handed to captures and closings, and it is also where the tests search for the capture
// dialog.
class PruebaConteoDetalle : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Kept by the test as well as by the application, so that a test can reinstall the same store
    // to imitate a restart and can list its keys to see what was left behind.
    std::shared_ptr<AlmacenPreferenciasMemoria> preferencias_;

    // Replaces any registered controller with a new one, as a new visit would. References from an
    // earlier call dangle afterwards. Screens are built without arguments and follow the
    // registered controller, so call this before creating one.
    ConteoDetalleController& controlador(bool cargar = true) {
        Registro::instancia().quitar<ConteoDetalleController>(QString(), true);
        ConteoDetalleController::Opciones o;
        o.idConteo = 12;
        // Loading is left to the explicit call below, so the caller knows when it has finished, or
        // can pass false and assign lines by hand without any request.
        o.cargarAlIniciar = false;
        auto& c = Registro::instancia().poner(std::make_unique<ConteoDetalleController>(o));
        if (cargar) esperar(c.cargar());
        return c;
    }
    // A missing id ends the whole run through qFatal instead of failing one check, so ask only for
    // ids that the test has put in the list. Call it again after an operation to read the updated
    // line.
    static const ConteoLinea& lineaDe(const ConteoDetalleController& c, qint64 id) {
        for (const ConteoLinea& l : c.lineas.value())
            if (l.idArticulo == id) return l;
        qFatal("sin la línea");
    }
    // The dialog opens from a coroutine, so this polls until it exists and is visible. The result
    // is null if no such dialog was ever found.
    DialogoTarjeta* dialogoCaptura() {
        DialogoTarjeta* d = nullptr;
        hastaQue([&] {
            d = ventana_->findChild<DialogoTarjeta*>(QStringLiteral("dialogoCapturaConteo"));
            return d && d->isVisible();
        });
        return d;
    }
    // Abre la captura de la línea con el diálogo de verdad y teclea `texto`.
    QLineEdit* abrirCaptura(ConteoDetalleController& c, qint64 id, QCoro::Task<>& tarea) {
        // The task goes into the caller's variable because it stays suspended while the dialog is
        // open. The caller types into the returned field, saves or cancels, and only then awaits
        // the task; awaiting it earlier would wait for a dialog nobody closes.
        tarea = c.capturar(ventana_.get(), lineaDe(c, id));
        DialogoTarjeta* d = dialogoCaptura();
        return d ? d->findChild<QLineEdit*>(QStringLiteral("campoCantidadConteo")) : nullptr;
    }
    // Needs an open dialog, since neither the dialog nor the button is checked for null.
    void guardarEnDialogo() {
        dialogoCaptura()->findChild<QPushButton*>(QStringLiteral("btnGuardarCapturaConteo"))->click();
    }
    // Cuts only the two POST routes for a line and for the close. Reading the count still works,
    // and a test that also wants the complete count to fail must cut kCompleto itself.
    void sinRed() {
        backend_->cortar("POST", kLineas);
        backend_->cortar("POST", kCerrar);
    }

private Q_SLOTS:
    // The backend goes up before the service that talks to it, and the default answer for the
    // count is scripted before any controller can ask for it.
    void init() {
        preferencias_ = montarBackend();
        servicio<ApiAlmacenService>();
        backend_->responder("GET", kConteo, 200, conteoJson());
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(900, 700);
        ventana_->show();
    }
    // Runs after a failed test too, so it has to cope with a dialog or banner left open halfway.
    // Dialogs are closed from the top down before their parent window is destroyed, and the
    // backend is taken down last, once the controllers that use it are gone.
    void cleanup() {
        AppBanner::cerrarActual();
        while (DialogoKit* d = DialogoKit::tope())
            d->cerrarCon({});
        ventana_.reset();
        PlataformaArchivos::reemplazar(nullptr);
        Registro::instancia().quitar<ConteoDetalleController>(QString(), true);
        Registro::instancia().quitar<ConteosController>(QString(), true);
        desmontarBackend();
    }

    // The filter travels as an integer and is cast to FiltroLineasConteo in the test, so these
    // rows depend on the order of that enum: 0 for everything, 1 for uncounted, 2 for lines with a
    // difference.
    void busquedaYFiltro_data() {
        QTest::addColumn<int>("filtro");
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QList<qint64>>("visibles");
        QTest::newRow("todas") << 0 << QString() << QList<qint64>{1, 2, 3, 4};
        // El código de barras es exacto; nombre, SKU y ubicación contienen.
        // La 4 pasa por su nombre, no por su código.
        QTest::newRow("barras exacto") << 0 << QStringLiteral(" a1 ") << QList<qint64>{1, 4};
        QTest::newRow("barras por nombre") << 0 << QStringLiteral("a12") << QList<qint64>{3, 4};
        QTest::newRow("ubicación") << 0 << QStringLiteral("pasillo") << QList<qint64>{2};
        QTest::newRow("sku") << 0 << QStringLiteral("liq") << QList<qint64>{2};
        QTest::newRow("sin contar") << 1 << QString() << QList<qint64>{1, 4};
        // Contada sin diferencia (3) y con diferencia nula (la 2 no trae diferencia) no cuentan.
        QTest::newRow("con diferencia") << 2 << QString() << QList<qint64>{3};
        // Filter and search must both hold. Cable matches the text but has no difference, and
        // Conector has a difference but does not match the text, so nothing is left.
        QTest::newRow("con diferencia y búsqueda") << 2 << QStringLiteral("cable") << QList<qint64>{};
    }
    void busquedaYFiltro() {
        QFETCH(int, filtro);
        QFETCH(QString, busqueda);
        QFETCH(QList<qint64>, visibles);
        // Nothing is loaded here: the four lines are assigned directly, and their order is the
        // order expected from visibles().
        auto& c = controlador(false);
        c.lineas = QList<ConteoLinea>{linea(1, QStringLiteral("Cable"), QStringLiteral("SKU-1"), QStringLiteral("A1"), {}),
                                      linea(2, QStringLiteral("Líquido"), QStringLiteral("LIQ-2"), QStringLiteral("B7"),
                                            QStringLiteral("Pasillo 2"), 4.0),
                                      linea(3, QStringLiteral("Conector"), QStringLiteral("CON-3"), QStringLiteral("A12"),
                                            {}, 3.0, -2.0),
                                      linea(4, QStringLiteral("Caja A12"), QString(), QStringLiteral("X"), {})};
        c.filtro = FiltroLineasConteo(filtro);
        c.busqueda = busqueda;
        QList<qint64> ids;
        for (const ConteoLinea& l : c.visibles())
            ids << l.idArticulo;
        QCOMPARE(ids, visibles);
        // La pantalla filtra igual que el controlador.
        ConteoDetallePantalla p;
        // The screen fills its list from the event loop, hence the retry. Only the number of rows
        // is compared here; the ids were already checked on the controller.
        QTRY_COMPARE(p.lista()->model()->rowCount(), int(visibles.size()));
    }

    // An empty optional means the text is refused. Blank must be refused instead of read as 0,
    // because 0 is a valid count that would adjust the stock.
    void lecturaDeCantidad_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("decimales");
        QTest::addColumn<std::optional<double>>("cantidad");
        QTest::newRow("vacío") << QString() << false << std::optional<double>();
        QTest::newRow("cero") << QStringLiteral("0") << false << std::optional<double>(0);
        QTest::newRow("espacios") << QStringLiteral(" 7 ") << false << std::optional<double>(7);
        // The comma works as a decimal separator, so 2,5 is read as 2.5.
        QTest::newRow("coma decimal") << QStringLiteral("2,5") << true << std::optional<double>(2.5);
        // Without permission for decimals the text is refused outright, not rounded to 2 or 3.
        QTest::newRow("decimal sin permiso") << QStringLiteral("2.5") << false << std::optional<double>();
        // Decimals are allowed in this row, so the refusal can only come from the sign.
        QTest::newRow("negativo") << QStringLiteral("-1") << true << std::optional<double>();
        // With two commas there is no single decimal separator, so the text is not cut down to
        // 2.5.
        QTest::newRow("ilegible") << QStringLiteral("2,5,1") << true << std::optional<double>();
    }
    void lecturaDeCantidad() {
        QFETCH(QString, texto);
        QFETCH(bool, decimales);
        QFETCH(std::optional<double>, cantidad);
        QCOMPARE(leerCantidadConteo(texto, decimales), cantidad);
    }

    // Con el diálogo de verdad: en blanco no cierra; 0 sobre 5 cuenta con -5; "2,5" manda 2.5;
    // al volver a abrir se lee 2.5 y no 2.50 ni 2.5000.
    void capturaConElDialogo() {
        // The capture path runs from the dialog to the request, then to the controller's line, and
        // from there to the chip and list of the screen.
        auto& c = controlador();
        ConteoDetallePantalla p;
        backend_->responder("POST", kLineas, 200, Json{{"diferencia", -5}});
        // Gives the task variable a first value with a second load. esperar moves the task out,
        // and each later abrirCaptura assigns a new one to the same variable.
        QCoro::Task<> tarea = c.cargar();
        esperar(std::move(tarea));
        QLineEdit* campo = abrirCaptura(c, 1, tarea);
        QVERIFY(campo);
        QCOMPARE(campo->text(), QString());
        QTest::keyClicks(campo, QStringLiteral("1a.2"));
        QCOMPARE(campo->text(), QStringLiteral("12"));
        campo->clear();
        // Saving a blank field must leave the dialog open and send nothing. The short wait gives a
        // mistaken close or request time to show up before the checks.
        guardarEnDialogo();
        QTest::qWait(20);
        QVERIFY(dialogoCaptura());
        QCOMPARE(backend_->cuantas("POST", kLineas), 0);
        QTest::keyClicks(campo, QStringLiteral("0"));
        // Return has to save just as the button does.
        QTest::keyClick(campo, Qt::Key_Return);
        esperar(std::move(tarea));
        // The request carries the counted quantity, not the difference. The -5 checked below comes
        // from the server's answer and agrees with 0 counted against 5 in stock.
        QVERIFY(backend_->ultima().json() == (Json{{"idArticulo", 1}, {"stockContado", 0.0}}));
        QCOMPARE(lineaDe(c, 1).stockContado, std::optional<double>(0));
        QCOMPARE(marcaDiferenciaConteo(lineaDe(c, 1)), QStringLiteral("-5"));
        QCOMPARE(c.conDiferencia(), qint64(1));
        auto* chip = p.findChild<QPushButton*>(QStringLiteral("chipDiferenciaConteo"));
        // The chip repeats the controller's conDiferencia(), but it is refreshed later, so its
        // text is retried.
        QTRY_COMPARE(chip->text(), QStringLiteral("Con diferencia (1)"));
        chip->click();
        QTRY_COMPARE(p.lista()->model()->rowCount(), 1);
        QCOMPARE(p.lista()->model()->index(0, 0).data().toString(), QStringLiteral("Cable"));

        backend_->responder("POST", kLineas, 200, Json{{"diferencia", -7.75}});
        campo = abrirCaptura(c, 2, tarea);
        QTest::keyClicks(campo, QStringLiteral("2,5"));
        guardarEnDialogo();
        esperar(std::move(tarea));
        QVERIFY(backend_->ultima().json() == (Json{{"idArticulo", 2}, {"stockContado", 2.5}}));
        // Reopening shows the stored count as the shortest text that says the same number, so a
        // whole value such as 12 has no decimals either.
        campo = abrirCaptura(c, 2, tarea);
        QCOMPARE(campo->text(), QStringLiteral("2.5"));
        campo->clear();
        QTest::keyClicks(campo, QStringLiteral("12"));
        guardarEnDialogo();
        esperar(std::move(tarea));
        QCOMPARE(lineaDe(c, 2).stockContado, std::optional<double>(12));
        campo = abrirCaptura(c, 2, tarea);
        QCOMPARE(campo->text(), QStringLiteral("12"));
        // Cancelling must send nothing: the total of three requests below corresponds to the
        // counts 0, 2.5 and 12.
        dialogoCaptura()->findChild<QPushButton*>(QStringLiteral("btnCancelarCapturaConteo"))->click();
        esperar(std::move(tarea));
        QCOMPARE(backend_->cuantas("POST", kLineas), 3);
    }

    // El SKU en minúsculas, la clave de un QR de etiqueta y el código de barras exacto
    // encuentran su línea; con "suma 1" dos escaneos cuentan 1 y luego 2.
    void escaneo() {
        auto& c = controlador();
        QCOMPARE(c.lineaPorCodigo(QStringLiteral("sku-1"))->idArticulo, qint64(1));
        QCOMPARE(c.lineaPorCodigo(QStringLiteral("Conector|CON-3"))->idArticulo, qint64(3));
        QCOMPARE(c.lineaPorCodigo(QStringLiteral("a12"))->idArticulo, qint64(3));
        QVERIFY(!c.lineaPorCodigo(QStringLiteral("Cable")));

        QStringList leidos;
        QString siguiente;
        // Stands in for the scanner. It captures leidos and siguiente by reference, so changing
        // siguiente decides what the next scan reads, and the scans must finish before this test
        // returns.
        c.leerCodigo = [&](QWidget*, QString titulo) -> QCoro::Task<std::optional<QString>> {
            leidos << titulo;
            // Una copia: g++ 12 mueve una variable de fuera nombrada en co_return.
            const QString copia = siguiente;
            co_return copia;
        };
        // An unknown code ends in a banner that quotes the code as read, without opening a capture
        // or sending a request.
        siguiente = QStringLiteral("zz-9");
        esperar(c.escanear(ventana_.get()));
        QCOMPARE(leidos, QStringList{QStringLiteral("Escanear para contar")});
        QCOMPARE(tituloDelAviso(), QStringLiteral("No encontrado"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("El código \"zz-9\" no está en este conteo."));
        QCOMPARE(backend_->cuantas("POST", kLineas), 0);

        // In this mode the scan saves directly, without the dialog. An uncounted line starts from
        // 0, so the first scan gives 1, with difference 1 - 5 = -4, and the second gives 2, with
        // difference -3.
        c.escaneoSumaUno = true;
        siguiente = QStringLiteral("a1");
        backend_->responder("POST", kLineas, 200, Json{{"diferencia", -4}});
        esperar(c.escanear(ventana_.get()));
        QCOMPARE(lineaDe(c, 1).stockContado, std::optional<double>(1));
        backend_->responder("POST", kLineas, 200, Json{{"diferencia", -3}});
        esperar(c.escanear(ventana_.get()));
        // What is sent is the new total and not the increment, so the second request says 2 and
        // not 1.
        const auto enviados = backend_->peticiones("POST", kLineas);
        QCOMPARE(enviados.size(), 2);
        QVERIFY(enviados.at(0).json() == (Json{{"idArticulo", 1}, {"stockContado", 1.0}}));
        QVERIFY(enviados.at(1).json() == (Json{{"idArticulo", 1}, {"stockContado", 2.0}}));
        QCOMPARE(lineaDe(c, 1).diferencia, std::optional<double>(-3));
    }

    // Sin red y con la base del equipo: 7 sobre 10.25 queda con -3.25 y pendiente, sin aviso;
    // sobrevive a salir y volver, a rehacer los servicios y a "Actualizar"; el cierre manda el
    // conteo completo aunque la red ya esté de vuelta y no deja nada guardado.
    void capturaSinRedSeQuedaEnElEquipo() {
        // The device database is what turns a failed request into a stored capture. Without it the
        // same cut ends in an error, as capturaSinRedNiBaseAvisa checks.
        levantarCapaOffline();
        sinRed();
        {
            auto& c = controlador();
            // No answer arrives, so the difference is worked out on the device from the system
            // stock: 7 - 10.25 = -3.25. The line's id is added to the pending set.
            esperar(c.guardarLinea(lineaDe(c, 2), 7));
            QCOMPARE(lineaDe(c, 2).stockContado, std::optional<double>(7));
            QCOMPARE(lineaDe(c, 2).diferencia, std::optional<double>(-3.25));
            QCOMPARE(c.pendientesOffline.value(), QSet<qint64>{2});
            QVERIFY(!AppBanner::actual());
        }
        // Otra visita y un arranque nuevo leen lo mismo del almacén de preferencias.
        auto& otra = controlador();
        // The server still returns the line without a count, so this 7 can only come from the
        // stored capture, applied over the freshly loaded lines.
        QCOMPARE(lineaDe(otra, 2).stockContado, std::optional<double>(7));
        QCOMPARE(otra.pendientesOffline.value(), QSet<qint64>{2});
        // Installs the preference store again over the same memory, which imitates a restart that
        // keeps its data.
        AlmacenPreferencias::reemplazar(std::shared_ptr<AlmacenPreferencias>(preferencias_));
        auto& tras = controlador();
        // A second load on the same controller stands for a manual refresh. It must not wipe the
        // pending capture with the server's uncounted line.
        esperar(tras.cargar());
        QCOMPARE(lineaDe(tras, 2).diferencia, std::optional<double>(-3.25));
        QCOMPARE(tras.contados(), qint64(1));

        // Forgetting the script removes the cuts, so the network is back, but it also removes the
        // answer for the count, which has to be scripted again.
        backend_->olvidarGuion();
        backend_->responder("GET", kConteo, 200, conteoJson());
        backend_->responder("POST", kCompleto, 200, Json{{"ajustesAplicados", 1}});
        backend_->responder("GET", kConteo, 200, conteoJson(QStringLiteral("CERRADO")));
        // Answers the confirmation at once, so that no dialog waits for a click.
        tras.confirmarCierre = [](QWidget*, QString) -> QCoro::Task<bool> { co_return true; };
        esperar(tras.cerrar(ventana_.get()));
        // With captures still pending, the normal close would leave the server without that 7. The
        // controller sends the complete count instead, and its body lists only the counted line,
        // not the two uncounted ones.
        QCOMPARE(backend_->cuantas("POST", kCerrar), 0);
        const Json cuerpo = backend_->peticiones("POST", kCompleto).first().json();
        QVERIFY(cuerpo.at("lineas") == (Json::array({{{"idArticulo", 2}, {"stockContado", 7.0}}})));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Conteo cerrado"));
        QVERIFY(tras.pendientesOffline.value().isEmpty());
        QVERIFY(!tras.abierto());
        // Once the server has accepted the close, a capture left in the preferences would reappear
        // on a later visit, so no key with this prefix may remain.
        for (const QString& clave : preferencias_->claves())
            QVERIFY2(!clave.startsWith(QStringLiteral("almacen.conteos")), qPrintable(clave));
    }

    // Sin la base del equipo la misma falla avisa y la línea no cambia.
    void capturaSinRedNiBaseAvisa() {
        // levantarCapaOffline is not called here, so there is nowhere to keep the capture. The
        // line must stay uncounted instead of showing a value that was never saved.
        sinRed();
        auto& c = controlador();
        esperar(c.guardarLinea(lineaDe(c, 2), 7));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Error"));
        QVERIFY(!lineaDe(c, 2).stockContado);
        QVERIFY(c.pendientesOffline.value().isEmpty());
    }

    void textosDeConfirmacion() {
        // The first number is lines with a difference and the second is uncounted lines. The
        // sentence about uncounted lines disappears when there are none, while the one about
        // adjustments stays even with 0.
        QCOMPARE(textoCierreConteo(0, 2), QStringLiteral("Se ajustará el stock de 0 artículo(s) con diferencia.\n"
                                                         "2 artículo(s) sin contar se quedan como están.\n"
                                                         "Esto no se puede deshacer."));
        QCOMPARE(textoCierreConteo(3, 0),
                 QStringLiteral("Se ajustará el stock de 3 artículo(s) con diferencia.\nEsto no se puede deshacer."));
    }

    // Cancelar no manda nada; tres ajustes cierran y la pantalla queda de solo lectura, sin
    // escaneo, chip ni barra, y un toque no abre la captura.
    void cierreConRed() {
        // The same controller is closed twice, first with the answer no and then with yes, while a
        // real screen follows its state.
        auto& c = controlador();
        ConteoDetallePantalla p;
        ventana_->setCentralWidget(&p);
        QTRY_VERIFY(!p.findChild<QWidget*>(QStringLiteral("barraCierreConteo"))->isHidden());
        QStringList preguntas;
        bool respuesta = false;
        // respuesta is captured by reference, so changing it later makes this same function accept
        // the second close.
        c.confirmarCierre = [&](QWidget*, QString texto) -> QCoro::Task<bool> {
            preguntas << texto;
            co_return respuesta;
        };
        esperar(c.cerrar(ventana_.get()));
        // Nothing has been counted, so the question speaks of 0 differences and 3 uncounted lines.
        QCOMPARE(preguntas, QStringList{textoCierreConteo(0, 3)});
        QCOMPARE(backend_->cuantas("POST", kCerrar), 0);

        respuesta = true;
        backend_->responder("POST", kCerrar, 200, Json{{"ajustesAplicados", 3}});
        // The closed state has to be scripted before closing, because the controller loads the
        // count again after a successful close and the screen becomes read-only from that answer.
        backend_->responder("GET", kConteo, 200, conteoJson(QStringLiteral("CERRADO")));
        esperar(c.cerrar(ventana_.get()));
        // The close carries an idempotency key, which lets a repeated request be recognised as the
        // same close.
        QVERIFY(backend_->peticiones("POST", kCerrar).first().cabecera(QStringLiteral("Idempotency-Key")).startsWith(QStringLiteral("conteo-cerrar")));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Conteo cerrado"));
        // The 3 is the ajustesAplicados of the answer, not a local tally, which would be 0 here.
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Se ajustaron 3 artículo(s)."));
        QVERIFY(!c.cerrando.value());
        QTRY_VERIFY(p.findChild<QWidget*>(QStringLiteral("barraCierreConteo"))->isHidden());
        QVERIFY(p.findChild<QWidget*>(QStringLiteral("btnEscanearConteo"))->isHidden());
        QVERIFY(p.findChild<QWidget*>(QStringLiteral("chipSumaUnoConteo"))->isHidden());
        QVERIFY(!p.findChild<QLabel*>(QStringLiteral("soloLecturaConteo"))->isHidden());
        // Clicks the centre of the first row, where an open count would start a capture. The wait
        // that follows gives a dialog time to appear, so that its absence means something.
        QTest::mouseClick(p.lista()->viewport(), Qt::LeftButton, {}, p.lista()->visualRect(p.lista()->model()->index(0, 0)).center());
        QTest::qWait(20);
        QVERIFY(!ventana_->findChild<DialogoTarjeta*>(QStringLiteral("dialogoCapturaConteo")));
        // The window owns its central widget, but this screen is a local variable. Taking it back
        // ends that ownership before the screen goes out of scope.
        ventana_->takeCentralWidget();
    }

    // El cierre sin red con la base del equipo guarda el conteo completo: "Conteo pendiente",
    // sin recargar, abierto y sin marcas pendientes.
    void cierreSinRedQuedaPendiente() {
        levantarCapaOffline();
        auto& c = controlador();
        backend_->responder("POST", kLineas, 200, Json{{"diferencia", 1}});
        esperar(c.guardarLinea(lineaDe(c, 3), 9));
        // The cut comes after the first capture, so that one really reaches the server. The
        // complete count is cut too, because it is what the controller falls back to when the
        // normal close fails.
        sinRed();
        backend_->cortar("POST", kCompleto);
        esperar(c.guardarLinea(lineaDe(c, 1), 4));
        QCOMPARE(c.pendientesOffline.value(), QSet<qint64>{1});
        c.pendientesOffline = QSet<qint64>();  // Como si la captura hubiera subido: cierra por el camino normal.
        c.confirmarCierre = [](QWidget*, QString) -> QCoro::Task<bool> { co_return true; };
        // Remembers the number of loads so far. A queued close must not reload, since the server
        // has not heard of it yet.
        const int cargas = backend_->cuantas("GET", kConteo);
        esperar(c.cerrar(ventana_.get()));
        // The test asks for at least one attempt and not exactly one, so retries of the cut
        // request are accepted.
        QVERIFY(backend_->cuantas("POST", kCerrar) >= 1);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Conteo pendiente"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Conteo guardado sin conexión. Se subirá al volver internet."));
        QCOMPARE(backend_->cuantas("GET", kConteo), cargas);
        // The count stays open on screen until the server confirms it, and the captured 4 stays
        // visible, although the stored captures are gone because the queued count already contains
        // them.
        QVERIFY(c.abierto());
        QVERIFY(c.pendientesOffline.value().isEmpty());
        QCOMPARE(lineaDe(c, 1).stockContado, std::optional<double>(4));
        for (const QString& clave : preferencias_->claves())
            QVERIFY2(!clave.startsWith(QStringLiteral("almacen.conteos")), qPrintable(clave));
    }

    // El cierre es de la sesión: la pantalla se cierra mientras espera y el conteo termina una
    // sola vez (cerrado en el servidor, o completo en la cola), las capturas del equipo se
    // borran en cuanto cerró o quedó en la cola, y el shell dice cómo terminó.
    void cierreConLaPantallaCerrada_data() {
        // enCola is the number of rows expected in the outbox: 0 when the server answered, 1 when
        // the answer was cut and the complete count waits to be uploaded.
        QTest::addColumn<bool>("capturaEnEquipo");
        QTest::addColumn<QString>("desenlace");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("enCola");
        QTest::newRow("cierre contestado") << false << "exito" << "Conteo cerrado" << 0;
        QTest::newRow("cierre sin respuesta") << false << "corte" << "Conteo pendiente" << 1;
        QTest::newRow("conteo completo contestado") << true << "exito" << "Conteo cerrado" << 0;
        QTest::newRow("conteo completo sin respuesta") << true << "corte" << "Conteo pendiente" << 1;
    }
    void cierreConLaPantallaCerrada() {
        QFETCH(bool, capturaEnEquipo);
        QFETCH(QString, desenlace);
        QFETCH(QString, titulo);
        QFETCH(int, enCola);
        levantarCapaOffline();
        auto& c = controlador();
        // Leaves one capture on the device so that the close takes the complete-count route from
        // the start. Without it the normal close is tried first.
        if (capturaEnEquipo) {
            backend_->cortar("POST", kLineas);
            esperar(c.guardarLinea(lineaDe(c, 2), 7));
            QCOMPARE(c.pendientesOffline.value(), QSet<qint64>{2});
        }
        // The delay of 150 ms keeps the request unanswered long enough to remove the controller in
        // the middle of the close.
        const RespuestaFalsa tardia =
            (desenlace == u"exito" ? RespuestaFalsa::json(200, Json{{"ajustesAplicados", 3}}) : RespuestaFalsa::corte())
                .conRetraso(150);
        const QString ruta = capturaEnEquipo ? kCompleto : kCerrar;
        backend_->responder("POST", ruta, tardia);
        // Cortado el cierre, el conteo completo también (la red se fue).
        if (!capturaEnEquipo) backend_->cortar("POST", kCompleto);
        c.confirmarCierre = [](QWidget*, QString) -> QCoro::Task<bool> { co_return true; };
        // Started without waiting, because the test has to continue while the close is in flight.
        lanzar(c.cerrar(ventana_.get()));
        // The controller may only go once the request has reached the backend; removing it earlier
        // would test a close that had not begun.
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", ruta) >= 1; }));
        // Destroys the controller as leaving the screen does. The reference c is no longer valid
        // from here on.
        Registro::instancia().quitar<ConteoDetalleController>(QString(), true);
        // The close is counted as committed work, apart from the controller's life. Reaching 0
        // means it has finished, so what follows looks at the final state.
        QVERIFY(hastaQue([] { return TrabajoComprometido::enCurso() == 0; }));
        QVERIFY2(hastaQue([&] { return tituloDelAviso() == titulo; }), qPrintable(tituloDelAviso()));
        // Collecting the keys in a set shows that retries repeat the same one: two requests with
        // one key leave a set of size 1, while a new key per attempt would leave 2.
        QSet<QString> claves;
        for (const PeticionRecibida& p : backend_->peticiones("POST", ruta))
            claves.insert(p.cabecera(QStringLiteral("Idempotency-Key")));
        QCOMPARE(claves.size(), 1);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE op = 'inventario.conteo'")).toInt(), enCola);
        for (const QString& clave : preferencias_->claves())
            QVERIFY2(!clave.startsWith(QStringLiteral("almacen.conteos")), qPrintable(clave));
    }

    // -2 a 10 y +1 a 4, a mano: la faltante resaltada y el resumen en dinero.
    void documentos() {
        // Lines and summary are assigned by hand, so the expected text below can be worked out
        // from these numbers alone.
        auto& c = controlador(false);
        ConteoResumen r;
        r.idConteo = 12;
        r.estado = QStringLiteral("ABIERTO");
        r.creadoEn = QDateTime(QDate(2025, 3, 7), QTime(9, 30));
        c.conteo = r;
        // Short by 2 at a cost of 10, so its value is -20. The next line has 1 left over at a cost
        // of 4, so its value is 4, and the net is -16.
        ConteoLinea a = linea(1, QStringLiteral("Cable"), QStringLiteral("SKU-1"), {}, QStringLiteral("A-1"), 3.0, -2.0);
        a.stockSistema = 5;
        a.precioCompra = 10;
        ConteoLinea b = linea(2, QStringLiteral("Foco, led"), QStringLiteral("F-2"), {}, {}, 2.0, 1.0);
        b.stockSistema = 1;
        b.precioCompra = 4;
        // Counted and equal to the system, so it adds to the 3 of 4 counted but gets no row among
        // the differences. The line after it is uncounted and appears only on the counting sheet.
        ConteoLinea igual = linea(3, QStringLiteral("Caja"), QStringLiteral("C-3"), {}, {}, 7.0, 0.0);
        ConteoLinea sin = linea(4, QStringLiteral("Tapa"), QStringLiteral("T-4"), {}, {});
        c.lineas = QList<ConteoLinea>{a, b, igual, sin};
        // This filter and search would leave only Cable on screen. Both documents must ignore
        // them: the differences still include the second product, and the sheet still has four
        // rows.
        c.filtro = FiltroLineasConteo::diferencias;
        c.busqueda = QStringLiteral("cable");
        const ReporteTabular dif = c.reporteDiferencias();
        // Only a shortage is highlighted; the row with a surplus is not.
        QVERIFY(filaResaltadaReporte(dif.tablas.first().filas.at(0)));
        QVERIFY(!filaResaltadaReporte(dif.tablas.first().filas.at(1)));
        // The file starts with a byte order mark and ends its lines with CRLF. The name that
        // contains a comma is quoted so that it stays in one column, and an empty location leaves
        // an empty first field.
        const QString esperado = QChar(0xFEFF) + QStringLiteral(
            "CONTEO #12 DIFERENCIAS\r\n"
            "Todo el almacén\r\n"
            "Contados 3 de 4\r\n"
            "Creado 07/03/2025 09:30\r\n"
            "\r\n"
            "Ubic.,SKU,Artículo,Sistema,Contado,Dif.,Valor\r\n"
            "A-1,SKU-1,Cable,5,3,-2,-20.00\r\n"
            ",F-2,\"Foco, led\",1,2,1,4.00\r\n"
            "\r\n"
            "Artículos con diferencia,2\r\n"
            "Faltante (costo),-$20\r\n"
            "Sobrante (costo),$4\r\n"
            "Neto,-$16\r\n");
        QCOMPARE(construirCsvReporte(dif).toUtf8(), esperado.toUtf8());

        // The sheet is for counting by hand, so it lists uncounted lines too, and its fourth and
        // fifth columns are left blank for writing.
        const ReporteTabular hoja = c.hoja();
        QCOMPARE(hoja.nombreArchivo, QStringLiteral("conteo_12_hoja"));
        QCOMPARE(hoja.filtros, (QStringList{QStringLiteral("Todo el almacén"),
                                            QStringLiteral("Contó: ______________________   Revisó: ______________________")}));
        QCOMPARE(hoja.tablas.first().filas.size(), 4);
        QCOMPARE(hoja.tablas.first().columnas.at(3).formato, FormatoColumna::enBlanco);
        QCOMPARE(hoja.tablas.first().columnas.at(4).formato, FormatoColumna::enBlanco);
        QVERIFY(!hoja.tablas.first().filas.at(0).contains(QStringLiteral("_c")));
    }

    // El detalle se cierra mientras el sistema abre la hoja, el PDF de diferencias o su CSV:
    // ningún aviso de falla sale después.
    void cerradoNoAvisaLosDocumentos_data() {
        QTest::addColumn<int>("documento");
        QTest::newRow("hoja en PDF") << 0;
        QTest::newRow("diferencias en PDF") << 1;
        QTest::newRow("diferencias en CSV") << 2;
    }
    void cerradoNoAvisaLosDocumentos() {
        QFETCH(int, documento);
        auto archivos = std::make_shared<PlataformaArchivosFalsa>();
        // Removes the controller from inside the delivery of the file, so the rest of the
        // document's coroutine runs without its owner. The reference c must not be used once this
        // has run.
        archivos->alEntregar = [] {
            QVERIFY(Registro::instancia().quitar<ConteoDetalleController>(QString(), true));
        };
        PlataformaArchivos::reemplazar(archivos);
        auto& c = controlador();
        lanzar(documento == 0 ? c.pdfHoja() : documento == 1 ? c.pdfDiferencias() : c.csvDiferencias());
        // The file must still be opened once, even though the controller has gone.
        QVERIFY(hastaQue([&] { return archivos->abiertos.size() == 1; }));
        // Waits until no coroutine or waiting helper is left. Checking for a banner earlier would
        // pass just because it had not been shown yet.
        QVERIFY(hastaQue([] { return corrutinasConAlcanceVivas() == 0 && trampolinesDeEsperaVivos() == 0; }));
        QTest::qWait(0);
        QCOMPARE(mensajeDelAviso(), QString());
    }

    // Sin argumento que sirva: "Conteo #0", nada cargado y "Nada que mostrar"; el id llega
    // como número o como parámetro "id".
    void argumentoDeLaRuta() {
        // The session and the permission are registered before the navigator opens a page.
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        AppCapacidades::Datos datos;
        datos.rol = QStringLiteral("ADMINISTRADOR");
        datos.permisos = {QStringLiteral("acc.inventario.ajustar")};
        Registro::instancia().crear<CapacidadesService>().capacidades = AppCapacidades(datos);
        backend_->responder("GET", QStringLiteral("/inventario/conteos/7"), 200, conteoJson());
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        Navegador nav(*pila, AppPages::paginas());
        // The argument is the text 12, not a number, and it is not accepted as an id: the detail
        // opens as number 0 with nothing to show.
        QVERIFY(nav.irA(QStringLiteral("/almacen/conteo-detalle"), QStringLiteral("12")));
        QTRY_VERIFY(qobject_cast<ConteoDetallePantalla*>(nav.pantallaActual()));
        auto* p = nav.pantallaActual();
        QCOMPARE(buscar<ConteoDetalleController>().idConteo(), qint64(0));
        QCOMPARE(p->findChild<AppTituloAppbar*>()->etiquetaTitulo()->text(), QStringLiteral("Conteo #0"));
        QTRY_VERIFY(p->findChild<QLabel*>(QStringLiteral("nadaConteo"))->isVisible());
        // In the query the id does arrive as text and is converted, so this asks the server for
        // count 7.
        QVERIFY(nav.reemplazarCon(QStringLiteral("/almacen/conteo-detalle?id=7")));
        QTRY_COMPARE(backend_->cuantas("GET", QStringLiteral("/inventario/conteos/7")), 1);
        // The other accepted form is a number inside the variant, here a qint64.
        QVERIFY(nav.reemplazarCon(QStringLiteral("/almacen/conteo-detalle"), QVariant::fromValue(qint64(12))));
        QTRY_COMPARE(backend_->cuantas("GET", kConteo), 1);
        // Two requests in total, one for 7 and one for 12, which also proves that the first visit
        // with id 0 asked for nothing.
        QCOMPARE(backend_->cuantas(), 2);
        // Taking the stack out of the window returns its ownership, so it is deleted once here and
        // not again with the window.
        ventana_->takeCentralWidget();
        delete pila;
    }

    // Un conteo creado en la lista abre su detalle por la ruta, y al volver la lista recarga.
    void conteoNuevoAbreSuDetalle() {
        // Runs the whole round trip through the real page table: list, new count, detail and back.
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        AppCapacidades::Datos datos;
        datos.rol = QStringLiteral("ADMINISTRADOR");
        datos.permisos = {QStringLiteral("acc.inventario.ajustar")};
        Registro::instancia().crear<CapacidadesService>().capacidades = AppCapacidades(datos);
        servicio<ApiDepartamentoService>();
        backend_->responder("GET", QStringLiteral("/departamentos"), 200, Json::array());
        backend_->responder("GET", QStringLiteral("/inventario/conteos"), 200, Json{{"conteos", Json::array()}});
        backend_->responder("POST", QStringLiteral("/inventario/conteos"), 200, Json{{"idConteo", 12}});
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        Navegador nav(*pila, AppPages::paginas());
        QStringList avisos;
        // Collects the navigator's notices, so the final check can show their text if a navigation
        // raised one.
        nav.ponerAviso([&avisos](const QString& m) { avisos << m; });
        QVERIFY(nav.irA(QStringLiteral("/almacen/conteos")));
        QTRY_VERIFY(qobject_cast<ConteosPantalla*>(nav.pantallaActual()));
        auto& lista = buscar<ConteosController>();
        // Replaces the question for a new count with a default choice, so the creation continues
        // without a dialog.
        lista.preguntar = [](QWidget*, QList<Departamento>) -> QCoro::Task<std::optional<EleccionConteoNuevo>> {
            co_return EleccionConteoNuevo{};
        };
        // Not awaited, since the test still has to press the back button in the detail that this
        // call opens.
        lanzar(lista.nuevoConteo(nav.pantallaActual()));
        QTRY_COMPARE(nav.nombreActual(), QStringLiteral("/almacen/conteo-detalle"));
        // The id 12 of this request comes from the answer to the creation, which shows that it was
        // passed along the route.
        QTRY_COMPARE(backend_->cuantas("GET", kConteo), 1);
        QVERIFY(qobject_cast<ConteoDetallePantalla*>(nav.pantallaActual()));
        // Taken just before going back, so the one extra load expected below can only be the list
        // refreshing on return.
        const int cargas = backend_->cuantas("GET", QStringLiteral("/inventario/conteos"));
        nav.pantallaActual()->findChild<QToolButton*>(QStringLiteral("btnVolver"))->click();
        QTRY_COMPARE(nav.nombreActual(), QStringLiteral("/almacen/conteos"));
        QTRY_COMPARE(backend_->cuantas("GET", QStringLiteral("/inventario/conteos")), cargas + 1);
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(u'\n')));
        ventana_->takeCentralWidget();
        delete pila;
    }
};

// Registers the class with the test runner. The class uses Q_OBJECT inside a .cpp, so the
// generated .moc has to be included after its definition or its slots would not link.
NUVRA_PRUEBA(PruebaConteoDetalle)
#include "prueba_conteo_detalle.moc"
