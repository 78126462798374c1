#pragma once

#include "core/auth/app_capacidades.h"
#include "marco/controlador.h"
#include "marco/json/json.h"
#include "models/crm_models.h"
#include "models/usuario_admin.h"

#include <QDate>
#include <QDateTime>
#include <QProperty>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiCrmService;

// Lo que el formulario manda para una tarea de una vez (alta o reescritura completa).
struct DatosTareaCrm {
    QString titulo;
    QString descripcion;
    std::optional<QDateTime> fechaProgramada{};
    QString horaRecordatorio;
    std::optional<qint64> idServicio{};
    std::optional<qint64> idUsuarioAsignado{};
    std::optional<double> latitud{};
    std::optional<double> longitud{};
    QString direccionTexto;
};

// Lo que se manda de una serie; su edición no lleva lugar.
struct DatosSerieTareaCrm {
    QString titulo;
    QString descripcion;
    QList<int> diasSemana;
    QString horaRecordatorio;
    QString tipoLimite;
    std::optional<QString> fechaFin{};
    std::optional<int> maxRepeticiones{};
    std::optional<qint64> idUsuarioAsignado{};
    std::optional<double> latitud{};
    std::optional<double> longitud{};
    QString direccionTexto;
};

// Los días 1 (lunes) a 7 (domingo), sin repetidos y en orden.
QList<int> diasSemanaValidos(const QList<int>& dias);
// El objeto de una serie nueva, con sus miembros en el orden en que viajan.
Json jsonSerieNuevaTarea(const DatosSerieTareaCrm& serie);

// Las tareas de la persona y de su equipo: la pestaña elegida, sus series, los empleados y la
// cola de liquidaciones sin red. El formulario, el detalle y el editor de series cambian
// tareas solo por aquí.
class CrmTareasController : public Controlador {
    Q_OBJECT
public:
    // Sin carga al iniciar: la galería de capturas y algunas pruebas ponen sus datos a mano.
    explicit CrmTareasController(bool cargarAlIniciar = true);
    ~CrmTareasController() override;

    QProperty<int> tab{0};
    QProperty<QList<CrmTarea>> tareas;
    QProperty<QList<Json>> series;
    QProperty<bool> cargando{false};
    QProperty<QString> error;
    QProperty<std::optional<qint64>> filtroIdUsuario;
    QProperty<QList<UsuarioAdmin>> empleados;
    QProperty<AppCapacidades> capacidades{AppCapacidades::desdeRol(std::nullopt)};

    bool enTabProgramados() const { return tab.value() == 2; }
    bool enTabEquipo() const;
    ApiCrmService& crm() const { return crm_; }

    void onInit() override;
    void onClose() override;

    QCoro::Task<> cargar();
    void cambiarTab(int indice);
    void filtrarEquipo(std::optional<qint64> idUsuario);
    // También lo espera el editor de series antes de abrir.
    QCoro::Task<> cargarEmpleadosEquipo_();
    // Lo que muestra una pestaña; las series de la de programadas quedan de paso.
    QCoro::Task<QList<CrmTarea>> leerPestana_(int mia, int pestana);
    QCoro::Task<> flushColaCompletar_();

    QCoro::Task<> liquidar(CrmTarea tarea);
    // Los cuatro siguientes lanzan lo que falle: quien llama lo muestra.
    QCoro::Task<> posponer(qint64 idTarea, QString destino);
    QCoro::Task<> reprogramarFechaHora(QDate fecha, QString horaHhMm, qint64 idTarea);
    QCoro::Task<> agregarNota(qint64 idTarea, QString texto);
    QCoro::Task<> crearRapida(DatosTareaCrm datos);
    QCoro::Task<> crearSerie(DatosSerieTareaCrm datos);
    QCoro::Task<> actualizarCompleta(qint64 idTarea, DatosTareaCrm datos, bool limpiarUbicacion);
    // No fallan hacia quien llama: avisan con su banner.
    QCoro::Task<> editarSerie(qint64 idSerie, DatosSerieTareaCrm datos);
    QCoro::Task<> desactivarSerie(qint64 idSerie);

    // La frase de un fallo para el usuario, y la del mensaje que trae la respuesta.
    static QString mensajeError_(std::exception_ptr e);
    static QString mensajeHttp_(std::exception_ptr e);

    // Si el sistema ve alguna red; las pruebas ponen la suya.
    std::function<bool()> hayRed;

private:
    std::optional<qint64> asignadoSesion_() const;
    void quitarDeLista_(qint64 idTarea);

    ApiCrmService& crm_;
    int secuenciaCarga_ = 0;
    bool cargarAlIniciar_ = true;
};

// El controlador de "/crm-tareas": el que hay o uno nuevo registrado como lo hace la ruta.
CrmTareasController& crmTareasControllerRegistrado();

} // namespace nuvra
