#pragma once

#include "core/auth/app_capacidades.h"
#include "marco/controlador.h"
#include "marco/json/json_fwd.h"
#include "models/corte_caja.h"
#include "models/garantia_compostura.h"
#include "models/licencia.h"
#include "models/resultado_chequeo_rfc_cliente.h"
#include "models/venta_documento.h"

#include <QDateTime>
#include <QList>
#include <QProperty>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class TextoEditable;

// Lo que muestra la pestaña Inicio y el resumen de las ventas del periodo de caja (desde
// el último corte): el usuario y sus capacidades, las cifras del periodo, el dinero del
// equipo, los abonos y ventas del periodo con su filtro por usuario y tres avisos. Decide
// qué se carga al entrar y en qué orden. Es permanente; se quita al cerrar la sesión.
//
// Ninguna carga avisa ni falla hacia quien la llama: sin servidor quedan ceros y listas
// vacías. Cada carga lleva su número de vuelta: cuando otra del mismo tipo empezó después
// (otra entrada, un cambio de empresa), la respuesta de la anterior ya no se escribe.
class HomeController : public Controlador {
    Q_OBJECT
public:
    HomeController();
    ~HomeController() override;

    void onInit() override;
    void onClose() override;

    QProperty<QString> nombreUsuario;
    QProperty<AppCapacidades> capacidades{AppCapacidades::desdeRol(std::nullopt)};
    QProperty<double> totalContadoHoy{0};
    QProperty<double> totalCreditoHoy{0};
    QProperty<qint64> totalDocumentosHoy{0};
    QProperty<QList<VentaHoyCobrador>> cobradoresHoy;
    // Lo del usuario para entregar.
    QProperty<double> cajaVentas{0};
    QProperty<double> cajaAbonos{0};
    QProperty<double> cajaCobrado{0};
    QProperty<double> cajaEntregado{0};
    QProperty<double> cajaReserva{0};
    QProperty<double> cajaPagosDeuda{0};
    QProperty<double> cajaAhorroNeto{0};
    QProperty<double> cajaPendiente{0};
    QProperty<QList<Json>> cajaMovimientos;
    QProperty<std::optional<CajaEquipoResumen>> cajaEquipo;
    QProperty<QList<VentaAbonoHistorial>> abonosHoy;
    QProperty<QList<VentaDocumentoResumen>> ventasHoyDetalle;
    QProperty<bool> cargandoDetalleHoy{false};
    QProperty<std::optional<qint64>> usuarioCajaSeleccionado;
    QProperty<QString> busquedaUsuarioCaja;
    QProperty<QList<AlertaListaSatCliente>> alertasListaSat;
    QProperty<LicenciaAlertas> alertasLicencias;
    QProperty<GarantiaComposturaResumenVencidas> garantiasVencidas;
    QProperty<bool> entregandoCaja{false};
    QProperty<bool> realizandoCorte{false};

    // El campo de búsqueda de usuarios del resumen; cada cambio pasa a busquedaUsuarioCaja.
    TextoEditable& busquedaUsuarioCajaController() { return *busqueda_; }

    // Lo que carga la pestaña al entrar: capacidades, cifras y luego, sin esperar, los
    // avisos, la revisión de actualización y la sincronización.
    QCoro::Task<> alEntrarAInicioAsync();
    QCoro::Task<> refrescarCapacidades();
    QCoro::Task<> cargarResumenVentasHoy();
    QCoro::Task<> cargarEntregaCajaHoy();
    QCoro::Task<> cargarCajaEquipoHoy();
    QCoro::Task<> cargarAbonosHoy();
    QCoro::Task<> cargarDetalleVentasHoy();
    QCoro::Task<> cargarAlertasListaSat();
    QCoro::Task<> cargarAlertasLicencias();
    QCoro::Task<> cargarVencidasGarantiasComposturas();
    void aplicarEntregaCaja(const EntregaCajaResumen& resumen);

    // El mismo id otra vez quita el filtro; sin id también.
    void seleccionarUsuarioCaja(std::optional<qint64> idUsuario);

    // --- Derivados (se calculan en cada lectura) ---
    bool puedeVerCajaEquipo() const;
    double totalAbonosHoy() const;
    // Contado más abonos, redondeado al centavo (mitades lejos del cero).
    double totalCobradoEfectivoHoy() const;
    double totalAbonosHoyFiltrado() const;
    double totalAjustesHoyFiltrado() const;
    QList<VentaDocumentoResumen> ventasHoyDetalleFiltradas() const;
    QList<VentaAbonoHistorial> abonosHoyDetalleFiltrados() const;
    QList<CajaUsuarioResumen> usuariosCajaFiltrados() const;

    // Abonos, liquidaciones y movimientos sin tipo, en el orden de la lista, sin redondeo.
    static double sumarAbonosCobrados(const QList<VentaAbonoHistorial>& abonos);
    // La fecha local del equipo, año-mes-día.
    static QString hoyYmdLocal();

    // --- Navegación ---
    void irAConfiguracion();
    void irAConfiguracionEmail();
    void irAConfiguracionWhatsapp();
    void irAAdministracionUsuarios();
    void irAReportes();
    void irAHistorialCortes();
    // Abre la ruta encima, sin argumentos.
    static void abrirRuta(const QString& ruta);
    QCoro::Task<> cerrarSesion();

    // --- Caja: entrega y corte ---
    // Verdadero cuando la entrega quedó registrada o guardada para subirla después.
    QCoro::Task<bool> entregarCaja(QString detalleReserva, QString observaciones, double montoEntregado,
                                   double montoReserva);
    // El corte creado; nada sin permiso, guardado sin conexión o fallido (ya con su aviso).
    // `guardadoSinConexion`, si se da, dice cuál de ellos fue el guardado para subirse después.
    QCoro::Task<std::optional<CorteCaja>> realizarCorteCaja(bool* guardadoSinConexion = nullptr);
    // Un monto de los campos de caja: sin espacios ni ",", lo que no es número cuenta 0.
    static double leerMontoCaja(const QString& texto);
    // El aviso con que se detiene una entrega antes de enviarla (título "Entregar dinero"):
    // montos negativos, o entregado más reserva por encima de lo que se tiene mientras hubo
    // algo cobrado. Nada cuando puede enviarse.
    std::optional<QString> rechazoEntrega(double montoEntregado, double montoReserva) const;
    // "corte-caja-" + año-mes-día local + "-" + milisegundos desde 1970.
    static QString claveCorteCaja(const QDateTime& momento);

private:
    QCoro::Task<> cargarDatosUsuario_();
    // El perfil del servidor, el rol que trae y sus capacidades.
    QCoro::Task<> cargarPerfil_();
    // El resumen del día y las ventas cerradas de hoy.
    QCoro::Task<QList<VentaDocumentoResumen>> leerDetalleVentasHoy_();
    void buscarActualizacion_();
    void sincronizar_();
    bool puedeVerCifras_() const;

    TextoEditable* busqueda_;
    // Números de vuelta de cada carga.
    quint64 vueltaResumen_ = 0;
    quint64 vueltaEntrega_ = 0;
    quint64 vueltaEquipo_ = 0;
    quint64 vueltaAbonos_ = 0;
    quint64 vueltaDetalle_ = 0;
    quint64 vueltaListaSat_ = 0;
    quint64 vueltaLicencias_ = 0;
    quint64 vueltaGarantias_ = 0;
};

} // namespace nuvra
