/*
 * Tests supplier returns end to end on the client side: the list, the form for a new return, the
 * PDF report and the route change between the two screens. The controllers go into the shared
 * Registro, where the screens find them, and talk to a fake backend whose replies are scripted
 * beforehand and whose recorded requests are checked afterwards. init() mounts that backend, a
 * fake clock and a visible window before a test body runs, and cleanup() takes them down again.
 * Controller exits such as abrirPdf, salir and elegir are function fields, so a test swaps in a
 * lambda and records what came out.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/offline/connectivity_service.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/dialogo_tarjeta.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/almacen/devoluciones/devolucion_nueva_pantalla.h"
#include "modulos/almacen/devoluciones/devoluciones_controller.h"
#include "modulos/almacen/devoluciones/devoluciones_pantalla.h"
#include "modulos/almacen/devoluciones/pdf_devolucion_proveedor.h"
#include "routes/app_pages.h"
#include "services/api_almacen_service.h"
#include "services/api_empresa_service.h"
#include "services/api_proveedor_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"
#include "services/operaciones/apoyo_operaciones.h"

#include <QListView>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The same text is the backend path for GET and POST and the screen route given to the navigator,
// so a change to either one means splitting this constant.
const QString kDevoluciones = QStringLiteral("/almacen/devoluciones");

// The stock is what guardar() compares with the line quantity, and the default cost of 10 is where
// the "$10" expected in guardadoEnLinea() comes from.
ArticuloListaItem articuloDev(qint64 id, const QString& nombre, double stock, double costo = 10) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = nombre;
    a.sku = QStringLiteral("SKU-%1").arg(id);
    a.stock = stock;
    a.precioCompra = costo;
    return a;
}

// Cost, discount, reference, reason and user are left unset on purpose: the tests check the bare
// form first and then add those fields. The date gives the "07/03/2025 16:05" they expect.
DevolucionProveedor devolucion(qint64 id) {
    DevolucionProveedor d;
    d.idDevolucion = id;
    d.nombreProveedor = QStringLiteral("Redes del Norte");
    d.fecha = QDateTime(QDate(2025, 3, 7), QTime(16, 5));
    d.totalPiezas = 3;
    DevolucionProveedorLinea l;
    l.sku = QStringLiteral("UTP-6");
    l.nombreArticulo = QStringLiteral("Cable");
    l.cantidad = 3;
    l.series = QStringLiteral("S1, S2");
    d.lineas << l;
    return d;
}

// Reads the first table, so the report must have at least one; first() on an empty list is not
// allowed.
QStringList titulosColumnas(const ReporteTabular& r) {
    QStringList t;
    for (const ColumnaReporte& c : r.tablas.first().columnas)
        t << c.titulo;
    return t;
}

QStringList clavesResumen(const ReporteTabular& r) {
    QStringList t;
    for (const EntradaResumenReporte& e : r.resumen)
        t << e.clave;
    return t;
}

} // namespace

// QObject has to stay the first base for moc. Qt Test runs the private slots as tests, and a slot
// ending in _data supplies the rows for the slot of the same name. backend_ is inherited from
// MontajeCliente.
class PruebaDevoluciones : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Kept so that a test can move the time forward. Idempotency keys include the time, so two
    // keys made at the same instant could not be told apart.
    std::shared_ptr<RelojFalso> reloj_;

    // Sets what the current user may do. conCostos adds the purchase price permission, on which
    // the cost total and the debt discount depend.
    void permisos(bool conCostos) {
        AppCapacidades::Datos datos;
        datos.rol = QStringLiteral("ALMACEN");
        datos.permisos = {QStringLiteral("acc.almacen.devoluciones")};
        if (conCostos) datos.permisos << QStringLiteral("campo.articulos.precio_compra");
        auto& r = Registro::instancia();
        // The service is created once and reused; a later call in the same test just replaces its
        // capabilities.
        if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
        buscar<CapacidadesService>().capacidades = AppCapacidades(datos);
    }
    // Registers a controller that is ready to save and returns a reference to it. The registry
    // owns the object, so the reference holds until cleanup() removes it. The two lists belong to
    // the caller and must be alive whenever salir or abrirPdf runs.
    DevolucionNuevaController& nueva(QList<QVariant>* salidas, QList<QString>* pdfs) {
        auto& c = Registro::instancia().poner(std::make_unique<DevolucionNuevaController>());
        c.salir = [salidas](QVariant v) { salidas->append(v); };
        // Stands in for the PDF viewer and notes just the file name. The coroutine reads pdfs
        // through the lambda object itself, which stays alive because the controller stores it in
        // abrirPdf.
        c.abrirPdf = [pdfs](ReporteTabular r) -> QCoro::Task<> {
            pdfs->append(r.nombreArchivo);
            co_return;
        };
        // A supplier is preset because guardar() stops at once without one; validaciones() clears
        // it to test that case.
        c.idProveedor = 3;
        return c;
    }

private Q_SLOTS:
    // Runs before each test and before each data row. The backend comes first because the service
    // and the scripted reply need it, and the fixed date makes the default period predictable. The
    // window is really shown because isVisible() is false for a child widget whose parent is
    // hidden.
    void init() {
        montarBackend();
        reloj_ = instalarRelojFalso(QDateTime(QDate(2025, 3, 15), QTime(10, 0)));
        servicio<ApiAlmacenService>();
        // An empty list is the default answer, so a test that loads the list can count GET
        // requests without scripting its own reply.
        backend_->responder("GET", kDevoluciones, 200, Json{{"devoluciones", Json::array()}});
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(900, 700);
        ventana_->show();
    }
    // Qt Test calls this after a failed test too, so a banner or dialog may still be open. They
    // are closed while their window exists, then the window goes, then the controllers, and the
    // backend last.
    void cleanup() {
        AppBanner::cerrarActual();
        while (DialogoKit* d = DialogoKit::tope())
            d->cerrarCon({});
        ventana_.reset();
        // These removals also run after tests that registered neither controller, such as
        // comprobante().
        Registro::instancia().quitar<DevolucionesController>(QString(), true);
        Registro::instancia().quitar<DevolucionNuevaController>(QString(), true);
        desmontarBackend();
    }

    // El periodo nace de 90 días y viaja como días; la vuelta de la devolución nueva solo
    // recarga con un id.
    void listaPeriodoYRegreso() {
        DevolucionesController::Opciones o;
        // Without the automatic load, the GET requests counted below are just the ones this test
        // causes.
        o.cargarAlIniciar = false;
        auto& c = Registro::instancia().poner(std::make_unique<DevolucionesController>(o));
        DevolucionesPantalla p;
        // 90 days back from 15 March 2025: 15 days reach 28 February, 28 more reach 31 January, 31
        // more reach 31 December, and the last 16 reach 15 December 2024.
        QCOMPARE(p.botonRango()->text(), QStringLiteral("15/12/2024 – 15/03/2025"));
        esperar(c.cargar());
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("fechaDesde")), QStringLiteral("2024-12-15"));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("fechaHasta")), QStringLiteral("2025-03-15"));
        QVariant resultado;
        // The lambda captures resultado by reference, so assigning it later changes what the next
        // visit returns. It starts as an invalid QVariant, which stands for leaving without
        // saving: the count stays at 1. With id 15 the list is loaded again and the count becomes
        // 2.
        c.abrirNueva = [&resultado]() -> QCoro::Task<QVariant> { co_return resultado; };
        esperar(c.nueva());
        QCOMPARE(backend_->cuantas("GET", kDevoluciones), 1);
        resultado = QVariant::fromValue(qint64(15));
        esperar(c.nueva());
        QCOMPARE(backend_->cuantas("GET", kDevoluciones), 2);
    }

    void subtitulosDeTarjeta_data() {
        // The optional keeps "cost unknown" apart from a cost of 0. The column types must match
        // the QFETCH types below exactly, or the fetch fails.
        QTest::addColumn<std::optional<double>>("costo");
        QTest::addColumn<double>("descontado");
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("sin costo") << std::optional<double>() << 0.0 << QString() << QString()
                                   << QStringLiteral("07/03/2025 16:05 · 3 pzas");
        QTest::newRow("con costo, nada descontado")
            << std::optional<double>(350) << 0.0 << QStringLiteral("NC-88") << QString()
            << QStringLiteral("07/03/2025 16:05 · 3 pzas · $350 · NC-88");
        // Whole amounts lose their decimals and others show two, so 350 gives "$350" and 120.5
        // gives "$120.50". The reason goes on a line of its own, and the empty reference leaves no
        // stray separator.
        QTest::newRow("descontado y motivo")
            << std::optional<double>(350) << 120.5 << QString() << QStringLiteral("Defecto de fábrica")
            << QStringLiteral("07/03/2025 16:05 · 3 pzas · $350 · Descontado $120.50\nDefecto de fábrica");
    }
    void subtitulosDeTarjeta() {
        QFETCH(std::optional<double>, costo);
        QFETCH(double, descontado);
        QFETCH(QString, referencia);
        QFETCH(QString, motivo);
        QFETCH(QString, esperado);
        DevolucionProveedor d = devolucion(4);
        d.totalCosto = costo;
        d.aplicadoDeuda = descontado;
        d.referencia = referencia;
        d.motivo = motivo;
        QCOMPARE(subtituloTarjetaDevolucion(d), esperado);
    }

    // El comprobante lee la devolución entera; sin respuesta avisa.
    void comprobanteDesdeLaLista() {
        DevolucionesController::Opciones o;
        o.cargarAlIniciar = false;
        auto& c = Registro::instancia().poner(std::make_unique<DevolucionesController>(o));
        QStringList abiertos;
        c.abrirPdf = [&abiertos](ReporteTabular r) -> QCoro::Task<> {
            abiertos << r.nombreArchivo;
            co_return;
        };
        // The reply carries just an id and a supplier name, so the report must cope with the other
        // fields missing. The file name ends in the id, 15.
        backend_->responder("GET", QStringLiteral("/almacen/devoluciones/15"), 200,
                            Json{{"devolucion", {{"idDevolucion", 15}, {"nombreProveedor", "Redes"}}}});
        esperar(c.verPdf(15));
        QCOMPARE(abiertos, QStringList{QStringLiteral("devolucion_proveedor_15")});
        backend_->responder("GET", QStringLiteral("/almacen/devoluciones/16"), 500, Json{{"message", "caído"}});
        esperar(c.verPdf(16));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Error"));
        // Still one entry: after the 500 reply the viewer was not called for return 16.
        QCOMPARE(abiertos.size(), 1);
    }

    // El mismo artículo dos veces suma; "−" en 1 quita la línea; las series se parten y
    // limpian; el JSON de una línea es exactamente el del servidor.
    void lineasYSeries() {
        QList<QVariant> salidas;
        QList<QString> pdfs;
        auto& c = nueva(&salidas, &pdfs);
        const QString clave = c.idempotencyKey();
        QVERIFY(clave.startsWith(QStringLiteral("devolucion-prov")));
        // La clave lleva la hora: el reloj de la prueba avanza para que se note la nueva.
        reloj_->avanzarMs(5);
        // Replaces the article picker and gives article 5 on both calls. The second call finds the
        // existing line and raises it from 1 to 2 instead of adding another.
        c.elegir = [](QWidget*, QString) -> QCoro::Task<std::optional<ArticuloListaItem>> {
            co_return articuloDev(5, QStringLiteral("Cable"), 4);
        };
        esperar(c.agregarArticulo(ventana_.get()));
        esperar(c.agregarArticulo(ventana_.get()));
        QCOMPARE(c.lineas.value().size(), 1);
        QCOMPARE(c.lineas.value().first().cantidad, 2.0);
        // The comparison is on text, so field order and the "2.0" form count. The series key is
        // absent while there are no series; it appears in the second JSON check below.
        QCOMPARE(json::aTexto(c.lineas.value().first().toJson()), QStringLiteral("{\"idArticulo\":5,\"cantidad\":2.0}"));
        QVERIFY(c.idempotencyKey() != clave);

        // El diálogo de verdad: lo tecleado vuelve tal cual con "Listo".
        auto tarea = c.editarSeries(ventana_.get(), 5);
        // The task was started but not awaited, because it cannot finish until the dialog closes
        // and waiting there would hang the test. The dialog is polled for first, then filled in
        // and accepted, and the task is awaited after the click.
        DialogoTarjeta* d = nullptr;
        QVERIFY(hastaQue([&] {
            d = ventana_->findChild<DialogoTarjeta*>(QStringLiteral("dialogoSeriesDevolucion"));
            return d && d->isVisible();
        }));
        // Commas, semicolons and line breaks all separate. The text yields ab1, AB1 and c2 plus
        // blanks; upper case makes the first two equal, so one is dropped and AB1 and C2 remain.
        d->findChild<QPlainTextEdit*>(QStringLiteral("campoSeriesDevolucion"))
            ->setPlainText(QStringLiteral("ab1, AB1;c2\n\n  \n"));
        d->findChild<QPushButton*>(QStringLiteral("btnListoSeriesDevolucion"))->click();
        esperar(std::move(tarea));
        QCOMPARE(c.lineas.value().first().series, (QStringList{QStringLiteral("AB1"), QStringLiteral("C2")}));
        QCOMPARE(json::aTexto(c.lineas.value().first().toJson()),
                 QStringLiteral("{\"idArticulo\":5,\"cantidad\":2.0,\"series\":[\"AB1\",\"C2\"]}"));

        // Quantity 1 is still a valid line, and 0 removes it, which is what the minus button
        // amounts to when the line is at 1.
        c.cambiarCantidad(5, 1);
        c.cambiarCantidad(5, 0);
        QVERIFY(c.lineas.value().isEmpty());
    }

    // guardar() stops at the first check that fails, so the order matters: supplier, then lines,
    // then stock. The test mends one problem at a time to reach the next message.
    void validaciones() {
        QList<QVariant> salidas;
        QList<QString> pdfs;
        permisos(true);
        auto& c = nueva(&salidas, &pdfs);
        c.idProveedor = std::nullopt;
        esperar(c.guardar());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Elige el proveedor."));
        c.idProveedor = 3;
        esperar(c.guardar());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Agrega al menos un artículo."));
        c.agregarLinea(articuloDev(5, QStringLiteral("Cable"), 4));
        c.agregarLinea(articuloDev(6, QStringLiteral("Módem"), 2));
        // 3 pieces against a stock of 2 fails, while Cable with 1 against 4 passes, so the message
        // names Módem.
        c.cambiarCantidad(6, 3);
        esperar(c.guardar());
        QCOMPARE(mensajeDelAviso(),
                 QStringLiteral("No hay stock suficiente de Módem. Activa \"Permitir dejar stock negativo\" si de verdad "
                                "salió."));
        // The three refusals happened before any request was sent.
        QCOMPARE(backend_->cuantas("POST", kDevoluciones), 0);

        backend_->responder("POST", kDevoluciones, 200, Json{{"devolucion", {{"idDevolucion", 15}}}});
        // The flag lifts the stock check here and also travels in the body, so the server is told
        // that negative stock was accepted.
        c.permitirNegativo = true;
        esperar(c.guardar());
        QCOMPARE(backend_->cuantas("POST", kDevoluciones), 1);
        QCOMPARE(backend_->ultima().json().at("permitirNegativo").get<bool>(), true);
    }

    // Con el permiso de costos: el banner del descuento, el comprobante y la salida con el id.
    // Sin él no hay descuento aunque el interruptor quedara puesto.
    void guardadoEnLinea_data() {
        QTest::addColumn<bool>("conCostos");
        QTest::newRow("con costos") << true;
        QTest::newRow("sin costos") << false;
    }
    // The debt switch is turned on in both rows, but the body must say true just for the user with
    // cost permission. The permission therefore decides at save time, whatever the switch holds.
    void guardadoEnLinea() {
        QFETCH(bool, conCostos);
        permisos(conCostos);
        QList<QVariant> salidas;
        QList<QString> pdfs;
        auto& c = nueva(&salidas, &pdfs);
        c.agregarLinea(articuloDev(5, QStringLiteral("Cable"), 4));
        c.aplicarADeuda = true;
        c.motivo = QStringLiteral("  defecto ");
        // The scripted reply follows the permission, 120.5 or 0, and the banner wording checked
        // below differs accordingly.
        const double descontado = conCostos ? 120.5 : 0;
        backend_->responder("POST", kDevoluciones, 200,
                            Json{{"devolucion", {{"idDevolucion", 15}, {"aplicadoDeuda", descontado}}}});
        esperar(c.guardar());
        const Json cuerpo = backend_->ultima().json();
        QCOMPARE(cuerpo.at("aplicarADeuda").get<bool>(), conCostos);
        QCOMPARE(QString::fromStdString(cuerpo.at("motivo").get<std::string>()), QStringLiteral("defecto"));
        // The key is the same after a successful save, so it can still be compared with the header
        // that was sent.
        QCOMPARE(backend_->ultima().cabecera(QStringLiteral("Idempotency-Key")), c.idempotencyKey());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Listo"));
        QCOMPARE(mensajeDelAviso(), conCostos ? QStringLiteral("Devolución #15 guardada; se descontó de la deuda.")
                                              : QStringLiteral("Devolución #15 guardada."));
        QCOMPARE(pdfs, QList<QString>{QStringLiteral("devolucion_proveedor_15")});
        // The id leaves as a qint64 inside a QVariant, the same form that makes the list reload in
        // listaPeriodoYRegreso().
        QCOMPARE(salidas, QList<QVariant>{QVariant::fromValue(qint64(15))});

        // Sin el permiso la pantalla no muestra costos, total en dinero ni el interruptor.
        DevolucionNuevaPantalla p;
        // The screen fills its texts through the event loop, so the check is retried. It shows the
        // line already held by the registered controller: 1 piece at a cost of 10.
        QTRY_VERIFY(!p.findChild<QLabel*>(QStringLiteral("totalDevolucion"))->text().isEmpty());
        QCOMPARE(p.findChild<QLabel*>(QStringLiteral("totalDevolucion"))->text(),
                 conCostos ? QStringLiteral("1 piezas · $10") : QStringLiteral("1 piezas"));
        // isVisibleTo() is used because p itself is never shown and isVisible() would be false
        // regardless. The expected value is false in both rows, so the cost permission alone does
        // not bring up the switch.
        QCOMPARE(p.findChild<QWidget*>(QStringLiteral("chkDeudaDevolucion"))->isVisibleTo(&p), false);
    }

    // Un rechazo conserva la clave aunque cambie el motivo; una línea nueva la renueva. Sin
    // red, con la base del equipo, queda pendiente y sale sin resultado.
    void rechazoYSinRed() {
        permisos(true);
        QList<QVariant> salidas;
        QList<QString> pdfs;
        auto& c = nueva(&salidas, &pdfs);
        c.agregarLinea(articuloDev(5, QStringLiteral("Cable"), 4));
        backend_->responder("POST", kDevoluciones, 422, Json{{"message", "Proveedor inactivo"}});
        esperar(c.guardar());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Error"));
        // Taken from the request actually sent, as this is the key by which a retry is recognised
        // as the same operation.
        const QString primera = backend_->ultima().cabecera(QStringLiteral("Idempotency-Key"));
        // A renewed key would carry the new time, so the equality below proves that the key was
        // kept and not just rebuilt within the same millisecond.
        reloj_->avanzarMs(5);
        c.motivo = QStringLiteral("otro");
        esperar(c.guardar());
        QCOMPARE(backend_->ultima().cabecera(QStringLiteral("Idempotency-Key")), primera);
        c.agregarLinea(articuloDev(6, QStringLiteral("Módem"), 4));
        esperar(c.guardar());
        QVERIFY(backend_->ultima().cabecera(QStringLiteral("Idempotency-Key")) != primera);
        QVERIFY(salidas.isEmpty());
        // The busy flag must drop after a rejection, or the user could not try again.
        QVERIFY(!c.guardando.value());

        levantarCapaOffline();
        buscar<ConnectivityService>().online = false;
        // The backend is still scripted to answer 422, so the pending result shows that this save
        // took the offline path. It leaves with an invalid QVariant, which does not reload the
        // list, and opens no PDF.
        esperar(c.guardar());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Devolución pendiente"));
        QCOMPARE(mensajeDelAviso(),
                 QStringLiteral("Devolución a proveedor guardado sin conexión. Se subirá al volver internet."));
        QCOMPARE(salidas, QList<QVariant>{QVariant()});
        QVERIFY(pdfs.isEmpty());
    }

    void comprobante() {
        DevolucionProveedor d = devolucion(15);
        ReporteTabular r = reporteDevolucionProveedor(d);
        QCOMPARE(r.nombreArchivo, QStringLiteral("devolucion_proveedor_15"));
        QCOMPARE(r.subtitulo, QStringLiteral("#15"));
        QCOMPARE(r.filtros, (QStringList{QStringLiteral("Proveedor: Redes del Norte"), QStringLiteral("Fecha: 07/03/2025 16:05")}));
        QCOMPARE(titulosColumnas(r), (QStringList{QStringLiteral("SKU"), QStringLiteral("Artículo"),
                                                  QStringLiteral("Cant."), QStringLiteral("Series")}));
        QCOMPARE(clavesResumen(r), (QStringList{QStringLiteral("Piezas"), QStringLiteral("Entregó"),
                                                QStringLiteral("Recibió (proveedor)")}));
        // Entry 1 is "Entregó", filled with 20 underscores. Once the two money entries are present
        // it moves to position 3.
        QCOMPARE(r.resumen.at(1).valor, QString(20, u'_'));

        d.totalCosto = 300;
        d.aplicadoDeuda = 120.5;
        d.referencia = QStringLiteral("NC-88");
        d.motivo = QStringLiteral("Defecto");
        d.nombreUsuario = QStringLiteral("Ana");
        // Just the unit cost is set. The line total stays missing even though 3 pieces at 100
        // could be multiplied, which is what the check on costoTotal relies on.
        d.lineas.first().costoUnitario = 100;
        r = reporteDevolucionProveedor(d);
        // Positions 3 and 4 are the places right after "Cant.", where the cost columns are
        // inserted.
        QCOMPARE(titulosColumnas(r).mid(3, 2), (QStringList{QStringLiteral("Costo"), QStringLiteral("Importe")}));
        QCOMPARE(clavesResumen(r), (QStringList{QStringLiteral("Piezas"), QStringLiteral("Total a costo"),
                                                QStringLiteral("Descontado de la deuda"), QStringLiteral("Entregó"),
                                                QStringLiteral("Recibió (proveedor)")}));
        QCOMPARE(r.filtros.mid(2), (QStringList{QStringLiteral("Referencia: NC-88"), QStringLiteral("Motivo: Defecto"),
                                                QStringLiteral("Capturó: Ana")}));
        // Un importe que falta queda vacío, no en cero.
        QVERIFY(!r.tablas.first().filas.first().contains(QStringLiteral("costoTotal")));
        // A discount of 0 drops its summary entry altogether, even with the total cost still set.
        d.aplicadoDeuda = 0;
        QVERIFY(!clavesResumen(reporteDevolucionProveedor(d)).contains(QStringLiteral("Descontado de la deuda")));
    }

    // "Nueva devolución" abre su ruta; una guardada vuelve a la lista recargada; otra empresa
    // recarga la lista abierta.
    void rutasYCambioDeEmpresa() {
        auto& r = Registro::instancia();
        // The real pages are built here, so the services they look up must be registered before
        // the first navigation.
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AppSettingsService>();
        permisos(true);
        r.crear<ApiEmpresaService>();
        r.crear<ApiProveedorService>();
        auto& empresa = r.crear<EmpresaContextoService>();
        backend_->responder("GET", QStringLiteral("/proveedores"), 200, Json::array());
        backend_->responder("POST", kDevoluciones, 200, Json{{"devolucion", {{"idDevolucion", 15}}}});
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        Navegador nav(*pila, AppPages::paginas());
        QStringList avisos;
        // Collects what the navigator reports; the list must be empty at the end, and its text is
        // printed if it is not.
        nav.ponerAviso([&avisos](const QString& m) { avisos << m; });
        QVERIFY(nav.irA(kDevoluciones));
        QTRY_VERIFY(qobject_cast<DevolucionesPantalla*>(nav.pantallaActual()));
        QTRY_COMPARE(backend_->cuantas("GET", kDevoluciones), 1);
        nav.pantallaActual()->findChild<QToolButton*>(QStringLiteral("btnNuevaDevolucion"))->click();
        QTRY_COMPARE(nav.nombreActual(), QStringLiteral("/almacen/devolucion-nueva"));
        QVERIFY(qobject_cast<DevolucionNuevaPantalla*>(nav.pantallaActual()));
        // Here the route created the controller, not nueva(). abrirPdf is replaced so no viewer
        // opens, but salir keeps its real behaviour, because going back to the list is what this
        // test checks.
        auto& c = buscar<DevolucionNuevaController>();
        c.abrirPdf = [](ReporteTabular) -> QCoro::Task<> { co_return; };
        c.idProveedor = 3;
        c.agregarLinea(articuloDev(5, QStringLiteral("Cable"), 4));
        nav.pantallaActual()->findChild<QPushButton*>(QStringLiteral("btnGuardarDevolucion"))->click();
        QTRY_COMPARE(nav.nombreActual(), kDevoluciones);
        QTRY_COMPARE(backend_->cuantas("GET", kDevoluciones), 2);

        Empresa otra;
        otra.idEmpresa = 6;
        otra.nombreEmpresa = QStringLiteral("Sucursal");
        esperar(empresa.cambiarEmpresa(otra));
        QTRY_COMPARE(backend_->cuantas("GET", kDevoluciones), 3);
        // Looks at the last GET of the list and not at the last request overall, since changing
        // company may send other requests as well.
        QCOMPARE(backend_->peticiones("GET", kDevoluciones).last().cabecera(QStringLiteral("X-Id-Empresa")),
                 QStringLiteral("6"));
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(u'\n')));
        // takeCentralWidget() hands the stack back to the caller, so it has to be deleted by hand;
        // this happens before cleanup() removes the controllers.
        ventana_->takeCentralWidget();
        delete pila;
    }
};

// Registers the class with the test runner. The .moc include after it is needed because a Q_OBJECT
// class is defined in a .cpp.
NUVRA_PRUEBA(PruebaDevoluciones)
#include "prueba_devoluciones.moc"
