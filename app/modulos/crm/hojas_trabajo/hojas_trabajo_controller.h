#pragma once

#include "core/auth/app_capacidades.h"
#include "marco/controlador.h"
#include "models/cliente.h"
#include "models/crm_models.h"
#include "models/usuario_admin.h"
#include "models/venta_documento.h"
#include "modulos/crm/formularios_crm.h"
#include "services/api_crm_service.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QProperty>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiCrmService;
class ApiVentasService;

// Un renglón de la lista agrupada: el título de un grupo, o el lugar de una hoja en `hojas`
// (los renglones no copian las hojas).
struct FilaHojasTrabajo {
    QString titulo;
    qsizetype hoja = -1;
    bool esTitulo() const { return hoja < 0; }
};

// Lo que se muestra en "Materiales · …": los materiales de la hoja y su documento.
struct MaterialesHojaVista {
    QList<CrmServicioMaterial> materiales;
    std::optional<VentaDocumento> documento;
    QString error;
    QString tipoDocumentoVenta;
    QString folioVenta;
};

// Un usuario de la hoja "Asignar hoja a".
struct OpcionAsignarHoja {
    qint64 idUsuario = 0;
    QString nombre;
    bool actual = false;
};

struct OpcionesHojasTrabajo {
    bool iniciarAlCrear = true;
};

// La lista de hojas de trabajo: filtros, alcance de equipo, agrupación por cliente y
// sucursal, y lo que se hace con cada hoja.
class HojasTrabajoController : public Controlador {
    Q_OBJECT
public:
    static constexpr int kEsperaBusquedaMs = 500;

    explicit HojasTrabajoController(OpcionesHojasTrabajo opciones = {});
    ~HojasTrabajoController() override;

    void onInit() override;
    void onClose() override;

    QProperty<QList<CrmServicio>> hojas;
    QProperty<bool> cargando{false};
    QProperty<bool> generandoPdf{false};
    QProperty<bool> generandoHistorial{false};
    QProperty<std::optional<QString>> filtroTipo;
    QProperty<QString> filtroEstado{QStringLiteral("ACTIVAS")};
    QProperty<std::optional<qint64>> filtroIdCliente;
    QProperty<QString> filtroNombreCliente;
    QProperty<std::optional<qint64>> filtroIdSucursal;
    QProperty<QString> filtroNombreSucursal;
    QProperty<QList<ClienteSucursal>> sucursalesCliente;
    QProperty<QString> busqueda;
    QProperty<std::optional<QDateTime>> fechaDesde;
    QProperty<std::optional<QDateTime>> fechaHasta;
    QProperty<std::optional<qint64>> filtroIdUsuario;
    QProperty<QList<UsuarioAdmin>> empleados;
    QProperty<qint64> idUsuarioSesion{0};
    // El texto del campo de búsqueda.
    QProperty<QString> busquedaCtrl;

    QCoro::Task<> inicializarAlcance();
    QCoro::Task<> cargar();
    // Al volver a la ruta: recarga, salvo mientras un detalle abierto desde aquí la recargará.
    void recargarAlEntrarRuta();
    QList<FilaHojasTrabajo> filasAgrupadasCon(bool conDireccion) const;
    QString tituloHojas() const;
    bool tieneClienteFiltro() const;
    bool esFiltroHoy() const;
    bool puedeVerEquipoHojas() const;
    FiltrosServiciosCrm filtrosActuales(std::optional<QString> estado = std::nullopt) const;

    void filtrarUsuario(std::optional<qint64> id);
    void filtrarHoy();
    void filtrarTipo(std::optional<QString> tipo);
    void filtrarEstado(const QString& estado);
    QCoro::Task<> elegirFechaDesde(QWidget* contexto);
    QCoro::Task<> elegirFechaHasta(QWidget* contexto);
    QCoro::Task<> elegirClienteFiltro(QWidget* contexto);
    void quitarFiltroCliente();
    void filtrarSucursal(qint64 id);
    void quitarFiltroSucursal();
    void onCambioBusqueda(const QString& texto);
    void limpiarBusqueda();
    void limpiarFiltros();
    QTimer& temporizadorBusqueda() { return debounceBusqueda_; }

    QCoro::Task<> abrirDetalle(CrmServicio servicio);
    QCoro::Task<> nuevaHoja();
    QCoro::Task<> menuAsignarHoja(CrmServicio servicio);
    QCoro::Task<bool> eliminarHoja(CrmServicio servicio);
    QCoro::Task<> mostrarMateriales(CrmServicio servicio);
    QCoro::Task<> verPdf(CrmServicio servicio);
    QCoro::Task<> verPdfHistorialCliente();

    // Lo que sale de la pantalla; las pruebas lo cambian.
    std::function<QCoro::Task<bool>(QString mensaje, QString confirmar, QString titulo)> confirmar;
    std::function<QCoro::Task<std::optional<QDate>>(QWidget* contexto, QDate inicial)> elegirDia;
    std::function<QCoro::Task<std::optional<Cliente>>(QWidget* contexto)> elegirCliente;
    std::function<QCoro::Task<std::optional<qint64>>(QString titulo, QList<OpcionAsignarHoja> opciones)>
        elegirAsignado;
    std::function<QCoro::Task<>(QString ruta, QVariant argumentos)> abrirRutaYEsperar;
    std::function<QCoro::Task<std::optional<CrmServicio>>(OpcionesNuevaHojaTrabajo opciones)>
        formularioNuevaHoja;
    std::function<QCoro::Task<>(QString titulo, MaterialesHojaVista vista)> verMateriales;
    std::function<QWidget*()> contexto;

private:
    QCoro::Task<> cargarEmpleadosEquipo_();
    // Relee la hoja y la pasa al usuario; su falla la avisa quien la espera.
    QCoro::Task<> asignar_(qint64 idServicio, qint64 idUsuario, QString titulo);
    QCoro::Task<> cargarSucursalesCliente_();
    QCoro::Task<> elegirFecha_(QWidget* contexto, bool desde);
    std::pair<std::optional<qint64>, bool> paramsAlcance_() const;
    AppCapacidades capacidades_() const;

    ApiCrmService& crm_;
    ApiVentasService& ventas_;
    OpcionesHojasTrabajo opciones_;
    QTimer debounceBusqueda_;
    quint64 carga_ = 0;
    int detallesAbiertos_ = 0;
};

// "Activas", "Cerrada", … del filtro de estado.
QString etiquetaEstadoFiltroHoja(const QString& estado);
// "3/7" este año, "3/7/24" otro año; sin fecha, `sinFecha`.
QString textoFechaFiltroHoja(const std::optional<QDateTime>& fecha, const QString& sinFecha, QDate hoy);

} // namespace nuvra
