/*
 * Checks the list and the form of warranty and repair shipments against a fake server, through
 * their controllers and, where the screen matters, through real widgets. The helpers register a
 * controller and wait for its first requests. The tests then change filters or fields, call an
 * action and compare the requests received, the banner shown and the way the form closed.
 * Permissions, the clock and the default answers are set in init, and a test that needs others
 * replaces them before opening the controller. The last test adds the offline layer and checks its
 * queue in place of the server.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/cifrado_local.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_bar_accion_principal.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/garantias_composturas/formulario_garantia_compostura/formulario_garantia_compostura_controller.h"
#include "modulos/garantias_composturas/formulario_garantia_compostura/formulario_garantia_compostura_pantalla.h"
#include "modulos/garantias_composturas/listar_garantias_composturas/listar_garantias_composturas_controller.h"
#include "modulos/garantias_composturas/listar_garantias_composturas/listar_garantias_composturas_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_cliente_service.h"
#include "services/api_garantia_compostura_service.h"
#include "services/api_proveedor_service.h"
#include "services/capacidades_service.h"
#include "services/operaciones/apoyo_operaciones.h"

#include <QCheckBox>
#include <QComboBox>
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

// Serves for reading the list with GET and for creating with POST, which is why the counts always
// name the method. A single record adds its id to this path.
const QString kRutaEnvios = QStringLiteral("/garantias-composturas");
// Permission that allows creating, editing and hiding. init grants it by default.
const QString kMutar = QStringLiteral("acc.garantias_composturas.mutar");

// Builds a record as the server would send it. An omitted supplier or client travels as an empty
// text and not as a missing field, and the state is ENVIADA unless another is given.
Json envioJson(qint64 id, const QString& tipo, const QString& equipo, const QString& proveedor = {},
               const QString& cliente = {}, const QString& estado = QStringLiteral("ENVIADA")) {
    return Json{{"idGarantiaCompostura", id},
                {"tipo", tipo.toStdString()},
                {"descripcionEquipo", equipo.toStdString()},
                {"nombreProveedor", proveedor.toStdString()},
                {"nombreCliente", cliente.toStdString()},
                {"estado", estado.toStdString()}};
}

// Replaces the whole set of permissions and adds nothing to the previous one, so a test that wants
// one more has to repeat kMutar. It goes before opening the controller or the screen that will
// consult it.
void ponerPermisos(QSet<QString> permisos) {
    AppCapacidades::Datos d;
    d.rol = QStringLiteral("VENDEDOR");
    d.permisos = std::move(permisos);
    Registro::instancia().crear<CapacidadesService>().capacidades = AppCapacidades(d);
}

} // namespace

// Fixture shared by the list and the form. The controllers live in the Registro and the screens
// find them there, so a test opens the controller first and creates the screen afterwards.
class PruebaGarantiasComposturas : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> pantalla_;
    // Los avisos flotan sobre una ventana a la vista.
    std::unique_ptr<QMainWindow> ventanaAvisos_;

    // The initial load starts on its own when the controller is registered, so the answers must be
    // ready before this call. Both conditions are needed: cargando by itself could be false
    // because the load has not begun yet.
    ListarGarantiasComposturasController& abrirLista() {
        auto& c = Registro::instancia().poner(std::make_unique<ListarGarantiasComposturasController>());
        hastaQue([&] { return backend_->cuantas("GET", kRutaEnvios) >= 1 && !c.cargando.value(); });
        return c;
    }

    // Without arguments the form creates; with a map that has a usable id it edits. It waits just
    // for the request for clients to arrive, not for its answer, so the tests retry whatever
    // depends on loaded data.
    FormularioGarantiaComposturaController& abrirFormulario(QVariant argumentos = {}) {
        FormularioGarantiaComposturaController::Opciones o;
        o.argumentos = std::move(argumentos);
        auto& c = Registro::instancia().poner(std::make_unique<FormularioGarantiaComposturaController>(o));
        // Closing is replaced by a counter and the value it was closed with. It is put in place
        // before the event loop runs, so a read that fails right at the start is also recorded.
        c.cerrar = [this](QVariant r) {
            ++cierres_;
            resultadoCierre_ = r;
        };
        hastaQue([&] { return backend_->cuantas("GET", QStringLiteral("/clientes")) >= 1; });
        return c;
    }

    int cierres_ = 0;
    QVariant resultadoCierre_;

private Q_SLOTS:
    void init() {
        montarBackend();
        // With the clock fixed, the default shipping date is known and the idempotency key can be
        // compared between two moments.
        pruebas::instalarRelojFalso(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
        servicio<ApiGarantiaComposturaService>();
        servicio<ApiProveedorService>();
        servicio<ApiClienteService>();
        ponerPermisos({kMutar});
        // Default answers: an empty list, the supplier 15 and the client 4. A test that needs
        // something else sets a new answer for the same path.
        backend_->responder("GET", kRutaEnvios, 200, Json::array());
        backend_->responder("GET", QStringLiteral("/proveedores"), 200,
                            Json::array({Json{{"idProveedor", 15}, {"nombreProveedor", "Taller Sur"}}}));
        backend_->responder("GET", QStringLiteral("/clientes"), 200,
                            Json::array({Json{{"idCliente", 4}, {"nombreCliente", "Ana"}}}));
        // A single object runs all the tests, so the record of closings has to be emptied by hand.
        cierres_ = 0;
        resultadoCierre_ = {};
        ventanaAvisos_ = std::make_unique<QMainWindow>();
        ventanaAvisos_->resize(800, 600);
        ventanaAvisos_->show();
    }
    void cleanup() {
        // The screen goes first, while the controllers it uses are still registered;
        // desmontarBackend comes last.
        pantalla_.reset();
        AppBanner::cerrarActual();
        ventanaAvisos_.reset();
        // The interceptor factory and the key provider are global. If the offline test left them
        // in place, the services of the next test would be built with the queue.
        ponerFabricaInterceptorOffline({});
        CifradoLocal::ponerProveedorClave({});
        desmontarBackend();
    }

    void sinFiltrosNoSeMandaConsulta() {
        auto& c = abrirLista();
        const auto primera = backend_->peticiones("GET", kRutaEnvios).value(0);
        // With no filter chosen the address carries no parameters at all, not even empty ones.
        QVERIFY(primera.consulta.isEmpty());
        c.cambiarEstado(QStringLiteral("EN_TALLER"));
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", kRutaEnvios) == 2 && !c.cargando.value(); }));
        const auto segunda = backend_->peticiones("GET", kRutaEnvios).value(1);
        // Comparing the complete list, and not just the value of estado, shows that the filters
        // not chosen are left out.
        QCOMPARE(segunda.consulta,
                 (QList<QPair<QString, QString>>{{QStringLiteral("estado"), QStringLiteral("EN_TALLER")}}));
        c.cambiarTipo(QStringLiteral("COMPOSTURA"));
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", kRutaEnvios) == 3; }));
        c.cambiarSoloVencidas(true);
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", kRutaEnvios) == 4 && !c.cargando.value(); }));
        // The filters add up: the fourth request still carries the type chosen two steps earlier,
        // and the overdue switch travels as "1".
        const auto cuarta = backend_->peticiones("GET", kRutaEnvios).value(3);
        QCOMPARE(cuarta.parametro(QStringLiteral("tipo")), QStringLiteral("COMPOSTURA"));
        QCOMPARE(cuarta.parametro(QStringLiteral("vencidas")), QStringLiteral("1"));
    }

    // Una carga vieja que contesta al último no pisa la más nueva.
    void laRespuestaViejaNoPisaLaNueva() {
        auto& c = abrirLista();
        // This slow answer is valid for one request. The next load consumes it and will be waiting
        // 600 ms, while the one after that gets the normal answer at once.
        backend_->responderUnaVez(
            "GET", kRutaEnvios,
            RespuestaFalsa::json(200, Json::array({envioJson(1, "GARANTIA", "Vieja")})).conRetraso(600));
        // Started without waiting, because the test has to launch another load while this one is
        // pending.
        lanzar(c.cargar(), QStringLiteral("prueba"));
        // The server must have received the slow request before the normal answer changes;
        // otherwise the filter's load could take the delayed answer and the order would be
        // reversed.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", kRutaEnvios) == 2; }));
        backend_->responder("GET", kRutaEnvios, 200, Json::array({envioJson(2, "COMPOSTURA", "Nueva")}));
        c.cambiarTipo(QStringLiteral("COMPOSTURA"));
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", kRutaEnvios) == 3 && !c.cargando.value(); },
                         8000));
        QCOMPARE(c.registros.value().size(), 1);
        QCOMPARE(c.registros.value().first().descripcionEquipo, QStringLiteral("Nueva"));
    }

    void fallaDeCargaConservaLosRenglones() {
        backend_->responder("GET", kRutaEnvios, 200, Json::array({envioJson(1, "GARANTIA", "Router")}));
        auto& c = abrirLista();
        QCOMPARE(c.registros.value().size(), 1);
        // The failure comes after a good load. The row already shown must remain, and the text of
        // the server's answer must reach the banner as its message.
        backend_->responder("GET", kRutaEnvios, RespuestaFalsa::texto(500, QStringLiteral("taller caído")));
        esperar(c.cargar());
        QCOMPARE(c.registros.value().size(), 1);
        QTRY_COMPARE(tituloDelAviso(), QStringLiteral("Error"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"taller caído"));
    }

    void tarjetasDeLaLista() {
        const GarantiaCompostura compostura = GarantiaCompostura::fromJson(envioJson(
            1, "COMPOSTURA", "Laptop", QStringLiteral("Taller Sur"), QStringLiteral("Ana"), "EN_TALLER"));
        QCOMPARE(tituloTarjetaGarantia(compostura), QStringLiteral(u"Compostura — Laptop"));
        QCOMPARE(subtituloTarjetaGarantia(compostura), QStringLiteral(u"Taller Sur · Ana · EN_TALLER"));
        // An unknown type is shown as Garantía, and the empty supplier and client disappear
        // together with their separators, so only the state is left in the subtitle.
        GarantiaCompostura otra = compostura;
        otra.tipo = QStringLiteral("OTRO");
        otra.nombreProveedor.clear();
        otra.nombreCliente.clear();
        QCOMPARE(tituloTarjetaGarantia(otra), QStringLiteral(u"Garantía — Laptop"));
        QCOMPARE(subtituloTarjetaGarantia(otra), QStringLiteral("EN_TALLER"));
    }

    void sinPermisoNoHayAltaNiOcultarYTocarNoAbre() {
        // Permission to see the list but not to change it. The record must be displayed, without
        // any way to act on it.
        ponerPermisos({QStringLiteral("pag.garantias_composturas.listar")});
        backend_->responder("GET", kRutaEnvios, 200, Json::array({envioJson(3, "GARANTIA", "Router")}));
        auto& c = abrirLista();
        int abiertos = 0;
        // Replaces the opening of the form with a counter that ends immediately, so an unwanted
        // opening is noticed without needing a navigator.
        c.abrirFormulario = [&abiertos](QVariant) -> QCoro::Task<QVariant> {
            ++abiertos;
            co_return QVariant();
        };
        auto* p = new ListarGarantiasComposturasPantalla;
        pantalla_.reset(p);
        p->resize(1000, 700);
        p->show();
        // The buttons to create must not exist, which is stricter than being disabled or hidden.
        QVERIFY(!p->findChild<QWidget*>(QStringLiteral("nueva")));
        QVERIFY(!p->findChild<QToolButton*>(QStringLiteral("agregarFlotante")));
        QTRY_COMPARE(p->lista()->model()->rowCount(), 1);
        // The hide button is painted by the delegate, so its place still has coordinates even when
        // it is not offered. One click goes there and another to the centre of the row, and
        // neither may do anything.
        const QRect fila = p->lista()->visualRect(p->lista()->model()->index(0, 0));
        QTest::mouseClick(p->lista()->viewport(), Qt::LeftButton, {},
                          DelegadoGarantiaCompostura::rectOcultar(fila).center());
        QTest::mouseClick(p->lista()->viewport(), Qt::LeftButton, {}, fila.center());
        // Something that must not happen cannot be waited for, so a short pause gives a wrong
        // opening or request the chance to appear.
        QTest::qWait(50);
        QCOMPARE(abiertos, 0);
        QCOMPARE(backend_->cuantas("PATCH", QStringLiteral("/garantias-composturas/3/ocultar")), 0);
    }

    void ocultarSinPreguntarYRecarga() {
        // One click is enough to send the PATCH. If a question came up first, the request would
        // not arrive and the wait below would expire.
        backend_->responder("GET", kRutaEnvios, 200, Json::array({envioJson(3, "GARANTIA", "Router")}));
        backend_->responder("PATCH", QStringLiteral("/garantias-composturas/3/ocultar"), 200,
                            envioJson(3, "GARANTIA", "Router"));
        abrirLista();
        auto* p = new ListarGarantiasComposturasPantalla;
        pantalla_.reset(p);
        p->resize(1000, 700);
        p->show();
        QVERIFY(p->findChild<QWidget*>(QStringLiteral("nueva")));
        QVERIFY(p->findChild<QToolButton*>(QStringLiteral("agregarFlotante")));
        QTRY_COMPARE(p->lista()->model()->rowCount(), 1);
        const QRect fila = p->lista()->visualRect(p->lista()->model()->index(0, 0));
        QTest::mouseClick(p->lista()->viewport(), Qt::LeftButton, {},
                          DelegadoGarantiaCompostura::rectOcultar(fila).center());
        QTRY_COMPARE(backend_->cuantas("PATCH", QStringLiteral("/garantias-composturas/3/ocultar")), 1);
        // The second GET is the reload after hiding; the first one was the initial load.
        QTRY_COMPARE(backend_->cuantas("GET", kRutaEnvios), 2);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Registro ocultado"));
    }

    void cerrarElFormularioRecargaConOSinGuardar() {
        auto& c = abrirLista();
        QVariant argumentos;
        // The fake form returns an empty value, the same as leaving without saving. The list
        // reloads anyway: once after adding, giving 2 requests, and once after editing, giving 3.
        c.abrirFormulario = [&argumentos](QVariant a) -> QCoro::Task<QVariant> {
            argumentos = a;
            co_return QVariant();
        };
        esperar(c.irAAgregar());
        QCOMPARE(backend_->cuantas("GET", kRutaEnvios), 2);
        // Adding passes no arguments and editing passes a map with the id. This difference is what
        // the form uses to decide its mode.
        QVERIFY(!argumentos.isValid());
        esperar(c.irAEditar(GarantiaCompostura::fromJson(envioJson(8, "GARANTIA", "Router"))));
        QCOMPARE(backend_->cuantas("GET", kRutaEnvios), 3);
        QCOMPARE(argumentos.toMap().value(QStringLiteral("id")).toLongLong(), 8);
    }

    // La tarjeta "Garantías Composturas" del inicio abre esta ruta: ahora tiene pantalla, su
    // "Nueva" abre el formulario y cerrarlo recarga la lista.
    void laRutaAbreLaListaYSuAltaElFormulario() {
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        // The module permission is needed along with kMutar, which has to be repeated because the
        // set is replaced.
        ponerPermisos({QStringLiteral("mod.garantias_composturas"), kMutar});
        QMainWindow ventana;
        auto* pila = new QStackedWidget(&ventana);
        ventana.setCentralWidget(pila);
        ventana.resize(1000, 700);
        // The navigator is declared after the window and its stack, so it is destroyed before them
        // when the test ends.
        Navegador nav(*pila, AppPages::paginas());
        ventana.show();
        QVERIFY(nav.reemplazarTodoCon(QStringLiteral("/listar-garantias-composturas")));
        QTRY_VERIFY(pila->findChild<ListarGarantiasComposturasPantalla*>());
        QTRY_COMPARE(backend_->cuantas("GET", kRutaEnvios), 1);
        auto* nueva = pila->findChild<AppBarAccionPrincipal*>(QStringLiteral("nueva"));
        QVERIFY(nueva);
        nueva->botonConEtiqueta()->click();
        QTRY_COMPARE(nav.nombreActual(), QStringLiteral("/formulario-garantia-compostura"));
        QTRY_VERIFY(pila->findChild<FormularioGarantiaComposturaPantalla*>());
        // Going back ends the wait of the list for its form, and that is what triggers the second
        // read.
        QVERIFY(nav.volver());
        QTRY_COMPARE(backend_->cuantas("GET", kRutaEnvios), 2);
    }

    void formularioNuevoConSusValoresDeInicio() {
        auto& c = abrirFormulario();
        QVERIFY(!c.editando());
        QCOMPARE(c.tipo.value(), QStringLiteral("GARANTIA"));
        QCOMPARE(c.estado.value(), QStringLiteral("ENVIADA"));
        // This is the day of the fake clock, not the real one. The other two dates start empty and
        // the screen shows "Elegir…" for them.
        QCOMPARE(c.fechaEnvio.value(), std::optional(QDate(2026, 3, 9)));
        QVERIFY(!c.tieneCorto.value());
        auto* p = new FormularioGarantiaComposturaPantalla;
        pantalla_.reset(p);
        p->resize(420, 900);
        p->show();
        QCOMPARE(p->findChild<QComboBox*>(QStringLiteral("tipo"))->currentText(),
                 QStringLiteral(u"Garantía"));
        QCOMPARE(p->findChild<QComboBox*>(QStringLiteral("estado"))->currentText(),
                 QStringLiteral("Enviada"));
        // The three date rows have the same structure, with a label called valor in each, so the
        // search goes first to the row by its name and then inside it.
        const auto valor = [p](const char* fila) {
            return p->findChild<QWidget*>(QString::fromLatin1(fila))
                ->findChild<QLabel*>(QStringLiteral("valor"))
                ->text();
        };
        QCOMPARE(valor("fechaEnvio"), QStringLiteral("2026-03-09"));
        QCOMPARE(valor("fechaAproxEntrega"), QStringLiteral(u"Elegir…"));
        QCOMPARE(valor("fechaEntregaReal"), QStringLiteral(u"Elegir…"));
        QVERIFY(!p->findChild<QCheckBox*>(QStringLiteral("tieneCorto"))->isChecked());
        // This check is meaningful because the screen has been shown: inside a window that is not
        // visible every child would report itself as not visible.
        QVERIFY(!p->findChild<QWidget*>(QStringLiteral("descripcionCorto"))->isVisible());
        QCOMPARE(p->findChild<QPushButton*>(QStringLiteral("guardar"))->text(), QStringLiteral("Crear"));
        // The server gives one client and the list has two entries, so there is one more besides
        // the client. It is retried because the clients arrive later.
        QTRY_COMPARE(p->findChild<QComboBox*>(QStringLiteral("cliente"))->count(), 2);
    }

    void validacionEnOrden() {
        auto& c = abrirFormulario();
        // With everything empty the supplier is the first complaint. Once it is set, an equipment
        // description made of blanks counts as empty, and neither attempt reaches the server.
        esperar(c.guardar());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Selecciona el proveedor"));
        c.idProveedor = 15;
        c.equipoCtrl.ponerTexto(QStringLiteral("   "));
        esperar(c.guardar());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Describe el equipo enviado"));
        QCOMPARE(backend_->cuantas("POST", kRutaEnvios), 0);
    }

    // La segunda pulsación tras una falla del servidor lleva la misma clave (pudo quedar hecha);
    // el corto apagado igual manda su texto.
    void crearTrasFallaDelServidorRepiteLaClave() {
        auto& c = abrirFormulario();
        c.tipo = QStringLiteral("COMPOSTURA");
        c.idProveedor = 15;
        c.equipoCtrl.ponerTexto(QStringLiteral(" Impresora "));
        // The switch is turned on to write the description and then turned off. The body must say
        // "N" and still carry "Laser prestada", so switching off does not erase what was written.
        c.tieneCorto = true;
        c.descripcionCortoCtrl.ponerTexto(QStringLiteral("Laser prestada"));
        c.tieneCorto = false;
        // A 500 does not tell whether the record was created. The form stays open with its data so
        // that the user can press again.
        backend_->responder("POST", kRutaEnvios, RespuestaFalsa::texto(500, QStringLiteral("falla")));
        esperar(c.guardar());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Error"));
        QCOMPARE(cierres_, 0);
        // The clock moves forward five seconds, so a key generated anew from the time would come
        // out different. Getting the same one shows that the form kept it from the first attempt.
        pruebas::instalarRelojFalso(QDateTime(QDate(2026, 3, 9), QTime(10, 0, 5)));
        backend_->responder("POST", kRutaEnvios, 200, envioJson(9, "COMPOSTURA", "Impresora"));
        esperar(c.guardar());
        const auto envios = backend_->peticiones("POST", kRutaEnvios);
        QCOMPARE(envios.size(), 2);
        const QString k1 = envios[0].cabecera(QStringLiteral("Idempotency-Key"));
        const QString k2 = envios[1].cabecera(QStringLiteral("Idempotency-Key"));
        // The key starts with the type and the supplier, here COMPOSTURA and 15. The rest is not
        // fixed by the test beyond being equal in both requests.
        QVERIFY2(k1.startsWith(QStringLiteral("gc-COMPOSTURA-15-")), qPrintable(k1));
        QVERIFY(k2.startsWith(QStringLiteral("gc-COMPOSTURA-15-")));
        QCOMPARE(k2, k1);
        const Json cuerpo = envios[1].json();
        QCOMPARE(QString::fromStdString(cuerpo["tieneCorto"].get<std::string>()), QStringLiteral("N"));
        QCOMPARE(QString::fromStdString(cuerpo["descripcionCorto"].get<std::string>()),
                 QStringLiteral("Laser prestada"));
        QCOMPARE(QString::fromStdString(cuerpo["descripcionEquipo"].get<std::string>()),
                 QStringLiteral("Impresora"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Registro creado"));
        QCOMPARE(cierres_, 1);
        // Closing with true is what distinguishes a saved form from one that was abandoned.
        QCOMPARE(resultadoCierre_, QVariant(true));
    }

    void idQueNoEsNumeroCrea_data() {
        // An id that cannot be read as a number is ignored and the form opens to create. The text
        // "7" and the number 7 both open record 7 for editing.
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<bool>("edita");
        QTest::newRow("texto") << QVariant(QStringLiteral("abc")) << false;
        QTest::newRow("número en texto") << QVariant(QStringLiteral("7")) << true;
        QTest::newRow("entero") << QVariant(7) << true;
    }
    void idQueNoEsNumeroCrea() {
        QFETCH(QVariant, id);
        QFETCH(bool, edita);
        backend_->responder("GET", QStringLiteral("/garantias-composturas/7"), 200,
                            envioJson(7, "GARANTIA", "Router"));
        auto& c = abrirFormulario(QVariantMap{{QStringLiteral("id"), id}});
        QCOMPARE(c.editando(), edita);
        // The contents of the record are checked just when editing, and with retries, because the
        // mode is known at once but the record still has to arrive from the server.
        if (edita) QTRY_COMPARE(c.equipoCtrl.texto(), QStringLiteral("Router"));
    }

    // El proveedor oculto no aparece en la lista, pero su id se conserva y se manda.
    void proveedorOcultoSeConserva() {
        Json envio = envioJson(7, "GARANTIA", "Router");
        // Supplier 99 is not in the list that init prepares, which has only 15, as happens with
        // one that has been hidden.
        envio["idProveedor"] = 99;
        envio["fechaEnvio"] = "2026-03-01";
        backend_->responder("GET", QStringLiteral("/garantias-composturas/7"), 200, envio);
        backend_->responder("PUT", QStringLiteral("/garantias-composturas/7"), 200, envio);
        auto& c = abrirFormulario(QVariantMap{{QStringLiteral("id"), 7}});
        auto* p = new FormularioGarantiaComposturaPantalla;
        pantalla_.reset(p);
        p->show();
        // The id from the record is kept in the controller while the selector, with its single
        // supplier, stays with nothing selected. An empty selector must not overwrite the id.
        QTRY_COMPARE(c.idProveedor.value(), std::optional<qint64>(99));
        QTRY_COMPARE(p->findChild<QComboBox*>(QStringLiteral("proveedor"))->count(), 1);
        QCOMPARE(p->findChild<QComboBox*>(QStringLiteral("proveedor"))->currentIndex(), -1);
        // Mientras termina de cargar, el botón muestra su indicador en lugar del texto.
        QTRY_COMPARE(p->findChild<QPushButton*>(QStringLiteral("guardar"))->text(), QStringLiteral("Guardar cambios"));
        esperar(c.guardar());
        const auto envios = backend_->peticiones("PUT", QStringLiteral("/garantias-composturas/7"));
        QCOMPARE(envios.size(), 1);
        QCOMPARE(envios[0].json()["idProveedor"].get<qint64>(), 99);
        // The key protects against creating the same record twice. An update goes to an address
        // with its id, so it is sent without one.
        QVERIFY(!envios[0].tieneCabecera(QStringLiteral("Idempotency-Key")));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Registro actualizado"));
        QCOMPARE(cierres_, 1);
    }

    void leerUnEnvioQueFallaCierra() {
        // If the record cannot be read there is nothing to edit. The form closes once, with an
        // invalid value and not true, and shows the text of the server.
        backend_->responder("GET", QStringLiteral("/garantias-composturas/7"),
                            RespuestaFalsa::texto(404, QStringLiteral("no existe")));
        abrirFormulario(QVariantMap{{QStringLiteral("id"), 7}});
        QTRY_COMPARE(cierres_, 1);
        QVERIFY(!resultadoCierre_.isValid());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("no existe"));
    }

    void sinElPermisoDeCambiarNoSeGuarda() {
        ponerPermisos({QStringLiteral("pag.garantias_composturas.listar")});
        auto& c = abrirFormulario();
        // The fields that validation asks for are filled in, so the missing permission is the one
        // thing left that can stop the save.
        c.idProveedor = 15;
        c.equipoCtrl.ponerTexto(QStringLiteral("Router"));
        esperar(c.guardar());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Sin permiso"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"No puedes crear ni editar garantías/composturas"));
        QCOMPARE(backend_->cuantas("POST", kRutaEnvios), 0);
    }

    // Sin red el alta queda en la cola una sola vez: se avisa "Offline" y el formulario cierra
    // como tras guardar; ocultar sin red avisa lo mismo y no recarga.
    void sinRedSeGuardaParaDespues() {
        levantarCapaOffline();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        // The service from init was created without the offline interceptor. It has to be removed
        // and registered again after the factory is set, and before the form asks for it.
        Registro::instancia().quitar<ApiGarantiaComposturaService>();
        servicio<ApiGarantiaComposturaService>();
        auto& c = abrirFormulario();
        // The connection is cut once the form has opened and asked for its lists, so only the save
        // happens without network.
        buscar<ConnectivityService>().online = false;
        c.idProveedor = 15;
        c.equipoCtrl.ponerTexto(QStringLiteral("Router"));
        esperar(c.guardar());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Offline"));
        QCOMPARE(cierres_, 1);
        QCOMPARE(resultadoCierre_, QVariant(true));
        // One row in the outbox and no POST on the server: the record was queued once and was not
        // attempted over the network.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
        QCOMPARE(backend_->cuantas("POST", kRutaEnvios), 0);

        // This controller lives in the test and is not registered. The absence of any GET at the
        // end shows that, with this option, it does not load the list when it is created, and that
        // hiding without network does not reload it.
        ListarGarantiasComposturasController lista(ListarGarantiasComposturasController::Opciones{false});
        esperar(lista.ocultar(GarantiaCompostura::fromJson(envioJson(3, "GARANTIA", "Router"))));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Offline"));
        // The hiding joins the creation in the same queue, so the count goes from 1 to 2.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 2);
        QCOMPARE(backend_->cuantas("GET", kRutaEnvios), 0);
    }
};

// The .moc include has to stay below the class, since the code it brings needs the complete
// definition.
NUVRA_PRUEBA(PruebaGarantiasComposturas)
#include "prueba_garantias_composturas.moc"
