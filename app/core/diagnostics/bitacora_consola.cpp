#include "core/diagnostics/bitacora_consola.h"

#include "core/diagnostics/app_console_service.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/plataforma/escritura_entera.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <mutex>
#include <stdexcept>

namespace nuvra {

namespace {

std::shared_ptr<BitacoraConsola>& bitacoraProceso() {
    static std::shared_ptr<BitacoraConsola> b;
    return b;
}

// nullopt si quedó escrito (o borrado, para un texto vacío).
std::optional<FalloEscrituraArchivo> escribirArchivo(const QString& ruta, const QString& texto) {
    if (texto.isEmpty()) {
        QFile archivo(ruta);
        if (!archivo.exists() || archivo.remove()) return std::nullopt;
        return FalloEscrituraArchivo{archivo.errorString()};
    }
    return reemplazarArchivoEntero(ruta, texto.toUtf8());
}

[[noreturn]] void lanzarFallo(const FalloEscrituraArchivo& fallo) {
    const QString causa = fallo.discoLleno ? QStringLiteral(u"el disco está lleno") : fallo.causa;
    throw std::runtime_error(
        QStringLiteral("No se pudo guardar el registro de la consola: %1").arg(causa).toStdString());
}

} // namespace

BitacoraConsola& BitacoraConsola::actual() {
    auto& b = bitacoraProceso();
    if (!b) b = std::make_shared<BitacoraConsolaArchivo>(BitacoraConsolaArchivo::rutaPorOmision());
    return *b;
}

void BitacoraConsola::reemplazar(std::shared_ptr<BitacoraConsola> bitacora) {
    bitacoraProceso() = std::move(bitacora);
}

// --- Archivo -------------------------------------------------------------------------

struct BitacoraConsolaArchivo::Impl {
    QString ruta;
    std::mutex candado;
    // Lo último guardado o leído: después de la primera lectura el disco ya no se lee.
    std::optional<QString> conocido;
    // Lo que falta escribir; el hilo toma siempre lo más nuevo y se salta lo intermedio.
    std::optional<QString> porEscribir;
    bool escribiendo = false;
    // El último guardado que no llegó al disco; se le dice al siguiente que guarde o espere.
    std::optional<FalloEscrituraArchivo> fallo;
    QThreadPool hilo;

    explicit Impl(const QString& r)
        : ruta(r) {
        hilo.setMaxThreadCount(1);
    }

    void vaciarCola() {
        for (;;) {
            QString texto;
            {
                std::lock_guard l(candado);
                if (!porEscribir) {
                    escribiendo = false;
                    return;
                }
                texto = *std::exchange(porEscribir, std::nullopt);
            }
            auto error = escribirArchivo(ruta, texto);
            std::lock_guard l(candado);
            fallo = std::move(error);
        }
    }
};

BitacoraConsolaArchivo::BitacoraConsolaArchivo(const QString& ruta)
    : d_(std::make_unique<Impl>(ruta)) {}

// Lo pendiente se escribe antes de soltar la bitácora.
BitacoraConsolaArchivo::~BitacoraConsolaArchivo() {
    // Un fallo del último guardado ya no tiene a quién decírsele: el archivo anterior queda.
    d_->hilo.waitForDone();
}

QString BitacoraConsolaArchivo::ruta() const {
    return d_->ruta;
}

QString BitacoraConsolaArchivo::rutaPorOmision() {
    return CarpetasApp::datos() + QStringLiteral("/consola.json");
}

std::optional<QString> BitacoraConsolaArchivo::leer() {
    {
        std::lock_guard l(d_->candado);
        if (d_->conocido) return d_->conocido->isEmpty() ? std::nullopt : d_->conocido;
    }
    QString texto;
    QFile archivo(d_->ruta);
    auto& preferencias = AlmacenPreferencias::actual();
    // A través de un enlace o de algo que no es un archivo (un dispositivo) no se lee: no es
    // el registro del programa, y leer /dev/zero no termina.
    const bool propio = !revisarArchivoPropio(d_->ruta);
    if (propio && archivo.open(QIODevice::ReadOnly)) {
        texto = QString::fromUtf8(archivo.readAll());
    } else if (const auto antiguo = preferencias.texto(AppConsoleService::clavePersistencia)) {
        // La mudanza se escribe ya: las preferencias la sueltan enseguida.
        texto = *antiguo;
        QDir().mkpath(QFileInfo(d_->ruta).absolutePath());
        // Si no cabe, el registro sigue en las preferencias y se vuelve a mudar al arrancar.
        if (escribirArchivo(d_->ruta, texto)) {
            std::lock_guard l(d_->candado);
            if (!d_->conocido) d_->conocido = texto;
            return d_->conocido->isEmpty() ? std::nullopt : d_->conocido;
        }
    }
    try {
        if (preferencias.contiene(AppConsoleService::clavePersistencia))
            preferencias.quitar(AppConsoleService::clavePersistencia);
    } catch (...) {
        // Se vuelve a quitar en el siguiente arranque.
    }
    std::lock_guard l(d_->candado);
    if (!d_->conocido) d_->conocido = texto;
    return d_->conocido->isEmpty() ? std::nullopt : d_->conocido;
}

void BitacoraConsolaArchivo::guardar(const QString& texto) {
    std::optional<FalloEscrituraArchivo> anterior;
    {
        std::lock_guard l(d_->candado);
        d_->conocido = texto;
        d_->porEscribir = texto;
        anterior = std::exchange(d_->fallo, std::nullopt);
        if (!d_->escribiendo) {
            d_->escribiendo = true;
            d_->hilo.start([d = d_.get()] { d->vaciarCola(); });
        }
    }
    // El texto nuevo igual se intenta; quien guarda se entera de que el disco está fallando.
    if (anterior) lanzarFallo(*anterior);
}

void BitacoraConsolaArchivo::esperar() {
    d_->hilo.waitForDone();
    std::optional<FalloEscrituraArchivo> fallo;
    {
        std::lock_guard l(d_->candado);
        fallo = std::exchange(d_->fallo, std::nullopt);
    }
    if (fallo) lanzarFallo(*fallo);
}

// --- Memoria -------------------------------------------------------------------------

void BitacoraConsolaMemoria::guardar(const QString& t) {
    if (fallarEscrituras) throw std::runtime_error("Escritura del registro fallida");
    ++escrituras;
    if (t.isEmpty())
        texto.reset();
    else
        texto = t;
}

} // namespace nuvra
