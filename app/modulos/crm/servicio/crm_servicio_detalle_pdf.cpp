/*
 * Builds the work sheet PDF from the controller's current state. Pending edits are saved first,
 * then the signer and client names are settled, and a missing one stops the run with a banner
 * before any document work starts. The data then moves into a task that runs under a progress
 * overlay, adds client details and the linked sale document, and hands the result to the PDF
 * service. Optional reads may fail without stopping the document, while a failure in the
 * generation itself ends in a banner.
 */
#include "core/network/mensajes_error_http.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/control_dialogo_progreso.h"
#include "data/auth/auth_repository.h"
#include "data/auth/perfil_usuario.h"
#include "marco/http/error_http.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/crm/services/pdf_hoja_trabajo_service.h"
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

namespace nuvra {

QCoro::Task<> CrmServicioDetalleController::generarPdfHojaTrabajo() {
    auto pendiente = guardarAvancePendiente();
    co_await std::move(pendiente);
    // Read after the save has finished, so the PDF starts from the state the save left behind.
    const auto cargada = servicio.value();
    if (!cargada) co_return;
    const QString titulo = QStringLiteral("PDF");
    const bool cotizacion = hojaTrabajoEsCotizacion(cargada->tipo);
    const bool admin = esAdministrador.value();

    // For a non-admin the name is the first non-empty of three: the signer field, the profile, the
    // stored preference. A failed profile read leaves cedula empty and moves on to the preference.
    QString tecnico = firmanteTecnicoCtrl.value().trimmed();
    QString cedula;
    if (auto* repo = buscarSiExiste<AuthRepository>()) {
        auto lectura = repo->obtenerPerfil();
        const auto p = co_await intentar(lectura);
        if (p) {
            if (!admin) {
                if (tecnico.isEmpty()) tecnico = p->nombreParaDocumentos().trimmed();
                cedula = p->cedulaProfesional.value_or(QString()).trimmed();
            }
        }
    }
    if (!admin && tecnico.isEmpty())
        tecnico = AlmacenPreferencias::actual()
                      .texto(QStringLiteral("usuario_nombre"))
                      .value_or(QString())
                      .trimmed();
    // Quotations and admins skip both the name and the signature check.
    if (!cotizacion && !admin) {
        if (tecnico.isEmpty()) {
            AppSnackbar::banner(titulo, QStringLiteral(u"Captura el nombre de quien realizó el servicio"));
            co_return;
        }
        if (cargada->firmaTecnicoUrl.trimmed().isEmpty()) {
            AppSnackbar::banner(titulo, QStringLiteral(u"Captura la firma de quien realizó el servicio"));
            co_return;
        }
    }
    QString cliente = firmanteClienteCtrl.value().trimmed();
    if (cliente.isEmpty()) cliente = cargada->nombreCliente;
    // Admins are held to this one too. The sheet's own name is not trimmed above, so a name of two
    // spaces passes isEmpty() there and is caught here.
    if (!cotizacion && cliente.trimmed().isEmpty()) {
        AppSnackbar::banner(titulo, QStringLiteral("Indica el nombre del cliente para la firma"));
        co_return;
    }

    DatosPdfHojaTrabajo d;
    d.nombreCliente = cliente;
    // A copy, so typed text reaches the PDF without touching the observable sheet. A blank field
    // keeps the sheet's stored text.
    CrmServicio hoja = *cargada;
    if (const QString t = informeCtrl.value().trimmed(); !t.isEmpty()) hoja.informe = t;
    if (const QString t = observacionesCtrl.value().trimmed(); !t.isEmpty()) hoja.observacionesTrabajo = t;
    if (admin) {
        d.tecnicoEsAutorizador = true;
    } else {
        d.nombreTecnico = tecnico;
        d.cedulaTecnico = cedula;
        d.tecnicoEsAutorizador = esNombreAutorizadorDocumento(tecnico);
    }
    d.hoja = hoja;
    auto* pdf = buscarSiExiste<PdfHojaTrabajoService>();
    // Captures no controller pointer, so the work does not depend on the controller once started.
    // The captures live in the lambda object, not in the coroutine frame, so that object must
    // outlive the coroutine.
    auto trabajo = [d = std::move(d), pdf, titulo]() mutable -> QCoro::Task<> {
        if (d.hoja.idCliente >= 1) {
            if (auto* clientes = buscarSiExiste<ApiClienteService>()) {
                auto lectura = clientes->obtenerClientePorId(d.hoja.idCliente);
                const auto c = co_await intentar(lectura);
                if (c) {
                    d.direccionCliente = c->direccionCliente;
                    d.telefonoCliente = c->telefonoCliente;
                    d.rfcCliente = c->rfcCliente;
                }
            }
        }
        if (d.hoja.idVenta && *d.hoja.idVenta >= 1) {
            bool anexado = false;
            if (auto* ventas = buscarSiExiste<ApiVentasService>()) {
                auto lectura = ventas->obtenerTicket(*d.hoja.idVenta);
                auto ticket = co_await intentar(lectura);
                if (ticket) {
                    d.documentoVinculado = std::move(ticket).valor();
                    anexado = true;
                }
            }
            // Covers both an absent sales service and a failed read; generation still goes on
            // without the annex.
            if (!anexado)
                AppSnackbar::banner(
                    titulo,
                    QStringLiteral("Hoja generada sin anexo: no se pudo cargar el documento vinculado"));
        }
        // Thrown inside the task so that it ends in the same failure banner as an error from the
        // generation.
        if (!pdf) throw std::runtime_error("Servicio de PDF no disponible");
        auto generacion = pdf->generarYAbrir(std::move(d));
        co_await std::move(generacion);
    };
    auto conAviso = conOverlayCargaSimple(std::move(trabajo), QStringLiteral(u"Generando PDF…"));
    const auto generado = co_await intentar(conAviso);
    if (!generado) AppSnackbar::banner(titulo, QStringLiteral("No se pudo generar el reporte"));
}

} // namespace nuvra
