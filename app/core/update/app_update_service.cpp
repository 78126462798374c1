/*
 * Keeps the program up to date: it reads a version manifest from the server, downloads the
 * installer when the published build is higher, asks the user and launches it. The timer and the
 * return to the foreground both enter through comprobarYOfrecerSiCorresponde, which runs comprobar
 * and then, if there is something newer, actualizarAhora. The manifest query fills the installer
 * address and build number that the download reads, so it has to come first. Checking and updating
 * each keep a shared wait, so a second caller joins the running operation instead of starting
 * another. A sequence number separates the current check from one that was given up.
 */
#include "core/update/app_update_service.h"

#include "config/api_config.h"
#include "core/diagnostics/app_console_service.h"
#include "core/ui/app_snackbar.h"
#include "core/update/instalador_actualizacion.h"
#include "core/update/origen_actualizacion.h"
#include "marco/entero_acotado.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/limite_tiempo.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/plataforma/escritura_entera.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "nuvra/version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <cmath>
#include <qcoro/qcorosignal.h>
#include <stdexcept>

namespace nuvra {

namespace {

// Hops 0 to 4 are followed, so at most six requests go out; a sixth redirect is returned to the
// caller as an ordinary response.
constexpr int kMaximoRedirecciones = 5;
const QString kTituloBanner = QStringLiteral("Actualización");

// GET que sigue redirecciones a mano, comprobando cada salto: ni el manifiesto ni el
// instalador pueden venir de otro servidor ni por http simple.
QCoro::Task<RespuestaHttp> pedirDelServidorDeActualizacion(ClienteHttp cliente, PeticionHttp p) {
    // Automatic following must stay off, otherwise the client would jump to the next address
    // before the check in the loop sees it.
    p.seguirRedirecciones = false;
    for (int salto = 0;; ++salto) {
        const QUrl url = p.url();
        if (!OrigenActualizacion::aceptable(url))
            throw std::runtime_error(OrigenActualizacion::motivoRechazo(url).toStdString());
        // Sends a copy, because p is edited and sent again if the response is a redirect.
        auto envio = p;
        auto tarea = cliente.enviar(envio);
        RespuestaHttp r = co_await std::move(tarea);
        const auto destino = r.cabeceras.buscar(QStringLiteral("Location"));
        if (r.estado >= 300 && r.estado < 400 && destino && !destino->trimmed().isEmpty() &&
            salto < kMaximoRedirecciones) {
            // Location may be relative: "setup/n.exe" answered from "/win/version.json" becomes
            // "/win/setup/n.exe" on the same server. The result is a complete address, so the base
            // and the original query are cleared; otherwise they would be applied again to the new
            // one.
            p.ruta = url.resolved(QUrl(destino->trimmed())).toString(QUrl::FullyEncoded);
            p.urlBase.clear();
            p.consulta = Json::object();
            continue;
        }
        co_return r;
    }
}

// Accepts the number in several forms: 42, 42.9 and " 42 " all give 42. Missing, null or
// unreadable gives 0, which is never above a known installed build and so never triggers an
// update.
qint64 leerVersionCode(const Json& m) {
    const Json* v = json::campo(m, "versionCode");
    if (!v || v->is_null()) return 0;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // Converting a double outside the integer's range is undefined behaviour in C++, hence the
        // finite check and the bounded conversion instead of a plain cast.
        return std::isfinite(d) ? enteroAcotado<qint64>(std::trunc(d)) : 0;
    }
    bool ok = false;
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QString leerTextoRecortado(const Json& m, std::string_view clave) {
    const Json* v = json::campo(m, clave);
    if (!v || v->is_null()) return {};
    return json::textoDe(*v).trimmed();
}

struct FalloConsulta {
    bool noPublicada = false;
    QString frase;
};

// Rethrows to sort by type, with the specific handlers before std::exception. A 404 is set apart
// with no sentence: it means nothing has been published yet, and comprobar logs it as a warning
// instead of showing an error.
FalloConsulta clasificarFalloConsulta(std::exception_ptr e, const QString& url) {
    try {
        std::rethrow_exception(e);
    } catch (const ErrorTiempoAgotado&) {
        return {false, AppUpdateService::textoTiempoAgotado};
    } catch (const ErrorHttp& h) {
        if (h.estadoHttp() == 404) return {true, {}};
        return {false, QStringLiteral("No se pudo consultar actualización (%1) | %2")
                           .arg(nombreTipoErrorHttp(h.tipo()), url)};
    } catch (const std::exception& x) {
        return {false, QStringLiteral("No se pudo consultar actualización: ") + QString::fromUtf8(x.what())};
    } catch (...) {
        return {false, QStringLiteral("No se pudo consultar actualización: error desconocido")};
    }
}

// Unlike the query, a 404 has no special case here: the manifest announced this installer, so its
// absence is a failure.
QString fraseFalloDescarga(std::exception_ptr e, const QString& url) {
    try {
        std::rethrow_exception(e);
    } catch (const ErrorHttp& h) {
        return QStringLiteral("Error al predescargar actualización (%1) | %2")
            .arg(nombreTipoErrorHttp(h.tipo()), url);
    } catch (const std::exception& x) {
        return QStringLiteral("Error al predescargar la actualización: ") + QString::fromUtf8(x.what());
    } catch (...) {
        return QStringLiteral("Error al predescargar la actualización: error desconocido");
    }
}

bool& cicloPermitido() {
    static bool permitido = true;
    return permitido;
}

// Completeness is measured by size: the file must exist and reach tamanoMinimoInstalador.
bool archivoCompleto(const QString& ruta) {
    const QFileInfo f(ruta);
    return f.exists() && f.size() >= AppUpdateService::tamanoMinimoInstalador;
}

} // namespace

// The 300-second receive limit is meant for the installer; the manifest query lowers its own to
// 20. Nothing starts here: init launches the cycle, and vigia_ gets its handler in each check.
AppUpdateService::AppUpdateService()
    : cliente_(OpcionesClienteHttp{.urlBase = {},
                                   .limiteConexion = std::chrono::seconds(20),
                                   .limiteRecepcion = std::chrono::seconds(300),
                                   .limiteEnvio = {}}) {
    periodico_.setSingleShot(false);
    vigia_.setSingleShot(true);
    ocultarError_.setSingleShot(true);
    connect(&periodico_, &QTimer::timeout, this,
            [this] { lanzar(comprobarYOfrecerSiCorresponde(), fuente); });
    connect(&ocultarError_, &QTimer::timeout, this, [this] {
        if (!cerrado()) errorVisible = false;
    });
}

AppUpdateService::~AppUpdateService() {
    QObject::disconnect(conexionEstado_);
}

QCoro::Task<> AppUpdateService::init() {
    // The version is read before the cycle starts because the cycle launches a check at once, and
    // that check compares against it.
    cargarVersionLocal_();
    iniciarCicloAutomatico_();
    co_return;
}

void AppUpdateService::onClose() {
    periodico_.stop();
    vigia_.stop();
    ocultarError_.stop();
    // cicloIniciado_ stays true, so the automatic cycle can't be started again on a closed
    // service.
    if (cicloIniciado_) QObject::disconnect(conexionEstado_);
}

void AppUpdateService::cargarVersionLocal_() {
    try {
        const InfoVersion info = fuenteVersion_ ? fuenteVersion_()
                                                : InfoVersion{QString::fromUtf8(version::kVersion),
                                                              QString::number(version::kBuild)};
        info_ = info;
        versionInstalada = info.version;
        bool ok = false;
        // The build field wins if it is a positive number; otherwise the digits after "-b" in the
        // version are used, so "2.1-b57" with an empty build gives 57. With neither, 0 stands for
        // "unknown".
        qint64 build = info.build.trimmed().toLongLong(&ok);
        if (!ok || build <= 0) {
            static const QRegularExpression re(QStringLiteral("-b(\\d+)"),
                                               QRegularExpression::CaseInsensitiveOption);
            const auto m = re.match(info.version);
            build = m.hasMatch() ? m.captured(1).toLongLong() : 0;
        }
        versionCodeInstalado = build;
        bool okBuild = false;
        const qint64 buildDado = info.build.trimmed().toLongLong(&okBuild);
        // Adds the build to the visible version only when it isn't there: "2.1" with build 57 is
        // shown as "2.1-b57".
        if (!info.version.contains(QStringLiteral("-b")) && okBuild && buildDado > 0) {
            versionInstalada = info.version + QStringLiteral("-b") + QString::number(buildDado);
        }
    } catch (...) {
        // Sin versión legible los valores quedan como estaban; la revisión lo informa.
    }
}

void AppUpdateService::iniciarCicloAutomatico_() {
    // When the cycle isn't permitted the flag stays false, so a later call can still start it.
    if (cicloIniciado_ || !cicloPermitido()) return;
    cicloIniciado_ = true;
    // La vuelta al primer plano es la aplicación activándose, no el foco de una ventana.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        estadoAnterior_ = QGuiApplication::applicationState();
        conexionEstado_ = connect(app, &QGuiApplication::applicationStateChanged, this,
                                  [this](Qt::ApplicationState e) { alCambiarEstadoAplicacion_(e); });
    }
    periodico_.stop();
    periodico_.start(tiempos_.periodo);
    // The timer's first tick comes only after a whole period, so the first check is launched by
    // hand.
    lanzar(comprobarYOfrecerSiCorresponde(), fuente);
}

void AppUpdateService::alCambiarEstadoAplicacion_(Qt::ApplicationState estado) {
    const auto anterior = estadoAnterior_;
    // Saved before the early return so that leaving the foreground is remembered too; only a
    // change from another state to active triggers a check. Frequent switching doesn't mean
    // frequent requests, since comprobar reuses a recent result.
    estadoAnterior_ = estado;
    if (estado != Qt::ApplicationActive || anterior == Qt::ApplicationActive) return;
    didChangeAppLifecycleState(EstadoCicloApp::resumed);
}

void AppUpdateService::didChangeAppLifecycleState(EstadoCicloApp estado) {
    if (estado == EstadoCicloApp::resumed) lanzar(comprobarYOfrecerSiCorresponde(), fuente);
}

QCoro::Task<bool> AppUpdateService::comprobar(bool forzar) {
    // The local shared_ptr keeps the wait alive even if the member is reset meanwhile. hecho is
    // looked at first because a signal already emitted would never wake this caller. Joining
    // ignores forzar: the caller gets the result of the check under way.
    if (auto espera = esperaComprobacion_) {
        if (!espera->hecho) co_await qCoro(espera.get(), &EsperaCompartida::listo);
        co_return espera->resultado.value_or(false);
    }
    // A failed check also sets the time and a false result, so failures too are not retried within
    // this window unless forced.
    if (!forzar && ultimaComprobacionMs_ &&
        ahora().toMSecsSinceEpoch() - *ultimaComprobacionMs_ < tiempos_.vigenciaResultadoMs) {
        co_return ultimoResultado_;
    }

    const qint64 secuencia = ++secuencia_;
    auto espera = std::make_shared<EsperaCompartida>();
    esperaComprobacion_ = espera;
    comprobando = true;
    limpiarError_();
    // Removes the previous check's handler; without it, handlers would pile up on the same timer,
    // one per check.
    vigia_.disconnect();
    // Frees the state and the slot so a new check can start, but doesn't cancel the query. That
    // coroutine goes on and completes its own wait, so whoever joined it is still answered.
    connect(&vigia_, &QTimer::timeout, this, [this, secuencia] {
        if (secuencia != secuencia_ || !comprobando.value()) return;
        comprobando = false;
        esperaComprobacion_.reset();
        if (!errorActualizacion.value()) marcarError_(textoTiempoAgotado);
    });
    vigia_.start(tiempos_.vigia);

    const QString url = ApiConfig::updateVersionWindowsUrl();
    QPointer<AppUpdateService> yo(this);
    bool resultado = false;
    std::exception_ptr fallo;
    try {
        // This limit covers the whole query, redirects included, whereas the 20 seconds set on the
        // request apply to each send.
        auto tarea = conLimite(consultarVersionRemota_(), tiempos_.limiteConsulta);
        resultado = co_await std::move(tarea);
    } catch (...) {
        fallo = std::current_exception();
    }
    // a mano: el catch (...) de arriba también recibe el cierre del servicio; borrado ya, solo se
    // completa la espera de los demás que preguntaron.
    if (!yo) {
        espera->completar(resultado);
        co_return resultado;
    }
    if (fallo) {
        resultado = false;
        const FalloConsulta f = clasificarFalloConsulta(fallo, url);
        if (f.noPublicada) {
            if (auto* consola = buscarSiExiste<AppConsoleService>()) {
                consola->registrarWarning(QStringLiteral("Aún no hay versión Windows publicada | ") + url,
                                          fuente);
            }
        } else {
            marcarError_(f.frase);
        }
        hayActualizacion = false;
    }
    ultimaComprobacionMs_ = ahora().toMSecsSinceEpoch();
    ultimoResultado_ = resultado;
    espera->completar(resultado);
    // Suppose check 2 was given up and check 3 is running: when 2 finally ends, the numbers differ
    // and it must not stop the timer or clear the slot that now belong to 3.
    if (secuencia == secuencia_) {
        vigia_.stop();
        comprobando = false;
        if (esperaComprobacion_ == espera) esperaComprobacion_.reset();
    }
    co_return resultado;
}

QCoro::Task<bool> AppUpdateService::consultarVersionRemota_() {
    // A second chance to read the version in case the first attempt left no usable build number.
    if (!info_ || versionCodeInstalado.value() < 1) cargarVersionLocal_();
    const qint64 instalado = versionCodeInstalado.value();
    const QString url = ApiConfig::updateVersionWindowsUrl();

    auto consulta = Json::object();
    // The time in milliseconds makes each address different, so that, along with the no-cache
    // headers, an intermediate cache doesn't answer with an old manifest.
    consulta["t"] = ahora().toMSecsSinceEpoch();
    PeticionHttp p = PeticionHttp::get(url, consulta);
    p.tipoRespuesta = TipoRespuestaHttp::texto;
    // Lets 3xx through on purpose: the redirect loop needs to receive that response to read its
    // Location.
    p.validarEstado = [](int e) { return e >= 200 && e < 400; };
    p.limiteEnvio = std::chrono::seconds(20);
    p.limiteRecepcion = std::chrono::seconds(20);
    p.cabeceras.poner(QStringLiteral("Cache-Control"), QStringLiteral("no-cache"));
    p.cabeceras.poner(QStringLiteral("Pragma"), QStringLiteral("no-cache"));
    p.cabeceras.poner(QStringLiteral("Accept"), QStringLiteral("application/json,text/plain,*/*"));

    auto tarea = pedirDelServidorDeActualizacion(cliente_, p);
    const RespuestaHttp r = co_await std::move(tarea);

    // The manifest may arrive already parsed, as text or as bytes, depending on the response. Only
    // a JSON object is accepted; a list or a bare value is reported as invalid.
    std::optional<Json> mapa;
    if (r.esJson() && r.json().is_object()) {
        mapa = r.json();
    } else {
        const QString texto = r.esTexto() ? r.texto().trimmed() : QString::fromUtf8(r.bytes()).trimmed();
        if (!texto.isEmpty()) {
            auto leido = json::parsear(texto);
            if (leido && leido->is_object()) mapa = std::move(leido);
        }
    }
    if (!mapa) {
        hayActualizacion = false;
        marcarError_(QStringLiteral("version.json inválido | ") + url);
        co_return false;
    }

    const qint64 code = leerVersionCode(*mapa);
    const Json* nombreV = json::campo(*mapa, "versionName");
    // "version" is consulted only when "versionName" is missing or null. If the chosen one is
    // blank, build 58 is shown as "b58".
    QString nombre = (!nombreV || nombreV->is_null()) ? leerTextoRecortado(*mapa, "version")
                                                      : json::textoDe(*nombreV).trimmed();
    if (nombre.isEmpty()) nombre = QStringLiteral("b") + QString::number(code);
    const QString setupUrl = leerTextoRecortado(*mapa, "setupUrl");
    const QString setupFile = leerTextoRecortado(*mapa, "setupFile");
    versionCodeDisponible = code;
    versionDisponible = nombre;
    // A full address takes precedence; a bare file name is looked up in the manifest's own folder.
    if (!setupUrl.isEmpty()) {
        urlInstalador = setupUrl;
    } else if (!setupFile.isEmpty()) {
        urlInstalador = urlBaseActualizacion() + QStringLiteral("/") + setupFile;
    }

    if (instalado > 0) {
        // Strictly lower: 57 against 58 offers the update, 57 against 57 doesn't. An unknown
        // installed build is handled apart as an error, because 0 would look older than any
        // positive published build.
        const bool hay = instalado < code;
        hayActualizacion = hay;
        co_return hay;
    }
    marcarError_(QStringLiteral("No se pudo leer la versión instalada"));
    hayActualizacion = false;
    co_return false;
}

QCoro::Task<> AppUpdateService::comprobarYOfrecerSiCorresponde(bool forzar) {
    const bool hay = co_await comprobar(forzar);
    if (hay) {
        co_await actualizarAhora();
    } else {
        predescargaLista = false;
    }
}

QCoro::Task<> AppUpdateService::actualizarAhora() {
    // Whoever joins only waits for the end; a failure is rethrown to the first caller alone.
    if (auto espera = esperaActualizacion_) {
        if (!espera->hecho) co_await qCoro(espera.get(), &EsperaCompartida::listo);
        co_return;
    }
    if (predescargando.value()) co_return;
    auto espera = std::make_shared<EsperaCompartida>();
    esperaActualizacion_ = espera;
    std::exception_ptr fallo;
    try {
        co_await predescargarYActualizar_();
    } catch (...) {
        // Goes first, while the exception is still the current one, and before any member is
        // touched again.
        relanzarSiCierre();
        fallo = std::current_exception();
    }
    // The slot is released before waking the waiters, so one that asks again starts a new update
    // instead of finding this finished one.
    if (esperaActualizacion_ == espera) esperaActualizacion_.reset();
    espera->completar(!fallo);
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<> AppUpdateService::predescargarYActualizar_() {
    if (urlInstalador.value().isEmpty()) {
        // Forced, because a remembered result would return without reading the manifest and the
        // address would stay empty.
        const bool hay = co_await comprobar(true);
        if (!hay || urlInstalador.value().isEmpty()) {
            AppSnackbar::banner(kTituloBanner,
                                errorActualizacion.value().value_or(QStringLiteral("No hay APK disponible")));
            co_return;
        }
    }

    predescargando = true;
    progresoDescarga = 0.0;
    limpiarError_();
    predescargaLista = false;

    // Both are copied before suspending: another check may change them during the download, and
    // the file must be recorded under the build it was requested for.
    const QString url = urlInstalador.value();
    const qint64 build = versionCodeDisponible.value();
    const QString destino = carpetaDescarga() + QLatin1Char('/') + nombreInstalador;
    bool listo = false;
    std::exception_ptr fallo;
    try {
        // Choosing "later" leaves these fields set, so the next offer of the same build asks again
        // without downloading. A different build at the same path fails the comparison and is
        // fetched anew.
        const bool yaDescargado =
            destino == rutaDescargada_ && versionCodeDescargado_ == build && archivoCompleto(destino);
        if (!yaDescargado) {
            if (QFileInfo::exists(destino)) QFile::remove(destino);
            PeticionHttp p = PeticionHttp::get(url);
            p.tipoRespuesta = TipoRespuestaHttp::bytes;
            p.validarEstado = [](int e) { return e < 400; };
            // The callback may be called after the service is gone, hence the guarded pointer. 50
            // of 200 bytes gives 0.25; when the total is unknown, a fixed 0.05 shows that
            // something is arriving.
            p.alProgresoDescarga = [yo = QPointer<AppUpdateService>(this)](qint64 recibidos, qint64 total) {
                if (!yo) return;
                if (total > 0) {
                    yo->progresoDescarga =
                        std::clamp(static_cast<double>(recibidos) / static_cast<double>(total), 0.0, 1.0);
                } else if (recibidos > 0) {
                    yo->progresoDescarga = 0.05;
                }
            };
            auto tarea = pedirDelServidorDeActualizacion(cliente_, p);
            const RespuestaHttp r = co_await std::move(tarea);
            const QByteArray datos = r.bytes();
            // A response that is too short isn't written. As the old file was removed above, the
            // size check below then fails and reports the download as incomplete.
            if (datos.size() >= tamanoMinimoInstalador) {
                if (const auto fallo = reemplazarArchivoEntero(destino, datos)) {
                    throw std::runtime_error(QStringLiteral("No se pudo guardar el instalador: %1")
                                                 .arg(fallo->causa)
                                                 .toStdString());
                }
                QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
            }
        }
        if (!archivoCompleto(destino)) throw std::runtime_error("Predescarga incompleta");
        // Recorded only after the size check, so a half-finished attempt can never be reused as
        // already downloaded.
        rutaDescargada_ = destino;
        versionCodeDescargado_ = build;
        progresoDescarga = 1.0;
        predescargaLista = true;
        listo = true;
    } catch (...) {
        relanzarSiCierre();
        fallo = std::current_exception();
    }
    if (fallo) {
        const QString frase = fraseFalloDescarga(fallo, url);
        marcarError_(frase);
        predescargaLista = false;
        AppSnackbar::banner(kTituloBanner, frase);
    }
    // Cleared before asking, since the download is over by then; while the question is open,
    // esperaActualizacion_ still holds back a second update.
    predescargando = false;
    if (listo) co_await ofrecerInstalarWindows_();
}

QCoro::Task<> AppUpdateService::ofrecerInstalarWindows_() {
    if (dialogoAbierto_) co_return;
    dialogoAbierto_ = true;
    auto instalador = InstaladorActualizacion::actual();
    bool aceptar = false;
    try {
        const QString texto =
            QStringLiteral("Nuvra ") + versionDisponible.value() +
            QStringLiteral(" ya se descargó. Al actualizar, la app se cierra unos segundos y "
                           "vuelve a abrirse.");
        auto tarea =
            instalador->preguntarInstalar(QStringLiteral("Actualización lista"), texto,
                                          QStringLiteral("Actualizar ahora"), QStringLiteral("Más tarde"));
        aceptar = co_await std::move(tarea);
    } catch (...) {
        relanzarSiCierre();
        // If the question itself fails it counts as "later": nothing is installed without an
        // explicit yes.
        aceptar = false;
    }
    dialogoAbierto_ = false;
    if (!aceptar) {
        predescargaLista = false;
        co_return;
    }
    try {
        // The installer is launched before quitting, so if it can't start the program stays open
        // and can show the error. The switches request a run without windows, message boxes or a
        // machine restart.
        instalador->iniciar(rutaDescargada_,
                            {QStringLiteral("/VERYSILENT"), QStringLiteral("/SUPPRESSMSGBOXES"),
                             QStringLiteral("/NORESTART")});
    } catch (const std::exception& e) {
        const QString frase =
            QStringLiteral("No se pudo abrir el instalador: ") + QString::fromUtf8(e.what());
        marcarError_(frase);
        AppSnackbar::banner(kTituloBanner, frase);
        co_return;
    }
    predescargaLista = false;
    instalador->salirDelPrograma();
}

void AppUpdateService::marcarError_(const QString& frase, const QString& pila) {
    errorActualizacion = frase;
    errorVisible = true;
    // Starting a running timer restarts it, so a new error gets its full time on screen. When it
    // expires only errorVisible drops; the text remains until limpiarError_, and
    // predescargarYActualizar_ can still show it.
    ocultarError_.start(tiempos_.ocultarError);
    if (auto* consola = buscarSiExiste<AppConsoleService>()) consola->registrarError(frase, fuente, pila);
}

void AppUpdateService::limpiarError_() {
    errorActualizacion = std::nullopt;
    errorVisible = false;
    ocultarError_.stop();
}

// Applies to the whole process and is read only when the cycle starts, so it has to be called
// before init; it doesn't stop a cycle already running.
void AppUpdateService::permitirCicloAutomatico(bool permitir) {
    cicloPermitido() = permitir;
}

// Creates the folder on each call, so the returned path can be written to straight away. The
// execute permission on a folder is what lets its owner enter it on Unix-like systems.
QString AppUpdateService::carpetaDescarga() {
    const QString carpeta = CarpetasApp::temporal() + QStringLiteral("/actualizacion");
    QDir().mkpath(carpeta);
    QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return carpeta;
}

QString AppUpdateService::urlBaseActualizacion() {
    QUrl u(ApiConfig::updateVersionWindowsUrl());
    QString ruta = u.path();
    // Cuts the file name off the manifest's path: "/win/version.json" leaves "/win" and
    // "/version.json" leaves nothing. There is no trailing slash in either case, so the caller
    // adds one before the file name.
    const int corte = ruta.lastIndexOf(QLatin1Char('/'));
    ruta = corte >= 0 ? ruta.left(corte) : QString();
    u.setPath(ruta);
    u.setQuery(QString());
    u.setFragment(QString());
    return u.toString();
}

} // namespace nuvra
