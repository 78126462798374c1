/*
 * Keeps task completions as JSON texts in one preferences list and delivers them later. encolar
 * appends an entry; enviar runs passes over the list, and enviarUnaVezCola does a pass: it takes a
 * snapshot, sends the entries that fit the current session and then removes the finished ones from
 * a fresh read of the list. A shared process-wide state keeps two sends from overlapping. Entries
 * that fail for a passing reason stay stored for a later call.
 */
#include "modulos/crm/tareas/cola_completar_tareas.h"

#include "core/offline/contexto_offline.h"
#include "core/offline/offline_crm_outbox.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/api_crm_service.h"

namespace nuvra {

namespace {

// Un solo envío a la vez en todo el proceso: la cola es una sola lista en las preferencias.
struct EstadoEnvioCola {
    bool enCurso = false;
    // Set by a call that finds a send running; the loop in enviar reads it to decide on another
    // pass.
    bool otraVez = false;
};

EstadoEnvioCola& estadoEnvioCola() {
    static EstadoEnvioCola e;
    return e;
}

// 4xx que no son 408 ni 429: el servidor ya no la quiere (permiso, estado, empresa).
bool rechazoDefinitivoCola(const ErrorHttp& e) {
    const int s = e.estadoHttp();
    // 403 or 409 gives true and the entry is dropped; 408, 429 and 503 give false, so it stays for
    // a later send.
    return s >= 400 && s <= 499 && s != 408 && s != 429;
}

struct EntradaCola {
    bool valida = false;
    qint64 id = 0;
    std::optional<QDateTime> completadaEn;
    std::optional<qint64> idUsuario;
    std::optional<qint64> idEmpresa;
};

// Text that does not parse, is not an object or lacks an integer id comes back with valida false,
// and the sender skips it.
EntradaCola leerEntradaCola(const QString& texto) {
    EntradaCola e;
    const Json j = json::parsear(texto).value_or(Json());
    if (!j.is_object()) return e;
    const auto id = json::leerEnteroOpcional(j, "id");
    if (!id) return e;
    e.valida = true;
    e.id = *id;
    e.completadaEn = json::leerFechaHora(j, "completadaEn");
    e.idUsuario = json::leerEnteroOpcional(j, "idUsuario");
    e.idEmpresa = json::leerEnteroOpcional(j, "idEmpresa");
    return e;
}

// Cada texto de `quitar` se lleva una sola aparición: dos liquidaciones iguales encoladas
// después siguen siendo dos.
QStringList sinEntradas(QStringList lista, const QStringList& quitar) {
    // With the list [A, A, B] and quitar [A], the result is [A, B].
    for (const QString& q : quitar)
        lista.removeOne(q);
    return lista;
}

QCoro::Task<> enviarUnaVezCola() {
    if (OfflineCrmOutbox::estaOffline()) co_return;
    const QStringList lista = ColaCompletarTareas::entradas();
    if (lista.isEmpty()) co_return;
    auto* crm = buscarSiExiste<ApiCrmService>();
    if (!crm) co_return;
    const std::optional<qint64> usuario = ContextoOffline::usuarioActual();
    QStringList terminadas;
    int yaNoAplican = 0;
    for (const QString& texto : lista) {
        // An entry saved without a user passes the session check below and goes out under
        // whichever session is open.
        const EntradaCola e = leerEntradaCola(texto);
        if (!e.valida) continue;
        // De otro usuario: espera a que vuelva su sesión.
        if (e.idUsuario && e.idUsuario != usuario) continue;
        OpcionesEnvio envio;
        // The company comes from the entry, since the active one may have changed since it was
        // queued.
        envio.idEmpresa = e.idEmpresa;
        auto envioTarea = crm->completarTarea(e.id, e.completadaEn, envio);
        // intentar turns a thrown failure into a result, so one failed entry does not stop those
        // behind it.
        const auto hecha = co_await intentar(envioTarea);
        if (hecha) {
            terminadas << texto;
        } else if (const auto* x = hecha.falloDe<ErrorHttp>(); x && rechazoDefinitivoCola(*x)) {
            terminadas << texto;
            ++yaNoAplican;
        }
    }
    // The list is read again here because encolar may have run during the awaits. If the snapshot
    // was [A, B], C arrived meanwhile and A was sent, [B, C] is stored; writing back the snapshot
    // would lose C.
    if (!terminadas.isEmpty()) {
        const auto guardada = intentarAhora([&] {
            AlmacenPreferencias::actual().ponerListaTextos(
                ColaCompletarTareas::clave, sinEntradas(ColaCompletarTareas::entradas(), terminadas));
        });
        ignorarFallo(guardada, "sin poder guardar la lista, las mandadas se repiten la próxima vez y el "
                               "servidor ya las tiene");
    }
    if (yaNoAplican == 1) {
        AppSnackbar::banner(QStringLiteral("Tareas"),
                            QStringLiteral(u"Una liquidación pendiente ya no aplica (permiso o estado)"));
    } else if (yaNoAplican > 1) {
        AppSnackbar::banner(QStringLiteral("Tareas"),
                            QString::number(yaNoAplican) +
                                QStringLiteral(u" liquidaciones pendientes ya no aplican"));
    }
}

} // namespace

QStringList ColaCompletarTareas::entradas() {
    return AlmacenPreferencias::actual().listaTextos(clave).value_or(QStringList{});
}

void ColaCompletarTareas::encolar(qint64 idTarea, const QDateTime& completadaEn) {
    Json j = Json::object();
    j["id"] = idTarea;
    j["completadaEn"] = isoCrm(completadaEn);
    // User and company are left out when unknown, and leerEntradaCola then reads them as empty
    // optionals.
    if (const auto u = ContextoOffline::usuarioActual()) j["idUsuario"] = *u;
    if (const auto e = ContextoOffline::empresaActiva()) j["idEmpresa"] = *e;
    QStringList lista = entradas();
    lista << QString::fromStdString(j.dump());
    AlmacenPreferencias::actual().ponerListaTextos(clave, lista);
}

QCoro::Task<> ColaCompletarTareas::enviar() {
    auto& estado = estadoEnvioCola();
    if (estado.enCurso) {
        estado.otraVez = true;
        co_return;
    }
    estado.enCurso = true;
    // También si la corrutina se destruye a medias (al cerrar el programa).
    struct Libera {
        EstadoEnvioCola& e;
        ~Libera() { e.enCurso = false; }
    } libera{estado};
    do {
        // Cleared before the pass, not after it: a request that arrives during the co_await sets
        // it again and earns another round. Clearing it afterwards would lose that request.
        estado.otraVez = false;
        co_await enviarUnaVezCola();
    } while (estado.otraVez);
}

} // namespace nuvra
