#pragma once

#include "core/auth/app_capacidades.h"
#include "marco/controlador.h"
#include "models/crm_models.h"
#include "models/usuario_admin.h"
#include "modulos/crm/agenda/crm_agenda_form.h"

#include <QDate>
#include <QHash>
#include <QProperty>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiCrmService;

enum class FormatoCalendarioAgenda { mes, dosSemanas, semana };

// La agenda de citas: el mes del calendario, las pendientes por filtro y el historial, de
// quién se listan, el alta y edición (en línea o al outbox), los cambios de estado y el
// enfoque de la cita de un aviso tocado.
class CrmAgendaController : public Controlador {
    Q_OBJECT
public:
    // Sin carga al iniciar: la galería de capturas pone sus datos a mano.
    explicit CrmAgendaController(bool cargarAlIniciar = true);
    ~CrmAgendaController() override;

    QProperty<AppCapacidades> capacidades{AppCapacidades::desdeRol(std::nullopt)};
    QProperty<bool> cargando{false};
    QProperty<QString> filtroPendientes{QStringLiteral("hoy")};
    QProperty<QList<CrmAgendaItem>> citasMes;
    QProperty<QList<CrmAgendaItem>> citasPendientes;
    QProperty<QList<CrmAgendaItem>> citasHistorial;
    QProperty<QDate> diaSeleccionado;
    QProperty<QDate> diaEnfocado;
    QProperty<FormatoCalendarioAgenda> formatoCalendario{FormatoCalendarioAgenda::mes};
    QProperty<int> pestana{0};
    QProperty<std::optional<qint64>> idCitaResaltada;
    QProperty<std::optional<qint64>> filtroIdUsuario;
    QProperty<QList<UsuarioAdmin>> empleados;
    QProperty<qint64> idUsuarioSesion{0};

    bool puedeVerEquipoAgenda() const;

    void onInit() override;
    void onClose() override;

    QCoro::Task<> cargarTodo();
    QCoro::Task<> cargarCalendarioMes();
    QCoro::Task<> cargarPendientes();
    QCoro::Task<> cargarHistorial();
    void cambiarPestana(int indice);
    void cambiarFiltroPendientes(const QString& filtro);
    void filtrarAgendaUsuario(std::optional<qint64> idUsuario);
    void onDiaSeleccionado(QDate seleccionado, QDate enfocado);
    void onPageChanged(QDate enfocado);
    QList<CrmAgendaItem> citasDelDia(QDate dia) const;
    QList<CrmAgendaItem> marcadoresDelDia(QDate dia) const { return citasDelDia(dia); }
    QString claveMarcadoresCalendario() const;
    QString tituloAgenda() const;

    QCoro::Task<> nuevaCita(std::optional<CrmAgendaItem> editar = std::nullopt);
    QCoro::Task<> completar(CrmAgendaItem cita);
    QCoro::Task<> cancelar(CrmAgendaItem cita);
    QCoro::Task<> eliminar(CrmAgendaItem cita);
    QCoro::Task<> enfocarCitaDesdeNotificacion(qint64 idAgenda);
    QCoro::Task<> abrirComoLlegar(CrmAgendaItem cita);
    void abrirCliente(const CrmAgendaItem& cita);

    // "…/maps/dir/?api=1&destination=lat,lng", cada número en su texto más corto.
    static QString urlComoLlegar(double latitud, double longitud);
    // El id de la ruta ("idAgenda" de sus argumentos), si trae uno.
    static std::optional<qint64> idAgendaDeArgumentos(const QVariant& argumentos);

    // Lo que la pantalla y las pruebas pueden cambiar.
    std::function<QCoro::Task<std::optional<CrmAgendaFormResultado>>(ArgumentosFormularioCitaCrm)> formulario;
    std::function<QCoro::Task<bool>(QString titulo, QString texto)> confirmar;
    std::function<bool(QString url)> abrirUrl;
    std::function<void(QString ruta, QVariant argumentos)> abrirRuta;

private:
    struct ParamsAlcance {
        std::optional<qint64> idUsuario;
        bool todos = false;
    };
    QCoro::Task<> inicializarAlcance_();
    QCoro::Task<> cargarEmpleadosEquipo_();
    ParamsAlcance paramsAlcance_() const;
    std::optional<CrmAgendaItem> buscarCita_(qint64 idAgenda) const;
    void upsertEnCalendario_(const CrmAgendaItem& cita);
    void enfocarDiaDeCita_(const CrmAgendaItem& cita);
    void sacarDePendientes_(qint64 idAgenda);
    QCoro::Task<bool> guardarOffline_(CrmAgendaItem cita);
    QCoro::Task<> cambiarEstado_(CrmAgendaItem cita, int cual);
    // El trabajo de cada uno; su falla la avisa quien lo espera.
    QCoro::Task<CrmAgendaItem> encolarOffline_(CrmAgendaItem cita);
    QCoro::Task<> aplicarEstado_(CrmAgendaItem cita, int cual);

    ApiCrmService& crm_;
    int genMes_ = 0;
    int genPendientes_ = 0;
    int genHistorial_ = 0;
    std::optional<qint64> idAgendaArgumento_;
    bool cargarAlIniciar_ = true;
    // Cada cita guardada sin conexión (id negativo) y la fila de su alta en el outbox.
    QHash<qint64, QString> altasOffline_;
};

} // namespace nuvra
