#pragma once

#include "marco/controlador.h"
#include "models/cliente.h"
#include "models/crm_models.h"
#include "models/venta_documento.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiClienteService;
class ApiCrmService;
class ApiVentasService;

struct OpcionesCrmExpediente {
    // Los argumentos de la ruta; sin valor, los de la ruta de arriba del navegador.
    std::optional<QVariant> argumentos{};
    bool cargarAlIniciar = true;
};

// El expediente CRM de un cliente: su registro, documentos de venta, seguimientos, citas, hojas
// de trabajo, abonos a ventas y el saldo de su cinta; y las acciones rápidas sobre ellos.
class CrmExpedienteController : public Controlador {
    Q_OBJECT
public:
    static constexpr int kPestanas = 7;
    enum Pestana { resumen, ventas_, seguimientos, agenda_, servicios_, abonos_, cinta };

    explicit CrmExpedienteController(OpcionesCrmExpediente opciones = {});
    ~CrmExpedienteController() override;

    void onInit() override;
    void onClose() override;

    // El cliente del argumento con que se abrió la ruta: un entero, otro número truncado, un
    // texto decimal o la clave "idCliente" de un mapa; 0 si no se entiende.
    static qint64 idClienteDeArgumento(const QVariant& argumento);
    qint64 idCliente() const { return idCliente_; }

    QProperty<bool> cargando{false};
    QProperty<std::optional<Cliente>> cliente;
    QProperty<QList<VentaDocumentoResumen>> ventas;
    QProperty<QList<VentaAbonoHistorial>> abonos;
    QProperty<std::optional<double>> saldoCinta;
    QProperty<QList<CrmActividad>> actividades;
    QProperty<QList<CrmAgendaItem>> agenda;
    QProperty<QList<CrmServicio>> servicios;
    // La pestaña elegida (0 a 6).
    QProperty<int> pestana{0};

    QCoro::Task<> cargarTodo();
    QCoro::Task<> crearActividadRapida();
    QCoro::Task<> crearCitaRapida();
    QCoro::Task<> editarCita(CrmAgendaItem cita);
    QCoro::Task<> completarCita(CrmAgendaItem cita);
    QCoro::Task<> cancelarCita(CrmAgendaItem cita);
    QCoro::Task<> eliminarCita(CrmAgendaItem cita);
    QCoro::Task<> abrirComoLlegar(CrmAgendaItem cita);
    QCoro::Task<> crearServicioRapido(QString tipo);
    QCoro::Task<> abrirServicio(CrmServicio hoja);
    void abrirDocumento(const VentaDocumentoResumen& documento);

    // "https://…/maps/dir/?api=1&destination=lat,lng" en el servicio de mapas de la instalación.
    static QString urlComoLlegar(double latitud, double longitud);

    // Lo que sale de la pantalla; las pruebas lo cambian por respuestas fijas.
    struct DatosSeguimiento {
        QString titulo;
        QString detalle;
        QString tipo;
        std::optional<qint64> idVenta;
    };
    std::function<QCoro::Task<std::optional<DatosSeguimiento>>(QWidget* contexto,
                                                               QList<VentaDocumentoResumen> documentos)>
        pedirSeguimiento;
    std::function<QCoro::Task<bool>(QString mensaje, QString confirmar, QString titulo)> confirmar;
    std::function<QCoro::Task<>(QString ruta, QVariant argumentos)> abrirRutaYEsperar;
    std::function<void(QString ruta, QVariant argumentos)> abrirRuta;
    std::function<QCoro::Task<>(QVariantMap argumentos)> abrirEditorVenta;
    std::function<bool(const QString& url)> abrirUrl;
    std::function<QWidget*()> contextoDialogos;

private:
    // Las lecturas del expediente, en orden; la primera que falla detiene las demás.
    QCoro::Task<> leerExpediente_(qint64 id);
    QCoro::Task<> cargarCobranza_(qint64 id);
    QCoro::Task<> accionCita_(CrmAgendaItem cita, int cual);
    QCoro::Task<CrmAgendaItem> aplicarAccionCita_(CrmAgendaItem cita, int cual);
    QCoro::Task<> citaDelFormulario_(std::optional<CrmAgendaItem> editando);

    ApiClienteService& clientes_;
    ApiVentasService& ventasApi_;
    ApiCrmService& crm_;
    OpcionesCrmExpediente opciones_;
    qint64 idCliente_ = 0;
};

// La ventana para elegir el tipo de la hoja nueva; nada si se cierra sin elegir.
QCoro::Task<std::optional<QString>> elegirTipoHojaExpediente(QWidget* contexto);
// El formulario de un seguimiento nuevo: título, detalle, tipo y, con documentos, a cuál se liga.
QCoro::Task<std::optional<CrmExpedienteController::DatosSeguimiento>>
mostrarDialogoSeguimientoExpediente(QWidget* contexto, QList<VentaDocumentoResumen> documentos);

} // namespace nuvra
