#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/cliente.h"
#include "modulos/clientes/dialogo_historial_hojas_cliente.h"
#include "modulos/clientes/dialogo_rango_fechas_reporte.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;
class QWidget;

namespace nuvra {

class ApiClienteService;
class ApiCrmService;
class ApiVentasService;

struct OpcionesListarClientes {
    // La galería de pantallas arma el controlador con datos de muestra, sin cargar.
    bool cargarAlIniciar = true;
};

// Los clientes de la empresa activa, una página a la vez como las da el servidor, con la
// búsqueda que corre sola poco después de dejar de teclear. Desde un renglón se abre el
// expediente, la caja de cobranza, el formulario de edición, la llamada o el WhatsApp.
class ListarClientesController : public Controlador {
    Q_OBJECT
public:
    static constexpr int kEsperaBusquedaMs = 400;
    static inline const QList<int> kTamanosPagina{20, 40, 60, 100};

    explicit ListarClientesController(OpcionesListarClientes opciones = {});
    ~ListarClientesController() override;

    void onInit() override;
    void onClose() override;

    QProperty<QList<Cliente>> clientes;
    QProperty<bool> cargando{false};
    QProperty<bool> generandoPdf{false};
    // El texto que tomó la búsqueda, sin recortar.
    QProperty<QString> busqueda;
    TextoEditable busquedaController;
    QProperty<int> pagina{1};
    QProperty<int> porPagina{40};
    QProperty<qint64> total{0};
    QProperty<qint64> totalPaginas{1};

    QCoro::Task<> listarClientes();
    void limpiarBusqueda();
    void cambiarPorPagina(int n);
    void paginaSiguiente();
    void paginaAnterior();
    QCoro::Task<> irAAgregarCliente();

    void irAExpedienteCrm(const Cliente& cliente);
    QCoro::Task<> irAActualizarClienteView(Cliente cliente);
    QCoro::Task<> abrirWhatsAppCliente(Cliente cliente);
    QCoro::Task<> abrirLlamadaCliente(Cliente cliente);
    void irACobranzaAbonos(const Cliente& cliente);
    QCoro::Task<> generarEstadoCuentaPdf(Cliente cliente);
    QCoro::Task<> generarHistorialPagosCintaPdf(Cliente cliente);
    QCoro::Task<> generarHistorialHojasPdf(Cliente cliente);

    // Si hay una búsqueda esperando su turno.
    bool busquedaPendiente() const;

    // Lo que abre otras pantallas; las pruebas lo cambian por respuestas fijas.
    std::function<QCoro::Task<>(QString ruta, QVariant argumentos)> abrirRutaYEsperar;
    std::function<void(QString ruta, QVariant argumentos)> abrirRuta;
    std::function<QCoro::Task<std::optional<RangoFechasReporte>>(QWidget* contexto, QString titulo)>
        pedirPeriodo;
    std::function<QCoro::Task<std::optional<FiltroHistorialHojasCliente>>(
        QWidget* contexto, QList<ClienteSucursal> sucursales, QString titulo)>
        pedirFiltroHojas;
    // Dónde se abren los diálogos; sin ventana no se pregunta nada.
    std::function<QWidget*()> contextoDialogos;

private:
    void alCambiarTextoBusqueda_();
    // Lanza la carga sin esperarla.
    void recargar_();
    // Las revisiones de arranque de un documento: el contexto de los diálogos, o nada si no sigue.
    QWidget* iniciarDocumento_(const Cliente& cliente, const QString& titulo, bool hayServicio);
    // Las sucursales, el filtro y el PDF del historial de hojas; sus fallas las avisa quien lo espera.
    QCoro::Task<> historialHojasPdf_(Cliente cliente, QPointer<QWidget> contexto, qint64 id);

    ApiClienteService& api_;
    // Las claves de los archivos de la cinta cuyo envío quedó sin respuesta: el siguiente
    // intento para el mismo cliente lleva la misma.
    ClavesEnDuda claves_;
    ApiCrmService* apiCrm_ = nullptr;
    ApiVentasService* apiVentas_ = nullptr;
    OpcionesListarClientes opciones_;
    QTimer* temporizadorBusqueda_ = nullptr;
    // Cada carga toma un número; solo la respuesta de la más reciente se aplica.
    quint64 cargaVigente_ = 0;
    int ocupados_ = 0;
};

} // namespace nuvra
