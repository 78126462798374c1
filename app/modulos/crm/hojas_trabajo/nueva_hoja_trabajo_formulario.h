#pragma once

#include "core/network/claves_en_duda.h"
#include "models/cliente.h"
#include "models/crm_models.h"
#include "modulos/crm/formularios_crm.h"
#include "modulos/crm/widgets/mapa_pin_ubicacion_campo.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace nuvra {

class AppTextfieldRedondeado;
class ChipEleccionFicha;

// Un usuario al que se puede asignar la hoja.
struct UsuarioAsignableHoja {
    qint64 idUsuario = 0;
    QString nombre;
};

// "Nueva hoja de trabajo": tipo, título y descripción, a quién se asigna, el cliente (o el
// público en general), la sucursal con su ubicación y las órdenes anteriores. Crea la hoja en
// una sola petición; `alTerminar` recibe la hoja creada, o nada al cancelar (o si la creación
// quedó guardada sin conexión).
class FormularioNuevaHojaTrabajo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxCoincidencias = 12;
    static constexpr int kMaxSucursales = 8;
    static constexpr int kMaxHistorial = 12;

    FormularioNuevaHojaTrabajo(OpcionesNuevaHojaTrabajo opciones,
                               std::function<void(std::optional<CrmServicio>)> alTerminar,
                               QWidget* parent = nullptr);
    ~FormularioNuevaHojaTrabajo() override;

    // El estado, para la pantalla y las pruebas.
    QString tipo() const { return tipo_; }
    std::optional<qint64> idCliente() const { return idCliente_; }
    QString nombreCliente() const { return nombreCliente_; }
    std::optional<qint64> idSucursal() const { return idSucursal_; }
    std::optional<qint64> idUsuarioAsignado() const { return idAsignado_; }
    QList<Cliente> coincidencias() const { return coincidencias_; }
    QList<ClienteSucursal> sucursales() const { return sucursales_; }
    QList<CrmServicio> historial() const { return historial_; }
    bool cargandoClientes() const { return cargandoClientes_; }
    bool guardando() const { return guardando_; }
    bool listo() const { return pendientes_ == 0; }

    // El tipo inicial: uno de los cinco en mayúsculas, si no "SOFTWARE".
    static QString tipoInicialDe(const QString& tipo);

    void seleccionarCliente(const Cliente& c);
    void seleccionarSucursal(const ClienteSucursal& s);
    void marcarPublicoGeneral(bool si);
    void ponerPosicion(std::optional<PosicionMapa> posicion, const QString& direccion);
    QCoro::Task<> crear();

    // El alta rápida de cliente y el detalle de una orden anterior (las pruebas los cambian).
    std::function<QCoro::Task<std::optional<Cliente>>(QWidget* contexto, QString nombre)> altaCliente;
    std::function<void(qint64 idServicio)> abrirHistorial;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void construir_();
    QCoro::Task<> cargarCatalogo_();
    QCoro::Task<> inicializarAsignacion_();
    QCoro::Task<> cargarSucursalesYHistorial_();
    void onBusquedaCliente_(const QString& texto);
    void onBusquedaSucursal_(const QString& texto);
    void quitarCliente_();
    void limpiarSucursal_(bool limpiarTexto = true);
    void filtrarSucursales_();
    void subirCampoALaVista_(QWidget* campo);
    void redibujar_();
    QCoro::Task<std::optional<qint64>> resolverIdSucursal_(qint64 idCliente);
    // La sucursal y el alta de la hoja; su falla la avisa crear().
    QCoro::Task<CrmServicio> crearHoja_(qint64 idCliente, QString titulo);

    friend QCoro::Task<> altaRapidaHoja(FormularioNuevaHojaTrabajo& f);

    OpcionesNuevaHojaTrabajo opciones_;
    std::function<void(std::optional<CrmServicio>)> alTerminar_;
    bool clienteFijo_ = false;
    QString tipo_;
    std::optional<qint64> idCliente_;
    QString nombreCliente_;
    QList<Cliente> catalogo_;
    QList<Cliente> coincidencias_;
    bool cargandoClientes_ = true;
    std::optional<qint64> idSucursal_;
    QString nombreSucursal_;
    QString direccionSucursal_;
    std::optional<PosicionMapa> posicion_;
    QList<ClienteSucursal> sucursales_;
    QList<ClienteSucursal> coincidenciasSucursal_;
    QList<CrmServicio> historial_;
    bool cargandoSucursales_ = false;
    bool cargandoHistorial_ = false;
    bool puedeAsignar_ = false;
    bool cargandoUsuarios_ = false;
    QList<UsuarioAsignableHoja> usuarios_;
    std::optional<qint64> idAsignado_;
    qint64 idUsuarioPropio_ = 0;
    bool guardando_ = false;
    // La clave del alta mientras no se sepa si el intento anterior llegó al servidor.
    ClavesEnDuda clavesAlta_;
    int pendientes_ = 0;
    quint64 cargaSucursales_ = 0;
    bool ajustando_ = false;

    QScrollArea* scroll_ = nullptr;
    QComboBox* tipoCombo_ = nullptr;
    AppTextfieldRedondeado* titulo_ = nullptr;
    AppTextfieldRedondeado* descripcion_ = nullptr;
    QWidget* bloqueAsignar_ = nullptr;
    QProgressBar* barraUsuarios_ = nullptr;
    QComboBox* asignarCombo_ = nullptr;
    QLabel* asignarNota_ = nullptr;
    ChipEleccionFicha* publico_ = nullptr;
    AppTextfieldRedondeado* buscarCliente_ = nullptr;
    QLabel* lineaCliente_ = nullptr;
    QVBoxLayout* coincidenciasCaja_ = nullptr;
    QWidget* bloqueSucursal_ = nullptr;
    AppTextfieldRedondeado* nombreSucursalCampo_ = nullptr;
    QLabel* lineaSucursal_ = nullptr;
    QVBoxLayout* sucursalesCaja_ = nullptr;
    QPointer<MapaPinUbicacionCampo> mapa_;
    QVBoxLayout* mapaCaja_ = nullptr;
    QLabel* tituloHistorial_ = nullptr;
    QVBoxLayout* historialCaja_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* crear_ = nullptr;
};

// Abre el formulario en la página modal "Nueva hoja de trabajo"; da la hoja creada o nada.
QCoro::Task<std::optional<CrmServicio>>
mostrarFormularioNuevaHojaTrabajoModal(QWidget* contexto, OpcionesNuevaHojaTrabajo opciones);

} // namespace nuvra
