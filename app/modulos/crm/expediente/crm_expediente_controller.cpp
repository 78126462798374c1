#include "modulos/crm/expediente/crm_expediente_controller.h"

#include "config/api_config.h"
#include "core/network/mensajes_error_http.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/reloj.h"
#include "modulos/clientes/dialogo_rango_fechas_reporte.h"
#include "modulos/crm/formularios_crm.h"
#include "modulos/ventas/shell/ventas_shell_navigation.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"
#include "services/api_ventas_service.h"
#include "services/empresa_contexto_service.h"

#include <QDebug>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

const QString kTituloExpediente = QStringLiteral("CRM");
const QString kOrigenExpediente = QStringLiteral("CrmExpediente");

QVariant argumentoDeRutaExpediente(const OpcionesCrmExpediente& o) {
    if (o.argumentos) return *o.argumentos;
    if (auto* nav = Navegador::actual()) return nav->argumentos();
    return {};
}

QString estadoDeFalla(const ErrorHttp& e) {
    return QString::number(e.estadoHttp());
}

// Los textos de completar (0), cancelar (1) y eliminar (2) una cita.
struct TextoAccionCita {
    QString titulo, antes, despues, boton, exito, prefijo;
};

const TextoAccionCita& textoAccionCita(int cual) {
    static const QList<TextoAccionCita> textos{
        {QStringLiteral("Completar cita"), QStringLiteral(u"¿Marcar “"), QStringLiteral(u"” como completada?"),
         QStringLiteral(u"Sí"), QStringLiteral("Cita completada"), QStringLiteral("No se pudo completar: ")},
        {QStringLiteral("Cancelar cita"), QStringLiteral(u"¿Marcar como cancelada “"),
         QStringLiteral(u"”? Quedará en el historial (no se elimina)."), QStringLiteral(u"Sí, cancelar"),
         QStringLiteral("Cita cancelada"), QStringLiteral("No se pudo cancelar: ")},
        {QStringLiteral("Eliminar cita"), QStringLiteral(u"¿Eliminar “"),
         QStringLiteral(u"”? Se quitará de la agenda, avisos y calendario. Si solo quieres anularla, usa "
                        u"“Cancelar cita”."),
         QStringLiteral("Eliminar"), QStringLiteral("Cita eliminada"), QStringLiteral("No se pudo eliminar: ")},
    };
    return textos.at(cual);
}

} // namespace

CrmExpedienteController::CrmExpedienteController(OpcionesCrmExpediente opciones)
    : pedirSeguimiento(mostrarDialogoSeguimientoExpediente)
    , confirmar([](QString mensaje, QString boton, QString titulo) {
        ConfirmacionDialogo::Opciones op;
        op.textoCancelar = QStringLiteral("No");
        return ConfirmacionDialogo::mostrar(std::move(mensaje), std::move(boton), std::move(titulo), op);
    })
    , abrirRutaYEsperar([](QString ruta, QVariant argumentos) -> QCoro::Task<> {
        if (auto* nav = Navegador::actual()) {
            auto espera = nav->irAYEsperar(std::move(ruta), std::move(argumentos));
            co_await std::move(espera);
        }
    })
    , abrirRuta([](QString ruta, QVariant argumentos) {
        if (auto* nav = Navegador::actual()) nav->irA(ruta, argumentos);
    })
    , abrirEditorVenta(VentasShellNavigation::irACrearVentaConArgumentos)
    , abrirUrl([](const QString& url) { return PlataformaArchivos::actual().abrirUrl(QUrl(url)); })
    , contextoDialogos([] { return ventanaParaOverlay(); })
    , clientes_(buscar<ApiClienteService>())
    , ventasApi_(buscar<ApiVentasService>())
    , crm_(buscar<ApiCrmService>())
    , opciones_(std::move(opciones))
    , idCliente_(idClienteDeArgumento(argumentoDeRutaExpediente(opciones_))) {}

CrmExpedienteController::~CrmExpedienteController() = default;

qint64 CrmExpedienteController::idClienteDeArgumento(const QVariant& argumento) {
    QVariant v = argumento;
    if (v.typeId() == QMetaType::QVariantMap) v = v.toMap().value(QStringLiteral("idCliente"));
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        return std::isfinite(d) ? qint64(std::trunc(d)) : 0;
    }
    default:
        break;
    }
    if (!v.canConvert<QString>()) return 0;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok, 10);
    return ok ? n : 0;
}

void CrmExpedienteController::onInit() {
    Controlador::onInit();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        QPointer<CrmExpedienteController> yo(this);
        empresa->ponerPaso(PasoEmpresa::crmExpediente, [yo](qint64) -> QCoro::Task<> {
            if (yo) co_await yo->cargarTodo();
        });
    }
    if (opciones_.cargarAlIniciar) lanzar(cargarTodo(), kOrigenExpediente);
}

void CrmExpedienteController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::crmExpediente);
}

QCoro::Task<> CrmExpedienteController::cargarTodo() {
    const qint64 id = idCliente_;
    if (id <= 0) {
        AppSnackbar::banner(kTituloExpediente, QStringLiteral(u"Cliente inválido"));
        co_return;
    }
    cargando = true;
    std::optional<QString> falla;
    try {
        auto lecturaCliente = clientes_.obtenerClientePorId(id);
        Cliente c = co_await std::move(lecturaCliente);
        cliente = std::move(c);
        FiltrosHistorialVentas filtros;
        filtros.idCliente = id;
        auto lecturaVentas = ventasApi_.obtenerHistorial(filtros);
        QList<VentaDocumentoResumen> v = co_await std::move(lecturaVentas);
        ventas = std::move(v);
        auto lecturaActividades = crm_.listarActividades(id);
        QList<CrmActividad> a = co_await std::move(lecturaActividades);
        actividades = std::move(a);
        FiltrosAgendaCrm fa;
        fa.idCliente = id;
        auto lecturaAgenda = crm_.listarAgenda(fa);
        QList<CrmAgendaItem> citas = co_await std::move(lecturaAgenda);
        std::stable_sort(citas.begin(), citas.end(), [](const CrmAgendaItem& x, const CrmAgendaItem& y) {
            return x.fechaHoraInicio > y.fechaHoraInicio;
        });
        agenda = std::move(citas);
        FiltrosServiciosCrm fs;
        fs.idCliente = id;
        auto lecturaServicios = crm_.listarServicios(fs);
        QList<CrmServicio> s = co_await std::move(lecturaServicios);
        servicios = std::move(s);
    } catch (const ErrorHttp& e) {
        falla = mensajeDesdeDio(e);
    } catch (const std::exception& e) {
        falla = QString::fromUtf8(e.what());
    }
    if (falla) AppSnackbar::banner(kTituloExpediente, *falla);
    cargando = false;
    co_await cargarCobranza_(id);
}

QCoro::Task<> CrmExpedienteController::cargarCobranza_(qint64 id) {
    try {
        auto lectura = ventasApi_.listarAbonosPeriodo(FiltrosAbonosPeriodo{
            .fechaInicio = QStringLiteral("2000-01-01"),
            .fechaFin = formatearFechaIsoReporte(ahora().toLocalTime().date()),
            .idCliente = id});
        QList<VentaAbonoHistorial> todos = co_await std::move(lectura);
        // Los pagos que no son de una venta están en la cinta.
        todos.erase(std::remove_if(todos.begin(), todos.end(),
                                   [](const VentaAbonoHistorial& a) { return a.abono.idVenta <= 0; }),
                    todos.end());
        abonos = std::move(todos);
    } catch (const ErrorHttp& e) {
        qDebug().noquote() << QStringLiteral("Expediente: abonos no disponibles ") + estadoDeFalla(e);
        abonos = QList<VentaAbonoHistorial>{};
    }
    try {
        auto lectura = clientes_.obtenerCintaCxc(id);
        const CintaCxcCliente c = co_await std::move(lectura);
        saldoCinta = c.totalCliente;
    } catch (const ErrorHttp& e) {
        qDebug().noquote() << QStringLiteral("Expediente: Cinta no disponible ") + estadoDeFalla(e);
        saldoCinta = std::nullopt;
    }
}

QCoro::Task<> CrmExpedienteController::crearActividadRapida() {
    auto pregunta = pedirSeguimiento(contextoDialogos(), ventas.value());
    const auto datos = co_await std::move(pregunta);
    if (!datos) co_return;
    if (datos->titulo.trimmed().isEmpty()) {
        AppSnackbar::banner(kTituloExpediente, QStringLiteral(u"El título es obligatorio"));
        co_return;
    }
    CrmActividad a;
    a.idCliente = idCliente_;
    a.idVenta = datos->idVenta;
    a.tipo = datos->tipo;
    a.titulo = datos->titulo.trimmed();
    a.detalle = datos->detalle.trimmed();
    a.proximaAccion = QString();
    a.estado = QStringLiteral("ABIERTA");
    try {
        auto envio = crm_.crearActividad(a);
        co_await std::move(envio);
    } catch (const ErrorHttp& e) {
        AppSnackbar::banner(kTituloExpediente, mensajeDesdeDio(e));
        co_return;
    }
    co_await cargarTodo();
    AppSnackbar::banner(kTituloExpediente, QStringLiteral("Seguimiento guardado"));
}

QCoro::Task<> CrmExpedienteController::crearCitaRapida() {
    auto tarea = citaDelFormulario_(std::nullopt);
    co_await std::move(tarea);
}

QCoro::Task<> CrmExpedienteController::editarCita(CrmAgendaItem cita) {
    auto tarea = citaDelFormulario_(std::move(cita));
    co_await std::move(tarea);
}

QCoro::Task<> CrmExpedienteController::citaDelFormulario_(std::optional<CrmAgendaItem> editando) {
    OpcionesFormularioCitaCrm op;
    op.editar = editando;
    op.idClienteFijo = idCliente_;
    if (const auto& c = cliente.value())
        op.nombreClienteFijo = c->nombreCliente;
    else if (editando)
        op.nombreClienteFijo = editando->nombreCliente;
    auto formulario = mostrarFormularioCitaCrm(contextoDialogos(), op);
    const auto r = co_await std::move(formulario);
    if (!r || (editando && !editando->idAgenda)) co_return;
    try {
        const CrmAgendaItem cita = r->cita.copyWith(std::nullopt, idCliente_);
        auto envio = editando ? crm_.actualizarAgenda(*editando->idAgenda, cita) : crm_.crearAgenda(cita);
        const CrmAgendaItem guardada = co_await std::move(envio);
        auto tarea = agendaTrasGuardar(guardada);
        co_await std::move(tarea);
    } catch (const ErrorHttp& e) {
        AppSnackbar::banner(kTituloExpediente, mensajeDesdeDio(e));
        co_return;
    }
    co_await cargarTodo();
    const QString aviso = !editando          ? QStringLiteral("Cita agendada")
                          : r->cambioFechaHora ? QStringLiteral("Cita reagendada")
                                               : QStringLiteral("Cita actualizada");
    AppSnackbar::banner(kTituloExpediente, aviso);
}

QCoro::Task<> CrmExpedienteController::completarCita(CrmAgendaItem cita) {
    auto tarea = accionCita_(std::move(cita), 0);
    co_await std::move(tarea);
}

QCoro::Task<> CrmExpedienteController::cancelarCita(CrmAgendaItem cita) {
    auto tarea = accionCita_(std::move(cita), 1);
    co_await std::move(tarea);
}

QCoro::Task<> CrmExpedienteController::eliminarCita(CrmAgendaItem cita) {
    auto tarea = accionCita_(std::move(cita), 2);
    co_await std::move(tarea);
}

QCoro::Task<> CrmExpedienteController::accionCita_(CrmAgendaItem cita, int cual) {
    if (!cita.idAgenda) co_return;
    const TextoAccionCita& t = textoAccionCita(cual);
    auto pregunta = confirmar(t.antes + cita.titulo + t.despues, t.boton, t.titulo);
    if (!co_await std::move(pregunta)) co_return;
    try {
        CrmAgendaItem pasada = cita;
        if (cual == 0) {
            auto envio = crm_.completarAgenda(*cita.idAgenda);
            pasada = co_await std::move(envio);
        } else if (cual == 1) {
            auto envio = crm_.cancelarAgenda(*cita.idAgenda);
            pasada = co_await std::move(envio);
        } else {
            auto envio = crm_.ocultarAgenda(*cita.idAgenda);
            co_await std::move(envio);
        }
        // Los avisos y el calendario son lo de menos: su falla no deshace la cita.
        auto tarea = agendaTrasCompletarOCancelar(pasada);
        co_await intentar(tarea);
        co_await cargarTodo();
        AppSnackbar::banner(kTituloExpediente, t.exito);
    } catch (const ErrorHttp& e) {
        AppSnackbar::banner(kTituloExpediente, mensajeDesdeDio(e));
    } catch (const std::exception& e) {
        AppSnackbar::banner(kTituloExpediente, t.prefijo + QString::fromUtf8(e.what()));
    }
}

QString CrmExpedienteController::urlComoLlegar(double latitud, double longitud) {
    QUrl url(ApiConfig::origenMapas() + QStringLiteral("/maps/dir/"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("api"), QStringLiteral("1"));
    q.addQueryItem(QStringLiteral("destination"), QString::number(latitud, 'g', 12) + u',' +
                                                      QString::number(longitud, 'g', 12));
    url.setQuery(q);
    return url.toString(QUrl::FullyEncoded);
}

QCoro::Task<> CrmExpedienteController::abrirComoLlegar(CrmAgendaItem cita) {
    if (!cita.tieneDestino()) {
        AppSnackbar::banner(kTituloExpediente, QStringLiteral(u"Esta cita no tiene ubicación destino"));
        co_return;
    }
    if (!abrirUrl(urlComoLlegar(*cita.latitud, *cita.longitud)))
        AppSnackbar::banner(kTituloExpediente, QStringLiteral("No se pudo abrir Google Maps"));
}

QCoro::Task<> CrmExpedienteController::crearServicioRapido(QString tipo) {
    OpcionesNuevaHojaTrabajo op;
    op.idClienteFijo = idCliente_;
    op.tipoInicial = tipo;
    if (const auto& c = cliente.value()) {
        const QString alias = c->aliasCliente.trimmed();
        op.nombreClienteFijo = alias.isEmpty() ? c->nombreCliente : alias;
    }
    auto formulario = mostrarFormularioNuevaHojaTrabajo(contextoDialogos(), op);
    const auto hoja = co_await std::move(formulario);
    if (!hoja) co_return;
    co_await cargarTodo();
    if (!hoja->idServicio) co_return;
    auto tarea = abrirServicio(*hoja);
    co_await std::move(tarea);
}

QCoro::Task<> CrmExpedienteController::abrirServicio(CrmServicio hoja) {
    if (!hoja.idServicio) co_return;
    QVariantMap argumentos;
    argumentos.insert(QStringLiteral("idServicio"), *hoja.idServicio);
    const QString ruta = QStringLiteral("/crm-servicio-detalle");
    auto espera = abrirRutaYEsperar(ruta, argumentos);
    co_await std::move(espera);
    if (!cerrado()) co_await cargarTodo();
}

void CrmExpedienteController::abrirDocumento(const VentaDocumentoResumen& documento) {
    if (documento.tipoDocumento == u"COTIZACION") {
        lanzar(abrirEditorVenta(QVariantMap{{QStringLiteral("idVenta"), documento.idVenta}}), kOrigenExpediente);
        return;
    }
    abrirRuta(QStringLiteral("/historial-ventas"), QVariant());
}

} // namespace nuvra
