/*
 * Carries out the actions of the settings screen: saving preferences, SQL backups, maps and GPS,
 * AI synonyms and push diagnostics. The actions are mostly coroutines that check permission and
 * busy state, ask the user, call a service and end in a banner or a dialog. Calls that can fail go
 * through intentar or intentarAhora, which turn an exception into a result to test. Long
 * operations mark themselves in a property through BanderaOcupado, and the same property turns
 * away a second start. The role loaded by cargarPermisos_ decides who gets past the administrator
 * checks.
 */
#include "modulos/configuracion/general/configuracion_controller.h"

#include "core/auth/app_capacidades.h"
#include "core/diagnostics/app_console_service.h"
#include "core/formato/formato_hora.h"
#include "core/gps/herramientas_mapa_gps.h"
#include "core/network/mensajes_error_http.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/platform/plataforma_archivos.h"
#include "core/push/push_bootstrap.h"
#include "core/settings/app_settings_service.h"
#include "core/settings/modo_tema.h"
#include "core/ui/abrir_archivo_guardado.h"
#include "core/ui/app_ia_motor_badge.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/dialogo_calendario.h"
#include "core/update/app_update_service.h"
#include "data/auth/auth_repository.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/configuracion/general/dialogo_texto_configuracion.h"
#include "nuvra/version.h"
#include "services/api_articulo_service.h"
#include "services/api_sistema_service.h"
#include "services/capacidades_service.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <algorithm>
#include <exception>

namespace nuvra {

namespace {

// The limit comes from the service, so the message follows it if it changes. The division is
// between integers: a limit of 52428800 bytes reads as 50 MB, and a fraction of a MB is dropped.
QString textoRespaldoSqlDemasiadoGrande() {
    return QStringLiteral("El archivo pesa más de %1 MB, lo más que se puede importar.")
        .arg(ApiSistemaService::limiteRespaldoSqlBytes / (1024 * 1024));
}

const QString kTituloSinonimosIa = QStringLiteral("Sinónimos IA");
const QString kTituloPushFcm = QStringLiteral("Push FCM");
const QString kTituloAuditoriaFcm = QStringLiteral("Auditoría FCM");
const QString kFuentePushFcm = QStringLiteral("Push FCM");
const QString kResumenSinAprendizaje = QStringLiteral("0 términos | 0 sinónimos aprendidos");

// Only a JSON true counts. A missing field, a null, the number 1 or the text "true" all give
// false, and the type is checked before get<bool>, which throws on another type.
bool verdaderoEn(const Json& objeto, std::string_view clave) {
    const Json* v = json::campo(objeto, clave);
    return v && v->is_boolean() && v->get<bool>();
}

// Shared by the console line and the dialog, so both show the same number; without the field it is
// 0.
qint64 tokensActivosFcm(const Json& estado) {
    return json::leerEntero(estado, "tokensActivos", 0);
}

// Un valor de un renglón de la auditoría como texto; lo que falta, vacío.
QString textoAuditoria(const Json& fila, std::string_view clave) {
    const Json* v = json::campo(fila, clave);
    return v ? json::textoDe(*v) : QString();
}

const QString kTituloMapasConfig = QStringLiteral("Mapas");
const QString kTituloGpsServidorConfig = QStringLiteral("GPS servidor");

} // namespace

// The settings service is looked up once, here, so it has to be registered before this controller
// is created.
ConfiguracionController::ConfiguracionController()
    : ajustes(buscar<AppSettingsService>()) {}

ConfiguracionController::~ConfiguracionController() = default;

// The three launched tasks don't wait for one another and may finish in any order, so none may
// count on another's result. The version label and the GPS setting are read directly, before
// onInit returns.
void ConfiguracionController::onInit() {
    lanzar(refrescarResumenAprendizajeBusqueda(), QStringLiteral("Configuración"));
    lanzar(cargarPermisos_(), QStringLiteral("Configuración"));
    cargarEtiquetaVersion_();
    lanzar(refrescarInfoMapas(), QStringLiteral("Configuración"));
    gpsDesactivadoAdmin = HerramientasMapaGps::actual().gpsDesactivadoAdminGuardado();
}

// Besides answering, it shows the banner on refusal, so callers just leave. The parameter is the
// end of the sentence, with its period: "descargar respaldos SQL." gives "Solo un administrador
// puede descargar respaldos SQL.". The answer rests on what cargarPermisos_ has stored so far.
bool ConfiguracionController::permitidoAdministrador_(const QString& que) {
    if (esAdministrador.value()) return true;
    AppSnackbar::banner(QStringLiteral("Sin permiso"), QStringLiteral("Solo un administrador puede ") + que);
    return false;
}

// Joins the three SQL flags. cargarRespaldoSql asks it so that an import doesn't start while a
// backup is being downloaded or another import is running.
bool ConfiguracionController::operacionSqlEnCurso() const {
    return descargandoDatosSql.value() || descargandoEstructuraSql.value() || importandoSql.value();
}

// Adds the build number unless the name already carries one. "1.4.0" with build 27 gives
// "1.4.0-b27"; "1.4.0-b27" stays as it is, and a build of 0 adds nothing.
QString ConfiguracionController::etiquetaDeVersion(const QString& nombre, qint64 build) {
    const QString n = nombre.trimmed();
    if (!n.contains(QStringLiteral("-b")) && build > 0) return n + QStringLiteral("-b") + QString::number(build);
    return n;
}

// Without a registered AuthRepository it leaves the property untouched. The role is not compared
// raw: it passes through CapacidadesService, and the test on perfil comes first because a failed
// reading has no role to look at.
QCoro::Task<> ConfiguracionController::cargarPermisos_() {
    if (!Registro::instancia().registrado<AuthRepository>()) co_return;
    auto lectura = buscar<AuthRepository>().obtenerPerfil();
    const auto perfil = co_await intentar(lectura);
    // Sin perfil no se muestra lo de administrador.
    esAdministrador =
        perfil && CapacidadesService::deSesion(perfil->rol).rol() == QLatin1String("ADMINISTRADOR");
}

// Prefers the version reported by the update service and falls back to the compiled one when the
// service is absent or its text is blank. If something throws along the way the label is left
// empty, and opening the screen goes on.
void ConfiguracionController::cargarEtiquetaVersion_() {
    auto etiqueta = intentarAhora([] {
        QString e;
        if (auto* u = buscarSiExiste<AppUpdateService>()) e = u->versionInstalada.value().trimmed();
        if (e.isEmpty()) e = etiquetaDeVersion(QString::fromUtf8(version::kVersion), version::kBuild);
        return e;
    });
    etiquetaVersion = std::move(etiqueta).valorO(QString());
}

// --- Ajustes simples ---

QCoro::Task<> ConfiguracionController::cambiarTema(ModoTema modo) {
    // The setters in this group just hand the value to the settings service. There is nothing to
    // wait for; co_return is what makes the body a coroutine, so callers get a Task as with the
    // longer actions.
    ajustes.guardarModoTema(modo);
    co_return;
}
QCoro::Task<> ConfiguracionController::cambiarMostrarDescripcion(bool valor) {
    ajustes.guardarCompartirMostrarDescripcion(valor);
    co_return;
}
QCoro::Task<> ConfiguracionController::cambiarMostrarDisponibilidad(bool valor) {
    ajustes.guardarCompartirMostrarDisponibilidad(valor);
    co_return;
}
QCoro::Task<> ConfiguracionController::cambiarAdjuntarImagen(bool valor) {
    ajustes.guardarCompartirAdjuntarImagen(valor);
    co_return;
}
QCoro::Task<> ConfiguracionController::cambiarVerSkuProveedorArticulos(bool valor) {
    ajustes.guardarVerSkuProveedorArticulos(valor);
    co_return;
}
QCoro::Task<> ConfiguracionController::cambiarVerNotasInternasArticulos(bool valor) {
    ajustes.guardarVerNotasInternasArticulos(valor);
    co_return;
}
QCoro::Task<> ConfiguracionController::cambiarVerUrlWebArticulos(bool valor) {
    ajustes.guardarVerUrlWebArticulos(valor);
    co_return;
}
QCoro::Task<> ConfiguracionController::cambiarVerPrecioCompraArticulos(bool valor) {
    ajustes.guardarVerPrecioCompraArticulos(valor);
    co_return;
}
QCoro::Task<> ConfiguracionController::cambiarPdfConImagenesProductos(bool valor) {
    ajustes.guardarPdfConImagenesProductos(valor);
    co_return;
}

// --- Entradas ---

void ConfiguracionController::abrirRuta(const QString& ruta) {
    // Without a current navigator the request is dropped quietly.
    if (auto* nav = Navegador::actual()) nav->irA(ruta);
}
void ConfiguracionController::abrirModuloImpresorasBluetooth() {
    abrirRuta(QStringLiteral("/modulo-impresoras-bluetooth"));
}
void ConfiguracionController::abrirSincronizacion() {
    abrirRuta(QStringLiteral("/sincronizacion"));
}
void ConfiguracionController::abrirConsolaSistema() {
    abrirRuta(QStringLiteral("/consola-sistema"));
}
void ConfiguracionController::abrirGpsLog() {
    abrirRuta(QStringLiteral("/gps-log"));
}

// --- Respaldo SQL ---

QCoro::Task<> ConfiguracionController::descargarRespaldoDatosSql() {
    // This and the structure download only describe the job; descargarRespaldoSql_ does it. Each
    // brings its own busy flag, texts and file prefix.
    RespaldoSql r;
    r.bandera = &descargandoDatosSql;
    r.tituloAviso = QStringLiteral("Datos SQL");
    r.textoDialogo = QStringLiteral(
        "Se generará un archivo .sql con todos los registros de la base de datos (solo INSERT, sin CREATE "
        "TABLE).\n\nAntes de insertar vacía cada tabla (TRUNCATE), así puedes importarlo aunque la BD destino ya "
        "tenga datos.\n\nImporta primero el archivo de estructura si la BD destino está vacía.\n\nEl archivo puede "
        "ser grande y contiene información sensible.");
    // A function and not a request already under way: it is called after the permission check and
    // the confirmation, so cancelling the dialog asks nothing of the server.
    r.pedir = [] { return buscar<ApiSistemaService>().descargarRespaldoDatosSql(); };
    r.prefijo = QStringLiteral("nuvra_datos");
    r.tituloDialogo = QStringLiteral("Descargar datos SQL");
    auto descarga = descargarRespaldoSql_(std::move(r));
    co_await std::move(descarga);
}

QCoro::Task<> ConfiguracionController::descargarRespaldoEstructuraSql() {
    RespaldoSql r;
    r.bandera = &descargandoEstructuraSql;
    r.tituloAviso = QStringLiteral("Estructura SQL");
    r.textoDialogo = QStringLiteral(
        "Se generará un archivo .sql con la estructura completa de la base de datos (tablas, vistas, rutinas y "
        "triggers, sin registros).\n\nÚsalo para crear el esquema en una BD vacía antes de importar los datos.");
    r.pedir = [] { return buscar<ApiSistemaService>().descargarRespaldoEstructuraSql(); };
    r.prefijo = QStringLiteral("nuvra_estructura");
    r.tituloDialogo = QStringLiteral("Descargar estructura SQL");
    auto descarga = descargarRespaldoSql_(std::move(r));
    co_await std::move(descarga);
}

// Shared path of both downloads: busy check, permission, confirmation, request, temporary file and
// opening. A step that fails ends the coroutine, so the later ones can assume the earlier ones
// worked.
QCoro::Task<> ConfiguracionController::descargarRespaldoSql_(RespaldoSql r) {
    if (r.bandera->value()) co_return;
    if (!permitidoAdministrador_(QStringLiteral("descargar respaldos SQL."))) co_return;
    const QString confirmar = QStringLiteral("Descargar");
    auto dialogo = ConfirmacionDialogo::mostrar(r.textoDialogo, confirmar, r.tituloDialogo);
    const bool si = co_await std::move(dialogo);
    if (!si) co_return;
    // Raised after the confirmation, so a canceled dialog doesn't show as a download. The object
    // lives until the coroutine ends, which covers the failure exits below as well.
    BanderaOcupado ocupado(*r.bandera);
    // Una petición fallida con su texto técnico; cualquier otra falla, la frase de siempre.
    const ComoAvisarFallo comoAvisar{.titulo = r.tituloAviso,
                                     .siNo = QStringLiteral("No se pudo generar el respaldo"),
                                     .texto = TextoDeFallo::tecnico};
    const auto texto = co_await intentar(r.pedir());
    if (!texto) {
        avisarFallo(texto, comoAvisar);
        co_return;
    }
    // An answer made of blanks is not an error for the request, so it is caught here, before a
    // useless file is written and opened.
    if (texto->trimmed().isEmpty()) {
        AppSnackbar::banner(r.tituloAviso, QStringLiteral("El servidor devolvió un archivo vacío"));
        co_return;
    }
    // The milliseconds tell one download from the next: the prefix "nuvra_datos" at 1500 gives
    // "nuvra_datos_1500.sql".
    const QString nombre =
        r.prefijo + u'_' + QString::number(ahora().toMSecsSinceEpoch()) + QStringLiteral(".sql");
    // Writing to disk is synchronous, so intentarAhora is used: a write failure ends in the same
    // notice as a failed request.
    const auto ruta =
        intentarAhora([&] { return escribirBytesTemp(texto->toUtf8(), nombre, QStringLiteral("sql")); });
    if (!ruta) {
        avisarFallo(ruta, comoAvisar);
        co_return;
    }
    auto apertura = abrirArchivoGuardado(*ruta, QStringLiteral("application/sql"));
    const auto abierto = co_await intentar(apertura);
    // There are two answers here: abierto says whether the attempt failed, and *abierto whether
    // the file was really opened.
    if (!abierto) {
        avisarFallo(abierto, comoAvisar);
        co_return;
    }
    // Sin programa que lo abra, el aviso del kit dice dónde quedó.
    if (*abierto) AppSnackbar::banner(r.tituloAviso, QStringLiteral("Archivo descargado correctamente"));
}

// The cheap checks go first and the busy flag last: SQL operations under way, permission,
// confirmation, choice of file, size and readability. Nothing reaches the server until they have
// passed.
QCoro::Task<> ConfiguracionController::cargarRespaldoSql() {
    if (operacionSqlEnCurso()) co_return;
    if (!permitidoAdministrador_(QStringLiteral("cargar respaldos SQL."))) co_return;
    const QString titulo = QStringLiteral("Cargar SQL");
    const QString texto = QStringLiteral(
        "Selecciona un archivo .sql generado por Nuvra (estructura y/o datos).\n\nEsta acción modifica la base de "
        "datos actual. Si el archivo incluye TRUNCATE o DROP TABLE, se reemplazarán datos existentes.\n\n"
        "Recomendación: importa primero estructura y después datos.");
    const QString confirmar = QStringLiteral("Seleccionar archivo");
    const QString tituloDialogo = QStringLiteral("Cargar datos SQL");
    auto dialogo = ConfirmacionDialogo::mostrar(texto, confirmar, tituloDialogo);
    const bool si = co_await std::move(dialogo);
    if (!si) co_return;
    auto eleccion = PlataformaArchivos::actual().elegirArchivos(QStringList{QStringLiteral("sql")}, false);
    const QStringList rutas = co_await std::move(eleccion);
    // An empty list means that nothing was chosen and ends without a word. A list whose first path
    // is empty is another case: something was chosen but can't be read, and the user is told.
    if (rutas.isEmpty()) co_return;
    const QString ruta = rutas.first();
    if (ruta.isEmpty()) {
        AppSnackbar::banner(titulo, QStringLiteral("No se pudo leer el archivo seleccionado"));
        co_return;
    }
    // El tamaño se mira antes de abrirlo, y el archivo se lee mientras se envía: antes se
    // cargaba entero en memoria, sin límite.
    const QFileInfo info(ruta);
    // The comparison is strict, so a file of exactly the limit goes through. What isn't a regular
    // file skips the size test and is left to the opening test below.
    if (info.isFile() && info.size() > ApiSistemaService::limiteRespaldoSqlBytes) {
        AppSnackbar::banner(titulo, textoRespaldoSqlDemasiadoGrande());
        co_return;
    }
    const QString noSeImporto = QStringLiteral("No se pudo importar el respaldo");
    // Opens the file just to learn whether it can be read. The QFile belongs to the if statement
    // and is closed when that ends, before the service receives the path.
    if (QFile archivo(ruta); !archivo.open(QIODevice::ReadOnly)) {
        AppSnackbar::banner(titulo, noSeImporto);
        co_return;
    }
    BanderaOcupado ocupado(importandoSql);
    // The path says where to read from; info.fileName() passes the name without its folders.
    auto envio = buscar<ApiSistemaService>().importarRespaldoSqlDesdeArchivo(ruta, info.fileName());
    const auto respuesta = co_await intentar(envio);
    if (!respuesta) {
        // Una petición fallida con su texto técnico.
        avisarFallo(respuesta, {.titulo = titulo, .siNo = noSeImporto, .texto = TextoDeFallo::tecnico});
        co_return;
    }
    // The server's message wins when there is one. A missing or null "mensaje" gives the fixed
    // sentence, since the import itself did succeed.
    const Json* m = json::campo(*respuesta, "mensaje");
    AppSnackbar::banner(titulo, m && !m->is_null() ? json::textoDe(*m)
                                                   : QStringLiteral("Respaldo importado correctamente"));
}

// --- Mapas y GPS ---

QCoro::Task<> ConfiguracionController::refrescarInfoMapas() {
    // Makes two readings and keeps the first failure in fallo instead of leaving at once, so both
    // labels are decided together: either both come from good readings, or the size label shows
    // the error and the zone label is emptied.
    auto& h = HerramientasMapaGps::actual();
    const auto bytes = co_await intentar(h.tamanoCacheBytes());
    std::exception_ptr fallo = bytes.fallo();
    if (bytes) {
        const auto zona = co_await intentar(h.zonaGuardada());
        fallo = zona.fallo();
        if (zona) {
            // Bytes to MB with one decimal: 52428800 gives "50.0 MB / 200 MB máx.". The 200 is
            // fixed text in this label and isn't read from the cache.
            infoTamanoMapas =
                QString::number(double(*bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB / 200 MB máx.");
            // zona wraps an optional: the reading worked, but there may be no saved zone. That is
            // a normal state with its own text, not a failure.
            if (!*zona) {
                infoZonaMapa = QStringLiteral("Sin zona descargada aún");
            } else {
                // A radius of 25 and zooms 11 to 14 read "Zona 25 km · z11–14", followed by the
                // day and time it was saved. The radius is rounded to whole kilometers.
                const ZonaMapaGuardada& z = **zona;
                infoZonaMapa = QStringLiteral("Zona ") + QString::number(z.radioKm, 'f', 0) +
                               QStringLiteral(" km · z") + QString::number(z.zoomMinimo) +
                               QStringLiteral(u"–") + QString::number(z.zoomMaximo) + QStringLiteral(" · ") +
                               z.fecha.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + horaAmPmDe(z.fecha);
            }
        }
    }
    if (fallo) {
        infoTamanoMapas = QStringLiteral("Error: ") + textoDeFallo(fallo, QString(), TextoDeFallo::propio);
        infoZonaMapa = QString();
    }
}

// With actualizarGuardada it downloads the saved zone again; otherwise it takes the area around
// the current position. Both branches end in the same five values, and from there on the path is
// shared.
QCoro::Task<> ConfiguracionController::descargarZonaMapa(bool actualizarGuardada) {
    if (descargandoZonaMapa.value()) co_return;
    auto& h = HerramientasMapaGps::actual();
    const QList<TipoConexion> tipos = h.tiposConexion();
    const bool fija = std::any_of(tipos.begin(), tipos.end(), [](TipoConexion t) {
        return t == TipoConexion::wifi || t == TipoConexion::ethernet;
    });
    // all_of is true for an empty list, which is why algunaMovil is also required. With mobile
    // alone the question is asked; with Wi-Fi and mobile it isn't; with no connection types, or
    // just ninguna, it isn't asked either and the download goes on.
    const bool soloMovilONinguna = std::all_of(tipos.begin(), tipos.end(), [](TipoConexion t) {
        return t == TipoConexion::movil || t == TipoConexion::ninguna;
    });
    const bool algunaMovil = tipos.contains(TipoConexion::movil);
    if (!fija && soloMovilONinguna && algunaMovil) {
        const QString pregunta = QStringLiteral(
            u"No hay Wi\u2011Fi. La descarga de mapas puede consumir varios MB. ¿Continuar con datos móviles?");
        const QString confirmar = QStringLiteral("Descargar");
        const QString titulo = QStringLiteral("Usar datos móviles");
        auto dialogo = ConfirmacionDialogo::mostrar(pregunta, confirmar, titulo);
        const bool si = co_await std::move(dialogo);
        if (!si) co_return;
    }

    // Defaults for a new zone: 25 km around and zooms 11 to 14. The GPS branch replaces just the
    // coordinates; the saved-zone branch replaces all five values.
    double lat = 0, lng = 0, radio = 25;
    int zMin = 11, zMax = 14;
    if (actualizarGuardada) {
        // Sin poder leerla, cuenta como sin zona.
        auto leida = co_await intentar(h.zonaGuardada());
        const std::optional<ZonaMapaGuardada> zona = std::move(leida).valorO(std::nullopt);
        if (!zona) {
            AppSnackbar::banner(kTituloMapasConfig, QStringLiteral("No hay zona guardada para actualizar"));
            co_return;
        }
        lat = zona->latitud;
        lng = zona->longitud;
        radio = zona->radioKm;
        zMin = zona->zoomMinimo;
        zMax = zona->zoomMaximo;
    } else {
        // The position is asked for before the busy flag goes up, so a GPS failure leaves the
        // progress shown on screen untouched.
        const auto p = co_await intentar(h.posicionActual());
        if (!p) {
            avisarFallo(p, {.titulo = kTituloMapasConfig,
                            .texto = TextoDeFallo::propio,
                            .prefijo = QStringLiteral("No se pudo obtener GPS: ")});
            co_return;
        }
        lat = p->latitud;
        lng = p->longitud;
    }

    BanderaOcupado ocupado(descargandoZonaMapa);
    // Set back to zero here because the endings clear the progress text but not this number, which
    // would still hold the previous download's value.
    progresoZonaMapa = 0.0;
    textoProgresoZonaMapa = QStringLiteral("Preparando…");
    // El avance lo llama la descarga, que no es de este controlador: puede llegar ya cerrado.
    auto descarga = h.descargarZona(
        lat, lng, zMin, zMax, radio, [yo = QPointer<ConfiguracionController>(this)](int hechos, int total) {
            // A null yo means the controller is gone and there is nowhere to write. A total of 0
            // would mean dividing by zero. With 30 of 120 the progress is 0.25 and the text "30 /
            // 120 tiles".
            if (!yo || total <= 0) return;
            yo->progresoZonaMapa = double(hechos) / double(total);
            yo->textoProgresoZonaMapa = QString::number(hechos) + QStringLiteral(" / ") +
                                        QString::number(total) + QStringLiteral(" tiles");
        });
    const auto r = co_await intentar(descarga);
    if (!r) {
        textoProgresoZonaMapa = QString();
        avisarFallo(r, {.titulo = kTituloMapasConfig,
                        .texto = TextoDeFallo::propio,
                        .prefijo = QStringLiteral("Error al descargar: ")});
        co_return;
    }
    // The labels are refreshed before the banner, so the size and zone on screen already match the
    // result it announces.
    auto refresco = refrescarInfoMapas();
    co_await std::move(refresco);
    QString mensaje = QStringLiteral("Listo: ") + QString::number(r->nuevos) + QStringLiteral(" nuevos, ") +
                      QString::number(r->enCache) + QStringLiteral(" ya en caché, ") +
                      QString::number(r->errores) + QStringLiteral(" errores");
    // Stopping at the storage limit comes back as a valid result with its counts, not as a
    // failure, so it is added to the normal message.
    if (r->detenidaPorLimite) mensaje += QStringLiteral(" (detenido: límite de almacenamiento)");
    textoProgresoZonaMapa = QString();
    AppSnackbar::banner(kTituloMapasConfig, mensaje);
}

// The size and zone labels are read again after emptying. If emptying fails they stay as they
// were, and the success banner is not shown.
QCoro::Task<> ConfiguracionController::vaciarCacheMapas() {
    const auto vaciado = co_await intentar(HerramientasMapaGps::actual().vaciarCache());
    if (!vaciado) {
        avisarFallo(vaciado, {.texto = TextoDeFallo::propio});
        co_return;
    }
    auto refresco = refrescarInfoMapas();
    co_await std::move(refresco);
    AppSnackbar::banner(kTituloMapasConfig, QStringLiteral("Caché de OpenStreetMap vaciada"));
}

// The screen speaks of mandatory GPS and the repository of disabled GPS, hence the negation: valor
// true stores disabled false. Someone who isn't an administrator, a change already under way or a
// missing repository ends it without a notice.
QCoro::Task<> ConfiguracionController::cambiarGpsObligatorio(bool valor) {
    if (!esAdministrador.value() || guardandoGpsObligatorio.value() ||
        !Registro::instancia().registrado<AuthRepository>())
        co_return;
    BanderaOcupado ocupado(guardandoGpsObligatorio);
    auto cambio = buscar<AuthRepository>().cambiarGpsDesactivadoAdmin(!valor);
    const auto cambiado = co_await intentar(cambio);
    if (!cambiado) {
        avisarFallo(cambiado, {.titulo = QStringLiteral("GPS"),
                               .texto = TextoDeFallo::propio,
                               .prefijo = QStringLiteral("No se pudo cambiar: ")});
        co_return;
    }
    // The property changes after the repository has accepted, so a failure leaves the previous
    // state on screen.
    gpsDesactivadoAdmin = !valor;
    AppSnackbar::banner(
        QStringLiteral("GPS"),
        valor ? QStringLiteral(u"GPS activado: se pedirá “Permitir todo el tiempo”.")
              : QStringLiteral(
                    "GPS desactivado en este teléfono: ya no se pedirá ni se enviará tu ubicación."));
}

QCoro::Task<> ConfiguracionController::descargarGpsRecorridoTxtServidor() {
    if (descargandoGpsServidor.value()) co_return;
    const QDate hoy = ahora().date();
    // The calendar runs from January 1 two years back until today, so the span is between two and
    // three years depending on the month. Today is both the last day and the one proposed.
    const QDate primero(hoy.year() - 2, 1, 1);
    const QString nombre = QStringLiteral("diaRecorridoGps");
    const QString ayuda = QStringLiteral("Día del recorrido GPS");
    auto pregunta = pedirDiaCalendario(nullptr, primero, hoy, hoy, nombre, ayuda);
    const std::optional<QDate> dia = co_await std::move(pregunta);
    // No day means the calendar was closed without choosing.
    if (!dia) co_return;
    // The download is a separate method that takes a day, so it can run without the calendar. It
    // checks the busy flag again, because the flag is not raised while the calendar is open.
    auto descarga = descargarGpsDia(*dia);
    co_await std::move(descarga);
}

QCoro::Task<> ConfiguracionController::descargarGpsDia(QDate dia) {
    if (descargandoGpsServidor.value()) co_return;
    BanderaOcupado ocupado(descargandoGpsServidor);
    // The same text goes into the request, the file name and the empty-day notice, so the three
    // speak of the same day.
    const QString diaTexto = dia.toString(QStringLiteral("yyyy-MM-dd"));
    // Una petición fallida con su texto técnico; cualquier otra falla, su propio texto.
    const auto avisar = [](const std::exception_ptr& fallo) {
        // Takes the bare exception_ptr so that it serves the three steps that can fail here: the
        // request, the writing and the opening. The "Error: " prefix is left for failures that
        // aren't HTTP ones.
        const bool http = falloDe<ErrorHttp>(fallo) != nullptr;
        avisarFallo(fallo, {.titulo = kTituloGpsServidorConfig,
                            .texto = http ? TextoDeFallo::tecnico : TextoDeFallo::propio,
                            .prefijo = http ? QString() : QStringLiteral("Error: ")});
    };
    auto descarga = HerramientasMapaGps::actual().descargarMiRecorridoTxt(diaTexto);
    const auto texto = co_await intentar(descarga);
    if (!texto) {
        avisar(texto.fallo());
        co_return;
    }
    // Each line that isn't blank counts as a point: "a\n\nb\n" splits into four pieces and gives
    // 2. The count decides whether a file is worth writing and is repeated in the final notice.
    qsizetype puntos = 0;
    for (const QString& linea : texto->split(u'\n'))
        if (!linea.trimmed().isEmpty()) ++puntos;
    // A day without points is a valid answer, so it gets its own message and no empty file is
    // created.
    if (puntos == 0) {
        AppSnackbar::banner(kTituloGpsServidorConfig,
                            QStringLiteral("Sin coordenadas en servidor para ") + diaTexto);
        co_return;
    }
    const auto ruta = intentarAhora([&] {
        return escribirBytesTemp(texto->toUtf8(),
                                 QStringLiteral("gps_recorrido_") + diaTexto + QStringLiteral(".txt"),
                                 QStringLiteral("txt"));
    });
    if (!ruta) {
        avisar(ruta.fallo());
        co_return;
    }
    auto apertura = abrirArchivoGuardado(*ruta, QStringLiteral("text/plain"));
    const auto abierto = co_await intentar(apertura);
    if (!abierto) {
        avisar(abierto.fallo());
        co_return;
    }
    // Sin programa que lo abra, el aviso del kit dice dónde quedó.
    if (*abierto)
        AppSnackbar::banner(kTituloGpsServidorConfig,
                            QString::number(puntos) + QStringLiteral(" puntos descargados"));
}

// --- Sinónimos de búsqueda con IA ---

QCoro::Task<> ConfiguracionController::refrescarResumenAprendizajeBusqueda() {
    // The service's own summary is renewed first, if the service exists. After that the numbers
    // come from one of two sources: the open article list, or the API when there is no list.
    if (auto* busqueda = buscarSiExiste<BusquedaArticulosService>()) {
        auto recarga = busqueda->refrescarResumenAprendizajeLegacy();
        co_await std::move(recarga);
    }
    // Con la lista de artículos abierta cuenta su propio buscador.
    if (auto* lista = buscarSiExiste<ListarArticulosController>()) {
        resumenAprendizaje = QString::number(lista->totalTokensAprendidos()) + QStringLiteral(" términos | ") +
                             QString::number(lista->totalSinonimosAprendidos()) + QStringLiteral(" sinónimos");
        co_return;
    }
    QString resumen = kResumenSinAprendizaje;
    auto lectura = buscar<ApiArticuloService>().obtenerAprendizajeBusquedaArticulos();
    // Sin poder leerlo, el resumen dice que no hay aprendizaje.
    const auto mapa = co_await intentar(lectura);
    // Counts the terms and adds up the size of their sets: two terms with 3 and 1 synonyms give "2
    // términos | 4 sinónimos aprendidos". A synonym that appears under two terms is counted twice.
    if (mapa && !mapa->isEmpty()) {
        qsizetype sinonimos = 0;
        for (const QSet<QString>& s : *mapa)
            sinonimos += s.size();
        resumen = QString::number(mapa->size()) + QStringLiteral(" términos | ") + QString::number(sinonimos) +
                  QStringLiteral(" sinónimos aprendidos");
    }
    resumenAprendizaje = resumen;
}

// Takes the map from the search service when it is registered and from the API otherwise. Unlike
// the summary, which hides a failed reading, this was asked for by the user, so a failure is
// announced and no dialog opens.
QCoro::Task<> ConfiguracionController::verSinonimosBusquedaIa() {
    SinonimosBusqueda mapa;
    // La descripción técnica de una petición fallida, o el texto del fallo.
    const ComoAvisarFallo comoAvisar{
        .titulo = kTituloSinonimosIa, .texto = TextoDeFallo::tecnico, .textoPropio = true};
    if (auto* busqueda = buscarSiExiste<BusquedaArticulosService>()) {
        // El servicio no es de este controlador: se mira que siga registrado.
        QPointer<BusquedaArticulosService> b(busqueda);
        const auto hecho = co_await intentar(busqueda->refrescarResumenAprendizajeLegacy());
        if (!hecho) {
            avisarFallo(hecho, comoAvisar);
            co_return;
        }
        // The service could disappear during the wait. In that case the map stays empty and the
        // dialog shows its text for no synonyms.
        if (b) mapa = b->sinonimosAprendidosPorTermino();
    } else {
        auto lectura = buscar<ApiArticuloService>().obtenerAprendizajeBusquedaArticulos();
        auto leido = co_await intentar(lectura);
        if (!leido) {
            avisarFallo(leido, comoAvisar);
            co_return;
        }
        mapa = std::move(*leido);
    }
    // The summary is renewed before the dialog opens, because the dialog may stay open for a long
    // time and the line behind it should already be current.
    auto refresco = refrescarResumenAprendizajeBusqueda();
    co_await std::move(refresco);

    auto dialogo = mostrarDialogoTextoConfiguracion(dialogoSinonimos(mapa));
    co_await std::move(dialogo);
}

// Builds the description of the dialog from the map alone and shows nothing itself. The number in
// the title is that of the formatted lines, and no lines changes both the title and the text.
DialogoTextoConfiguracion ConfiguracionController::dialogoSinonimos(const QMap<QString, QSet<QString>>& mapa) {
    const QStringList lineas = BusquedaArticulosService::formatearLineasSinonimosAprendidos(mapa);
    DialogoTextoConfiguracion d;
    d.nombre = QStringLiteral("dialogoSinonimosIa");
    d.titulo = lineas.isEmpty()
                   ? QStringLiteral("Sinónimos con IA")
                   : QStringLiteral("Sinónimos guardados (") + QString::number(lineas.size()) + u')';
    d.texto = lineas.isEmpty()
                  ? QStringLiteral("Aún no hay sinónimos guardados.\nPulsa Generar para pedirlos a Gemini/Groq/OpenAI.")
                  : lineas.join(u'\n');
    d.anchoTexto = 420;
    d.botones = {{QStringLiteral("cerrar"), QStringLiteral("Cerrar"), false}};
    return d;
}

// Asks for confirmation, generates, renews the summary and finally shows the list. The
// administrator check has its own sentence here instead of going through permitidoAdministrador_.
QCoro::Task<> ConfiguracionController::generarSinonimosBusquedaConIa() {
    if (generandoSinonimosIa.value()) co_return;
    if (!esAdministrador.value()) {
        AppSnackbar::banner(kTituloSinonimosIa, QStringLiteral("Solo un administrador puede generar sinónimos con IA."));
        co_return;
    }
    const QString texto = QStringLiteral(
        "Gemini / Groq / OpenAI leerán una muestra del catálogo y guardarán sinónimos para enriquecer la búsqueda. "
        "La búsqueda inteligente automática sigue igual.");
    const QString confirmar = QStringLiteral("Generar con IA");
    const QString titulo = QStringLiteral("Generar sinónimos con IA");
    auto dialogo = ConfirmacionDialogo::mostrar(texto, confirmar, titulo);
    const bool si = co_await std::move(dialogo);
    // Otra confirmación pudo ganar mientras esta estaba abierta.
    if (!si || generandoSinonimosIa.value()) co_return;

    // Both live outside the block below so that the outcome survives it: resultado if it worked,
    // sinValor if it didn't. The notices and the list then run once the busy flag's scope has
    // closed.
    std::optional<ResultadoGenerarSinonimosIa> resultado;
    Resultado<void> sinValor{};
    {
        BanderaOcupado ocupado(generandoSinonimosIa);
        auto generacion = buscar<ApiArticuloService>().generarSinonimosBusquedaConIa(
            [](const QString& progreso) { qDebug().noquote() << QStringLiteral("sinonimosIa: ") + progreso; });
        auto generado = co_await intentar(generacion);
        // generado ends with the block, so its failure is carried over into a result without a
        // value, which avisarFallo can still read afterwards.
        if (!generado) sinValor = Resultado<void>::sinValorDe(generado);
        if (generado) {
            resultado = std::move(*generado);
            // Still inside the busy scope: the operation isn't over until the summary counts the
            // new synonyms.
            auto refresco = refrescarResumenAprendizajeBusqueda();
            co_await std::move(refresco);
        }
    }
    if (!resultado) {
        // Lo guardado en el equipo con su mensaje; la descripción técnica de una petición
        // fallida, o el texto del fallo.
        avisarFallo(sinValor,
                    {.titulo = kTituloSinonimosIa, .texto = TextoDeFallo::tecnico, .textoPropio = true});
        co_return;
    }
    AppIaMotorBadge::mostrar(resultado->motor, resultado->nombreMotor, QStringLiteral("Sinónimos con"));
    // The server's message has priority; if it is empty the text is built from the count, so 12
    // saved gives "Se guardaron 12 sinónimo(s).".
    AppSnackbar::banner(kTituloSinonimosIa,
                        resultado->mensaje.isEmpty() ? QStringLiteral("Se guardaron ") +
                                                           QString::number(resultado->guardados) +
                                                           QStringLiteral(" sinónimo(s).")
                                                     : resultado->mensaje);
    // Goes last because it waits for the dialog. By then generandoSinonimosIa is no longer held,
    // so an open list doesn't look like a generation in progress.
    auto lista = verSinonimosBusquedaIa();
    co_await std::move(lista);
}

// --- Diagnóstico de avisos push ---

void ConfiguracionController::_logFcm(const QString& texto, NivelLogFcm nivel) {
    // Blank text is dropped before it reaches either destination. The debug output gets the line
    // even when the console service isn't registered.
    const QString t = texto.trimmed();
    if (t.isEmpty()) return;
    qDebug().noquote() << QStringLiteral("[") + kFuentePushFcm + QStringLiteral("] ") + t;
    auto* consola = buscarSiExiste<AppConsoleService>();
    if (!consola) return;
    // If both marks are set, error wins over warning; with neither, the line goes in as
    // information.
    if (nivel.esError) consola->registrarError(t, kFuentePushFcm);
    else if (nivel.esAviso) consola->registrarWarning(t, kFuentePushFcm);
    else consola->registrarInfo(t, kFuentePushFcm);
}

// Consults the server, leaves a one-line summary in the console and opens the dialog, whose
// buttons lead to the other push actions. If the consultation fails there is no dialog, since its
// lines are built from that state.
QCoro::Task<> ConfiguracionController::abrirDiagnosticoFcm() {
    if (!permitidoAdministrador_(QStringLiteral("ver el diagnóstico push."))) co_return;
    auto lectura = buscar<ApiSistemaService>().estadoFcm();
    auto leido = co_await intentar(lectura);
    if (!leido) {
        // Una petición fallida con su texto técnico, en la consola y en el aviso.
        const ComoAvisarFallo como{.titulo = kTituloPushFcm,
                                   .siNo = QStringLiteral("No se pudo consultar el estado FCM"),
                                   .texto = TextoDeFallo::tecnico};
        // Decides what the console records: the technical text for an HTTP failure, or just
        // "excepción" for another kind. The banner is separate and gets its text from avisarFallo.
        const bool http = leido.falloDe<ErrorHttp>() != nullptr;
        _logFcm(QStringLiteral("Diagnóstico falló: ") +
                    (http ? textoDeFallo(leido.fallo(), como.siNo, como.texto) : QStringLiteral("excepción")),
                {.esError = true});
        avisarFallo(leido, como);
        co_return;
    }
    const Json estado = std::move(*leido);
    const std::optional<PushRegistroResultado> ultimo = PushBootstrap::ultimoResultado();
    // Gathers the state in one line, for example "servidor=on sa=ok tokens=2 app=apagado
    // ultimo=(ninguno)". The last part is "(ninguno)" when no registration has been attempted yet.
    _logFcm(QStringLiteral("Diagnóstico: servidor=") +
            (verdaderoEn(estado, "enabled") ? QStringLiteral("on") : QStringLiteral("off")) + QStringLiteral(" sa=") +
            (verdaderoEn(estado, "serviceAccountOk") ? QStringLiteral("ok") : QStringLiteral("faltante")) +
            QStringLiteral(" tokens=") + QString::number(tokensActivosFcm(estado)) +
            QStringLiteral(" app=apagado ultimo=") + (ultimo ? ultimo->estado : QStringLiteral("(ninguno)")));
    auto dialogo = mostrarDialogoTextoConfiguracion(dialogoDiagnosticoFcm(estado, ultimo));
    // The answer is the name of the button pressed, as given in dialogoDiagnosticoFcm. The names
    // have to match in both places; one that isn't compared below, such as "cerrar", does nothing.
    const QString eleccion = co_await std::move(dialogo);
    // El diálogo ya se cerró: la acción corre sola.
    if (eleccion == QLatin1String("verAuditoria")) {
        auto accion = verAuditoriaFcm();
        co_await std::move(accion);
    } else if (eleccion == QLatin1String("registrarToken")) {
        auto accion = registrarTokenFcmAhora();
        co_await std::move(accion);
    } else if (eleccion == QLatin1String("enviarPrueba")) {
        probarPushFcm();
    }
}

DialogoTextoConfiguracion
ConfiguracionController::dialogoDiagnosticoFcm(const Json& estado, const std::optional<PushRegistroResultado>& ultimo) {
    // Reads the same fields through the same helpers as the console line, so the dialog and the
    // log can't disagree about one answer.
    const bool servidor = verdaderoEn(estado, "enabled");
    const bool cuenta = verdaderoEn(estado, "serviceAccountOk");
    const qint64 tokens = tokensActivosFcm(estado);
    QString registro = QStringLiteral("Último registro local: (aún no intentado)");
    // An absent result means that nothing was attempted, which is different from an attempt that
    // failed. The message is added after the state only when there is one, so no loose dash is
    // left at the end.
    if (ultimo) {
        registro = QStringLiteral("Último registro local: ") + ultimo->estado;
        if (!ultimo->mensaje.isEmpty()) registro += QStringLiteral(" — ") + ultimo->mensaje;
    }
    const QStringList lineas{
        QStringLiteral("Servidor FCM: ") + (servidor ? QStringLiteral("encendido") : QStringLiteral("apagado")),
        QStringLiteral("Service account: ") + (cuenta ? QStringLiteral("OK") : QStringLiteral("no encontrado")),
        QStringLiteral("Tokens de tu usuario: ") + QString::number(tokens),
        QStringLiteral("App NUVRA_FCM: APAGADO (este APK no registra tokens)"),
        registro,
        QString(),
        QStringLiteral("Si ves sin_tokens: ningún teléfono tuyo tiene un token activo. Los avisos push solo llegan a "
                       "la app del teléfono; este programa de escritorio no los recibe ni registra tokens. Instala en "
                       "el teléfono una versión compilada con NUVRA_FCM=true, inicia sesión en ella y pulsa "
                       "«Registrar token»."),
    };
    DialogoTextoConfiguracion d;
    d.nombre = QStringLiteral("dialogoDiagnosticoFcm");
    d.titulo = QStringLiteral("Diagnóstico push FCM");
    d.texto = lineas.join(u'\n');
    // Lo bastante ancho para los cuatro botones en un renglón.
    d.anchoTexto = 480;
    d.botones = {{QStringLiteral("cerrar"), QStringLiteral("Cerrar"), false},
                 {QStringLiteral("verAuditoria"), QStringLiteral("Ver auditoría"), false},
                 {QStringLiteral("registrarToken"), QStringLiteral("Registrar token"), false},
                 {QStringLiteral("enviarPrueba"), QStringLiteral("Enviar prueba"), true}};
    return d;
}

// Translates the state of the registration into a banner and a console line. A failure arrives as
// a state and not as a result to test, which is why there is no intentar here.
QCoro::Task<> ConfiguracionController::registrarTokenFcmAhora() {
    auto registro = PushBootstrap::registerToken();
    const PushRegistroResultado r = co_await std::move(registro);
    const QString& estado = r.estado;
    QString mensaje;
    if (estado == QLatin1String("ok")) {
        mensaje = QStringLiteral("Token OK (") + r.token + QStringLiteral("). Ya puedes enviar prueba.");
    } else if (estado == QLatin1String("disabled") || estado == QLatin1String("web") ||
               estado == QLatin1String("sin_firebase") || estado == QLatin1String("sin_token")) {
        // For these four states the message that comes with the result is shown as it is.
        mensaje = r.mensaje;
    } else if (estado == QLatin1String("error")) {
        mensaje = QStringLiteral("Error al registrar: ") + r.mensaje;
    } else {
        // A state not foreseen above shows its message or, if that is empty, the state's own name,
        // so the banner has something to say.
        mensaje = r.mensaje.isEmpty() ? estado : r.mensaje;
    }
    AppSnackbar::banner(kTituloPushFcm, mensaje);
    QString linea = QStringLiteral("Registrar token → ") + estado;
    if (!r.mensaje.isEmpty()) linea += QStringLiteral(": ") + r.mensaje;
    // The level is decided apart from the banner: "error" and "sin_token" are errors, "disabled"
    // and "sin_firebase" warnings, and the rest, "ok" and "web" included, information.
    const bool error = estado == QLatin1String("error") || estado == QLatin1String("sin_token");
    const bool aviso = estado == QLatin1String("disabled") || estado == QLatin1String("sin_firebase");
    _logFcm(linea, {.esAviso = aviso, .esError = error});
}

void ConfiguracionController::probarPushFcm() {
    // Este programa no manda pruebas: `enviandoPruebaPush` nunca se enciende aquí.
    if (enviandoPruebaPush.value()) return;
    // The attempt is also recorded as a warning, so a trace remains in the console once the banner
    // is gone.
    _logFcm(QStringLiteral("Enviar prueba bloqueado: APK sin NUVRA_FCM=true"), {.esAviso = true});
    AppSnackbar::banner(kTituloPushFcm,
                        QStringLiteral("Este programa de escritorio no envía ni recibe avisos push (NUVRA_FCM "
                                       "apagado). Para probarlos, publica de nuevo la app del teléfono con "
                                       "NUVRA_FCM=true, instálala y envía la prueba desde ahí."));
}

// Can be reached from the diagnostics dialog or by itself, so it checks the permission again
// instead of trusting the caller.
QCoro::Task<> ConfiguracionController::verAuditoriaFcm() {
    if (cargandoAuditoriaFcm.value()) co_return;
    if (!permitidoAdministrador_(QStringLiteral("ver la auditoría push."))) co_return;
    // The rows and the failure are declared outside the block so that the busy flag covers the
    // reading alone; otherwise it would stay raised while the dialog is open.
    QList<Json> filas;
    std::exception_ptr fallo;
    {
        BanderaOcupado ocupado(cargandoAuditoriaFcm);
        auto lectura = buscar<ApiSistemaService>().listarAuditoriaFcm();
        auto leidas = co_await intentar(lectura);
        fallo = leidas.fallo();
        if (leidas) filas = std::move(*leidas);
    }
    if (fallo) {
        avisarFallo(fallo, {.titulo = kTituloAuditoriaFcm,
                            .siNo = QStringLiteral("No se pudo leer la auditoría"),
                            .texto = TextoDeFallo::tecnico});
        co_return;
    }
    // An empty list is a correct reading with nothing to show, so a short notice takes the place
    // of an empty dialog.
    if (filas.isEmpty()) {
        AppSnackbar::banner(kTituloAuditoriaFcm, QStringLiteral("Sin registros todavía"));
        co_return;
    }
    auto dialogo = mostrarDialogoTextoConfiguracion(dialogoAuditoriaFcm(filas));
    co_await std::move(dialogo);
}

DialogoTextoConfiguracion ConfiguracionController::dialogoAuditoriaFcm(const QList<Json>& filas) {
    QStringList bloques;
    for (const Json& fila : filas) {
        // A row with id 7, user 3, type "prueba", result "ok" and detail "1 token" reads "#7 u3
        // prueba → ok — 1 token", with createdAt on the line below. A missing field leaves its gap
        // empty, and the row is still listed.
        QString b = u'#' + textoAuditoria(fila, "idFcmAuditoria") + QStringLiteral(" u") +
                    textoAuditoria(fila, "idUsuario") + u' ' + textoAuditoria(fila, "tipo") + QStringLiteral(" → ") +
                    textoAuditoria(fila, "resultado");
        const QString detalle = textoAuditoria(fila, "detalle");
        // A detail made of blanks counts as none and takes its dash with it.
        if (!detalle.trimmed().isEmpty()) b += QStringLiteral(" — ") + detalle;
        b += u'\n' + textoAuditoria(fila, "createdAt");
        bloques << b;
    }
    DialogoTextoConfiguracion d;
    d.nombre = QStringLiteral("dialogoAuditoriaFcm");
    d.titulo = QStringLiteral("fcm_auditoria (últimas)");
    // Each row takes at least two lines, so a blank line between blocks shows where one ends.
    d.texto = bloques.join(QStringLiteral("\n\n"));
    d.monoespaciado = true;
    d.botones = {{QStringLiteral("cerrar"), QStringLiteral("Cerrar"), false}};
    return d;
}

} // namespace nuvra
