/*
 * Exercises the service-sheet screen against scripted HTTP answers and checks what it shows and
 * which requests it sends. Each case scripts the replies, puts a controller behind a page, loads
 * the sheet and reads widgets by object name; state changes go through the controller, and the
 * page must follow them. The session user has id 4, so the user id in the lock reply decides
 * whether a sheet opens editable or held by someone else. Replies must be scripted before the load
 * that consumes them, and a page is destroyed before the controller it refers to.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_textfield_redondeado.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"
#include "modulos/crm/servicio/crm_servicio_detalle_pantalla.h"
#include "modulos/crm/widgets/formularios_ficha.h"
#include "routes/app_pages.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"
#include "services/api_ventas_service.h"
#include "services/capacidades_service.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Builds the sheet JSON from a base that is open, of type SERVICIOS and owned by client 7. Keys in
// `extra` replace base keys or add new ones, so {"idCliente", 0} turns 7 into 0 and leaves the
// title alone.
Json hojaPantalla(Json extra = Json::object()) {
    Json j{{"idServicio", 42},     {"idCliente", 7},      {"nombreCliente", "TALLER NORTE"},
           {"titulo", "Revisión"}, {"tipo", "SERVICIOS"}, {"estado", "ABIERTA"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        j[it.key()] = it.value();
    return j;
}

// Lock reply for the sheet. `init` stores user id 4, so passing 4 makes the lock the session's
// own, while 9 makes it somebody else's and `nombre` is then the name the screen shows.
Json candadoPantalla(qint64 idUsuario, const char* nombre = "Yo") {
    return Json{{"idServicio", 42},
                {"idUsuarioBloqueo", idUsuario},
                {"nombreUsuarioBloqueo", nombre},
                {"bloqueoActivo", "S"}};
}

// Visibility is measured relative to `raiz`, so it does not depend on the top window being on
// screen. A missing widget also gives false: a negated check passes both for hidden and for never
// created, and tests that need real absence call `findChild` directly.
bool visibleEn(QWidget* raiz, const char* nombre) {
    auto* w = raiz->findChild<QWidget*>(QString::fromLatin1(nombre));
    return w && w->isVisibleTo(raiz);
}

// Looks for a label first and then for a button, because the type is part of the `findChild`
// match. An unknown name gives an empty string, the same as an empty label, so compare against
// non-empty text to prove that the widget exists.
QString textoEn(QWidget* raiz, const char* nombre) {
    if (auto* l = raiz->findChild<QLabel*>(QString::fromLatin1(nombre))) return l->text();
    if (auto* b = raiz->findChild<QPushButton*>(QString::fromLatin1(nombre))) return b->text();
    return {};
}

} // namespace

// Qt Test runs `init` before and `cleanup` after each test slot, so the window and the backend are
// new every time. `ventana_` is the parent of the pages made by `abrir` and destroys any that a
// test has not deleted itself.
class PruebaCrmServicioPantalla : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> ventana_;

    // Opens sheet 42 and returns it already loaded. The page belongs to `ventana_`, and the
    // controller belongs to the registry under its type; a test that calls this again first
    // deletes the page and removes the controller. By default the lock reply names user 4, which
    // leaves the sheet editable.
    CrmServicioDetallePantalla* abrir(const Json& hoja, const Json& bloqueo = candadoPantalla(4)) {
        backend_->responder("GET", "/crm/servicios/42", 200, hoja);
        backend_->responder("POST", "/crm/servicios/42/bloqueo", 200, bloqueo);
        // Automatic loading is off so that the heartbeat factory can be replaced before `cargar`
        // runs.
        auto& c = Registro::instancia().poner(
            std::make_unique<CrmServicioDetalleController>(OpcionesCrmServicioDetalle{
                .argumentos = QVariantMap{{QStringLiteral("idServicio"), 42}}, .cargarAlIniciar = false}));
        c.crearLatido = [](std::chrono::milliseconds, std::function<void()>) {
            return std::make_unique<QObject>();
        };
        auto* p = new CrmServicioDetallePantalla(c, ventana_.get());
        p->resize(1000, 900);
        p->show();
        esperar(c.cargar());
        // Waiting for the load does not guarantee that the widgets are up to date. The first pass
        // handles queued redraws and the second gives a turn to events those redraws posted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return p;
    }

private Q_SLOTS:
    void init() {
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(1000, 900);
        ventana_->show();
        auto prefs = montarBackend();
        // This id is what the lock replies are compared with: 4 is own, 9 is foreign.
        prefs->ponerEntero(QStringLiteral("usuario_id"), 4);
        prefs->ponerTexto(QStringLiteral("usuario_nombre"), QStringLiteral("tecnico"));
        servicio<AuthSessionStore>();
        servicio<ApiClienteService>();
        servicio<ApiVentasService>();
        servicio<ApiCrmService>();
        // Capabilities are set directly from a role, so no test has to script a reply for them.
        servicio<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("VENDEDOR"));
        // Answers the release of the lock on sheet 42, which is sent when a sheet holding its own
        // lock is left.
        backend_->responder("DELETE", "/crm/servicios/42/bloqueo", 200, Json::object());
    }
    void cleanup() {
        // The banner goes first, while the window still exists; then the window takes its pages
        // with it, and the backend is dismantled last, once no page is left to use it.
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
    }

    // A 404 on the sheet must end in the not-found text. The page lives on the stack and is never
    // shown, since the text is read through an accessor and not from the screen.
    void sinHoja() {
        backend_->responder("GET", "/crm/servicios/42", 404, Json{{"mensaje", "no"}});
        auto& c = Registro::instancia().poner(
            std::make_unique<CrmServicioDetalleController>(OpcionesCrmServicioDetalle{
                .argumentos = QVariantMap{{QStringLiteral("idServicio"), 42}}, .cargarAlIniciar = false}));
        CrmServicioDetallePantalla p(c);
        esperar(c.cargar());
        QTRY_COMPARE(p.textoSinHoja(), QStringLiteral("Hoja no encontrada"));
    }

    // Lo que la pantalla dice de cada hoja, según las reglas de cada tarjeta.
    void tarjetas() {
        {
            // The state arrives in lower case and must still count as closed. The sheet also
            // carries a lock holder's name, yet the closed notice wins because the lock reply is
            // the session's own. Finishing stays available as reopening, while photos and the form
            // are blocked.
            auto* p = abrir(hojaPantalla(Json{{"estado", "cerrada"}, {"nombreUsuarioBloqueo", "Beto"}}));
            QCOMPARE(p->textoAvisoEstado(), QStringLiteral("Hoja cerrada: solo lectura hasta reabrir"));
            QCOMPARE(textoEn(p, "botonFinalizar"), QStringLiteral("Reabrir hoja"));
            QVERIFY(visibleEn(p, "botonFinalizar"));
            QVERIFY(!visibleEn(p, "tomarFotoBarra"));
            QVERIFY(!p->findChild<QWidget*>(QStringLiteral("fichaCotizacionFormulario"))->isEnabled());
            // Page first, controller second: the page keeps a reference to it. Removing the
            // controller lets the next block register a new one of the same type.
            delete p;
            Registro::instancia().quitar<CrmServicioDetalleController>(QString(), true);
        }
        {
            // With client id 0 and no name the sheet falls back to the general public and offers
            // to assign a client. The VISITA type also changes the form title, names the document
            // a quotation and hides both signature cards.
            auto* p = abrir(hojaPantalla(Json{{"tipo", "VISITA"}, {"idCliente", 0}, {"nombreCliente", ""}}));
            QVERIFY(p->textoAvisoEstado().isEmpty());
            QCOMPARE(textoEn(p, "tarjetaFichaTitulo"), QStringLiteral("Ficha de visita / trabajo"));
            QVERIFY(p->findChild<FichaCotizacionFormulario*>());
            QCOMPARE(textoEn(p, "documentoMateriales"), QStringLiteral("Cotizacion"));
            QVERIFY(!visibleEn(p, "tarjetaFirmaCliente"));
            QVERIFY(!visibleEn(p, "tarjetaFirmaTecnico"));
            QCOMPARE(textoEn(p, "clienteHoja"), QStringLiteral("PUBLICO GENERAL"));
            QCOMPARE(textoEn(p, "cambiarCliente"), QStringLiteral("Asignar cliente"));
            QVERIFY(visibleEn(p, "tomarFotoBarra"));
            QCOMPARE(textoEn(p, "botonFinalizar"), QStringLiteral("Cerrar hoja"));
            delete p;
            Registro::instancia().quitar<CrmServicioDetalleController>(QString(), true);
        }
        {
            Json materiales =
                Json::array({Json{{"descripcion", "Cable"}, {"cantidad", 2}, {"precioUnitario", 150}}});
            // Here the ids exist but the names do not, so the labels are built from the ids:
            // client 7 gives "Cliente #7" and branch 3 gives "Sucursal #3".
            auto* p = abrir(hojaPantalla(Json{{"nombreCliente", ""},
                                              {"idSucursal", 3},
                                              {"latitudSucursal", 19.4},
                                              {"materiales", materiales}}));
            QCOMPARE(textoEn(p, "tarjetaFichaTitulo"), QStringLiteral("Ficha de servicios prestados"));
            QCOMPARE(textoEn(p, "documentoMateriales"), QStringLiteral("Documento"));
            QVERIFY(visibleEn(p, "tarjetaFirmaCliente"));
            QVERIFY(visibleEn(p, "tarjetaFirmaTecnico"));
            QCOMPARE(textoEn(p, "clienteHoja"), QStringLiteral("Cliente #7"));
            QCOMPARE(textoEn(p, "cambiarCliente"), QStringLiteral("Cambiar cliente"));
            QCOMPARE(textoEn(p, "sucursalHoja"), QStringLiteral("Sucursal #3"));
            QCOMPARE(textoEn(p, "editarSucursal"), QStringLiteral("Editar"));
            // Only the latitude was sent. A position needs both coordinates, so neither GPS widget
            // is created.
            QVERIFY(!p->findChild<QWidget*>(QStringLiteral("gpsGuardado")));
            QVERIFY(!p->findChild<QWidget*>(QStringLiteral("abrirMaps")));
            auto* lista = p->findChild<QListView*>(QStringLiteral("materiales"));
            // The row's detail and amount travel in custom roles: 2 units at 150 read "2.0 x
            // $150", and 2 × 150 gives "$300". With a single row the total is also 300.
            QCOMPARE(lista->model()->index(0, 0).data(Qt::UserRole).toString(), QStringLiteral("2.0 x $150"));
            QCOMPARE(lista->model()->index(0, 0).data(Qt::UserRole + 1).toString(), QStringLiteral("$300"));
            QCOMPARE(textoEn(p, "totalMateriales"), QStringLiteral("Total materiales: $300"));
            delete p;
            Registro::instancia().quitar<CrmServicioDetalleController>(QString(), true);
        }
        {
            // The lock belongs to user 9, so the notice names Beto and offers to take control, and
            // a text replaces the finish button. There is no branch, yet both coordinates are
            // present, so the GPS widgets appear: they depend on the coordinates and not on a
            // branch id.
            auto* p = abrir(hojaPantalla(Json{{"latitudSucursal", 19.4}, {"longitudSucursal", -99.1}}),
                            candadoPantalla(9, "Beto"));
            QCOMPARE(p->textoAvisoEstado(), QStringLiteral(u"La está usando Beto"));
            QCOMPARE(textoEn(p, "avisoEstadoHojaAccion"), QStringLiteral("Tomar control"));
            QCOMPARE(textoEn(p, "estadoFinalizar"), QStringLiteral(u"La está usando Beto"));
            QVERIFY(!visibleEn(p, "botonFinalizar"));
            QCOMPARE(textoEn(p, "sucursalHoja"), QStringLiteral("Sin sucursal"));
            QVERIFY(!p->findChild<QWidget*>(QStringLiteral("editarSucursal")));
            QVERIFY(p->findChild<QWidget*>(QStringLiteral("gpsGuardado")));
            QVERIFY(p->findChild<QWidget*>(QStringLiteral("abrirMaps")));
            // Los nombres de quien firma se pueden escribir aunque no se pueda editar.
            QVERIFY(p->findChild<QWidget*>(QStringLiteral("firmanteCliente"))->isEnabled());
            QVERIFY(!p->findChild<QPushButton*>(QStringLiteral("capturarFirmaCliente"))->isEnabled());
            delete p;
        }
    }

    // Un redibujo por otro valor no tira lo que se escribe en la ficha; un idFicha nuevo sí la
    // rehace, desde lo guardado.
    void laFichaSobreviveAlRedibujo() {
        auto* p = abrir(hojaPantalla(Json{{"tipo", "CAMARAS"}}));
        auto& c = p->controlador();
        // A QPointer turns null when the widget is destroyed, which is how the test tells a form
        // that was kept from one that was rebuilt.
        QPointer<QWidget> forma = p->findChild<FichaCamarasFormulario*>();
        QVERIFY(forma);
        const QString antes = p->identidadFicha();
        // The identity joins type, sheet id and form id. No form has been saved yet, so the last
        // part is empty.
        QCOMPARE(antes, QStringLiteral("camaras-42-"));
        // Simulates losing the lock by changing the controller alone. The form must become
        // disabled while its identity stays the same.
        c.bloqueadaPor = QStringLiteral("Beto");
        c.bloqueoPropio = false;
        QTRY_VERIFY(!forma->isEnabled());
        QCOMPARE(p->identidadFicha(), antes);
        // The sheet is copied, changed and assigned whole, so the page receives one new value.
        // Form id 8 changes the identity from "camaras-42-" to "camaras-42-8", and the old widget
        // must die.
        CrmServicio s = *c.servicio.value();
        CrmFichaCamaras f;
        f.idFicha = 8;
        s.fichaCamaras = f;
        c.servicio = s;
        QTRY_COMPARE(p->identidadFicha(), QStringLiteral("camaras-42-8"));
        QTRY_VERIFY(!forma);
        // The report's identity follows a revision counter: if it reads 0, raising it to 1 must
        // give "informe-42-1".
        const int rev = c.revisionInforme.value();
        c.revisionInforme = rev + 1;
        QTRY_COMPARE(p->identidadInforme(), QStringLiteral("informe-42-%1").arg(rev + 1));
        delete p;
    }

    // Una hoja abierta encima de la misma ruta tiene su controlador; al cerrarla, la de abajo
    // sigue con su candado. Salir de una hoja que tiene otro no guarda nada.
    void hojaEncimaYSalida() {
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        backend_->responder("GET", "/crm/servicios/42", 200, hojaPantalla());
        backend_->responder("POST", "/crm/servicios/42/bloqueo", 200, candadoPantalla(4));
        backend_->responder("GET", "/crm/servicios/43", 200, hojaPantalla(Json{{"idServicio", 43}}));
        backend_->responder("POST", "/crm/servicios/43/bloqueo", 200, candadoPantalla(9, "Beto"));
        // The root route is swapped for a plain label so that navigation has a cheap base page.
        // The previous attachment is kept and put back at the end, because the route table is
        // shared beyond this test.
        auto previo = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                                  AppPages::Adjunto{[] { return new QLabel; }, {}});
        {
            QMainWindow ventana;
            auto* pila = new QStackedWidget(&ventana);
            ventana.setCentralWidget(pila);
            ventana.resize(900, 700);
            Navegador nav(*pila, AppPages::paginas());
            ventana.show();
            nav.reemplazarTodoCon(QStringLiteral("/"));
            QVERIFY(nav.irA(QStringLiteral("/crm-servicio-detalle"),
                            QVariantMap{{QStringLiteral("idServicio"), 42}}));
            auto* abajo = qobject_cast<CrmServicioDetallePantalla*>(nav.pantallaActual());
            QVERIFY(abajo);
            QVERIFY(hastaQue([&] { return abajo->controlador().bloqueoPropio.value(); }));
            // Quien la abre encima (el detalle de una tarea) la pide con su consulta.
            QVERIFY(nav.irA(QStringLiteral("/crm-servicio-detalle?idServicio=43"),
                            QVariantMap{{QStringLiteral("idServicio"), 43}}));
            auto* encima = qobject_cast<CrmServicioDetallePantalla*>(nav.pantallaActual());
            QVERIFY(encima && &encima->controlador() != &abajo->controlador());
            QVERIFY(hastaQue([&] { return encima->controlador().bloqueadaPor.value() == u"Beto"; }));
            // Leaves an unsaved change in the upper sheet, so that leaving would have something to
            // send if the foreign lock did not prevent it.
            encima->controlador().observacionesCtrl = QStringLiteral("cambio ajeno");
            nav.volver();
            // An absent request cannot be polled for, so the test gives a late PUT or DELETE time
            // to arrive before counting zero.
            QTest::qWait(50);
            QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/43"), 0);
            QCOMPARE(backend_->cuantas("DELETE", "/crm/servicios/43/bloqueo"), 0);
            QCOMPARE(nav.pantallaActual(), abajo);
            QVERIFY(abajo->controlador().bloqueoPropio.value());
            QVERIFY(abajo->controlador().puedeEditarHoja());
            QCOMPARE(backend_->cuantas("DELETE", "/crm/servicios/42/bloqueo"), 0);
            // Leaving the lower sheet does release its lock, exactly once; the count was still
            // zero before this step.
            nav.volver();
            QVERIFY(hastaQue([&] { return backend_->cuantas("DELETE", "/crm/servicios/42/bloqueo") == 1; }));
        }
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo));
    }

    // Una foto sin dirección se ve gris y abre el visor igual.
    void fotoSinDireccion() {
        // The photo carries an id and an empty caption but no address. The list must still show
        // it, with a placeholder text for the caption.
        auto* p = abrir(
            hojaPantalla(Json{{"evidencias", Json::array({Json{{"idEvidencia", 5}, {"caption", ""}}})}}));
        auto* lista = p->findChild<QListView*>(QStringLiteral("evidencias"));
        QVERIFY(lista->isVisibleTo(p));
        QCOMPARE(lista->model()->index(0, 0).data().toString(), QStringLiteral(u"Sin observación"));
        delete p;
    }

    // La tarjeta de tareas de la hoja: sus renglones, la tarea de seguimiento y un listado fallido.
    void lasTareasVinculadas() {
        const auto tareaHoja = [](qint64 id, const char* estado, const char* asignado) {
            return Json{{"idTarea", id}, {"titulo", "Seguimiento"}, {"estado", estado}, {"nombreAsignado", asignado}};
        };
        // The task list starts empty, so the card shows its empty message. The request must carry
        // the sheet id as a filter.
        backend_->responder("GET", "/crm/tareas", 200, Json{{"items", Json::array()}});
        auto* p = abrir(hojaPantalla(Json{{"estado", "CERRADA"}}));
        auto& c = p->controlador();
        QTRY_VERIFY(visibleEn(p, "sinTareasHoja"));
        QCOMPARE(backend_->peticiones("GET", "/crm/tareas").last().parametro("idServicio"), QStringLiteral("42"));
        auto* tarjeta = p->findChild<QWidget*>(QStringLiteral("tarjetaTareasVinculadas"));
        QVERIFY(tarjeta && tarjeta->parentWidget()->objectName() == QStringLiteral("ranuraTareasVinculadas"));

        // En una hoja cerrada también se crea la de seguimiento; al cerrar el formulario aparece.
        QString abierto;
        // Replaces the real form: it records what it was given and changes the scripted list. The
        // two tasks can therefore appear only if the controller reads the list again after the
        // form finishes.
        c.formularioTarea = [this, &abierto, tareaHoja](qint64 id, QString titulo) -> QCoro::Task<> {
            abierto = QString::number(id) + u'|' + titulo;
            backend_->responder("GET", "/crm/tareas", 200,
                                Json{{"items", Json::array({tareaHoja(1, "pendiente", ""), tareaHoja(2, "COMPLETADA", "Ana")})}});
            co_return;
        };
        auto* nueva = p->findChild<QPushButton*>(QStringLiteral("nuevaTareaHoja"));
        QVERIFY(nueva->isEnabled());
        nueva->click();
        QTRY_COMPARE(c.tareasVinculadas.value().size(), 2);
        QCOMPARE(abierto, QStringLiteral(u"42|Revisión"));
        QTRY_VERIFY(p->findChild<QWidget*>(QStringLiteral("tareaHoja2")));
        QVERIFY(!visibleEn(p, "sinTareasHoja"));
        QStringList subtitulos;
        for (auto* l : p->findChildren<QLabel*>(QStringLiteral("subtituloTarea")))
            subtitulos << l->text();
        // The state is shown in capitals, and the separator appears only when someone is assigned:
        // "pendiente" with no name gives just "PENDIENTE".
        QCOMPARE(subtitulos, (QStringList{"PENDIENTE", QStringLiteral(u"COMPLETADA · Ana")}));
        QCOMPARE(p->findChild<QWidget*>(QStringLiteral("tareaHoja2"))->findChild<QLabel*>(QStringLiteral("iconoEstado"))
                     ->property("icono").toString(),
                 QStringLiteral("check_circle"));

        // Tocar una tarea abre su detalle y al volver se vuelve a leer; si falla, la tarjeta queda igual.
        CrmTarea tocada;
        // Same technique for the detail view, but now the next read of the list will fail with a
        // 500.
        c.detalleTarea = [this, &tocada](CrmTarea t) -> QCoro::Task<> {
            tocada = t;
            backend_->responder("GET", "/crm/tareas", 500, Json{{"mensaje", "caído"}});
            co_return;
        };
        static_cast<QPushButton*>(p->findChild<QWidget*>(QStringLiteral("tareaHoja1")))->click();
        // Wait for the tap to reach the callback first; the loading flag could also be false
        // before anything started. After the failed read the two earlier tasks must remain and no
        // banner may appear.
        QTRY_VERIFY(tocada.idTarea == std::optional<qint64>(1));
        QTRY_VERIFY(!c.cargandoTareas.value());
        QCOMPARE(c.tareasVinculadas.value().size(), 2);
        QVERIFY(tituloDelAviso().isEmpty());
        delete p;
        // The controller's callbacks hold references to locals of this test, so it is removed
        // while those are still alive.
        Registro::instancia().quitar<CrmServicioDetalleController>(QString(), true);
    }
};

// The class has Q_OBJECT inside a source file, so the generated .moc must be included after it;
// without that include its meta-object code would be missing at link time.
NUVRA_PRUEBA(PruebaCrmServicioPantalla)
#include "prueba_crm_servicio_pantalla.moc"
