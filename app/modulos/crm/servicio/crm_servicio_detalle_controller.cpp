/*
 * Loads a work sheet, decides whether it can be edited and saves what is pending when the screen
 * goes away. Loading stores the sheet in servicio, fills the report texts from it and then claims
 * the edit lock on the server. Editing needs an open sheet and bloqueoPropio, which the lock
 * methods keep up to date from the server's answers while a timer renews the lock. On exit the
 * pending work is taken out of the controller first, and the lock is released after the saves have
 * ended.
 */
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"
#include "modulos/crm/widgets/editor_anotacion_evidencia.h"

#include "core/auth/app_capacidades.h"
#include "core/ui/app_snackbar.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/selector_cliente.h"
#include "core/ui/ventana_overlay.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/perfil_usuario.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/crm/servicio/crm_servicio_guardados.h"
#include "modulos/crm/widgets/firma_cliente_pad.h"
#include "modulos/ventas/crear_venta/forma_pago_venta_dialogo.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "modulos/ventas/widgets/selector_documento_venta.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"
#include "services/api_ventas_service.h"
#include "services/capacidades_service.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <exception>
#include <qcoro/qcorosignal.h>

namespace nuvra {

namespace {

const QString kOrigenDetalleHoja = QStringLiteral("CrmServicioDetalle");

// Returns 0 for whatever is not a positive whole number, so callers need a single test. Integers
// are taken directly and other types are read as decimal text: " 42 " gives 42, while "-3", "4.5"
// and "12a" give 0.
qint64 idPositivoDeVariante(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return v.toLongLong() > 0 ? v.toLongLong() : 0;
    default:
        break;
    }
    if (!v.isValid() || !v.canConvert<QString>()) return 0;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok, 10);
    return ok && n > 0 ? n : 0;
}

// Copia en la hoja cargada solo los cuatro campos del candado de la respuesta.
CrmServicio conCamposBloqueo(CrmServicio base, const CrmServicio& respuesta) {
    base.idUsuarioBloqueo = respuesta.idUsuarioBloqueo;
    base.bloqueoHasta = respuesta.bloqueoHasta;
    base.nombreUsuarioBloqueo = respuesta.nombreUsuarioBloqueo;
    base.bloqueoActivo = respuesta.bloqueoActivo;
    return base;
}

QString nombreBloqueoDeError(const ErrorHttp& e) {
    const RespuestaHttp* r = e.respuesta();
    // An answer without JSON cannot name the owner, and this text keeps the read-only message from
    // being left without a name.
    if (!r || !r->esJson()) return QStringLiteral("otro usuario");
    return nombreBloqueoDeRespuesta(r->json());
}

// The returned pointer is the sole owner of the timer, which has no parent, so destroying it is
// how the beat is stopped. The timer is also the context of its own connection.
std::unique_ptr<QObject> latidoConQTimer(std::chrono::milliseconds periodo, std::function<void()> alSonar) {
    auto t = std::make_unique<QTimer>();
    t->setInterval(periodo);
    QObject::connect(t.get(), &QTimer::timeout, t.get(), std::move(alSonar));
    t->start();
    return t;
}

// La cola de la ficha ya dijo la falla de su petición; cualquier otra se dice aquí.
void avisarFalloFicha(const Resultado<void>& guardada) {
    if (!guardada && !guardada.falloDe<ErrorHttp>())
        avisarFallo(guardada, comoAvisarFalloCrm(QStringLiteral("Ficha")));
}

// Lo que queda al salir de la pantalla: lo pendiente de la ficha y del informe, y después el
// candado. Solo toma lo que se le pasa; el controlador ya no existe cuando termina.
// a mano: es de la sesión, no de la pantalla: no se liga a nadie y mira que el cliente siga.
QCoro::Task<> guardarYSoltarAlSalir(QPointer<ApiCrmService> crm, qint64 id,
                                    std::shared_ptr<GuardadosHojaEnCurso> enVuelo,
                                    std::optional<QCoro::Task<>> flush, std::optional<CrmServicio> cuerpo,
                                    bool liberar) {
    // The flush was already started by onClose while the controller was alive; here it is only
    // waited for. Its failure is told and does not keep the report or the lock from being handled.
    if (flush) avisarFalloFicha(co_await intentar(*flush));
    if (cuerpo && crm) {
        // The turn marks this save as in flight and ends with the block. It must be over before
        // the count below is read, or the wait would include this very save.
        GuardadosHojaEnCurso::Turno turno(enVuelo);
        auto envio = crm->actualizarServicio(id, std::move(*cuerpo), false);
        const auto enviado = co_await intentar(envio);
        if (const auto* g = enviado.guardado())
            AppSnackbar::banner(QStringLiteral("Hoja"), g->mensaje());
        else if (!enviado)
            avisarFallo(enviado, comoAvisarFalloCrm(QStringLiteral("Hoja")));
    }
    // The count is checked first because the signal would not come again if nothing were in
    // flight. The shared pointer keeps the counter alive after the controller is gone.
    if (enVuelo->cuantos() > 0) co_await qCoro(enVuelo.get(), &GuardadosHojaEnCurso::vacio);
    // The service is tested again since it may have disappeared during the waits. Releasing comes
    // last so that nobody else can take the sheet while these saves are still on their way.
    if (!liberar || !crm) co_return;
    const auto suelto = co_await intentar(crm->liberarBloqueoServicio(id));
    ignorarFallo(suelto, "un candado que no se suelta vence solo en el servidor");
}

} // namespace

// Fills the callback members with the real dialogs and services. Flows such as closing the sheet
// call these members and not the dialogs themselves, so replacing a member changes the question
// without touching the flow.
CrmServicioDetalleController::CrmServicioDetalleController(OpcionesCrmServicioDetalle opciones)
    : confirmar([](QString mensaje, QString boton, QString titulo) {
        return ConfirmacionDialogo::mostrar(std::move(mensaje), std::move(boton), std::move(titulo));
    })
    , preguntarVentaOCotizacion([](QString titulo) { return preguntarVentaOCotizacionAlCerrarHoja(std::move(titulo)); })
    , elegirContadoOCredito([](DatosContadoOCredito d) { return elegirContadoOCreditoAlCerrarHoja(std::move(d)); })
    , pedirFormaPago([](QString aviso) {
        OpcionesFormaPagoVenta op{.aviso = std::move(aviso)};
        return FormaPagoVentaDialogo::mostrar(std::move(op));
    })
    , pedirFirma([](QString titulo) { return mostrarDialogoFirmaCliente(std::move(titulo)); })
    , pedirPinReabrir(solicitarPinReabrirHojaTrabajo)
    , contextoDialogos([] { return ventanaParaOverlay(); })
    , abrirEditorVenta([](DatosVentaDesdeHoja d) { return CrearVentaDesdeCrmModal::mostrar(std::move(d)); })
    , elegirDocumentoVenta([](qint64 idCliente) { return SelectorDocumentoVenta::mostrar(idCliente); })
    , elegirEntreDocumentos(
          [](QList<CrmDocumentoVinculado> docs) { return mostrarDialogoAbrirDocumentoHoja(std::move(docs)); })
    , abrirPdfDocumento([](VentaTicket t) { return VentaDocumentoSalidaService::asegurar().generarPdfYAbrir(std::move(t)); })
    , crearLatido(latidoConQTimer)
    , elegirOpcionCliente([] { return elegirOpcionClienteHoja(); })
    , elegirCliente([] { return SelectorCliente::mostrarDialogo(ventanaParaOverlay()); })
    , editarSucursal([](DatosEditorSucursalHoja d) { return mostrarEditorSucursalHoja(std::move(d)); })
    , pedirTituloYTipo([](TituloYTipoHoja t) { return mostrarDialogoTituloYTipoHoja(std::move(t)); })
    , abrirUrl([](const QString& url) { return PlataformaArchivos::actual().abrirUrl(QUrl(url)); })
    , elegirImagen([](OrigenImagen origen) { return seleccionarImagen(origen, 2000.0, 92); })
    , elegirFuenteFoto([] { return elegirFuenteFotoHoja(); })
    // El editor de anotación aún no está: la foto sale como se eligió.
    , anotarFoto([this](QByteArray foto, QString titulo) {
        // The dialog context is looked up at each call, and an empty contextoDialogos gives
        // nullptr. This callback holds the controller's own pointer, so it must not be called
        // after the controller is destroyed.
        return mostrarEditorAnotacionEvidencia(contextoDialogos ? contextoDialogos() : nullptr, std::move(foto),
                                               std::move(titulo));
    })
    , pedirObservacionFoto([] { return pedirObservacionFotoHoja(); })
    , crm_(buscar<ApiCrmService>())
    , ventas_(buscar<ApiVentasService>())
    , opciones_(std::move(opciones))
    , enVuelo_(std::make_shared<GuardadosHojaEnCurso>()) {}

CrmServicioDetalleController::~CrmServicioDetalleController() = default;

void CrmServicioDetalleController::onInit() {
    Controlador::onInit();
    // The id is read even when automatic loading is off, so that cargar can be called later by
    // hand.
    idServicio = leerIdServicioDeArgumentos();
    if (!opciones_.cargarAlIniciar) return;
    // The two tasks are launched without waiting for either, so neither may count on the other
    // having finished.
    lanzar(cargar(), kOrigenDetalleHoja);
    lanzar(cargarDatosFirmanteTecnico(), kOrigenDetalleHoja);
}

void CrmServicioDetalleController::onClose() {
    // Lo pendiente se toma ahora, antes de que los textos se vayan con el controlador; el
    // candado se suelta cuando esos guardados (y los que ya iban en vuelo) terminaron.
    auto flush = std::move(flushFichaCotizacion);
    // Moving from a function does not promise to leave it empty, so it is cleared by hand;
    // guardarAvancePendiente tests it before calling.
    flushFichaCotizacion = nullptr;
    detenerHeartbeatBloqueo();
    const auto s = servicio.value();
    if (!s || !s->idServicio) return;
    const qint64 id = *s->idServicio;
    // This has to be read before bloqueoPropio is cleared further down, because puedeEditarHoja
    // depends on it.
    const bool editable = puedeEditarHoja();
    std::optional<QCoro::Task<>> tareaFlush;
    if (editable && flush) {
        // The call is made inside the guard so that an error thrown while starting is caught too.
        // QCoro tasks start running when created, so the flush does its first part now, with the
        // controller still alive.
        const auto arranco = intentarAhora([&] { tareaFlush.emplace(flush()); });
        ignorarFallo(arranco, "si la ficha no arranca su envío, se guarda y se suelta lo demás igual");
    }
    std::optional<CrmServicio> cuerpo;
    // No second body is sent while guardandoHoja says that a save is running. The body is a full
    // copy of the texts and keeps the current state and closing date.
    if (editable && !guardandoHoja && informeTieneCambios()) cuerpo = servicioBaseActualizado(s->estado);
    // The flag is copied before it is cleared, and only a lock held by this screen gets released.
    const bool liberar = bloqueoPropio.value();
    bloqueoPropio = false;
    // The task receives copies, a guarded pointer and the shared counter, and no pointer to the
    // controller, because it goes on after the controller has been destroyed.
    lanzar(guardarYSoltarAlSalir(QPointer<ApiCrmService>(&crm_), id, enVuelo_, std::move(tareaFlush),
                                 std::move(cuerpo), liberar),
           kOrigenDetalleHoja);
}

// Explicit options win over the current navigation, and the argument map wins over the parameters.
// If the map has no valid id and the parameter is "42", the result is 42; with no valid source it
// is 0.
qint64 CrmServicioDetalleController::leerIdServicioDeArgumentos() const {
    QVariant argumentos;
    QMap<QString, QString> parametros;
    if (opciones_.argumentos) {
        argumentos = *opciones_.argumentos;
    } else if (auto* nav = Navegador::actual()) {
        argumentos = nav->argumentos();
    }
    if (opciones_.parametros) {
        parametros = *opciones_.parametros;
    } else if (auto* nav = Navegador::actual()) {
        parametros = nav->parametros();
    }
    if (argumentos.typeId() == QMetaType::QVariantMap) {
        if (const qint64 id = idPositivoDeVariante(argumentos.toMap().value(QStringLiteral("idServicio"))); id > 0)
            return id;
    }
    return idPositivoDeVariante(QVariant(parametros.value(QStringLiteral("idServicio"))));
}

void CrmServicioDetalleController::ponerServicio_(CrmServicio s) {
    servicio = std::optional<CrmServicio>(std::move(s));
}

// Can be called again to refresh the sheet. If onInit found no id it looks for one once more, and
// without a valid id it empties servicio and sends nothing.
QCoro::Task<> CrmServicioDetalleController::cargar() {
    if (idServicio < 1) idServicio = leerIdServicioDeArgumentos();
    if (idServicio <= 0) {
        servicio = std::nullopt;
        co_return;
    }
    cargando = true;
    cargaEnCurso = true;
    // The user id must be known before the sheet is read, because reading claims the lock and the
    // owner is compared with this id. While it is 0, no lock is recognised as one's own.
    if (idUsuarioActual < 1) {
        if (auto* sesion = buscarSiExiste<AuthSessionStore>()) {
            const auto d = sesion->datosUsuarioRecord();
            idUsuarioActual = d ? d->idUsuario : 0;
        }
    }
    // Failures of the whole read arrive here as a value, so the flags below are lowered in both
    // cases. A failed load also empties servicio, so that an earlier sheet is not left showing as
    // if it were current.
    const auto leida = co_await intentar(leerHoja_());
    if (!leida) {
        servicio = std::nullopt;
        avisarFallo(leida, comoAvisarFalloCrm(QStringLiteral("Hoja de trabajo")));
    }
    cargaEnCurso = false;
    cargando = false;
}

QCoro::Task<> CrmServicioDetalleController::leerHoja_() {
    CrmServicio s = co_await enriquecerNombreCliente(co_await crm_.obtenerServicio(idServicio));
    // The sheet goes in before the lock is claimed, since intentarTomarBloqueo takes the id and
    // the state from servicio.
    ponerServicio_(s);
    informeCtrl = s.informe;
    observacionesCtrl = s.observacionesTrabajo;
    // The client's name is only a starting value: a signer already typed in survives a reload.
    if (firmanteClienteCtrl.value().trimmed().isEmpty()) firmanteClienteCtrl = s.nombreClienteMostrar();
    revisionInforme = revisionInforme.value() + 1;
    // The lock is waited for, so the loading flags stay up until it is known whether the sheet can
    // be edited. The linked tasks are launched afterwards without holding up the load.
    co_await intentarTomarBloqueo(false);
    lanzar(cargarTareasVinculadas(), kOrigenDetalleHoja);
}

// Fills the name only when it is blank and there is a client id, preferring the alias over the
// full name. Every failure on the way returns the sheet as it came, so a missing client does not
// spoil the load.
QCoro::Task<CrmServicio> CrmServicioDetalleController::enriquecerNombreCliente(CrmServicio s) {
    if (!s.nombreCliente.trimmed().isEmpty() || s.idCliente <= 0) co_return s;
    auto* clientes = buscarSiExiste<ApiClienteService>();
    if (!clientes) co_return s;
    // Sin el cliente, la hoja muestra el nombre que trae.
    const auto c = co_await intentar(clientes->obtenerClientePorId(s.idCliente));
    if (c) {
        QString nombre = c->aliasCliente.trimmed();
        if (nombre.isEmpty()) nombre = c->nombreCliente.trimmed();
        if (!nombre.isEmpty()) s.nombreCliente = nombre;
    }
    co_return s;
}

// The role stored in the session is used first, and the profile is requested only when that role
// is missing or blank.
QCoro::Task<bool> CrmServicioDetalleController::esAdministradorActual() {
    std::optional<QString> rol;
    if (auto* sesion = buscarSiExiste<AuthSessionStore>()) rol = sesion->leerRolUsuario();
    if (!rol || rol->trimmed().isEmpty()) {
        rol.reset();
        if (auto* repo = buscarSiExiste<AuthRepository>()) {
            // Sin perfil, el rol es el de la sesión.
            const auto p = co_await intentar(repo->obtenerPerfil());
            if (p && !p->rol.trimmed().isEmpty()) rol = p->rol;
        }
    }
    co_return CapacidadesService::deSesion(rol).rol() == QStringLiteral("ADMINISTRADOR");
}

bool CrmServicioDetalleController::hojaEditable() const {
    const auto s = servicio.value();
    return s && !s->estaCerrada();
}

// Both conditions are needed: an open sheet without the lock is read-only, and so is a closed one
// even if the lock flag is still on.
bool CrmServicioDetalleController::puedeEditarHoja() const {
    return hojaEditable() && bloqueoPropio.value();
}

bool CrmServicioDetalleController::puedeCrearDocumentoVenta() const {
    return CapacidadesService::deSesion().tiene(QStringLiteral("pag.ventas.crear"));
}

// A guard for actions that change the sheet: it returns false after telling the user why. The
// closed state is tested first, because reopening is needed then no matter who holds the lock.
bool CrmServicioDetalleController::exigirEditable() {
    if (puedeEditarHoja()) return true;
    QString mensaje;
    if (!hojaEditable()) {
        mensaje = QStringLiteral("Hoja cerrada: solo lectura hasta reabrir");
    } else if (!bloqueadaPor.value().isEmpty()) {
        mensaje = QStringLiteral(u"La está usando ") + bloqueadaPor.value();
    } else {
        mensaje = QStringLiteral("Hoja en solo lectura");
    }
    AppSnackbar::banner(QStringLiteral("Hoja"), mensaje);
    return false;
}

bool CrmServicioDetalleController::exigirPuedeCrearDocumentoVenta() {
    if (puedeCrearDocumentoVenta()) return true;
    AppSnackbar::banner(QStringLiteral("Ventas"),
                        QStringLiteral("No tienes permiso para crear o abrir cotizaciones/documentos de venta"));
    return false;
}

// Builds the body for a save from a new object and copies chosen fields, so the sheet id and the
// lock fields are not carried over. The report and the observations come from the text
// controllers, not from the loaded sheet, and this is how unsaved typing gets into the request.
CrmServicio CrmServicioDetalleController::servicioBaseActualizado(const QString& estado,
                                                                  std::optional<QDateTime> fechaCierre,
                                                                  bool limpiarFechaCierre) const {
    const CrmServicio base = servicio.value().value_or(CrmServicio{});
    CrmServicio s;
    s.idCliente = base.idCliente;
    s.idSucursal = base.idSucursal;
    s.idVenta = base.idVenta;
    s.idUsuarioAsignado = base.idUsuarioAsignado;
    s.tipo = base.tipo;
    s.titulo = base.titulo;
    s.descripcion = base.descripcion;
    s.fechaProgramada = base.fechaProgramada;
    s.estado = estado;
    // There are three cases: the clear flag removes the date even if one is passed, a passed date
    // replaces the stored one, and with neither the stored date is kept. Leaving the argument out
    // therefore does not clear anything.
    if (limpiarFechaCierre) {
        s.fechaCierre = std::nullopt;
    } else {
        s.fechaCierre = fechaCierre ? fechaCierre : base.fechaCierre;
    }
    s.informe = informeCtrl.value().trimmed();
    s.observacionesTrabajo = observacionesCtrl.value().trimmed();
    return s;
}

QCoro::Task<> CrmServicioDetalleController::guardarAvancePendiente() {
    if (!puedeEditarHoja()) co_return;
    // Las dos empiezan ya y corren juntas; luego se espera a ambas.
    std::optional<QCoro::Task<>> ficha;
    if (flushFichaCotizacion) {
        const auto arranco = intentarAhora([&] { ficha.emplace(flushFichaCotizacion()); });
        ignorarFallo(arranco, "si la ficha no arranca su envío, el informe se guarda igual");
    }
    std::optional<QCoro::Task<>> informe;
    if (informeTieneCambios()) informe.emplace(guardarInforme(true));
    // A failure of the client card is told here and does not prevent the wait for the report,
    // which is already running.
    if (ficha) avisarFalloFicha(co_await intentar(*ficha));
    if (informe) co_await std::move(*informe);
}

// ---------------------------------------------------------------- candado de edición

void CrmServicioDetalleController::aplicarEstadoBloqueo(const CrmServicio& s) {
    // An active lock also needs a user id of at least 1. If the current user is 7, a lock held by
    // 7 sets bloqueoPropio and clears the name, one held by 9 shows that user's name, and no
    // active lock clears both.
    const bool activo = s.bloqueoActivo && s.idUsuarioBloqueo && *s.idUsuarioBloqueo >= 1;
    const bool mio = activo && idUsuarioActual > 0 && *s.idUsuarioBloqueo == idUsuarioActual;
    bloqueoPropio = mio;
    if (!activo || mio) {
        bloqueadaPor = QString();
    } else {
        bloqueadaPor = s.nombreQuienBloquea();
    }
}

void CrmServicioDetalleController::arrancarHeartbeatBloqueo() {
    // The earlier timer is stopped first, so claiming the lock again does not leave two beats
    // running.
    detenerHeartbeatBloqueo();
    // The beat holds a guarded pointer, so a call arriving after the controller is gone does
    // nothing.
    QPointer<CrmServicioDetalleController> yo(this);
    heartbeatBloqueo_ = crearLatido(kPeriodoRenovacion, [yo] {
        if (yo) lanzar(yo->renovarBloqueo(), kOrigenDetalleHoja);
    });
}

void CrmServicioDetalleController::detenerHeartbeatBloqueo() {
    heartbeatBloqueo_.reset();
}

// Claims the lock for an open sheet and sets bloqueoPropio, bloqueadaPor and the timer from the
// answer. With forzar false it is an ordinary claim; tomarControlBloqueo passes true after the
// user has agreed.
QCoro::Task<> CrmServicioDetalleController::intentarTomarBloqueo(bool forzar) {
    const auto s = servicio.value();
    if (!s || !s->idServicio || !hojaEditable()) {
        bloqueoPropio = false;
        detenerHeartbeatBloqueo();
        co_return;
    }
    const auto respuesta = co_await intentar(crm_.tomarBloqueoServicio(*s->idServicio, forzar));
    if (respuesta) {
        // The sheet is read again after the wait, and only the lock fields are merged into it, so
        // changes made meanwhile are kept.
        if (const auto actual = servicio.value()) {
            ponerServicio_(conCamposBloqueo(*actual, *respuesta));
            aplicarEstadoBloqueo(*servicio.value());
        } else {
            aplicarEstadoBloqueo(*respuesta);
        }
        // A successful answer does not by itself mean the lock is ours. The timer depends on the
        // owner found in it, so a sheet held by someone else is not renewed.
        if (bloqueoPropio.value()) {
            arrancarHeartbeatBloqueo();
        } else {
            detenerHeartbeatBloqueo();
        }
        co_return;
    }
    // Sin el candado la hoja queda en solo lectura y la pantalla lo dice; un 409 dice de quién es.
    bloqueoPropio = false;
    if (const auto* e = respuesta.falloDe<ErrorHttp>(); e && e->estadoHttp() == 409)
        bloqueadaPor = nombreBloqueoDeError(*e);
    detenerHeartbeatBloqueo();
}

QCoro::Task<> CrmServicioDetalleController::renovarBloqueo() {
    const auto s = servicio.value();
    if (!s || !s->idServicio || !bloqueoPropio.value()) co_return;
    const auto respuesta = co_await intentar(crm_.renovarBloqueoServicio(*s->idServicio));
    if (respuesta) {
        const auto actual = servicio.value();
        if (!actual) co_return;
        // When the lock is still ours, servicio is left untouched, so a normal beat does not
        // publish the sheet again. The flag is tested once more because it may have been dropped
        // during the wait.
        if (respuesta->bloqueoEsDe(idUsuarioActual) && idUsuarioActual > 0 && bloqueoPropio.value()) co_return;
        ponerServicio_(conCamposBloqueo(*actual, *respuesta));
        aplicarEstadoBloqueo(*servicio.value());
        co_return;
    }
    // Otra falla que un 409 no cuenta: el candado sigue como propio y el siguiente latido lo intenta.
    const auto* e = respuesta.falloDe<ErrorHttp>();
    if (!e || e->estadoHttp() != 409) co_return;
    bloqueoPropio = false;
    detenerHeartbeatBloqueo();
    // A 409 means the lock was lost, so one ordinary claim follows: it either gets the lock back
    // and restarts the timer, or finds out who holds it now.
    co_await intentarTomarBloqueo(false);
}

QCoro::Task<> CrmServicioDetalleController::asegurarBloqueoEdicion() {
    if (!hojaEditable()) co_return;
    if (bloqueoPropio.value()) {
        auto renovacion = renovarBloqueo();
        co_await std::move(renovacion);
        // A renewal that failed without a 409 leaves the flag on, so this also returns in that
        // case. A new claim is made only when the lock is known not to be ours.
        if (bloqueoPropio.value()) co_return;
    }
    auto reclamo = intentarTomarBloqueo(false);
    co_await std::move(reclamo);
}

QCoro::Task<> CrmServicioDetalleController::liberarBloqueoSilencioso() {
    const auto s = servicio.value();
    if (s && s->idServicio && bloqueoPropio.value()) {
        const auto suelto = co_await intentar(crm_.liberarBloqueoServicio(*s->idServicio));
        ignorarFallo(suelto, "un candado que no se suelta vence solo en el servidor");
    }
    // The flag is cleared even if the release failed, so the screen stops editing either way. A
    // beat that still arrives finds it off and sends nothing.
    bloqueoPropio = false;
}

// The message comes from the state left by the attempt and not from a returned value: own lock,
// somebody else's name, or neither.
QCoro::Task<> CrmServicioDetalleController::recuperarEdicionHoja() {
    auto asegurar = asegurarBloqueoEdicion();
    co_await std::move(asegurar);
    QString mensaje;
    if (bloqueoPropio.value()) {
        mensaje = QStringLiteral("Ya puedes editar la hoja");
    } else if (!bloqueadaPor.value().isEmpty()) {
        mensaje = QStringLiteral(u"La está usando ") + bloqueadaPor.value();
    } else {
        mensaje = QStringLiteral(u"No se pudo recuperar la edición. Intenta de nuevo.");
    }
    AppSnackbar::banner(QStringLiteral("Hoja"), mensaje);
}

QCoro::Task<> CrmServicioDetalleController::tomarControlBloqueo() {
    const QString mensaje = QStringLiteral(u"¿Tomar el control de esta hoja?\n\nLa está usando ") +
                            bloqueadaPor.value() + QStringLiteral(u". Sus cambios no guardados se pueden perder.");
    auto pregunta = confirmar(mensaje, QStringLiteral("Tomar control"), QStringLiteral("Tomar control"));
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    // The forced claim goes out only after the user accepted that the other person's unsaved
    // changes may be lost.
    auto reclamo = intentarTomarBloqueo(true);
    co_await std::move(reclamo);
    // Success is announced only if the server's answer really made this user the owner.
    if (bloqueoPropio.value())
        AppSnackbar::banner(QStringLiteral("Hoja"), QStringLiteral("Ahora eres el editor de la hoja"));
}

} // namespace nuvra
