#pragma once

#include "models/crm_models.h"
#include "services/api_cliente_base.h"

#include <QByteArray>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Filtros de la agenda; cada uno va en la consulta solo cuando aplica.
struct FiltrosAgendaCrm {
    std::optional<qint64> idCliente{};
    // Con todos, el usuario no se manda.
    bool todos = false;
    std::optional<qint64> idUsuario{};
    bool hoy = false;
    bool vencidas = false;
    bool proximas = false;
    bool pendientes = false;
    bool historial = false;
    std::optional<QDateTime> fechaDesde{};
    std::optional<QDateTime> fechaHasta{};
};

struct FiltrosServiciosCrm {
    std::optional<qint64> idCliente{};
    std::optional<qint64> idSucursal{};
    bool todos = false;
    std::optional<qint64> idUsuarioAsignado{};
    std::optional<QString> tipo{};
    std::optional<QString> estado{};
    std::optional<QDateTime> fechaDesde{};
    std::optional<QDateTime> fechaHasta{};
    std::optional<QString> q{};
};

struct FiltrosTareasCrm {
    bool mias = false;
    bool equipo = false;
    bool historial = false;
    bool hoy = false;
    bool pendientes = false;
    // Se manda siempre que se da, aunque sea 0.
    std::optional<qint64> idUsuarioAsignado{};
    std::optional<qint64> idServicio{};
    std::optional<QString> estado{};
};

struct TareasProgramadasCrm {
    QList<CrmTarea> items;
    // Las series tal como las manda el servidor.
    QList<Json> series;
};

// Cliente del CRM: actividades, agenda, hojas de trabajo con sus fichas de campo y
// tareas. No guarda estado; las citas y tareas hechas sin conexión las guardan sus
// pantallas en el outbox del CRM y el motor de sincronización las repite por aquí con
// la zona sin cola de su corrida (`envio`).
class ApiCrmService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiCrmService();

    // Actividades y agenda.
    QCoro::Task<QList<CrmActividad>> listarActividades(std::optional<qint64> idCliente = std::nullopt);
    QCoro::Task<CrmActividad> crearActividad(CrmActividad actividad);
    QCoro::Task<QList<CrmAgendaItem>> listarAgenda(FiltrosAgendaCrm filtros = {});
    QCoro::Task<CrmAgendaItem> crearAgenda(CrmAgendaItem cita, OpcionesEnvio envio = {});
    QCoro::Task<CrmAgendaItem> actualizarAgenda(qint64 idAgenda, CrmAgendaItem cita,
                                                OpcionesEnvio envio = {});
    QCoro::Task<CrmAgendaItem> completarAgenda(qint64 idAgenda);
    QCoro::Task<CrmAgendaItem> cancelarAgenda(qint64 idAgenda);
    QCoro::Task<> ocultarAgenda(qint64 idAgenda);

    // Hojas de trabajo.
    QCoro::Task<QList<CrmServicio>> listarServicios(FiltrosServiciosCrm filtros = {});
    QCoro::Task<CrmServicio> obtenerServicio(qint64 idServicio);
    // Con clave, la cola la guarda para el reenvío: una respuesta perdida no hace otra hoja.
    QCoro::Task<CrmServicio> crearServicio(CrmServicio hoja, std::optional<QString> idempotencyKey = std::nullopt);
    // Sin `incluirCliente` la hoja no puede cambiar de cliente ni de sucursal.
    QCoro::Task<CrmServicio> actualizarServicio(qint64 idServicio, CrmServicio hoja,
                                                bool incluirCliente = true,
                                                bool marcarPublicoGeneral = false);
    QCoro::Task<> ocultarServicio(qint64 idServicio);
    QCoro::Task<CrmServicio> tomarBloqueoServicio(qint64 idServicio, bool forzar = false);
    QCoro::Task<CrmServicio> renovarBloqueoServicio(qint64 idServicio);
    QCoro::Task<> liberarBloqueoServicio(qint64 idServicio);
    QCoro::Task<CrmServicio> subirFirmaTecnico(qint64 idServicio, QByteArray imagen, QString nombreArchivo);
    QCoro::Task<CrmServicio> subirFirmaCliente(qint64 idServicio, QByteArray imagen, QString nombreArchivo);
    QCoro::Task<CrmEvidencia> subirEvidencia(qint64 idServicio, QByteArray imagen, QString caption,
                                             QString nombreArchivo);
    // Un pie en blanco conserva el anterior.
    QCoro::Task<CrmEvidencia> reemplazarEvidencia(qint64 idServicio, qint64 idEvidencia, QByteArray imagen,
                                                  QString caption, QString nombreArchivo);
    QCoro::Task<CrmEvidencia> actualizarCaptionEvidencia(qint64 idServicio, qint64 idEvidencia,
                                                         QString caption);
    QCoro::Task<> ocultarEvidencia(qint64 idServicio, qint64 idEvidencia);
    QCoro::Task<> ocultarMaterial(qint64 idServicio, qint64 idMaterial);
    QCoro::Task<CrmServicio> vincularVenta(qint64 idServicio, qint64 idVenta);
    QCoro::Task<CrmServicio> desvincularVenta(qint64 idServicio, qint64 idVenta);

    // Fichas de campo: el mismo PUT sirve para la primera vez y las siguientes.
    QCoro::Task<CrmFichaComputo> guardarFichaComputo(CrmFichaComputo ficha, qint64 idServicio);
    QCoro::Task<CrmFichaCamaras> guardarFichaCamaras(CrmFichaCamaras ficha, qint64 idServicio);
    QCoro::Task<CrmFichaSoftware> guardarFichaSoftware(CrmFichaSoftware ficha, qint64 idServicio);
    QCoro::Task<CrmFichaCotizacion> guardarFichaCotizacion(CrmFichaCotizacion ficha, qint64 idServicio);

    // Tareas.
    QCoro::Task<QList<CrmTarea>> listarTareas(FiltrosTareasCrm filtros = {});
    QCoro::Task<TareasProgramadasCrm> listarTareasProgramadas();
    QCoro::Task<CrmTarea> obtenerTarea(qint64 idTarea);
    QCoro::Task<CrmTarea> crearTarea(CrmTarea tarea, OpcionesEnvio envio = {});
    // Lanza std::invalid_argument sin idTarea, antes de mandar nada.
    QCoro::Task<CrmTarea> actualizarTarea(CrmTarea tarea, OpcionesEnvio envio = {});
    QCoro::Task<CrmTarea> completarTarea(qint64 idTarea,
                                         std::optional<QDateTime> completadaEn = std::nullopt,
                                         OpcionesEnvio envio = {});
    // Con fecha manda solo la fecha; sin ella, el destino ("hoy", "manana"). Sin ninguno
    // lanza std::invalid_argument.
    QCoro::Task<CrmTarea> posponerTarea(qint64 idTarea, QString destino, QString fechaYmd, QString horaHhMm);
    QCoro::Task<CrmTarea> vincularTareaServicio(qint64 idTarea, std::optional<qint64> idServicio);
    QCoro::Task<CrmTareaNota> agregarNotaTarea(qint64 idTarea, QString texto);
    QCoro::Task<> reconciliarTareas();
    QCoro::Task<Json> crearSerieTarea(Json serie, OpcionesEnvio envio = {});
    QCoro::Task<Json> actualizarSerieTarea(qint64 idSerie, Json serie);
    QCoro::Task<> desactivarSerieTarea(qint64 idSerie);

    // El tipo de una foto de evidencia según su nombre; lo demás va como JPEG.
    static QString tipoMimeEvidencia(const QString& nombreArchivo);
};

} // namespace nuvra
