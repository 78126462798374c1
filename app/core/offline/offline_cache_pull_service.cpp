#include "core/offline/offline_cache_pull_service.h"

#include "core/diagnostics/app_console_service.h"
#include "core/empresa/empresa_activa.h"
#include "core/network/mensajes_error_http.h"
#include "core/offline/guardia_paginas.h"
#include "core/offline/imagen_articulo_cache_service.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_db_reparacion.h"
#include "core/offline/servidor_sync.h"
#include "data/auth/auth_token_provider.h"
#include "marco/alcance.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/segundo_plano.h"

#include <QDebug>
#include <QPointer>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace nuvra {

namespace {

const QString kSinCatalogo = QStringLiteral("No se pudo descargar el catálogo.");

bool estaOculto(const Json* valor) {
    if (!valor) return false;
    const QString t = json::textoDe(*valor).trimmed().toUpper();
    return t == u"S" || t == u"SI" || t == u"1" || t == u"TRUE";
}

const Json* noNulo(const Json& o, std::string_view clave) {
    const Json* v = json::campo(o, clave);
    return v && !v->is_null() ? v : nullptr;
}

// Los objetos de la lista nombrada, sacados de la respuesta sin copiarlos: lo demás de ella
// (el cursor, hayMas) queda donde estaba.
QList<Json> sacarObjetos(Json& respuesta, std::string_view clave) {
    QList<Json> salida;
    if (!respuesta.is_object()) return salida;
    const auto it = respuesta.find(clave);
    if (it == respuesta.end() || !it->is_array()) return salida;
    salida.reserve(static_cast<qsizetype>(it->size()));
    for (Json& e : *it)
        if (e.is_object()) salida.push_back(std::move(e));
    return salida;
}

// Las altas y bajas de una página de artículos del servidor. Corre fuera de la ventana, al
// preparar la página: `fila` es un lector puro de la entrada.
LoteArticulosServidor separarArticulos(QList<Json> entradas, const std::function<Json(const Json&)>& fila) {
    LoteArticulosServidor lote;
    for (Json& e : entradas) {
        const bool oculto = estaOculto(noNulo(e, "eliminado"));
        Json a;
        try {
            a = fila ? fila(e) : std::move(e);
        } catch (const RegistroInvalido&) {
            ++lote.invalidas;
            continue;
        }
        // Sin id de servidor no es un renglón del catálogo: se omite y se cuenta como los demás.
        const qint64 id = json::leerEntero(a, "idArticulo");
        if (id < 1) {
            ++lote.invalidas;
            continue;
        }
        if (oculto)
            lote.ocultos.push_back(id);
        else
            lote.filas.push_back(std::move(a));
    }
    return lote;
}

// Los registros y bajas de una página de clientes del servidor. Corre en el hilo de la base
// (upsertPaginaClientesServidor): `registro` es un lector puro de la entrada.
LoteClientesServidor separarClientes(QList<Json> entradas, const std::function<Json(const Json&)>& registro) {
    LoteClientesServidor lote;
    for (const Json& e : entradas) {
        Json c;
        try {
            c = registro ? registro(e) : e;
        } catch (const RegistroInvalido&) {
            ++lote.invalidas;
            continue;
        }
        const auto id = json::leerEnteroOpcional(c, "idCliente");
        if (!id || *id < 1) {
            ++lote.invalidas;
            continue;
        }
        const Json* oculto = noNulo(e, "eliminadoCliente");
        if (!oculto) oculto = noNulo(e, "eliminado");
        if (estaOculto(oculto))
            lote.ocultos.push_back(*id);
        else
            lote.filas.push_back(std::move(c));
    }
    return lote;
}

qint64 empresaActiva() {
    return EmpresaActiva::id();
}

std::optional<qint64> empresaDeFilas(const ContextoDescargaCatalogo& c) {
    return c.idEmpresa >= 1 ? std::optional<qint64>(c.idEmpresa) : std::nullopt;
}

} // namespace

QString OfflineCachePullService::claveCursor(const QString& entidad, qint64 idEmpresa) {
    return QStringLiteral("cursor.") + entidad + QStringLiteral(".e") + QString::number(idEmpresa);
}

void OfflineCachePullService::onInit() {
    EmpresaActiva::poner(PasoEmpresaNucleo::offlineCachePull,
                         [this](qint64 id) { return alCambiarEmpresa(id); });
}

void OfflineCachePullService::onClose() {
    EmpresaActiva::quitar(PasoEmpresaNucleo::offlineCachePull);
}

namespace {

// El registro se desmontó a media descarga (cierre del programa, fin de una prueba): la
// descarga se corta en la siguiente espera sin tocar lo que ya no existe.
struct DescargaInterrumpida {};

template <class T>
T& vigente(const QPointer<T>& servicio) {
    if (!servicio) throw DescargaInterrumpida{};
    return *servicio;
}

} // namespace

QCoro::Task<bool> OfflineCachePullService::pullSiOnline() {
    co_return co_await pullDeEmpresa_(empresaActiva());
}

QCoro::Task<bool> OfflineCachePullService::pullDeEmpresa_(qint64 idEmpresa) {
    if (!OfflineDb::abiertaEnRegistro()) co_return false;
    if (auto* t = buscarSiExiste<AuthTokenProvider>()) {
        const auto token = t->token.value();
        if (!token || token->isEmpty()) co_return false;
    }
    // La empresa queda fija desde aquí: filas, cursores y cabeceras son de ella aunque la
    // activa cambie a media descarga.
    const ContextoDescargaCatalogo contexto{.idEmpresa = idEmpresa, .zona = ZonaSinColaHttp::activa()};
    PullEnVuelo::Iniciar iniciar = [this, contexto] { return ejecutarPull_(contexto); };
    auto tarea = enVuelo_[idEmpresa].compartir(std::move(iniciar));
    co_return co_await std::move(tarea);
}

QCoro::Task<bool> OfflineCachePullService::pullCompleto() {
    if (auto* repo = buscarSiExiste<OfflineCacheRepository>()) co_await repo->reiniciarCursoresPull();
    co_return co_await pullSiOnline();
}

QCoro::Task<> OfflineCachePullService::alCambiarEmpresa(qint64 idEmpresa) {
    if (auto* repo = buscarSiExiste<OfflineCacheRepository>()) co_await repo->limpiarClientesSinEmpresa();
    co_await refrescarConteosCache();
    const qint64 id = idEmpresa >= 1 ? idEmpresa : empresaActiva();
    lanzar(pullDeEmpresa_(id), fuenteConsola);
}

QCoro::Task<> OfflineCachePullService::refrescarConteosCache() {
    const QPointer<OfflineCacheRepository> repo = buscarSiExiste<OfflineCacheRepository>();
    if (!repo) co_return;
    const int articulos = co_await repo->contarArticulosCache();
    if (!repo) co_return;
    const int clientes = co_await repo->contarClientesCache();
    articulosEnCache = articulos;
    clientesEnCache = clientes;
}

QCoro::Task<bool> OfflineCachePullService::ejecutarPull_(ContextoDescargaCatalogo contexto) {
    ++corriendo_;
    descargando = true;
    ultimoError = std::nullopt;
    bool ok = false;
    try {
        std::function<QCoro::Task<>()> bajarArticulos = [this, contexto] { return pullArticulos_(contexto); };
        std::function<QCoro::Task<>()> bajarClientes = [this, contexto] { return pullClientes_(contexto); };
        const QString etiquetaArticulos = QStringLiteral("artículos");
        const QString etiquetaClientes = QStringLiteral("clientes");
        auto tarea = pullRecurso_(etiquetaArticulos, std::move(bajarArticulos));
        const ResultadoPull articulos = co_await std::move(tarea);
        auto tarea2 = pullRecurso_(etiquetaClientes, std::move(bajarClientes));
        const ResultadoPull clientes = co_await std::move(tarea2);
        if (articulos.fallo || clientes.fallo) {
            ultimoError = articulos.fallo   ? articulos.mensaje
                          : clientes.fallo  ? clientes.mensaje
                                            : kSinCatalogo;
        } else {
            ultimaDescarga = std::optional<QDateTime>(ahora());
            co_await refrescarConteosCache();
            if (articulos.ok) lanzar(precargarImagenes_(), fuenteConsola);
            ok = true;
        }
    } catch (const DescargaInterrumpida&) {
        co_return false;
    } catch (const TrabajoCanceladoPorCierre&) {
        // El servicio se desmonta (salida, fin de una prueba): nadie espera lo que quede.
        throw;
    } catch (const std::exception& e) {
        const QString texto = QString::fromUtf8(e.what());
        qDebug().noquote() << QStringLiteral("Pull catálogo falló: ") + texto + QStringLiteral("\n");
        const auto* http = dynamic_cast<const ErrorHttp*>(&e);
        const QString frase = http ? mensajeUsuarioDesdeDio(*http)
                              : esErrorOffline(std::current_exception())
                                  ? causaLegibleOffline(std::current_exception())
                                  : kSinCatalogo;
        ultimoError = frase;
        logConsola_(frase, true);
    } catch (...) {
        ultimoError = kSinCatalogo;
        logConsola_(kSinCatalogo, true);
    }
    if (--corriendo_ <= 0) {
        corriendo_ = 0;
        descargando = false;
    }
    co_return ok;
}

QCoro::Task<OfflineCachePullService::ResultadoPull>
OfflineCachePullService::pullRecurso_(QString etiqueta, std::function<QCoro::Task<>()> descarga) {
    ResultadoPull r;
    try {
        co_await descarga();
        r.ok = true;
        co_return r;
    } catch (const ErrorHttp& e) {
        if (e.estadoHttp() == 403) {
            logConsola_(QStringLiteral("Sin permiso para sincronizar ") + etiqueta +
                            QStringLiteral(" (se omite; no bloquea sync)"),
                        false);
            r.omitido = true;
            co_return r;
        }
        r.fallo = true;
        r.mensaje = mensajeUsuarioDesdeDio(e);
        logConsola_(QStringLiteral("Fallo al sincronizar ") + etiqueta + QStringLiteral(": ") + r.mensaje, true);
    } catch (const std::exception&) {
        r.fallo = true;
        // Un fallo de la base local (disco lleno, ocupada) con su causa en español.
        r.mensaje = causaLegibleOffline(std::current_exception());
        logConsola_(QStringLiteral("Fallo al sincronizar ") + etiqueta + QStringLiteral(": ") + r.mensaje, true);
    }
    co_return r;
}

QCoro::Task<OfflineCachePullService::Recibida> OfflineCachePullService::recibirPagina_(QCoro::Task<Json> peticion,
                                                                                      Pagina preparar) {
    Recibida r;
    r.respuesta = co_await std::move(peticion);
    QList<Json> items = sacarObjetos(r.respuesta, "items");
    r.sinItems = items.isEmpty();
    // Leer, separar y armar la página pide procesador que crece con ella: en otro hilo, y
    // ahí mismo se liberan sus objetos.
    auto preparacion = [preparar = std::move(preparar), items = std::move(items)]() mutable {
        return preparar(std::move(items));
    };
    auto tarea = enSegundoPlano(std::move(preparacion));
    r.escribir = co_await std::move(tarea);
    co_return r;
}

QCoro::Task<bool> OfflineCachePullService::pullIncremental_(QString entidad, Pagina alRecibir,
                                                           ContextoDescargaCatalogo contexto) {
    const ServidorSync& servidor = ServidorSync::actual();
    const QPointer<OfflineCacheRepository> repo = buscarSiExiste<OfflineCacheRepository>();
    if (!servidor.disponible() || !repo) co_return false;
    const QString clave = claveCursor(entidad, contexto.idEmpresa);
    QString desde;
    qint64 desdeId = 0;
    auto tarea = repo->leerEstado(clave);
    if (const auto guardado = co_await std::move(tarea); guardado && guardado->contains(QLatin1Char('|'))) {
        desde = guardado->left(guardado->indexOf(QLatin1Char('|')));
        desdeId = guardado->mid(guardado->lastIndexOf(QLatin1Char('|')) + 1).toLongLong();
    }
    const QString etiqueta = entidad == u"articulos" ? QStringLiteral("artículos") : entidad;
    GuardiaPaginas guardia(etiqueta, desde + QLatin1Char('|') + QString::number(desdeId));
    // La página siguiente se pide mientras la actual se escribe: la red, la lectura de su
    // JSON y su preparación corren a la par de la escritura en el hilo de la base, no
    // después. El cursor de cada página se guarda solo cuando ella quedó escrita, como sin
    // adelanto.
    std::optional<QCoro::Task<Recibida>> adelantada;
    std::exception_ptr sinAvance;
    for (int pagina = 0;; ++pagina) {
        Recibida recibida;
        try {
            if (adelantada) {
                auto tarea = std::move(*adelantada);
                adelantada.reset();
                recibida = co_await std::move(tarea);
            } else {
                if (!servidor.disponible()) throw DescargaInterrumpida{};
                auto peticion = servidor.pull(entidad, desde, desdeId, empresaDeFilas(contexto), contexto.zona);
                auto tarea = recibirPagina_(std::move(peticion), alRecibir);
                recibida = co_await std::move(tarea);
            }
        } catch (const ErrorHttp& e) {
            if (pagina == 0 && e.estadoHttp() == 404) co_return false;
            throw;
        }
        const Json& respuesta = recibida.respuesta;
        const bool sinItems = recibida.sinItems;
        std::optional<std::pair<QString, qint64>> cursorNuevo;
        if (const Json* cursor = json::campo(respuesta, "cursor"); cursor && cursor->is_object()) {
            if (const Json* d = json::campo(*cursor, "desde"))
                cursorNuevo = {json::textoDe(*d), json::aEntero(cursor->value("desdeId", Json())).value_or(0)};
        }
        const Json* hayMas = json::campo(respuesta, "hayMas");
        const bool sigue = hayMas && hayMas->is_boolean() && hayMas->get<bool>() && !sinItems;
        if (sigue) {
            const QString siguienteDesde = cursorNuevo ? cursorNuevo->first : desde;
            const qint64 siguienteId = cursorNuevo ? cursorNuevo->second : desdeId;
            // Una descarga que no avanza se corta después de escribir esta página, como antes.
            try {
                guardia.siguiente(siguienteDesde + QLatin1Char('|') + QString::number(siguienteId));
                if (servidor.disponible()) {
                    auto peticion = servidor.pull(entidad, siguienteDesde, siguienteId, empresaDeFilas(contexto),
                                                  contexto.zona);
                    adelantada = recibirPagina_(std::move(peticion), alRecibir);
                }
            } catch (const ErrorDescargaSinAvance&) {
                sinAvance = std::current_exception();
            }
        }
        std::exception_ptr fallo;
        try {
            std::optional<std::pair<QString, QString>> estado;
            if (cursorNuevo)
                estado = std::pair{clave, cursorNuevo->first + QLatin1Char('|') + QString::number(cursorNuevo->second)};
            bool guardado = false;
            // Una página vacía que mueve el cursor también se escribe: su cursor lo escribe el
            // hilo de la base, no la conexión de la ventana.
            if (!sinItems || estado) {
                auto tarea = recibida.escribir(estado);
                guardado = co_await std::move(tarea);
            }
            if (estado && !guardado) {
                auto tarea = vigente(repo).guardarEstado(estado->first, estado->second);
                co_await std::move(tarea);
            }
            if (cursorNuevo) {
                desde = cursorNuevo->first;
                desdeId = cursorNuevo->second;
            }
        } catch (...) {
            fallo = std::current_exception();
        }
        if (fallo) {
            // La página adelantada ya no se escribe; se deja terminar para que nada de esta
            // descarga siga en vuelo al volver. Con el registro desmontado o el dueño cerrado
            // no se espera nada más.
            bool desmontado = esCancelacionPorCierre(fallo);
            try {
                std::rethrow_exception(fallo);
            } catch (const DescargaInterrumpida&) {
                desmontado = true;
            } catch (...) {
            }
            if (adelantada && !desmontado) {
                try {
                    auto tarea = std::move(*adelantada);
                    adelantada.reset();
                    co_await std::move(tarea);
                } catch (...) {
                    relanzarSiCierre();
                }
            }
            std::rethrow_exception(fallo);
        }
        if (sinAvance) std::rethrow_exception(sinAvance);
        if (!sigue) co_return true;
    }
}

QCoro::Task<> OfflineCachePullService::pullArticulos_(ContextoDescargaCatalogo contexto) {
    const QPointer<OfflineCacheRepository> repo = buscarSiExiste<OfflineCacheRepository>();
    if (!repo) co_return;
    const auto empresa = empresaDeFilas(contexto);
    const auto fila = fuentes_.filaArticulo;
    const auto paginaArticulos = fuentes_.paginaArticulos;
    Pagina alRecibir = [repo, empresa, fila](QList<Json> items) -> Escritura {
        // Fuera de la ventana: la página se lee, se separa en altas y bajas y cada artículo
        // queda en la forma guardada, con su texto y sus códigos; sus objetos JSON se liberan
        // aquí. Al hilo de la base solo le queda escribirla, con bajas, altas y cursor en una
        // sola transacción (cortada, la caché queda como antes de la página).
        auto pagina = std::make_shared<PaginaArticulosPreparada>(
            OfflineCacheRepository::prepararArticulosServidor(separarArticulos(std::move(items), fila)));
        return [repo, empresa, pagina](std::optional<std::pair<QString, QString>> cursor) -> QCoro::Task<bool> {
            const qsizetype invalidas = pagina->invalidas;
            auto tarea = vigente(repo).upsertPaginaArticulosPreparada(std::move(*pagina), empresa, std::move(cursor));
            co_await std::move(tarea);
            anotarRegistrosOmitidos(invalidas, QStringLiteral("artículos"));
            co_return true;
        };
    };
    const QString entidad = QStringLiteral("articulos");
    auto tarea = pullIncremental_(entidad, std::move(alRecibir), contexto);
    if (co_await std::move(tarea)) co_return;

    if (!paginaArticulos) throw std::runtime_error("No hay lista de artículos del servidor para descargar");
    QList<Json> todos;
    int total = 1;
    GuardiaPaginas guardia(QStringLiteral("artículos"), QStringLiteral("1"));
    for (int pagina = 1; pagina <= total; ++pagina) {
        if (pagina > 1) guardia.siguiente(QString::number(pagina));
        ConsultaListaArticulos consulta;
        consulta.pagina = pagina;
        auto tarea = paginaArticulos(consulta, contexto);
        PaginaListaArticulos p = co_await std::move(tarea);
        todos.append(std::move(p.articulos));
        total = std::max(1, p.totalPaginas);
    }
    auto tarea2 = vigente(repo).upsertArticulosServidor(std::move(todos), empresa);
    co_await std::move(tarea2);
}

QCoro::Task<> OfflineCachePullService::pullClientes_(ContextoDescargaCatalogo contexto) {
    const QPointer<OfflineCacheRepository> repo = buscarSiExiste<OfflineCacheRepository>();
    if (!repo) co_return;
    const auto empresa = empresaDeFilas(contexto);
    const auto registro = fuentes_.registroCliente;
    const auto listarClientes = fuentes_.listarClientes;
    Pagina alRecibir = [repo, empresa, registro](QList<Json> items) -> Escritura {
        auto entradas = std::make_shared<QList<Json>>(std::move(items));
        return [repo, empresa, registro,
                entradas](std::optional<std::pair<QString, QString>> cursor) -> QCoro::Task<bool> {
            // Como la de artículos: la página, sus bajas y su cursor se escriben juntos en el
            // hilo de la base, que la lee y la libera.
            auto invalidas = std::make_shared<qsizetype>(0);
            std::function<LoteClientesServidor(QList<Json>)> separar = [registro, invalidas](QList<Json> e) {
                LoteClientesServidor lote = separarClientes(std::move(e), registro);
                *invalidas = lote.invalidas;
                return lote;
            };
            auto tarea = vigente(repo).upsertPaginaClientesServidor(std::move(*entradas), std::move(separar), empresa,
                                                                    std::move(cursor));
            co_await std::move(tarea);
            anotarRegistrosOmitidos(*invalidas, QStringLiteral("clientes"));
            co_return true;
        };
    };
    const QString entidad = QStringLiteral("clientes");
    auto tarea = pullIncremental_(entidad, std::move(alRecibir), contexto);
    if (co_await std::move(tarea)) co_return;

    if (!listarClientes) throw std::runtime_error("No hay lista de clientes del servidor para descargar");
    QList<Json> clientes = co_await listarClientes(contexto);
    auto tarea2 = vigente(repo).upsertClientesServidor(std::move(clientes), empresa);
    co_await std::move(tarea2);
}

QCoro::Task<> OfflineCachePullService::precargarImagenes_() {
    try {
        auto* cache = ImagenArticuloCacheService::instancia();
        auto* repo = buscarSiExiste<OfflineCacheRepository>();
        if (!cache || !cache->disponible() || !repo) co_return;
        auto lectura = repo->listarImagenesArticulosCache();
        QStringList urls = co_await std::move(lectura);
        auto tarea = cache->precargar(std::move(urls));
        co_await std::move(tarea);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[imagen-cache] precarga: ") + QString::fromUtf8(e.what());
    }
}

void OfflineCachePullService::logConsola_(const QString& mensaje, bool esError, const QString& pila) {
    auto* consola = buscarSiExiste<AppConsoleService>();
    if (!consola) return;
    if (esError)
        consola->registrarError(mensaje, fuenteConsola, pila);
    else
        consola->registrarWarning(mensaje, fuenteConsola);
}

} // namespace nuvra
