#include "core/diagnostics/app_console_service.h"

#include "config/api_config.h"
#include "core/diagnostics/bitacora_consola.h"
#include "marco/aplicacion.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/texto.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace nuvra {

namespace {

// Los ganchos de proceso (mensajes de Qt y terminate) son punteros a función: llegan a
// la consola por aquí. Solo una consola los tiene a la vez.
std::atomic<AppConsoleService*> consolaConGanchos{nullptr};
QtMessageHandler manejadorQtPrevio = nullptr;
std::terminate_handler terminatePrevio = nullptr;

// Un mensaje de Qt que nace mientras se anota otro mensaje de Qt (un observador de la
// lista que avisa algo, por ejemplo) solo sigue al manejador anterior: si se anotara,
// podría no terminar nunca.
thread_local bool dentroDeMensajeQt = false;

std::function<bool()>& consultaCierreSesion() {
    static std::function<bool()> c;
    return c;
}

bool cierreSesionEnCurso() {
    try {
        const auto& c = consultaCierreSesion();
        return c && c();
    } catch (...) {
        return false;
    }
}

AppConsoleLevel nivelDesdeNombre(const QString& nombre) {
    if (nombre == u"warning") return AppConsoleLevel::warning;
    if (nombre == u"error") return AppConsoleLevel::error;
    return AppConsoleLevel::info;
}

// El id se lee de su forma de texto; lo que no es un entero da 0.
int leerId(const Json& mapa) {
    const Json* v = json::campo(mapa, "id");
    if (!v) return 0;
    bool ok = false;
    const int id = json::textoDe(*v).trimmed().toInt(&ok);
    return ok ? id : 0;
}

std::optional<Json> leerArregloGuardado() {
    const auto texto = BitacoraConsola::actual().leer();
    if (!texto || texto->trimmed().isEmpty()) return std::nullopt;
    auto arreglo = json::parsear(*texto);
    if (!arreglo || !arreglo->is_array()) return std::nullopt;
    return arreglo;
}

// Las entradas guardadas que valen (avisos y errores), en el orden guardado.
QList<AppConsoleEntry> entradasGuardadasDe(const std::optional<Json>& arreglo) {
    QList<AppConsoleEntry> r;
    if (!arreglo) return r;
    for (const auto& elemento : *arreglo) {
        if (!elemento.is_object()) continue;
        auto e = AppConsoleEntry::fromJson(elemento);
        if (e.level == AppConsoleLevel::info) continue;
        r.append(std::move(e));
    }
    return r;
}

QList<AppConsoleEntry> leerGuardadas() {
    return entradasGuardadasDe(leerArregloGuardado());
}

// El id más alto del registro guardado, contando todo elemento que sea objeto. Se toma antes
// de numerar la primera entrada para que las de esta ejecución sigan la numeración de la
// anterior y ninguna anotada antes de la carga choque con una guardada.
int idMayorDe(const std::optional<Json>& arreglo) noexcept {
    if (!arreglo) return 0;
    int mayor = 0;
    for (const auto& elemento : *arreglo) {
        if (elemento.is_object()) mayor = std::max(mayor, leerId(elemento));
    }
    return mayor;
}

int idMayorGuardado() noexcept {
    try {
        return idMayorDe(leerArregloGuardado());
    } catch (...) {
        return 0;
    }
}

// Une lo guardado con lo anotado desde el arranque: lo anotado cuyo id ya está guardado
// es la misma entrada y no se repite.
QList<AppConsoleEntry> fusionar(const QList<AppConsoleEntry>& leidas, const QList<AppConsoleEntry>& actuales,
                                int& ultimoId) {
    QSet<int> idsLeidos;
    int mayor = 0;
    for (const auto& e : leidas) {
        idsLeidos.insert(e.id);
        mayor = std::max(mayor, e.id);
    }
    QList<AppConsoleEntry> r = leidas;
    for (const auto& e : actuales) {
        if (e.level == AppConsoleLevel::info || idsLeidos.contains(e.id)) continue;
        r.append(e);
        mayor = std::max(mayor, e.id);
    }
    std::stable_sort(r.begin(), r.end(),
                     [](const AppConsoleEntry& a, const AppConsoleEntry& b) { return a.id < b.id; });
    if (r.size() > AppConsoleService::maximoEntradas)
        r.remove(0, r.size() - AppConsoleService::maximoEntradas);
    ultimoId = std::max(ultimoId, mayor);
    return r;
}

bool hayAvisosOErrores(const QList<AppConsoleEntry>& lista) {
    return std::any_of(lista.begin(), lista.end(),
                       [](const AppConsoleEntry& e) { return e.level != AppConsoleLevel::info; });
}

// Escribe el registro (sin esperar al disco); un fallo se pierde en silencio (la consola no
// se reporta a sí misma).
void persistir(const QList<AppConsoleEntry>& lista) noexcept {
    try {
        Json arreglo = Json::array();
        for (const auto& e : lista) {
            if (e.level != AppConsoleLevel::info) arreglo.push_back(e.toJson());
        }
        BitacoraConsola::actual().guardar(arreglo.empty() ? QString() : json::aTexto(arreglo));
    } catch (...) {
    }
}

void esperarDisco() noexcept {
    try {
        BitacoraConsola::actual().esperar();
    } catch (...) {
    }
}

} // namespace

QString nombreNivel(AppConsoleLevel nivel) {
    switch (nivel) {
    case AppConsoleLevel::warning:
        return QStringLiteral("warning");
    case AppConsoleLevel::error:
        return QStringLiteral("error");
    case AppConsoleLevel::info:
        break;
    }
    return QStringLiteral("info");
}

QString etiquetaNivel(AppConsoleLevel nivel) {
    switch (nivel) {
    case AppConsoleLevel::warning:
        return QStringLiteral("WARN");
    case AppConsoleLevel::error:
        return QStringLiteral("ERROR");
    case AppConsoleLevel::info:
        break;
    }
    return QStringLiteral("INFO");
}

// --- AppConsoleEntry -----------------------------------------------------------------

Json AppConsoleEntry::toJson() const {
    Json o = Json::object();
    o["id"] = id;
    o["ts"] = json::fechaHoraATexto(ts);
    o["lv"] = nombreNivel(level);
    o["src"] = src;
    o["msg"] = msg;
    if (st && !st->isEmpty()) o["st"] = *st;
    return o;
}

AppConsoleEntry AppConsoleEntry::fromJson(const Json& mapa) {
    AppConsoleEntry e;
    e.level = nivelDesdeNombre(json::leerTexto(mapa, "lv"));
    e.id = leerId(mapa);
    const auto ts = json::leerFechaHora(mapa, "ts");
    e.ts = ts ? ts->toLocalTime() : ahora();
    e.src = json::leerTextoOpcional(mapa, "src").value_or(QStringLiteral("App"));
    e.msg = json::leerTexto(mapa, "msg");
    const auto st = json::leerTextoOpcional(mapa, "st");
    if (st && !st->isEmpty()) e.st = *st;
    return e;
}

// --- AppConsoleService ---------------------------------------------------------------

AppConsoleService::AppConsoleService() {
    timerPersistir_.setSingleShot(true);
    connect(&timerPersistir_, &QTimer::timeout, this, [this] { persistirAhora_(); });
}

AppConsoleService::~AppConsoleService() {
    if (!hooksInstalados_) return;
    // Los manejadores de la aplicación guardan un puntero a esta consola: se devuelven
    // los de antes para que nadie llame a un objeto muerto.
    ponerManejadorErrorUi(std::move(manejadorErrorUiPrevio_));
    ponerManejadorErrorPlataforma(std::move(manejadorErrorPlataformaPrevio_));
    AppConsoleService* yo = this;
    if (consolaConGanchos.compare_exchange_strong(yo, nullptr)) {
        // Solo se devuelven si siguen siendo los nuestros: si alguien instaló otro encima,
        // ese ya encadena al anterior por su cuenta.
        const QtMessageHandler actual = qInstallMessageHandler(manejadorQtPrevio);
        if (actual != &AppConsoleService::manejadorMensajesQt_) qInstallMessageHandler(actual);
        if (std::get_terminate() == &AppConsoleService::manejadorTerminate_)
            std::set_terminate(terminatePrevio);
    }
}

int& AppConsoleService::ultimoId_() noexcept {
    if (!ultimoIdNumerado_) ultimoIdNumerado_ = idMayorGuardado();
    return *ultimoIdNumerado_;
}

void AppConsoleService::ponerConsultaCierreSesion(std::function<bool()> consulta) {
    consultaCierreSesion() = std::move(consulta);
}

void AppConsoleService::registrarError(const QString& mensaje, const QString& fuente,
                                       const QString& pila) noexcept {
    agregar_(AppConsoleLevel::error, mensaje, fuente, pila);
}

void AppConsoleService::registrarWarning(const QString& mensaje, const QString& fuente) noexcept {
    agregar_(AppConsoleLevel::warning, mensaje, fuente, {});
}

void AppConsoleService::registrarInfo(const QString& mensaje, const QString& fuente) noexcept {
    agregar_(AppConsoleLevel::info, mensaje, fuente, {});
}

void AppConsoleService::agregar_(AppConsoleLevel nivel, const QString& mensaje, const QString& fuente,
                                 const QString& pila) noexcept {
    if (nivel == AppConsoleLevel::info) return;
    try {
        if (QThread::currentThread() != thread()) {
            // La lista y su temporizador son del hilo de la interfaz.
            QMetaObject::invokeMethod(
                this, [this, nivel, mensaje, fuente, pila] { agregar_(nivel, mensaje, fuente, pila); },
                Qt::QueuedConnection);
            return;
        }
        AppConsoleEntry e;
        e.id = ++ultimoId_();
        e.ts = ahora();
        e.level = nivel;
        e.src = fuente.trimmed();
        if (e.src.isEmpty()) e.src = QStringLiteral("App");
        e.msg = mensaje.trimmed();
        const QString st = pila.trimmed();
        if (!st.isEmpty()) e.st = st;
        programarAgregarEntrada_(std::move(e));
    } catch (...) {
    }
}

void AppConsoleService::programarAgregarEntrada_(AppConsoleEntry entrada) {
    // Quien observa la lista nunca la ve cambiar a media construcción de un fotograma.
    if (!AplicacionNuvra::enFotograma()) {
        aplicarEntrada_(std::move(entrada));
        return;
    }
    pendientes_.append(std::move(entrada));
    if (volcadoProgramado_) return;
    volcadoProgramado_ = true;
    AplicacionNuvra::alTerminarFotograma(this, [this] { volcarPendientes_(); });
}

void AppConsoleService::volcarPendientes_() {
    volcadoProgramado_ = false;
    const auto tomadas = std::exchange(pendientes_, {});
    for (const auto& e : tomadas)
        aplicarEntrada_(e);
}

void AppConsoleService::aplicarEntrada_(AppConsoleEntry entrada) {
    const bool guardar = entrada.level != AppConsoleLevel::info;
    auto lista = entradas.value();
    lista.append(std::move(entrada));
    if (lista.size() > maximoEntradas) lista.remove(0, lista.size() - maximoEntradas);
    entradas = std::move(lista);
    if (guardar) programarPersistir_();
}

void AppConsoleService::programarPersistir_() {
    if (!persistenciaLista_) return;
    timerPersistir_.start(esperaPersistirMs);
}

void AppConsoleService::persistirAhora_() noexcept {
    persistir(entradas.value());
}

void AppConsoleService::instalarHooks() {
    if (hooksInstalados_) return;
    hooksInstalados_ = true;
    manejadorErrorUiPrevio_ = ponerManejadorErrorUi([this](const ErrorCapturado& e) { manejarErrorUi_(e); });
    manejadorErrorPlataformaPrevio_ =
        ponerManejadorErrorPlataforma([this](const ErrorCapturado& e) { return manejarErrorPlataforma_(e); });
    if (!consolaConGanchos.exchange(this)) {
        manejadorQtPrevio = qInstallMessageHandler(&AppConsoleService::manejadorMensajesQt_);
        terminatePrevio = std::set_terminate(&AppConsoleService::manejadorTerminate_);
    }
    // La carga no se espera (y con la ventana vigilada espera a su primer fotograma): lo
    // que se anote mientras tanto se une a lo guardado.
    QTimer::singleShot(0, this, [this] {
        AplicacionNuvra::trasPrimerFotograma(this, [this] { cargarPersistidosYRegistrarArranque_(); });
    });
}

void AppConsoleService::onClose() {
    // Un guardado pendiente se hace ya: son las entradas más recientes, justo las que
    // explican por qué se cerró el programa.
    if (timerPersistir_.isActive()) {
        timerPersistir_.stop();
        persistirAhora_();
    }
    esperarDisco();
}

void AppConsoleService::cargarPersistidosYRegistrarArranque_() {
    cargarDesdeDisco_();
    persistenciaLista_ = true;
    if (hayAvisosOErrores(entradas.value())) programarPersistir_();
    registrarArranque_();
}

void AppConsoleService::cargarDesdeDisco_() noexcept {
    try {
        const auto arreglo = leerArregloGuardado();
        if (!ultimoIdNumerado_) ultimoIdNumerado_ = idMayorDe(arreglo);
        const auto leidas = entradasGuardadasDe(arreglo);
        const auto actuales = entradas.value();
        if (leidas.isEmpty() && actuales.isEmpty()) return;
        auto unidas = fusionar(leidas, actuales, ultimoId_());
        if (!unidas.isEmpty()) entradas = std::move(unidas);
    } catch (...) {
    }
}

void AppConsoleService::registrarArranque_() {
    registrarWarning(
        QStringLiteral("Consola de fallos activa | modo: release | solo WARN/ERROR (INFO en debug) | "
                       "persistencia local ON | API: ") +
            ApiConfig::baseUrl(),
        QStringLiteral("Sistema"));
    registrarInfo(QStringLiteral("Ganchos de errores activos (interfaz, plataforma y terminate)"),
                  QStringLiteral("Sistema"));
}

QString AppConsoleService::exportarTodoComoTexto() const {
    const auto lista = entradas.value();
    if (lista.isEmpty()) return QStringLiteral("Sin registros en consola.");
    QStringList lineas;
    lineas.reserve(lista.size());
    for (const auto& e : lista)
        lineas << formatearEntrada(e);
    return lineas.join(QLatin1Char('\n'));
}

QString AppConsoleService::formatearEntrada(const AppConsoleEntry& entrada) {
    const QString principal = QStringLiteral("[") + entrada.ts.toString(QStringLiteral("HH:mm:ss")) +
                              QStringLiteral("] [") + etiquetaNivel(entrada.level) + QStringLiteral("] [") +
                              entrada.src + QStringLiteral("] ") + entrada.msg;
    if (!entrada.st || entrada.st->isEmpty()) return principal;
    QString r = principal + QLatin1Char('\n');
    for (const auto& linea : entrada.st->split(QLatin1Char('\n'))) {
        const QString l = recortarDerecha(linea);
        if (l.isEmpty()) continue;
        r += QStringLiteral("    ") + l + QLatin1Char('\n');
    }
    return recortarDerecha(r);
}

void AppConsoleService::limpiarConsola() {
    entradas = QList<AppConsoleEntry>{};
    // El registro vacío se escribe ya (la clave desaparece); el aviso de abajo se guarda
    // con la espera normal.
    timerPersistir_.stop();
    persistirAhora_();
    registrarWarning(QStringLiteral("Consola limpiada por el usuario"), QStringLiteral("Consola"));
}

// --- Ganchos -------------------------------------------------------------------------

void AppConsoleService::anotarErrorCrudo_(const ErrorCapturado& error, const QString& fuente) {
    registrarError(QStringLiteral("Error crudo: ") + error.tipo + QStringLiteral(": ") + error.texto, fuente,
                   error.pila);
}

void AppConsoleService::manejarErrorUi_(const ErrorCapturado& error) {
    anotarErrorCrudo_(error, fuenteQt);
    // Una sesión vencida la atiende el interceptor de sesión.
    if (error.estadoHttp == 401) return;
    if (cierreSesionEnCurso()) return;
    if (manejadorErrorUiPrevio_) manejadorErrorUiPrevio_(error);
}

bool AppConsoleService::manejarErrorPlataforma_(const ErrorCapturado& error) {
    anotarErrorCrudo_(error, QStringLiteral("PlatformError"));
    if (error.estadoHttp == 401) return true;
    if (cierreSesionEnCurso()) return true;
    return manejadorErrorPlataformaPrevio_ ? manejadorErrorPlataformaPrevio_(error) : false;
}

void AppConsoleService::anotarAntesDeMorir_(AppConsoleLevel nivel, const QString& mensaje,
                                            const QString& fuente, const QString& pila) noexcept {
    // El proceso termina al volver: nada de fotogramas, temporizadores ni observadores;
    // se arma la lista y se escribe tal cual.
    try {
        timerPersistir_.stop();
        QList<AppConsoleEntry> lista = entradas.value();
        lista += std::exchange(pendientes_, {});
        AppConsoleEntry e;
        e.id = ++ultimoId_();
        e.ts = ahora();
        e.level = nivel;
        e.src = fuente;
        e.msg = mensaje.trimmed();
        if (!pila.trimmed().isEmpty()) e.st = pila.trimmed();
        lista.append(std::move(e));
        if (!persistenciaLista_) lista = fusionar(leerGuardadas(), lista, ultimoId_());
        if (lista.size() > maximoEntradas) lista.remove(0, lista.size() - maximoEntradas);
        persistir(lista);
        esperarDisco();
    } catch (...) {
    }
}

void AppConsoleService::manejadorMensajesQt_(QtMsgType tipo, const QMessageLogContext& contexto,
                                             const QString& texto) {
    AppConsoleService* consola = consolaConGanchos.load();
    const bool anotar = consola && !dentroDeMensajeQt &&
                        (tipo == QtWarningMsg || tipo == QtCriticalMsg || tipo == QtFatalMsg);
    if (anotar) {
        dentroDeMensajeQt = true;
        try {
            QString mensaje = texto;
            if (contexto.category && std::strcmp(contexto.category, "default") != 0) {
                mensaje = QString::fromLatin1(contexto.category) + QStringLiteral(": ") + texto;
            }
            const auto nivel = tipo == QtWarningMsg ? AppConsoleLevel::warning : AppConsoleLevel::error;
            if (tipo == QtFatalMsg) {
                if (QThread::currentThread() == consola->thread())
                    consola->anotarAntesDeMorir_(nivel, mensaje, fuenteQt, {});
            } else {
                consola->agregar_(nivel, mensaje, fuenteQt, {});
            }
        } catch (...) {
        }
        dentroDeMensajeQt = false;
    }
    if (manejadorQtPrevio) manejadorQtPrevio(tipo, contexto, texto);
}

void AppConsoleService::manejadorTerminate_() {
    static std::atomic<bool> enCurso{false};
    if (!enCurso.exchange(true)) {
        AppConsoleService* consola = consolaConGanchos.load();
        if (consola && QThread::currentThread() == consola->thread()) {
            try {
                const auto excepcion = std::current_exception();
                ErrorCapturado error = describirExcepcion(excepcion);
                if (!excepcion) error.texto = QStringLiteral("terminación sin excepción activa");
                consola->anotarAntesDeMorir_(AppConsoleLevel::error,
                                             QStringLiteral("Error crudo: ") + error.tipo +
                                                 QStringLiteral(": ") + error.texto,
                                             QStringLiteral("PlatformError"), error.pila);
            } catch (...) {
            }
        }
    }
    if (terminatePrevio) terminatePrevio();
    std::abort();
}

void anotarRegistrosOmitidos(qsizetype cuantos, const QString& que) {
    if (cuantos <= 0) return;
    const QString texto =
        QStringLiteral("Se omitieron %1 %2 inválidos de la respuesta del servidor").arg(cuantos).arg(que);
    // El registro de servicios es del hilo de la ventana; fuera de él queda en el registro de Qt.
    auto* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        if (auto* consola = buscarSiExiste<AppConsoleService>()) {
            consola->registrarWarning(texto, QStringLiteral("Red"));
            return;
        }
    }
    qWarning().noquote() << texto;
}

} // namespace nuvra
