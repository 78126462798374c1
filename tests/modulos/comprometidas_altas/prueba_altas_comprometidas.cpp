// Las altas que el usuario comprometió (un cliente desde su formulario o desde el alta rápida
// de la venta) siguen cuando sale de la pantalla mientras esperan: el servidor termina con un
// registro o la cola con una fila, nunca ninguno ni dos, y el shell dice cómo terminó.
#include "apoyo/prueba.h"
#include "modulos/clientes/agregar_cliente/agregar_cliente_binding.h"
#include "modulos/clientes/agregar_cliente/agregar_cliente_controller.h"
#include "modulos/comprometidas/montaje_comprometidas.h"
#include "modulos/ventas/crear_venta/crear_venta_binding.h"
#include "modulos/ventas/services/venta_cliente_busqueda_service.h"
#include "services/api_articulo_service.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

Json clienteJson(qint64 id, const char* nombre) {
    return Json{{"idCliente", id}, {"nombreCliente", nombre}, {"telefonoCliente", "5512345678"}};
}

} // namespace

class PruebaAltasComprometidas : public QObject, protected MontajeComprometidas {
    Q_OBJECT

    Accion alta(const QString& ruta, const QString& tituloHecho, std::function<void()> empezar) {
        Accion a;
        a.ruta = ruta;
        a.rutaServidor = QStringLiteral("/clientes");
        a.opCola = QStringLiteral("POST");
        a.tituloHecho = tituloHecho;
        a.tituloPendiente = QStringLiteral("Offline");
        a.exito = clienteJson(12, "ROSA MEDINA");
        a.copiaSinRed = false;
        a.empezar = std::move(empezar);
        return a;
    }

    Accion clienteNuevo() {
        return alta(QStringLiteral("/agregar-cliente"), QStringLiteral("OK"), [] {
            auto& c = buscar<AgregarClienteController>();
            c.nombreCtrl.ponerTexto(QStringLiteral("Rosa Medina"));
            c.telefonoCtrl.ponerTexto(QStringLiteral("5512345678"));
            lanzar(c.guardarCliente(), QStringLiteral("prueba"));
        });
    }

    // El alta rápida del editor de ventas: su servicio es de la ruta del editor.
    Accion clienteDesdeVenta() {
        return alta(QStringLiteral("/crear-venta"), QStringLiteral("Cliente"), [] {
            Cliente c;
            c.nombreCliente = QStringLiteral("Rosa Medina");
            c.telefonoCliente = QStringLiteral("5512345678");
            lanzar(buscar<VentaClienteBusquedaService>().crearCliente(c), QStringLiteral("prueba"));
        });
    }

private Q_SLOTS:
    void init() {
        montarComprometidas();
        auto& r = Registro::instancia();
        r.crear<ApiClienteService>();
        r.crear<ApiArticuloService>();
        r.crear<ApiVentasService>();
        backend_->responder("GET", "/clientes", 200, Json::array({clienteJson(3, "PUBLICO EN GENERAL")}));
        abrirNavegador({
            {QStringLiteral("/agregar-cliente"), [] { AgregarClienteBinding().dependencies(); }, {}, {}},
            {QStringLiteral("/crear-venta"), [] { CrearVentaBinding().dependencies(); }, {}, {}},
        });
    }
    void cleanup() { desmontarComprometidas(); }

    void clienteDesdeSuFormulario_data() {
        columnasSalida();
        filasSalida();
    }
    void clienteDesdeSuFormulario() {
        QFETCH(QString, salida);
        QFETCH(QString, desenlace);
        comprometerYSalir(clienteNuevo(), salida, desenlace);
    }

    void clienteDesdeLaVenta_data() {
        columnasSalida();
        filasSalida();
    }
    void clienteDesdeLaVenta() {
        QFETCH(QString, salida);
        QFETCH(QString, desenlace);
        comprometerYSalir(clienteDesdeVenta(), salida, desenlace);
    }
};

NUVRA_PRUEBA(PruebaAltasComprometidas)

#include "prueba_altas_comprometidas.moc"
