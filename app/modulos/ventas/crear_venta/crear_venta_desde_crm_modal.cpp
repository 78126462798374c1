#include "modulos/ventas/crear_venta/crear_venta_desde_crm_modal.h"

#include "core/ui/app_modal_pantalla_completa.h"
#include "marco/errores_globales.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "models/crm_models.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"
#include "modulos/ventas/crear_venta/crear_venta_pantalla.h"
#include "modulos/ventas/services/venta_borrador_service.h"
#include "modulos/ventas/services/venta_cliente_busqueda_service.h"
#include "modulos/ventas/services/venta_documento_operaciones_service.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "modulos/ventas/services/venta_lineas_service.h"
#include "modulos/ventas/services/venta_pie_cotizacion_service.h"

#include <QPointer>
#include <QVariantMap>
#include <chrono>
#include <exception>
#include <memory>
#include <qcoro/qcorotimer.h>

namespace nuvra {

namespace {

template <class S> void ponerSiFaltaHoja(const QString& tag) {
    auto& r = Registro::instancia();
    if (!r.registrado<S>(tag)) r.poner<S>(std::make_unique<S>(), tag);
}

template <class S> void quitarDeHoja(const QString& tag) {
    auto& r = Registro::instancia();
    if (r.registrado<S>(tag)) r.quitar<S>(tag, true);
}

// Suelta lo de la hoja cuando el contexto terminó de aplicarse, medio segundo y un
// fotograma después de cerrar: la pantalla aún puede estar dibujándose.
QCoro::Task<> liberarTrasCierreModalHoja(std::shared_ptr<QCoro::Task<>> contexto, QString tag,
                                         std::function<void()> liberar) {
    // Lo de la hoja se suelta pase lo que pase con su contexto, también si el editor se cerró
    // mientras lo aplicaba: esa cancelación es del editor, no de esta corrutina.
    try {
        co_await std::move(*contexto);
        // a mano: la liberación sigue tras cualquier desenlace del contexto, también su cierre
    } catch (...) {
        // Ya avisó lo suyo; la ventana se cerró igual.
    }
    if (auto* c = buscarSiExiste<CrearVentaController>(tag)) c->alFinalizarDocumentoHoja = {};
    using namespace std::chrono_literals;
    co_await QCoro::sleepFor(500ms);
    co_await QCoro::sleepFor(0ms);
    liberar();
}

} // namespace

QSet<qint64>& CrearVentaDesdeCrmModal::hojasConModalAbierto_() {
    static QSet<qint64> hojas;
    return hojas;
}

QString CrearVentaDesdeCrmModal::titulo(const DatosVentaDesdeHoja& d) {
    const QString id = QString::number(d.idServicio);
    if (hojaTrabajoEsCotizacion(d.tipoHoja)) return QStringLiteral(u"Cotización · hoja #") + id;
    if (d.hojaCerrada) return QStringLiteral(u"Documento / venta · hoja #") + id;
    if (!d.idDocumentoPreferido || *d.idDocumentoPreferido < 1) return QStringLiteral(u"Cotización · hoja #") + id;
    return QStringLiteral(u"Documento · hoja #") + id;
}

void CrearVentaDesdeCrmModal::registrarDependencias_(const QString& tag) {
    auto& r = Registro::instancia();
    ponerSiFaltaHoja<VentaLineasService>(tag);
    ponerSiFaltaHoja<VentaBorradorService>(tag);
    ponerSiFaltaHoja<VentaPieCotizacionService>(tag);
    ponerSiFaltaHoja<VentaClienteBusquedaService>(tag);
    // Estos dos son de todos y se quedan.
    if (!r.registrado<VentaDocumentoOperacionesService>()) r.poner(std::make_unique<VentaDocumentoOperacionesService>());
    VentaDocumentoSalidaService::asegurar();
    if (!r.registrado<CrearVentaController>(tag)) {
        r.poner<CrearVentaController>(
            std::make_unique<CrearVentaController>(OpcionesCrearVenta{.instanciaTag = tag, .procesarArgumentosGet = false}),
            tag);
    }
}

void CrearVentaDesdeCrmModal::liberarDependencias_(const QString& tag) {
    quitarDeHoja<CrearVentaController>(tag);
    quitarDeHoja<VentaClienteBusquedaService>(tag);
    quitarDeHoja<VentaPieCotizacionService>(tag);
    quitarDeHoja<VentaBorradorService>(tag);
    quitarDeHoja<VentaLineasService>(tag);
}

QCoro::Task<std::optional<qint64>> CrearVentaDesdeCrmModal::mostrar(DatosVentaDesdeHoja d, QWidget* contexto) {
    const qint64 idHoja = d.idServicio;
    if (hojasConModalAbierto_().contains(idHoja)) co_return std::nullopt;
    hojasConModalAbierto_().insert(idHoja);
    const QString tag = tagHoja(idHoja);

    auto pagina = std::make_shared<QPointer<PaginaModal>>();
    auto preparado = intentarAhora([&] {
        registrarDependencias_(tag);
        auto& c = buscar<CrearVentaController>(tag);
        c.alFinalizarDocumentoHoja = [pagina](qint64 idDocumento) {
            if (*pagina) (*pagina)->cerrarCon(std::any(idDocumento));
        };
        QVariantMap m;
        if (d.idDocumentoPreferido && *d.idDocumentoPreferido > 0)
            m.insert(QStringLiteral("idVenta"), *d.idDocumentoPreferido);
        if (d.idCliente > 0) m.insert(QStringLiteral("idClienteDesdeCrm"), d.idCliente);
        QString nombre = d.nombreCliente;
        if (d.idCliente <= 0 && nombre.trimmed().isEmpty()) nombre = CrearVentaController::publicoGeneral;
        m.insert(QStringLiteral("nombreClienteDesdeCrm"), nombre);
        m.insert(QStringLiteral("descripcionDesdeCrm"), d.descripcion);
        m.insert(QStringLiteral("lineasDesdeHojaTrabajo"), d.materiales);
        m.insert(QStringLiteral("idServicioHojaTrabajo"), idHoja);
        m.insert(QStringLiteral("tipoHojaTrabajo"), d.tipoHoja);
        m.insert(QStringLiteral("hojaCerradaDesdeCrm"), d.hojaCerrada);
        m.insert(QStringLiteral("clienteFijoDesdeCrm"), false);
        // Corre mientras la ventana ya está a la vista; la liberación lo espera.
        auto envoltura = [](QPointer<CrearVentaController> ctrl, QVariantMap args) -> QCoro::Task<> {
            if (!ctrl) co_return;
            auto tarea = ctrl->aplicarContextoCrm(std::move(args));
            co_await std::move(tarea);
        };
        return std::make_shared<QCoro::Task<>>(envoltura(QPointer<CrearVentaController>(&c), m));
    });
    if (!preparado) {
        // Sin su editor no hay ventana: la hoja queda como estaba y la falla va a la consola.
        hojasConModalAbierto_().remove(idHoja);
        reportarExcepcionPlataforma(preparado.fallo(), QStringLiteral("CrearVentaDesdeCrmModal"));
        co_return std::nullopt;
    }
    // Al salir por donde sea (también si la ventana se rechaza porque se cierra quien la
    // abrió), lo de la hoja se suelta cuando termine su contexto.
    const LiberarHojaAlSalir liberar{std::move(preparado).valor(), tag, idHoja};

    AppModalPantallaCompleta::Opciones<qint64> opciones;
    opciones.context = contexto;
    opciones.alCerrar = [tag]() -> QCoro::Task<std::optional<qint64>> {
        auto* c = buscarSiExiste<CrearVentaController>(tag);
        if (!c) co_return std::nullopt;
        auto cierre = c->resolverCierreDocumentoDesdeHoja();
        co_return co_await std::move(cierre);
    };
    const ConstructorContenidoModal cuerpo = [tag, pagina](PaginaModal& p) -> QWidget* {
        *pagina = &p;
        return new CrearVentaPantalla(true, tag);
    };
    auto modal = AppModalPantallaCompleta::mostrar<qint64>(cuerpo, titulo(d), std::move(opciones));
    co_return co_await std::move(modal);
}

CrearVentaDesdeCrmModal::LiberarHojaAlSalir::~LiberarHojaAlSalir() {
    lanzar(liberarTrasCierreModalHoja(contexto, tag,
                                      [tag = tag, idHoja = idHoja] {
                                          const auto liberadas = intentarAhora([&] { liberarDependencias_(tag); });
                                          hojasConModalAbierto_().remove(idHoja);
                                          if (!liberadas)
                                              reportarExcepcionPlataforma(
                                                  liberadas.fallo(),
                                                  QStringLiteral("CrearVentaDesdeCrmModal"));
                                      }),
           QStringLiteral("CrearVentaDesdeCrmModal"));
}

} // namespace nuvra
