#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "marco/registro.h"
#include "modulos/clientes/eliminar_cliente/eliminar_cliente_controller.h"
#include "modulos/clientes/eliminar_cliente/eliminar_cliente_pantalla.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "services/api_cliente_service.h"

#include <QLabel>
#include <QListView>
#include <QTest>
#include <QToolButton>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

Json clienteDepuracion(qint64 id, const char* alias, const char* eliminado = "N", const char* factura = "") {
    return Json{{"idCliente", id},
                {"nombreCliente", "Nombre"},
                {"aliasCliente", alias},
                {"nombreFacturacion", factura},
                {"eliminadoCliente", eliminado}};
}

// Without a banner or without that label the text is empty, so a comparison fails with a readable
// message instead of using a null pointer.
QString textoBannerDepuracion(const char* nombre) {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QString::fromLatin1(nombre));
    return t ? t->texto() : QString();
}

// El PIN de mentira: anota lo que se le pidió y contesta lo que diga la prueba.
class PinFalso : public ServicioAutorizacionPin {
public:
    struct Pedido {
        QStringList lineas;
        QString titulo;
    };
    QList<Pedido> pedidos;
    bool autoriza = true;

    // The request is noted before answering, so refused ones count as well.
    QCoro::Task<bool> siNoTienePermiso(QStringList parametros, QString titulo) override {
        pedidos.append({parametros, titulo});
        co_return autoriza;
    }
};

} // namespace

class PruebaEliminarCliente : public QObject, protected MontajeCliente {
    Q_OBJECT

    // Los avisos se montan sobre una ventana visible.
    std::unique_ptr<QWidget> ventana_;

    // Only a view: the registry owns the object, and init points this at a new one for each test.
    PinFalso* pin_ = nullptr;
    // Each entry is "title|message", in the order the confirmations were asked.
    QStringList confirmaciones_;
    bool confirma_ = true;

    // The list answer is registered before the controller exists because creating it starts the
    // load. The wait needs both conditions: before the first request goes out, cargando may still
    // be false, and that alone would look like a finished load.
    EliminarClienteController& abrir(const Json& lista) {
        backend_->responder("GET", "/clientes", 200, lista);
        auto& c = Registro::instancia().poner(std::make_unique<EliminarClienteController>());
        // Replaces the confirmation dialog. It reads confirma_ at the moment of the call, so a
        // test can change the answer between two actions on the same controller.
        c.confirmar = [this](QString mensaje, QString, QString titulo,
                             std::optional<QColor>) -> QCoro::Task<bool> {
            confirmaciones_ << titulo + u'|' + mensaje;
            co_return confirma_;
        };
        hastaQue([&] { return backend_->cuantas() > 0 && !c.cargando.value(); });
        return c;
    }

private Q_SLOTS:
    void init() {
        montarCon<ApiClienteService>();
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(800, 600);
        ventana_->show();
        // It is registered under the interface type, which is how the program looks it up, and
        // poner gives back that type. The cast recovers the fake so that its notes can be read.
        pin_ = static_cast<PinFalso*>(
            &Registro::instancia().poner<ServicioAutorizacionPin>(std::make_unique<PinFalso>()));
        confirmaciones_.clear();
        confirma_ = true;
    }
    // The banner is closed before destroying the window it is mounted on, and the backend goes
    // last.
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
    }

    void lineasDelRenglon() {
        // The billing name matches the alias except for upper case, so the row does not repeat it
        // and shows the deletion mark instead.
        Cliente c = Cliente::fromJson(clienteDepuracion(7, "Ferretería López", "N", "FERRETERÍA LÓPEZ"));
        QCOMPARE(EliminarClienteController::lineaSecundaria(c),
                 QStringLiteral(u"id: 7 — eliminadoCliente: N"));
        // With a really different billing name the line shows that name, and the deletion mark
        // gives up its place.
        c.nombreFacturacion = QStringLiteral("FERRETERA DEL CENTRO SA");
        QCOMPARE(EliminarClienteController::lineaSecundaria(c),
                 QStringLiteral(u"Factura: FERRETERA DEL CENTRO SA · id: 7"));
    }

    // Ocultar: confirmación, PIN con sus líneas y un solo PATCH; sin los ocultos, el cliente
    // sale de la lista al recargar.
    void ocultarPideConfirmacionYPin() {
        // The alias comes with spaces around it; the message and the PIN lines below expect it
        // trimmed, as "Ana".
        auto& c = abrir(Json::array({clienteDepuracion(7, " Ana "), clienteDepuracion(8, "Beto")}));
        // The normal load does not ask for hidden customers.
        QVERIFY(!backend_->ultima().tieneParametro(QStringLiteral("todos")));
        backend_->responder("PATCH", "/clientes/7/ocultar", 200, clienteDepuracion(7, "Ana", "S"));
        // This replaces the first list answer before the action starts, so the reload after the
        // PATCH receives only Beto and the list drops from two customers to one.
        backend_->responder("GET", "/clientes", 200, Json::array({clienteDepuracion(8, "Beto")}));
        esperar(c.confirmarAlternarVisibilidad(c.clientes.value().first()));
        QCOMPARE(confirmaciones_, QStringList{QStringLiteral(
                                      u"Ocultar cliente|¿Ocultar a \"Ana\"?\n\nQuedará eliminadoCliente = S "
                                      u"(borrado lógico).\nRequiere permiso ACL o código WhatsApp.")});
        QCOMPARE(pin_->pedidos.size(), 1);
        QCOMPARE(pin_->pedidos.first().lineas,
                 (QStringList{QStringLiteral("Ocultar cliente"), QStringLiteral("#7 Ana")}));
        QCOMPARE(pin_->pedidos.first().titulo, QStringLiteral(u"Ocultar cliente · PIN"));
        QCOMPARE(backend_->cuantas("PATCH", "/clientes/7/ocultar"), 1);
        QCOMPARE(textoBannerDepuracion("mensajeBanner"), QStringLiteral(u"Cliente oculto (lógicamente)"));
        QCOMPARE(c.clientes.value().size(), 1);
        QVERIFY(!c.cargando.value());
    }

    // Volver a mostrar pide solo la confirmación.
    void mostrarSinPin() {
        // The mark comes in lower case and must still count as hidden; otherwise the action would
        // offer to hide the customer again.
        auto& c = abrir(Json::array({clienteDepuracion(7, "Ana", "s")}));
        backend_->responder("PATCH", "/clientes/7/ocultar", 200, clienteDepuracion(7, "Ana", "N"));
        esperar(c.confirmarAlternarVisibilidad(c.clientes.value().first()));
        QVERIFY(confirmaciones_.first().startsWith(
            QStringLiteral(u"Mostrar cliente|¿Volver a mostrar a \"Ana\" en los listados "
                           u"normales?\n\nQuedará eliminadoCliente = N.")));
        // Showing does not reach the PIN service at all, even though the fake would have
        // authorized it.
        QVERIFY(pin_->pedidos.isEmpty());
        QCOMPARE(textoBannerDepuracion("mensajeBanner"), QStringLiteral("Cliente visible de nuevo"));
    }

    void negarConfirmacionOPinNoManda() {
        auto& c = abrir(Json::array({clienteDepuracion(7, "Ana")}));
        // A refused confirmation must stop the action before the PIN, so nothing is noted there.
        confirma_ = false;
        esperar(c.confirmarAlternarVisibilidad(c.clientes.value().first()));
        QVERIFY(pin_->pedidos.isEmpty());
        confirma_ = true;
        // From here on the confirmation passes and the PIN refuses, first for hiding and then for
        // deleting. That is why there are two PIN requests after three attempts.
        pin_->autoriza = false;
        esperar(c.confirmarAlternarVisibilidad(c.clientes.value().first()));
        esperar(c.confirmarEliminarPermanentemente(c.clientes.value().first()));
        QCOMPARE(pin_->pedidos.size(), 2);
        QCOMPARE(pin_->pedidos.last().lineas,
                 (QStringList{QStringLiteral("Eliminar cliente permanente"), QStringLiteral("#7 Ana")}));
        QCOMPARE(pin_->pedidos.last().titulo, QStringLiteral(u"Eliminar cliente · PIN"));
        // Adding both counters checks in one go that neither action sent anything to the server.
        QCOMPARE(backend_->cuantas("PATCH", "/clientes/7/ocultar") +
                     backend_->cuantas("DELETE", "/clientes/7"),
                 0);
        // A refusal is not an error: it leaves no banner.
        QVERIFY(!AppBanner::actual());
    }

    void eliminarSoloCon204() {
        auto& c = abrir(Json::array({clienteDepuracion(7, "Ana")}));
        // A 200 is a success for HTTP, but this action accepts only 204 as proof of deletion, so
        // the user must see an error.
        backend_->responder("DELETE", "/clientes/7", 200, Json{{"ok", true}});
        // Forgets the initial load; otherwise its GET would count in the check that a failed
        // deletion does not reload the list.
        backend_->olvidarPeticiones();
        esperar(c.confirmarEliminarPermanentemente(c.clientes.value().first()));
        QVERIFY(confirmaciones_.first().startsWith(
            QStringLiteral(u"ELIMINAR PERMANENTEMENTE|Borrar definitivamente a \"Ana\"?\n\nEsto ejecuta un "
                           u"DELETE y no se puede "
                           u"deshacer desde la app.\nRequiere permiso ACL o código WhatsApp.")));
        QCOMPARE(textoBannerDepuracion("tituloBanner"), QStringLiteral("Error"));
        QCOMPARE(textoBannerDepuracion("mensajeBanner"), QStringLiteral("Error al eliminar el cliente"));
        QCOMPARE(backend_->cuantas("GET", "/clientes"), 0);

        // Now the same action receives 204 without a body, and the empty list is ready for the
        // reload that follows.
        backend_->responder("DELETE", "/clientes/7", RespuestaFalsa::vacia(204));
        backend_->responder("GET", "/clientes", 200, Json::array());
        esperar(c.confirmarEliminarPermanentemente(c.clientes.value().first()));
        QCOMPARE(textoBannerDepuracion("mensajeBanner"), QStringLiteral("Cliente eliminado (DELETE)"));
        QVERIFY(c.clientes.value().isEmpty());
    }

    // Sin red el cambio queda en la cola: se avisa como pendiente y la lista no cambia.
    void sinRedQuedaEnColaUnaVez() {
        // The queue needs to know which company and user a change belongs to. These queries are
        // static, so the end of the test empties them again.
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        ContextoOffline::ponerConsultaUsuario([] { return 7; });
        abrirBaseOffline();
        registrarConectividadFalsa().online = false;
        registrarRepositoriosOffline();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        // init already created this service, before the offline factory was set. It is removed and
        // created again so that it is built with the factory in place.
        Registro::instancia().quitar<ApiClienteService>(QString(), true);
        servicio<ApiClienteService>();
        auto& c = abrir(Json::array({clienteDepuracion(7, "Ana")}));
        const Cliente ana = Cliente::fromJson(clienteDepuracion(7, "Ana"));
        // The list is filled by hand, so the test does not depend on what the load managed to do
        // without a connection.
        c.clientes = QList<Cliente>{ana};
        esperar(c.confirmarAlternarVisibilidad(ana));
        QVERIFY2(textoBannerDepuracion("tituloBanner") == u"Offline",
                 qPrintable(textoBannerDepuracion("mensajeBanner")));
        QVERIFY2(textoBannerDepuracion("mensajeBanner")
                     .endsWith(QStringLiteral(u"guardado sin conexión. Se enviará al volver internet.")),
                 qPrintable(textoBannerDepuracion("mensajeBanner")));
        // Exactly one row in the queue: the change is neither lost nor stored twice.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
        // The customer remains visible and unchanged, because the server has not confirmed
        // anything yet.
        QCOMPARE(c.clientes.value(), QList<Cliente>{ana});
        QCOMPARE(backend_->cuantas("PATCH", "/clientes/7/ocultar"), 0);
        ContextoOffline::ponerConsultaEmpresa({});
        ContextoOffline::ponerConsultaUsuario({});
    }

    void pantallaConOcultosYVacia() {
        // The controller has to be registered before the screen is built, and with an empty list
        // the screen must show its notice.
        auto& c = abrir(Json::array());
        EliminarClientePantalla pantalla;
        pantalla.resize(1000, 700);
        pantalla.show();
        auto* vacio = pantalla.findChild<QLabel*>(QStringLiteral("vacioDepuracion"));
        QVERIFY(hastaQue([&] { return vacio->isVisible(); }));
        QCOMPARE(vacio->text(),
                 QStringLiteral("No hay clientes para mostrar.\n\nDesliza hacia abajo para refrescar."));
        auto* ocultos = pantalla.findChild<QToolButton*>(QStringLiteral("mostrarOcultosClientes"));
        QCOMPARE(ocultos->toolTip(), QStringLiteral("Mostrar ocultos"));
        backend_->responder("GET", "/clientes", 200, Json::array({clienteDepuracion(9, "Oculta", "S")}));
        // After forgetting the first load, waiting for one request means waiting for the one
        // caused by the click.
        backend_->olvidarPeticiones();
        ocultos->click();
        QVERIFY(backend_->esperarPeticiones(1));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("todos")), QStringLiteral("1"));
        auto* lista = pantalla.findChild<QListView*>(QStringLiteral("listaDepuracionClientes"));
        QVERIFY(hastaQue([&] { return lista->isVisible() && lista->model()->rowCount() == 1; }));
        // The tooltip and the enabled state may settle after the list, so they are waited for
        // separately.
        QVERIFY(hastaQue([&] { return ocultos->toolTip() == u"Ocultar ocultos" && ocultos->isEnabled(); }));
        // For a customer marked "S" the row's button offers the opposite action, showing it again.
        QCOMPARE(DelegadoEliminarCliente::tooltipVisibilidad(c.clientes.value().first()),
                 QStringLiteral("Volver a mostrar en listados"));
    }
};

NUVRA_PRUEBA(PruebaEliminarCliente)

#include "prueba_eliminar_cliente.moc"
