#pragma once

#include "models/cliente.h"
#include "models/crm_models.h"
#include "models/proveedor.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace nuvra {

// Lo que da el formulario de una cita: la cita por guardar y si una cita existente cambió
// de fecha u hora.
struct CrmAgendaFormResultado {
    CrmAgendaItem cita;
    bool fechaCambiada = false;
};

struct ArgumentosFormularioCitaCrm {
    std::optional<CrmAgendaItem> editar{};
    std::optional<qint64> idClienteFijo{};
    std::optional<QString> nombreClienteFijo{};
    std::optional<qint64> idUsuarioInicial{};
};

// La página de alta, edición, reagenda y notas de una cita. No guarda nada: quien la abre
// manda el resultado al servidor o al outbox.
QCoro::Task<std::optional<CrmAgendaFormResultado>> mostrarFormularioCitaCrm(QWidget* contexto,
                                                                           bool clienteObligatorio,
                                                                           ArgumentosFormularioCitaCrm argumentos);

// Un usuario que puede recibir la cita.
struct UsuarioAsignableCita {
    qint64 idUsuario = 0;
    QString nombre;
};

// El cuerpo del formulario. Guardar valida, pregunta lo que haga falta y entrega el
// resultado por `alGuardar`.
class FormularioCitaCrm : public QWidget {
public:
    enum class TipoContacto { ninguno, cliente, proveedor };

    FormularioCitaCrm(bool clienteObligatorio, ArgumentosFormularioCitaCrm argumentos,
                      QList<UsuarioAsignableCita> usuarios, QWidget* parent = nullptr);

    std::function<void(CrmAgendaFormResultado)> alGuardar;
    // "Reagendar cita": las pruebas ponen su respuesta.
    std::function<QCoro::Task<bool>()> confirmarReagenda;
    // Dónde está el equipo; sin esto el formulario abre sin destino.
    std::function<QCoro::Task<std::optional<std::pair<double, double>>>()> posicionDispositivo;

    QCoro::Task<> guardar();
    void cambiarTipoContacto(TipoContacto tipo);
    void elegirCliente(const Cliente& cliente);
    void elegirProveedor(const Proveedor& proveedor);
    void ponerFecha(const QDateTime& fecha);
    void ponerCatalogo(QList<Cliente> clientes, QList<Proveedor> proveedores);
    // -1 con minutos personalizados.
    int presetMinutosAntes() const;
    TipoContacto tipoContacto() const { return tipo_; }
    QStringList sugerencias() const;

private:
    void construir_();
    void ponerMapa_();
    void redibujarContacto_();
    void redibujarMinutos_();
    void buscar_(const QString& texto);
    QCoro::Task<> cargarCatalogo_();
    QCoro::Task<> cargarUsuarioSesion_();
    QCoro::Task<> centrarEnMiUbicacion_();
    QCoro::Task<> altaCliente_();
    QCoro::Task<> elegirFechaHora_();
    QString textoFecha_() const;

    bool clienteObligatorio_;
    ArgumentosFormularioCitaCrm args_;
    QList<UsuarioAsignableCita> usuarios_;
    bool puedeProveedor_ = false;
    TipoContacto tipo_ = TipoContacto::ninguno;
    std::optional<qint64> idCliente_;
    QString nombreCliente_;
    std::optional<qint64> idProveedor_;
    QString nombreProveedor_;
    QDateTime fecha_;
    std::optional<QDateTime> fechaOriginal_;
    std::optional<std::pair<double, double>> destino_;
    QString direccionDestino_;
    std::optional<qint64> idUsuarioAsignado_;
    bool asignadaATodos_ = false;
    bool minutosPersonalizados_ = false;
    bool guardando_ = false;
    QList<Cliente> clientes_;
    QList<Proveedor> proveedores_;
    QList<Cliente> clientesSugeridos_;
    QList<Proveedor> proveedoresSugeridos_;

    QLineEdit* titulo_ = nullptr;
    QWidget* notas_ = nullptr;
    QComboBox* asignar_ = nullptr;
    QWidget* seccionContacto_ = nullptr;
    QList<QPushButton*> botonesTipo_;
    QLabel* etiquetaBuscar_ = nullptr;
    QLineEdit* buscar_w = nullptr;
    QPushButton* quitarContacto_ = nullptr;
    QPushButton* altaCliente_w = nullptr;
    QListWidget* listaSugerencias_ = nullptr;
    QLabel* ayudaBuscar_ = nullptr;
    QProgressBar* cargandoCatalogo_ = nullptr;
    QPushButton* fechaBoton_ = nullptr;
    QLineEdit* duracion_ = nullptr;
    QWidget* mapa_ = nullptr;
    QVBoxLayout* contenedorMapa_ = nullptr;
    QComboBox* preset_ = nullptr;
    QWidget* filaMinutos_ = nullptr;
    QLineEdit* minutos_ = nullptr;
    QCheckBox* diaAntes_ = nullptr;
};

// Registra el formulario como la entrada de cita de los formularios del CRM.
void registrarFormularioCitaCrm();

} // namespace nuvra
