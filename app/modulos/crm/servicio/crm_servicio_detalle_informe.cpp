/*
 * Saves the written part of a work sheet (report and field notes), closes the sheet and uploads
 * its two signatures. The save paths here, focus loss and the ribbon, end in guardarInforme, which
 * also does the closing. Requests are awaited through intentar, so a failure comes back as a
 * result and the busy flags are still cleared. Answers are merged into the sheet held at that
 * moment, not into the copy taken before the wait, and published with ponerServicio_.
 */
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"

#include "core/ui/avisar_fallo.h"
#include "core/ui/app_snackbar.h"
#include "data/auth/auth_repository.h"
#include "data/auth/perfil_usuario.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/crm/servicio/crm_servicio_guardados.h"
#include "services/api_crm_service.h"

#include <QPointer>

namespace nuvra {

// Compares trimmed texts, so adding a blank at the end of the notes does not count as a change.
// With no sheet loaded there is nothing to compare and the answer is false.
bool CrmServicioDetalleController::informeTieneCambios() const {
    const auto s = servicio.value();
    if (!s) return false;
    return informeCtrl.value().trimmed() != s->informe.trimmed() ||
           observacionesCtrl.value().trimmed() != s->observacionesTrabajo.trimmed();
}

// A plain save gives up quietly when the sheet is not editable or nothing changed. A close skips
// the change check, because the state must be sent even with untouched texts, and it first tries
// to obtain the edit lock.
QCoro::Task<> CrmServicioDetalleController::guardarInforme(bool silencioso, bool avisarGuardado, bool cerrar) {
    const auto inicial = servicio.value();
    if (!inicial || !inicial->idServicio) co_return;
    if (!cerrar) {
        if (!puedeEditarHoja() || !informeTieneCambios()) co_return;
    } else if (!puedeEditarHoja()) {
        auto asegurar = asegurarBloqueoEdicion();
        co_await std::move(asegurar);
        // The permission is asked again because the wait above may or may not have obtained the
        // lock. The banner names the holder when there is one.
        if (!puedeEditarHoja()) {
            const QString quien = bloqueadaPor.value();
            AppSnackbar::banner(QStringLiteral("Hoja"), quien.isEmpty()
                                                            ? QStringLiteral("No puedes editar esta hoja ahora")
                                                            : QStringLiteral(u"La está usando ") + quien);
            co_return;
        }
    }
    // Only one save runs at a time: a call that arrives during another returns here without
    // sending.
    if (guardandoHoja) co_return;
    guardandoHoja = true;
    if (!silencioso) cargando = true;
    GuardadosHojaEnCurso::Turno turno(enVuelo_);

    const QString informe = informeCtrl.value().trimmed();
    const QString notas = observacionesCtrl.value().trimmed();
    // Read again because waiting for the lock may have let the sheet change since inicial was
    // taken.
    const CrmServicio actual = servicio.value().value_or(*inicial);
    const qint64 id = *actual.idServicio;
    std::optional<QDateTime> fechaCierre = actual.fechaCierre;
    QString estado = actual.estado;
    if (cerrar) {
        fechaCierre = ahora().toLocalTime();
        estado = QStringLiteral("CERRADA");
    }
    CrmServicio cuerpo = servicioBaseActualizado(estado, fechaCierre);
    // The body and the later local copy use the same trimmed strings, so a following
    // informeTieneCambios finds no difference caused by outer blanks.
    cuerpo.informe = informe;
    cuerpo.observacionesTrabajo = notas;

    auto envio = crm_.actualizarServicio(id, std::move(cuerpo), false);
    const auto respuesta = co_await intentar(envio);
    if (!respuesta) {
        // Lo guardado en el equipo sube al volver la conexión (se dice con su mensaje); la hoja
        // se queda como está hasta que el servidor conteste.
        avisarFallo(respuesta, comoAvisarFalloCrm(QStringLiteral("Hoja")));
    } else {
        // Starts from the sheet as it is now and replaces four fields, so whatever else changed
        // during the request survives.
        CrmServicio s = servicio.value().value_or(actual);
        s.informe = informe;
        s.observacionesTrabajo = notas;
        s.estado = respuesta->estado;
        // The server's closing date wins. If it sends none, the one sent in the request stays.
        s.fechaCierre = respuesta->fechaCierre ? respuesta->fechaCierre : fechaCierre;
        ponerServicio_(std::move(s));
        if (observacionesCtrl.value() != notas) observacionesCtrl = notas;
        // Saving on focus loss stays mute on success, while the ribbon is also silent but asks for
        // the banner. Closing is announced in every case.
        if (!silencioso || cerrar || avisarGuardado)
            AppSnackbar::banner(QStringLiteral("Hoja"),
                                cerrar ? QStringLiteral("Hoja cerrada") : QStringLiteral("Trabajo guardado"));
    }
    guardandoHoja = false;
    if (!silencioso) cargando = false;
}

QCoro::Task<> CrmServicioDetalleController::guardarInformeDesdeCinta() {
    co_await guardarInforme(true, true);
}

void CrmServicioDetalleController::actualizarInformeHtml(const QString& html) {
    if (!puedeEditarHoja()) return;
    informeCtrl = html;
}

QCoro::Task<> CrmServicioDetalleController::alPerderFocoEditorInforme() {
    if (!puedeEditarHoja() || cargaEnCurso) co_return;
    co_await guardarInforme(true);
}

void CrmServicioDetalleController::alPerderFocoObservaciones(bool aunConFoco) {
    if (aunConFoco || !puedeEditarHoja()) return;
    lanzar(guardarInforme(true), QStringLiteral("CrmServicioDetalle"));
}

QCoro::Task<> CrmServicioDetalleController::capturarFirmaTecnico() {
    co_await subirFirma_(true);
}

QCoro::Task<> CrmServicioDetalleController::capturarFirmaCliente() {
    co_await subirFirma_(false);
}

// Shared by both signers. An empty image from pedirFirma ends the work before anything is
// uploaded. For sheet 42 the client's file is named firma_cliente_42.png, and only that signer's
// address and resource id are replaced in the sheet.
QCoro::Task<> CrmServicioDetalleController::subirFirma_(bool tecnico) {
    if (!exigirEditable()) co_return;
    const auto s = servicio.value();
    if (!s || !s->idServicio) co_return;
    const qint64 id = *s->idServicio;
    const QString titulo =
        tecnico ? QStringLiteral(u"Firma de quien realizó el servicio") : QStringLiteral("Firma del cliente");
    const QByteArray png = co_await pedirFirma(titulo);
    if (png.isEmpty()) co_return;
    cargando = true;
    const QString nombre = (tecnico ? QStringLiteral("firma_tecnico_") : QStringLiteral("firma_cliente_")) +
                           QString::number(id) + QStringLiteral(".png");
    const auto respuesta = co_await intentar(tecnico ? crm_.subirFirmaTecnico(id, png, nombre)
                                                     : crm_.subirFirmaCliente(id, png, nombre));
    if (!respuesta) {
        avisarFallo(respuesta, comoAvisarFalloCrm(QStringLiteral("Firma")));
    } else {
        CrmServicio nueva = servicio.value().value_or(*s);
        if (tecnico) {
            nueva.firmaTecnicoUrl = respuesta->firmaTecnicoUrl;
            nueva.idRecursoFirmaTecnico = respuesta->idRecursoFirmaTecnico;
        } else {
            nueva.firmaClienteUrl = respuesta->firmaClienteUrl;
            nueva.idRecursoFirmaCliente = respuesta->idRecursoFirmaCliente;
        }
        ponerServicio_(std::move(nueva));
        AppSnackbar::banner(QStringLiteral("Firma"), tecnico ? QStringLiteral(u"Firma del técnico guardada")
                                                             : QStringLiteral("Firma del cliente guardada"));
    }
    cargando = false;
}

void CrmServicioDetalleController::usarClienteSeleccionadoEnFirma() {
    const auto s = servicio.value();
    if (!s) return;
    const QString nombre = s->nombreClienteMostrar().trimmed();
    // Placeholder names are refused: "Publico General" matches after upper-casing, and "Cliente
    // #15" by its prefix.
    if (!nombre.isEmpty() && nombre.toUpper() != QStringLiteral("PUBLICO GENERAL") &&
        !nombre.startsWith(QStringLiteral("Cliente #"))) {
        firmanteClienteCtrl = nombre;
        return;
    }
    AppSnackbar::banner(QStringLiteral("Firma"),
                        QStringLiteral(u"No hay un nombre de cliente útil. Cambia el cliente de la hoja o escribe "
                                       u"el nombre."));
}

QCoro::Task<> CrmServicioDetalleController::cargarDatosFirmanteTecnico() {
    const auto leido = co_await intentar(leerDatosFirmanteTecnico_());
    ignorarFallo(leido, "sin rol ni perfil el firmante se queda como está y se escribe a mano");
}

QCoro::Task<> CrmServicioDetalleController::leerDatosFirmanteTecnico_() {
    const bool admin = co_await esAdministradorActual();
    esAdministrador = admin;
    if (admin) co_return;
    auto* repo = buscarSiExiste<AuthRepository>();
    if (!repo) co_return;
    const PerfilUsuario p = co_await repo->obtenerPerfil();
    // Checked after the profile arrives, so a name typed during the wait is kept.
    if (firmanteTecnicoCtrl.value().trimmed().isEmpty()) firmanteTecnicoCtrl = p.nombreParaDocumentos();
}

} // namespace nuvra
